#include "MachineSpecific/Gui/FrAlarmProtocol.h"

#include "MachineSpecific/Gui/FrAlarmList.h"
#include "MachineSpecific/OvAlarmRecords.h"
#include "MachineSpecific/OvObjectDataSet.h"
#include "MachineSpecific/OvSinumerikTypes.h"

#include <QAction>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int cProtocolHelpFileRole = Qt::UserRole + 1;
constexpr int cProtocolHelpTopicRole = Qt::UserRole + 2;
} // namespace

TFrAlarmProtocol::TFrAlarmProtocol(QWidget *Parent)
    : QWidget(Parent)
{
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("AlarmProtocol"));
    FList->setRootIsDecorated(false);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setHeaderLabels({ QString(), tr("No."), tr("Time"), tr("Text") });
    FList->setColumnWidth(0, 20);
    FList->setColumnWidth(1, 100);
    FList->setColumnWidth(2, 150);
    FList->setColumnWidth(3, 500);
    auto *refresh = new QAction(tr("Refresh"), FList);
    connect(refresh, &QAction::triggered, this, &TFrAlarmProtocol::RefreshData);
    FList->addAction(refresh);
    FList->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FList);
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Item) {
        if (Item && OnHelp)
            OnHelp(Item->data(0, cProtocolHelpFileRole).toString(),
                Item->data(0, cProtocolHelpTopicRole).toString());
    });
}

void TFrAlarmProtocol::SetDataSet(TObjectDataSet *Value)
{
    FDataSet = Value;
    Hook();
}

void TFrAlarmProtocol::SetConnected(bool Value)
{
    if (Value == FConnected)
        return;
    FConnected = Value;
    Hook();
    if (FConnected)
        RefreshData();
}

void TFrAlarmProtocol::RefreshData()
{
    if (!FConnected)
        return;
    if (TAlarmData *alarms = AlarmDataOf(FDataSet))
        alarms->RequestAlarmProtocol();
}

void TFrAlarmProtocol::Hook()
{
    disconnect(FChanged);
    disconnect(FReset);
    FHaveFlag = false;
    if (!FConnected || !FDataSet)
        return;
    FChanged = connect(FDataSet, &QAbstractItemModel::dataChanged, this, &TFrAlarmProtocol::DataChanged);
    FReset = connect(FDataSet, &QAbstractItemModel::modelReset, this, &TFrAlarmProtocol::DataChanged);
    // The protocol already received is shown at once: the control answers the request
    // with an unchanged text without a notification.
    DataChanged();
}

void TFrAlarmProtocol::DataChanged()
{
    const TAlarmData *alarms = AlarmDataOf(FDataSet);
    if (!alarms)
        return;
    const bool flag = alarms->AlarmProtocolChanged();
    if (FHaveFlag && flag == FLastFlag)
        return;
    FHaveFlag = true;
    FLastFlag = flag;
    FillAlarmProtocol(alarms->AlarmProtocol().split(QLatin1Char('\n')));
}

void TFrAlarmProtocol::FillAlarmProtocol(const QStringList &Lines)
{
    QStringList lines;
    lines.reserve(Lines.size());
    // Texts from the control may end their lines with CR LF.
    for (const QString &line : Lines)
        lines.append(line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line);
    FList->setUpdatesEnabled(false);
    FList->clear();
    for (const TAlarmRecord &alarm : OrderAlarmProtocol(lines)) {
        auto *item = new QTreeWidgetItem(FList,
            { AlarmProtocolStateMark(alarm.State), QString::number(alarm.Number), alarm.Time, alarm.Text });
        item->setData(0, cProtocolHelpFileRole, alarm.HelpFile);
        item->setData(0, cProtocolHelpTopicRole, alarm.HelpTopic);
    }
    FList->setUpdatesEnabled(true);
    if (FList->topLevelItemCount() > 0)
        FList->scrollToItem(FList->topLevelItem(FList->topLevelItemCount() - 1));
}
