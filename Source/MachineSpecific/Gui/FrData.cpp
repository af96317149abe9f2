#include "MachineSpecific/Gui/FrData.h"

#include <QFrame>

#include <QAction>
#include <QToolButton>

TFrData::TFrData(QWidget *Parent)
    : TEkFrame(Parent)
{
}

void TFrData::SetConnected(bool Value)
{
    if (Value == FConnected)
        return;
    if (Value)
        FConnected = Connect();
    else
        FConnected = !Disconnect();
}

template <class F> void TFrData::ForNestedConnectables(QObject *Parent, const F &Do)
{
    for (QObject *child : Parent->children()) {
        if (auto *connectable = dynamic_cast<IConnectable *>(child))
            Do(*connectable);
        else
            ForNestedConnectables(child, Do);
    }
}

bool TFrData::Connect()
{
    ForNestedConnectables(this, [](IConnectable &C) { C.SetConnected(true); });
    return true;
}

bool TFrData::Disconnect()
{
    ForNestedConnectables(this, [](IConnectable &C) { C.SetConnected(false); });
    return true;
}

void TFrData::RefreshData()
{
    ForNestedConnectables(this, [](IConnectable &C) { C.RefreshData(); });
}

void TFrData::SetButtonAction(QToolButton *Button, QAction *Action)
{
    if (!Button)
        return;
    if (QAction *old = Button->defaultAction(); old && old != Action)
        Button->removeAction(old);
    if (Action) {
        Button->setDefaultAction(Action);
    } else {
        Button->setDefaultAction(nullptr);
        Button->setEnabled(false);
    }
}

void TFrData::VisualStyleChanged()
{
    for (QFrame *panel : findChildren<QFrame *>())
        if (panel->metaObject() == &QFrame::staticMetaObject)
            AdjustVisualStyle(panel);
}
