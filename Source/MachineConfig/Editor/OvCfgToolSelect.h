#pragma once
// The entries of the "Werkzeug auswählen" menu of a tool place: every tool of the tool
// register the place accepts, by category (drill, router and saw tools, then
// changeable aggregates), each listed once, hidden tools left out, a separator after
// every category; the tool the place holds is listed but disabled.

#include <QString>
#include <vector>

class IInterface;
class ICfgToolHost;

struct TToolSelectEntry {
    IInterface *Tool = nullptr; // null for a separator
    QString Caption;
    int ImageIndex = -1; // 0 drill, 1 router, 2 saw, 3 changeable aggregate
    bool Enabled = true;
};

std::vector<TToolSelectEntry> ToolSelectEntries(ICfgToolHost *Host);

// Fits Tool into Host when the host takes it; false otherwise.
bool SelectToolForHost(ICfgToolHost *Host, IInterface *Tool);
