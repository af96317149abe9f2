#pragma once
// "Open a file" and "save as" for the places that need no more than a caption, a start
// and a filter: the file dialog at the size every file dialog of the program opens at, so
// that a long folder path shows whole (Qt's own opens at its size hint and cuts it).

#include <QString>

class QFileDialog;
class QWidget;

// Runs Dialog, set up by the caller, at the size every file dialog of the program opens
// at. Returns the first file (or folder) chosen, or an empty string when the user cancels.
QString RunSizedFileDialog(QFileDialog &Dialog);

// Asks for an existing file, starting at Start (a folder, or a file to propose).
// Returns the chosen file, or an empty string when the user cancels.
QString ChooseFileToOpen(QWidget *Parent, const QString &Caption, const QString &Start,
    const QString &Filter = QString());

// Asks for a file to write, starting at Start; a file that exists is only taken once the
// user confirmed to replace it. Returns an empty string when the user cancels.
QString ChooseFileToSave(QWidget *Parent, const QString &Caption, const QString &Start,
    const QString &Filter = QString());
