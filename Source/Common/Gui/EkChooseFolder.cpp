#include "Common/Gui/EkChooseFolder.h"

#include "Common/Gui/EkFileDialogSize.h"

#include <QFileDialog>

QString ChooseFolder(QWidget *Parent, const QString &Caption, const QString &Start)
{
    // What QFileDialog::getExistingDirectory does, with the program's dialog size.
    QFileDialog dialog(Parent, Caption, Start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    SizeFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
