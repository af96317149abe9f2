#include "Common/Gui/EkFileDialogTexts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

#include <cmath>

namespace
{

// The file model's columns.
enum { cColumnSize = 1, cColumnType = 2, cColumnDate = 3 };

} // namespace

TFileDialogTexts::TFileDialogTexts(QObject *Parent)
    : QIdentityProxyModel(Parent)
{
}

QString TFileDialogTexts::SizeText(qint64 Bytes)
{
    if (Bytes < 1024) {
        const int count = Bytes < 0 ? 0 : int(Bytes);
        return QCoreApplication::translate("TFileDialogTexts", "%n Byte", nullptr, count);
    }
    static const char *const units[] = {
        QT_TRANSLATE_NOOP("TFileDialogTexts", "%1 KB"),
        QT_TRANSLATE_NOOP("TFileDialogTexts", "%1 MB"),
        QT_TRANSLATE_NOOP("TFileDialogTexts", "%1 GB"),
        QT_TRANSLATE_NOOP("TFileDialogTexts", "%1 TB"),
    };
    // One decimal; a size that rounds up to 1024 of a unit is written in the next one.
    double value = double(Bytes) / 1024.0;
    size_t unit = 0;
    while (unit + 1 < std::size(units) && std::round(value * 10.0) / 10.0 >= 1024.0) {
        value /= 1024.0;
        ++unit;
    }
    return QCoreApplication::translate("TFileDialogTexts", units[unit]).arg(QLocale().toString(value, 'f', 1));
}

QString TFileDialogTexts::DateText(const QDateTime &Time)
{
    // The pattern is the language's: the system's locale would write "17 Dec 2026".
    return Time.toString(QCoreApplication::translate("TFileDialogTexts", "dd.MM.yyyy HH:mm"));
}

QVariant TFileDialogTexts::data(const QModelIndex &Index, int Role) const
{
    if (Role == Qt::DisplayRole && Index.column() == cColumnDate) {
        if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
            if (QIdentityProxyModel::data(Index, Role).toString().isEmpty())
                return QString();
            return DateText(files->lastModified(mapToSource(Index)));
        }
    }
    if (Role == Qt::DisplayRole && (Index.column() == cColumnSize || Index.column() == cColumnType)) {
        if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
            // Where the model shows nothing (a file it has not read yet, a folder's size),
            // nothing is shown; it tells the list when it has read the file.
            if (QIdentityProxyModel::data(Index, Role).toString().isEmpty())
                return QString();
            const QModelIndex source = mapToSource(Index);
            if (Index.column() == cColumnType)
                return FTypeNames.type(files->fileInfo(source));
            return SizeText(files->size(source));
        }
    }
    return QIdentityProxyModel::data(Index, Role);
}

void TFileDialogTexts::Install(QFileDialog &Dialog)
{
    if (qobject_cast<TFileDialogTexts *>(Dialog.proxyModel()))
        return;
    // The system's own dialog speaks the system's language and has no list to set.
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto *texts = new TFileDialogTexts(&Dialog); // the dialog owns it
    // The file model names the files it reads from now on with the program's names too,
    // which a sort by type follows; files it read before keep the system's names there
    // (only that sort's order shows them). The list's texts come from this model alone.
    Dialog.setIconProvider(&texts->TypeNames());
    Dialog.setProxyModel(texts);
}
