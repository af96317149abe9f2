#include "GlobalConfig/OvGlbCfgPathes.h"

#include "Common/EkAppUtils.h"
#include "Common/EkGlobalUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace
{

const QString SectionSystem = QStringLiteral("System");

enum TCodeKind { ckNone, ckDir, ckFile };

struct TFieldDef {
    const char *Key;
    const char *Default; // nullptr: made from the product name with Suffix
    const char *Suffix;
    TCodeKind Kind;
    int Code;
};

// The stored names in the order they are read and written.
constexpr TFieldDef Fields[pfCount] = {
    { "BaseDir", "", nullptr, ckDir, 1 },
    { "BackupDir", "Backup", nullptr, ckDir, 2 },
    { "ConfDir", "Conf", nullptr, ckDir, 4 },
    { "ConfDxfDir", "Conf\\DXF", nullptr, ckDir, 5 },
    { "TempDir", "Temp", nullptr, ckDir, 3 },
    { "WkzBmpDir", "Bitmap\\Wkz", nullptr, ckDir, 7 },
    { "PalBmpDir", "Bitmap\\Pal", nullptr, ckDir, 6 },
    { "PrgBmpDir", "Bitmap\\Prg", nullptr, ckDir, 16 },
    { "LdfDir", "Data", nullptr, ckDir, 11 },
    { "HelpDir", "Help", nullptr, ckDir, 9 },
    { "LangDir", "Language", nullptr, ckDir, 8 },
    { "MacroDir", "Scripts", nullptr, ckDir, 10 },
    { "GrpDir", "Data\\Group", nullptr, ckDir, 12 },
    { "User", nullptr, "", ckFile, 1 },
    { "WorkList", "WorkList.dat", nullptr, ckFile, 2 },
    { "SplashFile", nullptr, ".png", ckFile, 7 },
    { "Globals", nullptr, ".glb", ckFile, 3 },
    { "Functions", nullptr, ".Func.pas", ckFile, 4 },
    { "ManualFormName", "FManual.pas", nullptr, ckFile, 8 },
    { "ManualSoftkeysName", "Softkeys.pas", nullptr, ckFile, 9 },
    { "BarcodeScriptName", "BarcodeHandler.pas", nullptr, ckFile, 10 },
    { "DefaultStyleName", "UserData.xsl", nullptr, ckNone, 0 },
    { "DefaultCupFileName", nullptr, ".OvCUP", ckFile, 12 },
    { "CutStockFileName", "MaterialDB.csv", nullptr, ckFile, 13 },
};

bool SameFolder(const QString &A, const QString &B)
{
    return !A.isEmpty() && !B.isEmpty()
        && QDir::cleanPath(A).compare(QDir::cleanPath(B), Qt::CaseInsensitive) == 0;
}

// The folder part of a path (without the last separator).
QString ParentOf(const QString &Path)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : Path.left(slash);
}

} // namespace

TGlbCfgPathes::TGlbCfgPathes(TGlbCfgList *ACfgList, const QString &AProductName)
    : FProductName(AProductName.isEmpty() ? TVersionInfo::ProductName() : AProductName)
{
    for (int f = 0; f < pfCount; ++f)
        FValues[f] = DefaultOf(TPathesField(f));
    Register(ACfgList);
}

TGlbCfgPathes::~TGlbCfgPathes()
{
    if (ForceStandard())
        DeletePrivateTempDir(FullTempDir());
    Unregister();
}

QString TGlbCfgPathes::KeyOf(TPathesField Field)
{
    return QString::fromLatin1(Fields[Field].Key);
}

QString TGlbCfgPathes::DefaultOf(TPathesField Field) const
{
    const TFieldDef &def = Fields[Field];
    return def.Default ? QString::fromLatin1(def.Default)
                       : FProductName + QString::fromLatin1(def.Suffix);
}

void TGlbCfgPathes::SetValue(TPathesField Field, const QString &Value)
{
    if (FValues[Field] == Value)
        return;
    FValues[Field] = Value;
    const TFieldDef &def = Fields[Field];
    if (def.Kind == ckDir)
        NotifyDirChanged(def.Code);
    else if (def.Kind == ckFile)
        NotifyFileNameChanged(def.Code);
}

