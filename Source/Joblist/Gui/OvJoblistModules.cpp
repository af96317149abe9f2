#include "Joblist/Gui/OvJoblistModules.h"

#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/Gui/OvJoblistDrawer.h"
#include "Joblist/OvConsoleModule.h"
#include "Joblist/OvJobListCodeHandlerImpl.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvJoblistOwner.h"
#include "Joblist/OvRunData.h"
#include "Joblist/OvTableControlImpl.h"

#include <QDir>
#include <QFileDialog>

namespace
{
// Until the control link exists, programs are written into the NC folder of the selected
// machine (the private temporary folder without one) and nothing reaches a control.
class TJoblistLocalTransfer : public TEkNamedPersistent, public virtual ITransferHandler
{
public:
    QString SubProgramName(int Table, int Edge, int Part) override { return DefaultSubProgramName(Table, Edge, Part); }
    QString NcFolder() override
    {
        const TGlbCfgMachineList *machines = GlbCfgMachine();
        const TMachineDesc *desc = machines ? machines->MachineDesc() : nullptr;
        QString folder = desc ? desc->Nc_Path() : QString();
        if (folder.isEmpty() || folder == QStringLiteral(".")) {
            const TGlbCfgPathes *pathes = GlbCfgPathes();
            folder = QDir(pathes ? pathes->FullTempDir() : QDir::tempPath()).filePath(QStringLiteral("NC"));
        }
        QDir().mkpath(folder);
        return folder;
    }
    bool TransferPrograms(int, const QStringList &) override { return false; }
    void ClearPrograms(int, const QStringList &) override { }
};
} // namespace

TdmTableControlModule::TdmTableControlModule(QObject *Parent)
    : QObject(Parent)
    , FTableControl(std::make_unique<TTableControl>())
    , FRunData(std::make_unique<TRunData>(TimerPool()))
{
    setObjectName(QStringLiteral("dmTableControl"));
    FRunData->SetTableControl(FTableControl.get());
    for (int t = 1; t <= 4; ++t) {
        auto *a = new QAction(tr("Aktiv"), this);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, t] {
            FTableControl->SetActive(t, !FTableControl->GetActive(t));
            UpdateActions();
        });
        FActActive.push_back(a);
    }
    UpdateActions();
}

TdmTableControlModule::~TdmTableControlModule()
{
    FRunData->SetTableControl(nullptr);
}

QAction *TdmTableControlModule::ActActive(int Table) const
{
    return Table >= 1 && Table <= 4 ? FActActive[size_t(Table - 1)] : nullptr;
}

void TdmTableControlModule::UpdateActions()
{
    for (int t = 1; t <= 4; ++t) {
        QAction *a = FActActive[size_t(t - 1)];
        const bool exists = t <= FTableControl->GetTableCount();
        a->setChecked(exists && FTableControl->GetActive(t));
        // An active table can always be switched off.
        a->setEnabled(exists && (FActiveEnabled || FTableControl->GetActive(t)));
    }
}

void TdmTableControlModule::SetActiveEnabled(bool Value)
{
    FActiveEnabled = Value;
    UpdateActions();
}

TdmJoblistModule::TdmJoblistModule(TTableControl &TableControl, QObject *Parent)
    : TdmJoblistModule(TableControl, nullptr, Parent)
{
}

