#include "MachineSpecific/Gui/FrSoftkeys8.h"

#include "MachineSpecific/OvSoftkeyLayout.h"

#include <QKeyEvent>
#include <QToolButton>

namespace
{
// Key 1..8 for F1..F8 with exactly the given modifiers; 0 otherwise.
int EightKeyOf(const QKeyEvent &Event, Qt::KeyboardModifiers Wanted)
{
    const Qt::KeyboardModifiers mods
        = Event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods != Wanted || Event.key() < Qt::Key_F1 || Event.key() > Qt::Key_F8)
        return 0;
    return Event.key() - Qt::Key_F1 + 1;
}
} // namespace

TFrSoftkeysHorizontal::TFrSoftkeysHorizontal(QWidget *Parent)
    : TFrSoftkeyBase(8, Parent)
{
    ArrangeSoftkeys();
}

void TFrSoftkeysHorizontal::SetOP15Width(int Value)
{
    FOP15Width = Value;
    ArrangeSoftkeys();
}

void TFrSoftkeysHorizontal::ArrangeSoftkeys()
{
    for (int i = 1; i <= 8; ++i) {
        const TSoftkeyRect r = HorizontalSoftkey(FOP15Width, i);
        GetSoftkey(i)->setGeometry(r.Left, r.Top, r.Width, r.Height);
    }
    // The bar is as high as its keys.
    setFixedHeight(HorizontalSoftkey(FOP15Width, 1).Height);
}

bool TFrSoftkeysHorizontal::FormKeyDown(const QKeyEvent &Event)
{
    if (!isVisible())
        return false;
    const int key = EightKeyOf(Event, Qt::NoModifier);
    return key > 0 && ClickSoftkey(key);
}

TFrSoftkeysVertical::TFrSoftkeysVertical(QWidget *Parent)
    : TFrSoftkeyBase(8, Parent)
{
    ArrangeSoftkeys();
}

void TFrSoftkeysVertical::SetOP15Width(int Value)
{
    FOP15Width = Value;
    ArrangeSoftkeys();
}

void TFrSoftkeysVertical::ArrangeSoftkeys()
{
    for (int i = 1; i <= 8; ++i) {
        const TSoftkeyRect r = VerticalSoftkey(FOP15Width, i);
        GetSoftkey(i)->setGeometry(r.Left, r.Top, r.Width, r.Height);
    }
    // The column is as wide as its keys.
    setFixedWidth(VerticalSoftkey(FOP15Width, 1).Width);
}

bool TFrSoftkeysVertical::FormKeyDown(const QKeyEvent &Event)
{
    if (!isVisible())
        return false;
    const int key = EightKeyOf(Event, Qt::ShiftModifier);
    return key > 0 && ClickSoftkey(key);
}
