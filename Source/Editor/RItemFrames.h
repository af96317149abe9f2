#pragma once
// The property frame of each editable item kind and their registration. Most frames are
// laid out from tables; the arc (switching its definition), drillings and pockets
// (locking Z while the item lies on the top face), drilling rows (alignment and extra
// positions), grooves (slope side), the group kinds (parameter grid, file) and the loop
// add their own logic.

#include "Editor/RItemFrameTable.h"
#include "Editor/RPointRefFrames.h"

#include <QComboBox>
#include <QPointer>
#include <functional>

class TItemArc;
class TItemFormRegistry;

// The part of the arc frame for one definition of the arc (0 start, end and radius;
// 1 start, centre and opening angle; 2 centre, radius and two angles; 3 three points),
// bound to the arc's current definition object.
class TFrItmArcBase : public TFrObserver
{
public:
    TFrItmArcBase(QWidget *parent, TItemArc *Item, int DefType);
    ~TFrItmArcBase() override;
    int DefType() const { return FDefType; }
    TItemArc *Item() const { return FItem; }
    void Clear() override;

private:
    void UpdateButtons();

    TItemArc *FItem;
    int FDefType;
    std::vector<std::pair<QToolButton *, int>> FButtons;
    std::unique_ptr<TObserver> FDefObserver;
};

// The frame of the horizontal or vertical drilling row.
TFrItemBase *NewDrillingRowFrame(QWidget *Owner, bool Horizontal);

// Registers the 23 item classes with their frames; a second call raises the duplicate.
void RegisterItemFrames(TItemFormRegistry &Registry);

// How the property frames show a message (by default a warning box); tests answer it.
std::function<void(const QString &Text)> &ItemFrameMessageShower();

class TFrItemArc : public TFrItemBase
{
    Q_OBJECT
public:
    explicit TFrItemArc(QWidget *parent = nullptr);
    ~TFrItemArc() override;

    int DefType() const { return FDefType; }
    // Switches the arc to definition Type (the combo box's choice); a negative type only
    // forgets the current one.
    void SetDefType(int Type);
    QComboBox *DefinitionCombo() const { return FDefinition; }
    TFrItmArcBase *DefFrame() const { return FDefFrame; }

protected:
    void AttachItem() override;
    void DetachItem() override;

private:
    TItemArc *Arc() const;
    void AngleChanged();

    QComboBox *FDefinition;
    QWidget *FArcDefPanel;
    class TFrItmFeed *FFeed;
    QPointer<TFrItmArcBase> FDefFrame;
    std::unique_ptr<TObserver> FAngleObserver;
    int FDefType = -1;
};

// The Z row of a drilling or pocket stays locked while the item lies on the top face
// with its Z measured from the top without offset; a click on "Z:" asks to switch.
class IItemZLock : public virtual IInterface
{
public:
    virtual bool PosZEnabled() const = 0;
    // What a click on the "Z:" label does.
    virtual void ZLabelClicked() = 0;
    virtual TFrPointRefBase *PositionFrame() const = 0;
};
