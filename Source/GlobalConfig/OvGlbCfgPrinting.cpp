/*
 * Keeps the margins of two printouts in the INI file, one section for each. Load and save walk the
 * same key table and the same section names, so what one writes the other finds.
 */
#include "GlobalConfig/OvGlbCfgPrinting.h"

namespace
{

// The position is the second index of FMargins, which the accessors address by number; reordering
// the keys would swap margins.
const char *const MarginKeys[4] = { "Left", "Right", "Top", "Bottom" };

// Row 0 becomes `Margin1` and row 1 becomes `Margin2`.
QString MarginSection(int Printout)
{
    return QStringLiteral("Margin%1").arg(Printout + 1);
}

} // namespace

TGlbCfgPrinting::TGlbCfgPrinting(TGlbCfgList *ACfgList)
{
    Register(ACfgList);
}

TGlbCfgPrinting::~TGlbCfgPrinting()
{
    Unregister();
}

void TGlbCfgPrinting::LoadFromIni(TCustomIniFile &Ini)
{
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 4; ++k)
            FMargins[p][k]
                = Ini.ReadInteger(MarginSection(p), QString::fromLatin1(MarginKeys[k]), 0);
    }
}

void TGlbCfgPrinting::SaveToIni(TCustomIniFile &Ini)
{
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 4; ++k)
            Ini.WriteInteger(MarginSection(p), QString::fromLatin1(MarginKeys[k]), FMargins[p][k]);
    }
}
