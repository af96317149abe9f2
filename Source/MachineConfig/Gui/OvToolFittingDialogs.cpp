#include "MachineConfig/Gui/OvToolFittingDialogs.h"

#include "MachineConfig/Types/OvGlobalMachine.h"

#include "Common/Gui/EkFileDialogSize.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
QString ToolFittingDialogRun(bool Save, const QString &Initial)
{
    const std::unique_ptr<QFileDialog> dialog = CreateToolFittingDialog(Save, Initial);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}
} // namespace

std::unique_ptr<QFileDialog> CreateToolFittingDialog(bool Save, const QString &Initial, QWidget *Parent)
{
    const QString extension = QStringLiteral("OvTCF");
    auto dialog = std::make_unique<QFileDialog>(Parent);
    dialog->setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(extension);
    dialog->setNameFilter(QCoreApplication::translate("TGlobalMachine", "Werkzeugbestückung")
        + QStringLiteral(" (*.") + extension + QLatin1Char(')'));
    if (const TGlbCfgPathes *pathes = GlbCfgPathes())
        dialog->setDirectory(pathes->FullConfDir());
    if (!Initial.isEmpty()) {
        const QFileInfo initial(Initial);
        if (initial.isAbsolute())
            dialog->setDirectory(initial.absolutePath());
        dialog->selectFile(initial.fileName());
    }
    SizeFileDialog(*dialog);
    return dialog;
}

QString ToolFittingSaveDialog(const QString &Initial)
{
    return ToolFittingDialogRun(true, Initial);
}

QString ToolFittingOpenDialog(const QString &Initial)
{
    return ToolFittingDialogRun(false, Initial);
}

void InstallToolFittingDialogs(TGlobalMachine &Machine)
{
    Machine.SetFittingDialogs(&ToolFittingSaveDialog, &ToolFittingOpenDialog);
}

QString LastingSaveFolder(const QString &Source)
{
    const QFileInfo source(Source);
    if (source.isDir() && source.isWritable())
        return source.absoluteFilePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents) && QFileInfo(documents).isWritable())
        return documents;
    return QDir::homePath();
}

bool LiesBelow(const QString &File, const QString &Folder)
{
    // Through links, as the file system resolves them: a path that reaches the copy by
    // another way lies in it as well.
    const auto real = [](const QString &Path) {
        const QFileInfo info(Path);
        if (info.exists())
            return info.canonicalFilePath();
        // A file not yet written: its folder decides.
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
    };
    const QString file = real(File);
    const QString folder = real(Folder);
    return file == folder || file.startsWith(folder + u'/');
}
