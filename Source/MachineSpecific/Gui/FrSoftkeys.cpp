#include "MachineSpecific/Gui/FrSoftkeys.h"

#include "MachineSpecific/Gui/RunTimeLabels.h"
#include "MachineSpecific/OvSoftkeyLayout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

TFrSoftkeys::TFrSoftkeys(QWidget *Parent)
    : TFrSoftkeyBase(12, Parent)
{
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, Qt::lightGray);
    setPalette(grey);
    setMinimumHeight(cKeyHeight);
    for (int i = 1; i <= 12; ++i) {
        QToolButton *key = GetSoftkey(i);
        key->setCheckable(true);
        auto *label = new QLabel(QStringLiteral("F%1").arg(i), key);
        label->setObjectName(QStringLiteral("LbF%1").arg(i));
        label->move(3, 2);
        // Labels on a key would take the key's text role by default.
        label->setForegroundRole(QPalette::WindowText);
        ForwardClicks(label);
        FLabelsF[size_t(i - 1)] = label;
    }
    resize(1024, cKeyHeight);
    ArrangeSoftkeys();
}

QLabel *TFrSoftkeys::GetLabelF(int Index) const
{
    return Index >= 1 && Index <= 12 ? FLabelsF[size_t(Index - 1)] : nullptr;
}

void TFrSoftkeys::ArrangeSoftkeys()
{
    const std::array<TSoftkeyRect, 12> keys = ArrangeSoftkeys12(width(), height());
    for (int i = 1; i <= 12; ++i) {
        const TSoftkeyRect &r = keys[size_t(i - 1)];
        GetSoftkey(i)->setGeometry(r.Left, r.Top, r.Width, r.Height);
    }
}

bool TFrSoftkeys::FormKeyDown(const QKeyEvent &Event)
{
    const int key = Event.key();
    if (Event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (key < Qt::Key_F1 || key > Qt::Key_F12)
        return TFrSoftkeyBase::FormKeyDown(Event);
    return ClickSoftkey(key - Qt::Key_F1 + 1);
}

void TFrSoftkeys::resizeEvent(QResizeEvent *Event)
{
    TFrSoftkeyBase::resizeEvent(Event);
    ArrangeSoftkeys();
}

TFrSoftkeysLed::TFrSoftkeysLed(QWidget *Parent)
    : TFrSoftkeys(Parent)
{
    for (int i = 1; i <= cLedKeys; ++i)
        FParts[size_t(i - 1)] = CreateSoftkeyLedParts(GetSoftkey(i), i);
    ArrangeSoftkeys();
}

TFrSoftkeysLed::~TFrSoftkeysLed() = default;

TSoftkeyLed *TFrSoftkeysLed::GetLed(int Index) const
{
    return Index >= 1 && Index <= cLedKeys ? FParts[size_t(Index - 1)].Led : nullptr;
}

TSoftkeyLedLabel *TFrSoftkeysLed::GetLedLabel(int Index) const
{
    return Index >= 1 && Index <= cLedKeys ? FParts[size_t(Index - 1)].Label : nullptr;
}

QLabel *TFrSoftkeysLed::GetRuntime(int Index) const
{
    return Index >= 1 && Index <= cLedKeys ? FParts[size_t(Index - 1)].Runtime : nullptr;
}

void TFrSoftkeysLed::SetLedCount(int Value)
{
    FLedCount = Value;
    for (int i = 1; i <= cLedKeys; ++i)
        FParts[size_t(i - 1)].SetShown(i <= Value);
}

void TFrSoftkeysLed::ArrangeSoftkeys()
{
    TFrSoftkeys::ArrangeSoftkeys();
    // The parts sit on their keys and move with them; they take the key's width.
    for (int i = 1; i <= cLedKeys; ++i) {
        const TSoftkeyLedParts &parts = FParts[size_t(i - 1)];
        if (!parts.Led)
            return;
        const int w = GetSoftkey(i)->width();
        const int h = GetSoftkey(i)->height();
        parts.Runtime->setGeometry(0, 2, w - 3, 14);
        parts.Led->setGeometry((w - 13) / 2, 18, 13, 13);
        parts.Label->setGeometry(0, h - 18, w, 16);
    }
}

void TFrSoftkeysLed::UpdateGlobal()
{
    TFrSoftkeys::UpdateGlobal();
    for (int i = 1; i <= cLedKeys; ++i) {
        TSoftkeyLedLabel *label = FParts[size_t(i - 1)].Label;
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, GetSoftkey(i)->isEnabled() ? Qt::black : Qt::gray);
        label->setPalette(p);
    }
}

void TFrSoftkeysLed::SetTableControl(ITableControl *Value)
{
    FTableControl = Value;
    if (FHandler)
        FHandler->SetTableControl(Value);
}

void TFrSoftkeysLed::SetRunData(TRunData *Value)
{
    FRunData = Value;
    if (FHandler)
        FRunTimes = BindRunTimeLabels(FRunData, FParts);
}

void TFrSoftkeysLed::SetLaserControl(TLaserControl *Value)
{
    FLaserControl = Value;
    if (FHandler)
        FHandler->SetLaserControl(Value);
}

bool TFrSoftkeysLed::Connect()
{
    const bool ok = TFrSoftkeys::Connect();
    FHandler = std::make_unique<TSoftkeyLedHandler>(*this);
    FHandler->SetTableControl(FTableControl);
    FHandler->SetLaserControl(FLaserControl);
    FRunTimes = BindRunTimeLabels(FRunData, FParts);
    return ok;
}

bool TFrSoftkeysLed::Disconnect()
{
    FRunTimes.reset();
    FHandler.reset();
    return TFrSoftkeys::Disconnect();
}
