/*
 * Implements ordered collections that create their own items, copy items between collections
 * through a byte stream, and report structural changes through notifier proxies. The factory
 * wrapper attaches each new item and passes it to ItemAdded before it has a position. Changes made
 * through the item methods end in Update(nullptr), which the notifying collections turn into a
 * substructure message. On top of this, a picture list registers with each picture, merges their
 * contours into one cached outline and drops that cache when a picture reports new graphics.
 */
#include "MachineConfig/Types/OvCfgCollections.h"

#include "Common/EkExceptions.h"
#include "Common/OvCountLimits.h"
#include "Geometry/EkKonturen.h"

#include <QCoreApplication>

// --- TInterfacedCollectionItem --------------------------------------------------------------

TInterfacedCollectionItem::TInterfacedCollectionItem() = default;

TInterfacedCollectionItem::~TInterfacedCollectionItem() = default;

void TInterfacedCollectionItem::Attach(TInterfacedCollection *ACollection, int AID)
{
    FCollection = ACollection;
    FID = AID;
}

int TInterfacedCollectionItem::Index() const
{
    // Searched afresh on each call, so the position stays right after moves and deletions without
    // any bookkeeping in the item.
    return FCollection ? FCollection->IndexOfItem(this) : -1;
}

IInterface *TInterfacedCollectionItem::GetParent()
{
    return FCollection ? FCollection->OwnerIntf() : nullptr;
}

QString TInterfacedCollectionItem::GetInterfaceName() const
{
    // For example, the item with ID 4 at the front of a TImageDataList gives "TImageDataList[0]:
    // Image4" when untranslated: position in brackets, ID in the caption.
    QString name = (FCollection ? FCollection->GetInterfaceName() : QString())
        + QStringLiteral("[%1]").arg(Index());
    if (auto *caption = Supports<IDisplayCaption>(const_cast<TInterfacedCollectionItem *>(this)))
        name += QStringLiteral(": ") + caption->GetDisplayCaption();
    return name;
}

QString TInterfacedCollectionItem::GetEditClassName()
{
    return QString::fromLatin1(metaObject()->className());
}

QByteArray TInterfacedCollectionItem::SaveToData()
{
    QByteArray data;
    TPersistentWriter writer(data);
    writer.WritePersistent(*this);
    return data;
}

void TInterfacedCollectionItem::LoadFromData(const QByteArray &Data)
{
    TPersistentReader reader(Data);
    reader.ReadPersistent(*this);
}

void TInterfacedCollectionItem::Assign(TInterfacedCollectionItem &Source)
{
    // The copy goes through a byte array, so only what the stream carries is taken over;
    // collection and ID stay the item's own.
    if (&Source != this)
        LoadFromData(Source.SaveToData());
}

bool TInterfacedCollectionItem::CopyTo(IInterface *Sink, int Index, bool Perform)
{
    // The target decides. With Perform false this only asks whether the drop would be accepted,
    // and a Sink that is no ICollectionSink refuses.
    auto *sink = Supports<ICollectionSink>(Sink);
    return sink && sink->AcceptItem(this, Index, Perform);
}

bool TInterfacedCollectionItem::MoveTo(IInterface *Sink, int Index, bool Perform)
{
    auto *sink = Supports<ICollectionSink>(Sink);
    return sink && sink->MoveItemTo(this, Index, Perform);
}

// --- TInterfacedCollection ------------------------------------------------------------------

TInterfacedCollection::TInterfacedCollection(TItemFactory Factory, const QMetaObject &ItemClass, IInterface *Owner)
    : TEkCollection(
          [this, Factory]() -> std::unique_ptr<TEkCollectionItem> {
              std::unique_ptr<TInterfacedCollectionItem> item = Factory();
              EK_ASSERT_MSG(item != nullptr, QStringLiteral("TDisplayCollection.AddItem: Invalid type of collection item!"));
              // Attach comes before ItemAdded so that handlers find the collection and ID set.
              // Numbers only count up: after items 0, 1 and 2, deleting 1 makes the next item 3.
              item->Attach(this, FNextId++);
              ItemAdded(item.get());
              return item;
          },
          nullptr)
    , FItemClass(ItemClass)
    , FOwner(Owner)
{
}

