#pragma once
// The 8-key bars of the small operator panel, laid out by its width setting: a row along
// the bottom (F1 to F8) and a column on the right (Shift+F1 to Shift+F8, the codes the
// panel's vertical keys send).

#include "MachineSpecific/Gui/FrSoftkeyBase.h"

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
