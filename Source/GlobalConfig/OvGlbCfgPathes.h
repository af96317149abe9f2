#pragma once
// The folders and files page: where the system's folders and shared files are. Names
// are stored as entered (usually relative, often with "\" from Windows installations)
// in section `System` and resolved on request, against the base folders of the
// standard layout (XDG folders, see the README's "Folder layout") or of the legacy
// layout (everything below one base folder).
//
// The same unit holds the settings of section `System` that have no page, the
// item-defaults file, string lists stored as INI sections and the item error texts.

#include "GlobalConfig/OvGlbCfgBase.h"

class TFastInifile;

// Told which configured folder changed (the folder codes of TGlbCfgPathes).
class INotifyDirChanged : public virtual IInterface
{
public:
    virtual void DirChanged(int Code) = 0;
};

// Told which configured file name changed (the file codes of TGlbCfgPathes).
class INotifyFileNameChanged : public virtual IInterface
{
public:
    virtual void FileNameChanged(int Code) = 0;
};

enum TFolderLocationType { fltNone = 0, fltCommon = 1, fltUser = 2 };

// The stored names, in the order they are read and written.
enum TPathesField {
    pfBaseDir,
    pfBackupDir,
    pfConfDir,
    pfConfDxfDir,
    pfTempDir,
    pfWkzBmpDir,
    pfPalBmpDir,
    pfPrgBmpDir,
    pfLdfDir,
    pfHelpDir,
    pfLangDir,
    pfMacroDir,
    pfGroupDir,
    pfUserPalette,
    pfWorkListName,
    pfSplashFile,
    pfGlobalVariablesName,
    pfGlobalFunctionsName,
    pfManualFormName,
    pfManualSoftkeysName,
    pfBarcodeScriptName,
    pfDefaultStyleName,
    pfDefaultCupFileName,
    pfCutStockFileName,
    pfCount
};

class TGlbCfgPathes : public TGlbCfgBase
{
public:
    // The product name (for the default file names) is that of the version information
    // unless given.
    explicit TGlbCfgPathes(TGlbCfgList *ACfgList, const QString &AProductName = QString());
    // In the standard layout the temporary folder is deleted with everything in it.
    ~TGlbCfgPathes() override;

    QString Kennung() const override { return QStringLiteral("Pathes"); }
    void LoadFromIni(TCustomIniFile &Ini) override;
    void SaveToIni(TCustomIniFile &Ini) override;
    void AddFavorites(QStringList &Target) override;

    // The INI key of a field ("GrpDir" for pfGroupDir) and its default.
    static QString KeyOf(TPathesField Field);
    QString DefaultOf(TPathesField Field) const;

    // A stored name as entered.
    const QString &Value(TPathesField Field) const { return FValues[Field]; }
    // Stores the name when it differs (exact comparison) and tells the clients its
    // folder or file code (DefaultStyleName tells nobody).
    void SetValue(TPathesField Field, const QString &Value);

    QString BaseDir() const { return Value(pfBaseDir); }
    QString BackupDir() const { return Value(pfBackupDir); }
    QString ConfDir() const { return Value(pfConfDir); }
    QString ConfDxfDir() const { return Value(pfConfDxfDir); }
    QString TempDir() const { return Value(pfTempDir); }
    QString WkzBmpDir() const { return Value(pfWkzBmpDir); }
    QString PalBmpDir() const { return Value(pfPalBmpDir); }
    QString PrgBmpDir() const { return Value(pfPrgBmpDir); }
    QString LdfDir() const { return Value(pfLdfDir); }
    QString HelpDir() const { return Value(pfHelpDir); }
    QString LangDir() const { return Value(pfLangDir); }
    QString MacroDir() const { return Value(pfMacroDir); }
    QString GroupDir() const { return Value(pfGroupDir); }
    QString UserPalette() const { return Value(pfUserPalette); }
    QString WorkListName() const { return Value(pfWorkListName); }
    QString SplashFile() const { return Value(pfSplashFile); }
    QString GlobalVariablesName() const { return Value(pfGlobalVariablesName); }
    QString GlobalFunctionsName() const { return Value(pfGlobalFunctionsName); }
    QString ManualFormName() const { return Value(pfManualFormName); }
    QString ManualSoftkeysName() const { return Value(pfManualSoftkeysName); }
    QString BarcodeScriptName() const { return Value(pfBarcodeScriptName); }
    QString DefaultStyleName() const { return Value(pfDefaultStyleName); }
    QString DefaultCupFileName() const { return Value(pfDefaultCupFileName); }
    QString CutStockFileName() const { return Value(pfCutStockFileName); }

