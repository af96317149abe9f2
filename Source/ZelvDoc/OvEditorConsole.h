#pragma once
// One console of the current machine in table X coordinates, as the console server
// serves it to the clamping items.

#include "ItemTypes/OvConsoleTypes.h"

#include <memory>

class TConsole : public TEkInterfacedObject, public virtual IConsole
{
public:
    TConsole();
    ~TConsole() override;

    Extended GetRangeXMin() override { return FRangeXMin; }
    Extended GetRangeXMax() override { return FRangeXMax; }
    Extended GetMaxX() override { return FMaxX; }
    Extended GetMinX() override { return FMinX; }
    // Never null: an empty outline when the machine console has no picture.
    TKontur *GetKontur() override { return FKontur.get(); }
    Extended GetMinXPos() override { return FMinXPos; }
    Extended GetMaxXPos() override { return FMaxXPos; }
    Extended GetDispOffsetX() override { return FDispOffsetX; }
    void SetDispOffsetX(Extended Value) override { FDispOffsetX = Value; }

    // Empties the outline, then copies K into it (nothing more for null).
    void SetKontur(const TKontur *K);
    void SetRangeX(Extended Min, Extended Max);
    void SetXPos(Extended Min, Extended Max);
    void SetExtentX(Extended Min, Extended Max);

private:
    Extended FDispOffsetX = 0;
    std::unique_ptr<TKontur> FKontur;
    Extended FMaxX = 0;
    Extended FMaxXPos = 0;
    Extended FMinX = 0;
    Extended FMinXPos = 0;
    Extended FRangeXMax = 0;
    Extended FRangeXMin = 0;
};
