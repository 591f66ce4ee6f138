#pragma once
// A manager that owns pooled road-bound children.
//
// A child lives from its SpawnChild until the end of the frame in which it
// is found dead: DoUpdate queues children whose isActive is false (during
// Play and WaitComplete), the Init, Idle and WaitGameOver hooks queue every
// child, and DoLateUpdate, which the core calls in every state, returns each
// queued child to the object pool.
#include "gameplay/ControllerNibblo.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/RoadData.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

template <typename T> class ManagerList : public Manager
{
    static_assert(std::is_base_of_v<ControllerNibblo, T>, "ManagerList children are road-bound pieces");

public:
    // When true, the candy, trap and scenery managers spawn nothing.
    bool ignoreSpawnChild = false;
    // Children spawned and not yet recycled, in spawn order.
    std::vector<Platform::Handle<T>> allChildren;
    // Children queued for recycling in this frame.
    std::vector<Platform::Handle<T>> removedChildren;

    void DoInit() override
    {
        Manager::DoInit();
        QueueAllChildren();
    }

    void DoUpdate(float elapsed, float dt) override
    {
        Manager::DoUpdate(elapsed, dt);
        // By index: a child's update may spawn more children.
        for (std::size_t i = 0; i < allChildren.size(); ++i)
        {
            T* child = allChildren[i].Get();
            if (child != nullptr && child->isActive)
            {
                child->DoUpdate(elapsed, dt);
            }
            else
            {
                removedChildren.push_back(allChildren[i]);
            }
        }
    }

    void DoIdleGame() override
    {
        Manager::DoIdleGame();
        QueueAllChildren();
    }

    void DoWaitGameOver() override
    {
        Manager::DoWaitGameOver();
        QueueAllChildren();
    }

    // Children are only marked here; the next DoUpdate queues them.
    void DoWaitGameComplete() override
    {
        Manager::DoWaitGameComplete();
        for (auto& handle : allChildren)
        {
            if (T* child = handle.Get())
            {
                child->isActive = false;
            }
        }
    }

    void DoLateUpdate() override
    {
        Manager::DoLateUpdate();
        for (auto& handle : removedChildren)
        {
            // A child queued twice in one frame is recycled once.
            const auto found = std::find(allChildren.begin(), allChildren.end(), handle);
            if (found == allChildren.end())
            {
                continue;
            }
            allChildren.erase(found);
            // A child destroyed elsewhere needs no recycling.
            if (T* child = handle.Get())
            {
                ObjectPoolExtensions::Recycle(*child);
            }
        }
        removedChildren.clear();
    }

    // Each subclass takes a pooled child for the road piece.
    virtual void SpawnChild(const std::shared_ptr<RoadData>& roadData) { (void)roadData; }

    // Marks dead the first live child bound to a road at or before roadIndex.
    virtual void DestroyChild(int roadIndex)
    {
        for (auto& handle : allChildren)
        {
            T* child = handle.Get();
            if (child != nullptr && child->isActive && child->roadData() &&
                child->roadData()->index() <= roadIndex)
            {
                child->isActive = false;
                return;
            }
        }
    }

protected:
    // A copy of prefab from the pool, under this manager at localPosition
    // (identity rotation), as its T; nullptr, with an error log, when there
    // is no template or the copy carries no T (the copy then goes back).
    T* TakeChild(Platform::GameObject* prefab, Platform::Vector3 localPosition)
    {
        if (prefab == nullptr)
        {
            Platform::Log::Error("[" + gameObject().name() + "] a template is not set: nothing is spawned");
            return nullptr;
        }
        Platform::GameObject& copy = ObjectPoolExtensions::Spawn(*prefab, &gameObject(), localPosition);
        T* child = copy.GetComponent<T>();
        if (child == nullptr)
        {
            Platform::Log::Error("[" + gameObject().name() + "] the template '" + prefab->name() +
                                 "' has no piece component: nothing is spawned");
            ObjectPoolExtensions::Recycle(copy);
        }
        return child;
    }

private:
    void QueueAllChildren()
    {
        for (auto& handle : allChildren)
        {
            if (T* child = handle.Get())
            {
                child->isActive = false;
            }
            removedChildren.push_back(handle);
        }
    }
};
