#include "OvControlLinkModules.h"

#include "Common/EkCommon.h"
#include "Common/EkInifilesExt.h"
#include "Common/OvAccess.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "Joblist/EkTimerPool.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/Gui/AccessLevelAction.h"
#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/Sinumerik/DConsoleOPC.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "MachineSpecific/Valmor/DValmorOPC.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <utility>

namespace
{

// The access level of a user who did not log in.
constexpr int LowestAccessLevel = 7;

std::function<bool(const QString &)> &ErrorScreenSink()
{
    static std::function<bool(const QString &)> sink;
    return sink;
}

// The link errors the operator saw since the link was last made; cleared when it is.
QStringList &ShownLinkErrors()
{
    static QStringList texts;
    return texts;
}

// What the operator is told about the link goes to the log too; the box shows each text
// once until the link is made (the link retries every few seconds and would repeat the
// same failures, in turn when there are several). True when the box shows it (now or
// since the link was last made).
bool TellOperator(const QString &Text)
{
    // The box writes what it shows into the log itself.
    const bool shownBefore = ShownLinkErrors().contains(Text);
    if (shownBefore || !ErrorScreenSink() || !ErrorScreenSink()(Text)) {
        std::fprintf(stderr, "OvValmor: %s\n", Text.toLocal8Bit().constData());
        return shownBefore;
    }
    // A few different ones are remembered; a link that makes up new texts at every try
    // is still counted in the operator's message box.
    ShownLinkErrors().append(Text);
    while (ShownLinkErrors().size() > 16)
        ShownLinkErrors().removeFirst();
    return true;
}

// The operator's box says that the control does not answer (the link was lost, or could
// not be made): it says so too when the control answers again, or the last word there
// would stay "unterbrochen".
bool &LinkDownShown()
{
    static bool shown = false;
    return shown;
}

// An error a link module met while working (an item the server refused, a tool or a
// program the control did not take): said as the module gives it.
void ReportLinkError(const QString &Text)
{
    TellOperator(QCoreApplication::translate("OvValmor", "Steuerungsverbindung: %1").arg(Text));
}

// The link could not be made: the log gets the technical detail, the operator what
// happened and what to do.
void ReportLinkFailure(const QString &Detail, const QString &Operator)
{
    std::fprintf(stderr, "OvValmor: %s\n", Detail.toLocal8Bit().constData());
    // The detail of each try is logged; what the operator was told once is not again.
    if (!ShownLinkErrors().contains(Operator) && TellOperator(Operator))
        LinkDownShown() = true;
}

// A link lost while switched on takes the log-in with it: the control no longer vouches
// for the level, so the program falls to the lowest at once and says so (it fell silently
// when the control answered again). Nobody logged in (the lowest level already), the loss
// is told all the same: the operator sees why the machine does not react.
void TellLinkLost()
{
    if (!dmSinumerik)
        return;
    const int before = dmSinumerik->AccessLevel();
    QString text;
    if (before < LowestAccessLevel) {
        dmSinumerik->SetAccessLevel(LowestAccessLevel);
        text = QCoreApplication::translate("OvValmor",
            "Die Verbindung zur Steuerung ist unterbrochen: Zugriffsstufe %1 statt %2, bis die "
            "Steuerung wieder antwortet. Dann gilt wieder die an der Steuerung angemeldete Stufe "
            "(Stufe %2 nach einer Anmeldung dort). Bis dahin kann das Programm verlassen werden; "
            "die Einstellungen und die Maschinenkonfiguration warten auf die Steuerung.")
                   .arg(LowestAccessLevel)
                   .arg(before);
    } else {
        text = QCoreApplication::translate("OvValmor",
            "Die Verbindung zur Steuerung ist unterbrochen. Bis die Steuerung wieder antwortet, "
            "kann das Programm verlassen werden; die Einstellungen und die Maschinenkonfiguration "
            "warten auf die Steuerung.");
    }
    if (TellOperator(text))
        LinkDownShown() = true;
}

// The control answers (again): the loss told before is answered in the box. The level
// comes with the control's next report, not from here.
void TellLinkBack()
{
    ShownLinkErrors().clear();
    if (!std::exchange(LinkDownShown(), false))
        return;
    TellOperator(QCoreApplication::translate(
        "OvValmor", "Die Steuerung antwortet wieder. Es gilt die dort angemeldete Zugriffsstufe."));
    // Said once: a later loss and return are told anew.
    ShownLinkErrors().clear();
}

// While the link is switched on and no control answers, nobody can log in: leaving the
// program follows the job list's connection, and the settings, the machine configuration
// and a restore wait for the control.
void PublishControlAbsent(bool Absent)
{
    if (TdmGlobalStore *store = TdmGlobalStore::Instance()) {
        store->SetControlAbsent(Absent);
        store->UpdateActions();
    }
}

std::function<void(bool)> &ConnectedSink()
{
    static std::function<void(bool)> sink;
    return sink;
}

std::function<void(bool)> &ReadySink()
{
    static std::function<void(bool)> sink;
    return sink;
}

// Holds one real module in a loader step, traced with the module's class name, and
// publishes it in its instance variable while it exists.
template <class T> class TLinkModuleHolder : public TdmStubModule
{
public:
    TLinkModuleHolder(const char *Component, const char *ClassName, T *&Instance, std::unique_ptr<T> Module)
        : TdmStubModule(QString::fromLatin1(Component), ClassName)
        , FInstance(Instance)
        , FModule(std::move(Module))
    {
        FInstance = FModule.get();
    }
    ~TLinkModuleHolder() override { FInstance = nullptr; }

private:
    T *&FInstance;
    std::unique_ptr<T> FModule;
};

// The machine-state module with its log-in action, which follows the module's link and
// access level while both exist.
TAccessLevelAction *gAccessLevelAction = nullptr;

class TSinumerikStateHolder : public TLinkModuleHolder<TdmSinumerik>
{
public:
    explicit TSinumerikStateHolder(bool LinkConfigured)
        : TLinkModuleHolder<TdmSinumerik>(
            "dmSinumerik", "TdmSinumerik", dmSinumerik, std::make_unique<TdmSinumerik>())
        , FAction(std::make_unique<TAccessLevelAction>(*dmSinumerik))
    {
        gAccessLevelAction = FAction.get();
        // With a link the control alone gives access: until it answers (and when it can
        // never be reached) the program runs at the lowest level, never at a level
        // nobody logged in to.
        if (LinkConfigured)
            dmSinumerik->SetAccessLevel(LowestAccessLevel);
        // The control's access level is the program's: what the operator may do (leave
        // the program, edit the configuration) follows the log-in at the control.
        dmSinumerik->OnAccessLevel = [action = dmSinumerik->OnAccessLevel](int Level) {
            if (action)
                action(Level);
            Access().SetAccessLevel(Level);
        };
        Access().SetAccessLevel(dmSinumerik->AccessLevel());
    }
    ~TSinumerikStateHolder() override
    {
        gAccessLevelAction = nullptr;
        FAction.reset();
    }

private:
    std::unique_ptr<TAccessLevelAction> FAction;
};

// The same for a switchable module: the loader's switching reaches the real module.
template <class T> class TSwitchedLinkModuleHolder : public TdmBasicModuleStub
{
public:
    TSwitchedLinkModuleHolder(const char *Component, const char *ClassName, T *&Instance, std::unique_ptr<T> Module)
        : TdmBasicModuleStub(QString::fromLatin1(Component), ClassName)
        , FInstance(Instance)
        , FModule(std::move(Module))
    {
        FInstance = FModule.get();
        FModule->OnError = ReportLinkError;
        FModule->OnLinkFailure = ReportLinkFailure;
    }
    ~TSwitchedLinkModuleHolder() override
    {
        // The module switches itself off while the instance variable still names it.
        FModule.reset();
        FInstance = nullptr;
    }
    void Initialize() override
    {
        LoaderTrace(QStringLiteral("initialize ") + ClassName());
        FModule->Initialize();
    }
    void Finalize() override
    {
        LoaderTrace(QStringLiteral("finalize ") + ClassName());
        FModule->Finalize();
    }

protected:
    T &Module() { return *FModule; }

private:
    T *&FInstance;
    std::unique_ptr<T> FModule;
};

// The OPC client module, which also publishes the control's readiness: configuration
// editing asks it while it is switched on, and the manual-mode form and the tables'
// activation follow it (both allowed without a link, which reports ready).
class TSinumerikOpcLinkHolder : public TSwitchedLinkModuleHolder<TdmSinumerikOPC>, public virtual IAllowConfigEdit
{
public:
    explicit TSinumerikOpcLinkHolder(std::unique_ptr<TdmSinumerikOPC> Module)
        : TSwitchedLinkModuleHolder<TdmSinumerikOPC>("dmSinumerikOPC", "TdmSinumerikOPC", dmSinumerikOPC, std::move(Module))
    {
        this->Module().OnReadyChanged = [this](bool Ready) { Publish(Ready); };
        Publish(this->Module().Ready());
    }
    ~TSinumerikOpcLinkHolder() override { Register(false); }
    void Initialize() override
    {
        TSwitchedLinkModuleHolder<TdmSinumerikOPC>::Initialize();
        Register(Module().Active());
    }
    void Finalize() override
    {
        TSwitchedLinkModuleHolder<TdmSinumerikOPC>::Finalize();
        Register(false);
    }
    // The configuration follows the control: edited only while its server is ready and
    // the tools are in step with it.
    bool AllowConfigEdit() override { return Module().Ready(); }

private:
    void Register(bool Value)
    {
        TdmGlobalStore *store = TdmGlobalStore::Instance();
        if (Value == FRegistered || !store)
            return;
        FRegistered = Value;
        if (Value)
            store->AddClient(this);
        else
            store->RemoveClient(this);
        store->UpdateActions();
    }
    void Publish(bool Ready)
    {
        if (TdmGlobalStore *store = TdmGlobalStore::Instance()) {
            store->SetAllowManualForm(Ready);
            store->UpdateActions();
        }
        if (ReadySink())
            ReadySink()(Ready);
    }
    bool FRegistered = false;
};

} // namespace

