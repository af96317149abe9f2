/*
 * Loads and saves the sections Dxf and DxfColorMap and hands two of the settings, the unit factor
 * and the colour map, to callbacks held in one static sink set. The sinks have to be set before
 * the page is created, because setting them later does not repeat what was already published.
 * Construction loads first and then publishes the map; destruction withdraws the map and then
 * saves.
 */
#include "GlobalConfig/OvGlbCfgDxf.h"

#include "GlobalConfig/OvGlbCfgPages.h"

#include "Common/OvNumberRead.h"

#include <QCoreApplication>
#include <QDebug>

namespace
{

const QString SectionDxf = QStringLiteral("Dxf");
const QString SectionColorMap = QStringLiteral("DxfColorMap");

// Created on first use, so the sinks can be set before any page exists.
TGlbCfgDxfSinks &Sinks()
{
    static TGlbCfgDxfSinks sinks;
    return sinks;
}

void PublishColorMap(const QStringList *Value)
{
    if (Sinks().ColorMap)
        Sinks().ColorMap(Value);
}

} // namespace

void SetGlbCfgDxfSinks(TGlbCfgDxfSinks Value)
{
    // Replaces both callbacks together; a member left empty switches that notification off.
    Sinks() = std::move(Value);
}

TGlbCfgDxf::TGlbCfgDxf(TGlbCfgList *ACfgList)
{
    Register(ACfgList);
    // Receivers get the address of the member, not a copy, and get it after Register has loaded
    // the map.
    PublishColorMap(&FColorMap);
}

TGlbCfgDxf::~TGlbCfgDxf()
{
    // Receivers must drop the pointer before FColorMap is destroyed. Unregister has to run here
    // too: from the base destructor the virtual SaveToIni would reach the empty base version and
    // the settings would be lost.
    PublishColorMap(nullptr);
    Unregister();
}

void TGlbCfgDxf::SetUnitFactor(Extended Value)
{
    // Loading the same factor again does not call the sink.
    if (Value == FUnitFactor)
        return;
    FUnitFactor = Value;
    if (Sinks().UnitFactor)
        Sinks().UnitFactor(Value);
}

// Shrinking drops descriptions from the end and growing adds empty ones, so the remaining indexes
// stay valid: going from 3 to 2 and then to 4 keeps the first two and adds two empty. The
// descriptions are not part of LoadFromIni or SaveToIni.
void TGlbCfgDxf::SetDxfTypeCount(int Value)
{
    EK_ASSERT(Value >= 0);
    while (FDxfTypeDescription.size() > Value)
        FDxfTypeDescription.removeLast();
    while (FDxfTypeDescription.size() < Value)
        FDxfTypeDescription.append(QString());
}

QString TGlbCfgDxf::DxfTypeDescription(int Index) const
{
    EK_ASSERT(Index >= 0 && Index < DxfTypeCount());
    return FDxfTypeDescription[Index];
}

void TGlbCfgDxf::SetDxfTypeDescription(int Index, const QString &Value)
{
    EK_ASSERT(Index >= 0 && Index < DxfTypeCount());
    FDxfTypeDescription[Index] = Value;
}

Extended TGlbCfgDxf::ReadUnitFactor(const TCustomIniFile &Ini)
{
    // Every length of a drawing is multiplied by it: a factor that is no number would
    // refuse every drawing as if the drawing were at fault, 0 make every panel 0 mm.
    const QString text = Ini.ReadString(SectionDxf, QStringLiteral("Factor"), QString()).trimmed();
    // A missing or empty entry means 1 without a warning; only text that is present but rejected
    // is logged.
    if (text.isEmpty())
        return 1;
    const TNumberBounds bounds { cMinDxfUnitFactor, cMaxDxfUnitFactor };
    const TNumberRead read = ReadNumber(text, bounds);
    if (read.Ok())
        return double(read.Value); // the settings keep doubles, as every other float of theirs
    qWarning().noquote() << QCoreApplication::translate("TGlbCfgDxf", "%1: [Dxf] Factor=%2: %3, der Faktor 1 gilt")
                                .arg(Ini.FileName(), ShownNumberText(text), NumberFaultText(read, bounds));
    return 1;
}

