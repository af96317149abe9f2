/*
 * Sets up a folder dialog and lets RunSizedFileDialog size and run it.
 */
#include "Common/Gui/EkChooseFolder.h"

#include "Common/Gui/EkChooseFile.h"

#include <QFileDialog>

QString ChooseFolder(QWidget *Parent, const QString &Caption, const QString &Start)
{
    // What QFileDialog::getExistingDirectory does, with the program's dialog size.
    QFileDialog dialog(Parent, Caption, Start);
    dialog.setFileMode(QFileDialog::Directory);
    // ShowDirsOnly has an effect only in Directory mode, hence the mode above.
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return RunSizedFileDialog(dialog);
}
