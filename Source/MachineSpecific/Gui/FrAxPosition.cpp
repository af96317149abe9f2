#include "MachineSpecific/Gui/FrAxPosition.h"

#include "MachineSpecific/Gui/ScreenDataSets.h"
#include "MachineSpecific/Gui/ScreenFieldLink.h"
#include "MachineSpecific/Gui/ScreenPanels.h"
#include "MachineSpecific/OvAxisDataTypes.h"

#include <QLocale>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace
{
QString AxisPositionText(const QVariant &Value)
{
    return QLocale().toString(Value.toDouble(), 'f', 3);
}
} // namespace

TFrSingleAxPos::TFrSingleAxPos(int Slot, QWidget *Parent)
    : TFrData(Parent)
    , FSlot(Slot)
{
    setObjectName(QStringLiteral("FrSingleAxPos%1").arg(Slot));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    FName = CreateScreenPanel(this, "LbName");
    FName->setFixedWidth(28);
    layout->addWidget(FName);
    FLinks[size_t(FLinkCount++)] = new TScreenFieldLink(QStringLiteral("DisplayName"),
        [this](const QVariant &V) { FName->setText(V.toString()); }, this);
    AddValue(FMks, FLinks[size_t(FLinkCount++)], "MksPos", 90);
    FUnit = CreateScreenPanel(this, "LbUnit");
    FUnit->setFixedWidth(30);
    layout->addWidget(FUnit);
    FLinks[size_t(FLinkCount++)] = new TScreenFieldLink(QStringLiteral("AxUnit"),
        [this](const QVariant &V) { FUnit->setText(V.toString()); }, this);
    hide();
}

void TFrSingleAxPos::AddValue(QLabel *&Label, TScreenFieldLink *&Link, const char *Field, int Width)
{
    Label = CreateScreenPanel(this, Field, Qt::AlignRight | Qt::AlignVCenter);
    Label->setMinimumWidth(Width);
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    // Values go before the unit, which closes the row.
    layout->insertWidget(FUnit ? layout->indexOf(FUnit) : layout->count(), Label);
    QLabel *target = Label;
    Link = new TScreenFieldLink(QString::fromLatin1(Field),
        [target](const QVariant &V) { target->setText(AxisPositionText(V)); }, this);
    if (FUnit && FLinkCount < int(FLinks.size()))
        FLinks[size_t(FLinkCount++)] = Link;
}

bool TFrSingleAxPos::RowWanted() const
{
    return FSets && FSets->Axis(FSlot) && FSets->Axis(FSlot)->Count() > 0 && FSets->AxisData()
        && FSets->AxisData()->DisplayOrder(FSlot) > 0;
}

void TFrSingleAxPos::UpdateVisibility()
{
    setVisible(RowWanted());
}

void TFrSingleAxPos::BindLinks(bool On)
{
    TObjectDataSet *set = FSets ? FSets->Axis(FSlot) : nullptr;
    for (int i = 0; i < FLinkCount; ++i) {
        FLinks[size_t(i)]->SetActive(false);
        if (On) {
            FLinks[size_t(i)]->SetDataSet(set);
            FLinks[size_t(i)]->SetActive(true);
        }
    }
}

bool TFrSingleAxPos::Connect()
{
    BindLinks(true);
    if (FSets)
        FRebound = connect(FSets, &TScreenDataSets::AxesRebound, this, [this] {
            BindLinks(true);
            UpdateVisibility();
        });
    UpdateVisibility();
    return TFrData::Connect();
}

bool TFrSingleAxPos::Disconnect()
{
    disconnect(FRebound);
    BindLinks(false);
    return TFrData::Disconnect();
}

TFrSingleAxPosEx::TFrSingleAxPosEx(int Slot, QWidget *Parent)
    : TFrSingleAxPos(Slot, Parent)
{
    AddValue(FAct, FActLink, "ActPos", 90);
    AddValue(FDist, FDistLink, "DistToGo", 90);
}

bool TFrSingleAxPosEx::RowWanted() const
{
    const TAxisStateData *axis = FSets ? FSets->SlotAxis(Slot()) : nullptr;
    return TFrSingleAxPos::RowWanted() && axis && !axis->IsChgAxis();
}

TFrAxPosition::TFrAxPosition(QWidget *Parent)
    : TFrData(Parent)
{
    setObjectName(QStringLiteral("FrAxPosition"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *header = new QHBoxLayout;
    header->addSpacing(29);
    for (const char *caption : { QT_TRANSLATE_NOOP("TFrAxPosition", "MKS"), QT_TRANSLATE_NOOP("TFrAxPosition", "WKS"), QT_TRANSLATE_NOOP("TFrAxPosition", "Restweg") })
        header->addWidget(new QLabel(tr(caption), this), 1, Qt::AlignRight);
    header->addSpacing(31);
    layout->addLayout(header);
    for (int slot = 1; slot <= cRows; ++slot) {
        FRows[size_t(slot - 1)] = new TFrSingleAxPosEx(slot, this);
        layout->addWidget(FRows[size_t(slot - 1)]);
    }
    layout->addStretch();
}

void TFrAxPosition::SetDataSets(TScreenDataSets *Value)
{
    for (TFrSingleAxPosEx *row : FRows)
        row->SetDataSets(Value);
}

int TFrAxPosition::VisibleRows() const
{
    int count = 0;
    for (const TFrSingleAxPosEx *row : FRows)
        count += row->isVisibleTo(this) ? 1 : 0;
    return count;
}
