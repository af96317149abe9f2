#pragma once
// The registry of item property frames: item class name to frame class, filled once at
// start-up. An item is edited with the frame registered under the class its form id
// names, so several item classes can share one frame; items without such a frame (the
// board among them) cannot be edited in the pane.

#include "Common/EkClasses.h"
#include "Common/EkExceptions.h"

#include <QString>
#include <functional>
#include <map>

class QWidget;
class TItemBase;

// What every item frame offers its host.
class IItemBaseForm : public virtual IInterface
{
public:
    virtual TItemBase *AktItem() const = 0;
    virtual void SetAktItem(TItemBase *Value) = 0;
    // The size the frame needs; the frame fills AParent from now on.
    virtual void AdaptFormToPanel(QWidget *AParent, int &NeedWidth, int &NeedHeight) = 0;
};

// A frame class: its name and how to make one (the owner becomes the parent).
struct TItemFormClass {
    QString Name;
    std::function<QWidget *(QWidget *Owner)> Create;
};

// A second registration of one item class.
class EItemFormRegistered : public Exception
{
public:
    using Exception::Exception;
};

class TItemFormRegistry
{
public:
    // EItemFormRegistered "\"X\" Form bereits registriert" when X is registered already.
    void RegisterItemForm(const QString &ItemClass, const TItemFormClass &FormClass);
    // The frame class registered under the class that FormId names; null when none.
    const TItemFormClass *FindItemForm(int FormId) const;
    const TItemFormClass *FindByClassName(const QString &ItemClass) const;
    bool CanEditItemForm(const TItemBase *Item) const;
    // Makes the item's frame in Panel's owner, binds the item and fits it to Panel;
    // false (and nothing made) without a frame. Frame receives the frame when wanted.
    bool CreateItemForm(TItemBase *Item, QWidget *Panel, int &NeedWidth, int &NeedHeight,
        QWidget **Frame = nullptr) const;
    int Count() const { return int(FForms.size()); }
    // The item class names in sorted order.
    QStringList ItemClassNames() const;

private:
    std::map<QString, TItemFormClass> FForms;
};

// The program's registry: the item frames register themselves when it is first used, so
// a duplicate registration stops the program at start-up.
TItemFormRegistry &ItemFormRegistry();

bool CanEditItemForm(const TItemBase *Item);
bool CreateItemForm(TItemBase *Item, QWidget *Panel, int &NeedWidth, int &NeedHeight);
