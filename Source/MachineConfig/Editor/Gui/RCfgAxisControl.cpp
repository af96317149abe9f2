#include "MachineConfig/Editor/Gui/RCfgAxisControl.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include "Common/OvAxisTypes.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace
{
constexpr int cCfgAxisCategoryCount = 14;
}

TFrCfgAxisControl::TFrCfgAxisControl(QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("FrCfgAxisControl"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FCaption = new QLabel(tr("kontrolliert von:"), this);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lstAxisSet"));
    for (int category = 0; category < cCfgAxisCategoryCount; ++category) {
        auto *item = new QListWidgetItem(FList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(FCaption);
    layout->addWidget(FList);
    ShowCategoryNames();
}

void TFrCfgAxisControl::ShowCategoryNames()
{
    for (int category = 0; category < FList->count(); ++category)
        FList->item(category)->setText(tr(AxisCategoryCaption(category).toUtf8().constData()));
}

void TFrCfgAxisControl::changeEvent(QEvent *Event)
{
    TFrEditBaseFrame::changeEvent(Event);
    if (Event->type() == QEvent::LanguageChange)
        ShowCategoryNames();
}

void TFrCfgAxisControl::DataChanged()
{
    TFrEditBaseFrame::DataChanged();
    FAxisControl = Supports<IAxisControl>(Data());
}

void TFrCfgAxisControl::UpdateControls()
{
    TFrEditBaseFrame::UpdateControls();
    FCaption->setEnabled(FAxisControl != nullptr);
    FList->setEnabled(FAxisControl && AccessLevel() < 4);
}

void TFrCfgAxisControl::ClearData()
{
    TFrEditBaseFrame::ClearData();
    for (int i = 0; i < FList->count(); ++i)
        FList->item(i)->setCheckState(Qt::Unchecked);
}

void TFrCfgAxisControl::LoadData()
{
    TFrEditBaseFrame::LoadData();
    ClearData();
    if (!FAxisControl)
        return;
    for (int i = 0; i < FList->count(); ++i)
        FList->item(i)->setCheckState(FAxisControl->GetAxisControl(i) ? Qt::Checked : Qt::Unchecked);
}

void TFrCfgAxisControl::SaveData()
{
    TFrEditBaseFrame::SaveData();
    // Every unit that reports its axes keeps them as an aggregate.
    auto *aggregate = dynamic_cast<TCustomAggregate *>(Data());
    if (!FAxisControl || !aggregate)
        return;
    for (int i = 0; i < FList->count(); ++i)
        aggregate->SetAxisControl(i, FList->item(i)->checkState() == Qt::Checked);
}