void TGlbCfgPathes::LoadFromIni(TCustomIniFile &Ini)
{
    FLastIniFileName = Ini.FileName();
    const QString folder = QFileInfo(FLastIniFileName).absolutePath();
    if (SameFolder(folder, UserAppDataDir()))
        FFolderLocationType = fltUser;
    else if (SameFolder(folder, CommonAppDataDir()))
        FFolderLocationType = fltCommon;
    else
        FFolderLocationType = fltNone;
    for (int f = 0; f < pfCount; ++f) {
        const auto field = TPathesField(f);
        SetValue(field, Ini.ReadString(SectionSystem, KeyOf(field), DefaultOf(field)));
    }
}

void TGlbCfgPathes::SaveToIni(TCustomIniFile &Ini)
{
    for (int f = 0; f < pfCount; ++f)
        Ini.WriteString(SectionSystem, KeyOf(TPathesField(f)), FValues[f]);
}

void TGlbCfgPathes::AddFavorites(QStringList &Target)
{
    Target.append(FullLdfDir());
    Target.append(FullGroupDir());
}

void TGlbCfgPathes::NotifyDirChanged(int Code)
{
    Notifier().IterateClients(
        [](IInterface *Client, int Data) {
            if (auto *client = Supports<INotifyDirChanged>(Client))
                client->DirChanged(Data);
        },
        Code);
}

void TGlbCfgPathes::NotifyFileNameChanged(int Code)
{
    Notifier().IterateClients(
        [](IInterface *Client, int Data) {
            if (auto *client = Supports<INotifyFileNameChanged>(Client))
                client->FileNameChanged(Data);
        },
        Code);
}

// ----- Base folders ------------------------------------------------------------------------

QString TGlbCfgPathes::LegacyBaseDir() const
{
    return LegacyBaseDirWith(BaseDir());
}

QString TGlbCfgPathes::LegacyBaseDirWith(const QString &ABaseDir) const
{
    const QString ini = StoredToNativePath(FLastIniFileName);
    const QString folder
        = ini.isEmpty() ? ProgramDir() : ParentOf(QFileInfo(ini).absoluteFilePath());
    const QString parent = ParentOf(folder);
    const QString base = ABaseDir.trimmed();
    return base.isEmpty() ? parent : AbsolutePath(parent, base);
}

TGlbCfgPathes::TBaseFolders TGlbCfgPathes::BaseFoldersWith(
    const QString &ABaseDir, const QString &AConfDir) const
{
    TBaseFolders f;
    if (ForceStandard()) {
        f.ProgramBase = ProgramDir();
        f.UserBase = UserDocumentsDir();
        f.CommonBase = CommonDocumentsDir();
        f.CommonApp = CommonAppDataDir();
    } else {
        const QString legacy = LegacyBaseDirWith(ABaseDir);
        f.ProgramBase = f.UserBase = f.CommonBase = f.CommonApp = legacy;
    }
    f.FullConf = AbsolutePath(f.CommonApp, AConfDir);
    return f;
}

QString TGlbCfgPathes::FullBinDir() const
{
    return ForceStandard() ? ProgramDir() : AbsolutePath(LegacyBaseDir(), BinDir());
}

QString TGlbCfgPathes::ProgramBaseDir() const
{
    return ForceStandard() ? ProgramDir() : LegacyBaseDir();
}

QString TGlbCfgPathes::UserBaseDir() const
{
    return ForceStandard() ? UserDocumentsDir() : LegacyBaseDir();
}

QString TGlbCfgPathes::CommonBaseDir() const
{
    return ForceStandard() ? CommonDocumentsDir() : LegacyBaseDir();
}

QString TGlbCfgPathes::CommonAppDir() const
{
    return ForceStandard() ? CommonAppDataDir() : LegacyBaseDir();
}

// ----- Resolved folders and files ------------------------------------------------------------

QString TGlbCfgPathes::FullBackupDir() const
{
    return AbsolutePath(UserBaseDir(), BackupDir());
}

