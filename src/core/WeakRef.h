#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

// A reference to an object that someone else owns and that may go while
// the reference is still kept: a view's reference to the window's
// device-operations object, a helper's copy of it. It reads as a pointer
// (->, *, tests against null, handed on where a pointer is taken) and reads
// null once the object is gone, so code that outlives the object finds it
// gone instead of using freed memory.
//
// An object held by std::shared_ptr and derived from
// std::enable_shared_from_this is followed through a weak reference, also
// when the reference is given as a plain pointer. Any other object (one on a
// test's stack) is referred to as a plain pointer: its owner keeps it alive.
template <class T>
class TWeakRef {
public:
    TWeakRef() = default;
    TWeakRef(std::nullptr_t) {}
    TWeakRef(T* object) { Assign(object); }
    TWeakRef(const std::shared_ptr<T>& object) : FObject(object.get()), FWeak(object), FFollowed(bool(object)) {}

    TWeakRef& operator=(std::nullptr_t)
    {
        *this = TWeakRef();
        return *this;
    }
    TWeakRef& operator=(T* object)
    {
        Assign(object);
        return *this;
    }
    TWeakRef& operator=(const std::shared_ptr<T>& object) { return *this = TWeakRef(object); }

    // The object, or null when there is none or it is gone.
    [[nodiscard]] T* get() const
    {
        if (FFollowed && FWeak.expired())
            return nullptr;
        return FObject;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

    // A share of the object for as long as the caller needs it to stay;
    // empty for an object that is not held by shared ownership.
    [[nodiscard]] std::shared_ptr<T> lock() const { return FWeak.lock(); }

private:
    void Assign(T* object)
    {
        FObject = object;
        FWeak.reset();
        FFollowed = false;
        static_assert(sizeof(T) > 0, "the object's class must be complete where a plain pointer is given");
        if constexpr (std::is_base_of_v<std::enable_shared_from_this<T>, T>) {
            if (object) {
                FWeak = object->weak_from_this();
                FFollowed = !FWeak.expired();
            }
        }
    }

    T* FObject = nullptr;
    std::weak_ptr<T> FWeak;
    bool FFollowed = false;
};
