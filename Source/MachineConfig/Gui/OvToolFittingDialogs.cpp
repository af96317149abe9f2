#include "MachineConfig/Gui/OvToolFittingDialogs.h"

#include "MachineConfig/Types/OvGlobalMachine.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QCoreApplication>
#include <QFileInfo>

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
