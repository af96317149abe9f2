#include "MachineConfig/Editor/Gui/RCfgEditTiltedAggregate.h"

#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/OvCfgEditTexts.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <QAction>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFrCfgEditTiltedAggregate::TFrCfgEditTiltedAggregate(QWidget *AOwner)
    : TFrEditMultiFrame(AOwner)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl"));
    outer->addWidget(FPages);
    auto *common = new QWidget(FPages);
    auto *layout = new QVBoxLayout(common);
    auto *facets = new QWidget(common);
    AddCfgFacetFrames(facets, { QStringLiteral("Caption"), QStringLiteral("Enabled"), QStringLiteral("ToolHeadNr") });
    layout->addWidget(facets);
    FToolBar = new QToolBar(common);
    FToolBar->setObjectName(QStringLiteral("ToolBarStates"));
    layout->addWidget(FToolBar);
    FPlaceLayout = new QVBoxLayout;
    layout->addLayout(FPlaceLayout);
    FPlace0 = new TFrCfgEditAggToolPlace(common);
    FPlace0->setObjectName(QStringLiteral("FrCfgEditAggToolPlace0"));
    FPlaceLayout->addWidget(FPlace0);
    WatchPlaceNumbers(FPlace0);
    FDrawing = new TFrCfgDrawing(common);
    FDrawing->setMinimumHeight(160);
    layout->addWidget(FDrawing, 1);
    FPages->addTab(common, tr("Allgemein"));
    auto *other = new QWidget(FPages);
    AddCfgFacetFrames(other, { QStringLiteral("DustControl"), QStringLiteral("GeoOffset"), QStringLiteral("Transmission"),
                               QStringLiteral("RotationSense"), QStringLiteral("ToolSpeed"),
                               QStringLiteral("SafetyDistZ"), QStringLiteral("AxisControl") });
    FPages->addTab(other, tr("Sonstiges"));
    auto *graphic = new QWidget(FPages);
    AddCfgFacetFrames(graphic, { QStringLiteral("Visualization") });
    FPages->addTab(graphic, tr("Visualisierung"));
    // Every page shows the unit's current values.
    TrackOpenEdits(this);
    connect(FPages, &QTabWidget::currentChanged, this, [this] { ReloadFrameAfterPageChange(this); });
    UpdateStateActions();
}

void TFrCfgEditTiltedAggregate::AddSubFrame(TFrEditBaseFrame *Frame)
{
    if (qobject_cast<TFrCfgEditAggToolPlace *>(Frame))
        return;
    TFrEditMultiFrame::AddSubFrame(Frame);
}

TFrCfgEditAggToolPlace *TFrCfgEditTiltedAggregate::PlaceFrame(int Index) const
{
    if (Index == 0)
        return FPlace0;
    return Index > 0 && Index < PlaceFrameCount() ? FPlaceFrames.at(static_cast<size_t>(Index - 1)) : nullptr;
}

int TFrCfgEditTiltedAggregate::PositionCount() const
{
    return FSubStructure ? FSubStructure->SubItemCount() : 0;
}

void TFrCfgEditTiltedAggregate::DataChanged()
{
    // The base registered the frame with the object: its state changes reach StateChanged.
    TFrEditMultiFrame::DataChanged();
    FDrawing->SetData(Data());
    FSubStructure = Supports<IStateSubStructure>(Data());
    UpdatePlaceFrames();
}

void TFrCfgEditTiltedAggregate::UpdatePlaceFrames()
{
    // One frame a position: position 0's is designed, the others come and go.
    const int wanted = std::max(PositionCount() - 1, 0);
    while (static_cast<int>(FPlaceFrames.size()) > wanted) {
        TFrCfgEditAggToolPlace *frame = FPlaceFrames.back();
        FPlaceFrames.pop_back();
        frame->SetData(nullptr);
        frame->hide();
        frame->deleteLater();
    }
    while (static_cast<int>(FPlaceFrames.size()) < wanted) {
        auto *frame = new TFrCfgEditAggToolPlace(this);
        frame->setProperty("tag", static_cast<int>(FPlaceFrames.size()) + 1);
        frame->InitFrame();
        FPlaceLayout->addWidget(frame);
        WatchPlaceNumbers(frame);
        FPlaceFrames.push_back(frame);
    }
    for (int p = 0; p < PlaceFrameCount(); ++p)
        PlaceFrame(p)->SetData(p < PositionCount() ? FSubStructure->GetSubItem(p) : nullptr);
    UpdateStateActions();
}

