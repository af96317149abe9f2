#pragma once
// The DXF page: settings of DXF import and export (import dialect, unit factor, minimum
// panel thickness, the DXF colour numbers of the item kinds) and the map from DXF colour
// numbers to display colours, in sections `Dxf` and `DxfColorMap`.
//
// The DXF reader and writer live above the configuration. The page hands its unit factor
// and its colour map to the sinks the program connects (SetGlbCfgDxfSinks) before the
// page is created; the colour map is published while the page lives.

#include "GlobalConfig/OvGlbCfgBase.h"

#include <functional>

struct TGlbCfgDxfSinks {
    // Told the new factor whenever the page's factor changes.
    std::function<void(Extended)> UnitFactor;
    // Told the page's colour-map lines when the page is created, null when it is freed.
    std::function<void(const QStringList *)> ColorMap;
};

// The range of the unit factor, the same for the settings file and the dialog: the
// smallest factor its three written decimals keep, a million at most.
inline constexpr double cMinDxfUnitFactor = 0.001;
inline constexpr double cMaxDxfUnitFactor = 1e6;

// Connects the page to the DXF reader and writer; empty sinks disconnect it.
void SetGlbCfgDxfSinks(TGlbCfgDxfSinks Sinks);

class TGlbCfgDxf : public TGlbCfgBase
{
public:
    explicit TGlbCfgDxf(TGlbCfgList *ACfgList);
    ~TGlbCfgDxf() override;

    QString Kennung() const override { return QStringLiteral("DXF"); }
    // Reads the keys of section `Dxf`, then the lines of `DxfColorMap`; an empty map
    // becomes the single line "7=clBlack". A factor outside its range is told with the
    // file and the key, and 1 is taken.
    void LoadFromIni(TCustomIniFile &Ini) override;
    // Writes the keys, then every colour-map line whose name is a number other than -1.
    void SaveToIni(TCustomIniFile &Ini) override;

    int DxfType() const { return FDxfType; }
    void SetDxfType(int Value) { FDxfType = Value; }
    Extended UnitFactor() const { return FUnitFactor; }
    // A changed factor also becomes the DXF reader's and writer's default factor.
    void SetUnitFactor(Extended Value);
    Extended MinHeight() const { return FMinHeight; }
    void SetMinHeight(Extended Value) { FMinHeight = Value; }
    bool SwitchCorrection() const { return FSwitchCorrection; }
    void SetSwitchCorrection(bool Value) { FSwitchCorrection = Value; }
    bool UseBlocks() const { return FUseBlocks; }
    void SetUseBlocks(bool Value) { FUseBlocks = Value; }
    int ColorPanel() const { return FColorPanel; }
    void SetColorPanel(int Value) { FColorPanel = Value; }
    int ColorGroove() const { return FColorGroove; }
    void SetColorGroove(int Value) { FColorGroove = Value; }
    int ColorVertical() const { return FColorVertical; }
    void SetColorVertical(int Value) { FColorVertical = Value; }
    int ColorHorizontal() const { return FColorHorizontal; }
    void SetColorHorizontal(int Value) { FColorHorizontal = Value; }
    int ColorStart() const { return FColorStart; }
    void SetColorStart(int Value) { FColorStart = Value; }
    int ColorMilling() const { return FColorMilling; }
    void SetColorMilling(int Value) { FColorMilling = Value; }
    int ColorPocket() const { return FColorPocket; }
    void SetColorPocket(int Value) { FColorPocket = Value; }

    // Lines "<DXF colour number>=<display colour name>".
    const QStringList &ColorMap() const { return FColorMap; }
    // Copies the lines (the published list stays the same object).
    void SetColorMap(const QStringList &Value) { FColorMap = Value; }

    // The display names of the import dialects, filled by the dialects; not stored.
    int DxfTypeCount() const { return int(FDxfTypeDescription.size()); }
    void SetDxfTypeCount(int Value);
    QString DxfTypeDescription(int Index) const;
    void SetDxfTypeDescription(int Index, const QString &Value);

private:
    static Extended ReadUnitFactor(const TCustomIniFile &Ini);

    int FDxfType = 0;
    Extended FUnitFactor = 1.0;
    Extended FMinHeight = 5.0;
    bool FSwitchCorrection = false;
    bool FUseBlocks = false;
    int FColorPanel = 7;
    int FColorGroove = 2;
    int FColorVertical = 5;
    int FColorHorizontal = 5;
    int FColorStart = 2;
    int FColorMilling = 1;
    int FColorPocket = 6;
    QStringList FColorMap;
    QStringList FDxfTypeDescription;
};

// Registers the page's creator in its slot of the configuration (before
// GlobalConfigInitialize).
void RegisterDxfPage();
// The page of the global configuration; null when it was not created.
TGlbCfgDxf *GlbCfgDxf();
