#include "Common/Gui/EkGroupController.h"

TEkGroupController::TEkGroupController(QObject *parent)
    : QObject(parent)
{
}

void TEkGroupController::SetColors(const TColors &Value)
{
    if (Value == FColors)
        return;
    FColors = Value;
    Q_EMIT Changed();
}
