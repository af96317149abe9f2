#pragma once
// The item model: the base of every item of a workpiece document (position, side,
// layer, priority, enabled flag and existence expression, info text, generator errors,
// local variables, state listeners, transformations through the parents, mirroring and
// turning, stream and INI framing), the item that has children and its lists, the base
// of the item visitors, the registry of item classes, and the reader and writer of the
// native document stream.
//
// Ownership: a list item owns its children through its child list (TItemList); items
// enter a list as std::unique_ptr and leave it the same way. A TSelectList holds items
// it does not own. The document owns the root.
//
// Class operations (type id, minimum store version, captions, menu position) live in
// one TItemClassInfo per item class; the registry holds these.

#include "Common/EkNotifyBaseTypes.h"
#include "Common/OvBaseObjects.h"
#include "ItemTypes/OvPointRefs.h"

#include <QBuffer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TCustomIniFile;
class TItemBase;
class TItemBaseList;
class TItemList;
class TStreamer;

// ----- Class information --------------------------------------------------------------------

struct TItemClassInfo {
    // The class name: key in the registry and "ClassName" of the INI form.
    QString ClassName;
    // The type id the class answers (and writes).
    int ItemId = 0;
    int MinVersionStore = 47;
    std::function<std::unique_ptr<TItemBase>(TBaseObject *Parent)> Create;
    // The menu position for a type id ("1.1.2"); empty when none.
    std::function<QString(int Id)> ItemOrder;
    // The caption for a type id; empty function: the class caption.
    std::function<QString(int Id)> ItemCaption;
    // Empty: the class name.
    QString ClassCaption;
    // The class this one derives from (null for the item base).
    const TItemClassInfo *Base = nullptr;

    bool InheritsFrom(const TItemClassInfo *Other) const;
    QString Caption() const { return ClassCaption.isEmpty() ? ClassName : ClassCaption; }
    QString GetItemCaption(int Id) const { return ItemCaption ? ItemCaption(Id) : Caption(); }
    QString GetItemOrder(int Id) const { return ItemOrder ? ItemOrder(Id) : QString(); }
};
using TItemClass = const TItemClassInfo *;

// ----- Exceptions ---------------------------------------------------------------------------

// An item record whose type id no class is registered for, or a bad id of the old
// format: the rest of the stream cannot be interpreted.
class EItemStreamError : public Exception
{
public:
    using Exception::Exception;
};

// An error that arose reading files inside one another (external groups) and names
// their chain itself: the readers of the files on the way pass it on without putting
// their own names before it.
class EFileChainError : public Exception
{
public:
    using Exception::Exception;
};

// ----- Interfaces ---------------------------------------------------------------------------

class INotifyItemState : public virtual IInterface
{
public:
    virtual void ItemStateChanged(TItemBase *Item) = 0;
};

class IDispList : public virtual IInterface
{
public:
    virtual void DrawItem(TItemBase *Item) = 0;
    virtual void Clear() = 0;
    virtual void DeleteItem(TItemBase *Item) = 0;
    virtual void NotifyItem(TItemBase *Item) = 0;
    virtual void SelectItem(TItemBase *Item) = 0;
};

class IItemCaption : public virtual IInterface
{
public:
    virtual QString GetCaption() const = 0;
    virtual void SetCaption(const QString &Value) = 0;
};

class IItemPriority : public virtual IInterface
{
public:
    virtual int GetPriority() const = 0;
    virtual void SetPriority(int Value) = 0;
};

class IItemDragging : public virtual IInterface
{
public:
    virtual bool CanDrag() = 0;
    virtual bool CanSnapTo(TItemBase *Item, const TVektor &Pos, TVektor &SnapPos) = 0;
    // A cheap first test before any geometry is built: false when CanSnapTo refuses that
    // target whatever the position.
    virtual bool MaySnapTo(TItemBase *Item) { Q_UNUSED(Item); return true; }
    virtual void SnapInTo(TItemBase *Item, const TVektor &Pos, const TVektor &SnapPos) = 0;
};

