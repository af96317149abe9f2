#pragma once
// Generation requests and the generator. A request turns the items of one workpiece
// document into one NC program: it owns the NC machine of the selected machine
// description, the driver with its NC work piece, and the results (NC lines,
// suction-cup lines, error list, elapsed time). The generator runs requests one after
// another on its worker thread (or inline) and completes each in the thread that owns
// the generator.

#include "Generator/OvNcLoadBase.h"
#include "ZelvDoc/OvFailedEvaluations.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TItemBase;
class TMachine;

struct TNotifyRec {
    int FItemId = 0;
    int FSubItemId = 0;
    int FError = 0;
};

class TGenerationRec
{
public:
    using TGeneratedEvent = std::function<void(TGenerationRec *Sender)>;
    using TItemEvent = std::function<void(TItemBase *Item)>;

    // The machine comes from the post-processor register for the selected machine
    // description; its flat records from the tool loader unless it brings its own.
    // The items are visited here, in the calling thread.
    TGenerationRec(const std::vector<TItemBase *> &Items, bool AAutoSaveNC);
    // The same with a machine of the caller's (tests, tools that name the machine).
    TGenerationRec(const std::vector<TItemBase *> &Items, bool AAutoSaveNC,
        std::unique_ptr<TMachine> AMachine);
    // The same, where only the values that Told lets through leave their items out when
    // they cannot be evaluated (a tool that evaluates without the macro functions).
    TGenerationRec(const std::vector<TItemBase *> &Items, bool AAutoSaveNC,
        std::unique_ptr<TMachine> AMachine, const TFailureFilter &Told);
    ~TGenerationRec();
    TGenerationRec(const TGenerationRec &) = delete;
    TGenerationRec &operator=(const TGenerationRec &) = delete;

    // Runs the driver and collects the results. Without a machine, or when the
    // generation fails or is cut short, the request fails with a message.
    void Generate();
    // Owner thread: item errors and events; nothing when terminated.
    void Notify();
    // Writes the NC lines (not when there are none) beside and renamed over the file,
    // then the machine's copy hook.
    void SaveNcFile();
    // Stops the running generation (any thread).
    void Terminate();
    bool Terminated() const { return FNcGen.Terminated(); }

    // The job of this request raised: the failure is kept so that Notify reports it.
    void SetJobFailure(const QString &Message);
    // Empty when the request generated its program.
    const QString &Failure() const { return FFailure; }
    bool Succeeded() const { return FFailure.isEmpty(); }

    qint64 ElapsedTime() const { return FElapsedTime; }
    bool HasErrors() const { return FHasErrors; }
    const QStringList &ErrorList() const { return FErrorList; }
    TMachine *Machine() const { return FMachine.get(); }
    const QString &NcFileName() const { return FNcFileName; }
    const QStringList &NcCode() const { return FNcCode; }
    void SetNcCode(const QStringList &Value) { FNcCode = Value; }
    const QStringList &PodCode() const { return FPodCode; }
    void SetPodCode(const QStringList &Value) { FPodCode = Value; }
    const std::vector<Extended> &ConPos() const { return FConPos; }
    void SetConPos(const std::vector<Extended> &Value) { FConPos = Value; }
    const QString &FileName() const { return FFileName; }
    // Also names the NC program: the file name without folder and extension.
    void SetFileName(const QString &Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    bool AutoSaveNC() const { return FAutoSaveNC; }
    void SetAutoSaveNC(bool Value) { FAutoSaveNC = Value; }
    bool NoThread() const { return FNoThread; }
    void SetNoThread(bool Value) { FNoThread = Value; }
    const QString &TargetPath() const { return FTargetPath; }
    void SetTargetPath(const QString &Value) { FTargetPath = Value; }
    const std::vector<TNotifyRec> &Notifications() const { return FNotifications; }
    TxNcGen &NcGen() { return FNcGen; }

    TGeneratedEvent OnGenerated;
    TItemEvent OnNotifyItem;

private:
    void VisitItems(const std::vector<TItemBase *> &Items, const TFailureFilter &Told);
    void AddNotification(int ItemId, int SubItemId, int Error);
    // The items whose contour elements no contour took: reported as skipped.
    void ReportLooseElements();

    bool FAutoSaveNC = false;
    std::vector<Extended> FConPos;
    qint64 FElapsedTime = 0;
    QStringList FErrorList;
    bool FHasErrors = false;
    QStringList FNcCode;
    TxNcGen FNcGen;
    std::vector<TNotifyRec> FNotifications;
    QStringList FPodCode;
    int FTag = 0;
    QString FFileName;
    std::unique_ptr<TMachine> FMachine;
    QString FNcFileName;
    bool FNoThread = false;
    QString FTargetPath;
    QString FFailure;
    // A board of the items that takes no part (not active or its condition false): then
    // its machining is not missing, it is switched off.
    bool FBoardInactive = false;
    // The item visitor's messages (external groups whose file was not found).
    QStringList FVisitMessages;
    // The items the visit left out for a size that cannot be cut.
    std::vector<TNcSkippedObject> FVisitRefused;
    int FBoardRefused = 0;
};

class TNcGenerator : public QObject
{
    Q_OBJECT
public:
    // UseThread: requests run on the worker thread (the system setting
    // NcGeneratorThreaded); without, every request runs inline.
    explicit TNcGenerator(bool UseThread, QObject *Parent = nullptr);
    // The system setting decides.
    explicit TNcGenerator(QObject *Parent = nullptr);
    // Terminates, then waits for a running request.
    ~TNcGenerator() override;

    std::unique_ptr<TGenerationRec> CreateGeneratorItem(TItemBase *AItem);
    std::unique_ptr<TGenerationRec> CreateGeneratorItem(const std::vector<TItemBase *> &AItems);
    // From here on the request belongs to the generator: it is generated, notified in
    // the owner thread and freed. A request terminated before its job starts is freed
    // without a notification.
    void StartGeneration(std::unique_ptr<TGenerationRec> Rec);
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    bool Generating() const { return FGenerating > 0; }
    bool UseThread() const { return FUseThread; }

private:
    void Complete(TGenerationRec *Rec, std::exception_ptr Error);

    bool FUseThread;
    bool FTerminated = false;
    int FGenerating = 0;
    // Started requests whose completion has not arrived yet (owner thread only).
    std::vector<std::unique_ptr<TGenerationRec>> FPending;
    QThread FWorker;
    // Lives in the worker thread: the jobs run in its event loop, one after another.
    std::unique_ptr<QObject> FWorkerContext;
};
