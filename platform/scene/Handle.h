#pragma once
// Weak handles to scene objects and components.
//
// A Handle<T> names a GameObject or Component without owning it. Once the
// object is destroyed (at the end of the frame in which Destroy was called,
// see Scene.h) the handle reads as gone: Get() returns nullptr and the handle
// converts to false. Keep handles, not raw pointers, in anything that may
// outlive the frame in which the pointer was obtained.
//
// Dereferencing (-> and *) a gone or empty handle is a fault in the caller:
// debug builds stop on an assertion there. Test with the handle's bool or
// use Get() where the target may be gone.
#include <cassert>
#include <memory>

namespace Platform
{

template <typename T> class Handle
{
public:
    Handle() = default;
    Handle(std::nullptr_t) {}

    // Handle to a scene-owned object; empty for nullptr or an object the
    // scene does not own (a component never added to an object).
    Handle(T* object)
    {
        if (object != nullptr)
        {
            if (auto owner = object->weak_from_this().lock())
            {
                target = std::weak_ptr<T>(std::shared_ptr<T>(owner, object));
            }
        }
    }

    // The object, or nullptr when it is gone (or the handle is empty).
    T* Get() const { return target.lock().get(); }
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }
    explicit operator bool() const { return !target.expired(); }
    bool IsGone() const { return target.expired(); }

    // Same target (two gone handles to different objects still differ).
    bool operator==(const Handle& other) const
    {
        return !target.owner_before(other.target) && !other.target.owner_before(target) &&
               Get() == other.Get();
    }

    // Liveness token without the type, for owners such as tweens.
    std::weak_ptr<const void> life() const { return target; }

private:
    T* Live() const
    {
        T* object = Get();
        assert(object != nullptr && "Handle: dereference of a gone handle");
        return object;
    }

    std::weak_ptr<T> target;
};

} // namespace Platform
