#pragma once
// PickerHelper: the system file picker, one in the scene.
//
// PickFile asks for a file; the answer comes later as a scene message to
// this component's object, on the main thread: OnPickerComplete with a path
// the game can read, or OnPickerFailure with a text to show. Each raises its
// event (when it has handlers) and logs "[PluginHelper] " + the text.
//
// On Android the helper class "com.quorix.helper.Picker" shows the phone's
// picker. Elsewhere the bound file picker (Platform::Services::picker; on
// the desktop its file dialog and files dropped onto the window) answers the
// same way; the creation hook names this object as its callback object, so a
// dropped file arrives here too.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/services/SceneMessages.h"
#include "services/PluginHelper.h"

#include <cstdint>
#include <string>

class PickerHelper : public Platform::Component
{
public:
    enum class FileType : std::int32_t
    {
        Mp3 = 0,
        Mid = 1,
    };
    using OnPickerDelegate = Platform::Event<const std::string&>;

    static constexpr const char* javaClass = "com.quorix.helper.Picker";
    static inline HelperBridge bridge{javaClass};
    static inline OnPickerDelegate OnPickCompleted;
    static inline OnPickerDelegate OnPickFailed;
    static inline PickerHelper* instance = nullptr;

    static void PickFile(const std::string& title, const std::string& fileType, bool copyToLocal,
                         const std::string& fileNameCopyToLocal);
    // Names the callback object and methods on the Java side.
    static void SetListener();

    void OnPickerComplete(const std::string& path);
    void OnPickerFailure(const std::string& text);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Platform::MessageReceiverId receiver = 0;
};
