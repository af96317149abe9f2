#include "Common/EkBusyText.h"

#include "Common/EkHandlerSlot.h"

namespace
{

THandlerSlot<TBusyTextHandler> &BusyTextSlot()
{
    static THandlerSlot<TBusyTextHandler> slot;
    return slot;
}

} // namespace

TBusyTextHandler SetBusyTextHandler(TBusyTextHandler Handler)
{
    return BusyTextSlot().Swap(std::move(Handler));
}

// The handler that showed the text also takes it away, even when another one is
// installed meanwhile.
TBusyText::TBusyText(const QString &Text)
    : FHandler(BusyTextSlot().Get())
{
    if (FHandler)
        FHandler(true, Text);
}

TBusyText::~TBusyText()
{
    if (FHandler)
        FHandler(false, QString());
}
