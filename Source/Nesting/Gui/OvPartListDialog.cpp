#include "Nesting/Gui/OvPartListDialog.h"

#include "Common/Gui/EkFileDialogSize.h"
#include "Common/Gui/EkFileDialogSuffix.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

std::unique_ptr<QFileDialog> MakePartListDialog(
    QWidget *Parent, const QString &Preset, bool Save, const QString &Folder)
{
    auto dialog = std::make_unique<QFileDialog>(Parent);
    dialog->setObjectName(QStringLiteral("PartListDialog"));
    // Qt's own dialog on every desktop, as the document dialogs: it adds the suffix.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // In the order of the suffixes below.
    const QStringList filters = (Save
            ? QCoreApplication::translate("TFrEditorNesting", "Teilelisten (*.xprt);;CSV-Dateien (*.csv)")
            : QCoreApplication::translate(
                "TFrEditorNesting", "Teilelisten (*.xprt);;CSV-Dateien (*.csv);;Schnittpläne (*.xpln)"))
                                    .split(QStringLiteral(";;"));
    static const QStringList suffixes { QStringLiteral("xprt"), QStringLiteral("csv"), QStringLiteral("xpln") };
    dialog->setNameFilters(filters);
    int chosen = 0;
    if (!Preset.isEmpty()) {
        const QFileInfo preset(Preset);
        dialog->setDirectory(preset.absolutePath());
        const int known = int(suffixes.indexOf(preset.suffix().toLower()));
        if (known >= 0 && known < filters.size())
            chosen = known;
        dialog->selectFile(Save ? preset.completeBaseName() : preset.fileName());
    } else if (!Folder.isEmpty() && QFileInfo(Folder).isDir()) {
        dialog->setDirectory(Folder);
    }
    FollowFileTypeWithSuffix(*dialog, suffixes, chosen);
    SizeFileDialog(*dialog);
    return dialog;
}
