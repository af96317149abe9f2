#include "MachineSpecific/Gui/FrSoftkeys8.h"

#include "MachineSpecific/Gui/RunTimeLabels.h"
#include "MachineSpecific/OvSoftkeyLayout.h"

#include <QKeyEvent>
#include <QLabel>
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

TFrSoftkeysHorizontalJoblist::TFrSoftkeysHorizontalJoblist(QWidget *Parent)
    : TFrSoftkeysHorizontal(Parent)
{
    for (int i = 1; i <= cLedKeys; ++i)
        FParts[size_t(i - 1)] = CreateSoftkeyLedParts(GetSoftkey(i), i);
    ArrangeSoftkeys();
}

TFrSoftkeysHorizontalJoblist::~TFrSoftkeysHorizontalJoblist() = default;

TSoftkeyLed *TFrSoftkeysHorizontalJoblist::GetLed(int Index) const
{
    return Index >= 1 && Index <= cLedKeys ? FParts[size_t(Index - 1)].Led : nullptr;
}

TSoftkeyLedLabel *TFrSoftkeysHorizontalJoblist::GetLedLabel(int Index) const
{
    return Index >= 1 && Index <= cLedKeys ? FParts[size_t(Index - 1)].Label : nullptr;
}

QLabel *TFrSoftkeysHorizontalJoblist::GetRuntime(int Index) const
{
    return Index >= 1 && Index <= cLedKeys ? FParts[size_t(Index - 1)].Runtime : nullptr;
}

void TFrSoftkeysHorizontalJoblist::SetLedCount(int Value)
{
    FLedCount = Value;
    for (int i = 1; i <= cLedKeys; ++i)
        FParts[size_t(i - 1)].SetShown(i <= Value);
}

void TFrSoftkeysHorizontalJoblist::ArrangeSoftkeys()
{
    TFrSoftkeysHorizontal::ArrangeSoftkeys();
    for (int i = 1; i <= cLedKeys; ++i) {
        const TSoftkeyLedParts &parts = FParts[size_t(i - 1)];
        if (!parts.Led)
            return;
        const QRect key = GetSoftkey(i)->geometry();
        const TSoftkeyRect led
            = HorizontalSoftkeyLed(OP15Width(), { key.x(), key.y(), key.width(), key.height() });
        // The parts are children of the key: key-relative places.
        parts.Led->setGeometry(led.Left - key.x(), led.Top - key.y(), led.Width, led.Height);
        const int labelHeight = parts.Label->sizeHint().height();
        parts.Label->setGeometry(0, key.height() - 2 - labelHeight, key.width(), labelHeight);
        parts.Runtime->setGeometry(0, 0, key.width() - 2, parts.Runtime->sizeHint().height());
    }
}

void TFrSoftkeysHorizontalJoblist::SetTableControl(ITableControl *Value)
{
    FTableControl = Value;
    if (FHandler)
        FHandler->SetTableControl(Value);
}

void TFrSoftkeysHorizontalJoblist::SetRunData(TRunData *Value)
{
    FRunData = Value;
    if (FHandler)
        FRunTimes = BindRunTimeLabels(FRunData, FParts);
}

void TFrSoftkeysHorizontalJoblist::SetLaserControl(TLaserControl *Value)
{
    FLaserControl = Value;
    if (FHandler)
        FHandler->SetLaserControl(Value);
}

bool TFrSoftkeysHorizontalJoblist::Connect()
{
    const bool ok = TFrSoftkeysHorizontal::Connect();
    FHandler = std::make_unique<TSoftkeyLedHandler>(*this);
    FHandler->SetTableControl(FTableControl);
    FHandler->SetLaserControl(FLaserControl);
    FRunTimes = BindRunTimeLabels(FRunData, FParts);
    return ok;
}

bool TFrSoftkeysHorizontalJoblist::Disconnect()
{
    FRunTimes.reset();
    FHandler.reset();
    return TFrSoftkeysHorizontal::Disconnect();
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
