#include "Editor/OvEditorPlainDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace
{

const char *const PlainDialogsFilter = "Platten (*.ldf *.OvLdx *.dxf *.mpr);;Alle Dateien (*)";

} // namespace

TEditorPlainDialogs::TEditorPlainDialogs(QWidget *AParent)
    : FParent(AParent)
{
}

bool TEditorPlainDialogs::LoadZelvDoc(const QString &Start, QString &FileName)
{
    FileName = QFileDialog::getOpenFileName(
        FParent, QCoreApplication::translate("TEditorPlainDialogs", "Platte laden"), Start, QString::fromUtf8(PlainDialogsFilter));
    return !FileName.isEmpty();
}

bool TEditorPlainDialogs::SaveZelvDoc(const QString &Current, QString &FileName)
{
    FileName = QFileDialog::getSaveFileName(
        FParent, QCoreApplication::translate("TEditorPlainDialogs", "Platte speichern"), Current, QString::fromUtf8(PlainDialogsFilter));
    return !FileName.isEmpty();
}

bool TEditorPlainDialogs::InsertZelvDoc(QStringList &FileNames)
{
    FileNames = QFileDialog::getOpenFileNames(
        FParent, QCoreApplication::translate("TEditorPlainDialogs", "Gruppe einfügen"), QString(), QString::fromUtf8(PlainDialogsFilter));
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