TdmJoblistModule::TdmJoblistModule(TTableControl &TableControl, ITransferHandler *Transfer, QObject *Parent)
    : QObject(Parent)
    , FTransfer(Transfer ? nullptr : std::make_unique<TJoblistLocalTransfer>())
    , FJoblist(std::make_unique<TJoblist>())
{
    ITransferHandler *transfer = Transfer ? Transfer : FTransfer.get();
    setObjectName(QStringLiteral("dmJoblist"));
    FController = std::make_unique<TJoblistController>(*FJoblist, &TableControl);
    FDrawer = std::make_unique<TJoblistDrawer>(*FJoblist, nullptr);
    // The machine module's production objects when it owns them, else its own.
    FOwner = AcquireJoblistOwner(*FJoblist, TableControl, transfer, TimerPool(), TJoblistOwner::TOptions {});
    FOwner->OnMessage = [this](const QString &Text) { Q_EMIT Message(Text); };
    FDrawer->SetConsoles(&FOwner->Consoles());
    FOwner->CodeHandler().OnCodeGenerated = [this, previous = FOwner->CodeHandler().OnCodeGenerated](int Table) {
        if (previous)
            previous(Table);
        Q_EMIT ViewChanged();
    };

    ActFileNew = new QAction(tr("Neu"), this);
    ActFileOpen = new QAction(tr("Öffnen..."), this);
    ActFileSave = new QAction(tr("Speichern..."), this);
    ActFileSaveAs = new QAction(tr("Speichern als..."), this);
    ActOptimizationLevel = new QAction(tr("Tisch-Optimierung"), this);
    ActOptimizationLevel->setCheckable(true);
    ActOptimizationLevel->setChecked(true);
    ActShowGrid = new QAction(tr("Raster"), this);
    ActShowGrid->setCheckable(true);
    ActShowSaugerPos = new QAction(tr("Sauger-Positionen"), this);
    ActShowSaugerPos->setCheckable(true);
    const QString filter = tr("Orvano Jobliste (*.ovj)");
    connect(ActFileNew, &QAction::triggered, this, [this] {
        FController->ClearAll();
        Q_EMIT ViewChanged();
    });
    connect(ActFileOpen, &QAction::triggered, this, [this, filter] {
        const QString name = QFileDialog::getOpenFileName(nullptr, QString(), FController->AktFileName(), filter);
        if (name.isEmpty())
            return;
        try {
            FController->LoadFromFile(name);
        } catch (const Exception &E) {
            Q_EMIT Message(E.Message());
        }
        Q_EMIT ViewChanged();
    });
    connect(ActFileSave, &QAction::triggered, this, [this] {
        if (FController->AktFileName().isEmpty())
            SaveAs(QString());
        else
            try {
                FController->SaveToFile(FController->AktFileName());
            } catch (const Exception &E) {
                Q_EMIT Message(E.Message());
            }
    });
    connect(ActFileSaveAs, &QAction::triggered, this, [this] { SaveAs(FController->AktFileName()); });
    connect(ActOptimizationLevel, &QAction::triggered, this, [this] {
        TJoblistCodeHandler &h = FOwner->CodeHandler();
        h.SetOptimizationLevel(h.GetOptimizationLevel() == 0 ? 1 : 0);
        ActOptimizationLevel->setChecked(h.GetOptimizationLevel() == 0);
    });
    connect(ActShowGrid, &QAction::toggled, this, [this](bool On) {
        FDrawer->ShowGrid = On;
        Q_EMIT ViewChanged();
    });
    connect(ActShowSaugerPos, &QAction::toggled, this, [this](bool On) {
        FDrawer->ShowSaugerPos = On;
        Q_EMIT ViewChanged();
    });

    ZelvDocModule().AddClient(static_cast<IEdgeFactoryListener *>(this));
    MachineHandler().AddClient(static_cast<INotifyMachineChanged *>(this));
}

TdmJoblistModule::~TdmJoblistModule()
{
    MachineHandler().RemoveClient(static_cast<INotifyMachineChanged *>(this));
    ZelvDocModule().RemoveClient(static_cast<IEdgeFactoryListener *>(this));
    FOwner.reset();
    FJoblist->SetEdgeFactory(nullptr);
}

void TdmJoblistModule::SaveAs(const QString &Initial)
{
    const QString name = QFileDialog::getSaveFileName(nullptr, QString(), Initial, tr("Orvano Jobliste (*.ovj)"));
    if (name.isEmpty())
        return;
    try {
        FController->SaveToFile(name);
    } catch (const Exception &E) {
        Q_EMIT Message(E.Message());
    }
}

void TdmJoblistModule::EdgeFactoryChanged(IEdgeFactory *AFactory)
{
    FJoblist->SetZelvDocFactory(ZelvDocModule().ZelvDocFactory());
    FJoblist->SetEdgeFactory(AFactory);
    Q_EMIT ViewChanged();
}

void TdmJoblistModule::MachineChanged(IMachine *Machine)
{
    FDrawer->SetMachine(Machine);
    FOwner->SetMachine(Machine);
    ActShowGrid->setVisible(FDrawer->HasGrid());
    Q_EMIT ViewChanged();
}

void TdmJoblistModule::SetConnected(bool Value)
{
    if (Value == FConnected)
        return;
    FConnected = Value;
    Q_EMIT ConnectedChanged(FConnected);
}
