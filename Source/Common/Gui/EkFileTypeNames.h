#pragma once
// The names the program's file dialogs give the kinds of files in their "Typ" column, in
// the program's language. Qt's own names are the system's MIME descriptions, in the
// language of the system ("plain text document", "XML document", "Folder") whatever
// language the program speaks.

#include <QCoreApplication>
#include <QFileIconProvider>

class TFileTypeNames : public QFileIconProvider
{
    Q_DECLARE_TR_FUNCTIONS(TFileTypeNames)

public:
    // "Ordner" for a folder, the program's name for its own kinds of files ("LDF-Werkstück",
    // "Jobliste", ...), "<SUFFIX>-Datei" for any other file and "Datei" for one without
    // suffix. Safe to call from any thread: the file dialog's model asks from its own.
    QString type(const QFileInfo &Info) const override;
    // The name of a file with the suffix Suffix (without the point), as type() gives it.
    static QString OfSuffix(const QString &Suffix);
    // Every name type() gives besides the "<SUFFIX>-Datei" names: what the column must show.
    static QStringList Names();
};
