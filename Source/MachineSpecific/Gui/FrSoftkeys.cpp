#include "MachineSpecific/Gui/FrSoftkeys.h"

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
    static const char *const ledTexts[cLedKeys]
        = { "A aktiv;Laser", "B aktiv;Laser", "C aktiv;Laser", "D aktiv;Laser" };
    for (int i = 1; i <= cLedKeys; ++i) {
        QToolButton *key = GetSoftkey(i);
        // The LED label names the table: the key's own caption is not drawn.
        QPalette hidden = key->palette();
        hidden.setColor(QPalette::ButtonText, Qt::transparent);
        key->setPalette(hidden);
        auto *runtime = new QLabel(key);
        runtime->setObjectName(QStringLiteral("LbRuntime%1").arg(i));
        runtime->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto *led = new TSoftkeyLed(key);
        led->setObjectName(QStringLiteral("LED%1").arg(i));
        auto *label = new TSoftkeyLedLabel(QString::fromLatin1(ledTexts[i - 1]), key);
        label->setObjectName(QStringLiteral("LbLed%1").arg(i));
        for (QWidget *child : { static_cast<QWidget *>(runtime), static_cast<QWidget *>(led),
                 static_cast<QWidget *>(label) }) {
            child->setForegroundRole(QPalette::WindowText);
            ForwardClicks(child);
        }
        FRuntimes[size_t(i - 1)] = runtime;
        FLeds[size_t(i - 1)] = led;
        FLedLabels[size_t(i - 1)] = label;
    }
    ArrangeSoftkeys();
}

TFrSoftkeysLed::~TFrSoftkeysLed() = default;

TSoftkeyLed *TFrSoftkeysLed::GetLed(int Index) const
{
    return Index >= 1 && Index <= cLedKeys ? FLeds[size_t(Index - 1)] : nullptr;
}

TSoftkeyLedLabel *TFrSoftkeysLed::GetLedLabel(int Index) const
{
    return Index >= 1 && Index <= cLedKeys ? FLedLabels[size_t(Index - 1)] : nullptr;
}

QLabel *TFrSoftkeysLed::GetRuntime(int Index) const
{
    return Index >= 1 && Index <= cLedKeys ? FRuntimes[size_t(Index - 1)] : nullptr;
}

void TFrSoftkeysLed::SetLedCount(int Value)
{
    FLedCount = Value;
    for (int i = 1; i <= cLedKeys; ++i) {
        const bool shown = i <= Value;
        FRuntimes[size_t(i - 1)]->setVisible(shown);
        FLeds[size_t(i - 1)]->setVisible(shown);
        FLedLabels[size_t(i - 1)]->setVisible(shown);
    }
}

void TFrSoftkeysLed::ArrangeSoftkeys()
{
    TFrSoftkeys::ArrangeSoftkeys();
    // The children sit on their keys and move with them; they take the key's width.
    for (int i = 1; i <= cLedKeys; ++i) {
        if (!FLeds[size_t(i - 1)])
            return;
        const int w = GetSoftkey(i)->width();
        const int h = GetSoftkey(i)->height();
        FRuntimes[size_t(i - 1)]->setGeometry(0, 2, w - 3, 14);
        FLeds[size_t(i - 1)]->setGeometry((w - 13) / 2, 18, 13, 13);
        FLedLabels[size_t(i - 1)]->setGeometry(0, h - 18, w, 16);
    }
}

void TFrSoftkeysLed::UpdateGlobal()
{
    TFrSoftkeys::UpdateGlobal();
    for (int i = 1; i <= cLedKeys; ++i) {
        QPalette p = FLedLabels[size_t(i - 1)]->palette();
        p.setColor(QPalette::WindowText, GetSoftkey(i)->isEnabled() ? Qt::black : Qt::gray);
        FLedLabels[size_t(i - 1)]->setPalette(p);
    }
}

void TFrSoftkeysLed::SetTableControl(ITableControl *Value)
{
    FTableControl = Value;
    if (FHandler)
        FHandler->SetTableControl(Value);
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
    return ok;
}

bool TFrSoftkeysLed::Disconnect()
{
    FHandler.reset();
    return TFrSoftkeys::Disconnect();
}