class IItemSnapIn : public virtual IInterface
{
public:
    virtual bool SnapIn(
        TItemBase *Dragged, const TVektor &Pos, TVektor &SnapPos, Extended &Distance)
        = 0;
    virtual void DoSnapIn(TItemBase *Dragged, const TVektor &Pos) = 0;
};

class IItemSnapOut : public virtual IInterface
{
public:
    virtual void SnapOut() = 0;
};

// Tag of items that stand for a whole workpiece (board, console carriers, planes).
class IStandalone : public virtual IInterface
{
};

class IItemList : public virtual IInterface
{
public:
    virtual int GetCount() const = 0;
    virtual TItemBase *GetItems(int Index) const = 0;
};

class IItemGrouped : public virtual IInterface
{
public:
    virtual bool CanUngroup() = 0;
    virtual void Ungroup(TItemBaseList *Target) = 0;
    virtual bool RemoveAfterUngroup() = 0;
};

// The base visit interfaces; the per-kind ones derive from the same root.
class IItemBaseListVisitor : public virtual IInterface
{
public:
    virtual void VisitItemBaseList(TItemBaseList *List) = 0;
};

class IItemBaseVisitor : public virtual IInterface
{
public:
    virtual void VisitItemBase(TItemBase *Item) = 0;
};

class IItemVisitor : public virtual IInterface
{
public:
    virtual void VisitItem(TItemBase *Item) = 0;
};

// Loads an item from a file (a group file); registered by the file-filter registry.
class IItemFileLoader : public virtual IInterface
{
public:
    virtual std::unique_ptr<TItemBase> LoadItemFile(const QString &FileName) = 0;
};

void SetItemFileLoader(IItemFileLoader *Loader);
IItemFileLoader *ItemFileLoader();

// The edge selection the CAD/CAM editor sets; root items answer it for PosEdgeX/Y/Z.
void SetGlobalPosEdge(int X, int Y, int Z);

// ----- TItemBase ----------------------------------------------------------------------------

