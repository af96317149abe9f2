/*
 * Keeps one handler slot for the whole program; SystemBeep calls its own copy, so a swap during
 * the beep cannot destroy it.
 */
#include "Common/EkSystemBeep.h"

#include "Common/EkHandlerSlot.h"

namespace
{

THandlerSlot<TSystemBeepHandler> &SystemBeepSlot()
{
    static THandlerSlot<TSystemBeepHandler> slot;
    return slot;
}

} // namespace

TSystemBeepHandler SetSystemBeepHandler(TSystemBeepHandler Handler)
{
    return SystemBeepSlot().Swap(std::move(Handler));
}

void SystemBeep()
{
    const TSystemBeepHandler handler = SystemBeepSlot().Get();
    if (handler)
        handler();
}
