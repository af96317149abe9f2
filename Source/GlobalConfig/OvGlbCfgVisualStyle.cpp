/*
 * Manages a list of colour styles, of which one is selected, and copies that one together with the
 * visual style into the global style set. Only the selected style is connected to the page, so
 * editing its colours leads through TColorStyle::Changed to the page's own Changed, which applies
 * the style and then tells the clients. Styles and page each have an update bracket that gathers
 * several changes into one signal. Loading rebuilds the whole list, then selects, connects and
 * applies.
 */
#include "GlobalConfig/OvGlbCfgVisualStyle.h"

#include "GlobalConfig/OvGlbCfgPages.h"

#include <QDebug>

namespace
{

const QString Section = QStringLiteral("VisualStyle");
// The position is the index into FColors: 0 dark, 1 dark to, 2 hot, 3 light, 4 light to.
const char *const ColorKeys[5]
    = { "DarkColor", "DarkColorTo", "HotColor", "LightColor", "LightColorTo" };

// Counts from 0, so the first style is stored in `ColorStyle0`.
QString ColorSection(int Index)
{
    return QStringLiteral("ColorStyle%1").arg(Index);
}

} // namespace

// ----- TColorStyle --------------------------------------------------------------------------

void TColorStyle::SetSystemColors()
{
    // The bracket turns up to five colour changes into a single OnChange.
    BeginUpdate();
    SetDarkColor(clWindow);
    SetDarkColorTo(cl3DLight);
    SetLightColor(clWindow);
    SetLightColorTo(cl3DLight);
    SetHotColor(clHighlight);
    EndUpdate();
}

void TColorStyle::SetColor(int Index, TColor Value)
{
    if (FColors[Index] == Value)
        return;
    FColors[Index] = Value;
    Changed();
}

void TColorStyle::Changed()
{
    // Inside a bracket the change is only noted; EndUpdate reports it.
    if (FUpdateCount > 0) {
        FChanged = true;
        return;
    }
    if (OnChange)
        OnChange(this);
}

void TColorStyle::EndUpdate()
{
    EK_ASSERT(FUpdateCount > 0);
    // With two nested brackets the inner end takes the count from 2 to 1 and stays silent, the
    // outer one reaches 0 and reports once. The flag is cleared before the call, so a change made
    // by the handler is recorded afresh.
    if (--FUpdateCount == 0 && FChanged) {
        FChanged = false;
        if (OnChange)
            OnChange(this);
    }
}

void TColorStyle::LoadFromIni(const TCustomIniFile &Ini, const QString &ASection)
{
    // The current values serve as defaults, so missing keys leave name, lock and colours as they
    // are. Only colours count as a change; name and lock are set without a signal.
    BeginUpdate();
    FName = Ini.ReadString(ASection, QStringLiteral("Name"), FName);
    FLocked = Ini.ReadBool(ASection, QStringLiteral("Locked"), FLocked);
    for (int i = 0; i < 5; ++i)
        SetColor(i, Ini.ReadInteger(ASection, QString::fromLatin1(ColorKeys[i]), FColors[i]));
    EndUpdate();
}

// Writes the hot colour last although its index is 2; reading goes by key and does not depend on
// this order.
void TColorStyle::SaveToIni(TCustomIniFile &Ini, const QString &ASection) const
{
    Ini.WriteString(ASection, QStringLiteral("Name"), FName);
    Ini.WriteBool(ASection, QStringLiteral("Locked"), FLocked);
    // The order of the stored file.
    for (const int i : { 0, 1, 3, 4, 2 })
        Ini.WriteInteger(ASection, QString::fromLatin1(ColorKeys[i]), FColors[i]);
}

// ----- TGlbCfgVisualStyle -------------------------------------------------------------------

TGlbCfgVisualStyle::TGlbCfgVisualStyle(TGlbCfgList *ACfgList)
{
    // The styles must exist before Connect, which quietly ignores an index without a style.
    ResetColorStyles();
    Register(ACfgList);
    Connect(FSelectedColorStyle, true);
    SetVisualStyleNotifier(this);
}

