#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgBackup.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/OvFileSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QString IniFloatFormat = QStringLiteral("0.###");

// The name with its extension replaced (or added when it has none).
QString ChangeFileExt(const QString &FileName, const QString &Ext)
{
    const qsizetype slash = FileName.lastIndexOf(u'/');
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return (dot > slash ? FileName.left(dot) : FileName) + Ext;
}

QString FolderOf(const QString &FileName)
{
    return QFileInfo(FileName).absolutePath();
}

// When the common application-data folder is read-only and the user has none yet, the
// user's folder starts as a copy of the common one.
void CheckUserDataFolder()
{
    const QString common = CommonAppDataDir();
    if (QFileInfo(common).isDir() && FileIsReadOnly(common) && !QFileInfo::exists(UserAppDataDir()))
        InitUserData();
}

} // namespace

EIniFileNotFound::EIniFileNotFound(const QString &LastTried)
    : Exception(QStringLiteral("Inifile nicht gefunden: ") + LastTried)
{
}

// ---------------------------------------------------------------------------------------
// TGlbCfgList

TGlbCfgList::TGlbCfgList(const QString &AProgramFileName)
    : FProgramFileName(AProgramFileName)
{
    Reload();
}

TGlbCfgList::~TGlbCfgList()
{
    try {
        SaveToFile(QString());
    } catch (const Exception &e) {
        // Nothing can be raised at program end; the message is all that can be kept.
        qWarning().noquote() << e.Message();
    }
}

QString TGlbCfgList::FileName() const
{
    return FIni ? FIni->FileName() : QString();
}

QString TGlbCfgList::LocateIniFile(const QString &AFileName, QString *LastTried)
{
    if (QFileInfo(AFileName).isFile())
        return AFileName;
    CheckUserDataFolder();
    const QString name = QFileInfo(AFileName).fileName();
    QString candidate;
    for (const QString &dir : { CommonAppDataDir(), UserAppDataDir() }) {
        candidate = AbsolutePath(dir, name);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    if (LastTried)
        *LastTried = candidate;
    return QString();
}

QString TGlbCfgList::OwnIniFileName(const QString &AProgramFileName)
{
    QString program = AProgramFileName.isEmpty() ? ModuleFileName() : AProgramFileName;
    if (program.isEmpty())
        program = QStringLiteral("Orvano");
    // A settings file named with its extension in capitals (as Windows installations
    // write "ORVANO.INI") is that file, not a lower-case one beside it.
    if (QFileInfo(program).suffix().compare(QStringLiteral("ini"), Qt::CaseInsensitive) == 0)
        return program;
    return ChangeFileExt(program, QStringLiteral(".ini"));
}

QString TGlbCfgList::WritableOwnIniFileName(const QString &AProgramFileName)
{
    const QString own = OwnIniFileName(AProgramFileName);
    const QString name = QFileInfo(own).fileName();
    CheckUserDataFolder();
    for (const QString &dir : { FolderOf(own), CommonAppDataDir() }) {
        const QFileInfo folder(dir);
        if (!dir.isEmpty() && folder.isDir() && folder.isWritable())
            return AbsolutePath(dir, name);
    }
    return AbsolutePath(UserAppDataDir(), name);
}

QString TGlbCfgList::CreateOwnIniFile(const QString &AProgramFileName, QString *Error)
{
    const QString own = OwnIniFileName(AProgramFileName);
    if (!LocateIniFile(own).isEmpty())
        return QString();
    const QString fallback = FolderOf(own) + QStringLiteral("/Orvano.ini");
    QFile source(fallback);
    if (!QFileInfo(fallback).isFile() || !source.open(QIODevice::ReadOnly))
        return QString();
    // The default's opening comment says that it is the read-only default; the copy is
    // the program's own settings file, so the comment stays behind.
    QByteArray content = source.readAll();
    qsizetype start = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < content.size() && content.at(start) == ';') {
        const qsizetype end = content.indexOf('\n', start);
        start = end < 0 ? content.size() : end + 1;
    }
    content.remove(content.startsWith("\xEF\xBB\xBF") ? 3 : 0,
        start - (content.startsWith("\xEF\xBB\xBF") ? 3 : 0));
    const QString error = SaveFileContent(own, content);
    if (Error)
        *Error = error;
    return error.isEmpty() ? own : QString();
}

