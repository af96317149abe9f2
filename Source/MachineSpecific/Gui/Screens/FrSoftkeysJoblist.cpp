/*
 * Fills the job list's key bar with the given actions and puts an action of its own on the
 * manual-mode key. That action's enabled state is worked out again on SetActions, Connect,
 * UpdateGlobal and each press, so it follows the menu command without a signal from it.
 */
#include "MachineSpecific/Gui/Screens/FrSoftkeysJoblist.h"

#include "MachineSpecific/Gui/FormManualHook.h"

#include <QAction>

TFrSoftkeysJoblist::TFrSoftkeysJoblist(QWidget *Parent)
    : TFrSoftkeysLed(Parent)
{
    setObjectName(QStringLiteral("FrSoftkeysJoblist1"));
    FActDummy = new QAction(tr("Handbetrieb"), this);
    FActDummy->setObjectName(QStringLiteral("ActDummy"));
    FActDummy->setEnabled(false);
    connect(FActDummy, &QAction::triggered, this, &TFrSoftkeysJoblist::RunManualMode);
}

void TFrSoftkeysJoblist::SetActions(const TJoblistSoftkeyActions &Value)
{
    FActions = Value;
    FManualAction = Value.ShowManualControl;
    // Keys count from 1 and the array from 0, so key 4 gets Active[3].
    for (int table = 1; table <= 4; ++table)
        SetSoftkeyAction(table, FActions.Active[size_t(table - 1)]);
    SetSoftkeyAction(5, FActions.LaserMode);
    SetSoftkeyAction(6, FActions.ShowSaugerPos);
    SetSoftkeyAction(7, nullptr);
    SetSoftkeyAction(8, nullptr);
    SetSoftkeyAction(9, FActions.ShowJoblist);
    SetSoftkeyAction(10, FActions.ShowEditor);
    SetSoftkeyAction(11, FActions.EditMachine);
    SetSoftkeyAction(cManualKey, FActDummy);
    // Must come after FManualAction is set, as the key's state is read from it.
    UpdateManualKey();
}

bool TFrSoftkeysJoblist::Connect()
{
    const bool ok = TFrSoftkeysLed::Connect();
    UpdateManualKey();
    return ok;
}

bool TFrSoftkeysJoblist::Disconnect()
{
    return TFrSoftkeysLed::Disconnect();
}

void TFrSoftkeysJoblist::UpdateManualKey()
{
    // The key follows the menu's "Einrichten": where that command is greyed (no control
    // ready for manual mode) the key is too. Without the command the form alone decides.
    const bool available
        = FManualAction ? FManualAction->isVisible() && FManualAction->isEnabled() : ManualForm() != nullptr;
    FActDummy->setEnabled(available);
}

void TFrSoftkeysJoblist::UpdateGlobal()
{
    UpdateManualKey();
    TFrSoftkeysLed::UpdateGlobal();
}

void TFrSoftkeysJoblist::RunManualMode()
{
    // The command may have changed since the last update, so the state is checked again before
    // anything opens.
    UpdateManualKey();
    if (!FActDummy->isEnabled())
        return;
    // The command is triggered only if no form could be shown.
    if (!ShowManualForm() && FManualAction)
        FManualAction->trigger();
}