// Deletion listeners are reached through RegisterDeletionNotify; INotifierList serves the
// state listeners.
class TItemBase : public TChangingObject,
                  public virtual IVariableProvider,
                  public virtual INotifierList,
                  public virtual IItemCaption,
                  public virtual IItemPriority,
                  public virtual INamed,
                  public virtual IVisited
{
public:
    using TItemEvent = std::function<void(TItemBase *Item)>;

    explicit TItemBase(TBaseObject *AParent = nullptr);
    ~TItemBase() override;

    // The class information of the object's class.
    virtual TItemClass ItemClass() const = 0;
    int GetItemId() const { return ItemClass()->ItemId; }
    QString GetClassCaption() const { return ItemClass()->Caption(); }

    // Double dispatch: IItemBaseVisitor::VisitItemBase in the base.
    void Accept(IInterface *Visitor) override;

    // ---- parent and list relations
    TItemBase *ParentItem() const;
    void SetParentItem(TItemBase *P);
    TItemList *ParentList() const { return FParentList; }
    void SetParentList(TItemList *L);
    TBaseObject *GetParent() const override;
    bool IsParentedFrom(const TItemBase *Item) const;
    bool IsOnTiltedPlane() const;
    void Evaluate(IInterface *Sender, const QString &Expression, QVariant &Result) override;

    // ---- state
    void DoChange() override;
    virtual void ItemChanged(TItemBase *Sender);
    const TItemEvent &OnItemChanged() const;
    void SetOnItemChanged(TItemEvent Value);
    const TItemEvent &OnRemoveIt() const;
    void SetOnRemoveIt(TItemEvent Value);
    void RemoveIt();

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool V);
    const QString &Info() const { return FInfo; }
    void SetInfo(const QString &V);
    QString GetCaption() const override;
    void SetCaption(const QString &V) override { SetInfo(V); }
    QString SimpleInfo() const;
    virtual QString GetDefaultCaption() const;
    virtual QString GetInfoPriority() const;
    QString ExtInfo() const;
    virtual void SetExtInfo(const QString &V);
    int Priority() const { return FPriority; }
    int GetPriority() const override { return FPriority; }
    void SetPriority(int V) override;
    int Side() const { return FSide; }
    void SetSide(int V);
    bool Selected() const { return FSelected; }
    void SetSelected(bool V);
    int SelectedLayer() const { return FSelectedLayer; }
    void SetSelectedLayer(int V);
    int Layer() const { return FExpLayer->Value(); }
    virtual void SetLayer(int V);
    virtual bool AcceptsLayer(int L) const { return L == Layer(); }
    virtual bool IsVisibleOnLayer(int L) const { return L == Layer(); }
    bool Disabled() const;
    bool Visible() const { return FExistance->Value(); }
    int ItemError() const { return FItemError; }
    void SetItemError(int V);
    // The text of the error code (the tool-selection error texts of the configuration).
    QString ItemErrorStr() const;
    int SubItem() const { return FSubItem; }
    virtual void NotifyItem(int SubId, int Error);
    virtual int GetSubItemError(int Id) const;
    virtual void ClearErrors();
    void BeginDrag();
    void EndDrag();
    bool Dragging() const { return FDraggingCnt > 0; }
    void SaveParams();
    void RestoreParams();
    QString GetInterfaceName() const override;
    virtual bool GetIsValid() const { return true; }
    virtual int GetFormId() const { return FSide != 0 ? -1 : GetItemId(); }
    virtual int GetCaptionId() const { return GetItemId(); }
    QString ItemClassName() const { return ItemClass()->GetItemCaption(GetCaptionId()); }
    virtual QString GetDefaultPath() const;
    virtual bool AcceptItem(TItemBase *) { return false; }
    virtual bool IsTiltedPlane() const { return false; }
    virtual void Swap() { }
    virtual void TurnAround(int Code);
    // The version MaxVersion reports: the store version; list items the maximum of
    // their children's too.
    virtual void GetNeededVersion(int &V) const;
    int MaxVersion() const;

    // ---- parameters
    TPointRef &Position() const { return *FPosition; }
    TExpBoolean &Existance() const { return *FExistance; }
    TExpBoolean &UseZLaser() const { return *FUseZLaser; }
    TExpInteger &ExpLayer() const { return *FExpLayer; }

    // ---- state listeners (INotifierList) and deletion listeners
    void RegisterNotify(IInterface *Value) override;
    void DeregisterNotify(IInterface *Value) override;
    void RegisterDeletionNotify(IInterface *Value);
    void DeregisterDeletionNotify(IInterface *Value);

    // ---- local variables and IVariableProvider
    // Item classes register their local names ("_RefX") in their constructor, in the
    // order of their ids; GetLocalVarValue answers them by id.
    int AddLocalVarName(const QString &Name);
    QString LocalVarNameAt(int I) const;
    virtual int IndexOfLocalVar(const QString &Name) const;
    virtual void GetLocalVarValue(int Id, QVariant &Value);
    bool HasVariable(const QString &Name) override;
    void GetVariable(const QString &Name, QVariant &Value) override;
    void SetVariable(const QString &Name, const QVariant &Value) override;

    // ---- geometry (Axis 1 X, 2 Y, 3 Z)
    Extended GetX0() { return GetMin(this, 1); }
    Extended GetY0() { return GetMin(this, 2); }
    Extended GetZ0() { return GetMin(this, 3); }
    Extended GetDX() { return GetMax(this, 1) - GetMin(this, 1); }
    Extended GetDY() { return GetMax(this, 2) - GetMin(this, 2); }
    Extended GetDZ() { return GetMax(this, 3) - GetMin(this, 3); }
    virtual Extended GetPanelD(int Axis);
    virtual Extended GetPanel0(int Axis);
    virtual int GetPosEdge(int Axis);
    Extended GetRefPos(int Axis, TPosRef &PR);
    Extended ChgRefPos(int Axis, TPosRef &PR, int NewRef);
    virtual TVektor GetRefPoint(TItemBase *Sender, TPointRef &PR);
    TVektor GetRefPoint(TPointRef &PR);
    virtual TVektor DoTransformation(const TVektor &P);
    virtual TVektor DoInversTransformation(const TVektor &P);
    virtual TVektor GetAktPosition();
    // Virtual: items that keep some axes of their position (texts) override it.
    virtual void SetAktPosition(const TVektor &V);
    void SetAktPositionAxis(int Axis, Extended Value);
    TVektor TransformDirection(const TVektor &D);
    Extended GetTransformationAngle(const TVektor &RefP);
    virtual TVektor GetMirPoint(int Axis, const TVektor &P);
    virtual TVektor ProjToSide(int Side, const TVektor &P);
    virtual TVektor ProjToPanelSide(int Side, const TVektor &P);
    bool InPanel(Extended X, Extended Y, Extended R);

    // ---- persistence
    void GetStoreVersion(int &V) const override;
    void LimitStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    // The old fixed-record format.
    virtual void ReadData(TStreamer &Streamer, int Ver);
    bool CanAssignTo(const TBaseObject &Dest) const override;

    virtual void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section);
    virtual void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const;
    // An empty Section means the class name.
    void LoadFromIni(const TCustomIniFile &Ini, const QString &Section);
    void SaveToIni(TCustomIniFile &Ini, const QString &Section);
    // On the item defaults file (nothing when none is open).
    void LoadFromIni(const QString &Section);
    void SaveToIni(const QString &Section);
    // The section's lines without header (clipboard, palettes) and back.
    QStringList SaveToLines();
    void LoadFromLines(const QStringList &Lines);
    // Asks the registered item-file loader; null without one.
    static std::unique_ptr<TItemBase> LoadFromFile(const QString &FileName);

