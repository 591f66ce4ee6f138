#pragma once
// SceneMessages: texts sent to a named scene object, the way the phone side
// and the desktop's file picker answer the game.
//
// Send may be called from any thread. The message is queued on the
// main-thread dispatcher and delivered in its phase (Engine.h) of the frame
// under way, or of the next frame when sent between frames, to the receiver
// registered under that object name (the first one registered, when several
// are). A message for a name with no receiver at delivery is dropped with a
// warning. Receivers are registered and removed on the main thread.
#include <cstdint>
#include <functional>
#include <string>

namespace Platform
{

using MessageReceiverId = std::uint64_t;

class SceneMessages
{
public:
    using Receiver = std::function<void(const std::string& method, const std::string& text)>;

    static MessageReceiverId Register(const std::string& objectName, Receiver receiver);
    static void Unregister(MessageReceiverId id);
    static void Send(const std::string& objectName, const std::string& method, const std::string& text);
};

} // namespace Platform
