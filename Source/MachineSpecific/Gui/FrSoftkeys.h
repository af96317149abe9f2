#pragma once
// The 12-key bar along the bottom of the screen (three groups of four, F1 to F12) and its
// variant with the tables' run-time texts, LEDs and LED labels on keys 1 to 4.

#include "MachineSpecific/Gui/FrSoftkeyBase.h"
#include "MachineSpecific/Gui/SoftkeyLed.h"

#include <array>
#include <memory>

class TRunData;
class TRunTimeLabels;

class QLabel;

class TFrSoftkeys : public TFrSoftkeyBase
{
    Q_OBJECT
public:
    static constexpr int cKeyHeight = 55;
    explicit TFrSoftkeys(QWidget *Parent = nullptr);

    QLabel *GetLabelF(int Index) const;
    void ArrangeSoftkeys() override;
    bool FormKeyDown(const QKeyEvent &Event) override;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    std::array<QLabel *, 12> FLabelsF {};
};

class TFrSoftkeysLed : public TFrSoftkeys, public ILedProvider
{
    Q_OBJECT
public:
    static constexpr int cLedKeys = 4;
    explicit TFrSoftkeysLed(QWidget *Parent = nullptr);
    ~TFrSoftkeysLed() override;

    TSoftkeyLed *GetLed(int Index) const override;
    TSoftkeyLedLabel *GetLedLabel(int Index) const override;
    QLabel *GetRuntime(int Index) const;
    int LedCount() const override { return FLedCount; }
    // Keys up to the count show their run-time text, LED and label.
    void SetLedCount(int Value) override;
    // Exists while the bar is connected: the table and laser controls report to it.
    TSoftkeyLedHandler *LedHandler() const { return FHandler.get(); }
    // The controls the LEDs follow; not owned, handed to the handler while connected.
    void SetTableControl(ITableControl *Value);
    void SetLaserControl(TLaserControl *Value);
    // The run-time clocks the texts above the keys show while connected; not owned.
    void SetRunData(TRunData *Value);

    void ArrangeSoftkeys() override;
    // LED labels of disabled keys are grey.
    void UpdateGlobal() override;

protected:
    bool Connect() override;
    bool Disconnect() override;

private:
    std::array<TSoftkeyLedParts, cLedKeys> FParts {};
    int FLedCount = cLedKeys;
    ITableControl *FTableControl = nullptr;
    TLaserControl *FLaserControl = nullptr;
    std::unique_ptr<TSoftkeyLedHandler> FHandler;
    TRunData *FRunData = nullptr;
    std::unique_ptr<TRunTimeLabels> FRunTimes;
};