QString ControlLinkSettingsFile(const QString &ProgramFile)
{
    const QFileInfo info(ProgramFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".OPC"));
}

QAction *AccessLevelAction()
{
    return gAccessLevelAction;
}

QString TakeMmcSettingsFile(QStringList &Arguments, const QString &ProgramFile)
{
    QString file;
    for (qsizetype i = 0; i < Arguments.size();) {
        if (Arguments[i] == QLatin1String("--mmc") && i + 1 < Arguments.size()) {
            file = Arguments[i + 1];
            Arguments.remove(i, 2);
        } else if (Arguments[i].startsWith(QLatin1String("--mmc="))) {
            file = Arguments[i].mid(6);
            Arguments.remove(i);
        } else
            ++i;
    }
    if (!file.isEmpty())
        return QFileInfo(file).absoluteFilePath();
    const QFileInfo info(ProgramFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".MMC"));
}

bool RegisterControlLinkModules(const QString &SettingsFile, std::optional<QDBusConnection> Connection)
{
    // A missing file reads as empty: every module disabled.
    const TMemIniFile ini(SettingsFile);
    LinkDownShown() = false;
    const TSinumerikOpcSettings sinumerik = TSinumerikOpcSettings::Read(ini);
    const TConsoleOpcSettings consoles = TConsoleOpcSettings::Read(ini);

    SetLoaderSlot(TLoaderStep::AxisData,
        TLoaderSlot { QStringLiteral("TdmAxisData"), [] {
                         return std::unique_ptr<QObject>(new TLinkModuleHolder<TdmAxisData>(
                             "dmAxisData", "TdmAxisData", dmAxisData, std::make_unique<TdmAxisData>()));
                     },
            nullptr });
    SetLoaderSlot(TLoaderStep::Sinumerik,
        TLoaderSlot { QStringLiteral("TdmSinumerik"),
            [linked = sinumerik.Client.Enabled] {
                return std::unique_ptr<QObject>(new TSinumerikStateHolder(linked));
            },
            nullptr });
    SetLoaderSlot(TLoaderStep::SinumerikOPC,
        TLoaderSlot { QStringLiteral("TdmSinumerikOPC"), [sinumerik, Connection] {
                         // Axis data and machine state come earlier in the loader's order.
                         auto module = std::make_unique<TdmSinumerikOPC>(sinumerik, *dmSinumerik, *dmAxisData, Connection);
                         // The tool data are read back when a table of the edition's table
                         // control (made earlier, freed later) has run.
                         if (dmValmor)
                             module->ToolSync().SetTableControl(dmValmor->TableControl());
                         // Without a link nothing reports (the job list counts as connected).
                         if (module->Enabled()) {
                             if (ConnectedSink())
                                 ConnectedSink()(module->Connected());
                             PublishControlAbsent(!module->Connected());
                             module->OnConnectedChanged = [link = module.get()](bool Connected) {
                                 // A later failure is told again.
                                 if (Connected)
                                     TellLinkBack();
                                 else if (link->Active())
                                     TellLinkLost();
                                 PublishControlAbsent(!Connected);
                                 if (ConnectedSink())
                                     ConnectedSink()(Connected);
                             };
                         }
                         return std::unique_ptr<QObject>(new TSinumerikOpcLinkHolder(std::move(module)));
                     },
            nullptr });
    SetLoaderSlot(TLoaderStep::ConsoleOPC,
        TLoaderSlot { QStringLiteral("TdmConsoleOPC"), [consoles, Connection] {
                         return std::unique_ptr<QObject>(new TSwitchedLinkModuleHolder<TdmConsoleOPC>(
                             "dmConsoleOPC", "TdmConsoleOPC", dmConsoleOPC, std::make_unique<TdmConsoleOPC>(consoles, Connection)));
                     },
            nullptr });
    return sinumerik.Client.Enabled;
}

