/*
 * Drives the system options from one table that gives each option its INI key, kind and default.
 * Constructor, load and save loop over this table and use the row number as index into the value
 * arrays, so an option needs no code of its own unless setting it has a side effect. Such options
 * go through their setters on load as well. Clients are told when an update bracket ends, through
 * UpdateStateChanged and NotifySystemChange.
 */
#include "GlobalConfig/OvGlbCfgSystem.h"

#include "Common/EkAppUtils.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkLengUnit.h"

#include <QCoreApplication>

namespace
{

const QString SystemPageSection = QStringLiteral("System");

enum TKind { tkText, tkInt, tkBool };

// Default serves the int and bool kinds, TextDefault only the text kind; the other rows leave
// TextDefault null.
struct TKeyDef {
    const char *Key;
    TKind Kind;
    int Default;
    const char *TextDefault;
};

// Row n belongs to the TSystemKey with value n, so both lists must be changed together and in the
// same place. A row left out at the end would still compile, as a zeroed entry with a null key.
constexpr TKeyDef Keys[skCount] = {
    { "TempName", tkText, 0, "noname" },
    { "UnitId", tkInt, 0, nullptr },
    { "Transparent", tkBool, 0, nullptr },
    { "Animated", tkBool, 1, nullptr },
    { "OnlyTools", tkBool, 0, nullptr },
    { "PerspectiveView", tkBool, 0, nullptr },
    { "SwapX", tkBool, 0, nullptr },
    { "SwapY", tkBool, 0, nullptr },
    { "ShowPriority", tkBool, 0, nullptr },
    { "AutoShowNc", tkBool, 0, nullptr },
    { "PlaceEdit", tkBool, 1, nullptr },
    { "FullScreen", tkBool, 0, nullptr },
    { "DispPlaceNr", tkBool, 0, nullptr },
    { "ToolPlaceRadius", tkInt, 15, nullptr },
    { "Scaling", tkInt, 80, nullptr },
    { "Capture", tkInt, 20, nullptr },
    { "MaxUserBtn", tkInt, 18, nullptr },
    { "MaxToolBtn", tkInt, 18, nullptr },
    { "MaxUndoCount", tkInt, 10, nullptr },
    { "DefPriority", tkInt, 10, nullptr },
    { "Filter", tkInt, 1, nullptr },
    { "NewToolClassIdx", tkInt, 2, nullptr },
    { "PostOnEdItemChange", tkBool, 0, nullptr },
    { "StoreAsText", tkBool, 0, nullptr },
    { "ShowSplash", tkBool, 1, nullptr },
    { "Editor3D", tkBool, 1, nullptr },
    { "LangExt", tkText, 0, "" },
    { "ConfigPage", tkInt, 0, nullptr },
    { "HKNGroove", tkBool, 0, nullptr },
    { "NcGeneratorThreaded", tkBool, 1, nullptr },
    { "ToolLogging", tkBool, 0, nullptr },
    { "SaveCompressed", tkBool, 0, nullptr },
    { "DefaultSaveXML", tkBool, 0, nullptr },
    { "FeedRateUnit", tkInt, 0, nullptr },
    { "FlyingDockTabs", tkBool, 1, nullptr },
    { "JoblistConsoleDragging", tkBool, 0, nullptr },
    { "JoblistFileMask", tkText, 0, "*.ldf" },
    { "TestRecording", tkBool, 0, nullptr },
    { "FileVersionStore", tkInt, 0, nullptr },
    { "AskForNcPath", tkBool, 0, nullptr },
    { "NoRotFix", tkBool, 0, nullptr },
    { "ShowPreview", tkBool, 1, nullptr },
    { "InvertScroll", tkBool, 0, nullptr },
    { "InvertFastScroll", tkBool, 0, nullptr },
    { "StorePriorityToIni", tkBool, 0, nullptr },
    { "EnterAsTab", tkBool, 1, nullptr },
    { "InsertExternalGroup", tkBool, 0, nullptr },
    { "CloneToGroup", tkBool, 1, nullptr },
};

} // namespace

