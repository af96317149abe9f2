/*
 * Shows the file dialogs for opening, inserting and saving workpiece files. Each public method
 * fills a TRequest and hands it to Run, which picks the classic or plain form, builds the type
 * list, shows a QFileDialog and returns the chosen paths. The type index of each dialog is read in
 * the constructor, changed by Run and written back in the destructor, so the settings object must
 * outlive this one. The free functions turn a filter string into types, name filters and suffixes.
 */
#include "ZelvDoc/Gui/DZelvDocFileDialogs.h"

#include "Common/EkInifilesExt.h"
#include "Common/Gui/EkFileDialogSize.h"
#include "Common/Gui/EkFileDialogSuffix.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/Gui/RZelvDocPreview.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

namespace
{

const QString &FileDialogsSection()
{
    static const QString s = QStringLiteral("dmZelvDocFileDialogs");
    return s;
}

// The stored keys: FilterIndex of the classic dialogs, FileTypeIndex of the plain ones
// (1-based, as the settings file has always held them).
QString FileDialogsKey(int Dialog)
{
    // The order must match TDialog, whose values index this array: dlgOpen gives
    // "DlgOpenFile.FilterIndex", newSave gives "NewSaveFile.FileTypeIndex".
    static const char *const names[] = { "DlgOpenFile", "DlgSaveFile", "DlgInsertFile", "NewOpenFile",
        "NewSaveFile", "NewInsertFile" };
    return QString::fromLatin1(names[Dialog])
        + (Dialog < TdmZelvDocFileDialogs::newOpen ? QStringLiteral(".FilterIndex")
                                                   : QStringLiteral(".FileTypeIndex"));
}

bool FileDialogsShowPreview()
{
    const TGlbCfgSystem *s = GlbCfgSystem();
    // Without a system configuration the plain dialogs are used.
    return s && s->ShowPreview();
}

QString FileDialogsLdfDir()
{
    const TGlbCfgPathes *p = GlbCfgPathes();
    return p ? p->FullLdfDir() : QDir::currentPath();
}

QString FileDialogsGroupDir()
{
    const TGlbCfgPathes *p = GlbCfgPathes();
    return p ? p->FullGroupDir() : QDir::currentPath();
}

QString FileDialogsAbsolute(const QString &Name, const QString &Base)
{
    // A name that is already absolute ignores Base; "a/../b.ldf" with Base "/docs" becomes
    // "/docs/b.ldf".
    return QDir::cleanPath(QDir(Base).absoluteFilePath(Name));
}

} // namespace

QList<TZelvDocFileType> ZelvDocFileTypes(const QString &FilterList)
{
    QList<TZelvDocFileType> result;
    const QStringList parts = FilterList.split(QLatin1Char('|'));
    // Steps over whole pairs: "A|*.a|B|*.b" gives two types, a last description without a mask is
    // dropped, and an empty string gives no types.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result.append({ parts[i], parts[i + 1] });
    return result;
}

int ZelvDocFileTypeIndexFor(const QList<TZelvDocFileType> &Types, int Current, const QString &FileName)
{
    const QString ext = FileExtension(FileName);
    if (ext.isEmpty())
        return Current;
    const QString pattern = QStringLiteral("*.") + ext;
    // The current type wins if it fits, so a choice among several types with the same extension is
    // kept. A "*.*" mask does not contain "*.dxf", so a .dxf name moves the choice from all files
    // to the first type that lists it.
    if (Current >= 0 && Current < Types.size() && Types[Current].Mask.contains(pattern, Qt::CaseInsensitive))
        return Current;
    for (int i = 0; i < Types.size(); ++i)
        if (Types[i].Mask.contains(pattern, Qt::CaseInsensitive))
            return i;
    return Current;
}

QString ZelvDocMaskExtension(const QString &Mask)
{
    // Only the first pattern counts: "*.dxf;*.DXF" gives "dxf". An extension with a wildcard gives
    // an empty string, as it cannot be appended to a name.
    const QString first = Mask.section(QLatin1Char(';'), 0, 0).trimmed();
    const qsizetype dot = first.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QString ext = first.mid(dot + 1);
    return ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')) ? QString() : ext;
}

QString ZelvDocNameFilter(const TZelvDocFileType &Type)
{
    QString description = Type.Description.trimmed();
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // With open > 0, a description that is nothing but parentheses keeps its text instead of
    // becoming empty.
    if (open > 0 && description.endsWith(QLatin1Char(')')))
        description = description.left(open).trimmed();
    // Files from other systems often come in capitals; the file system tells them apart.
    QStringList patterns;
    for (const QString &m : Type.Mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = m.trimmed();
        // "*.dxf" yields "*.dxf" and "*.DXF", and "*.Dxf" yields three patterns. For "*.*" the
        // first variant is "*", and the two case variants are left out by the test below.
        for (const QString &v : { p == QStringLiteral("*.*") ? QStringLiteral("*") : p, p.toLower(), p.toUpper() })
            if (v != QStringLiteral("*.*") && !patterns.contains(v))
                patterns.append(v);
    }
    return QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
}

