#pragma once
// The visual-style page: the chosen visual style and the list of colour styles in
// section `VisualStyle` and the sections "ColorStyle<i>" of the application INI file.
// Applying it copies the selected colour style and the style into VisualStyleSet and
// tells the clients (INotifyVisualStyle).

#include "Common/EkVisualStyle.h"
#include "GlobalConfig/OvGlbCfgBase.h"

#include <functional>

class TColorStyle
{
public:
    QString Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    bool Locked() const { return FLocked; }
    void SetLocked(bool Value) { FLocked = Value; }
    TColor DarkColor() const { return FColors[0]; }
    TColor DarkColorTo() const { return FColors[1]; }
    TColor HotColor() const { return FColors[2]; }
    TColor LightColor() const { return FColors[3]; }
    TColor LightColorTo() const { return FColors[4]; }
    void SetDarkColor(TColor Value) { SetColor(0, Value); }
    void SetDarkColorTo(TColor Value) { SetColor(1, Value); }
    void SetHotColor(TColor Value) { SetColor(2, Value); }
    void SetLightColor(TColor Value) { SetColor(3, Value); }
    void SetLightColorTo(TColor Value) { SetColor(4, Value); }
    // The built-in style's system colours.
    void SetSystemColors();

    // Told once per change outside a bracket, once at the outermost end inside one.
    std::function<void(TColorStyle *)> OnChange;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // Every key's default is the current value.
    void LoadFromIni(const TCustomIniFile &Ini, const QString &Section);
    void SaveToIni(TCustomIniFile &Ini, const QString &Section) const;

private:
    void SetColor(int Index, TColor Value);
    void Changed();

    QString FName;
    bool FLocked = false;
    TColor FColors[5] = { 0, 0, 0, 0, 0 };
    int FUpdateCount = 0;
    bool FChanged = false;
};

class TGlbCfgVisualStyle : public TGlbCfgBase
{
public:
    explicit TGlbCfgVisualStyle(TGlbCfgList *ACfgList);
    ~TGlbCfgVisualStyle() override;

    QString Kennung() const override { return QStringLiteral("VisualStyle"); }
    void LoadFromIni(TCustomIniFile &Ini) override;
    void SaveToIni(TCustomIniFile &Ini) override;
    void UpdateStateChanged(bool Updating) override;

    TEkVisualStyle VisualStyle() const { return FVisualStyle; }
    void SetVisualStyle(TEkVisualStyle Value);
    int SelectedColorStyle() const { return FSelectedColorStyle; }
    // Index must name a colour style.
    void SetSelectedColorStyle(int Value);
    int ColorStyleCount() const { return int(FColorStyle.size()); }
    TColorStyle *ColorStyle(int Index) const;
    // "Custom", then the names of the colour styles 1 to n.
    QStringList GetColorSetNames() const;

    // Applies the style, or remembers the change inside the page's update bracket.
    void Changed();
    void ApplyStyle();

    // The most colour styles a file may ask for.
    static constexpr int MaxColorStyles = 256;

private:
    void ResetColorStyles();
    void Connect(int Index, bool On);

    std::vector<std::unique_ptr<TColorStyle>> FColorStyle;
    int FSelectedColorStyle = 0;
    TEkVisualStyle FVisualStyle = ekGradientCustom;
    bool FChanged = false;
};

// Registers the page's creator in its slot of the configuration (before
// GlobalConfigInitialize).
void RegisterVisualStylePage();
// The page of the global configuration; null when it was not created.
TGlbCfgVisualStyle *GlbCfgVisualStyle();
