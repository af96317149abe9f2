#include "Common/EkBusyText.h"

#include <mutex>

namespace
{

struct TBusyTextSlot {
    std::mutex Lock;
    TBusyTextHandler Handler;
};

TBusyTextSlot &BusyTextSlot()
{
    static TBusyTextSlot slot;
    return slot;
}

} // namespace

TBusyTextHandler SetBusyTextHandler(TBusyTextHandler Handler)
{
    TBusyTextSlot &slot = BusyTextSlot();
    const std::lock_guard guard(slot.Lock);
    std::swap(slot.Handler, Handler);
    return Handler;
}

TBusyText::TBusyText(const QString &Text)
{
    {
        TBusyTextSlot &slot = BusyTextSlot();
        const std::lock_guard guard(slot.Lock);
        FHandler = slot.Handler;
    }
    // The handler that showed the text also takes it away, even when another one is
    // installed meanwhile.
    if (FHandler)
        FHandler(true, Text);
}

TBusyText::~TBusyText()
{
    if (FHandler)
        FHandler(false, QString());
}
