#pragma once
// Collections of configuration objects: items that know their collection and its owner
// (their parent in the configuration tree), stream alone, and can be dropped on another
// collection as a copy or moved within their own; collections that tell their clients
// and their owner of their changes; and the picture lists of machine objects built on
// them (a list of DXF pictures whose contours make one outline).

#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include "Common/EkComponentStream.h"
#include "Common/EkNotifyBaseTypes.h"

#include <functional>
#include <memory>

class TKontur;
class TInterfacedCollection;

class TInterfacedCollectionItem : public TEkCollectionItem,
                                  public virtual ITempIdentifier,
                                  public virtual IParentLink,
                                  public virtual INamed,
                                  public virtual IEditClassName,
                                  public virtual IMoveableItem
{
    Q_OBJECT
public:
    TInterfacedCollectionItem();
    ~TInterfacedCollectionItem() override;

    TInterfacedCollection *Collection() const { return FCollection; }
    // The collection's running number of the item (never reused in one collection).
    int ID() const { return FID; }
    // The position in the collection, -1 outside one.
    int Index() const;
    // Wiring by the collection that creates the item.
    void Attach(TInterfacedCollection *ACollection, int AID);

    // The owner of the collection.
    IInterface *GetParent() override;
    // The class and the position, then ": " and the display caption when it has one.
    QString GetInterfaceName() const override;
    QString GetEditClassName() override;

    // The published properties alone, between list markers.
    QByteArray SaveToData();
    void LoadFromData(const QByteArray &Data);
    // Takes the published properties of Source (of the same class).
    virtual void Assign(TInterfacedCollectionItem &Source);

    // Dropped on a collection (ICollectionSink): as a copy, or moved within its own.
    bool CopyTo(IInterface *Sink, int Index, bool Perform) override;
    bool MoveTo(IInterface *Sink, int Index, bool Perform) override;

private:
    TInterfacedCollection *FCollection = nullptr;
    int FID = 0;
};

class TInterfacedCollection : public TEkCollection,
                              public virtual ITempIdentifier,
                              public virtual INamed,
                              public virtual ICollectionSink
{
    Q_OBJECT
public:
    using TItemFactory = std::function<std::unique_ptr<TInterfacedCollectionItem>()>;
    // Items are of exactly ItemClass (made by Factory); Owner is their parent (may be null).
    TInterfacedCollection(TItemFactory Factory, const QMetaObject &ItemClass, IInterface *Owner = nullptr);
    ~TInterfacedCollection() override;
    qint64 ReadBound() const override;

    template <class T> static TItemFactory FactoryOf()
    {
        return [] { return std::make_unique<T>(); };
    }

    IInterface *OwnerIntf() const { return FOwner; }
    const QMetaObject &ItemClass() const { return FItemClass; }
    TInterfacedCollectionItem *Items(int Index) const;
    int IndexOfItem(const TInterfacedCollectionItem *Item) const;

    TInterfacedCollectionItem *AddItem();
    TInterfacedCollectionItem *InsertItem(int Index);
    void ClearItems();
    virtual void DeleteItem(int Index);
    void MoveItem(int Index, int NewIndex);
    // The kind of item for the editor's menus: the item class's name.
    virtual QString QueryType() const;

    // A copy of an item of exactly the item class, at Index (the end for -1); the
    // dropped item stays where it was.
    bool AcceptItem(IInterface *Item, int Index, bool DoIt) override;
    // An own item to another position (the last for a negative Index).
    bool MoveItemTo(IInterface *Item, int Index, bool DoIt) override;
    QString GetInterfaceName() const override;

protected:
    // An item entered the collection (also one read from a stream); it is not yet at
    // its place.
    virtual void ItemAdded(TInterfacedCollectionItem *Item) { Q_UNUSED(Item); }
    // An item is about to be deleted.
    virtual void ItemDeleting(TInterfacedCollectionItem *Item) { Q_UNUSED(Item); }
    // Item changed; null: the collection changed as a whole (items added, deleted, moved).
    virtual void Update(TInterfacedCollectionItem *Item) { Q_UNUSED(Item); }
    friend class TNotifyCollectionItem;

private:
    const QMetaObject &FItemClass;
    IInterface *FOwner;
    int FNextId = 0;
};

// An item with change notification (its proxy made on first need).
class TNotifyCollectionItem : public TInterfacedCollectionItem,
                              public virtual INotifyChange,
                              public virtual INotifierList
{
    Q_OBJECT
public:
    TNotifyCollectionItem();
    ~TNotifyCollectionItem() override;

    void RegisterNotify(IInterface *Client) override { Notifier().RegisterNotify(Client); }
    void DeregisterNotify(IInterface *Client) override { Notifier().DeregisterNotify(Client); }
    TNotifyProxy &Notifier();
    // A part of the item changed: the item changed.
    void NotifyChange(IInterface *Sender) override;

protected:
    virtual std::unique_ptr<TNotifyProxy> CreateNotifier();

private:
    std::unique_ptr<TNotifyProxy> FNotifier;
};

