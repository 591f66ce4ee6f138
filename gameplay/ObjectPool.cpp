/*
 * Hands out copies of templates and takes them back by moving their handles between two records:
 * the idle queue of a template's pool and one flat list of copies in use. Spawn takes from the
 * front of the queue and Recycle adds at the back, while the object itself moves between its
 * user's parent and the pool's object. The static calls reach these records through instance(), so
 * they share one live component. Because the records hold handles rather than plain pointers, a
 * copy destroyed elsewhere reads as null and is passed over.
 */
#include "gameplay/ObjectPool.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <exception>

using Platform::GameObject;
using Platform::Handle;

// Cached by OnCreate or instance() and cleared by OnDestroy, after which the next call to
// instance() searches the scene again.
ObjectPool* ObjectPool::stored = nullptr;
ObjectPool::ObjectList ObjectPool::tempList;

namespace
{

// A case-sensitive substring test: "Road" matches "RoadStrip", and an empty part matches every
// name.
bool NameContains(const std::string& name, const std::string& part)
{
    return name.find(part) != std::string::npos;
}

// A reused copy still carries the transform of its last use, so position, rotation and scale are
// all set again. Activation comes last, so the copy does not become active at its old place.
void Place(GameObject& copy, GameObject* parent, Platform::Vector3 localPosition,
           Platform::Quaternion localRotation)
{
    copy.SetParent(parent, false);
    Platform::Transform& place = copy.transform();
    place.SetLocalPosition(localPosition);
    place.SetLocalRotation(localRotation);
    place.SetLocalScale(Platform::Vector3::One());
    copy.SetActive(true);
}

} // namespace

void ObjectPool::OnCreate()
{
    // The component created last takes over as the live pool. This must come before
    // CreateStartupPools, which works on whatever instance() returns.
    stored = this;
    if (startupPoolMode == StartupPoolMode::Awake)
    {
        CreateStartupPools();
    }
}

void ObjectPool::OnStart()
{
    if (startupPoolMode == StartupPoolMode::Start)
    {
        CreateStartupPools();
    }
}

void ObjectPool::OnDestroy()
{
    // A pool that has been replaced must not clear the pointer to its successor.
    if (stored == this)
    {
        stored = nullptr;
    }
}

ObjectPool& ObjectPool::instance()
{
    if (stored != nullptr)
    {
        return *stored;
    }
    // Needs a current engine with a scene, as the pointer is used unchecked.
    Platform::Scene& scene = Platform::Engine::current()->scene();
    if (auto* found = scene.FindFirst<ObjectPool>())
    {
        stored = found;
        return *found;
    }
    GameObject& object = scene.CreateObject("ObjectPool");
    object.transform().SetLocalPosition(Platform::Vector3::Zero());
    object.transform().SetLocalRotation(Platform::Quaternion::Identity());
    object.transform().SetLocalScale(Platform::Vector3::One());
    ObjectPool* pool = object.AddComponent<ObjectPool>();
    // Stored here too, so the result does not depend on whether OnCreate has already run.
    stored = pool;
    return *pool;
}

void ObjectPool::CreateStartupPools()
{
    ObjectPool& pool = instance();
    if (pool.startupPoolsCreated)
    {
        return;
    }
    // Set before the loop, so a call made while the pools are being filled returns at once.
    pool.startupPoolsCreated = true;
    // Copy: a pool made here may not change the list, but scene data may.
    const auto list = pool.startupPools;
    for (const StartupPool& entry : list)
    {
        CreatePool(entry.prefab.Get(), entry.size);
    }
}

// The address alone could match a new object placed where a destroyed template was, so the handle
// must also still lead to it. The result points into the vector and is valid only until
// pooledObjects changes.
ObjectPool::Pool* ObjectPool::FindPool(const GameObject& prefab)
{
    for (Pool& pool : pooledObjects)
    {
        if (pool.key == &prefab && pool.prefab.Get() == &prefab)
        {
            return &pool;
        }
    }
    return nullptr;
}