protected:
    // Sets a plain field and reports the change, only when the value differs.
    template <class T> void SetChanged(T &Field, const T &Value)
    {
        if (Value != Field) {
            Field = Value;
            Changed();
        }
    }

    virtual void ParentItemChanged() { }
    virtual void ParentItemChanging() { }
    virtual void DoSetPriority(int V) { FPriority = V; }
    virtual void DoSetSide(int V) { FSide = V; }
    virtual void LayerChanged();
    virtual void SelectedChanged() { }
    virtual void SetDragging(bool) { }
    void NotifyStateListeners();
    TVektor ParentTransformation(const TVektor &P);
    TVektor ParentInversTransformation(const TVektor &P);

private:
    friend class TItemList;
    friend class TItemBaseList;
    // What few items have: the handlers set from outside, the listeners and the
    // parameters saved while the item is edited. Made on first need.
    struct TItemHooks;
    TItemHooks &ItemHooks();

    void RehookToParent();
    void MarkErrorsAbove();
    bool HoldsErrors() const;

    int FDraggingCnt = 0;
    int FSelectedLayer = 0;
    int FSide = 0;
    int FItemError = 0;
    int FPriority = 0;
    int FSubItem = 0;
    bool FEnabled = true;
    bool FSelected = false;
    bool FErrorsBelow = false;
    std::unique_ptr<TExpBoolean> FExistance;
    std::unique_ptr<TExpInteger> FExpLayer;
    QString FInfo;
    QStringList FLocalVarNames;
    std::unique_ptr<TItemHooks> FItemHooks;
    TItemBase *FParentItem = nullptr;
    std::unique_ptr<TExpBoolean> FUseZLaser;
    TItemList *FParentList = nullptr;
    std::unique_ptr<TPointRef> FPosition;
};

// ----- Item lists ---------------------------------------------------------------------------

class TAbstractItemListIterator : public virtual IIterator
{
public:
    explicit TAbstractItemListIterator(const class TAbstractItemList *AList)
        : FList(AList)
    {
    }
    IInterface *Current() const override;
    bool MoveNext() override;
    void Reset() override { FIndex = -1; }

private:
    int FIndex = -1;
    const TAbstractItemList *FList;
};

