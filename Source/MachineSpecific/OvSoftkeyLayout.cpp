/*
 * Computes soft-key and LED rectangles in pixels from the panel width, and derives a table LED's
 * state from its running mode. The small panel's functions share one size table, so keys and LEDs
 * stay matched.
 */
#include "MachineSpecific/OvSoftkeyLayout.h"

#include <cmath>

std::array<TSoftkeyRect, 12> ArrangeSoftkeys12(int PanelWidth, int Height)
{
    const int w = int(std::nearbyint((PanelWidth - 1) / 13.0)); // halves to even
    const int spare = PanelWidth - 12 * w;
    const int gapA = spare / 2;
    // Takes the odd pixel: width 801 gives w 62 and spare 57, so the gaps are 28 and 29.
    const int gapB = spare - gapA;
    std::array<TSoftkeyRect, 12> keys;
    int left = 0;
    for (int i = 0; i < 12; ++i) {
        keys[size_t(i)] = { left, 0, w + 1, Height };
        left += w;
        if (i == 3)
            left += gapA;
        else if (i == 7)
            left += gapB;
    }
    return keys;
}

namespace
{

struct TBarSize {
    int Width;
    int Height;
    int HorizontalFirst;
    int HorizontalStep;
    int VerticalFirst;
    int VerticalStep;
    int LedTop;
    int LedSize;
};

TBarSize BarSize(int OP15Width)
{
    // Tested from the widest down; anything below 800 gets the smallest set. At 800, horizontal
    // key 3 starts at 12 + 2 * 100 = 212.
    if (OP15Width >= 1024)
        return { 96, 55, 16, 128, 34, 86, 16, 13 };
    if (OP15Width >= 800)
        return { 76, 43, 12, 100, 26, 67, 13, 10 };
    return { 60, 39, 10, 80, 17, 51, 10, 9 };
}

} // namespace

TSoftkeyRect HorizontalSoftkey(int OP15Width, int Index)
{
    const TBarSize s = BarSize(OP15Width);
    return { s.HorizontalFirst + (Index - 1) * s.HorizontalStep, 0, s.Width, s.Height };
}

TSoftkeyRect VerticalSoftkey(int OP15Width, int Index)
{
    const TBarSize s = BarSize(OP15Width);
    return { 0, s.VerticalFirst + (Index - 1) * s.VerticalStep, s.Width, s.Height };
}

TSoftkeyRect HorizontalSoftkeyLed(int OP15Width, const TSoftkeyRect &Key)
{
    const TBarSize s = BarSize(OP15Width);
    return { Key.Left, s.LedTop, Key.Width, s.LedSize };
}

void TTableLed::ApplyRunningMode(int Mode)
{
    if (Mode == 4)
        OffColor = TLedColor::Red;
    else if (Mode == 0)
        OffColor = TLedColor::Green;
    // Mode 3 clears both flags and keeps the off colour, so red from an abort lasts until mode 0.
    Flashing = Mode == 1;
    Lit = Mode == 2;
}
