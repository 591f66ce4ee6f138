#include "gameplay/ObjectPool.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

ObjectPool* ObjectPool::stored = nullptr;

void ObjectPool::OnCreate() { stored = this; }

void ObjectPool::OnDestroy()
{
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
    Platform::Scene& scene = Platform::Engine::current()->scene();
    if (auto* found = scene.FindFirst<ObjectPool>())
    {
        stored = found;
        return *found;
    }
    Platform::GameObject& object = scene.CreateObject("ObjectPool");
    object.transform().SetLocalPosition(Platform::Vector3{});
    object.transform().SetLocalRotation(Platform::Quaternion::Identity());
    object.transform().SetLocalScale(Platform::Vector3{1.0f, 1.0f, 1.0f});
    ObjectPool* pool = object.AddComponent<ObjectPool>();
    stored = pool;
    return *pool;
}

void ObjectPool::Recycle(Platform::GameObject& object)
{
    ObjectPool& pool = instance();
    const auto spawned = pool.spawnedObjects.find(&object);
    if (spawned != pool.spawnedObjects.end())
    {
        if (auto* prefab = spawned->second.Get())
        {
            Recycle(object, *prefab);
            return;
        }
        pool.spawnedObjects.erase(spawned);
    }
    object.SetParent(&pool.gameObject(), false);
    object.Destroy();
}

void ObjectPool::Recycle(Platform::GameObject& object, Platform::GameObject& prefab)
{
    ObjectPool& pool = instance();
    if (auto entry = pool.pooledObjects.find(&prefab); entry != pool.pooledObjects.end())
    {
        entry->second.push_back(object.handle());
    }
    pool.spawnedObjects.erase(&object);
    object.SetParent(&pool.gameObject(), false);
    object.SetActive(false);
}
