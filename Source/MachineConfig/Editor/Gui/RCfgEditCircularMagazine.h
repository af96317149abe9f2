#pragma once
// A circular magazine: the places on a circle (radius, start angle, orientation, the
// first place's position, counting direction, "0° nach innen") besides the common
// magazine data.

#include "MachineConfig/Editor/Gui/RCfgEditCustomMagazine.h"

class TFrCfgEditCircularMagazine : public TFrCfgEditCustomMagazine
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgEditCircularMagazine(QWidget *AOwner = nullptr);

    void UpdateMagazineData() override;
};
