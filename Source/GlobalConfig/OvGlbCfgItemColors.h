#pragma once
// The item-colour page: the colours in which documents and their items are drawn, and
// the custom colours of the colour dialog, in sections `Colors` and `CustomColors`.
// Colours hold red in the lowest byte, then green, then blue.

#include "Common/EkVisualStyle.h"
#include "GlobalConfig/OvGlbCfgBase.h"

// A colour of the page changed.
class INotifyColorChange : public virtual IInterface
{
public:
    virtual void ColorChanged() = 0;
};

class TGlbCfgItemColors : public TGlbCfgBase
{
public:
    // The colours of the page, in the order of their keys.
    enum TItemColor {
        icBackGround,
        icBackGround2,
        icBohrung,
        icDisabled,
        icErrors,
        icFraesLinie,
        icGrid1,
        icGrid2,
        icNuten,
        icOrigin,
        icPanelFrame,
        icPanelSide,
        icPanelTop,
        icPocket,
        icSelected,
        icStartpunkt,
    };
    static constexpr int ItemColorCount = icStartpunkt + 1;
    // The INI key of a colour.
    static QString ColorKey(TItemColor Index);
    static TColor DefaultColor(TItemColor Index);

    explicit TGlbCfgItemColors(TGlbCfgList *ACfgList);
    ~TGlbCfgItemColors() override;

    QString Kennung() const override { return QStringLiteral("ItemColors"); }
    // Loads inside an update bracket: a load that changed colours sends one
    // ColorChanged at its end.
    void LoadFromIni(TCustomIniFile &Ini) override;
    void SaveToIni(TCustomIniFile &Ini) override;
    void UpdateStateChanged(bool Updating) override;

    TColor Color(TItemColor Index) const { return FColors[Index]; }
    // A changed colour is sent at once, or at the end of the update bracket.
    void SetColor(TItemColor Index, TColor Value);

    TColor BackGround() const { return Color(icBackGround); }
    TColor BackGround2() const { return Color(icBackGround2); }
    TColor Bohrung() const { return Color(icBohrung); }
    TColor Disabled() const { return Color(icDisabled); }
    TColor Errors() const { return Color(icErrors); }
    TColor FraesLinie() const { return Color(icFraesLinie); }
    TColor Grid1() const { return Color(icGrid1); }
    TColor Grid2() const { return Color(icGrid2); }
    TColor Nuten() const { return Color(icNuten); }
    TColor Origin() const { return Color(icOrigin); }
    TColor PanelFrame() const { return Color(icPanelFrame); }
    TColor PanelSide() const { return Color(icPanelSide); }
    TColor PanelTop() const { return Color(icPanelTop); }
    TColor Pocket() const { return Color(icPocket); }
    TColor Selected() const { return Color(icSelected); }
    TColor Startpunkt() const { return Color(icStartpunkt); }

    const QStringList &CustomColors() const { return FCustomColors; }
    // Copies the lines, or clears the list when none are given; sends nothing.
    void SetCustomColors(const QStringList *Value);

    // Sends ColorChanged to every client.
    void Changed();

private:
    TColor FColors[ItemColorCount];
    QStringList FCustomColors;
    bool FColorChanged = false;
};

// Registers the page's creator in its slot of the configuration (before
// GlobalConfigInitialize).
void RegisterItemColorsPage();
// The page of the global configuration; null when it was not created.
TGlbCfgItemColors *GlbCfgItemColors();
