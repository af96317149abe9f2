#include "GlobalConfig/OvGlbCfgItemColors.h"

#include "GlobalConfig/OvGlbCfgPages.h"

namespace
{

const QString SectionColors = QStringLiteral("Colors");
const QString SectionCustom = QStringLiteral("CustomColors");

struct TColorEntry {
    const char16_t *Key;
    TColor Default;
};

// Red in the lowest byte.
constexpr TColorEntry ColorTable[TGlbCfgItemColors::ItemColorCount] = {
    { u"BackGround", 13214183 },
    { u"BackGround2", 16777215 },
    { u"Bohrung", 16711680 },
    { u"Disabled", 8421504 },
    { u"Errors", 16711935 },
    { u"Fräslinie", 255 },
    { u"Grid1", 8421504 },
    { u"Grid2", 8388608 },
    { u"Nuten", 65535 },
    { u"Origin", 8421504 },
    { u"PanelFrame", 0 },
    { u"PanelSide", 8421504 },
    { u"PanelTop", 12632256 },
    { u"Pocket", 255 },
    { u"Selected", 16777215 },
    { u"Startpunkt", 65535 },
};

} // namespace

QString TGlbCfgItemColors::ColorKey(TItemColor Index)
{
    EK_ASSERT(int(Index) >= 0 && int(Index) < ItemColorCount);
    return QString::fromUtf16(ColorTable[Index].Key);
}

TColor TGlbCfgItemColors::DefaultColor(TItemColor Index)
{
    EK_ASSERT(int(Index) >= 0 && int(Index) < ItemColorCount);
    return ColorTable[Index].Default;
}

TGlbCfgItemColors::TGlbCfgItemColors(TGlbCfgList *ACfgList)
{
    // The defaults come first: the load reads every key with the current value as default.
    for (int i = 0; i < ItemColorCount; ++i)
        FColors[i] = ColorTable[i].Default;
    Register(ACfgList);
}

TGlbCfgItemColors::~TGlbCfgItemColors()
{
    Unregister();
}

void TGlbCfgItemColors::SetColor(TItemColor Index, TColor Value)
{
    EK_ASSERT(int(Index) >= 0 && int(Index) < ItemColorCount);
    if (FColors[Index] == Value)
        return;
    FColors[Index] = Value;
    if (IsUpdating())
        FColorChanged = true;
    else
        Changed();
}

void TGlbCfgItemColors::UpdateStateChanged(bool Updating)
{
    if (!Updating && FColorChanged) {
        FColorChanged = false;
        Changed();
    }
}

void TGlbCfgItemColors::Changed()
{
    Notifier().IterateClients([](IInterface *Client) {
        if (auto *client = Supports<INotifyColorChange>(Client))
            client->ColorChanged();
    });
}

void TGlbCfgItemColors::SetCustomColors(const QStringList *Value)
{
    if (Value)
        FCustomColors = *Value;
    else
        FCustomColors.clear();
}

void TGlbCfgItemColors::LoadFromIni(TCustomIniFile &Ini)
{
    FCustomColors.clear();
    const int count = Ini.ReadInteger(SectionCustom, QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i)
        FCustomColors.append(Ini.ReadString(SectionCustom, QString::number(i), QString()));
    for (int i = 0; i < ItemColorCount; ++i) {
        const auto index = TItemColor(i);
        SetColor(index, Ini.ReadInteger(SectionColors, ColorKey(index), FColors[i]));
    }
}

void TGlbCfgItemColors::SaveToIni(TCustomIniFile &Ini)
{
    QStringList custom { QStringLiteral("Count=") + QString::number(FCustomColors.size()) };
    for (int i = 0; i < FCustomColors.size(); ++i)
        custom << QString::number(i) + u'=' + FCustomColors[i];
    ReplaceIniSection(Ini, SectionCustom, custom);
    for (int i = 0; i < ItemColorCount; ++i)
        Ini.WriteInteger(SectionColors, ColorKey(TItemColor(i)), FColors[i]);
}

void RegisterItemColorsPage()
{
    RegisterGlbCfgPageCreator(TGlbCfgPageId::ItemColors,
        [](TGlbCfgList *List) { return std::make_unique<TGlbCfgItemColors>(List); });
}

TGlbCfgItemColors *GlbCfgItemColors()
{
    return dynamic_cast<TGlbCfgItemColors *>(GlbCfgPage(TGlbCfgPageId::ItemColors));
}