// The result points into spawnedObjects, so it must not be used after a Recycle has erased entries
// there.
const ObjectPool::InUse* ObjectPool::FindSpawned(const GameObject& object) const
{
    for (const InUse& entry : spawnedObjects)
    {
        // A stale entry of a destroyed copy never matches a new object at its address.
        if (entry.copy.Get() == &object)
        {
            return &entry;
        }
    }
    return nullptr;
}

GameObject& ObjectPool::MakeCopy(GameObject& prefab, GameObject* parent)
{
    return gameObject().scene().Instantiate(prefab, parent);
}

void ObjectPool::CreatePool(GameObject* prefab, int initialPoolSize)
{
    if (prefab == nullptr)
    {
        return;
    }
    ObjectPool& pool = instance();
    if (pool.FindPool(*prefab) != nullptr)
    {
        return;
    }
    // Drop any entry left by a destroyed template at the same address.
    std::erase_if(pool.pooledObjects, [prefab](const Pool& each) { return each.key == prefab; });
    // The pool is registered even when no copies are requested; this is what makes later copies of
    // the template tracked.
    pool.pooledObjects.push_back({prefab->handle(), prefab, prefab->name(), {}});
    if (initialPoolSize <= 0)
    {
        return;
    }
    // Remembered so that a template that was already inactive stays so afterwards.
    const bool wasActive = prefab->activeSelf();
    prefab->SetActive(false);
    std::vector<Handle<GameObject>> copies;
    for (int i = 0; i < initialPoolSize; ++i)
    {
        copies.push_back(pool.MakeCopy(*prefab, &pool.gameObject()).handle());
    }
    prefab->SetActive(wasActive);
    // Looked up again: the vector of pools may not have moved, but be sure.
    if (Pool* entry = pool.FindPool(*prefab))
    {
        entry->idle.insert(entry->idle.end(), copies.begin(), copies.end());
    }
}

GameObject& ObjectPool::Spawn(GameObject& prefab, GameObject* parent, Platform::Vector3 localPosition,
                              Platform::Quaternion localRotation)
{
    ObjectPool& pool = instance();
    Pool* entry = pool.FindPool(prefab);
    // No record is made here, so a later Recycle of this copy destroys it instead of keeping it.
    if (entry == nullptr)
    {
        GameObject& copy = pool.MakeCopy(prefab, parent);
        Place(copy, parent, localPosition, localRotation);
        return copy;
    }
    GameObject* copy = nullptr;
    // Each handle is popped before it is judged, so dead ones leave the queue for good. A queue of
    // destroyed, B, C yields B and keeps C.
    while (copy == nullptr && !entry->idle.empty())
    {
        GameObject* candidate = entry->idle.front().Get();
        entry->idle.pop_front();
        // Copies destroyed while idle (or about to be) are skipped.
        if (candidate != nullptr && !candidate->isDestroying())
        {
            copy = candidate;
        }
    }
    if (copy == nullptr)
    {
        copy = &pool.MakeCopy(prefab, parent);
    }
    // Recorded before Place activates the copy, so IsSpawned already holds for it at that moment.
    pool.spawnedObjects.push_back({copy->handle(), prefab.handle(), &prefab});
    Place(*copy, parent, localPosition, localRotation);
    return *copy;
}

GameObject& ObjectPool::Spawn(GameObject& prefab, GameObject* parent, Platform::Vector3 localPosition)
{
    return Spawn(prefab, parent, localPosition, Platform::Quaternion::Identity());
}

GameObject& ObjectPool::Spawn(GameObject& prefab, Platform::Vector3 localPosition,
                              Platform::Quaternion localRotation)
{
    return Spawn(prefab, nullptr, localPosition, localRotation);
}

GameObject& ObjectPool::Spawn(GameObject& prefab, GameObject* parent)
{
    return Spawn(prefab, parent, Platform::Vector3::Zero(), Platform::Quaternion::Identity());
}