TGlbCfgVisualStyle::~TGlbCfgVisualStyle()
{
    Unregister();
    // Clears the global pointer only if it still refers to this page, so another page that has
    // taken over stays registered.
    if (VisualStyleNotifier() == this)
        SetVisualStyleNotifier(nullptr);
}

void TGlbCfgVisualStyle::ResetColorStyles()
{
    // Destroys the old styles, so pointers obtained from ColorStyle become invalid. The new ones
    // are not connected; the caller has to do that for the selected index.
    FColorStyle.clear();
    for (int i = 0; i < 2; ++i) {
        auto style = std::make_unique<TColorStyle>();
        style->SetSystemColors();
        if (i == 1) {
            style->SetName(QStringLiteral("Orvano"));
            style->SetLocked(true);
        }
        FColorStyle.push_back(std::move(style));
    }
}

// The page keeps ownership of the returned style. An index outside the list throws EListError.
TColorStyle *TGlbCfgVisualStyle::ColorStyle(int Index) const
{
    if (Index < 0 || Index >= ColorStyleCount())
        throw EListError(Index);
    return FColorStyle[size_t(Index)].get();
}

void TGlbCfgVisualStyle::Connect(int Index, bool On)
{
    if (Index < 0 || Index >= ColorStyleCount())
        return;
    TColorStyle *style = FColorStyle[size_t(Index)].get();
    if (On)
        style->OnChange = [this](TColorStyle *) { Changed(); };
    else
        style->OnChange = nullptr;
}

void TGlbCfgVisualStyle::SetVisualStyle(TEkVisualStyle Value)
{
    if (Value == FVisualStyle)
        return;
    FVisualStyle = Value;
    Changed();
}

void TGlbCfgVisualStyle::SetSelectedColorStyle(int Value)
{
    // The index is checked before the old style is disconnected, so that edits to the style left
    // behind no longer reach the page.
    EK_ASSERT(Value >= 0 && Value < ColorStyleCount());
    if (Value == FSelectedColorStyle)
        return;
    Connect(FSelectedColorStyle, false);
    FSelectedColorStyle = Value;
    Connect(FSelectedColorStyle, true);
    Changed();
}

QStringList TGlbCfgVisualStyle::GetColorSetNames() const
{
    // Index 0 is listed as `Custom` whatever its stored name, so positions in the result equal
    // style indexes.
    QStringList names { QStringLiteral("Custom") };
    for (int i = 1; i < ColorStyleCount(); ++i)
        names << FColorStyle[size_t(i)]->Name();
    return names;
}

void TGlbCfgVisualStyle::Changed()
{
    // While an update is open only the flag is set, and UpdateStateChanged comes back here at its
    // end. Otherwise the global set is filled first, so that clients already find the new colours
    // when called.
    if (IsUpdating()) {
        FChanged = true;
        return;
    }
    ApplyStyle();
    Notifier().IterateClients([](IInterface *Client) {
        if (auto *client = Supports<INotifyVisualStyle>(Client))
            client->VisualStyleChanged();
    });
}

void TGlbCfgVisualStyle::UpdateStateChanged(bool Updating)
{
    if (!Updating && FChanged) {
        FChanged = false;
        Changed();
    }
}

void TGlbCfgVisualStyle::ApplyStyle()
{
    const TColorStyle *style = ColorStyle(FSelectedColorStyle);
    TVisualStyleSet &set = VisualStyleSet();
    set.BeginUpdate();
    set.SetDarkColor(style->DarkColor());
    set.SetDarkColorTo(style->DarkColorTo());
    set.SetHotColor(style->HotColor());
    set.SetLightColor(style->LightColor());
    set.SetLightColorTo(style->LightColorTo());
    set.SetVisualStyle(FVisualStyle);
    set.EndUpdate();
}

