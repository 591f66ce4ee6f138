#pragma once
// ObjectPool: the scene-wide pool of reusable copies of scene-object
// templates (road strips, candies, traps, scenery).
//
// One pool per template. A copy is either idle (in its template's pool,
// inactive, under the pool's object) or in use (recorded with its template,
// active, under the parent it was spawned under). Every operation is static
// and works on the live pool, which instance() finds or makes.
//
// - Spawn takes the oldest idle copy of the template (copies destroyed while
//   idle are skipped and dropped), or makes a new copy when none is left,
//   places it (parent, local position and rotation, local scale one) and
//   activates it. A template without a pool gives a new copy that is not
//   tracked.
// - Recycle of a copy in use puts it back into its template's pool; Recycle
//   of anything else (an untracked copy, a copy returned twice) moves it
//   under the pool's object and destroys it.
// - Copies keep the template's name, so the name look-ups find them by it.
// - Templates are compared by identity; a template destroyed while it has a
//   pool leaves a pool that no lookup reaches.
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

#include <concepts>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// The component forms take any component type as the template.
template <typename T>
concept PooledComponent = std::derived_from<T, Platform::Component>;

class ObjectPool : public Platform::Component
{
public:
    enum class StartupPoolMode
    {
        Awake = 0,
        Start = 1,
        CallManually = 2,
    };

    struct StartupPool
    {
        int size = 0;
        Platform::Handle<Platform::GameObject> prefab;
    };

    using ObjectList = std::vector<Platform::GameObject*>;

    // Scene data: when the start-up pools are made, and which.
    StartupPoolMode startupPoolMode = StartupPoolMode::Awake;
    std::vector<StartupPool> startupPools;

    // The live pool: the stored one, else the first in the scene, else a new
    // object named "ObjectPool" (local position zero, no rotation, scale one)
    // with the pool on it.
    static ObjectPool& instance();

    // Makes the start-up pools; does nothing after its first run.
    static void CreateStartupPools();
    // Registers a pool for template and fills it with initialPoolSize idle
    // copies (made while the template is briefly inactive, so they never come
    // alive; the template's own flag is restored). A null template, or one
    // that already has a pool, is ignored.
    static void CreatePool(Platform::GameObject* prefab, int initialPoolSize);

    // A copy of template, placed and active (see above). parent nullptr: the
    // scene's roots.
    static Platform::GameObject& Spawn(Platform::GameObject& prefab, Platform::GameObject* parent,
                                       Platform::Vector3 localPosition, Platform::Quaternion localRotation);
    static Platform::GameObject& Spawn(Platform::GameObject& prefab, Platform::GameObject* parent,
                                       Platform::Vector3 localPosition);
    static Platform::GameObject& Spawn(Platform::GameObject& prefab, Platform::Vector3 localPosition,
                                       Platform::Quaternion localRotation);
    static Platform::GameObject& Spawn(Platform::GameObject& prefab, Platform::GameObject* parent);
    static Platform::GameObject& Spawn(Platform::GameObject& prefab, Platform::Vector3 localPosition);
    static Platform::GameObject& Spawn(Platform::GameObject& prefab);

    // Returns a copy to its pool, or destroys what the pool did not hand out.
    static void Recycle(Platform::GameObject& object);
    // Returns object as a copy of template: into template's pool when it has
    // one, out of the copies in use, under the pool's object, inactive.
    static void Recycle(Platform::GameObject& object, Platform::GameObject& prefab);
    // Every copy in use of template; or of every template.
    static void RecycleAll(Platform::GameObject& prefab);
    static void RecycleAll();

    static bool IsSpawned(const Platform::GameObject& object);
    static int CountPooled(const Platform::GameObject& prefab);
    static int CountSpawned(const Platform::GameObject& prefab);
    static int CountAllPooled();

    // Fill list (a new one when null; cleared first unless appendList) with
    // the idle copies, or the copies in use, of template, and return it.
    static ObjectList GetPooled(const Platform::GameObject& prefab, ObjectList* list = nullptr,
                                bool appendList = false);
    static ObjectList GetSpawned(const Platform::GameObject& prefab, ObjectList* list = nullptr,
                                 bool appendList = false);

    // The children of the pool's object whose name contains name.
    static ObjectList GetPooledByName(const std::string& name);
    // After 0.05 s, detaches and destroys every child of the pool's object
    // whose name contains name, drops the pool of every template whose name
    // contains name, and logs "--RemovePooledByName '<name>' realObj: <n>
    // poolObj: <m>".
    static void RemovePooledByName(const std::string& name);

    // The same for components: the template is the component's object, and
    // the results are the copies' components of type T.
    template <PooledComponent T> static void CreatePool(T* prefab, int initialPoolSize);
    template <PooledComponent T, typename... Args> static T* Spawn(T& prefab, Args&&... args);
    template <PooledComponent T> static void Recycle(T& component);
    template <PooledComponent T> static void RecycleAll(T* prefab);
    template <PooledComponent T> static int CountPooled(const T& prefab);
    template <PooledComponent T> static int CountSpawned(const T& prefab);
    template <PooledComponent T> static std::vector<T*> GetPooled(const T& prefab);
    template <PooledComponent T> static std::vector<T*> GetSpawned(const T& prefab);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    struct Pool
    {
        Platform::Handle<Platform::GameObject> prefab;
        const Platform::GameObject* key = nullptr;
        std::string name;
        // Idle copies, oldest first.
        std::deque<Platform::Handle<Platform::GameObject>> idle;
    };
    struct InUse
    {
        Platform::Handle<Platform::GameObject> copy;
        Platform::Handle<Platform::GameObject> prefab;
        const Platform::GameObject* key = nullptr;
    };