GameObject& ObjectPool::Spawn(GameObject& prefab, Platform::Vector3 localPosition)
{
    return Spawn(prefab, nullptr, localPosition, Platform::Quaternion::Identity());
}

GameObject& ObjectPool::Spawn(GameObject& prefab)
{
    return Spawn(prefab, nullptr, Platform::Vector3::Zero(), Platform::Quaternion::Identity());
}

void ObjectPool::Recycle(GameObject& object)
{
    ObjectPool& pool = instance();
    if (const InUse* entry = pool.FindSpawned(object))
    {
        if (GameObject* prefab = entry->prefab.Get())
        {
            // This call erases the record that entry points to, so entry must not be used
            // afterwards.
            Recycle(object, *prefab);
            return;
        }
    }
    // Also reached when a tracked copy's template is gone. Its record then stays until a later
    // two-argument Recycle sweeps out entries whose copy is gone.
    object.SetParent(&pool.gameObject(), false);
    object.Destroy();
}

// The object must not already be idle: nothing here checks, and a second handle in the queue would
// let Spawn give the same copy to two users. Without a pool for the template, the object is only
// parked, inactive, under the pool's object.
void ObjectPool::Recycle(GameObject& object, GameObject& prefab)
{
    ObjectPool& pool = instance();
    if (Pool* entry = pool.FindPool(prefab))
    {
        entry->idle.push_back(object.handle());
    }
    // Besides this copy's record, it drops those of copies destroyed without being recycled, which
    // would otherwise pile up.
    std::erase_if(pool.spawnedObjects,
                  [&object](const InUse& each) { return each.copy.Get() == &object || each.copy.IsGone(); });
    object.SetParent(&pool.gameObject(), false);
    object.SetActive(false);
}

void ObjectPool::RecycleAll(GameObject& prefab)
{
    ObjectPool& pool = instance();
    tempList.clear();
    // The copies are collected first because Recycle erases from spawnedObjects, which would break
    // a loop running over it.
    for (const InUse& entry : pool.spawnedObjects)
    {
        GameObject* copy = entry.copy.Get();
        if (copy != nullptr && entry.key == &prefab && entry.prefab.Get() == &prefab)
        {
            tempList.push_back(copy);
        }
    }
    // Moving the list into a local leaves tempList free for another recycle-all call during the
    // loop. The clear that follows is needed because a moved-from vector has no guaranteed
    // content.
    const ObjectList list = std::move(tempList);
    tempList.clear();
    for (GameObject* copy : list)
    {
        Recycle(*copy, prefab);
    }
}

void ObjectPool::RecycleAll()
{
    ObjectPool& pool = instance();
    tempList.clear();
    // Runs parallel to tempList: both grow in the same branch, so index i means the same copy in
    // each.
    std::vector<Handle<GameObject>> prefabs;
    for (const InUse& entry : pool.spawnedObjects)
    {
        if (GameObject* copy = entry.copy.Get())
        {
            tempList.push_back(copy);
            prefabs.push_back(entry.prefab);
        }
    }
    const ObjectList list = std::move(tempList);
    tempList.clear();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (GameObject* prefab = prefabs[i].Get())
        {
            Recycle(*list[i], *prefab);
        }
        else
        {
            // With its template gone the copy has no pool to return to, so the one-argument form
            // destroys it.
            Recycle(*list[i]);
        }
    }
}

bool ObjectPool::IsSpawned(const GameObject& object)
{
    return instance().FindSpawned(object) != nullptr;
}

int ObjectPool::CountPooled(const GameObject& prefab)
{
    // Counts through GetPooled, so handles of destroyed copies still in the queue are left out.
    return static_cast<int>(GetPooled(prefab).size());
}

int ObjectPool::CountSpawned(const GameObject& prefab)
{
    return static_cast<int>(GetSpawned(prefab).size());
}

int ObjectPool::CountAllPooled()
{
    int count = 0;
    for (const Pool& pool : instance().pooledObjects)
    {
        count += static_cast<int>(std::count_if(pool.idle.begin(), pool.idle.end(),
                                                [](const auto& copy) { return !copy.IsGone(); }));
    }
    return count;
}