TInterfacedCollection::~TInterfacedCollection() = default;

qint64 TInterfacedCollection::ReadBound() const
{
    return cMaxMachinePartCount;
}

TInterfacedCollectionItem *TInterfacedCollection::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return static_cast<TInterfacedCollectionItem *>(Item(Index));
}

int TInterfacedCollection::IndexOfItem(const TInterfacedCollectionItem *Item) const
{
    for (int i = 0; i < Count(); ++i)
        if (this->Item(i) == Item)
            return i;
    return -1;
}

TInterfacedCollectionItem *TInterfacedCollection::AddItem()
{
    auto *item = static_cast<TInterfacedCollectionItem *>(Add());
    Update(nullptr);
    return item;
}

TInterfacedCollectionItem *TInterfacedCollection::InsertItem(int Index)
{
    auto *item = static_cast<TInterfacedCollectionItem *>(Add());
    // Add puts the item last, so it is moved from there: with three items, InsertItem(1) makes
    // four and calls Move(3, 1). An Index outside the list leaves it at the end. Move is used
    // instead of MoveItem so that Update runs once.
    if (Index >= 0 && Index < Count() - 1)
        Move(Count() - 1, Index);
    Update(nullptr);
    return item;
}

void TInterfacedCollection::ClearItems()
{
    // Every item is announced while all of them still exist; only then are they freed, followed by
    // a single Update for the whole list.
    for (int i = 0; i < Count(); ++i)
        ItemDeleting(Items(i));
    Clear();
    Update(nullptr);
}

void TInterfacedCollection::DeleteItem(int Index)
{
    // Items throws EListError on a bad index, so nothing has been announced or deleted by then.
    ItemDeleting(Items(Index));
    Delete(Index);
    Update(nullptr);
}

void TInterfacedCollection::MoveItem(int Index, int NewIndex)
{
    // Called only for the range check, which throws before anything moves.
    Items(Index);
    Items(NewIndex); // both in range
    if (Index == NewIndex)
        return;
    Move(Index, NewIndex);
    Update(nullptr);
}

QString TInterfacedCollection::QueryType() const
{
    return QString::fromLatin1(FItemClass.className());
}

bool TInterfacedCollection::AcceptItem(IInterface *Item, int Index, bool DoIt)
{
    auto *source = dynamic_cast<TInterfacedCollectionItem *>(Item);
    // Compares the meta objects themselves, so an item of a derived class is refused too.
    if (!source || source->metaObject() != &FItemClass)
        return false;
    if (DoIt) {
        TInterfacedCollectionItem *copy = AddItem();
        copy->Assign(*source);
        // The copy is filled at the end and then moved: dropped at 0 on a list of two, it is added
        // at 2 and MoveItem(2, 0) follows. An Index past the end leaves it last.
        if (Index >= 0 && Index < Count() - 1)
            MoveItem(Count() - 1, Index);
    }
    return true;
}

bool TInterfacedCollection::MoveItemTo(IInterface *Item, int Index, bool DoIt)
{
    auto *item = dynamic_cast<TInterfacedCollectionItem *>(Item);
    if (!item || item->Collection() != this)
        return false;
    const int target = Index < 0 ? Count() - 1 : Index;
    const int current = item->Index();
    // A move that would change nothing is refused, so with three items and Index -1 the target is
    // 2: the item at 0 may go there, the one at 2 gets false.
    if (target >= Count() || target == current || current < 0)
        return false;
    if (DoIt)
        MoveItem(current, target);
    return true;
}

QString TInterfacedCollection::GetInterfaceName() const
{
    return QString::fromLatin1(metaObject()->className());
}

