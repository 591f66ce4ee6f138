#pragma once
// The game-loop framework. Gameplay components do nothing by themselves: the
// core advances them once per frame with the game clock (DoUpdate) and tells
// them of the game states through the Manager hooks.
//
//   Controller         base of every game-world component
//   Manager            a controller with a priority and per-state hooks
//   ManagerList<T>     a manager owning pooled road-bound children (ManagerList.h)
//   GameManagerBase<T> base of the top-level managers (GameManagerBase.h)
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

#include <typeindex>
#include <unordered_map>

class Controller : public Platform::Component
{
public:
    // The alive flag: false marks the controller finished, and a ManagerList
    // then recycles it.
    bool isActive = false;
    // The component's own transform, cached at creation.
    Platform::Transform* Tf = nullptr;

    // elapsed: the game clock in seconds; dt: the frame time in seconds.
    virtual void DoInit() {}
    virtual void DoUpdate(float elapsed, float dt)
    {
        (void)elapsed;
        (void)dt;
    }

    // The component of type T on the same object, cached after the first
    // successful look-up; nullptr (not cached) when there is none.
    template <typename T> T* Get();

protected:
    void OnCreate() override;

private:
    std::unordered_map<std::type_index, Platform::Handle<Platform::Component>> components;
};

class Manager : public Controller
{
public:
    // Managers with a higher priority are updated first.
    int priority = 0;

    virtual void DoIdleGame() {}
    virtual void DoRebornGame(float time) { (void)time; }
    virtual void DoReadyGame() {}
    virtual void DoPlayGame() {}
    virtual void DoPauseGame() {}
    virtual void DoResumeGame() {}
    virtual void DoWaitGameOver() {}
    virtual void DoWaitGameComplete() {}
    virtual void DoNextGame() {}
    virtual void DoLateUpdate() {}
};

template <typename T> T* Controller::Get()
{
    const std::type_index key(typeid(T));
    if (auto cached = components.find(key); cached != components.end())
    {
        if (auto* component = cached->second.Get())
        {
            return static_cast<T*>(component);
        }
        // The cached component was destroyed since: look it up again.
        components.erase(cached);
    }
    T* found = GetComponent<T>();
    if (found != nullptr)
    {
        components[key] = Platform::Handle<Platform::Component>(found);
    }
    return found;
}