ObjectPool::ObjectList ObjectPool::GetPooled(const GameObject& prefab, ObjectList* list, bool appendList)
{
    ObjectList own;
    // The work goes straight into the caller's list when there is one, and the return value is a
    // separate copy of it. With three idle copies and a list of two, appending gives five entries,
    // otherwise three.
    ObjectList& result = list != nullptr ? *list : own;
    if (!appendList)
    {
        result.clear();
    }
    if (const Pool* pool = instance().FindPool(prefab))
    {
        for (const auto& copy : pool->idle)
        {
            if (GameObject* object = copy.Get())
            {
                result.push_back(object);
            }
        }
    }
    return result;
}

ObjectPool::ObjectList ObjectPool::GetSpawned(const GameObject& prefab, ObjectList* list, bool appendList)
{
    ObjectList own;
    ObjectList& result = list != nullptr ? *list : own;
    if (!appendList)
    {
        result.clear();
    }
    for (const InUse& entry : instance().spawnedObjects)
    {
        GameObject* copy = entry.copy.Get();
        // Address and live handle are both compared, for the same reason as in FindPool.
        if (copy != nullptr && entry.key == &prefab && entry.prefab.Get() == &prefab)
        {
            result.push_back(copy);
        }
    }
    return result;
}

ObjectPool::ObjectList ObjectPool::GetPooledByName(const std::string& name)
{
    ObjectList result;
    GameObject& holder = instance().gameObject();
    try
    {
        // Walks the children of the pool's object, not the idle queues, so parked objects that
        // belong to no pool are found as well.
        for (std::size_t i = 0; i < holder.childCount(); ++i)
        {
            GameObject& child = holder.GetChild(i);
            if (NameContains(child.name(), name))
            {
                result.push_back(&child);
            }
        }
    }
    catch (const std::exception& error)
    {
        // No stack trace in this language's exceptions: the message stands alone.
        Platform::Log::Error("GetPooledByName throw exception: " + std::string(error.what()) + "  ");
    }
    return result;
}

void ObjectPool::RemovePooledByName(const std::string& name)
{
    ObjectPool& pool = instance();
    // The routine runs on the pool component, and this call returns before anything is removed.
    pool.StartRoutine(pool.DoRemovePooledByName(name));
}

// The name is taken by value because the routine resumes after the caller's string may be gone.
Platform::Routine ObjectPool::DoRemovePooledByName(std::string name)
{
    co_await Platform::WaitForSeconds(0.05f);
    int realObj = 0;
    GameObject& holder = gameObject();
    try
    {
        // Detaching a child changes the child list and would shift the indices, so the matches are
        // gathered before the first one is detached.
        std::vector<GameObject*> doomed;
        for (std::size_t i = 0; i < holder.childCount(); ++i)
        {
            GameObject& child = holder.GetChild(i);
            if (NameContains(child.name(), name))
            {
                doomed.push_back(&child);
            }
        }
        for (GameObject* child : doomed)
        {
            child->SetParent(nullptr, false);
            child->Destroy();
            ++realObj;
        }
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error("GetPooledByName throw exception: " + std::string(error.what()) + "  ");
    }
    const auto before = pooledObjects.size();
    // Copies in use are not touched. If recycled later while their template lives, they find no
    // pool and are parked inactive under the pool's object.
    std::erase_if(pooledObjects,
                  [&name](const Pool& each)
                  {
                      const GameObject* prefab = each.prefab.Get();
                      // The name saved at registration stands in once the template has been
                      // destroyed, so such leftover pools can still be removed.
                      return NameContains(prefab != nullptr ? prefab->name() : each.name, name);
                  });
    // The size difference is the number of pools dropped, while realObj counts the objects
    // destroyed.
    const auto poolObj = before - pooledObjects.size();
    Platform::Log::Info("--RemovePooledByName '" + name + "' realObj: " + std::to_string(realObj) +
                        "   poolObj: " + std::to_string(poolObj));
}