void TFrCfgEditTiltedAggregate::UpdateStateActions()
{
    // A button for every position; buttons are added, never removed.
    while (static_cast<int>(FButtons.size()) < std::max(PositionCount(), 1)) {
        const int position = static_cast<int>(FButtons.size());
        auto *action = new QAction(QString::number(position), this);
        action->setObjectName(QStringLiteral("ActState%1").arg(position));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, position] { SelectPosition(position); });
        FToolBar->addAction(action);
        auto *button = qobject_cast<QToolButton *>(FToolBar->widgetForAction(action));
        button->setObjectName(QStringLiteral("btnState%1").arg(position));
        FButtons.push_back(button);
    }
    const int active = FSubStructure ? FSubStructure->GetAktState() : 0;
    const bool canEdit = AccessLevel() < 4;
    for (int p = 0; p < ButtonCount(); ++p) {
        // A button of a position that no longer exists must not address it.
        const bool exists = p < PositionCount();
        QAction *action = FButtons[static_cast<size_t>(p)]->defaultAction();
        action->setVisible(exists || p == 0);
        action->setEnabled(exists && canEdit);
        action->setChecked(exists && p == active);
        action->setText(exists ? PositionButtonCaption(p) : QString::number(p));
    }
    for (int p = 0; p < PlaceFrameCount(); ++p)
        PlaceFrame(p)->setVisible(p < std::max(PositionCount(), 1) && p == active);
}

void TFrCfgEditTiltedAggregate::WatchPlaceNumbers(TFrCfgEditAggToolPlace *Frame)
{
    // The buttons name their places: a renumbered place renames its button at once.
    for (const QString &name : { QStringLiteral("ToolPlaceNr"), QStringLiteral("ToolEdgeNr") })
        if (TFrCfgFacet *facet = Frame->FacetFrame(name))
            for (QLineEdit *edit : facet->findChildren<QLineEdit *>())
                connect(edit, &QLineEdit::editingFinished, this, [this] { UpdateStateActions(); });
}

QString TFrCfgEditTiltedAggregate::PositionButtonCaption(int Position) const
{
    // The position's place and edge number ("T12 D1"), its index when it has neither.
    IInterface *place = FSubStructure->GetSubItem(Position);
    auto *placeNr = Supports<IToolPlaceNr>(place);
    auto *edgeNr = Supports<IToolEdgeNr>(place);
    return PositionCaption(placeNr ? placeNr->GetToolPlaceNr() : QString(), edgeNr ? edgeNr->GetToolEdgeNr() : QString(),
                           Position);
}

void TFrCfgEditTiltedAggregate::SelectPosition(int Position)
{
    if (!FSubStructure || Position < 0 || Position >= PositionCount())
        return;
    FSubStructure->SetAktState(Position);
    UpdateStateActions();
}

void TFrCfgEditTiltedAggregate::UpdateControls()
{
    TFrEditMultiFrame::UpdateControls();
    UpdateStateActions();
}

void TFrCfgEditTiltedAggregate::LoadData()
{
    TFrEditMultiFrame::LoadData();
    UpdatePlaceFrames();
    for (int p = 0; p < PlaceFrameCount(); ++p)
        PlaceFrame(p)->LoadData();
}

void TFrCfgEditTiltedAggregate::ClearData()
{
    TFrEditMultiFrame::ClearData();
    for (int p = 0; p < PlaceFrameCount(); ++p)
        PlaceFrame(p)->ClearData();
}

void TFrCfgEditTiltedAggregate::SaveData()
{
    for (int p = 0; p < PlaceFrameCount(); ++p)
        PlaceFrame(p)->SaveData();
    TFrEditMultiFrame::SaveData();
}

void TFrCfgEditTiltedAggregate::StateChanged(IInterface *Sender)
{
    if (Data() && SameObject(Sender, Data()))
        UpdateStateActions();
}
