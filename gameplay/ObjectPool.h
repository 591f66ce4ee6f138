#pragma once
// The scene-wide pool of reusable scene objects, keyed by template.
//
// A copy is either idle (in its template's pool, inactive, under the pool's
// object) or in use (recorded with its template). Returning a copy that is
// not recorded as in use destroys it.
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

#include <deque>
#include <map>

class ObjectPool : public Platform::Component
{
public:
    // The live pool: the stored one, else the first in the scene, else a new
    // object named "ObjectPool" with the pool on it.
    static ObjectPool& instance();

    // Returns a copy to its template's pool, or destroys it when it was not
    // taken from a pool.
    static void Recycle(Platform::GameObject& object);
    static void Recycle(Platform::GameObject& object, Platform::GameObject& prefab);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    using Key = const Platform::GameObject*;
    std::map<Key, std::deque<Platform::Handle<Platform::GameObject>>> pooledObjects;
    std::map<Key, Platform::Handle<Platform::GameObject>> spawnedObjects;

    static ObjectPool* stored;
};

// The pool's operations as calls on objects and components.
class ObjectPoolExtensions
{
public:
    static void Recycle(Platform::GameObject& object) { ObjectPool::Recycle(object); }
    static void Recycle(Platform::Component& component) { ObjectPool::Recycle(component.gameObject()); }
};