TGlbCfgSystem::TGlbCfgSystem(TGlbCfgList *ACfgList)
{
    // Defaults go straight into the arrays, not through the setters, so building a page neither
    // touches the global length unit nor opens an update bracket. Registration follows once all
    // values are set.
    for (int k = 0; k < skCount; ++k) {
        if (Keys[k].Kind == tkText)
            FTexts[k] = QString::fromLatin1(Keys[k].TextDefault);
        else
            FValues[k] = Keys[k].Default;
    }
    Register(ACfgList);
}

TGlbCfgSystem::~TGlbCfgSystem()
{
    Unregister();
}

QString TGlbCfgSystem::KeyOf(TSystemKey Key)
{
    return QString::fromLatin1(Keys[Key].Key);
}

void TGlbCfgSystem::LoadFromIni(TCustomIniFile &Ini)
{
    for (int k = 0; k < skCount; ++k) {
        const TKeyDef &def = Keys[k];
        const QString key = QString::fromLatin1(def.Key);
        // A missing key takes the default of the table, not the value held so far, so a load
        // leaves nothing behind from earlier settings.
        if (def.Kind == tkText) {
            FTexts[k] = Ini.ReadString(SystemPageSection, key, QString::fromLatin1(def.TextDefault));
            continue;
        }
        // Both kinds end up as int; a bool is held as 0 or 1.
        const int value = def.Kind == tkInt ? Ini.ReadInteger(SystemPageSection, key, def.Default)
                                            : Ini.ReadBool(SystemPageSection, key, def.Default != 0);
        // These three go through their setters (the unit also sets the global unit).
        if (k == skUnitId)
            SetUnitId(value);
        else if (k == skNoRotFix)
            SetNoRotFix(value != 0);
        else if (k == skEnterAsTab)
            SetEnterAsTab(value != 0);
        else
            FValues[k] = value;
    }
}

void TGlbCfgSystem::SaveToIni(TCustomIniFile &Ini)
{
    for (int k = 0; k < skCount; ++k) {
        const QString key = QString::fromLatin1(Keys[k].Key);
        switch (Keys[k].Kind) {
        case tkText:
            Ini.WriteString(SystemPageSection, key, FTexts[k]);
            break;
        case tkInt:
            Ini.WriteInteger(SystemPageSection, key, FValues[k]);
            break;
        case tkBool:
            Ini.WriteBool(SystemPageSection, key, FValues[k] != 0);
            break;
        }
    }
    const QString section = QStringLiteral("VersionInfo");
    // The first argument is the program name as it was started; the argument list can be empty,
    // and then the module file name stands in.
    const QStringList args = QCoreApplication::arguments();
    Ini.WriteString(
        section, QStringLiteral("ExeName"), args.isEmpty() ? ModuleFileName() : args.first());
    Ini.WriteString(section, QStringLiteral("Version"), TVersionInfo::FileVersion());
    Ini.WriteInteger(section, QStringLiteral("FileVersion"), GlbCfgFileVersion);
}

void TGlbCfgSystem::UpdateStateChanged(bool Updating)
{
    // Fires at the end of a bracket even if no option changed, since the page keeps no record of
    // changes.
    if (!Updating)
        NotifySystemChange();
}

void TGlbCfgSystem::SetUnitId(int Value)
{
    // There is no test for an equal value here: after construction the page holds a unit that was
    // never passed on, so even an unchanged number must reach the global unit.
    FValues[skUnitId] = Value;
    LengUnit().SetId(Value);
}

void TGlbCfgSystem::SetNoRotFix(bool Value)
{
    // The stored int is reduced to a bool before comparing, so 1 and true count as equal and no
    // needless notification is sent.
    if ((FValues[skNoRotFix] != 0) == Value)
        return;
    BeginUpdate();
    FValues[skNoRotFix] = Value;
    EndUpdate();
}

void TGlbCfgSystem::SetEnterAsTab(bool Value)
{
    if ((FValues[skEnterAsTab] != 0) == Value)
        return;
    // During a load this bracket lies inside the outer one, so clients hear of it once, at the
    // end.
    BeginUpdate();
    FValues[skEnterAsTab] = Value;
    EndUpdate();
}

void TGlbCfgSystem::NotifySystemChange()
{
    // Registered clients that do not implement INotifySystemChange are skipped.
    Notifier().IterateClients([this](IInterface *Client) {
        if (auto *client = Supports<INotifySystemChange>(Client))
            client->SystemChanged(this);
    });
}
