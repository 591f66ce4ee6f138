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
    object.SetParent(&pool.gameObject(), false);
    object.Destroy();
}