// --- TNotifyCollectionItem ------------------------------------------------------------------

TNotifyCollectionItem::TNotifyCollectionItem() = default;

TNotifyCollectionItem::~TNotifyCollectionItem()
{
    // An item whose notifier was never requested has no clients, so there is nobody to tell.
    if (FNotifier)
        FNotifier->NotifyDeletion(this);
}

TNotifyProxy &TNotifyCollectionItem::Notifier()
{
    // Made on demand rather than in the constructor, where the virtual CreateNotifier would not
    // reach a derived class's override.
    if (!FNotifier)
        FNotifier = CreateNotifier();
    return *FNotifier;
}

std::unique_ptr<TNotifyProxy> TNotifyCollectionItem::CreateNotifier()
{
    return std::make_unique<TNotifyProxy>(this, QString::fromLatin1(metaObject()->className()));
}

void TNotifyCollectionItem::NotifyChange(IInterface *)
{
    if (Collection())
        Collection()->Update(this);
}

// --- TNotifyCollection ----------------------------------------------------------------------

TNotifyCollection::TNotifyCollection(TItemFactory Factory, const QMetaObject &ItemClass, IInterface *Owner)
    : TInterfacedCollection(std::move(Factory), ItemClass, Owner)
{
    // What the collection raises reaches itself and its owner (the owner first).
    Notifier().RegisterNotify(this);
    if (Owner)
        Notifier().RegisterNotify(Owner);
}

TNotifyCollection::~TNotifyCollection()
{
    // Owner and collection are deregistered first, so the deletion message goes to the remaining
    // clients only. FNotifier exists here because the constructor already used it.
    if (OwnerIntf())
        FNotifier->DeregisterNotify(OwnerIntf());
    FNotifier->DeregisterNotify(this);
    FNotifier->NotifyDeletion(this);
    Clear();
}

TNotifyProxy &TNotifyCollection::Notifier()
{
    if (!FNotifier)
        FNotifier = std::make_unique<TNotifyProxy>(this, QString::fromLatin1(metaObject()->className()));
    return *FNotifier;
}

int TNotifyCollection::IndexOfSubItem(IInterface *Item)
{
    // Item may arrive as any interface of the object, hence SameObject instead of the pointer
    // comparison in IndexOfItem.
    for (int i = 0; i < Count(); ++i)
        if (SameObject(Items(i), Item))
            return i;
    return -1;
}

void TNotifyCollection::ItemAdded(TInterfacedCollectionItem *Item)
{
    if (OnNotify)
        OnNotify(this, Item, TCollectionNotification::Added);
}

void TNotifyCollection::ItemDeleting(TInterfacedCollectionItem *Item)
{
    // The item is still in its place here, so a handler can read its Index and contents.
    if (OnNotify)
        OnNotify(this, Item, TCollectionNotification::Deleting);
}

void TNotifyCollection::Update(TInterfacedCollectionItem *Item)
{
    // Only changes of the list as a whole are announced; a call for a single item, as from
    // NotifyChange, sends nothing.
    if (!Item)
        Notifier().NotifySubStructure(this);
}

// --- TImageDataItem -------------------------------------------------------------------------

TImageDataItem::TImageDataItem()
    : FData(std::make_unique<TImageFileData>(this))
{
}

TImageDataItem::~TImageDataItem() = default;

QObject *TImageDataItem::ImageDataComponent() const
{
    return FData.get();
}

void TImageDataItem::SetImageData(const TImageFileData &Value)
{
    // Values are copied into the existing object, so pointers obtained from Data stay valid.
    FData->Assign(Value);
    Notifier().NotifyDisplayGraphics(this);
}

QString TImageDataItem::GetDisplayCaption()
{
    // Uses the ID and not the position, so a picture keeps its caption when others are moved or
    // deleted.
    return QCoreApplication::translate("TImageDataList", "Image") + QString::number(ID());
}

