#pragma once
// UIEvent<Args...>: the listener list of a UI component (a button's click,
// a toggle's change, a panel's editor-bound events).
//
// Listeners run in the order they were added, on the list as it stood when
// Invoke began, so a listener may add or remove listeners. Unlike the static
// Event (platform/core/Event.h) it lives inside a component and is copied
// with it: a copy starts with no listeners, because a listener usually
// captures the original's parts and must not fire for the copy.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Platform
{

template <typename... Args> class UIEvent
{
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    void AddListener(Listener listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }
    std::size_t listenerCount() const { return listeners.size(); }

    void Invoke(Args... args) const
    {
        const std::vector<Listener> snapshot = listeners;
        for (const Listener& listener : snapshot)
        {
            if (listener)
            {
                listener(args...);
            }
        }
    }

private:
    std::vector<Listener> listeners;
};

} // namespace Platform
