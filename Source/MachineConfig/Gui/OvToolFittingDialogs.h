#pragma once
// The open and save dialogs of the tool fitting (".OvTCF") of the current machine:
// default extension "OvTCF", the filter "Werkzeugbestückung (*.OvTCF)", the
// configuration folder of the folder settings as the folder to start in and the
// current fitting file as the name offered.

#include <QFileDialog>
#include <QString>
#include <memory>

class TGlobalMachine;

// The dialog, not yet shown (Save: a file-save dialog, else a file-open dialog).
std::unique_ptr<QFileDialog> CreateToolFittingDialog(bool Save, const QString &Initial, QWidget *Parent = nullptr);
// Shows the dialog; the chosen name, empty for cancel.
QString ToolFittingSaveDialog(const QString &Initial);
QString ToolFittingOpenDialog(const QString &Initial);
// Where a save dialog of a program working on a temporary copy of the configuration
// Source starts: Source when the user may write there, else the user's documents folder
// (made when missing), else the home folder; never the copy, which goes at the end.
QString LastingSaveFolder(const QString &Source);
// File lies in Folder or below it.
bool LiesBelow(const QString &File, const QString &Folder);
// Gives Machine both dialogs (SaveConfiguration and OpenConfiguration ask through them).
void InstallToolFittingDialogs(TGlobalMachine &Machine);