void TGlbCfgVisualStyle::LoadFromIni(TCustomIniFile &Ini)
{
    // Values from the file are checked: a style or index that does not exist falls back
    // to the default, so a damaged file cannot make the style unusable.
    const int style = Ini.ReadInteger(Section, QStringLiteral("VisualStyle"), FVisualStyle);
    // For a number out of range SetVisualStyle is not called, and the style held so far stays.
    if (style >= 0 && style < EkVisualStyleCount) {
        SetVisualStyle(TEkVisualStyle(style));
    } else {
        qWarning().noquote() << QStringLiteral("%1: [VisualStyle] VisualStyle=%2 gibt es nicht")
                                    .arg(Ini.FileName())
                                    .arg(style);
    }
    int count = Ini.ReadInteger(Section, QStringLiteral("ColorStyles"), 0);
    if (count > MaxColorStyles) {
        qWarning().noquote() << QStringLiteral(
            "%1: [VisualStyle] ColorStyles=%2, gelesen werden %3")
                                    .arg(Ini.FileName())
                                    .arg(count)
                                    .arg(MaxColorStyles);
        count = MaxColorStyles;
    }
    int selected = Ini.ReadInteger(Section, QStringLiteral("SelectedColorStyle"), 0);
    // Disconnected and set back to index 0 before the list is rebuilt, since the old index may not
    // exist in the new list.
    Connect(FSelectedColorStyle, false);
    FSelectedColorStyle = 0;
    ResetColorStyles();
    // The reset has already made two styles, so a count of 5 adds three empty ones, while 0 or a
    // negative count still leaves two.
    while (ColorStyleCount() < count) {
        auto empty = std::make_unique<TColorStyle>();
        FColorStyle.push_back(std::move(empty));
    }
    for (int i = 0; i < ColorStyleCount(); ++i) {
        TColorStyle *colors = FColorStyle[size_t(i)].get();
        colors->LoadFromIni(Ini, ColorSection(i));
        const QString name = colors->Name();
        // A style with either of these names, in any letter case, counts as built in: it gets the
        // one name, the lock and the system colours, whatever colours the file held.
        if (name.compare(QStringLiteral("Tarvik"), Qt::CaseInsensitive) == 0
            || name.compare(QStringLiteral("Orvano"), Qt::CaseInsensitive) == 0) {
            colors->SetName(QStringLiteral("Orvano"));
            colors->SetLocked(true);
            colors->SetSystemColors();
        }
    }
    // Can be tested only now, as the final number of styles decides which indexes exist.
    if (selected < 0 || selected >= ColorStyleCount()) {
        qWarning().noquote() << QStringLiteral(
            "%1: [VisualStyle] SelectedColorStyle=%2 gibt es nicht, 0 gilt")
                                    .arg(Ini.FileName())
                                    .arg(selected);
        selected = 0;
    }
    // Assigned directly, because SetSelectedColorStyle would return early for an unchanged index;
    // the list is new, so the style must be connected and applied in any case.
    FSelectedColorStyle = selected;
    Connect(FSelectedColorStyle, true);
    Changed();
}

void TGlbCfgVisualStyle::SaveToIni(TCustomIniFile &Ini)
{
    Ini.WriteInteger(Section, QStringLiteral("VisualStyle"), FVisualStyle);
    // Writes the real length of the list, at least 2 through the reset, not the number once read.
    Ini.WriteInteger(Section, QStringLiteral("ColorStyles"), ColorStyleCount());
    Ini.WriteInteger(Section, QStringLiteral("SelectedColorStyle"), FSelectedColorStyle);
    for (int i = 0; i < ColorStyleCount(); ++i)
        FColorStyle[size_t(i)]->SaveToIni(Ini, ColorSection(i));
}

void RegisterVisualStylePage()
{
    // Only stores the creator; the page itself is built when the creator is called with a list.
    RegisterGlbCfgPageCreator(TGlbCfgPageId::VisualStyle,
        [](TGlbCfgList *List) { return std::make_unique<TGlbCfgVisualStyle>(List); });
}

TGlbCfgVisualStyle *GlbCfgVisualStyle()
{
    // Yields null if the page is not of this class, so callers have to test the result.
    return dynamic_cast<TGlbCfgVisualStyle *>(GlbCfgPage(TGlbCfgPageId::VisualStyle));
}
