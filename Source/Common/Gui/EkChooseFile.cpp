/*
 * Builds a file dialog for opening or saving and hands it to RunSizedFileDialog, which sizes it,
 * runs it modally and returns the first selected path.
 */
#include "Common/Gui/EkChooseFile.h"

#include "Common/Gui/EkFileDialogSize.h"

#include <QFileDialog>

namespace
{

// What QFileDialog's static functions do, with the program's dialog size.
QString RunChooseFileDialog(QWidget *Parent, const QString &Caption, const QString &Start,
    const QString &Filter, QFileDialog::AcceptMode Accept, QFileDialog::FileMode Mode)
{
    QFileDialog dialog(Parent, Caption, Start, Filter);
    dialog.setAcceptMode(Accept);
    // ExistingFile accepts only a file that is there; AnyFile also takes a name not yet on disk,
    // which saving needs.
    dialog.setFileMode(Mode);
    return RunSizedFileDialog(dialog);
}

} // namespace

QString RunSizedFileDialog(QFileDialog &Dialog)
{
    SizeFileDialog(Dialog);
    if (Dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) yields an empty string for an empty list, where indexing would fail.
    return Dialog.selectedFiles().value(0);
}

QString ChooseFileToOpen(
    QWidget *Parent, const QString &Caption, const QString &Start, const QString &Filter)
{
    return RunChooseFileDialog(
        Parent, Caption, Start, Filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString ChooseFileToSave(
    QWidget *Parent, const QString &Caption, const QString &Start, const QString &Filter)
{
    return RunChooseFileDialog(
        Parent, Caption, Start, Filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}