QString TGlbCfgPathes::FullConfDir() const
{
    return AbsolutePath(CommonAppDir(), ConfDir());
}

QString TGlbCfgPathes::FullConfDxfDir() const
{
    return AbsolutePath(CommonAppDir(), ConfDxfDir());
}

QString TGlbCfgPathes::FullTempDir() const
{
    if (ForceStandard()) {
        // Below the user's private folder, closed to everybody else: never the shared /tmp.
        const QString dir = TempDataDir();
        ForcePrivateDirectories(dir);
        return dir;
    }
    const QString dir = AbsolutePath(UserBaseDir(), TempDir());
    QDir().mkpath(dir);
    return dir;
}

QString TGlbCfgPathes::FullWkzBmpDir() const
{
    return AbsolutePath(CommonAppDir(), WkzBmpDir());
}

QString TGlbCfgPathes::FullPalBmpDir() const
{
    return AbsolutePath(CommonAppDir(), PalBmpDir());
}

QString TGlbCfgPathes::FullPrgBmpDir() const
{
    return AbsolutePath(ProgramBaseDir(), PrgBmpDir());
}

QString TGlbCfgPathes::FullLdfDir() const
{
    return AbsolutePath(CommonBaseDir(), LdfDir());
}

QString TGlbCfgPathes::FullHelpDir() const
{
    return ForceStandard() ? FullBinDir() : AbsolutePath(LegacyBaseDir(), HelpDir());
}

QString TGlbCfgPathes::FullLangDir() const
{
    return ForceStandard() ? FullBinDir() : AbsolutePath(LegacyBaseDir(), LangDir());
}

QString TGlbCfgPathes::FullMacroDir() const
{
    return AbsolutePath(CommonBaseDir(), MacroDir());
}

QString TGlbCfgPathes::FullGroupDir() const
{
    return AbsolutePath(CommonBaseDir(), GroupDir());
}

QString TGlbCfgPathes::InConf(TPathesField Field) const
{
    return AbsolutePath(FullConfDir(), Value(Field));
}

QString TGlbCfgPathes::FullUserPalette() const
{
    return InConf(pfUserPalette);
}

QString TGlbCfgPathes::FullWorklistName() const
{
    return InConf(pfWorkListName);
}

QString TGlbCfgPathes::FullSplashFile() const
{
    return AbsolutePath(FullBinDir(), SplashFile());
}

QString TGlbCfgPathes::FullGlobalVariablesName() const
{
    return InConf(pfGlobalVariablesName);
}

QString TGlbCfgPathes::FullGlobalFunctionsName() const
{
    return InConf(pfGlobalFunctionsName);
}

QString TGlbCfgPathes::FullManualFormName() const
{
    return InConf(pfManualFormName);
}

QString TGlbCfgPathes::FullManualSoftkeysName() const
{
    return InConf(pfManualSoftkeysName);
}

QString TGlbCfgPathes::FullBarcodeScriptName() const
{
    return InConf(pfBarcodeScriptName);
}

QString TGlbCfgPathes::FullDefaultStyleName() const
{
    return InConf(pfDefaultStyleName);
}

QString TGlbCfgPathes::FullDefaultCupFileName() const
{
    return InConf(pfDefaultCupFileName);
}

QString TGlbCfgPathes::FullCutStockFileName() const
{
    return InConf(pfCutStockFileName);
}

// ----- Page-less settings and the item-defaults file -------------------------------------

namespace
{

TSystemSettings &MutableSystemSettings()
{
    static TSystemSettings settings;
    return settings;
}

std::unique_ptr<TFastInifile> &ItemDefaultsHolder()
{
    static std::unique_ptr<TFastInifile> ini;
    return ini;
}

} // namespace

const TSystemSettings &SystemSettings()
{
    return MutableSystemSettings();
}

