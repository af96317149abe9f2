// OvValmor: the main program. Everything it shows is created by the module loader;
// this file only guards the single instance and runs the loader.

#include "Common/EkAppUtils.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Platform/OvSingleInstance.h"
#include "Platform/OvSplash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <cstring>

extern const char OvVersionResource[];

namespace
{

const char cHelp[] = "Usage: OvValmor [document ...]\n"
                     "Starts the Orvano main program. Documents named on the command line\n"
                     "open in the CAD/CAM editor, each in a tab of its own. When the program\n"
                     "already runs for this user, the names are handed to it and this start\n"
                     "ends. Arguments beginning with \"-\" are options and are not opened.\n";

// The running instance works in its own folder: hand it absolute names.
QStringList AbsoluteDocumentNames(const QStringList &params)
{
    QStringList result;
    for (const QString &param : params)
        result.append(
            param.startsWith(QLatin1Char('-')) ? param : QFileInfo(param).absoluteFilePath());
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(cHelp, stdout);
            return 0;
        }

    QApplication app(argc, argv);
    SetOwnVersionResource(OvVersionResource);
    const QStringList params = AbsoluteDocumentNames(app.arguments().mid(1));

    TSingleInstance instance(QCoreApplication::applicationFilePath());
    if (!instance.IsFirstInstance()) {
        if (!instance.SendCommandLine(BuildCommandLineText(params)))
            std::fputs("OvValmor: the running instance did not answer\n", stderr);
        return 0;
    }

    QApplication::setApplicationDisplayName(TVersionInfo::FileDescription());
    Optimizer2DXAvailable = TVersionInfo::MajorVersion() >= 11 && IsOptimizer2DXInstalled();
    RegisterModuleStubs();
    RegisterValmorEdition(false);

    int result = 0;
    {
        TdmSplash splash(true, QString());
        TdmLoader loader;
        QObject::connect(
            &instance, &TSingleInstance::CommandLineReceived, &loader, [](const QString &text) {
                if (OrvanoEditor)
                    OrvanoEditor->CopyData(cCommandLineTag, text);
            });
        loader.StartUp();
        if (auto *mainForm = qobject_cast<QWidget *>(loader.MainForm()))
            mainForm->show();
        if (!params.isEmpty() && OrvanoEditor)
            OrvanoEditor->CopyData(cCommandLineTag, BuildCommandLineText(params));
        result = QApplication::exec();
        loader.ShutDown();
    }
    UnregisterValmorEdition();
    return result;
}