class TAbstractItemList
{
public:
    TAbstractItemList() = default;
    virtual ~TAbstractItemList() = default;
    TAbstractItemList(const TAbstractItemList &) = delete;
    TAbstractItemList &operator=(const TAbstractItemList &) = delete;

    int Count() const { return int(FItems.size()); }
    // EListError for an index outside the list.
    TItemBase *Items(int Index) const;
    int IndexOf(const TItemBase *Item) const;
    TItemBase *First() const { return FItems.empty() ? nullptr : FItems.front(); }
    TItemBase *Last() const { return FItems.empty() ? nullptr : FItems.back(); }
    void Reverse();
    // From Start, the first item of class Class (Exact) or a descendant; -1 when none.
    int FindInstanceOf(TItemClass Class, bool Exact, int Start) const;
    std::unique_ptr<IIterator> GetIterator() const;
    // IItemVisitor::VisitItem when the visitor has it, else IVisitor::Visit.
    void VisitItems(IInterface *Visitor) const;

protected:
    std::vector<TItemBase *> FItems;
};

// The owning child list of a list item.
class TItemList : public TAbstractItemList
{
public:
    explicit TItemList(TItemBaseList *AParentItem = nullptr);
    ~TItemList() override;

    TItemBaseList *ParentItem() const { return FParentItem; }

    // Appends a free item (null ignored); answers it.
    TItemBase *Add(std::unique_ptr<TItemBase> Item);
    // Inserted at Before when 0 <= Before < Count, else appended.
    TItemBase *InsertItem(std::unique_ptr<TItemBase> Item, int Before);
    TItemBase *InsertItem(std::unique_ptr<TItemBase> Item, const TItemBase *BeforeItem);
    // Removes without freeing; null when the item is not in the list.
    std::unique_ptr<TItemBase> Extract(TItemBase *Item);
    // Removes and frees; answers the former index or -1.
    int Remove(TItemBase *Item);
    // An item of this list moves to ToPos; an item of another list leaves it and is
    // inserted at ToPos (appended when ToPos is not an index of this list). Null, a free
    // item and the list item's own parents are ignored.
    void MoveItem(TItemBase *Item, int ToPos);
    void Clear();

    // Count, then every item as a record (type id, version, data).
    void Store(QIODevice &S) const;
    void Load(QIODevice &S);
    void ReadData(TStreamer &Streamer, int Ver);

private:
    TItemBase *Adopt(std::unique_ptr<TItemBase> Item, int Before);

    TItemBaseList *FParentItem;
};

// A selection: holds items it does not own.
class TSelectList : public TAbstractItemList
{
public:
    void Add(TItemBase *Item);
    void Insert(int Index, TItemBase *Item);
    int Remove(TItemBase *Item);
    TItemBase *Extract(TItemBase *Item);
    void Clear() { FItems.clear(); }

    void SelectItem(TItemBase *Item);
    void UnSelectItem(TItemBase *Item);
    void ClearSelection();
    // Selects every item of L, then empties L.
    void AppendList(TSelectList &L);
    void CopyTo(TSelectList &Target) const;
    void CloneSelectedTo(TItemBaseList &TargetList) const;
};

// ----- TItemBaseList ------------------------------------------------------------------------