void TImageDataItem::DisplayGraphicsChanged(IInterface *)
{
    // Sent on with the item as sender; the list receives it because ItemAdded registered it as a
    // client.
    Notifier().NotifyDisplayGraphics(this);
}

void TImageDataItem::Assign(TInterfacedCollectionItem &Source)
{
    // Pictures copy their data directly without the stream; a source of another class takes the
    // inherited way.
    if (auto *source = dynamic_cast<TImageDataItem *>(&Source))
        FData->Assign(*source->FData);
    else
        TNotifyCollectionItem::Assign(Source);
}

// --- TImageDataList -------------------------------------------------------------------------

TImageDataList::TImageDataList(IInterface *Owner)
    : TNotifyCollection(FactoryOf<TImageDataItem>(), TImageDataItem::staticMetaObject, Owner)
{
}

// The base destructor clears as well, but by then the part of the list registered with the items
// is gone, so they are released here.
TImageDataList::~TImageDataList()
{
    // The items go while the list is whole.
    for (int i = 0; i < Count(); ++i)
        Picture(i)->DeregisterNotify(static_cast<INotifyDisplayGraphics *>(this));
    Clear();
}

void TImageDataList::ItemDeleting(TInterfacedCollectionItem *Item)
{
    static_cast<TImageDataItem *>(Item)->DeregisterNotify(static_cast<INotifyDisplayGraphics *>(this));
    TNotifyCollection::ItemDeleting(Item);
}

IImageData *TImageDataList::GetImageData(int Index)
{
    return Picture(Index);
}

IImageData *TImageDataList::AddImageData()
{
    return static_cast<TImageDataItem *>(AddItem());
}

TKontur *TImageDataList::GetKontur()
{
    // The list owns the outline, and callers must not keep the pointer beyond the next change of
    // graphics or items. Pictures without a contour are skipped; an empty list yields an empty
    // outline, not null.
    if (!FKontur) {
        FKontur = std::make_unique<TKontur>();
        for (int i = 0; i < Count(); ++i)
            if (TKontur *picture = Picture(i)->Data()->GetKontur())
                FKontur->AppendKontur(picture, true);
    }
    return FKontur.get();
}

void TImageDataList::DeleteItem(int Index)
{
    TNotifyCollection::DeleteItem(Index);
    // The deleted item was deregistered in ItemDeleting and can no longer report anything, so the
    // list raises the graphics change itself.
    GraphicsChanged();
}

QString TImageDataList::QueryType() const
{
    return QCoreApplication::translate("TImageDataList", "Grafik");
}

void TImageDataList::GraphicsChanged()
{
    // Dropped before the message goes out, so that a client calling GetKontur in response gets a
    // rebuilt outline.
    FKontur.reset();
    Notifier().NotifyDisplayGraphics(this);
}

void TImageDataList::DisplayGraphicsChanged(IInterface *Sender)
{
    // The list is a client of its own notifier, so the message from GraphicsChanged comes back
    // here; without this test the two would call each other endlessly.
    if (SameObject(Sender, static_cast<INotifyDisplayGraphics *>(this)))
        return; // raised by the list itself
    GraphicsChanged();
}

void TImageDataList::Deleted(IInterface *Sender)
{
    // An item freed without the list's knowledge (a stream clears the list): it stops
    // being heard before its notifier goes.
    if (auto *item = dynamic_cast<TNotifyCollectionItem *>(Sender))
        if (item->Collection() == this)
            item->DeregisterNotify(static_cast<INotifyDisplayGraphics *>(this));
}

void TImageDataList::ItemAdded(TInterfacedCollectionItem *Item)
{
    // Done here because the factory wrapper calls ItemAdded for each item it makes, whether added
    // by a call or read from a stream.
    static_cast<TImageDataItem *>(Item)->RegisterNotify(static_cast<INotifyDisplayGraphics *>(this));
    // The cached outline lacks the new picture; the next GetKontur builds it again.
    FKontur.reset();
    TNotifyCollection::ItemAdded(Item);
}
