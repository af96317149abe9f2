#pragma once
// The job list's 12-key bar: keys 1 to 4 switch the tables active (with their LEDs),
// 5 the laser mode, 6 the suction-cup positions, 9 the job list, 10 the CAD/CAM editor,
// 11 the machine configuration editor and 12 the manual mode; 7 and 8 are free. The
// manual-mode key brings the program's manual-mode form to the front (without one it
// runs the global store's manual-mode command) and is enabled only while the manual mode
// can be opened.

#include "MachineSpecific/Gui/FrSoftkeys.h"

#include <QPointer>

#include <array>

class QAction;

struct TJoblistSoftkeyActions {
    std::array<QAction *, 4> Active {};
    QAction *LaserMode = nullptr;
    QAction *ShowSaugerPos = nullptr;
    QAction *ShowJoblist = nullptr;
    QAction *ShowEditor = nullptr;
    QAction *EditMachine = nullptr;
    QAction *ShowManualControl = nullptr;
};

class TFrSoftkeysJoblist : public TFrSoftkeysLed
{
    Q_OBJECT
public:
    static constexpr int cManualKey = 12;
    explicit TFrSoftkeysJoblist(QWidget *Parent = nullptr);
    // Not owned; null actions leave their keys disabled.
    void SetActions(const TJoblistSoftkeyActions &Value);
    // The manual-mode key's own command.
    QAction *ActDummy() const { return FActDummy; }
    void UpdateGlobal() override;

protected:
    bool Connect() override;
    bool Disconnect() override;

private:
    void UpdateManualKey();
    void RunManualMode();
    TJoblistSoftkeyActions FActions;
    QAction *FActDummy;
    QPointer<QAction> FManualAction;
};
