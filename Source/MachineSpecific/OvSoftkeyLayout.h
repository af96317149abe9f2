#pragma once
// Where the soft keys sit (the 12-key bar in three groups of four across the panel, the
// 8-key bars of the small operator panel by its width) and what a table's LED shows for
// its running mode.

#include <array>

struct TSoftkeyRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The 12 keys of a bar W pixels wide: width round((W - 1) / 13) (+1, neighbours overlap
// by a pixel), the spare width split into the two gaps after keys 4 and 8.
std::array<TSoftkeyRect, 12> ArrangeSoftkeys12(int PanelWidth, int Height = 55);
// Key i (1-based) of the 8-key bars by the panel width setting.
TSoftkeyRect HorizontalSoftkey(int OP15Width, int Index);
TSoftkeyRect VerticalSoftkey(int OP15Width, int Index);
// The LED above a key of the small panel's job-list bar: the key's left and width, its
// top and the height of its square light by the panel width setting.
TSoftkeyRect HorizontalSoftkeyLed(int OP15Width, const TSoftkeyRect &Key);

// What a table's LED shows: its off colour, flashing (ready) or lit (running). The
// off colour turns red on an abort and green when the table finishes, and stays
// otherwise.
enum class TLedColor { Green, Red };
struct TTableLed {
    TLedColor OffColor = TLedColor::Green;
    bool Flashing = false;
    bool Lit = false;

    // Running mode: 0 finished, 1 ready, 2 running, 3 halted, 4 aborted.
    void ApplyRunningMode(int Mode);
};
