#pragma once
// The base of the soft-key bars: keys named "SoftKey" + number, each bound to an action
// handed in by the form that owns the actions. The keys run their actions only while the
// bar is connected; unbound keys are disabled.

#include "MachineSpecific/Gui/FrData.h"

#include <QIcon>
#include <QPointer>

#include <vector>

class QAction;
class QKeyEvent;
class QToolButton;

class TFrSoftkeyBase : public TFrData
{
    Q_OBJECT
public:
    TFrSoftkeyBase(int SoftkeyCount, QWidget *Parent = nullptr);

    int SoftkeyCount() const { return int(FKeys.size()); }
    // Key Index (1-based); none outside the bar.
    QToolButton *GetSoftkey(int Index) const;
    // The action key Index runs while the bar is connected; none disables the key.
    void SetSoftkeyAction(int Index, QAction *Action);
    // A picture of the bar's own on key Index, kept over its action's icon (the down
    // picture as the icon's On state); an empty icon gives the key back to its action.
    void SetSoftkeyPicture(int Index, const QIcon &Picture, const QSize &Size);

    // The form's key presses; true when the bar clicked a key for it.
    virtual bool FormKeyDown(const QKeyEvent &Event);
    // The form's global action update.
    virtual void UpdateGlobal();
    virtual void ArrangeSoftkeys() { }

protected:
    bool Connect() override;
    bool Disconnect() override;
    // Clicks key Index when it exists and is enabled.
    bool ClickSoftkey(int Index);
    // A child shown on a key (label, LED) passes its clicks to the key.
    static void ForwardClicks(QWidget *Child);

private:
    std::vector<QToolButton *> FKeys;
    void BindKey(int Index, bool Bound);
    void ApplyPicture(int Index);

    std::vector<QPointer<QAction>> FActions;
    std::vector<QIcon> FPictures;
    std::vector<QMetaObject::Connection> FActionWatches;
};
