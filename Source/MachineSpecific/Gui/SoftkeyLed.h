#pragma once
// The LED and its label above each table's soft key, and the handler that makes them
// follow the tables' running modes and the laser mode: a ready table flashes (1 Hz), a
// running one is lit yellow, the off colour turns red on an abort and green when the
// table finishes; in laser mode the LEDs are round and the labels say "Laser".

#include "Joblist/OvLaserControl.h"
#include "Joblist/OvTableControlImpl.h"
#include "MachineSpecific/OvSoftkeyLayout.h"

#include <QColor>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>

class TSoftkeyLed : public QWidget
{
    Q_OBJECT
public:
    explicit TSoftkeyLed(QWidget *Parent = nullptr);

    void SetState(const TTableLed &Value);
    const TTableLed &State() const { return FState; }
    QColor OffColor() const;
    bool Round() const { return FRound; }
    void SetRound(bool Value);
    // What the LED shows now: lit, or in the flashing phase that is on.
    bool ShowsOn() const { return FState.Lit || (FState.Flashing && FPhaseOn); }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TTableLed FState;
    bool FRound = false;
    bool FPhaseOn = false;
    QTimer FFlash;
};

// A label with two texts separated by ";": digit 0 shows the first, 1 the second.
class TSoftkeyLedLabel : public QLabel
{
    Q_OBJECT
public:
    // Texts: the German texts of the digits, separated by ";", looked up in this class's
    // translations.
    TSoftkeyLedLabel(const char *Texts, QWidget *Parent = nullptr);
    int Digit() const { return FDigit; }
    void SetDigit(int Value);

protected:
    // A language switch shows the texts in the new language.
    void changeEvent(QEvent *Event) override;

private:
    const char *FSource;
    QStringList FTexts;
    int FDigit = 0;
};

class QToolButton;

// The run-time text, LED and LED label a table's key carries; children of the key, so they
// move with it and pass their clicks to it.
struct TSoftkeyLedParts {
    QLabel *Runtime = nullptr;
    TSoftkeyLed *Led = nullptr;
    TSoftkeyLedLabel *Label = nullptr;
    void SetShown(bool Value) const;
};
// The parts of table Index (1-based: "LbRuntime1", "LED1", "LbLed1" with "A aktiv;Laser").
TSoftkeyLedParts CreateSoftkeyLedParts(QToolButton *Key, int Index);

class ILedProvider
{
public:
    virtual ~ILedProvider() = default;
    // Table Index (1-based); none outside the provider's LEDs.
    virtual TSoftkeyLed *GetLed(int Index) const = 0;
    virtual TSoftkeyLedLabel *GetLedLabel(int Index) const = 0;
    virtual int LedCount() const = 0;
    virtual void SetLedCount(int Value) = 0;
};

// Lives while its bar is connected. The table control and the laser control report to it
// as a client (they replay their state when it registers).
class TSoftkeyLedHandler : public virtual ITableCountClient,
                           public virtual ITableRunClient,
                           public virtual ILaserModeClient
{
public:
    static constexpr int cMaxTables = 4;
    explicit TSoftkeyLedHandler(ILedProvider &Provider);
    ~TSoftkeyLedHandler() override;
    TSoftkeyLedHandler(const TSoftkeyLedHandler &) = delete;
    TSoftkeyLedHandler &operator=(const TSoftkeyLedHandler &) = delete;

    // Not owned; none shows no tables / no laser mode.
    void SetTableControl(ITableControl *Value);
    void SetLaserControl(TLaserControl *Value);

    void SetTableCount(int Count);
    // Running mode: 0 finished, 1 ready, 2 running, 3 halted, 4 aborted.
    void SetRunningMode(int Table, int Mode);
    void SetLaserMode(bool Active);

    void TableCountChanged(ITableControl *TableControl) override;
    void RunningModeChanged(ITableControl *TableControl, int Table) override;
    void LaserModeChanged(ILaserHandler *Handler) override;

private:
    void ApplyLaserMode();
    ILedProvider &FProvider;
    std::array<TTableLed, cMaxTables> FLeds {};
    bool FLaser = false;
    ITableControl *FTableControl = nullptr;
    TLaserControl *FLaserControl = nullptr;
};
