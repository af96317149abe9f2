#pragma once
// A lazily created single instance per type: the current machine and the global
// tool palette storage are held this way for the lifetime of the module loader.

#include <memory>

// The one instance of T, shared by every singleton class over T. It is not reference
// counted: ReleaseInstance frees it even while others still point to it, so only the
// owner of the lifetime releases it, at shutdown.
template <class T> struct TSingletonStorage {
    static inline std::unique_ptr<T> FInstance;
};

// Derived supplies the creation hook: static std::unique_ptr<T> CreateInstance().
template <class T, class Derived> class TAbstractSingleton
{
public:
    // The instance, created on first request.
    static T *Instance()
    {
        InstanceRequired();
        return TSingletonStorage<T>::FInstance.get();
    }

    static bool HasInstance() { return TSingletonStorage<T>::FInstance != nullptr; }

    // Creates the instance through the creation hook when there is none.
    static void InstanceRequired()
    {
        if (!TSingletonStorage<T>::FInstance)
            TSingletonStorage<T>::FInstance = Derived::CreateInstance();
    }

    // Frees the instance and clears the holder; harmless when there is none. The
    // holder is cleared before the instance is destroyed, so the instance's
    // destructor never sees itself as the current instance.
    static void ReleaseInstance()
    {
        std::unique_ptr<T> released = std::move(TSingletonStorage<T>::FInstance);
    }
};

// The usual singleton: the instance is made by T's parameterless constructor.
template <class T> class TSingleton : public TAbstractSingleton<T, TSingleton<T>>
{
public:
    static std::unique_ptr<T> CreateInstance() { return std::make_unique<T>(); }
};