QStringList TGlbCfgList::Reload()
{
    LoadFromFile(OwnIniFileName(FProgramFileName));
    for (TGlbCfgBase *page : FList)
        page->AfterReload();
    QStringList failures;
    for (TGlbCfgBase *page : FList)
        page->AddReloadFailures(failures);
    failures.removeDuplicates();
    return failures;
}

void TGlbCfgList::LoadFromFile(const QString &AFileName)
{
    if (!AFileName.isEmpty()) {
        // Read whole before anything is taken: a file that does not read leaves the
        // settings and the file they are written to as they were.
        bool readOnly = false;
        QString lastTried;
        QString found = LocateIniFile(AFileName, &lastTried);
        if (found.isEmpty()) {
            // The fallback beside the requested file is used, but never written.
            found = LocateIniFile(FolderOf(AFileName) + QStringLiteral("/Orvano.ini"), &lastTried);
            if (found.isEmpty())
                throw EIniFileNotFound(lastTried);
            readOnly = true;
        }
        auto ini = std::make_unique<TExtMemInifile>(found, IniFloatFormat, TIniLines::Entries);

        const QString foreign
            = ini->ReadString(QStringLiteral("Foreign"), QStringLiteral("Inifile"), QString());
        if (!foreign.isEmpty()) {
            readOnly = !ini->ReadBool(QStringLiteral("Foreign"), QStringLiteral("UpdateIni"), true);
            readOnly
                = ini->ReadBool(QStringLiteral("Foreign"), QStringLiteral("ReadOnly"), readOnly);
            ini.reset();
            const QString redirected = AbsolutePath(FolderOf(AFileName), foreign.trimmed());
            found = LocateIniFile(redirected, &lastTried);
            if (found.isEmpty())
                throw EIniFileNotFound(lastTried);
            // The redirected file's own `Foreign` section is not followed.
            ini = std::make_unique<TExtMemInifile>(found, IniFloatFormat, TIniLines::Entries);
        }
        FIni = std::move(ini);
        FReadOnly = readOnly;
    }
    if (!FIni)
        return;
    for (TGlbCfgBase *page : FList)
        page->LoadIni(*FIni);
}

QString TGlbCfgList::WriteRefusal() const
{
    if (FReadOnly)
        return QCoreApplication::translate("TGlbCfgList", "die Einstellungen sind schreibgeschützt geöffnet");
    if (FWriteProtected)
        return QCoreApplication::translate("TGlbCfgList", "die Einstellungen werden nur gelesen");
    if (!FIni)
        return QString();
    // A file the user may not write (or on a read-only file system) is kept as it is; the
    // system says why. A file marked read-only (no write permission for its owner) is
    // kept as well, also for a user whom the system would let write it.
    const QByteArray path = QFile::encodeName(FIni->FileName());
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return QString();
    if (::access(path.constData(), W_OK) != 0) {
        const int error = errno;
        return error == EACCES ? QCoreApplication::translate("TGlbCfgList", "die Datei ist schreibgeschützt")
                               : qt_error_string(error);
    }
    if ((st.st_mode & S_IWUSR) == 0)
        return QCoreApplication::translate("TGlbCfgList", "die Datei ist schreibgeschützt");
    // The file is written beside and renamed over: its folder must take a new file.
    const QString folder = QFileInfo(FIni->FileName()).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        const int error = errno;
        return error == EACCES ? QCoreApplication::translate("TGlbCfgList", "der Ordner %1 ist schreibgeschützt")
                                     .arg(QDir::toNativeSeparators(folder))
                               : qt_error_string(error);
    }
    return QString();
}

bool TGlbCfgList::SaveToFile(const QString &AFileName)
{
    // The settings pages write their floats with the point, whatever the locale:
    // a plain INI object here would store decimal commas that read back as defaults.
    if (!AFileName.isEmpty())
        FIni = std::make_unique<TExtMemInifile>(AFileName, IniFloatFormat);
    if (!FIni)
        return false;
    for (TGlbCfgBase *page : FList)
        page->SaveIni(*FIni);
    if (!WriteRefusal().isEmpty())
        return false;
    FIni->UpdateFile();
    return true;
}

