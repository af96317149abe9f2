/*
 * Change only sets a flag while FUpdateCount is nonzero; the EndUpdate that returns it to zero
 * calls DoChanged.
 */
#include "Common/EkBaseTypes.h"

QString TEkNamedPersistent::GetInterfaceName() const
{
    return ClassName(*this);
}

void TEkChangingPersistent::Change()
{
    if (FUpdateCount != 0)
        FModified = true;
    else
        DoChanged();
}

void TEkChangingPersistent::EndUpdate()
{
    --FUpdateCount;
    if (FUpdateCount == 0 && FModified) {
        // Cleared first, so a change made inside DoChanged counts as new.
        FModified = false;
        DoChanged();
    }
}
