/*
 * Holds back change notifications until the outermost bracket closes, using one modified flag.
 */
#include "MachineSpecific/OvObjectData.h"

void TObjectData::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0)
        FlushChange();
}

void TObjectData::Change()
{
    if (FUpdateCount > 0)
        FModified = true;
    else
        DoChange();
}

void TObjectData::FlushChange()
{
    if (!FModified)
        return;
    // Cleared first, so an empty bracket opened by the handler does not notify again.
    FModified = false;
    DoChange();
}

void TObjectData::DoChange()
{
    if (OnChange)
        OnChange(this);
}