    static ObjectPool* stored;
    // Scratch list of the recycle-all operations, emptied after each use.
    static ObjectList tempList;

    Pool* FindPool(const Platform::GameObject& prefab);
    const InUse* FindSpawned(const Platform::GameObject& object) const;
    Platform::GameObject& MakeCopy(Platform::GameObject& prefab, Platform::GameObject* parent);
    Platform::Routine DoRemovePooledByName(std::string name);
    template <typename T> static std::vector<T*> ComponentsOf(const ObjectList& objects);

    std::vector<Pool> pooledObjects;
    std::vector<InUse> spawnedObjects;
    bool startupPoolsCreated = false;
};

// The pool's operations as calls on templates, copies and components.
class ObjectPoolExtensions
{
public:
    static void CreatePool(Platform::GameObject& prefab) { ObjectPool::CreatePool(&prefab, 0); }
    static void CreatePool(Platform::GameObject& prefab, int initialPoolSize)
    {
        ObjectPool::CreatePool(&prefab, initialPoolSize);
    }
    template <PooledComponent T> static void CreatePool(T& prefab) { ObjectPool::CreatePool<T>(&prefab, 0); }
    template <PooledComponent T> static void CreatePool(T& prefab, int initialPoolSize)
    {
        ObjectPool::CreatePool<T>(&prefab, initialPoolSize);
    }

    template <typename... Args>
    static Platform::GameObject& Spawn(Platform::GameObject& prefab, Args&&... args)
    {
        return ObjectPool::Spawn(prefab, std::forward<Args>(args)...);
    }
    template <PooledComponent T, typename... Args> static T* Spawn(T& prefab, Args&&... args)
    {
        return ObjectPool::Spawn<T>(prefab, std::forward<Args>(args)...);
    }

    static void Recycle(Platform::GameObject& object) { ObjectPool::Recycle(object); }
    static void Recycle(Platform::GameObject& object, Platform::GameObject& prefab)
    {
        ObjectPool::Recycle(object, prefab);
    }
    static void Recycle(Platform::Component& component) { ObjectPool::Recycle(component.gameObject()); }

    static void RecycleAll(Platform::GameObject& prefab) { ObjectPool::RecycleAll(prefab); }
    template <PooledComponent T> static void RecycleAll(T& prefab) { ObjectPool::RecycleAll<T>(&prefab); }

    static int CountPooled(const Platform::GameObject& prefab) { return ObjectPool::CountPooled(prefab); }
    static int CountSpawned(const Platform::GameObject& prefab) { return ObjectPool::CountSpawned(prefab); }
    template <PooledComponent T> static int CountPooled(const T& prefab)
    {
        return ObjectPool::CountPooled<T>(prefab);
    }
    template <PooledComponent T> static int CountSpawned(const T& prefab)
    {
        return ObjectPool::CountSpawned<T>(prefab);
    }

    static ObjectPool::ObjectList GetPooled(const Platform::GameObject& prefab)
    {
        return ObjectPool::GetPooled(prefab);
    }
    static ObjectPool::ObjectList GetPooled(const Platform::GameObject& prefab, ObjectPool::ObjectList* list,
                                            bool appendList)
    {
        return ObjectPool::GetPooled(prefab, list, appendList);
    }
    static ObjectPool::ObjectList GetSpawned(const Platform::GameObject& prefab)
    {
        return ObjectPool::GetSpawned(prefab);
    }
    static ObjectPool::ObjectList GetSpawned(const Platform::GameObject& prefab, ObjectPool::ObjectList* list,
                                             bool appendList)
    {
        return ObjectPool::GetSpawned(prefab, list, appendList);
    }
    template <PooledComponent T> static std::vector<T*> GetPooled(const T& prefab)
    {
        return ObjectPool::GetPooled<T>(prefab);
    }
    template <PooledComponent T> static std::vector<T*> GetSpawned(const T& prefab)
    {
        return ObjectPool::GetSpawned<T>(prefab);
    }
};

template <PooledComponent T> void ObjectPool::CreatePool(T* prefab, int initialPoolSize)
{
    CreatePool(prefab != nullptr ? &prefab->gameObject() : nullptr, initialPoolSize);
}

template <PooledComponent T, typename... Args> T* ObjectPool::Spawn(T& prefab, Args&&... args)
{
    return Spawn(prefab.gameObject(), std::forward<Args>(args)...).template GetComponent<T>();
}

template <PooledComponent T> void ObjectPool::Recycle(T& component)
{
    Recycle(component.gameObject());
}

template <PooledComponent T> void ObjectPool::RecycleAll(T* prefab)
{
    if (prefab != nullptr)
    {
        RecycleAll(prefab->gameObject());
    }
}

template <PooledComponent T> int ObjectPool::CountPooled(const T& prefab)
{
    return CountPooled(prefab.gameObject());
}

template <PooledComponent T> int ObjectPool::CountSpawned(const T& prefab)
{
    return CountSpawned(prefab.gameObject());
}

template <typename T> std::vector<T*> ObjectPool::ComponentsOf(const ObjectList& objects)
{
    std::vector<T*> result;
    for (Platform::GameObject* object : objects)
    {
        if (T* found = object->GetComponent<T>())
        {
            result.push_back(found);
        }
    }
    return result;
}

template <PooledComponent T> std::vector<T*> ObjectPool::GetPooled(const T& prefab)
{
    return ComponentsOf<T>(GetPooled(prefab.gameObject()));
}

template <PooledComponent T> std::vector<T*> ObjectPool::GetSpawned(const T& prefab)
{
    return ComponentsOf<T>(GetSpawned(prefab.gameObject()));
}
