/*
 * Shows the registered magazines as a tick list and turns the ticks into a changer spindle's
 * magazines. InitFrame builds the rows and a parallel vector of pointers, so row and vector index
 * must stay in step. DataChanged looks up the spindle interface that UpdateControls and LoadData
 * then rely on. Loading and saving both go through EntryMagazine, which drops entries no longer
 * registered.
 */
#include "MachineConfig/Editor/Gui/RCfgMagazineList.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TFrCfgMagazineList::TFrCfgMagazineList(QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("FrCfgMagazineList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PnlMain"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(new QLabel(tr("Magazine:"), panel));
    FList = new QListWidget(panel);
    FList->setObjectName(QStringLiteral("ListBox"));
    panelLayout->addWidget(FList);
    layout->addWidget(panel);
}

void TFrCfgMagazineList::InitFrame()
{
    TFrEditBaseFrame::InitFrame();
    FList->clear();
    FEntries.clear();
    const TMagazineRegister &magazines = MagazineRegister();
    for (int i = 0; i < magazines.MagazineCount(); ++i) {
        // The list widget given as parent appends the item and owns it, so the row number equals
        // the index pushed into FEntries below.
        IMagazine *magazine = magazines.GetMagazine(i);
        auto *caption = Supports<IDisplayCaption>(magazine);
        auto *item = new QListWidgetItem(caption ? caption->GetDisplayCaption() : tr("<unknown>"), FList);
        // A magazine without a caption is listed but cannot be ticked.
        item->setFlags(caption ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
        item->setCheckState(Qt::Unchecked);
        FEntries.push_back(magazine);
    }
}

IMagazine *TFrCfgMagazineList::EntryMagazine(int Index) const
{
    IMagazine *magazine = FEntries.at(static_cast<size_t>(Index));
    // A magazine that went since the list was made is not touched.
    return MagazineRegister().IndexOf(magazine) >= 0 ? magazine : nullptr;
}

// Null for data that is no changer spindle; the other methods take that as the sign to hide,
// disable or do nothing.
void TFrCfgMagazineList::DataChanged()
{
    TFrEditBaseFrame::DataChanged();
    FChgSpindle = Supports<IChgSpindle>(Data());
}

void TFrCfgMagazineList::UpdateControls()
{
    TFrEditBaseFrame::UpdateControls();
    setVisible(FChgSpindle != nullptr);
    FList->setEnabled(FChgSpindle && AccessLevel() < 4);
}

// Only the ticks go; the rows stay, because they are made in InitFrame alone.
void TFrCfgMagazineList::ClearData()
{
    TFrEditBaseFrame::ClearData();
    for (int i = 0; i < FList->count(); ++i)
        FList->item(i)->setCheckState(Qt::Unchecked);
}

void TFrCfgMagazineList::LoadData()
{
    TFrEditBaseFrame::LoadData();
    ClearData();
    if (!FChgSpindle)
        return;
    // Each magazine of the spindle ticks the first row that stands for the same object. One that
    // matches no row leaves no tick.
    for (int m = 0; m < FChgSpindle->MagazineCount(); ++m) {
        IMagazine *used = FChgSpindle->Magazine(m);
        for (int i = 0; i < FList->count(); ++i)
            if (IMagazine *entry = EntryMagazine(i); entry && SameObject(entry, used)) {
                FList->item(i)->setCheckState(Qt::Checked);
                break;
            }
    }
}

void TFrCfgMagazineList::SaveData()
{
    TFrEditBaseFrame::SaveData();
    // Adding and removing need the concrete class; the interface serves for reading.
    auto *spindle = dynamic_cast<TChgSpindle *>(Data());
    if (!FChgSpindle || !spindle)
        return;
    // The spindle's order becomes the register's.
    while (spindle->MagazineCount() > 0)
        spindle->RemoveMagazine(spindle->Magazine(0));
    // With A, B, C registered and the spindle holding C, A, the rows A and C are ticked and the
    // spindle ends up with A, C.
    for (int i = 0; i < FList->count(); ++i)
        if (IMagazine *entry = EntryMagazine(i); entry && FList->item(i)->checkState() == Qt::Checked)
            spindle->AddMagazine(entry);
}
