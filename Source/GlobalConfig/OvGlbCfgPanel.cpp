#include "GlobalConfig/OvGlbCfgPanel.h"

#include <cmath>

namespace
{

const QString SectionPanel = QStringLiteral("Panel");
const char *const Axes = "XYZ";

} // namespace

TGlbCfgPanel::TGlbCfgPanel(TGlbCfgList *ACfgList)
{
    Register(ACfgList);
}

TGlbCfgPanel::~TGlbCfgPanel()
{
    Unregister();
}

int TGlbCfgPanel::CheckAxis(int Axis)
{
    EK_ASSERT(Axis >= 0 && Axis <= 2);
    return Axis;
}

Extended TGlbCfgPanel::GetSafetyDist(int Index) const
{
    EK_ASSERT(Index >= 0 && Index <= 5);
    return FSafetyDist[Index];
}

void TGlbCfgPanel::SetSafetyDist(int Index, Extended Value)
{
    EK_ASSERT(Index >= 0 && Index <= 5);
    FSafetyDist[Index] = Value;
}

void TGlbCfgPanel::LoadFromIni(TCustomIniFile &Ini)
{
    const auto read = [&](const QString &key, Extended def) {
        return Extended(Ini.ReadFloat(SectionPanel, key, double(def)));
    };
    for (int a = 0; a < 3; ++a) {
        // Settings saved with an empty size (the page once offered 0) give a new
        // workpiece the default board, not one its own fields refuse.
        const Extended d = read(QStringLiteral("D") + QChar(Axes[a]), cDefaultDimension[a]);
        FDimension[a] = std::isfinite(double(d)) && d > 0 ? d : cDefaultDimension[a];
    }
    for (int a = 0; a < 3; ++a)
        FOffset[a] = read(QStringLiteral("Ofs") + QChar(Axes[a]), 0);
    for (int a = 0; a < 3; ++a)
        FPark[a] = read(QStringLiteral("Fin") + QChar(Axes[a]), 0);
    FStdZOffset = read(QStringLiteral("DefOfsZ"), 0);
    for (int a = 0; a < 3; ++a)
        FUsePark[a] = Ini.ReadBool(SectionPanel, QStringLiteral("UseFin") + QChar(Axes[a]), true);
    FUseStdZOffset = Ini.ReadBool(SectionPanel, QStringLiteral("UseStandardZOffset"), true);
    FDefAnschlag = Ini.ReadInteger(SectionPanel, QStringLiteral("DefEdge"), 0);
    for (int i = 0; i < 6; ++i)
        FSafetyDist[i] = read(QStringLiteral("Safe%1").arg(i), 0);
}

void TGlbCfgPanel::SaveToIni(TCustomIniFile &Ini)
{
    const auto write = [&](const QString &key, Extended value) {
        Ini.WriteFloat(SectionPanel, key, double(value));
    };
    for (int a = 0; a < 3; ++a)
        write(QStringLiteral("D") + QChar(Axes[a]), FDimension[a]);
    for (int a = 0; a < 3; ++a)
        write(QStringLiteral("Ofs") + QChar(Axes[a]), FOffset[a]);
    for (int a = 0; a < 3; ++a)
        write(QStringLiteral("Fin") + QChar(Axes[a]), FPark[a]);
    write(QStringLiteral("DefOfsZ"), FStdZOffset);
    for (int a = 0; a < 3; ++a)
        Ini.WriteBool(SectionPanel, QStringLiteral("UseFin") + QChar(Axes[a]), FUsePark[a]);
    Ini.WriteBool(SectionPanel, QStringLiteral("UseStandardZOffset"), FUseStdZOffset);
    Ini.WriteInteger(SectionPanel, QStringLiteral("DefEdge"), DefAnschlag());
    for (int i = 0; i < 6; ++i)
        write(QStringLiteral("Safe%1").arg(i), FSafetyDist[i]);
}
