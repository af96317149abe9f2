#include "MachineConfig/Editor/Gui/RCfgEditStateSawAggregate.h"

#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Editor/Gui/RCfgEditFacetFrames.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/OvCfgEditTexts.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TFrCfgEditStateSawAggregate::TFrCfgEditStateSawAggregate(QWidget *AOwner)
    : TFrEditMultiFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(FPages);

    auto *common = new QWidget(FPages);
    auto *commonLayout = new QVBoxLayout(common);
    auto *facets = new QWidget(common);
    AddCfgFacetFrames(facets, { QStringLiteral("Caption"), QStringLiteral("Enabled"), QStringLiteral("ToolHeadNr") });
    commonLayout->addWidget(facets);
    auto *toolBar = new QToolBar(common);
    toolBar->setObjectName(QStringLiteral("ToolBarStates"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *group = new QActionGroup(this);
    for (int state = 0; state < 2; ++state) {
        QAction *action = toolBar->addAction(QString::number(state));
        action->setObjectName(QStringLiteral("ActState%1").arg(state));
        action->setCheckable(true);
        action->setActionGroup(group);
        connect(action, &QAction::triggered, this, [this, state] {
            if (FSubStructure)
                FSubStructure->SetAktState(state);
            UpdateStateActions();
            UpdatePlaceVisibility();
        });
        FActState[state] = action;
    }
    commonLayout->addWidget(toolBar);
    for (int state = 0; state < 2; ++state) {
        FPlace[state] = new TFrCfgEditAggToolPlace(common);
        FPlace[state]->setObjectName(QStringLiteral("FrCfgEditAggToolPlace%1").arg(state));
        // A position's offset corrects the aggregate's; its drive is the aggregate's.
        if (TFrCfgFacet *offset = FPlace[state]->FacetFrame(QStringLiteral("GeoOffset")))
            offset->SetFieldCaption(QStringLiteral("EditOffsetX"), tr("&Korrektur ( X/ Y/ Z ):"));
        if (TFrCfgFacet *transmission = FPlace[state]->FacetFrame(QStringLiteral("Transmission")))
            transmission->hide();
        // The buttons name their places: a renumbered place renames its button at once.
        for (const QString &name : { QStringLiteral("ToolPlaceNr"), QStringLiteral("ToolEdgeNr") })
            if (TFrCfgFacet *facet = FPlace[state]->FacetFrame(name))
                for (QLineEdit *edit : facet->findChildren<QLineEdit *>())
                    connect(edit, &QLineEdit::editingFinished, this, [this] { UpdateStateActions(); });
        commonLayout->addWidget(FPlace[state]);
    }
    FDrawing = new TFrCfgDrawing(common);
    FDrawing->setMinimumHeight(160);
    commonLayout->addWidget(FDrawing, 1);
    FPages->addTab(common, tr("Allgemein"));

    auto *other = new QWidget(FPages);
    AddCfgFacetFrames(other, { QStringLiteral("DustControl"), QStringLiteral("GeoOffset"), QStringLiteral("Transmission"),
                               QStringLiteral("RotationSense"), QStringLiteral("ToolSpeed"),
                               QStringLiteral("AxisControl") });
    FPages->addTab(other, tr("Sonstiges"));
    auto *graphic = new QWidget(FPages);
    AddCfgFacetFrames(graphic, { QStringLiteral("Visualization") });
    FPages->addTab(graphic, tr("Visualisierung"));
    // Every page shows the unit's current values.
    TrackOpenEdits(this);
    connect(FPages, &QTabWidget::currentChanged, this, [this] { ReloadFrameAfterPageChange(this); });
    UpdateStateActions();
}

void TFrCfgEditStateSawAggregate::AddSubFrame(TFrEditBaseFrame *Frame)
{
    if (qobject_cast<TFrCfgEditAggToolPlace *>(Frame))
        return;
    TFrEditMultiFrame::AddSubFrame(Frame);
}

void TFrCfgEditStateSawAggregate::DataChanged()
{
    TFrEditMultiFrame::DataChanged();
    FDrawing->SetData(Data());
    FSubStructure = Supports<IStateSubStructure>(Data());
    // Without positions the place frames keep their binding until ClearData.
    if (FSubStructure && FSubStructure->SubItemCount() >= 2)
        for (int state = 0; state < 2; ++state)
            FPlace[state]->SetData(FSubStructure->GetSubItem(state));
}

void TFrCfgEditStateSawAggregate::UpdateControls()
{
    TFrEditMultiFrame::UpdateControls();
    UpdateStateActions();
}

void TFrCfgEditStateSawAggregate::ClearData()
{
    TFrEditMultiFrame::ClearData();
    for (TFrCfgEditAggToolPlace *place : FPlace)
        place->SetData(nullptr);
}

void TFrCfgEditStateSawAggregate::LoadData()
{
    TFrEditMultiFrame::LoadData();
    for (TFrCfgEditAggToolPlace *place : FPlace)
        place->LoadData();
    UpdateStateActions();
    UpdatePlaceVisibility();
}

void TFrCfgEditStateSawAggregate::SaveData()
{
    for (TFrCfgEditAggToolPlace *place : FPlace)
        place->SaveData();
    TFrEditMultiFrame::SaveData();
}

void TFrCfgEditStateSawAggregate::StateChanged(IInterface *Sender)
{
    if (Data() && SameObject(Sender, Data())) {
        UpdateStateActions();
        UpdatePlaceVisibility();
    }
}

void TFrCfgEditStateSawAggregate::UpdatePlaceVisibility()
{
    const int state = FSubStructure ? FSubStructure->GetAktState() : 0;
    for (int p = 0; p < 2; ++p)
        FPlace[p]->setVisible(p == state);
}

int TFrCfgEditStateSawAggregate::StateImageIndex(int Index) const
{
    return FActState[Index]->data().toInt();
}

void TFrCfgEditStateSawAggregate::UpdateStateActions()
{
    const int count = FSubStructure ? FSubStructure->SubItemCount() : 0;
    for (int t = 0; t < 2; ++t) {
        QAction *action = FActState[t];
        if (!FSubStructure || t >= count) {
            action->setEnabled(false);
            action->setChecked(false);
            action->setText(QString::number(t));
            action->setData(-1);
            continue;
        }
        IInterface *place = FSubStructure->GetSubItem(t);
        action->setEnabled(AccessLevel() < 4);
        action->setChecked(FSubStructure->GetAktState() == t);
        auto *placeNr = Supports<IToolPlaceNr>(place);
        auto *edgeNr = Supports<IToolEdgeNr>(place);
        action->setText(PositionCaption(placeNr ? placeNr->GetToolPlaceNr() : QString(),
                                        edgeNr ? edgeNr->GetToolEdgeNr() : QString(), t));
        auto *rotation = Supports<IGeoRotation>(place);
        action->setData(rotation ? SawPositionImageIndex(rotation->GetRotation()) : 0);
    }
}

int TFrCfgEditStateSawAggregate::HelpContext() const
{
    static constexpr int cPageHelp[3] = { 265, 266, 267 };
    const int page = FPages->currentIndex();
    return page >= 0 && page < 3 ? cPageHelp[page] : TFrEditMultiFrame::HelpContext();
}
