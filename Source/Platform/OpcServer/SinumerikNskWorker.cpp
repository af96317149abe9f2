#include "Platform/OpcServer/SinumerikNskWorker.h"
#include "Common/OvFileSave.h"


#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
struct TNskFile {
    const char *File;
    const char *Module;
    int A;
    int B;
    int C;
    const char *Prefix;
};
const TNskFile NskFiles[] = {
    {"SGUD.NSK", "/NC/_N_NC_GD1_ACC", 0, 23, 10, "/ACC/NCK/SGUD/"},
    {"MGUD.NSK", "/NC/_N_NC_GD2_ACC", 0, 45, 10, "/ACC/NCK/MGUD/"},
    {"UGUD.NSK", "/NC/_N_NC_GD3_ACC", 0, 46, 10, "/ACC/NCK/UGUD/"},
    {"GUD4.NSK", "/NC/_N_NC_GD4_ACC", 0, 47, 10, "/ACC/NCK/GUD4/"},
    {"GUD5.NSK", "/NC/_N_NC_GD5_ACC", 0, 48, 10, "/ACC/NCK/GUD5/"},
    {"GUD6.NSK", "/NC/_N_NC_GD6_ACC", 0, 49, 10, "/ACC/NCK/GUD6/"},
    {"GUD7.NSK", "/NC/_N_NC_GD7_ACC", 0, 50, 10, "/ACC/NCK/GUD7/"},
    {"GUD8.NSK", "/NC/_N_NC_GD8_ACC", 0, 51, 10, "/ACC/NCK/GUD8/"},
    {"GUD9.NSK", "/NC/_N_NC_GD9_ACC", 0, 52, 10, "/ACC/NCK/GUD9/"},
    {"CHAN.NSK", "/NC/_N_CH1_TEA_ACC", 2, 26, 20, "/CHAN/"},
    {"AXES.NSK", "/NC/_N_AX_TEA_ACC", 3, 26, 20, "/AXES/"},
    {"NC.NSK", "/NC/_N_NC_TEA_ACC", 0, 26, 20, "/ACC/NC_TEA/"},
};
} // namespace

TNskWorker::TNskWorker() = default;

TNskWorker::~TNskWorker()
{
    Stop();
    Join();
}

QStringList TNskWorker::Commands(const QString &folder)
{
    QStringList commands;
    for (const TNskFile &file : NskFiles)
        commands << QString::asprintf("MAP_ACC_NC(%s, %s, %s, %d, %.2X, %d, %s)",
                                      qPrintable(folder + QLatin1String(file.File)), file.Module,
                                      "TransferState", file.A, file.B, file.C, file.Prefix);
    return commands;
}

QByteArray TNskWorker::UserNskText()
{
    QByteArray text;
    for (const char *file : {"MGUD", "UGUD", "GUD4", "GUD5", "GUD6", "GUD7", "GUD8", "GUD9", "CHAN", "AXES", "NC"})
        text += QByteArray("call(") + file + ".NSK)\r\n";
    return text;
}

bool TNskWorker::Start(const QString &folder, THost host, int pollMs)
{
    if (FRunning.load())
        return false;
    if (FThread.joinable())
        FThread.join(); // the previous run has ended
    FRunning = true;
    FRefused = false;
    FThread = std::jthread([this, folder, host = std::move(host), pollMs](std::stop_token stop) {
        Run(stop, folder, host, pollMs);
    });
    return true;
}

void TNskWorker::Stop()
{
    if (FThread.joinable())
        FThread.request_stop();
}

void TNskWorker::Join()
{
    if (FThread.joinable())
        FThread.join();
}

void TNskWorker::CommandRefused(const QString &) { FRefused = true; }

void TNskWorker::Run(std::stop_token stop, QString folder, THost host, int pollMs)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    for (const QString &command : Commands(folder)) {
        if (stop.stop_requested())
            break;
        host.WriteTransferState(0);
        FRefused = false;
        host.PostCommand(command);
        int state = 0;
        while (!stop.stop_requested() && !FRefused.load()) {
            std::unique_lock lock(mutex);
            wake.wait_for(lock, stop, std::chrono::milliseconds(pollMs), [] { return false; });
            state = host.ReadTransferState();
            if (state < 0 || state > 99)
                break;
        }
        if (state != 100) {
            host.LogError(QStringLiteral("error creating NSK file: %1").arg(command));
            break;
        }
    }
    host.PostCommand(QStringLiteral("CALL(USER.NSK)"));
    if (const QString error = SaveFileContent(folder + QStringLiteral("USER.NSK"), UserNskText());
        !error.isEmpty())
        host.LogError(QStringLiteral("error creating NSK file: %1").arg(error));
    FRunning = false;
    host.Finished();
}
