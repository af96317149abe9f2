#pragma once
// One installable handler of the base library (beep, busy text, ...), guarded so that it
// may be read from any thread while a program installs it.

#include <mutex>
#include <utility>

template <class THandler> class THandlerSlot
{
public:
    // Installs Handler; answers the one installed before.
    THandler Swap(THandler Handler)
    {
        const std::lock_guard guard(FLock);
        std::swap(FHandler, Handler);
        return Handler;
    }
    // A copy of the installed handler, to be called outside the lock.
    THandler Get()
    {
        const std::lock_guard guard(FLock);
        return FHandler;
    }

private:
    std::mutex FLock;
    THandler FHandler;
};
