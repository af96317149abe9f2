#pragma once
// The variable-definition file worker: has the operator software make its ".NSK" files,
// one MAP_ACC_NC command after the other, each awaited on TransferState, then calls
// USER.NSK and writes it. Commands go to the main thread through the host; a command
// the control refuses ends the run with an error instead of a wait without end.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TNskWorker
{
public:
    // Called from the worker thread; each must be safe to call from there.
    struct THost {
        std::function<void(const QString &command)> PostCommand; // executed on the main thread
        std::function<int()> ReadTransferState;
        std::function<void(int)> WriteTransferState;
        std::function<void(const QString &text)> LogError;
        std::function<void()> Finished; // the run has ended (posted to the main thread)
    };
    static constexpr int PollMs = 100;

    TNskWorker();
    ~TNskWorker();
    TNskWorker(const TNskWorker &) = delete;
    TNskWorker &operator=(const TNskWorker &) = delete;

    // folder: the MMC2 folder with its trailing separator. False while a run goes on.
    bool Start(const QString &folder, THost host, int pollMs = PollMs);
    bool Running() const { return FRunning.load(); }
    void Stop();
    // Waits for the run to end (main thread: after Finished, or after Stop).
    void Join();
    // The command now awaited was refused by the control.
    void CommandRefused(const QString &command);

    static QStringList Commands(const QString &folder);
    static QByteArray UserNskText();

private:
    void Run(std::stop_token stop, QString folder, THost host, int pollMs);

    std::jthread FThread;
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FRefused{false};
};
