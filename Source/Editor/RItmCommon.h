#pragma once
// The common page "Allgemein" of every item frame: the condition under which the item is
// machined, its description (shown in the structure tree), whether it is active, and its
// priority where the item has one.

#include "Common/EkNotifyBaseTypes.h"
#include "Editor/RObserver.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <memory>

class TFrItmCommon : public TFrObserver, public virtual INotifyItemState
{
    Q_OBJECT
public:
    explicit TFrItmCommon(QWidget *parent = nullptr);
    ~TFrItmCommon() override;

    TItemBase *Item() const { return FItem; }
    void SetItem(TItemBase *Value);
    // Forgets the item without calling it (it is being destroyed).
    void DropItem();
    void Clear() override;

    QLineEdit *ConditionEdit() const { return FCondition; }
    QLineEdit *DescriptionEdit() const { return FDescription; }
    QCheckBox *ActiveCheck() const { return FActive; }
    QSpinBox *PrioritySpin() const { return FPriority; }
    QWidget *PriorityPanel() const { return FPriorityPanel; }

    void ItemStateChanged(TItemBase *Item) override;

private:
    void ShowState();

    TItemBase *FItem = nullptr;
    QLineEdit *FCondition;
    QLineEdit *FDescription;
    QCheckBox *FActive;
    QSpinBox *FPriority;
    QWidget *FPriorityPanel;
    bool FShowing = false;
    // Drops the item, without calling it, when it goes away.
    std::unique_ptr<TObserver> FItemWatch;
};