enum class TCollectionNotification { Added, Deleting };

// A collection with change notification: it hears its own proxy, and so does its owner.
class TNotifyCollection : public TInterfacedCollection,
                          public virtual IChangeableSubStructure,
                          public virtual INotifierList
{
    Q_OBJECT
public:
    TNotifyCollection(TItemFactory Factory, const QMetaObject &ItemClass, IInterface *Owner = nullptr);
    ~TNotifyCollection() override;

    int SubItemCount() override { return Count(); }
    IInterface *GetSubItem(int Index) override { return Items(Index); }
    int IndexOfSubItem(IInterface *Item) override;
    IInterface *AddSubItem() override { return AddItem(); }
    IInterface *InsertSubItem(int Index) override
    {
        return Index >= 0 && Index < Count() ? InsertItem(Index) : AddItem();
    }
    void ClearSubItems() override { ClearItems(); }
    void DeleteSubItem(int Index) override { DeleteItem(Index); }
    void MoveSubItem(int Index, int NewIndex) override { MoveItem(Index, NewIndex); }
    QString SubItemTypeName() override { return QueryType(); }
    void RegisterNotify(IInterface *Client) override { Notifier().RegisterNotify(Client); }
    void DeregisterNotify(IInterface *Client) override { Notifier().DeregisterNotify(Client); }
    TNotifyProxy &Notifier();

    std::function<void(TNotifyCollection *Sender, TInterfacedCollectionItem *Item, TCollectionNotification Action)>
        OnNotify;

protected:
    void ItemAdded(TInterfacedCollectionItem *Item) override;
    void ItemDeleting(TInterfacedCollectionItem *Item) override;
    void Update(TInterfacedCollectionItem *Item) override;

private:
    std::unique_ptr<TNotifyProxy> FNotifier;
};

// --- Picture lists --------------------------------------------------------------------------

// One picture of a list, stored as "ImageData." keys.
class TImageDataItem : public TNotifyCollectionItem,
                       public virtual INotifyDisplayGraphics,
                       public virtual IDisplayCaption,
                       public virtual IImageData
{
    Q_OBJECT
    Q_PROPERTY(QObject *ImageData READ ImageDataComponent)

public:
    Q_INVOKABLE TImageDataItem();
    ~TImageDataItem() override;

    TImageFileData *Data() const { return FData.get(); }
    QObject *ImageDataComponent() const;
    // Copies the values of Value into the own picture.
    void SetImageData(const TImageFileData &Value);

    QString GetImageFileName() const override { return FData->GetImageFileName(); }
    void SetImageFileName(const QString &Value) override { FData->SetImageFileName(Value); }
    double GetImageOffsetX() const override { return FData->GetImageOffsetX(); }
    void SetImageOffsetX(double Value) override { FData->SetImageOffsetX(Value); }
    double GetImageOffsetY() const override { return FData->GetImageOffsetY(); }
    void SetImageOffsetY(double Value) override { FData->SetImageOffsetY(Value); }
    double GetImageRotation() const override { return FData->GetImageRotation(); }
    void SetImageRotation(double Value) override { FData->SetImageRotation(Value); }

    // "Image" and the item's number.
    QString GetDisplayCaption() override;
    void DisplayGraphicsChanged(IInterface *Sender) override;
    void Assign(TInterfacedCollectionItem &Source) override;

private:
    std::unique_ptr<TImageFileData> FData;
};

// The pictures of a machine object; their contours together are its outline.
class TImageDataList : public TNotifyCollection,
                       public virtual INotifyDisplayGraphics,
                       public virtual INotifyDeletion,
                       public virtual IImageKontur,
                       public virtual IImageDataList
{
    Q_OBJECT
public:
    explicit TImageDataList(IInterface *Owner = nullptr);
    ~TImageDataList() override;

    TImageDataItem *Picture(int Index) const { return static_cast<TImageDataItem *>(Items(Index)); }
    IImageData *GetImageData(int Index) override;
    int GetImageDataCount() override { return Count(); }
    IImageData *AddImageData() override;
    // The contours of all pictures in item order, made on first need.
    TKontur *GetKontur() override;
    void DeleteItem(int Index) override;
    QString QueryType() const override;

    void DisplayGraphicsChanged(IInterface *Sender) override;
    void Deleted(IInterface *Sender) override;

protected:
    void ItemAdded(TInterfacedCollectionItem *Item) override;
    void ItemDeleting(TInterfacedCollectionItem *Item) override;

private:
    void GraphicsChanged();
    std::unique_ptr<TKontur> FKontur;
};