void TGlbCfgDxf::LoadFromIni(TCustomIniFile &Ini)
{
    const auto readInt = [&](const char *key, int def) {
        return Ini.ReadInteger(SectionDxf, QLatin1String(key), def);
    };
    const auto readFloat = [&](const char *key, Extended def) {
        return Extended(Ini.ReadFloat(SectionDxf, QLatin1String(key), double(def)));
    };
    FDxfType = readInt("Type", 0);
    // Goes through the setter, unlike the other fields, so that the sink hears of a changed
    // factor.
    SetUnitFactor(ReadUnitFactor(Ini));
    FMinHeight = readFloat("MinHeight", 5.0);
    FSwitchCorrection = Ini.ReadBool(SectionDxf, QStringLiteral("SwitchCorrection"), false);
    FUseBlocks = Ini.ReadBool(SectionDxf, QStringLiteral("UseBlocks"), false);
    FColorPanel = readInt("ColorPanel", 7);
    FColorGroove = readInt("ColorGroove", 2);
    FColorVertical = readInt("ColorVertical", 5);
    FColorHorizontal = readInt("ColorHorizontal", 5);
    FColorStart = readInt("ColorStart", 2);
    FColorMilling = readInt("ColorMilling", 1);
    FColorPocket = readInt("ColorPocket", 6);
    FColorMap = Ini.ReadSectionValues(SectionColorMap);
    // The map is never left empty after a load; the next save writes this default entry into the
    // section.
    if (FColorMap.isEmpty())
        FColorMap.append(QStringLiteral("7=clBlack"));
}

// Changes only the INI object; TGlbCfgList::SaveToFile writes the file.
void TGlbCfgDxf::SaveToIni(TCustomIniFile &Ini)
{
    const auto writeInt = [&](const char *key, int value) {
        Ini.WriteInteger(SectionDxf, QLatin1String(key), value);
    };
    writeInt("Type", FDxfType);
    Ini.WriteFloat(SectionDxf, QStringLiteral("Factor"), double(FUnitFactor));
    Ini.WriteFloat(SectionDxf, QStringLiteral("MinHeight"), double(FMinHeight));
    Ini.WriteBool(SectionDxf, QStringLiteral("SwitchCorrection"), FSwitchCorrection);
    Ini.WriteBool(SectionDxf, QStringLiteral("UseBlocks"), FUseBlocks);
    writeInt("ColorPanel", FColorPanel);
    writeInt("ColorGroove", FColorGroove);
    writeInt("ColorVertical", FColorVertical);
    writeInt("ColorHorizontal", FColorHorizontal);
    writeInt("ColorStart", FColorStart);
    writeInt("ColorMilling", FColorMilling);
    writeInt("ColorPocket", FColorPocket);
    QStringList lines;
    for (const QString &line : FColorMap) {
        // Only the first equals sign separates, so a value may contain more of them. "7=clBlack"
        // is kept as it is, a bare "7" becomes "7=", and "x=1" or "-1=clRed" is left out.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        bool ok = false;
        const int number = name.trimmed().toInt(&ok);
        // Lines without a colour number cannot be read back as one; they are dropped.
        if (ok && number != -1)
            lines << name + u'=' + value;
    }
    // When no line survives, the section ends up without entries and the next load falls back to
    // the default entry.
    ReplaceIniSection(Ini, SectionColorMap, lines);
}

void RegisterDxfPage()
{
    RegisterGlbCfgPageCreator(
        TGlbCfgPageId::DXF, [](TGlbCfgList *List) { return std::make_unique<TGlbCfgDxf>(List); });
}

TGlbCfgDxf *GlbCfgDxf()
{
    // The cast also gives null when the slot holds a page of another type.
    return dynamic_cast<TGlbCfgDxf *>(GlbCfgPage(TGlbCfgPageId::DXF));
}
