#include "Editor/OvEditorPlainDialogs.h"

#include "Common/Gui/EkFileDialogSize.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace
{

const char *const PlainDialogsFilter = "Platten (*.ldf *.OvLdx *.dxf *.mpr);;Alle Dateien (*)";

// Qt's own dialog, sized as the program's file dialogs are; the chosen names, none when
// left with Abbruch. A document saved without an extension is a .ldf.
QStringList RunPlainDialog(QWidget *Parent, const char *Title, const QString &Start, QFileDialog::FileMode Mode)
{
    QFileDialog dialog(Parent, QCoreApplication::translate("TEditorPlainDialogs", Title), Start,
        QString::fromUtf8(PlainDialogsFilter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(Mode);
    if (Mode == QFileDialog::AnyFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("ldf"));
    }
    SizeFileDialog(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace

TEditorPlainDialogs::TEditorPlainDialogs(QWidget *AParent)
    : FParent(AParent)
{
}

bool TEditorPlainDialogs::LoadZelvDoc(const QString &Start, QString &FileName)
{
    const QStringList chosen = RunPlainDialog(FParent, QT_TRANSLATE_NOOP("TEditorPlainDialogs", "Platte laden"), Start,
        QFileDialog::ExistingFile);
    FileName = chosen.value(0);
    return !FileName.isEmpty();
}

bool TEditorPlainDialogs::SaveZelvDoc(const QString &Current, QString &FileName)
{
    const QStringList chosen = RunPlainDialog(FParent, QT_TRANSLATE_NOOP("TEditorPlainDialogs", "Platte speichern"),
        Current, QFileDialog::AnyFile);
    FileName = chosen.value(0);
    return !FileName.isEmpty();
}

bool TEditorPlainDialogs::InsertZelvDoc(QStringList &FileNames)
{
    FileNames = RunPlainDialog(FParent, QT_TRANSLATE_NOOP("TEditorPlainDialogs", "Gruppe einfügen"), QString(),
        QFileDialog::ExistingFiles);
    return !FileNames.isEmpty();
}

void TEditorPlainDialogs::ShowMessage(const QString &Text)
{
    QMessageBox::information(FParent, QString(), Text);
}

void TEditorPlainDialogs::ShowError(const QString &Text)
{
    QMessageBox::critical(FParent, QString(), Text);
}

TEditorAnswer TEditorPlainDialogs::AskYesNoCancel(const QString &Text)
{
    switch (QMessageBox::question(FParent, QString(), Text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return TEditorAnswer::Yes;
    case QMessageBox::No:
        return TEditorAnswer::No;
    default:
        return TEditorAnswer::Cancel;
    }
}
