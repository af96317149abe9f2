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
    FPictures.resize(size_t(SoftkeyCount));
    FActionWatches.resize(size_t(SoftkeyCount));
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
        BindKey(Index, true);
}

void TFrSoftkeyBase::SetSoftkeyPicture(int Index, const QIcon &Picture, const QSize &Size)
{
    if (Index < 1 || Index > SoftkeyCount())
        return;
    FPictures[size_t(Index - 1)] = Picture;
    QToolButton *key = GetSoftkey(Index);
    key->setIconSize(Size);
    key->setToolButtonStyle(Picture.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    if (Picture.isNull() && key->defaultAction())
        key->setIcon(key->defaultAction()->icon());
    ApplyPicture(Index);
}

void TFrSoftkeyBase::BindKey(int Index, bool Bound)
{
    QToolButton *key = GetSoftkey(Index);
    QObject::disconnect(FActionWatches[size_t(Index - 1)]);
    QAction *action = Bound ? FActions[size_t(Index - 1)].data() : nullptr;
    SetButtonAction(key, action);
    // The key takes its action's icon on every change of the action; its own picture
    // stays.
    if (action)
        FActionWatches[size_t(Index - 1)] = connect(action, &QAction::changed, key, [this, Index] { ApplyPicture(Index); });
    ApplyPicture(Index);
}

void TFrSoftkeyBase::ApplyPicture(int Index)
{
    if (const QIcon &picture = FPictures[size_t(Index - 1)]; !picture.isNull())
        GetSoftkey(Index)->setIcon(picture);
}

bool TFrSoftkeyBase::Connect()
{
    const bool ok = TFrData::Connect();
    for (int i = 1; i <= SoftkeyCount(); ++i)
        BindKey(i, true);
    return ok;
}

bool TFrSoftkeyBase::Disconnect()
{
    for (int i = 1; i <= SoftkeyCount(); ++i)
        BindKey(i, false);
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
