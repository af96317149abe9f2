#pragma once
// "Choose a folder" for the settings pages and the editor: the file dialog in folder mode at
// the size every file dialog of the program opens at, so that a long folder path shows
// whole (Qt's own folder picker opens at its size hint and cuts it).

#include <QString>

class QWidget;

// Asks for a folder, starting in Start (or beside it where Start is a file). The dialog is
// the platform's own where it has one, shows folders only and is sized by SizeFileDialog.
// Returns the chosen folder, or an empty string when the user cancels.
QString ChooseFolder(QWidget *Parent, const QString &Caption, const QString &Start);