class TItemBaseList : public TItemBase,
                      public virtual IItemList,
                      public virtual IIterated,
                      public virtual IItemGrouped
{
public:
    explicit TItemBaseList(TBaseObject *AParent = nullptr);
    ~TItemBaseList() override;

    void Accept(IInterface *Visitor) override;

    TItemList &Elements() const { return *FElements; }
    int Count() const { return FElements->Count(); }
    TItemBase *Items(int I) const { return FElements->Items(I); }
    TItemBase *First() const { return FElements->First(); }
    TItemBase *Last() const { return FElements->Last(); }
    int IndexOf(const TItemBase *Item) const { return FElements->IndexOf(Item); }
    int GetCount() const override { return Count(); }
    TItemBase *GetItems(int Index) const override { return Items(Index); }
    std::unique_ptr<IIterator> GetIterator() override { return FElements->GetIterator(); }

    TItemBase *AddElement(std::unique_ptr<TItemBase> Item);
    TItemBase *InsertElement(std::unique_ptr<TItemBase> Item, int Before);
    TItemBase *InsertElement(std::unique_ptr<TItemBase> Item, const TItemBase *BeforeItem);
    std::unique_ptr<TItemBase> ExtractElement(TItemBase *Item);
    void DeleteElement(TItemBase *&Item);
    void Clear();
    // Moves every child of Other, first to last, to the end of this list.
    void AppendList(TItemBaseList &Other);

    bool AcceptItem(TItemBase *) override { return true; }
    bool CanUngroup() override { return Count() > 0; }
    void Ungroup(TItemBaseList *Target) override;
    bool RemoveAfterUngroup() override { return true; }

    void EvaluateInvalidated(bool Resolve) override;
    void Invalidate() override;
    void GetNeededVersion(int &V) const override;
    void ClearErrors() override;
    void SetLayer(int V) override;
    void TurnAroundElements(int Code);

protected:
    virtual void ElementInserted(TItemBase *Item);
    virtual void ReleaseElement(TItemBase *Item);
    virtual void AdoptElement(TItemBase *Item);
    virtual void ElementExtracting(TItemBase *) { }
    virtual void ClearElements();
    virtual std::unique_ptr<TItemBase> DoExtractElement(TItemBase *Item);
    virtual TItemBase *DoInsertElement(std::unique_ptr<TItemBase> Item, int Before);
    void LayerChanged() override;
    void SelectedChanged() override;

private:
    std::unique_ptr<TItemList> FElements;
};

// ----- Visitor base -------------------------------------------------------------------------

class TItemVisitorBase : public TVisitor,
                         public virtual IItemBaseListVisitor,
                         public virtual IItemBaseVisitor,
                         public virtual IItemVisitor
{
public:
    // VisitItem of every child, first to last.
    virtual void VisitChildren(TItemBaseList *List);
    void VisitItemBase(TItemBase *Item) override;
    // VisitItemBase(List), then VisitChildren(List).
    void VisitItemBaseList(TItemBaseList *List) override;
    // The item's Accept with this visitor.
    void VisitItem(TItemBase *Item) override;
};

// ----- Free functions -----------------------------------------------------------------------

// The item with that id; null when none; EInvalidCast for an object that is no item.
TItemBase *FindItemById(quint32 Id);
// int32 type id (0 for null), then the item's Store.
void WriteItemToStream(QIODevice &S, const TItemBase *Item);
// Null for the type id 0. An id without a registered class raises EItemStreamError
// naming the id and its offset: records carry no length, so nothing after it could be
// read in step.
std::unique_ptr<TItemBase> ReadItemFromStream(QIODevice &S, TBaseObject *Parent);
// A deep copy with new ids and no parent.
std::unique_ptr<TItemBase> Clone(const TItemBase &Item);
// The items of a workpiece as the document stream counts them: Root and every item of
// its lists, at any depth (a contour's elements, a group's items).
qint64 DocumentItemCount(const TItemBase &Root);
// A workpiece made from the file Source (an import, with the groups it read) that holds
// more items than one may where it is made raises Exception: "Source: mehr als N
// Elemente". What the program makes it reads again, so the bound is met here.
void CheckMadeDocumentItems(const TItemBase &Root, const QString &Source);
void PointToSide(int Side, TPointRef &P);
// A side read from a stored item: one of the workpiece's sides 0 to 5. Another is damage,
// which every user of the sides' tables (the exports, generation) would stop at: refused
// (EReadError).
int StoredSide(qint32 Side);
int MirrorSide(int Axis, int Side);
void MirrorPosRef(TPosRef &PR);
void MirrorCorrection(int Code, TExpInteger &Param);
int TransformSide(int Code, int Side);
void TransformPointRef(int Code, TPointRef &P);

