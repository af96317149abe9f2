#pragma once
// The global configuration: settings pages, each read from and written to its own
// sections of one application INI file. TGlbCfgList owns that file: it finds it, follows
// its `Foreign` redirection, loads every page that registers, saves all pages back and
// reloads them. TGlbCfgBase is the base of every page.

#include "Common/EkInifilesExt.h"
#include "Common/EkNotifyBaseTypes.h"

#include <memory>
#include <vector>

class TGlbCfgBase;

// Finding the application INI file failed: "Inifile nicht gefunden: " and the path
// tried last.
class EIniFileNotFound : public Exception
{
public:
    explicit EIniFileNotFound(const QString &LastTried);
};

class TGlbCfgList
{
public:
    // Opens the application INI file of the program (AProgramFileName, by default the
    // running program) with Reload.
    explicit TGlbCfgList(const QString &AProgramFileName = QString());
    // Saves every page still registered into the INI object and writes the file once.
    ~TGlbCfgList();
    TGlbCfgList(const TGlbCfgList &) = delete;
    TGlbCfgList &operator=(const TGlbCfgList &) = delete;

    // The program's name with ".ini" is loaded (LoadFromFile), then every page is told
    // AfterReload. Answers what could not be read again (each naming the file and the
    // reason), empty when everything was.
    QStringList Reload();
    // Locates the file, opens it (or the read-only fallback "Orvano.ini" beside it),
    // follows `Foreign` one level and loads every page. An empty name keeps the current
    // INI object and only loads the pages.
    void LoadFromFile(const QString &AFileName);
    // With a name, the INI object is first replaced by a TMemIniFile of that name. Every
    // page saves into the INI object; then the file is written unless the configuration
    // is read-only or the file cannot be written (WriteRefusal). True when the file was
    // written; a write that fails raises EIniFileError naming the file and the reason.
    bool SaveToFile(const QString &AFileName);
    // Asks every page whether a backup may run (all of them, also after a refusal); when
    // all allow it, saves and answers true.
    bool Backup();
    void AddFavorites(QStringList &Target);

    void AddCfg(TGlbCfgBase *Value);
    void RemoveCfg(TGlbCfgBase *Value);

    QString FileName() const;
    // The configuration was opened read-only (the fallback file, a `Foreign` setting).
    bool ReadOnly() const { return FReadOnly; }
    // Why a save would not write the file: empty when it would; else the reason (the
    // configuration opened read-only, or the system's answer for a write-protected file).
    QString WriteRefusal() const;
    // For programs that only read the settings (the command-line tools): the file is
    // never written, whatever the pages hold when they are freed.
    void SetWriteProtected(bool Value) { FWriteProtected = Value; }
    bool WriteProtected() const { return FWriteProtected; }
    TCustomIniFile *Ini() const { return FIni.get(); }
    const std::vector<TGlbCfgBase *> &Pages() const { return FList; }
    const QString &ProgramFileName() const { return FProgramFileName; }

    // The name of the file that is found for AFileName: the file itself, else the same
    // name in the common, then in the user's application-data folder. Empty when none
    // exists; LastTried then holds the candidate tried last.
    static QString LocateIniFile(const QString &AFileName, QString *LastTried = nullptr);
    // A fresh installation has only the read-only default "Orvano.ini" beside the program.
    // The program's own settings file is made as a copy of it in the same folder, so the
    // folder layout stays and changed settings are kept; the default's opening comment (which
    // calls it the read-only default) is left out. Nothing happens when the program
    // has a settings file anywhere it is looked up, or when the default is missing. The
    // name of the file made; empty when none was made (Error: why, when it could not be
    // written).
    static QString CreateOwnIniFile(const QString &AProgramFileName, QString *Error = nullptr);
    // The name of the program's own settings file (the program's name with ".ini").
    static QString OwnIniFileName(const QString &AProgramFileName);
    // Where the user can make that file so that the program finds it: beside the
    // program, else in the common, else in the user's application-data folder, whichever
    // the user may write first (the user's folder when none is).
    static QString WritableOwnIniFileName(const QString &AProgramFileName);

private:
    std::unique_ptr<TCustomIniFile> FIni;
    std::vector<TGlbCfgBase *> FList; // registration order, not owned
    bool FReadOnly = false;
    bool FWriteProtected = false;
    QString FProgramFileName;
};

// Replaces the lines of a section by Lines (each "key=value"): the section is erased and
// written anew (at the end of the file) only when its lines differ, so that a section
// nobody changed keeps its place and the file stays as it was.
void ReplaceIniSection(TCustomIniFile &Ini, const QString &Section, const QStringList &Lines);

// Base of every page. A page creates what it owns and sets its defaults in its own
// constructor and then calls Register, which loads it from the list's INI object: a C++
// base constructor cannot reach the page's LoadFromIni.
class TGlbCfgBase : public virtual INotifierList
{
public:
    TGlbCfgBase();
    // Deregisters (the page's settings go into the INI object) when still registered.
    ~TGlbCfgBase() override;
    TGlbCfgBase(const TGlbCfgBase &) = delete;
    TGlbCfgBase &operator=(const TGlbCfgBase &) = delete;

    TGlbCfgList *CfgList() const { return FCfgList; }
    // The notifier through which the page tells its clients (created on first use,
    // named after the page's class).
    TInterfaceNotifier &Notifier();

    // The page's identifier ("Pathes", "Machines", ...).
    virtual QString Kennung() const = 0;

    virtual void LoadFromIni(TCustomIniFile &Ini);
    virtual void SaveToIni(TCustomIniFile &Ini);
    // Called with true when the first update bracket opens, with false when the last
    // one closes; pages that notify do so there.
    virtual void UpdateStateChanged(bool Updating);
    virtual void CanBackup(bool &Allow);
    virtual void AfterReload();
    // Adds to Target why the page's clients could not read again what they hold after
    // the last AfterReload (see INotifyReload::ReloadFailure).
    virtual void AddReloadFailures(QStringList &Target);
    virtual void AddFavorites(QStringList &Target);
    void RegisterNotify(IInterface *Value) override;
    void DeregisterNotify(IInterface *Value) override;

    // Loads inside an update bracket, closed also when loading raises.
    void LoadIni(TCustomIniFile &Ini);
    void SaveIni(TCustomIniFile &Ini);

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCnt > 0; }

protected:
    // Registers with the list (which loads the page at once). Call at the end of the
    // page's constructor; ACfgList may be null (the page then belongs to no list).
    void Register(TGlbCfgList *ACfgList);
    // Leaves the list: the page's settings go into the INI object. Every page calls
    // this first in its destructor, while its SaveToIni can still be reached. Errors are
    // logged, not raised (it runs in destructors).
    void Unregister() noexcept;

private:
    TGlbCfgList *FCfgList = nullptr;
    std::unique_ptr<TInterfaceNotifier> FNotifier;
    int FUpdateCnt = 0;
};
