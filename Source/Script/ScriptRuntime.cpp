#include "Script/ScriptRuntime.h"

#include <algorithm>

void TScriptContext::Refill()
{
    if (HaltRequested && HaltRequested->load(std::memory_order_relaxed))
        throw EScriptAbort(TScriptErrorKind::Halted);
    constexpr std::int64_t chunk = 1024;
    Used += Granted;
    if (Limit > 0) {
        if (Used >= Limit)
            throw EScriptAbort(TScriptErrorKind::StatementLimit);
        Granted = std::min(chunk, Limit - Used);
    } else
        Granted = chunk;
    Budget = Granted - 1; // this statement counts
}
