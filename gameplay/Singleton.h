#pragma once
// A scene singleton base: the first instance of T wins and later ones
// destroy their own objects.
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <string>
#include <typeinfo>

template <typename T> class Singleton : public Platform::Component
{
public:
    static inline Platform::Event<> InstanceSet;

    // Set in the scene: keep the object for the whole run. The engine runs
    // one scene, so this only checks that the object is a root.
    bool isDontDestroy = false;

    // The instance; a warning and nullptr while there is none.
    static T* instance()
    {
        if (s_instance == nullptr)
        {
            Platform::Log::Warning(std::string("Singleton: no instance of ") + typeid(T).name());
        }
        return s_instance;
    }

protected:
    void OnCreate() override
    {
        if (s_instance != nullptr)
        {
            gameObject().Destroy();
            return;
        }
        s_instance = static_cast<T*>(this);
        InstanceSet.Raise();
        if (isDontDestroy && gameObject().parent() != nullptr)
        {
            Platform::Log::Warning("Singleton: " + gameObject().name() + " (" + typeid(T).name() +
                                   ") is not a root object and cannot be kept");
        }
    }

    void OnDestroy() override
    {
        if (s_instance == static_cast<T*>(this))
        {
            s_instance = nullptr;
        }
    }

private:
    static inline T* s_instance = nullptr;
};
