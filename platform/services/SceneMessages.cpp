/*
 * Carries texts from whatever thread sends them to a named receiver. Send only queues a closure on
 * the main-thread dispatcher; the name is looked up when that closure runs, so receivers added or
 * removed in the meantime count. One mutex guards the list and id counter that registration,
 * removal and delivery share.
 */
#include "platform/services/SceneMessages.h"

#include "platform/core/Log.h"
#include "platform/scene/MainThreadDispatcher.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Platform
{

namespace
{

struct Registration
{
    MessageReceiverId id = 0;
    std::string objectName;
    SceneMessages::Receiver receiver;
};

std::mutex registryMutex;
std::vector<Registration> registry;
MessageReceiverId lastId = 0;

// The receiver is copied under the lock and called after its release: it may register or
// unregister receivers, itself included, and doing so under the lock would deadlock.
void Deliver(const std::string& objectName, const std::string& method, const std::string& text)
{
    SceneMessages::Receiver receiver;
    {
        std::lock_guard lock(registryMutex);
        const auto found =
            std::find_if(registry.begin(), registry.end(),
                         [&](const Registration& entry) { return entry.objectName == objectName; });
        if (found != registry.end())
        {
            receiver = found->receiver;
        }
    }
    if (!receiver)
    {
        Log::Warning("SceneMessages: no receiver named " + objectName + " for " + method);
        return;
    }
    receiver(method, text);
}

} // namespace

MessageReceiverId SceneMessages::Register(const std::string& objectName, Receiver receiver)
{
    std::lock_guard lock(registryMutex);
    // Ids start at 1, leaving 0 free.
    registry.push_back({++lastId, objectName, std::move(receiver)});
    return lastId;
}

void SceneMessages::Unregister(MessageReceiverId id)
{
    std::lock_guard lock(registryMutex);
    std::erase_if(registry, [id](const Registration& entry) { return entry.id == id; });
}

void SceneMessages::Send(const std::string& objectName, const std::string& method, const std::string& text)
{
    MainThreadDispatcher::Enqueue([objectName, method, text] { Deliver(objectName, method, text); });
}

} // namespace Platform