void LoadSystemSettings(const TCustomIniFile &Ini)
{
    TSystemSettings &s = MutableSystemSettings();
    s.MaxOpt = Ini.ReadInteger(SectionSystem, QStringLiteral("MaxOpt"), 0);
    s.MaxOptBranch = Ini.ReadInteger(SectionSystem, QStringLiteral("MaxOptBranch"), 12);
    s.SwapZ = Ini.ReadBool(SectionSystem, QStringLiteral("SwapZ"), false);
    s.NewCAxisHandling = Ini.ReadBool(SectionSystem, QStringLiteral("NewCAxisHandling"), false);
    s.PalImageWidth = Ini.ReadInteger(SectionSystem, QStringLiteral("PalImageWidth"), 60);
    s.PalImageHeight = Ini.ReadInteger(SectionSystem, QStringLiteral("PalImageHeight"), 42);
    s.WkzImageWidth = Ini.ReadInteger(SectionSystem, QStringLiteral("WkzImageWidth"), 60);
    s.WkzImageHeight = Ini.ReadInteger(SectionSystem, QStringLiteral("WkzImageHeight"), 42);
}

TFastInifile *ItemDefaultsIni()
{
    return ItemDefaultsHolder().get();
}

void OpenItemDefaultsIni(const TGlbCfgPathes &Pathes)
{
    FreeItemDefaultsIni();
    const QString name
        = AbsolutePath(Pathes.FullConfDir(), Pathes.ProductName() + QStringLiteral(".def"));
    ItemDefaultsHolder() = std::make_unique<TFastInifile>(name, true);
}

void FreeItemDefaultsIni()
{
    ItemDefaultsHolder().reset();
}

// ----- String lists as INI sections --------------------------------------------------------

void WriteIniStrings(
    TCustomIniFile &Ini, const QString &Section, const QStringList &Strings, bool EraseFirst)
{
    const QString countKey = QStringLiteral("Count");
    if (EraseFirst) {
        Ini.EraseSection(Section);
    } else {
        const int old = Ini.ReadInteger(Section, countKey, 0);
        for (int i = 1; i <= old; ++i)
            Ini.DeleteKey(Section, QString::number(i));
    }
    Ini.WriteInteger(Section, countKey, int(Strings.size()));
    for (qsizetype i = 0; i < Strings.size(); ++i)
        Ini.WriteString(Section, QString::number(i + 1), Strings[i]);
}

QStringList ReadIniStrings(const TCustomIniFile &Ini, const QString &Section)
{
    QStringList strings;
    const int count = Ini.ReadInteger(Section, QStringLiteral("Count"), 0);
    for (int i = 1; i <= count; ++i)
        strings.append(Ini.ReadString(Section, QString::number(i), QString()));
    return strings;
}

QString ItemErrorText(int Code)
{
    // Shown to the user (generation messages, the structure tree): in the chosen language.
    switch (Code) {
    case 1:
        return QCoreApplication::translate("TNcToolError", "Typ");
    case 2:
        return QCoreApplication::translate("TNcToolError", "Richtung");
    case 3:
        return QCoreApplication::translate("TNcToolError", "Drehsinn");
    case 4:
        return QCoreApplication::translate("TNcToolError", "Durchmesser");
    case 5:
        return QCoreApplication::translate("TNcToolError", "X-Achse Minus");
    case 6:
        return QCoreApplication::translate("TNcToolError", "Y-Achse Minus");
    case 7:
        return QCoreApplication::translate("TNcToolError", "Z-Achse Minus");
    case 8:
        return QCoreApplication::translate("TNcToolError", "X-Achse Plus");
    case 9:
        return QCoreApplication::translate("TNcToolError", "Y-Achse Plus");
    case 10:
        return QCoreApplication::translate("TNcToolError", "Z-Achse Plus");
    case 11:
        return QCoreApplication::translate("TNcToolError", "Nutzlänge");
    case 12:
        return QCoreApplication::translate("TNcToolError", "Maß");
    case 13:
        return QCoreApplication::translate("TNcToolError", "Tiefe");
    case 14:
        return QCoreApplication::translate("TNcToolError", "Ausdruck");
    case 99:
        return QCoreApplication::translate("TNcToolError", "keine Werkzeuge");
    default:
        return QString();
    }
}
