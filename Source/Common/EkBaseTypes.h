#pragma once
// Persistent base objects: a named persistent, the changing persistent with update
// brackets, and the model of a drag that carries an interface.

#include "Common/EkNotifyBaseTypes.h"

// An object that implements interfaces but is owned and freed by its owner (not
// reference counted). Its INamed name is its class name unless a descendant says
// otherwise.
class TEkNamedPersistent : public virtual INamed
{
public:
    QString GetInterfaceName() const override;
};

// An owned persistent whose change hook runs once at the outermost EndUpdate when
// anything changed, or at once for a change outside any bracket. A descendant sets
// its defaults in its own constructor.
class TEkChangingPersistent : public TEkNamedPersistent, public virtual IUpdateLock
{
public:
    explicit TEkChangingPersistent(IInterface *AOwner = nullptr)
        : FOwner(AOwner)
    {
    }

    void BeginUpdate() override { ++FUpdateCount; }
    void Change() override;
    void EndUpdate() override;
    bool IsUpdating() const override { return FUpdateCount > 0; }

    // The persistent owner (not owned).
    IInterface *Owner() const { return FOwner; }

protected:
    virtual void DoChanged() { }

private:
    IInterface *FOwner;
    bool FModified = false;
    int FUpdateCount = 0;
};

// What a drag carries to drop targets that accept interfaces.
class TIntfDragObject
{
public:
    explicit TIntfDragObject(std::shared_ptr<IInterface> AItem)
        : FItem(std::move(AItem))
    {
    }

    const std::shared_ptr<IInterface> &Item() const { return FItem; }

private:
    std::shared_ptr<IInterface> FItem;
};
