#include "Script/ScriptMemory.h"

#include "Script/ScriptError.h"

#include <atomic>

namespace
{

// Values of a script may outlive its run and end in another thread (an engine freed by
// the window that made it): one count for all threads.
std::atomic<std::int64_t> gHeld { 0 };
thread_local std::int64_t tLimit = 0;

} // namespace

std::int64_t TScriptMemory::Held()
{
    return gHeld.load(std::memory_order_relaxed);
}

std::int64_t TScriptMemory::Limit()
{
    return tLimit;
}

void TScriptMemory::Check(std::int64_t Bytes)
{
    if (tLimit > 0 && Bytes > 0 && Held() + Bytes > tLimit)
        throw EScriptAbort(TScriptErrorKind::MemoryLimit);
}

void TScriptMemory::Charge(std::int64_t Bytes)
{
    Check(Bytes);
    gHeld.fetch_add(Bytes, std::memory_order_relaxed);
}

void TScriptMemory::Release(std::int64_t Bytes) noexcept
{
    gHeld.fetch_sub(Bytes, std::memory_order_relaxed);
}

TScriptMemoryLimit::TScriptMemoryLimit(std::int64_t Bytes)
    : FBefore(tLimit)
{
    tLimit = Bytes;
}

TScriptMemoryLimit::~TScriptMemoryLimit()
{
    tLimit = FBefore;
}
