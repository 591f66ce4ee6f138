#pragma once
// The scene-wide pool of reusable scene objects. For now nothing is taken
// from it, so every copy returned to it is one it never handed out, and
// such a copy is destroyed.
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

class ObjectPool : public Platform::Component
{
public:
    // The live pool: the stored one, else the first in the scene, else a new
    // object named "ObjectPool" with the pool on it.
    static ObjectPool& instance();

    // Moves the object under the pool's object and destroys it.
    static void Recycle(Platform::GameObject& object);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static ObjectPool* stored;
};

// The pool's operations as calls on objects and components.
class ObjectPoolExtensions
{
public:
    static void Recycle(Platform::GameObject& object) { ObjectPool::Recycle(object); }
    static void Recycle(Platform::Component& component) { ObjectPool::Recycle(component.gameObject()); }
};
