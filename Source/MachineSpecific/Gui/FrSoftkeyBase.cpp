#include "MachineSpecific/Gui/FrSoftkeyBase.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolButton>

TFrSoftkeyBase::TFrSoftkeyBase(int SoftkeyCount, QWidget *Parent)
    : TFrData(Parent)
{
    for (int i = 1; i <= SoftkeyCount; ++i) {
        auto *key = new QToolButton(this);
        key->setObjectName(QStringLiteral("SoftKey%1").arg(i));
        key->setToolButtonStyle(Qt::ToolButtonTextOnly);
        key->setEnabled(false);
        FKeys.push_back(key);
    }
    FActions.resize(size_t(SoftkeyCount));
}

QToolButton *TFrSoftkeyBase::GetSoftkey(int Index) const
{
    return Index >= 1 && Index <= SoftkeyCount() ? FKeys[size_t(Index - 1)] : nullptr;
}

void TFrSoftkeyBase::SetSoftkeyAction(int Index, QAction *Action)
{
    if (Index < 1 || Index > SoftkeyCount())
        return;
    FActions[size_t(Index - 1)] = Action;
    if (GetConnected())
        SetButtonAction(GetSoftkey(Index), Action);
}

bool TFrSoftkeyBase::Connect()
{
    const bool ok = TFrData::Connect();
    for (int i = 1; i <= SoftkeyCount(); ++i)
        SetButtonAction(GetSoftkey(i), FActions[size_t(i - 1)]);
    return ok;
}

bool TFrSoftkeyBase::Disconnect()
{
    for (int i = 1; i <= SoftkeyCount(); ++i)
        SetButtonAction(GetSoftkey(i), nullptr);
    return TFrData::Disconnect();
}

bool TFrSoftkeyBase::FormKeyDown(const QKeyEvent &)
{
    return false;
}

void TFrSoftkeyBase::UpdateGlobal()
{
    // A key bound to a checkable action shows its checked state as down.
    for (QToolButton *key : FKeys)
        if (QAction *action = key->defaultAction(); action && action->isCheckable())
            key->setChecked(action->isChecked());
}

bool TFrSoftkeyBase::ClickSoftkey(int Index)
{
    QToolButton *key = GetSoftkey(Index);
    if (!key || !key->isEnabled())
        return false;
    key->click();
    return true;
}

void TFrSoftkeyBase::ForwardClicks(QWidget *Child)
{
    Child->setAttribute(Qt::WA_TransparentForMouseEvents);
}