// ----- TdmZelvDocFileDialogs ----------------------------------------------------------------

struct TdmZelvDocFileDialogs::TRequest {
    // One of the three classic values; Run adds newOpen to reach the plain counterpart.
    TDialog Dialog;
    QString Title;
    QFileDialog::FileMode Mode;
    bool Save;
    // Takes effect in the classic form only.
    bool AllFiles;
    // May be relative to BaseDir; when empty, the dialog starts in BaseDir with no name.
    QString FileName;
    QString BaseDir;
    // Lets the extension of FileName override the stored type.
    bool SelectTypeFromName;
};

TdmZelvDocFileDialogs::TdmZelvDocFileDialogs(QWidget *ParentWindow, TCustomIniFile *Settings)
    : FParentWindow(ParentWindow)
    , FSettings(Settings)
{
    // Stored values are 1-based, so the default 1 becomes index 0, and a stored 0 or less also
    // ends at 0. The upper limit is applied in Run, where the number of types is known.
    if (FSettings)
        for (int d = 0; d < DialogCount; ++d)
            FTypeIndex[d] = std::max(0, FSettings->ReadInteger(FileDialogsSection(), FileDialogsKey(d), 1) - 1);
}

TdmZelvDocFileDialogs::~TdmZelvDocFileDialogs()
{
    // The registered function captures this object, so it must be withdrawn before the object is
    // gone.
    if (FGroupRequestRegistered)
        SetRequestGroupFileName(nullptr);
    if (FSettings)
        for (int d = 0; d < DialogCount; ++d)
            FSettings->WriteInteger(FileDialogsSection(), FileDialogsKey(d), FTypeIndex[d] + 1);
}

void TdmZelvDocFileDialogs::RegisterGroupFileRequest()
{
    SetRequestGroupFileName([this](QString &Name) { return InsertZelvDoc(Name); });
    FGroupRequestRegistered = true;
}

