#include "OvEditorConsole.h"

#include "Geometry/EkKonturen.h"

TConsole::TConsole()
    : FKontur(std::make_unique<TKontur>())
{
}

TConsole::~TConsole() = default;

void TConsole::SetKontur(const TKontur *K)
{
    FKontur->Clear();
    if (K)
        FKontur->Assign(K);
}

void TConsole::SetRangeX(Extended Min, Extended Max)
{
    FRangeXMin = Min;
    FRangeXMax = Max;
}

void TConsole::SetXPos(Extended Min, Extended Max)
{
    FMinXPos = Min;
    FMaxXPos = Max;
}

void TConsole::SetExtentX(Extended Min, Extended Max)
{
    FMinX = Min;
    FMaxX = Max;
}
