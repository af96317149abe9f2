/*
 * Adds a panel of circle geometry to the common magazine page and reloads it along with the place
 * values.
 */
#include "MachineConfig/Editor/Gui/RCfgEditCircularMagazine.h"

#include "MachineConfig/Editor/Gui/RCfgEditFacetFrames.h"

#include <QVBoxLayout>

TFrCfgEditCircularMagazine::TFrCfgEditCircularMagazine(QWidget *AOwner)
    : TFrCfgEditCustomMagazine(AOwner)
{
    SetHelpContext(321);
    auto *circle = new QWidget(this);
    AddCfgFacetFrames(circle, { QStringLiteral("CircularMagazine") });
    // The base constructor has already made the geometry layout, so it can be filled here.
    GeometryLayout()->addWidget(circle);
}

void TFrCfgEditCircularMagazine::UpdateMagazineData()
{
    TFrCfgEditCustomMagazine::UpdateMagazineData();
    // The first place moves with radius and start angle.
    ReloadFacets({ QStringLiteral("CircularMagazine") });
}