    const QString &ProductName() const { return FProductName; }
    TFolderLocationType FolderLocationType() const { return FFolderLocationType; }
    // The standard layout is in use.
    bool ForceStandard() const { return FFolderLocationType != fltNone; }
    const QString &LastIniFileName() const { return FLastIniFileName; }

    // Base folders (computed on every call).
    struct TBaseFolders {
        QString ProgramBase, UserBase, CommonBase, CommonApp, FullConf;
    };
    // The base folders as they are with the stored names BaseDir and ConfDir taken as
    // given: what the settings resolve to once those names are saved (the folders page
    // checks what the user entered before anything is saved).
    TBaseFolders BaseFoldersWith(const QString &ABaseDir, const QString &AConfDir) const;
    static QString BinDir() { return QStringLiteral("bin"); }
    QString FullBinDir() const;
    QString ProgramBaseDir() const;
    QString UserBaseDir() const;
    QString CommonBaseDir() const;
    QString CommonAppDir() const;
    QString LegacyBaseDir() const;

    // Resolved folders and files (computed on every call, never cached).
    QString FullBackupDir() const;
    QString FullConfDir() const;
    QString FullConfDxfDir() const;
    // Creates its folder (with all missing parents) every time it is read; in the
    // standard layout a private per-user folder.
    QString FullTempDir() const;
    QString FullWkzBmpDir() const;
    QString FullPalBmpDir() const;
    QString FullPrgBmpDir() const;
    QString FullLdfDir() const;
    QString FullHelpDir() const;
    QString FullLangDir() const;
    QString FullMacroDir() const;
    QString FullGroupDir() const;
    QString FullUserPalette() const;
    QString FullWorklistName() const;
    QString FullSplashFile() const;
    QString FullGlobalVariablesName() const;
    QString FullGlobalFunctionsName() const;
    QString FullManualFormName() const;
    QString FullManualSoftkeysName() const;
    QString FullBarcodeScriptName() const;
    QString FullDefaultStyleName() const;
    QString FullDefaultCupFileName() const;
    QString FullCutStockFileName() const;

    void NotifyDirChanged(int Code);
    void NotifyFileNameChanged(int Code);

private:
    QString InConf(TPathesField Field) const;
    QString LegacyBaseDirWith(const QString &ABaseDir) const;

    QString FProductName;
    QString FValues[pfCount];
    QString FLastIniFileName;
    TFolderLocationType FFolderLocationType = fltNone;
};

// ----- Settings of section `System` without a page, read once at start-up ---------------

struct TSystemSettings {
    // NC generation: a run of more than two operations is path-optimised only when it has
    // at most this many operations (0: no limit).
    int MaxOpt = 0;
    // NC generation: an optimised run of at most this many points is optimised further by
    // branch and bound.
    int MaxOptBranch = 12;
    // A new panel item sets the reference of its Z position to reference kind 2.
    bool SwapZ = false;
    // The alternative computation of the tool correction of contour elements.
    bool NewCAxisHandling = false;
    int PalImageWidth = 60;
    int PalImageHeight = 42;
    int WkzImageWidth = 60;
    int WkzImageHeight = 42;
};

const TSystemSettings &SystemSettings();
void LoadSystemSettings(const TCustomIniFile &Ini);

// The item-defaults file (the product name with ".def" in the configuration folder), a
// cached TFastInifile; null before OpenItemDefaultsIni.
TFastInifile *ItemDefaultsIni();
void OpenItemDefaultsIni(const TGlbCfgPathes &Pathes);
// Frees it, writing pending changes.
void FreeItemDefaultsIni();

// ----- String lists as INI sections --------------------------------------------------------

// `Count` and the strings under the keys 1..Count. EraseFirst erases the section first;
// otherwise only the numbered keys from 1 to the old Count are deleted.
void WriteIniStrings(
    TCustomIniFile &Ini, const QString &Section, const QStringList &Strings, bool EraseFirst);
QStringList ReadIniStrings(const TCustomIniFile &Ini, const QString &Section);

// The text of an item's error code (the tool property no tool matched); empty for
// unknown codes.
QString ItemErrorText(int Code);