TZelvDocPreview *TdmZelvDocFileDialogs::AttachPreview(QFileDialog &Dialog)
{
    auto *preview = new TZelvDocPreview(&Dialog);
    // The enlarged preview may take the whole screen.
    if (const QScreen *screen = FParentWindow ? FParentWindow->screen() : QGuiApplication::primaryScreen())
        preview->SetPreviewSize(screen->availableGeometry().size());
    // Qt's own dialog uses a grid layout. The preview goes into a new column right of the existing
    // ones and spans all rows.
    if (auto *grid = qobject_cast<QGridLayout *>(Dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    // The dialog owns the preview, and the preview as context object ends the connection with it.
    connect(&Dialog, &QFileDialog::currentChanged, preview,
        [preview](const QString &Path) { preview->ShowFile(Path); });
    return preview;
}

QStringList TdmZelvDocFileDialogs::Run(const TRequest &R)
{
    const bool classic = FileDialogsShowPreview();
    // The classic and plain forms keep separate type indexes: dlgSave is slot 1 in the classic
    // form and slot 4 in the plain one.
    const int slot = classic ? R.Dialog : R.Dialog + newOpen;
    const TFilterKind kind = R.Save ? TFilterKind::Exporter : TFilterKind::Importer;
    const QList<TZelvDocFileType> types
        = ZelvDocFileTypes(FileFilterList().FilterList(kind, classic && R.AllFiles));

    QFileDialog dialog(FParentWindow, R.Title);
    dialog.setObjectName(FileDialogsKey(slot).section(QLatin1Char('.'), 0, 0));
    // The preview and the favourite folders live in Qt's own dialog on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(R.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(R.Mode);
    if (R.Save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // Both lists run parallel to types, so one index fits all three.
    QStringList filters;
    QStringList suffixes;
    for (const TZelvDocFileType &t : types) {
        filters.append(ZelvDocNameFilter(t));
        suffixes.append(ZelvDocMaskExtension(t.Mask));
    }
    dialog.setNameFilters(filters);
    // The stored index may come from a longer list. Without types the clamp is skipped, because
    // its upper bound of -1 would lie below the lower one.
    int index = types.isEmpty() ? 0 : std::clamp(FTypeIndex[slot], 0, int(types.size()) - 1);
    QString folder = R.BaseDir;
    QString name;
    if (!R.FileName.isEmpty()) {
        const QString full = FileDialogsAbsolute(R.FileName, R.BaseDir);
        folder = QFileInfo(full).absolutePath();
        // When saving, the last extension is left off, "part.v2.ldf" becoming "part.v2", as the
        // suffix is set to follow the chosen type.
        name = R.Save ? QFileInfo(full).completeBaseName() : QFileInfo(full).fileName();
        if (R.SelectTypeFromName)
            index = ZelvDocFileTypeIndexFor(types, index, full);
    }
    if (!classic) {
        QStringList favourites;
        if (TGlbCfgList *cfg = GlbCfgList())
            cfg->AddFavorites(favourites);
        QList<QUrl> urls;
        for (const QString &f : favourites)
            urls.append(QUrl::fromLocalFile(f));
        // An empty list is not set, so Qt's default sidebar stays.
        if (!urls.isEmpty())
            dialog.setSidebarUrls(urls);
    }
    // The documents folder of the settings may not have been made yet: it is made now,
    // so that the first dialog opens there and not in the program's folder.
    if (!QFileInfo(folder).isDir() && !folder.isEmpty() && folder == R.BaseDir)
        QDir().mkpath(folder);
    dialog.setDirectory(folder);
    FollowFileTypeWithSuffix(dialog, suffixes, index);
    if (types.isEmpty())
        dialog.setDefaultSuffix(QStringLiteral("ldf"));
    // Comes after setDirectory, since the bare name is looked up in the dialog's current folder.
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (classic && !R.Save)
        FPreview = AttachPreview(dialog);
    SizeFileDialog(dialog);
    QStringList chosen;
    // FPreview points at a child of the local dialog, so it must be cleared on the exception path
    // as well, or Preview() would hand out a dead pointer.
    try {
        chosen = OnExecute ? OnExecute(dialog)
                           : (dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList());
    } catch (...) {
        FPreview = nullptr;
        throw;
    }
    FPreview = nullptr;
    // The type is kept after a cancel too. If the selected filter is not in the list, indexOf
    // gives -1 and the old index stays.
    const int selected = int(filters.indexOf(dialog.selectedNameFilter()));
    if (selected >= 0)
        FTypeIndex[slot] = selected;
    return chosen;
}

bool TdmZelvDocFileDialogs::LoadZelvDoc(QString &AFileName)
{
    const QStringList chosen = Run({ dlgOpen, tr("Datei öffnen"), QFileDialog::ExistingFile, false, true,
        AFileName, FileDialogsLdfDir(), true });
    // A cancel leaves AFileName as the caller passed it.
    if (chosen.isEmpty())
        return false;
    AFileName = chosen.first();
    return true;
}

bool TdmZelvDocFileDialogs::InsertZelvDoc(QString &AFileName)
{
    // The last argument is false: the extension of a given name does not change the type the user
    // last chose.
    const QStringList chosen = Run({ dlgInsert, tr("Datei einfügen"), QFileDialog::ExistingFile, false, true,
        AFileName, FileDialogsGroupDir(), false });
    if (chosen.isEmpty())
        return false;
    AFileName = chosen.first();
    return true;
}

bool TdmZelvDocFileDialogs::InsertZelvDoc(QStringList &Files)
{
    // Emptied before the dialog runs, so an exception from Run leaves no old names behind.
    Files.clear();
    Files = Run({ dlgInsert, tr("Datei einfügen"), QFileDialog::ExistingFiles, false, true, QString(),
        FileDialogsGroupDir(), false });
    return !Files.isEmpty();
}

bool TdmZelvDocFileDialogs::SaveZelvDoc(QString &AFileName)
{
    const QStringList chosen = Run({ dlgSave, tr("Datei speichern"), QFileDialog::AnyFile, true, false,
        AFileName, FileDialogsLdfDir(), true });
    if (chosen.isEmpty())
        return false;
    // Set before the checks below, so after false AFileName may already hold the chosen name; only
    // a cancel leaves it unchanged.
    AFileName = chosen.first();
    // A name typed with folders that do not exist (a slip of the hand as often as not)
    // makes them only when the user says so.
    const QString folder = QFileInfo(AFileName).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        const QString question = tr("Den Ordner %1 gibt es nicht. Soll er angelegt werden?")
                                     .arg(QDir::toNativeSeparators(folder));
        // No is the default button, so pressing Enter creates nothing.
        const bool yes = OnAsk ? OnAsk(question)
                               : QMessageBox::question(FParentWindow, tr("Datei speichern"), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes;
        if (!yes)
            return false;
        // Creates missing parent folders as well.
        if (!QDir().mkpath(folder)) {
            QMessageBox::warning(FParentWindow, tr("Datei speichern"),
                tr("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(folder)));
            return false;
        }
    }
    // Read-only: no write permission for us, or none at all (which a superuser could
    // ignore, but the file is marked read-only all the same).
    const QFileInfo info(AFileName);
    const bool readOnly = !info.isWritable()
        || !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    // A new file also counts as not writable in QFileInfo, so exists() is needed here: without it
    // no new name could be saved.
    return !(info.exists() && readOnly);
}