// ----- Registry -----------------------------------------------------------------------------

class TItemRegistry
{
public:
    // Id <= 0: the class's own id. A class registered under another id than its own
    // (the legacy drilling classes) still writes its own id.
    void RegisterItem(int Id, TItemClass Class);
    // By class name or decimal id, letter case ignored; null when none.
    TItemClass FindItemClass(const QString &Name) const;
    TItemClass Id2Class(int Id) const;
    // Creates the class with Parent and loads its defaults section (empty: class name).
    std::unique_ptr<TItemBase> Id2Item(int Id, TBaseObject *Parent, const QString &Section) const;
    // "ItemType" of the section, the class defaults, then the section.
    std::unique_ptr<TItemBase> CreateFromSection(
        const TCustomIniFile &Ini, const QString &Section) const;
    std::unique_ptr<TItemBase> CreateFromStrings(const QStringList &Lines) const;

    int CaptionCount() const { return int(FCaptionOrder.size()); }
    QString GetCaptionOrder(int I) const;
    int GetCaptionId(int I) const;
    QString GetCaption(int I) const;

private:
    std::map<QString, TItemClass> FClasses; // keys in lower case
    std::vector<std::pair<QString, int>> FCaptionOrder; // sorted by position
};

TItemRegistry &ItemRegistry();

// ----- Native document stream ---------------------------------------------------------------

// The stream version of everything this system writes.
inline constexpr int cStreamVersion = 4098;

// The deepest nesting of groups below the workpiece: groups are kept, evaluated, drawn,
// generated and written by recursion, and real workpieces nest a handful of levels. The
// stored forms refuse deeper documents, and reading external groups inside one another
// stops there too.
inline constexpr int cMaxItemGroupDepth = 100;

class TStreamer
{
public:
    TStreamer();
    ~TStreamer();
    TStreamer(const TStreamer &) = delete;
    TStreamer &operator=(const TStreamer &) = delete;

    QIODevice &Stream() const;
    int Version() const { return FVersion; }

    // Writing: a memory image with reserved word and version, written by CloseFile.
    void CreateFile(const QString &FileName);
    // An in-memory image with the version only.
    void CreateMemory();
    void ResetMemory();
    void FreeMemory();
    void WriteItem(const TItemBase *Item);
    void WriteBuffer(const void *Buf, qint64 N);
    void WriteString(const QString &S);
    // With a file name: writes the file in one piece (beside and renamed over), plain or
    // deflated and enciphered; then frees the image.
    void CloseFile();
    // Whether CloseFile compresses; unset: the system setting SaveCompressed.
    void SetSaveCompressed(bool Value) { FCompressed = Value ? 1 : 0; }

    // Reading: loads the file and decodes its header.
    void OpenFile(const QString &FileName);
    // The same on bytes in memory; Name is used in messages.
    void OpenData(const QByteArray &Data, const QString &Name = QString());
    bool EndOfFile() const;
    // Null at the end (after the document's first item: data that ends right after its
    // header is cut off). Errors name the file and the position.
    std::unique_ptr<TItemBase> ReadItem(TBaseObject *Parent);
    void ReadBuffer(void *Buf, qint64 N);
    QString ReadString();

    // The file form of a memory image (reserved word, version, items).
    static QByteArray FileImage(const QByteArray &MemoryImage, bool Compressed);

private:
    std::unique_ptr<TItemBase> ReadOldItem(TBaseObject *Parent);
    bool Compressed() const;

    int FCompressed = -1;
    QString FFileName;
    QString FSourceName;
    std::unique_ptr<QBuffer> FStream;
    int FVersion = 0;
    // Items being read inside one another, and the outermost ones read since the data
    // was opened: data that ends before its first item is cut off.
    int FDepth = 0;
    int FRootsRead = 0;
};
