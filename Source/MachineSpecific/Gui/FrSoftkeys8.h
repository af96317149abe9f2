#pragma once
// The 8-key bars of the small operator panel, laid out by its width setting: a row along
// the bottom (F1 to F8) and a column on the right (Shift+F1 to Shift+F8, the codes the
// panel's vertical keys send).

#include "MachineSpecific/Gui/FrSoftkeyBase.h"
#include "MachineSpecific/Gui/SoftkeyLed.h"

#include <array>
#include <memory>

class TRunData;
class TRunTimeLabels;

class TFrSoftkeysHorizontal : public TFrSoftkeyBase
{
    Q_OBJECT
public:
    explicit TFrSoftkeysHorizontal(QWidget *Parent = nullptr);
    int OP15Width() const { return FOP15Width; }
    void SetOP15Width(int Value);
    void ArrangeSoftkeys() override;
    bool FormKeyDown(const QKeyEvent &Event) override;

private:
    int FOP15Width = 1024;
};

// The row of the small panel's job-list form: keys 1 to 4 carry the tables' run-time
// texts, LEDs and labels, placed by the panel width.
class TFrSoftkeysHorizontalJoblist : public TFrSoftkeysHorizontal, public ILedProvider
{
    Q_OBJECT
public:
    static constexpr int cLedKeys = 4;
    explicit TFrSoftkeysHorizontalJoblist(QWidget *Parent = nullptr);
    ~TFrSoftkeysHorizontalJoblist() override;

    TSoftkeyLed *GetLed(int Index) const override;
    TSoftkeyLedLabel *GetLedLabel(int Index) const override;
    QLabel *GetRuntime(int Index) const;
    int LedCount() const override { return FLedCount; }
    void SetLedCount(int Value) override;
    TSoftkeyLedHandler *LedHandler() const { return FHandler.get(); }
    void SetTableControl(ITableControl *Value);
    void SetLaserControl(TLaserControl *Value);
    // The run-time clocks the texts above the keys show while connected; not owned.
    void SetRunData(TRunData *Value);
    void ArrangeSoftkeys() override;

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

class TFrSoftkeysVertical : public TFrSoftkeyBase
{
    Q_OBJECT
public:
    explicit TFrSoftkeysVertical(QWidget *Parent = nullptr);
    int OP15Width() const { return FOP15Width; }
    void SetOP15Width(int Value);
    void ArrangeSoftkeys() override;
    bool FormKeyDown(const QKeyEvent &Event) override;

private:
    int FOP15Width = 1024;
};
