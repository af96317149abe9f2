#include "Common/EkSystemBeep.h"

#include <mutex>

namespace
{

struct TSystemBeepSlot {
    std::mutex Lock;
    TSystemBeepHandler Handler;
};

TSystemBeepSlot &SystemBeepSlot()
{
    static TSystemBeepSlot slot;
    return slot;
}

} // namespace

TSystemBeepHandler SetSystemBeepHandler(TSystemBeepHandler Handler)
{
    TSystemBeepSlot &slot = SystemBeepSlot();
    const std::lock_guard guard(slot.Lock);
    std::swap(slot.Handler, Handler);
    return Handler;
}

void SystemBeep()
{
    TSystemBeepHandler handler;
    {
        TSystemBeepSlot &slot = SystemBeepSlot();
        const std::lock_guard guard(slot.Lock);
        handler = slot.Handler;
    }
    if (handler)
        handler();
}
