/*
 * Couples a slider of whole degrees to an aggregate's rotation, which may have a fraction. Slider
 * movements, whether from the user, the angle menu, loading or the reset, end in TrackBarChanged,
 * which compares the position with the stored angle and decides between showing and writing.
 * DataChanged has to fetch the rotation interface before LoadData can read it. The angle last
 * loaded is kept apart from the stored one, so the reset still knows it after edits.
 */
#include "MachineConfig/Editor/Gui/RCfgRotImageData.h"

#include "MachineConfig/Editor/OvCfgEditTexts.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QVBoxLayout>

TFrCfgRotImageData::TFrCfgRotImageData(QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    FPnlRotControl = new QWidget(this);
    FPnlRotControl->setObjectName(QStringLiteral("PnlRotControl"));
    auto *row = new QHBoxLayout(FPnlRotControl);
    row->setContentsMargins(0, 0, 0, 0);
    FTrackBar = new QSlider(Qt::Horizontal, FPnlRotControl);
    FTrackBar->setObjectName(QStringLiteral("TrackBar"));
    FTrackBar->setRange(-180, 180);
    FTrackBar->setPageStep(5);
    FTrackBar->setTickInterval(30);
    FTrackBar->setTickPosition(QSlider::TicksBelow);
    FCaptionLabel = new QLabel(tr("Rotationswinkel:"), FPnlRotControl);
    FCaptionLabel->setObjectName(QStringLiteral("LbRotAngle"));
    FCaptionLabel->setBuddy(FTrackBar);
    FAngleMenu = new QMenu(this);
    FAngleMenu->setObjectName(QStringLiteral("PmRotAngle"));
    // Nine entries, -180, -135 and so on to 180. Each sets the slider, so the angle is written by
    // the same path as a drag.
    for (int angle = -180; angle <= 180; angle += 45)
        FAngleMenu->addAction(QString::number(angle), this, [this, angle] { FTrackBar->setValue(angle); });
    FTrackBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTrackBar, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        if (FTrackBar->isEnabled())
            FAngleMenu->popup(FTrackBar->mapToGlobal(Pos));
    });
    FAngleLabel = new QLabel(QStringLiteral("0"), FPnlRotControl);
    FAngleLabel->setObjectName(QStringLiteral("LbAngle"));
    // The label has no double click signal, so eventFilter catches the event.
    FAngleLabel->installEventFilter(this);
    row->addWidget(FCaptionLabel);
    row->addWidget(FTrackBar, 1);
    row->addWidget(FAngleLabel);
    layout->addWidget(FPnlRotControl);
    connect(FTrackBar, &QSlider::valueChanged, this, &TFrCfgRotImageData::TrackBarChanged);
}

void TFrCfgRotImageData::DataChanged()
{
    TFrEditBaseFrame::DataChanged();
    FRotAgg = Supports<IGeoRotation>(Data());
}

void TFrCfgRotImageData::UpdateControls()
{
    TFrEditBaseFrame::UpdateControls();
    FPnlRotControl->setVisible(FRotAgg != nullptr);
    FTrackBar->setEnabled(AccessLevel() < 8);
}

void TFrCfgRotImageData::ClearData()
{
    TFrEditBaseFrame::ClearData();
    // Without the blocker, setting 0 would reach TrackBarChanged and write a rotation of 0 into
    // the object still attached. The label is therefore set by hand.
    const QSignalBlocker block(FTrackBar);
    FTrackBar->setValue(0);
    FAngleLabel->setText(QStringLiteral("0"));
}

void TFrCfgRotImageData::LoadData()
{
    TFrEditBaseFrame::LoadData();
    if (FRotAgg)
        SetOrgRotAngle(FRotAgg->GetRotation());
}

void TFrCfgRotImageData::SetOrgRotAngle(double Value)
{
    FOrgRotAngle = Value;
    // For 12.4 the position is 12. A slider already at 12 emits no valueChanged, so the handler is
    // called directly; otherwise setValue triggers it.
    const int position = RoundHalfEven(Value);
    if (FTrackBar->value() == position)
        TrackBarChanged(position); // the label still shows the exact angle
    else
        FTrackBar->setValue(position);
}

// With 12.4 stored, position 12 shows the exact angle and leaves it alone, while position 13
// stores 13. Going back to 12 then stores 12, and the fraction is gone until the object gets it
// anew.
void TFrCfgRotImageData::TrackBarChanged(int Position)
{
    if (FRotAgg && RoundHalfEven(FRotAgg->GetRotation()) == Position) {
        // The stored angle rounds to this position: show it exactly, write nothing.
        FAngleLabel->setText(FormatDisplayFloat(FRotAgg->GetRotation(), QStringLiteral("0.###")));
        return;
    }
    if (FRotAgg)
        FRotAgg->SetRotation(Position);
    FAngleLabel->setText(QString::number(Position));
}

void TFrCfgRotImageData::ResetToOrgRotAngle()
{
    // Goes through the slider, so TrackBarChanged does the writing. After loading 12.4 and moving
    // to 30, the reset stores 12.
    FTrackBar->setValue(RoundHalfEven(FOrgRotAngle));
}

bool TFrCfgRotImageData::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FAngleLabel && Event->type() == QEvent::MouseButtonDblClick) {
        ResetToOrgRotAngle();
        // True ends the handling here; other events go on to the base class.
        return true;
    }
    return TFrEditBaseFrame::eventFilter(Watched, Event);
}
