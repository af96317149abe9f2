#include "MachineConfig/Editor/Gui/OvCfgEditorCopy.h"

#include "Common/OvFileRead.h"
#include "MachineConfig/Editor/Gui/FCfgEditor.h"
#include "MachineConfig/Gui/OvToolFittingDialogs.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

QByteArray Content(const QString &File)
{
    QByteArray bytes;
    return ReadFileContent(File, cMaxTextFileSize, bytes).isEmpty() ? bytes : QByteArray();
}

} // namespace

TCfgEditorCopy::TCfgEditorCopy(QString Source, QString Copy)
    : FSource(std::move(Source))
    , FCopy(std::move(Copy))
{
    SaveDialog = [](QWidget &Window, const QString &StartFile) {
        const std::unique_ptr<QFileDialog> dialog
            = CreateToolFittingDialog(true, StartFile, &Window);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return QString();
        return dialog->selectedFiles().constFirst();
    };
    AskLeave = [](QWidget &Window, const QString &Text) {
        return QMessageBox::question(&Window, Window.windowTitle(), Text,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    };
    Warn = [](QWidget &Window, const QString &Text) {
        QMessageBox::warning(&Window, Window.windowTitle(), Text);
    };
}

void TCfgEditorCopy::Attach(TFormCfgEditor &Window, TGlobalMachine &Machine)
{
    const QString copy = FCopy;
    Machine.SetLostAtEnd([copy](const QString &File) { return LiesBelow(File, copy); });
    Machine.SetFittingDialogs(
        [this, &Window](const QString &Initial) { return AskFittingFile(Window, Initial); },
        &ToolFittingOpenDialog);
    Window.MayLeave = [this, &Window] {
        const QStringList changed = ChangedOnlyInCopy();
        if (changed.isEmpty())
            return true;
        return AskLeave(Window,
                   QCoreApplication::translate("ovcfgeditor",
                       "Nur die Kopie \"%1\" enthält Änderungen an %2; sie wird beim Beenden "
                       "gelöscht, "
                       "die Änderungen gehen verloren.\nTrotzdem beenden?")
                       .arg(QDir::toNativeSeparators(FCopy), changed.join(QStringLiteral(", "))))
            == QMessageBox::Yes;
    };
}

QStringList TCfgEditorCopy::ChangedOnlyInCopy() const
{
    QStringList changed;
    for (const QFileInfo &file :
        QDir(FCopy).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString original = QDir(FSource).filePath(file.fileName());
        if (!QFileInfo(original).isFile() || Content(original) != Content(file.absoluteFilePath()))
            changed << file.fileName();
    }
    return changed;
}

QString TCfgEditorCopy::AskFittingFile(QWidget &Window, const QString &Initial) const
{
    const QString start = LastingSaveFolder(FSource);
    for (;;) {
        const QString file = SaveDialog(Window,
            QDir(start).filePath(
                QFileInfo(Initial.isEmpty() ? QStringLiteral("Neu.OvTCF") : Initial).fileName()));
        if (file.isEmpty() || !LiesBelow(file, FCopy))
            return file;
        Warn(Window,
            QCoreApplication::translate("ovcfgeditor",
                "\"%1\" liegt in der Kopie, die beim Beenden gelöscht wird; die Datei ginge "
                "verloren. "
                "Bitte einen anderen Ordner wählen.")
                .arg(QDir::toNativeSeparators(file)));
    }
}
