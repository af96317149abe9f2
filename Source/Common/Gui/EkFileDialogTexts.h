#pragma once
// The texts of a file dialog's file list in the program's language. Qt's file model writes
// the "Typ" column with the system's MIME descriptions and the "Größe" column with the
// units of the system's locale ("12 bytes", "1.5 KiB") and the "Änderungsdatum" column
// in the system's date format ("17 Dec 2026"), all in the system's language, while the
// program may speak German or English: this model, put between the dialog and its file
// model, writes them in the program's language. The numbers keep the locale the
// program's numeric fields use.

#include "Common/Gui/EkFileTypeNames.h"

#include <QDateTime>
#include <QIdentityProxyModel>

class QFileDialog;

class TFileDialogTexts : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit TFileDialogTexts(QObject *Parent = nullptr);

    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;

    // The names the "Typ" column shows; the dialog's file model names with them too.
    TFileTypeNames &TypeNames() { return FTypeNames; }

    // A file's size as the "Größe" column shows it: "512 Byte", "1,5 KB", "12,3 MB".
    static QString SizeText(qint64 Bytes);
    // A file's time of change as the date column shows it: "17.12.2026 14:05" in German.
    static QString DateText(const QDateTime &Time);

    // Puts the program's texts into Dialog's file list (once; a later call changes
    // nothing). Makes the dialog Qt's own, whose list these texts reach.
    static void Install(QFileDialog &Dialog);

private:
    TFileTypeNames FTypeNames;
};
