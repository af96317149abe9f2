/*
 * Draws a coloured light on each table's soft key and keeps the lights and their labels in step
 * with the machine. The handler registers as a client of the table control and the laser control;
 * their callbacks and its own setters end in the provider's LED count, in each LED's state, or in
 * the round or square look. The handler keeps the state of each table itself and only pushes it to
 * the widgets, which it fetches by 1-based index and which may be absent. Flashing is left to the
 * LED, which runs its own timer.
 */
#include "MachineSpecific/Gui/SoftkeyLed.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace
{
// Half a period of the 1 Hz flashing.
constexpr int cLedHalfPeriod = 500;
} // namespace

TSoftkeyLed::TSoftkeyLed(QWidget *Parent)
    : QWidget(Parent)
{
    FFlash.setInterval(cLedHalfPeriod);
    connect(&FFlash, &QTimer::timeout, this, [this] {
        FPhaseOn = !FPhaseOn;
        update();
    });
}

void TSoftkeyLed::SetState(const TTableLed &Value)
{
    FState = Value;
    // An LED that is already flashing keeps its timer and phase, so a repeated report does not
    // disturb the rhythm. A new flash starts in the lit phase, so the change shows at once rather
    // than after half a second.
    if (FState.Flashing && !FFlash.isActive()) {
        FPhaseOn = true;
        FFlash.start();
    } else if (!FState.Flashing) {
        FFlash.stop();
        FPhaseOn = false;
    }
    update();
}

QColor TSoftkeyLed::OffColor() const
{
    return FState.OffColor == TLedColor::Red ? QColor(Qt::red) : QColor(Qt::green);
}

void TSoftkeyLed::SetRound(bool Value)
{
    FRound = Value;
    update();
}

void TSoftkeyLed::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(ShowsOn() ? QColor(Qt::yellow) : OffColor());
    // One pixel is left for the outline, which Qt draws beyond the rectangle's right and bottom
    // edges. A 40 x 20 box gives side 19 at x 10, y 0.
    const int side = std::min(width(), height()) - 1;
    const QRect r((width() - side) / 2, (height() - side) / 2, side, side);
    // A square light in the middle of the LED's box (the box may be as wide as its key).
    if (FRound)
        painter.drawEllipse(r);
    else
        painter.drawRect(r);
}