bool TGlbCfgList::Backup()
{
    bool all = true;
    for (TGlbCfgBase *page : FList) {
        bool allow = true;
        page->CanBackup(allow);
        all = all && allow;
    }
    if (all)
        SaveToFile(QString());
    return all;
}

void TGlbCfgList::AddFavorites(QStringList &Target)
{
    for (TGlbCfgBase *page : FList)
        page->AddFavorites(Target);
}

void TGlbCfgList::AddCfg(TGlbCfgBase *Value)
{
    EK_ASSERT(Value != nullptr);
    FList.push_back(Value);
    if (FIni)
        Value->LoadIni(*FIni);
}

void TGlbCfgList::RemoveCfg(TGlbCfgBase *Value)
{
    // The page leaves the list even when its last save fails (a file of its own in a
    // folder the user may not write): it is on its way out, and the list must never
    // reach it again.
    FList.erase(std::remove(FList.begin(), FList.end(), Value), FList.end());
    if (FIni)
        Value->SaveIni(*FIni);
}

void ReplaceIniSection(TCustomIniFile &Ini, const QString &Section, const QStringList &Lines)
{
    QStringList present = Ini.ReadSectionValues(Section);
    while (!present.isEmpty() && present.last().trimmed().isEmpty())
        present.removeLast();
    if (present == Lines && (!Lines.isEmpty() || Ini.SectionExists(Section)))
        return;
    Ini.EraseSection(Section);
    for (const QString &line : Lines) {
        const qsizetype eq = line.indexOf(u'=');
        Ini.WriteString(Section, eq < 0 ? line : line.left(eq), eq < 0 ? QString() : line.mid(eq + 1));
    }
}

// ---------------------------------------------------------------------------------------
// TGlbCfgBase

TGlbCfgBase::TGlbCfgBase() = default;

TGlbCfgBase::~TGlbCfgBase()
{
    Unregister();
}

void TGlbCfgBase::Register(TGlbCfgList *ACfgList)
{
    EK_ASSERT(FCfgList == nullptr);
    FCfgList = ACfgList;
    if (FCfgList)
        FCfgList->AddCfg(this);
}

void TGlbCfgBase::Unregister() noexcept
{
    TGlbCfgList *list = FCfgList;
    FCfgList = nullptr;
    if (!list)
        return;
    try {
        list->RemoveCfg(this);
    } catch (const Exception &e) {
        // Called from destructors: the error cannot go anywhere but the log.
        qWarning().noquote() << e.Message();
    }
}

TInterfaceNotifier &TGlbCfgBase::Notifier()
{
    if (!FNotifier)
        FNotifier = std::make_unique<TInterfaceNotifier>(nullptr, ClassName(*this));
    return *FNotifier;
}

void TGlbCfgBase::LoadFromIni(TCustomIniFile &) { }

void TGlbCfgBase::SaveToIni(TCustomIniFile &) { }

void TGlbCfgBase::UpdateStateChanged(bool) { }

void TGlbCfgBase::CanBackup(bool &) { }

void TGlbCfgBase::AfterReload() { }

void TGlbCfgBase::AddReloadFailures(QStringList &Target)
{
    if (!FNotifier)
        return;
    FNotifier->IterateClients([&Target](IInterface *Client) {
        if (auto *client = Supports<INotifyReload>(Client))
            if (const QString failure = client->ReloadFailure(); !failure.isEmpty())
                Target << failure;
    });
}

void TGlbCfgBase::AddFavorites(QStringList &) { }

void TGlbCfgBase::RegisterNotify(IInterface *Value)
{
    Notifier().AddClient(Value);
}

void TGlbCfgBase::DeregisterNotify(IInterface *Value)
{
    Notifier().RemoveClient(Value);
}

void TGlbCfgBase::LoadIni(TCustomIniFile &Ini)
{
    BeginUpdate();
    try {
        LoadFromIni(Ini);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TGlbCfgBase::SaveIni(TCustomIniFile &Ini)
{
    SaveToIni(Ini);
}

void TGlbCfgBase::BeginUpdate()
{
    if (++FUpdateCnt == 1)
        UpdateStateChanged(true);
}

void TGlbCfgBase::EndUpdate()
{
    EK_ASSERT(FUpdateCnt > 0);
    if (--FUpdateCnt == 0)
        UpdateStateChanged(false);
}