void SetControlLinkConnectedSink(std::function<void(bool)> Sink)
{
    ConnectedSink() = std::move(Sink);
}

void SetControlLinkReadySink(std::function<void(bool)> Sink)
{
    ReadySink() = std::move(Sink);
}

void SetControlLinkErrorSink(std::function<bool(const QString &)> Sink)
{
    ErrorScreenSink() = std::move(Sink);
}

void RegisterValmorEditionModules(const QString &SettingsFile, std::optional<QDBusConnection> Connection,
                                  std::function<TLaserControl *()> LaserControl)
{
    const TMemIniFile ini(SettingsFile);
    const TOpcClientSettings client = TOpcClientSettings::Read(ini);
    // The edition's steps take a class once: the stand-ins leave first.
    ClearLoaderSlot(TLoaderStep::MachineModule);
    SetLoaderSlot(TLoaderStep::MachineModule,
        TLoaderSlot { QStringLiteral("TdmValmor"), [LaserControl] {
                         auto module = std::make_unique<TdmValmor>(TimerPool(), TJoblistOwner::TOptions {});
                         // Its messages are the operator's already.
                         module->OnMessage = TellOperator;
                         if (LaserControl)
                             module->SetLaserControl(LaserControl());
                         return std::unique_ptr<QObject>(
                             new TLinkModuleHolder<TdmValmor>("dmValmor", "TdmValmor", dmValmor, std::move(module)));
                     },
            nullptr });
    ClearLoaderSlot(TLoaderStep::OpcModule);
    SetLoaderSlot(TLoaderStep::OpcModule,
        TLoaderSlot { QStringLiteral("TdmValmorOPC"), [client, Connection] {
                         // The machine module and the machine state come earlier in the loader's order.
                         EK_ASSERT(dmValmor);
                         return std::unique_ptr<QObject>(new TSwitchedLinkModuleHolder<TdmValmorOPC>("dmValmorOPC",
                             "TdmValmorOPC", dmValmorOPC,
                             std::make_unique<TdmValmorOPC>(client, *dmValmor, dmSinumerik, Connection)));
                     },
            nullptr });
}
