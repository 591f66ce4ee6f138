#pragma once
// Static multicast events.
//
// Event<Args...> is a list of handlers raised together:
// - Add and Remove are safe from any thread.
// - A raise calls the handlers as the list stood when the raise began: a
//   handler added during a raise is not called by it, and a handler removed
//   during a raise (by itself or by another) is still called by it.
// - A handler may raise the same event again; the nested raise runs at once,
//   on the list as it stands then, before the outer raise goes on.
// - Handlers run on the raising thread, in the order they were added
//   (AddFirst puts one ahead of the others).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform
{

// Identifies one added handler; 0 is never handed out.
using EventId = std::uint64_t;

template <typename... Args> class Event
{
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a handler at the end of the list and returns its id.
    EventId Add(Handler handler)
    {
        std::lock_guard lock(mutex);
        const EventId id = ++lastId;
        auto list = std::make_shared<List>(*handlers);
        list->push_back({id, std::make_shared<Handler>(std::move(handler))});
        handlers = std::move(list);
        return id;
    }

    // Adds a handler at the front of the list, ahead of every handler added
    // so far and of every later Add, and returns its id. For the rare
    // handler whose place before all others is a rule of the game, not an
    // accident of who subscribed first; handlers added this way run among
    // themselves in the reverse order of adding.
    EventId AddFirst(Handler handler)
    {
        std::lock_guard lock(mutex);
        const EventId id = ++lastId;
        auto list = std::make_shared<List>();
        list->reserve(handlers->size() + 1);
        list->push_back({id, std::make_shared<Handler>(std::move(handler))});
        list->insert(list->end(), handlers->begin(), handlers->end());
        handlers = std::move(list);
        return id;
    }

    // Removes the handler with this id; false when there is none.
    bool Remove(EventId id)
    {
        std::lock_guard lock(mutex);
        auto list = std::make_shared<List>();
        list->reserve(handlers->size());
        bool found = false;
        for (const auto& entry : *handlers)
        {
            if (entry.id == id)
            {
                found = true;
                continue;
            }
            list->push_back(entry);
        }
        if (found)
        {
            handlers = std::move(list);
        }
        return found;
    }

    void Clear()
    {
        std::lock_guard lock(mutex);
        handlers = std::make_shared<List>();
    }

    bool HasHandlers() const { return Count() > 0; }

    std::size_t Count() const
    {
        std::lock_guard lock(mutex);
        return handlers->size();
    }

    // Calls every handler of the list as it stands now.
    void Raise(Args... args) const
    {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex);
            snapshot = handlers;
        }
        for (const auto& entry : *snapshot)
        {
            (*entry.handler)(args...);
        }
    }

    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry
    {
        EventId id = 0;
        std::shared_ptr<Handler> handler;
    };
    using List = std::vector<Entry>;

    mutable std::mutex mutex;
    // Copy-on-write, so a raise holds its snapshot without holding the lock.
    std::shared_ptr<const List> handlers = std::make_shared<List>();
    EventId lastId = 0;
};

// An event whose handlers are bound by scene assembly rather than by code
// (what an editor would wire up). Any instance may have no handlers at all.
template <typename... Args> class SceneEvent
{
public:
    using Handler = std::function<void(Args...)>;

    void Bind(Handler handler) { handlers.push_back(std::move(handler)); }
    void Unbind() { handlers.clear(); }
    bool IsBound() const { return !handlers.empty(); }

    void Invoke(Args... args) const
    {
        // Copy so a handler may rebind the event while it runs.
        const auto snapshot = handlers;
        for (const auto& handler : snapshot)
        {
            handler(args...);
        }
    }

private:
    std::vector<Handler> handlers;
};

} // namespace Platform