TSoftkeyLedParts CreateSoftkeyLedParts(QToolButton *Key, int Index)
{
    // The labels keep these pointers to translate again later, so the texts must be static. The
    // marked context has to match the class whose tr() looks them up. Index must be at least 1;
    // index 5 starts again with the first text.
    static const char *const ledTexts[]
        = { QT_TRANSLATE_NOOP("TSoftkeyLedLabel", "A aktiv;Laser"), QT_TRANSLATE_NOOP("TSoftkeyLedLabel", "B aktiv;Laser"), QT_TRANSLATE_NOOP("TSoftkeyLedLabel", "C aktiv;Laser"), QT_TRANSLATE_NOOP("TSoftkeyLedLabel", "D aktiv;Laser") };
    TSoftkeyLedParts parts;
    // The LED label names the table: the key's own caption is not drawn.
    QPalette hidden = Key->palette();
    // The child widgets inherit this palette, so a label that drew in the ButtonText role would be
    // invisible too; the loop below therefore switches them to WindowText.
    hidden.setColor(QPalette::ButtonText, Qt::transparent);
    Key->setPalette(hidden);
    parts.Runtime = new QLabel(Key);
    parts.Runtime->setObjectName(QStringLiteral("LbRuntime%1").arg(Index));
    parts.Runtime->setAlignment(Qt::AlignRight | Qt::AlignTop);
    parts.Led = new TSoftkeyLed(Key);
    parts.Led->setObjectName(QStringLiteral("LED%1").arg(Index));
    parts.Label = new TSoftkeyLedLabel(ledTexts[(Index - 1) % 4], Key);
    parts.Label->setObjectName(QStringLiteral("LbLed%1").arg(Index));
    for (QWidget *child : { static_cast<QWidget *>(parts.Runtime), static_cast<QWidget *>(parts.Led),
             static_cast<QWidget *>(parts.Label) }) {
        // Labels on a key would take the key's text role by default; clicks go to the key.
        child->setForegroundRole(QPalette::WindowText);
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return parts;
}

void TSoftkeyLedParts::SetShown(bool Value) const
{
    Runtime->setVisible(Value);
    Led->setVisible(Value);
    Label->setVisible(Value);
}

TSoftkeyLedLabel::TSoftkeyLedLabel(const char *Texts, QWidget *Parent)
    : QLabel(Parent)
    , FSource(Texts)
    , FTexts(tr(Texts).split(QLatin1Char(';')))
{
    setAlignment(Qt::AlignCenter);
    SetDigit(0);
}

// The split list holds only translated words, so the source text is translated afresh and the
// current digit is set again. A translation must keep the ";" or the second text is lost.
void TSoftkeyLedLabel::changeEvent(QEvent *Event)
{
    QLabel::changeEvent(Event);
    if (Event->type() == QEvent::LanguageChange) {
        FTexts = tr(FSource).split(QLatin1Char(';'));
        SetDigit(FDigit);
    }
}

void TSoftkeyLedLabel::SetDigit(int Value)
{
    FDigit = Value;
    // A digit without a text yields an empty string, so the label goes blank instead of failing.
    setText(FTexts.value(Value));
}

TSoftkeyLedHandler::TSoftkeyLedHandler(ILedProvider &Provider)
    : FProvider(Provider)
{
    SetTableCount(0);
}

// Detaching also sets the LED count to 0 and the laser mode to off through the provider, so the
// provider must still be alive here.
TSoftkeyLedHandler::~TSoftkeyLedHandler()
{
    SetTableControl(nullptr);
    SetLaserControl(nullptr);
}

void TSoftkeyLedHandler::SetTableControl(ITableControl *Value)
{
    // Returning early on the same control prevents a second registration.
    if (Value == FTableControl)
        return;
    if (FTableControl)
        FTableControl->RemoveClient(this);
    FTableControl = Value;
    // Without a control no replay will come, so the count is cleared by hand.
    if (!FTableControl) {
        SetTableCount(0);
        return;
    }
    // Registering replays the table count and every table's running mode.
    FTableControl->AddClient(this);
}

void TSoftkeyLedHandler::SetLaserControl(TLaserControl *Value)
{
    if (Value == FLaserControl)
        return;
    if (FLaserControl)
        FLaserControl->RemoveClient(this);
    // The pointer is stored before registering because LaserModeChanged ignores its argument and
    // reads this field, also during the replay.
    FLaserControl = Value;
    if (FLaserControl)
        FLaserControl->AddClient(this);
    SetLaserMode(FLaserControl && FLaserControl->GetActive());
}

void TSoftkeyLedHandler::TableCountChanged(ITableControl *TableControl)
{
    SetTableCount(TableControl ? TableControl->GetTableCount() : 0);
}

void TSoftkeyLedHandler::RunningModeChanged(ITableControl *TableControl, int Table)
{
    if (TableControl && Table >= 1 && Table <= TableControl->GetTableCount())
        SetRunningMode(Table, TableControl->GetRunningMode(Table));
}

void TSoftkeyLedHandler::LaserModeChanged(ILaserHandler *)
{
    SetLaserMode(FLaserControl && FLaserControl->GetActive());
}

void TSoftkeyLedHandler::SetTableCount(int Count)
{
    // LEDs that appear with a larger count have not yet been told the laser mode, so it is applied
    // again after the count is set. Six tables still give four LEDs.
    FProvider.SetLedCount(std::clamp(Count, 0, cMaxTables));
    ApplyLaserMode();
}

void TSoftkeyLedHandler::SetRunningMode(int Table, int Mode)
{
    if (Table < 1 || Table > cMaxTables)
        return;
    // The mode is applied to the stored state rather than a fresh one, so ApplyRunningMode can
    // build on earlier modes. The state is kept even when the provider has no LED for the table.
    TTableLed &led = FLeds[size_t(Table - 1)];
    led.ApplyRunningMode(Mode);
    if (TSoftkeyLed *widget = FProvider.GetLed(Table))
        widget->SetState(led);
}

void TSoftkeyLedHandler::SetLaserMode(bool Active)
{
    FLaser = Active;
    ApplyLaserMode();
}

void TSoftkeyLedHandler::ApplyLaserMode()
{
    for (int i = 1; i <= FProvider.LedCount(); ++i) {
        if (TSoftkeyLed *led = FProvider.GetLed(i))
            led->SetRound(FLaser);
        if (TSoftkeyLedLabel *label = FProvider.GetLedLabel(i))
            label->SetDigit(FLaser ? 1 : 0);
    }
}
