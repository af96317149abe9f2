/*
 * Holds one process-wide loader factory behind a mutex and makes tool loaders from it, falling
 * back to a loader that does nothing when the factory is empty or returns null.
 */
#include "Generator/OvToolLoader.h"

#include <mutex>

namespace
{
std::mutex &ToolLoaderFactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

TToolLoaderFactory &ToolLoaderFactoryValue()
{
    static TToolLoaderFactory factory;
    return factory;
}
} // namespace

std::unique_ptr<IToolLoader> CreateToolLoader()
{
    TToolLoaderFactory factory;
    {
        const std::lock_guard<std::mutex> lock(ToolLoaderFactoryMutex());
        // The copy lets the factory run after the lock is released, so a factory that installs
        // another one does not deadlock.
        factory = ToolLoaderFactoryValue();
    }
    if (factory)
        if (auto loader = factory())
            return loader;
    return std::make_unique<TNoToolLoader>();
}

void SetToolLoaderFactory(TToolLoaderFactory Factory)
{
    const std::lock_guard<std::mutex> lock(ToolLoaderFactoryMutex());
    ToolLoaderFactoryValue() = std::move(Factory);
}
