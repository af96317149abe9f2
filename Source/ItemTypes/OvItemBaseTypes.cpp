/*
 * Implements the tree of items and the reading and writing of it. Changes, evaluations, variable
 * lookups and coordinates climb from an item through its parent item, while a list item hands
 * selection, layer, errors and invalidation down to its children. A stored type id leads through
 * the registry to a class, which creates an empty item that then loads itself; lists repeat this
 * for their children. The streamer works on a memory buffer: a created file reaches the disk in
 * CloseFile, and opening chooses the layout from the first word. Load and store methods must agree
 * field by field, because the records carry no field names.
 */
#include "ItemTypes/OvItemBaseTypes.h"
#include "Common/OvCountLimits.h"
#include "Common/OvFileRead.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamUtils.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkRefLists.h"
#include "Geometry/EkWorkpieceSides.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/EkCompress.h"
#include "ItemTypes/EkCrypto.h"
#include "Common/OvFileSave.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace
{

// Not owned: whoever sets the loader keeps it alive until another one or null replaces it. While
// it is null, LoadFromFile answers null.
IItemFileLoader *GItemFileLoader = nullptr;
// Axis 1 to 3 is kept at index 0 to 2. GetPosEdge falls back on these values when an item has no
// parent item to ask.
int GPosEdge[3] = { 0, 0, 0 };

// LoadFromLines and CreateFromStrings write the header "[X]" as a literal in front of the lines,
// so this name and those literals must change together.
const QString IniSection = QStringLiteral("X");
const QString IniFloatPattern = QStringLiteral("0.###");

// Store versions at which item-base fields appeared.
constexpr int cVersionInfo = 32;
// Each of these thresholds guards the same field in LoadData and in StoreData. Moving one in a
// single place would shift all later reads of the record.
constexpr int cVersionExistance = 40;
constexpr int cVersionZLaser = 45;
constexpr int cVersionLayer = 50;
// From this version on the enabled flag and the existence parameter are stored apart; below it
// both share the existence parameter.
constexpr int cVersionEnabled = 52;

// The version a new item is given by its constructor. It lies above the field thresholds listed
// here, so a new item knows every one of those fields.
constexpr int cItemClassVersion = 63;

// The flag-form header word and its flags.
constexpr int cFlagEnciphered = 0x80;
constexpr int cFlagDeflated = 0x40;
// Gives 0x40C0, which lies between 0x4000 and 0x7FFF, the range in which OpenData expects a flag
// word instead of a version.
constexpr qint32 cFlagWordWritten = 0x4000 | cFlagEnciphered | cFlagDeflated;

// Used to compare a stored count or skip length with the bytes that are left before it is acted
// upon.
qint64 Remaining(QIODevice &S)
{
    return S.size() - S.pos();
}

// Every item of a class registers the same local names in the same order, so the items
// share their name lists: Names extended by Name is made once, kept here, and handed to
// every later item that extends the same list by the same name. The key is the shared
// list's data (lists made here live as long as the process, so no key is ever reused).
const QStringList &SharedLocalVarNames(const QStringList &Names, const QString &Name)
{
    // A std::map does not move its entries when others are added, so the reference handed out
    // stays valid as the table grows.
    static std::map<std::pair<const QString *, QString>, QStringList> lists;
    const std::pair<const QString *, QString> key(Names.constData(), Name);
    auto it = lists.find(key);
    if (it == lists.end()) {
        // The copy shares its data with Names until the append, which detaches it; the shorter
        // list that other items hold stays as it was.
        QStringList extended = Names;
        extended.append(Name);
        it = lists.emplace(key, std::move(extended)).first;
    }
    return it->second;
}

// A document starts with small 32-bit integers (its header word, versions, type ids), so
// zero bytes come early; a file whose first 512 bytes are all text is a text file given
// a document's name, not a damaged document.
bool LooksLikeText(const QByteArray &Data)
{
    const qsizetype n = std::min<qsizetype>(Data.size(), 512);
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(Data[i]);
        // Bytes from 0x80 up pass as text, so umlauts in an 8-bit or UTF-8 file do not hide it. An
        // integer below 65536 has two zero bytes in either byte order and so ends the test with
        // false.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            return false;
    }
    return n >= 4;
}

} // namespace

// ----- Class information --------------------------------------------------------------------

bool TItemClassInfo::InheritsFrom(const TItemClassInfo *Other) const
{
    // The walk starts at the class itself, so a class inherits from itself. Classes are compared
    // by address, which requires one info object per class; a null Other gives false.
    for (const TItemClassInfo *c = this; c; c = c->Base)
        if (c == Other)
            return true;
    return false;
}

void SetItemFileLoader(IItemFileLoader *Loader)
{
    GItemFileLoader = Loader;
}

IItemFileLoader *ItemFileLoader()
{
    return GItemFileLoader;
}

void SetGlobalPosEdge(int X, int Y, int Z)
{
    GPosEdge[0] = X;
    GPosEdge[1] = Y;
    GPosEdge[2] = Z;
}

// ----- TItemBase ----------------------------------------------------------------------------

struct TItemBase::TItemHooks {
    // Created by the first RegisterNotify. Its clients hear of state changes and also of the
    // destruction of the item.
    std::unique_ptr<TInterfaceNotifier> Notifier;
    // Its clients are told from the destructor alone, for listeners that need no word of ordinary
    // state changes.
    std::unique_ptr<TInterfaceNotifier> DeletionNotifier;
    TItemEvent OnItemChanged;
    TItemEvent OnRemoveIt;
    // The one snapshot of SaveParams. A second SaveParams overwrites it, so snapshots do not nest.
    QByteArray Save;
};

TItemBase::TItemBase(TBaseObject *AParent)
    : TChangingObject(AParent)
{
    SetVersion(cItemClassVersion);
    FPriority = GlbCfgSystem() ? GlbCfgSystem()->DefPriority() : 0;
    // Setting the defaults must not notify the parent of an item under construction.
    BeginUpdate();
    FPosition = std::make_unique<TPointRef>(this);
    FExistance = std::make_unique<TExpBoolean>(this);
    FExistance->SetValue(true);
    FUseZLaser = std::make_unique<TExpBoolean>(this);
    FExpLayer = std::make_unique<TExpInteger>(this);
    // Must come before EndUpdate: the SetValue above has recorded a change, and ending the update
    // with it pending would report it.
    CancelChanged();
    EndUpdate();
    FEnabled = true;
}

// Listeners are told first, while the parameters can still be read. The derived part of the object
// is gone by then, so virtual calls on the item reach the TItemBase versions. Exceptions are
// caught because one that leaves a destructor ends the program.
TItemBase::~TItemBase()
{
    const auto tell = [this](TInterfaceNotifier *Notifier) {
        if (!Notifier)
            return;
        try {
            Notifier->IterateClients([this](IInterface *Client) {
                if (auto *listener = Supports<INotifyItemState>(Client))
                    listener->ItemStateChanged(this);
            });
        } catch (const std::exception &e) {
            qCritical("TItemBase: a state listener raised while its item went away: %s", e.what());
        }
    };
    if (FItemHooks) {
        tell(FItemHooks->Notifier.get());
        tell(FItemHooks->DeletionNotifier.get());
    }
    FExpLayer.reset();
    FUseZLaser.reset();
    FExistance.reset();
    FPosition.reset();
}

void TItemBase::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemBaseVisitor>(Visitor))
        v->VisitItemBase(this);
}

// The explicit parent wins; otherwise the item that owns the list answers. An item added straight
// to a TItemList, as Load does, has no explicit parent and finds it by this second way.
TItemBase *TItemBase::ParentItem() const
{
    if (FParentItem)
        return FParentItem;
    if (FParentList)
        return FParentList->ParentItem();
    return nullptr;
}

void TItemBase::SetParentItem(TItemBase *P)
{
    if (P == FParentItem)
        return;
    // Called while the old parent is still set; ParentItemChanged below runs with the new one in
    // place. Overrides rely on this order to let go of the one and attach to the other.
    ParentItemChanging();
    FParentItem = P;
    // Asks ParentItem() and not P, because a null P can still leave a parent through the list. An
    // item that brings errors with it must mark its new ancestors, or ClearErrors from the root
    // would pass over it.
    if (!ParentItem())
        RehookToParent();
    else if (HoldsErrors())
        MarkErrorsAbove();
    ParentItemChanged();
}

void TItemBase::SetParentList(TItemList *L)
{
    if (L == FParentList)
        return;
    // Losing the list does not rehook an item that still has an explicit parent. DoExtractElement
    // clears that parent afterwards, and the rehooking happens then.
    FParentList = L;
    if (!ParentItem())
        RehookToParent();
    else if (HoldsErrors())
        MarkErrorsAbove();
    NotifyStateListeners();
}

TBaseObject *TItemBase::GetParent() const
{
    if (TItemBase *p = ParentItem())
        return p;
    return Parent();
}

// An item that left its parent item reports to and evaluates through the object it
// was created with again.
void TItemBase::RehookToParent()
{
    TChangingObject::SetParent(Parent());
}

// Looks at proper ancestors: an item is not parented from itself.
bool TItemBase::IsParentedFrom(const TItemBase *Item) const
{
    for (TItemBase *p = ParentItem(); p; p = p->ParentItem())
        if (p == Item)
            return true;
    return false;
}

bool TItemBase::IsOnTiltedPlane() const
{
    for (TItemBase *p = ParentItem(); p; p = p->ParentItem())
        if (p->IsTiltedPlane())
            return true;
    return false;
}

void TItemBase::Evaluate(IInterface *Sender, const QString &Expression, QVariant &Result)
{
    // The first item on the way puts itself in as sender, and the parents pass it on unchanged.
    // The evaluation at the root thus still knows which item the expression belongs to.
    IInterface *sender = Sender ? Sender : static_cast<IVisited *>(this);
    if (TItemBase *p = ParentItem())
        p->Evaluate(sender, Expression, Result);
    else
        TChangingObject::Evaluate(sender, Expression, Result);
}

// Allocates the block on first use. Readers test FItemHooks instead of calling this, so asking an
// item without handlers costs no memory.
TItemBase::TItemHooks &TItemBase::ItemHooks()
{
    if (!FItemHooks)
        FItemHooks = std::make_unique<TItemHooks>();
    return *FItemHooks;
}

const TItemBase::TItemEvent &TItemBase::OnItemChanged() const
{
    static const TItemEvent none;
    return FItemHooks ? FItemHooks->OnItemChanged : none;
}

void TItemBase::SetOnItemChanged(TItemEvent Value)
{
    // Clearing a handler on an item that has no hook block does not create one just to hold
    // nothing.
    if (Value || FItemHooks)
        ItemHooks().OnItemChanged = std::move(Value);
}

const TItemBase::TItemEvent &TItemBase::OnRemoveIt() const
{
    static const TItemEvent none;
    return FItemHooks ? FItemHooks->OnRemoveIt : none;
}

void TItemBase::SetOnRemoveIt(TItemEvent Value)
{
    if (Value || FItemHooks)
        ItemHooks().OnRemoveIt = std::move(Value);
}

void TItemBase::DoChange()
{
    TChangingObject::DoChange();
    // An error describes the settings that led to it, so it lapses once they change. In a list
    // item this also clears the marked subtrees.
    ClearErrors();
}

// The nearest handler on the way up takes the message and ends the climb, and it is given the item
// that changed, not the one that holds the handler. Without a handler up to the root the message
// is dropped.
void TItemBase::ItemChanged(TItemBase *Sender)
{
    TItemBase *sender = Sender ? Sender : this;
    if (FItemHooks && FItemHooks->OnItemChanged)
        FItemHooks->OnItemChanged(sender);
    else if (TItemBase *p = ParentItem())
        p->ItemChanged(sender);
}

// Passes the request to the handler and does no removal itself, so without a handler the item
// stays where it is.
void TItemBase::RemoveIt()
{
    if (FItemHooks && FItemHooks->OnRemoveIt)
        FItemHooks->OnRemoveIt(this);
}

void TItemBase::NotifyStateListeners()
{
    if (!FItemHooks || !FItemHooks->Notifier)
        return;
    FItemHooks->Notifier->IterateClients([this](IInterface *Client) {
        if (auto *listener = Supports<INotifyItemState>(Client))
            listener->ItemStateChanged(this);
    });
}

void TItemBase::SetEnabled(bool V)
{
    if (V == FEnabled)
        return;
    FEnabled = V;
    Changed();
    ItemChanged(this);
    NotifyStateListeners();
}

void TItemBase::SetInfo(const QString &V)
{
    QString value = V;
    // A text equal to the default caption is kept as empty, so the item goes on showing the
    // default caption if that later changes. The comparison ignores case.
    if (value.compare(GetDefaultCaption(), Qt::CaseInsensitive) == 0)
        value.clear();
    if (value == FInfo)
        return;
    FInfo = value;
    ItemChanged(this);
    NotifyStateListeners();
}

QString TItemBase::GetCaption() const
{
    // Trims before testing, so an info of blanks shows the default caption here, while SimpleInfo
    // returns the blanks.
    const QString info = FInfo.trimmed();
    return info.isEmpty() ? GetDefaultCaption() : info;
}

QString TItemBase::SimpleInfo() const
{
    return FInfo.isEmpty() ? GetDefaultCaption() : FInfo;
}

QString TItemBase::GetDefaultCaption() const
{
    return GetClassCaption();
}

QString TItemBase::GetInfoPriority() const
{
    return QStringLiteral(" #%1").arg(FPriority);
}

QString TItemBase::ExtInfo() const
{
    return SimpleInfo() + GetInfoPriority();
}

// Reverses ExtInfo: "Pocket #5" sets priority 5 and the info "Pocket". The cut is made at the
// first '#', and what follows leaves the info even if it is no number; with "A #1 #3" the rest "1
// #3" does not convert, so the priority stays and the info becomes "A".
void TItemBase::SetExtInfo(const QString &V)
{
    const qsizetype p = V.indexOf(u'#');
    if (p < 0) {
        SetInfo(V.trimmed());
        return;
    }
    bool ok = false;
    const int priority = V.mid(p + 1).trimmed().toInt(&ok);
    if (ok)
        SetPriority(priority);
    SetInfo(V.left(p).trimmed());
}

void TItemBase::SetPriority(int V)
{
    // Negative priorities become 0 before the comparison, so setting -3 on an item of priority 0
    // reports nothing.
    const int value = std::max(V, 0);
    if (value == FPriority)
        return;
    DoSetPriority(value);
    ItemChanged(this);
    NotifyStateListeners();
}

void TItemBase::SetSide(int V)
{
    if (V == FSide)
        return;
    InUpdate(*this, [&] {
        DoSetSide(V);
        Changed();
    });
}

void TItemBase::SetSelected(bool V)
{
    if (V == FSelected)
        return;
    InUpdate(*this, [&] {
        // Set before SelectedChanged, because a list item reads its own flag there to pass it to
        // the children.
        FSelected = V;
        SelectedChanged();
        NotifyStateListeners();
    });
}

void TItemBase::SetSelectedLayer(int V)
{
    if (V == FSelectedLayer)
        return;
    FSelectedLayer = V;
    LayerChanged();
}

void TItemBase::LayerChanged()
{
    ItemChanged(this);
}

void TItemBase::SetLayer(int V)
{
    FExpLayer->SetValue(V);
}

// A disabled ancestor disables the whole branch below it. Without a parent item the object the
// item was created with is asked instead, if that is an item. The item itself needs both its flag
// and its existence parameter to be true.
bool TItemBase::Disabled() const
{
    if (TItemBase *p = ParentItem()) {
        if (p->Disabled())
            return true;
    } else if (auto *p = dynamic_cast<TItemBase *>(Parent())) {
        if (p->Disabled())
            return true;
    }
    return !FEnabled || !FExistance->Value();
}

void TItemBase::SetItemError(int V)
{
    if (V == FItemError)
        return;
    FItemError = V;
    // The marks are set before the listeners run, so a listener that triggers a clearing from the
    // root still reaches this item.
    if (V != 0)
        MarkErrorsAbove();
    NotifyStateListeners();
}

void TItemBase::NotifyItem(int SubId, int Error)
{
    FSubItem = SubId;
    // A sub id counts even when Error is 0: ClearErrors must get here later to reset FSubItem, and
    // it descends through marked lists alone.
    if (SubId != 0)
        MarkErrorsAbove();
    SetItemError(Error);
}

// Every change climbs to the root, and the root clears the errors of the whole tree:
// the lists above an item with an error are marked, so that clearing passes over the
// subtrees that hold none instead of visiting every item on every change. A marked
// list has marked lists above it.
void TItemBase::MarkErrorsAbove()
{
    for (TItemBase *p = ParentItem(); p && !p->FErrorsBelow; p = p->ParentItem())
        p->FErrorsBelow = true;
}

bool TItemBase::HoldsErrors() const
{
    return FItemError != 0 || FSubItem != 0 || FErrorsBelow;
}

QString TItemBase::ItemErrorStr() const
{
    return ItemErrorText(FItemError);
}

int TItemBase::GetSubItemError(int Id) const
{
    // A negative FSubItem applies the error to every sub id. With FSubItem 2, asking for 2 gives
    // the error and asking for 3 gives 0.
    return FSubItem < 0 || FSubItem == Id ? FItemError : 0;
}

void TItemBase::ClearErrors()
{
    FSubItem = 0;
    SetItemError(0);
}

void TItemBase::BeginDrag()
{
    // Drags may nest. The first BeginDrag turns dragging on, and the EndDrag that brings the count
    // back to 0 turns it off; a surplus EndDrag changes nothing.
    if (FDraggingCnt++ == 0)
        SetDragging(true);
}

void TItemBase::EndDrag()
{
    if (FDraggingCnt > 0 && --FDraggingCnt == 0)
        SetDragging(false);
}

void TItemBase::SaveParams()
{
    QByteArray &save = ItemHooks().Save;
    QBuffer buffer(&save);
    save.clear();
    buffer.open(QIODevice::WriteOnly);
    Store(buffer);
}

// Expects a snapshot from SaveParams. The snapshot is kept, so it can be restored more than once.
// Changed is called here because LoadData writes several fields directly, without reporting them.
void TItemBase::RestoreParams()
{
    InUpdate(*this, [&] {
        QBuffer buffer(&ItemHooks().Save);
        buffer.open(QIODevice::ReadOnly);
        Load(buffer);
        Changed();
    });
}

QString TItemBase::GetInterfaceName() const
{
    return QStringLiteral("%1: %2").arg(ItemClass()->ClassName).arg(Id());
}

QString TItemBase::GetDefaultPath() const
{
    if (TItemBase *p = ParentItem())
        return p->GetDefaultPath();
    return GlbCfgPathes() ? GlbCfgPathes()->FullGroupDir() : QString();
}

// Side and position must be turned by the same code, within one update, or the item would lie on a
// face its references do not belong to.
void TItemBase::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        SetSide(TransformSide(Code, FSide));
        TransformPointRef(Code, *FPosition);
    });
}

void TItemBase::GetNeededVersion(int &V) const
{
    GetStoreVersion(V);
}

int TItemBase::MaxVersion() const
{
    int v = 0;
    GetNeededVersion(v);
    return v;
}

void TItemBase::RegisterNotify(IInterface *Value)
{
    TItemHooks &hooks = ItemHooks();
    if (!hooks.Notifier)
        hooks.Notifier = std::make_unique<TInterfaceNotifier>(nullptr, ItemClass()->ClassName);
    hooks.Notifier->AddClient(Value);
}

void TItemBase::DeregisterNotify(IInterface *Value)
{
    if (FItemHooks && FItemHooks->Notifier)
        FItemHooks->Notifier->RemoveClient(Value);
}

void TItemBase::RegisterDeletionNotify(IInterface *Value)
{
    TItemHooks &hooks = ItemHooks();
    if (!hooks.DeletionNotifier)
        hooks.DeletionNotifier = std::make_unique<TInterfaceNotifier>(nullptr, ItemClass()->ClassName);
    hooks.DeletionNotifier->AddClient(Value);
}

void TItemBase::DeregisterDeletionNotify(IInterface *Value)
{
    if (FItemHooks && FItemHooks->DeletionNotifier)
        FItemHooks->DeletionNotifier->RemoveClient(Value);
}

// The returned index is the one GetLocalVarValue later receives, so an override there depends on
// the order in which the names were added. The shared list is replaced and not extended, since
// other items hold it too.
int TItemBase::AddLocalVarName(const QString &Name)
{
    FLocalVarNames = SharedLocalVarNames(FLocalVarNames, Name);
    return int(FLocalVarNames.size()) - 1;
}

QString TItemBase::LocalVarNameAt(int I) const
{
    return I >= 0 && I < FLocalVarNames.size() ? FLocalVarNames[I] : QString();
}

int TItemBase::IndexOfLocalVar(const QString &Name) const
{
    for (int i = 0; i < FLocalVarNames.size(); ++i)
        if (FLocalVarNames[i].compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TItemBase::GetLocalVarValue(int, QVariant &Value)
{
    Value = QVariant();
}

bool TItemBase::HasVariable(const QString &Name)
{
    if (IndexOfLocalVar(Name) >= 0)
        return true;
    TItemBase *p = ParentItem();
    return p && p->HasVariable(Name);
}

// An item's own names hide those of its ancestors. A name unknown up to the root gives an invalid
// variant, not an error.
void TItemBase::GetVariable(const QString &Name, QVariant &Value)
{
    const int index = IndexOfLocalVar(Name);
    if (index >= 0)
        GetLocalVarValue(index, Value);
    else if (TItemBase *p = ParentItem())
        p->GetVariable(Name, Value);
    else
        Value = QVariant();
}

// Passes the value upwards without looking at local names. At an item without a parent it is
// dropped, so storing it takes an override on the way.
void TItemBase::SetVariable(const QString &Name, const QVariant &Value)
{
    if (TItemBase *p = ParentItem())
        p->SetVariable(Name, Value);
}

// The first override on the way up answers, so a list item can give its children a size other than
// the panel's. At the top the global panel size applies.
Extended TItemBase::GetPanelD(int Axis)
{
    if (TItemBase *p = ParentItem())
        return p->GetPanelD(Axis);
    return GlobalPanelSize(Axis);
}

Extended TItemBase::GetPanel0(int Axis)
{
    if (TItemBase *p = ParentItem())
        return p->GetPanel0(Axis);
    return 0;
}

int TItemBase::GetPosEdge(int Axis)
{
    if (TItemBase *p = ParentItem())
        return p->GetPosEdge(Axis);
    // An axis outside 1 to 3 gives 0 instead of reading beyond the array.
    return Axis >= 1 && Axis <= 3 ? GPosEdge[Axis - 1] : 0;
}

Extended TItemBase::GetRefPos(int Axis, TPosRef &PR)
{
    return PR.GetRefPos(GetMax(this, Axis), GetMin(this, Axis));
}

Extended TItemBase::ChgRefPos(int Axis, TPosRef &PR, int NewRef)
{
    PR.ChangeRefType(NewRef, GetMax(this, Axis), GetMin(this, Axis));
    return PR.Offset();
}

TVektor TItemBase::GetRefPoint(TItemBase *, TPointRef &PR)
{
    return PR.Ref();
}

// The parent decides how its child's point is resolved and is told which child asks. An item
// without a parent resolves the point itself, with a null sender.
TVektor TItemBase::GetRefPoint(TPointRef &PR)
{
    if (TItemBase *p = ParentItem())
        return p->GetRefPoint(this, PR);
    return GetRefPoint(nullptr, PR);
}

TVektor TItemBase::ParentTransformation(const TVektor &P)
{
    TItemBase *p = ParentItem();
    return p ? p->DoTransformation(P) : P;
}

TVektor TItemBase::ParentInversTransformation(const TVektor &P)
{
    TItemBase *p = ParentItem();
    return p ? p->DoInversTransformation(P) : P;
}

// By default an item adds no step of its own. An override applies its own step and leaves the rest
// to the ancestors, so the result is in the coordinates of the root. The inverse must undo the
// same steps in the opposite order.
TVektor TItemBase::DoTransformation(const TVektor &P)
{
    return ParentTransformation(P);
}

TVektor TItemBase::DoInversTransformation(const TVektor &P)
{
    return ParentInversTransformation(P);
}

TVektor TItemBase::GetAktPosition()
{
    return DoTransformation(GetRefPoint(*FPosition));
}

void TItemBase::SetAktPosition(const TVektor &V)
{
    FPosition->SetRelPos(DoInversTransformation(V));
}

void TItemBase::SetAktPositionAxis(int Axis, Extended Value)
{
    // Reads the whole position in root coordinates, changes one of them and sets it back. On a
    // tilted plane this can alter more than one of the item's own coordinates.
    TVektor p = GetAktPosition();
    if (Axis == 1)
        p.x = Value;
    else if (Axis == 2)
        p.y = Value;
    else if (Axis == 3)
        p.z = Value;
    SetAktPosition(p);
}

TVektor TItemBase::TransformDirection(const TVektor &D)
{
    // Subtracting the image of the origin removes the shift. If a point P goes to R P + O, this
    // gives (R D + O) - O = R D.
    return DoTransformation(D) - DoTransformation(TVektor { 0, 0, 0 });
}

Extended TItemBase::GetTransformationAngle(const TVektor &RefP)
{
    // Follows the image of a step along X and measures its angle in the XY plane, in radians from
    // -pi to pi. If X is turned onto Y, the difference is (0, 1) and the result pi/2.
    const TVektor d = DoTransformation(RefP + TVektor { 1, 0, 0 }) - DoTransformation(RefP);
    return std::atan2(d.y, d.x);
}

// The axis names the mirror line, not the coordinate that flips: axis 1 changes y, axis 2 changes
// x, axis 3 changes z. With y0 = 0 and a depth of 600, a point at y = 100 goes to 0 + (600 - 100)
// = 500.
TVektor TItemBase::GetMirPoint(int Axis, const TVektor &P)
{
    TVektor r = P;
    if (Axis == 1) {
        const Extended y0 = GetY0();
        r.y = y0 + (GetDY() - (P.y - y0));
    } else if (Axis == 2) {
        const Extended x0 = GetX0();
        r.x = x0 + (GetDX() - (P.x - x0));
    } else if (Axis == 3) {
        const Extended z0 = GetZ0();
        r.z = z0 + (GetDZ() - (P.z - z0));
    }
    return r;
}

// Shows the numbering of sides: 0 and 5 are the lower and upper z faces, 1 and 3 those of x, 2 and
// 4 those of y. The faces are those of the item's own box; an unknown side returns the point
// unchanged.
TVektor TItemBase::ProjToSide(int Side, const TVektor &P)
{
    TVektor r = P;
    switch (Side) {
    case 0:
        r.z = GetZ0();
        break;
    case 1:
        r.x = GetX0();
        break;
    case 2:
        r.y = GetY0();
        break;
    case 3:
        r.x = GetX0() + GetDX();
        break;
    case 4:
        r.y = GetY0() + GetDY();
        break;
    case 5:
        r.z = GetZ0() + GetDZ();
        break;
    default:
        break;
    }
    return r;
}

// As ProjToSide, but with the faces of the panel, whose lower corner is taken as 0 here.
TVektor TItemBase::ProjToPanelSide(int Side, const TVektor &P)
{
    TVektor r = P;
    switch (Side) {
    case 0:
        r.z = 0;
        break;
    case 1:
        r.x = 0;
        break;
    case 2:
        r.y = 0;
        break;
    case 3:
        r.x = GetPanelD(1);
        break;
    case 4:
        r.y = GetPanelD(2);
        break;
    case 5:
        r.z = GetPanelD(3);
        break;
    default:
        break;
    }
    return r;
}

bool TItemBase::InPanel(Extended X, Extended Y, Extended R)
{
    // R widens the panel on all four edges, and the limits belong to it: with a length of 800 and
    // R = 5, X may run from -5 to 805. The height is not looked at.
    return X >= -R && X <= GetPanelD(1) + R && Y >= -R && Y <= GetPanelD(2) + R;
}

// Finds the lowest version that holds this item without loss. An item whose class asks for 45
// needs 50 once it has a layer, and 52 once it is disabled as well.
void TItemBase::GetStoreVersion(int &V) const
{
    V = ItemClass()->MinVersionStore;
    if (FExpLayer->HasExpression() || FExpLayer->Value() > 0)
        V = std::max(V, cVersionLayer);
    if (!FEnabled || FExistance->HasExpression() || !FExistance->Value())
        V = std::max(V, cVersionEnabled);
}

// A configured file version caps the needed one; 0 or less sets no cap. With a cap of 45, an item
// that needs 52 is stored as 45, and StoreData then leaves out the layer and folds the enabled
// state into the existence parameter.
void TItemBase::LimitStoreVersion(int &V) const
{
    const int limit = GlbCfgSystem() ? GlbCfgSystem()->FileVersionStore() : 0;
    if (limit > 0 && limit < V)
        V = limit;
}

void TItemBase::LoadData(QIODevice &Stream, int V)
{
    TChangingObject::LoadData(Stream, V);
    // From here to the layer, order and version tests mirror StoreData. A field added to one and
    // not to the other would make the following fields read wrong bytes.
    if (V >= cVersionExistance)
        FExistance->Load(Stream);
    if (V >= cVersionInfo)
        FInfo = ReadStreamAnsiString(Stream);
    FPriority = ReadStreamInteger(Stream);
    // StoredSide throws for a number outside 0 to 5, so a damaged record ends here instead of
    // giving the item a side that does not exist.
    FSide = StoredSide(ReadStreamInteger(Stream));
    FEnabled = ReadStreamBoolean(Stream);
    ReadStreamInteger(Stream); // reserved
    FPosition->Load(Stream);
    if (V >= cVersionZLaser)
        FUseZLaser->Load(Stream);
    if (V >= cVersionLayer)
        FExpLayer->Load(Stream);
    if (V < cVersionEnabled) {
        // Older versions kept the enabled state in the existence parameter.
        FEnabled = FExistance->Value();
        // Done after the value was taken over. Otherwise the state would be held twice, and an
        // item enabled again by its flag would stay disabled through its existence.
        FExistance->SetValue(true);
    }
}

void TItemBase::StoreData(QIODevice &Stream, int V) const
{
    TChangingObject::StoreData(Stream, V);
    if (V >= cVersionExistance) {
        if (V >= cVersionEnabled) {
            FExistance->Store(Stream);
        } else {
            // Readers of these versions take the enabled state from the existence
            // parameter: write it there, or a disabled item comes back enabled.
            TExpBoolean existance;
            // A disabled item whose existence is true is written as false, and LoadData turns that
            // into a cleared flag and a true existence. An expression is reduced to its present
            // value here.
            existance.SetValue(FEnabled && FExistance->Value());
            existance.Store(Stream);
        }
    }
    if (V >= cVersionInfo)
        WriteStreamAnsiString(Stream, FInfo);
    WriteStreamInteger(Stream, FPriority);
    WriteStreamInteger(Stream, FSide);
    WriteStreamBoolean(Stream, FEnabled);
    WriteStreamInteger(Stream, 0); // reserved
    FPosition->Store(Stream);
    if (V >= cVersionZLaser)
        FUseZLaser->Store(Stream);
    if (V >= cVersionLayer)
        FExpLayer->Store(Stream);
}

void TItemBase::ReadData(TStreamer &Streamer, int)
{
    // Files of version 4096 itself hold no priority; the item then keeps the one it has.
    if (Streamer.Version() > 4096)
        FPriority = ReadStreamInteger(Streamer.Stream());
}

bool TItemBase::CanAssignTo(const TBaseObject &Dest) const
{
    const auto *dest = dynamic_cast<const TItemBase *>(&Dest);
    // The target must be of this item's class or of one derived from it, so that it has every
    // field that will be copied.
    return dest && dest->ItemClass()->InheritsFrom(ItemClass());
}

void TItemBase::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    SetSide(Ini.ReadInteger(Section, QStringLiteral("Side"), 0));
    FPosition->ReadIni(Ini, Section, QStringLiteral("Ref"));
    FExpLayer->ReadIni(Ini, Section, QStringLiteral("Layer"));
    // The key "Enabled" holds the existence parameter. The enabled flag itself is neither read
    // here nor written in SaveToIniPrim.
    FExistance->ReadIni(Ini, Section, QStringLiteral("Enabled"));
    // The present value serves as default for info and priority, so a section without these keys
    // leaves them alone. A missing "Side" sets side 0.
    SetInfo(Ini.ReadString(Section, QStringLiteral("Info"), FInfo));
    DoSetPriority(Ini.ReadInteger(Section, QStringLiteral("Priority"), FPriority));
}

void TItemBase::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    Ini.WriteString(Section, QStringLiteral("ClassName"), ItemClass()->ClassName);
    // CreateFromSection finds the class by this number; without the key it cannot make an item
    // from the section.
    Ini.WriteInteger(Section, QStringLiteral("ItemType"), GetItemId());
    Ini.WriteInteger(Section, QStringLiteral("Side"), FSide);
    FPosition->WriteIni(Ini, Section, QStringLiteral("Ref"));
    FExpLayer->WriteIni(Ini, Section, QStringLiteral("Layer"));
    FExistance->WriteIni(Ini, Section, QStringLiteral("Enabled"));
    Ini.WriteString(Section, QStringLiteral("Info"), FInfo);
    if (GlbCfgSystem() && GlbCfgSystem()->StorePriorityToIni())
        Ini.WriteInteger(Section, QStringLiteral("Priority"), FPriority);
}

void TItemBase::LoadFromIni(const TCustomIniFile &Ini, const QString &Section)
{
    InUpdate(
        *this, [&] { LoadFromIniPrim(Ini, Section.isEmpty() ? ItemClass()->ClassName : Section); });
}

void TItemBase::SaveToIni(TCustomIniFile &Ini, const QString &Section)
{
    InUpdate(
        *this, [&] { SaveToIniPrim(Ini, Section.isEmpty() ? ItemClass()->ClassName : Section); });
}

void TItemBase::LoadFromIni(const QString &Section)
{
    if (TFastInifile *ini = ItemDefaultsIni())
        LoadFromIni(*ini, Section);
}

void TItemBase::SaveToIni(const QString &Section)
{
    if (TFastInifile *ini = ItemDefaultsIni())
        SaveToIni(*ini, Section);
}

QStringList TItemBase::SaveToLines()
{
    TExtMemInifile ini(QString(), IniFloatPattern);
    SaveToIni(ini, IniSection);
    // The lines come without a section header, which is why LoadFromLines has to put one in front
    // of them.
    return ini.ReadSectionValues(IniSection);
}

void TItemBase::LoadFromLines(const QStringList &Lines)
{
    TExtMemInifile ini(QString(), IniFloatPattern);
    ini.SetStrings(QStringList { QStringLiteral("[X]") } + Lines);
    LoadFromIni(ini, IniSection);
}

std::unique_ptr<TItemBase> TItemBase::LoadFromFile(const QString &FileName)
{
    return GItemFileLoader ? GItemFileLoader->LoadItemFile(FileName) : nullptr;
}

// ----- Item lists ---------------------------------------------------------------------------

IInterface *TAbstractItemListIterator::Current() const
{
    return static_cast<IVisited *>(FList->Items(FIndex));
}

bool TAbstractItemListIterator::MoveNext()
{
    if (FIndex < FList->Count() - 1) {
        ++FIndex;
        return true;
    }
    return false;
}

TItemBase *TAbstractItemList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[size_t(Index)];
}

int TAbstractItemList::IndexOf(const TItemBase *Item) const
{
    // The last item is found without a search: a list emptied from its end stays linear.
    if (!FItems.empty() && FItems.back() == Item)
        return int(FItems.size()) - 1;
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TAbstractItemList::Reverse()
{
    std::reverse(FItems.begin(), FItems.end());
}

// A negative Start counts as 0. To find the next match, pass the last result plus 1; Exact leaves
// out derived classes.
int TAbstractItemList::FindInstanceOf(TItemClass Class, bool Exact, int Start) const
{
    for (int i = std::max(Start, 0); i < Count(); ++i) {
        const TItemClass c = FItems[size_t(i)]->ItemClass();
        if (Exact ? c == Class : c->InheritsFrom(Class))
            return i;
    }
    return -1;
}

std::unique_ptr<IIterator> TAbstractItemList::GetIterator() const
{
    return std::make_unique<TAbstractItemListIterator>(this);
}

void TAbstractItemList::VisitItems(IInterface *Visitor) const
{
    for (int i = 0; i < Count(); ++i) {
        TItemBase *item = FItems[size_t(i)];
        // A visitor that takes items directly is preferred; otherwise the general Visit is used. A
        // visitor with neither interface is passed over.
        if (auto *v = Supports<IItemVisitor>(Visitor))
            v->VisitItem(item);
        else if (auto *g = Supports<IVisitor>(Visitor))
            g->Visit(static_cast<IVisited *>(item));
    }
}

TItemList::TItemList(TItemBaseList *AParentItem)
    : FParentItem(AParentItem)
{
}

TItemList::~TItemList()
{
    Clear();
}

TItemBase *TItemList::Adopt(std::unique_ptr<TItemBase> Item, int Before)
{
    if (!Item)
        return nullptr;
    // From here the list owns the item through a plain pointer, and Extract and Clear wrap it in a
    // unique_ptr again.
    TItemBase *item = Item.release();
    InUpdate(*item, [&] {
        // A position outside 0 to Count - 1 appends. The -1 that IndexOf gives for an unknown item
        // therefore means the end as well.
        if (Before >= 0 && Before < Count())
            FItems.insert(FItems.begin() + Before, item);
        else
            FItems.push_back(item);
        item->SetParentList(this);
        // Needs the list link set above, because GetParent may find the owner through the list.
        if (auto *owner = dynamic_cast<TChangingObject *>(item->GetParent()))
            owner->SetChild(item);
    });
    return item;
}

TItemBase *TItemList::Add(std::unique_ptr<TItemBase> Item)
{
    return Adopt(std::move(Item), -1);
}

TItemBase *TItemList::InsertItem(std::unique_ptr<TItemBase> Item, int Before)
{
    return Adopt(std::move(Item), Before);
}

TItemBase *TItemList::InsertItem(std::unique_ptr<TItemBase> Item, const TItemBase *BeforeItem)
{
    return Adopt(std::move(Item), IndexOf(BeforeItem));
}

// Hands ownership to the caller, so dropping the result deletes the item. An explicit parent item
// is left set; ExtractElement is the way that clears it too.
std::unique_ptr<TItemBase> TItemList::Extract(TItemBase *Item)
{
    const int index = IndexOf(Item);
    if (index < 0)
        return nullptr;
    FItems.erase(FItems.begin() + index);
    std::unique_ptr<TItemBase> item(Item);
    item->SetParentList(nullptr);
    return item;
}

int TItemList::Remove(TItemBase *Item)
{
    const int index = IndexOf(Item);
    if (index >= 0)
        Extract(Item).reset();
    return index;
}

void TItemList::MoveItem(TItemBase *Item, int ToPos)
{
    if (!Item)
        return;
    const int index = IndexOf(Item);
    if (index >= 0) {
        FItems.erase(FItems.begin() + index);
        // Counted after the item was taken out, so ToPos is its final index: moving A to 2 in A,
        // B, C gives B, C, A, and a ToPos of 99 ends at 2 as well.
        const int to = std::clamp(ToPos, 0, Count());
        FItems.insert(FItems.begin() + to, Item);
        return;
    }
    // An item of another list changes lists: it leaves its former list item (which lets go
    // of it as parent) and is inserted here as a child of this list's item. A free item is
    // owned by whoever made it, and an item cannot hold its own parent.
    TItemList *former = Item->ParentList();
    // The test for IsParentedFrom prevents a cycle: a group moved into its own descendant would
    // hang on itself and lose its way to the root.
    if (!former || (FParentItem && (FParentItem == Item || FParentItem->IsParentedFrom(Item))))
        return;
    std::unique_ptr<TItemBase> moved = former->FParentItem
        ? former->FParentItem->ExtractElement(Item)
        : former->Extract(Item);
    if (!moved)
        return;
    if (FParentItem)
        FParentItem->InsertElement(std::move(moved), ToPos);
    else
        InsertItem(std::move(moved), ToPos);
}

void TItemList::Clear()
{
    // An item leaves the list before it is deleted, so code that runs from its destructor does not
    // find it here. The link is cut directly, without rehooking or telling state listeners about
    // it.
    while (!FItems.empty()) {
        TItemBase *item = FItems.back();
        FItems.pop_back();
        std::unique_ptr<TItemBase> owned(item);
        owned->FParentList = nullptr;
    }
}

void TItemList::Store(QIODevice &S) const
{
    WriteStreamInteger(S, Count());
    for (const TItemBase *item : FItems)
        WriteItemToStream(S, item);
}

void TItemList::Load(QIODevice &S)
{
    Clear();
    const qint32 count = ReadStreamInteger(S);
    // Every record takes at least its 4-byte type id.
    if (count < 0)
        throw EReadError(StreamReadErrorText());
    // Multiplied in 64 bits, since four times a large 32-bit count would overflow. A count of 1000
    // requires at least 4000 more bytes, which stops a damaged count before the loop.
    if (qint64(count) * 4 > Remaining(S))
        throw EReadPastEnd(StreamReadErrorText());
    // A type id of 0 reads as null, which Add ignores, so the list can end up shorter than the
    // stored count.
    for (qint32 i = 0; i < count; ++i)
        Add(ReadItemFromStream(S, nullptr));
}

void TItemList::ReadData(TStreamer &Streamer, int)
{
    Clear();
    const qint32 count = ReadStreamInteger(Streamer.Stream());
    if (count < 0)
        throw EReadError(StreamReadErrorText());
    if (qint64(count) * 4 > Remaining(Streamer.Stream()))
        throw EReadPastEnd(StreamReadErrorText());
    for (qint32 i = 0; i < count; ++i)
        Add(Streamer.ReadItem(nullptr));
}

// Does not own the item, does not set its selected flag and does not look for duplicates;
// SelectItem is the call that keeps list and flag in step.
void TSelectList::Add(TItemBase *Item)
{
    if (Item)
        FItems.push_back(Item);
}

void TSelectList::Insert(int Index, TItemBase *Item)
{
    if (!Item)
        return;
    if (Index >= 0 && Index < Count())
        FItems.insert(FItems.begin() + Index, Item);
    else
        FItems.push_back(Item);
}

int TSelectList::Remove(TItemBase *Item)
{
    const int index = IndexOf(Item);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
    return index;
}

TItemBase *TSelectList::Extract(TItemBase *Item)
{
    return Remove(Item) >= 0 ? Item : nullptr;
}

// Keeps an item and its ancestor from both standing in the list, so that a later move or copy does
// not treat the child twice. With an ancestor listed nothing happens; otherwise listed descendants
// are removed, as the item now stands for them.
void TSelectList::SelectItem(TItemBase *Item)
{
    if (!Item || Item->Selected())
        return;
    for (TItemBase *p = Item->ParentItem(); p; p = p->ParentItem())
        if (IndexOf(p) >= 0)
            return;
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                     [Item](TItemBase *I) { return I->IsParentedFrom(Item); }),
        FItems.end());
    FItems.push_back(Item);
    Item->SetSelected(true);
}

void TSelectList::UnSelectItem(TItemBase *Item)
{
    if (Remove(Item) >= 0)
        Item->SetSelected(false);
}

void TSelectList::ClearSelection()
{
    // UnSelectItem takes the front entry out before it clears the flag, so each round shortens the
    // list and the loop ends.
    while (!FItems.empty())
        UnSelectItem(FItems.front());
}

void TSelectList::AppendList(TSelectList &L)
{
    for (TItemBase *item : L.FItems)
        SelectItem(item);
    L.Clear();
}

void TSelectList::CopyTo(TSelectList &Target) const
{
    for (TItemBase *item : FItems)
        Target.Add(item);
}

void TSelectList::CloneSelectedTo(TItemBaseList &TargetList) const
{
    // The copies go straight into the element list, past the insertion hooks, and find their
    // parent item through the list.
    for (TItemBase *item : FItems)
        TargetList.Elements().Add(Clone(*item));
}

// ----- TItemBaseList ------------------------------------------------------------------------

TItemBaseList::TItemBaseList(TBaseObject *AParent)
    : TItemBase(AParent)
    , FElements(std::make_unique<TItemList>(this))
{
}

TItemBaseList::~TItemBaseList()
{
    // The children go while this object still is a list item, because a child keeps its explicit
    // parent pointer until its destructor has run.
    FElements->Clear();
}

void TItemBaseList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemBaseListVisitor>(Visitor))
        v->VisitItemBaseList(this);
    else
        TItemBase::Accept(Visitor);
}

TItemBase *TItemBaseList::AddElement(std::unique_ptr<TItemBase> Item)
{
    return DoInsertElement(std::move(Item), -1);
}

TItemBase *TItemBaseList::InsertElement(std::unique_ptr<TItemBase> Item, int Before)
{
    return DoInsertElement(std::move(Item), Before);
}

TItemBase *TItemBaseList::InsertElement(
    std::unique_ptr<TItemBase> Item, const TItemBase *BeforeItem)
{
    return DoInsertElement(std::move(Item), IndexOf(BeforeItem));
}

// The parent item is set first, then the item enters the list, and ElementInserted finds both
// links in place. The two nested updates hold back the reports of list and item until the whole
// insertion is done.
TItemBase *TItemBaseList::DoInsertElement(std::unique_ptr<TItemBase> Item, int Before)
{
    if (!Item)
        return nullptr;
    TItemBase *item = Item.get();
    InUpdate(*this, [&] {
        InUpdate(*item, [&] {
            AdoptElement(item);
            FElements->InsertItem(std::move(Item), Before);
            ElementInserted(item);
        });
    });
    return item;
}

std::unique_ptr<TItemBase> TItemBaseList::ExtractElement(TItemBase *Item)
{
    return DoExtractElement(Item);
}

// Runs the insertion backwards: ElementExtracting still sees the item in the list, and
// ReleaseElement then clears the parent, after which the item reports to the object it was created
// with. An item that is not in the list gives null and no change.
std::unique_ptr<TItemBase> TItemBaseList::DoExtractElement(TItemBase *Item)
{
    if (!Item || IndexOf(Item) < 0)
        return nullptr;
    std::unique_ptr<TItemBase> result;
    InUpdate(*this, [&] {
        InUpdate(*Item, [&] {
            ElementExtracting(Item);
            result = FElements->Extract(Item);
            ReleaseElement(Item);
        });
    });
    return result;
}

void TItemBaseList::DeleteElement(TItemBase *&Item)
{
    // An item of another list is not deleted, yet the caller's pointer becomes null in that case
    // too.
    DoExtractElement(Item).reset();
    Item = nullptr;
}

void TItemBaseList::Clear()
{
    InUpdate(*this, [&] { ClearElements(); });
}

void TItemBaseList::ClearElements()
{
    // Deletes the children without ElementExtracting or ReleaseElement, so an override of those is
    // not told about them.
    FElements->Clear();
    Changed();
}

void TItemBaseList::AppendList(TItemBaseList &Other)
{
    if (&Other == this)
        return;
    InUpdate(*this, [&] {
        InUpdate(Other, [&] {
            // Taken from the end, where nothing moves up, and added in their order: a
            // group file of many items is moved in linear time.
            std::vector<std::unique_ptr<TItemBase>> taken;
            taken.reserve(size_t(Other.Count()));
            while (Other.Count() > 0)
                taken.push_back(Other.ExtractElement(Other.Last()));
            // Taken from the end, A, B, C stand here as C, B, A; walking backwards adds them as A,
            // B, C.
            for (auto item = taken.rbegin(); item != taken.rend(); ++item)
                AddElement(std::move(*item));
        });
    });
}

void TItemBaseList::Ungroup(TItemBaseList *Target)
{
    if (Target)
        Target->AppendList(*this);
}

void TItemBaseList::ElementInserted(TItemBase *Item)
{
    // A new child follows the selection and selected layer of its list, so a list and its children
    // do not differ after an insertion.
    Item->SetSelected(Selected());
    Item->SetSelectedLayer(SelectedLayer());
}

void TItemBaseList::ReleaseElement(TItemBase *Item)
{
    Item->SetParentItem(nullptr);
}

void TItemBaseList::AdoptElement(TItemBase *Item)
{
    Item->SetParentItem(this);
}

void TItemBaseList::EvaluateInvalidated(bool Resolve)
{
    TItemBase::EvaluateInvalidated(Resolve);
    for (int i = 0; i < Count(); ++i)
        Items(i)->EvaluateInvalidated(Resolve);
}

void TItemBaseList::Invalidate()
{
    TItemBase::Invalidate();
    for (int i = 0; i < Count(); ++i)
        Items(i)->Invalidate();
}

void TItemBaseList::GetNeededVersion(int &V) const
{
    TItemBase::GetNeededVersion(V);
    // A list needs the highest version among itself and its descendants: its own 45 and a child's
    // 52 give 52.
    for (int i = 0; i < Count(); ++i)
        V = std::max(V, Items(i)->MaxVersion());
}

void TItemBaseList::ClearErrors()
{
    TItemBase::ClearErrors();
    // A subtree without a mark holds no error to clear.
    if (!FErrorsBelow)
        return;
    // Clearing a child sets no new mark, because SetItemError marks the lists above for errors
    // other than 0.
    FErrorsBelow = false;
    for (int i = 0; i < Count(); ++i)
        Items(i)->ClearErrors();
}

void TItemBaseList::SetLayer(int V)
{
    InUpdate(*this, [&] {
        TItemBase::SetLayer(V);
        for (int i = 0; i < Count(); ++i)
            Items(i)->SetLayer(V);
    });
}

void TItemBaseList::TurnAroundElements(int Code)
{
    InUpdate(*this, [&] {
        for (int i = 0; i < Count(); ++i)
            Items(i)->TurnAround(Code);
    });
}

void TItemBaseList::LayerChanged()
{
    TItemBase::LayerChanged();
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetSelectedLayer(SelectedLayer());
}

void TItemBaseList::SelectedChanged()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetSelected(Selected());
}

// ----- Visitor base -------------------------------------------------------------------------

void TItemVisitorBase::VisitChildren(TItemBaseList *List)
{
    // Count is asked again in each round, so children appended during the visit are visited too.
    for (int i = 0; i < List->Count(); ++i)
        VisitItem(List->Items(i));
}

void TItemVisitorBase::VisitItemBase(TItemBase *) { }

void TItemVisitorBase::VisitItemBaseList(TItemBaseList *List)
{
    // The list comes before its children, which gives a walk from the root downwards.
    VisitItemBase(List);
    VisitChildren(List);
}

void TItemVisitorBase::VisitItem(TItemBase *Item)
{
    Visit(static_cast<IVisited *>(Item));
}

// ----- Free functions -----------------------------------------------------------------------

TItemBase *FindItemById(quint32 Id)
{
    TBaseObject *obj = FindObjectById(Id);
    if (!obj)
        return nullptr;
    auto *item = dynamic_cast<TItemBase *>(obj);
    // An unknown id is an ordinary null, but an id that belongs to an object of another kind is a
    // mistake of the caller and throws.
    if (!item)
        throw EInvalidCast();
    return item;
}

namespace
{

constexpr char cStreamItemsWritten[] = "ovStreamItemsWritten";

// Every item written to one stream is counted on it as the reader counts it: a document
// of more items than a stored document may hold is refused before it is written, so that
// every file written opens again.
void CountWrittenItem(QIODevice &Stream)
{
    // A device without this property yields an invalid variant and so 0, which lets the count
    // start by itself on a new stream.
    const qint64 count = Stream.property(cStreamItemsWritten).toLongLong() + 1;
    if (count > cMaxStoredDocumentItems)
        throw EItemStreamError(
            QStringLiteral("das Werkstück hat %1").arg(DocumentItemsTooManyText(cMaxStoredDocumentItems)));
    Stream.setProperty(cStreamItemsWritten, count);
}

} // namespace

void WriteItemToStream(QIODevice &S, const TItemBase *Item)
{
    // A null item is written as id 0 without a body, and ReadItemFromStream turns that back into
    // null.
    const qint32 id = Item ? Item->GetItemId() : 0;
    WriteStreamInteger(S, id);
    if (id > 0) {
        CountWrittenItem(S);
        Item->Store(S);
    }
}

namespace
{

// A stream that nests groups deeper than a document may is refused before the stack
// ends. The workpiece itself is the first list level.
constexpr int cMaxStreamGroupDepth = cMaxItemGroupDepth;
constexpr char cStreamGroupDepth[] = "ovStreamGroupDepth";

// One level of lists read from a stream, counted on the stream itself (a stream is read
// by one reader at a time, and every stream starts at zero).
class TStreamGroupLevel
{
public:
    // Items that are no lists leave FStream null, and neither constructor nor destructor then
    // touches the counter.
    TStreamGroupLevel(QIODevice &Stream, const TItemBase &Item)
        : FStream(dynamic_cast<const TItemBaseList *>(&Item) ? &Stream : nullptr)
    {
        if (!FStream)
            return;
        const int depth = FStream->property(cStreamGroupDepth).toInt() + 1;
        if (depth > cMaxStreamGroupDepth + 1)
            throw EItemStreamError(
                QStringLiteral("Gruppen tiefer als %1 Ebenen verschachtelt").arg(cMaxStreamGroupDepth));
        // Raised after the check: a constructor that throws is not followed by its destructor, so
        // the counter must still be unchanged then.
        FStream->setProperty(cStreamGroupDepth, depth);
    }
    ~TStreamGroupLevel()
    {
        if (FStream)
            FStream->setProperty(cStreamGroupDepth, FStream->property(cStreamGroupDepth).toInt() - 1);
    }
    TStreamGroupLevel(const TStreamGroupLevel &) = delete;
    TStreamGroupLevel &operator=(const TStreamGroupLevel &) = delete;

private:
    QIODevice *FStream;
};

constexpr char cStreamItemCount[] = "ovStreamItems";

// Every item read from one stream is counted on it (contour elements are items of
// their contour): a file of more items than a stored workpiece may hold is refused at
// the first one too many, before it takes the memory. The writer counts alike.
void CountStreamItem(QIODevice &Stream, const TItemClass Class, qint64 Offset)
{
    const qint64 count = Stream.property(cStreamItemCount).toLongLong() + 1;
    if (count > cMaxStoredDocumentItems)
        throw EItemStreamError(QStringLiteral("%1 an Position %2: %3")
                                   .arg(Class ? Class->ClassName : QStringLiteral("Element"))
                                   .arg(Offset)
                                   .arg(DocumentItemsTooManyText(cMaxStoredDocumentItems)));
    Stream.setProperty(cStreamItemCount, count);
}

} // namespace

std::unique_ptr<TItemBase> ReadItemFromStream(QIODevice &S, TBaseObject *Parent)
{
    // Kept before the id is read, so that an error names the start of the record.
    const qint64 offset = S.pos();
    const qint32 id = ReadStreamInteger(S);
    if (id == 0)
        return nullptr;
    TItemClass c = ItemRegistry().Id2Class(id);
    if (!c)
        throw EItemStreamError(
            QStringLiteral("unbekannter Typ-ID %1 an Position %2").arg(id).arg(offset));
    CountStreamItem(S, c, offset);
    std::unique_ptr<TItemBase> item = c->Create(Parent);
    // Lives until the function returns and so spans the Load below, in which a list reads its
    // children through this function again.
    const TStreamGroupLevel level(S, *item);
    item->Load(S);
    return item;
}

// Copies by writing and reading, so the class must be registered under the item's id. What
// StoreData leaves out, such as selection, errors and handlers, is not carried over.
std::unique_ptr<TItemBase> Clone(const TItemBase &Item)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteItemToStream(buffer, &Item);
    buffer.seek(0);
    return ReadItemFromStream(buffer, nullptr);
}

qint64 DocumentItemCount(const TItemBase &Root)
{
    qint64 count = 1;
    if (const auto *list = dynamic_cast<const TItemBaseList *>(&Root))
        for (int i = 0; i < list->Count(); ++i)
            count += DocumentItemCount(*list->Items(i));
    return count;
}

void CheckMadeDocumentItems(const TItemBase &Root, const QString &Source)
{
    if (DocumentItemCount(Root) > cMaxDocumentItems)
        throw Exception(QStringLiteral("%1: %2").arg(Source, DocumentItemsTooManyText()));
}

// Sets the one axis that is perpendicular to the side to its minimum (0) or maximum (2) with
// offset 0. The other two axes keep their references; side 3, for example, changes x alone.
void PointToSide(int Side, TPointRef &P)
{
    InUpdate(P, [&] {
        switch (Side) {
        case 0:
            P.PosZ().SetPosRef(0, QString(), 0);
            break;
        case 1:
            P.PosX().SetPosRef(0, QString(), 0);
            break;
        case 2:
            P.PosY().SetPosRef(0, QString(), 0);
            break;
        case 3:
            P.PosX().SetPosRef(2, QString(), 0);
            break;
        case 4:
            P.PosY().SetPosRef(2, QString(), 0);
            break;
        case 5:
            P.PosZ().SetPosRef(2, QString(), 0);
            break;
        default:
            break;
        }
    });
}

int StoredSide(qint32 Side)
{
    if (Side < 0 || Side > 5)
        throw EReadError(QStringLiteral("ungültige Seite %1").arg(Side));
    return Side;
}

// The axis is the mirror line, as in GetMirPoint: axis 1 flips y and so exchanges sides 2 and 4.
int MirrorSide(int Axis, int Side)
{
    const auto exchange = [Side](int A, int B) { return Side == A ? B : Side == B ? A : Side; };
    switch (Axis) {
    case 1:
        return exchange(2, 4);
    case 2:
        return exchange(1, 3);
    case 3:
        return exchange(0, 5);
    default:
        return Side;
    }
}

// Minimum and maximum change places by their type. A reference to the centre stays one and flips
// its offset, so +15 becomes -15.
void MirrorPosRef(TPosRef &PR)
{
    if (PR.RefType() == 0)
        PR.SetRefType(2);
    else if (PR.RefType() == 2)
        PR.SetRefType(0);
    else
        PR.SetOffset(-PR.Offset());
}

void MirrorCorrection(int Code, TExpInteger &Param)
{
    NormiereTransformCode(Code);
    // Codes 11 to 13 flip a single axis, which exchanges left and right, so 1 becomes 3 - 1 = 2
    // and 2 becomes 1. The codes from 21 flip two axes; that is a rotation and keeps the value.
    if (Code >= 11 && Code <= 13) {
        const int v = Param.Value();
        if (v == 1 || v == 2)
            Param.SetValue(3 - v);
    }
}

int TransformSide(int Code, int Side)
{
    struct TRow {
        int Code;
        int Sides[6];
    };
    // Sides[i] is the new side of what was side i. Codes 1 to 3 and their negatives are quarter
    // turns that undo each other: code 3 takes side 1 to 2, code -3 takes 2 back to 1. The rows
    // must agree with the cases in TransformPointRef.
    static const TRow Table[] = {
        { -3, { 0, 4, 1, 2, 3, 5 } },
        { -2, { 1, 5, 2, 0, 4, 3 } },
        { -1, { 2, 1, 5, 3, 0, 4 } },
        { 1, { 4, 1, 0, 3, 5, 2 } },
        { 2, { 3, 0, 2, 5, 4, 1 } },
        { 3, { 0, 2, 3, 4, 1, 5 } },
        { 11, { 0, 1, 4, 3, 2, 5 } },
        { 12, { 0, 3, 2, 1, 4, 5 } },
        { 13, { 5, 1, 2, 3, 4, 0 } },
        { 21, { 5, 1, 4, 3, 2, 0 } },
        { 22, { 5, 3, 2, 1, 4, 0 } },
        { 23, { 0, 3, 4, 1, 2, 5 } },
    };
    NormiereTransformCode(Code);
    // A side outside the table is returned as it is, as is a side under an unknown code.
    if (Side < 0 || Side > 5)
        return Side;
    for (const TRow &row : Table)
        if (row.Code == Code)
            return row.Sides[Side];
    return Side;
}

// A positive quarter turn swaps and then mirrors; its negative mirrors and then swaps, which
// undoes it. Under code 3 a point at the minimum of y moves to x and is mirrored to the maximum
// there, so it goes from side 2 to side 3, as in TransformSide.
void TransformPointRef(int Code, TPointRef &P)
{
    NormiereTransformCode(Code);
    TPosRef &x = P.PosX();
    TPosRef &y = P.PosY();
    TPosRef &z = P.PosZ();
    InUpdate(P, [&] {
        switch (Code) {
        case 1:
            y.SwapWith(z);
            MirrorPosRef(y);
            break;
        case 2:
            x.SwapWith(z);
            MirrorPosRef(x);
            break;
        case 3:
            x.SwapWith(y);
            MirrorPosRef(x);
            break;
        case 11:
            MirrorPosRef(y);
            break;
        case 12:
            MirrorPosRef(x);
            break;
        case 13:
            MirrorPosRef(z);
            break;
        case 21:
            MirrorPosRef(y);
            MirrorPosRef(z);
            break;
        case 22:
            MirrorPosRef(x);
            MirrorPosRef(z);
            break;
        case 23:
            MirrorPosRef(y);
            MirrorPosRef(x);
            break;
        case -3:
            MirrorPosRef(x);
            x.SwapWith(y);
            break;
        case -2:
            MirrorPosRef(x);
            x.SwapWith(z);
            break;
        case -1:
            MirrorPosRef(y);
            y.SwapWith(z);
            break;
        default:
            break;
        }
        // After a swap the references get the axis numbers of their places again, so PosX answers
        // for axis 1 whatever was moved into it.
        x.SetAxis(1);
        y.SetAxis(2);
        z.SetAxis(3);
    });
}

// ----- Registry -----------------------------------------------------------------------------

void TItemRegistry::RegisterItem(int Id, TItemClass Class)
{
    EK_ASSERT(Class != nullptr);
    const int id = Id <= 0 ? Class->ItemId : Id;
    // Names and decimal ids share one map. The first class registered under a name keeps it, while
    // a later registration of an id replaces the earlier one. One class may be registered under
    // several ids.
    FClasses.try_emplace(Class->ClassName.toLower(), Class);
    FClasses[QString::number(id)] = Class;
    const QString order = Class->GetItemOrder(id);
    if (order.isEmpty())
        return;
    // Keeps the captions sorted, which lower_bound requires. A second entry with the same order
    // text is not listed.
    const auto at = std::lower_bound(FCaptionOrder.begin(), FCaptionOrder.end(), order,
        [](const std::pair<QString, int> &E, const QString &O) { return E.first < O; });
    if (at == FCaptionOrder.end() || at->first != order)
        FCaptionOrder.insert(at, { order, id });
}

TItemClass TItemRegistry::FindItemClass(const QString &Name) const
{
    const auto it = FClasses.find(Name.toLower());
    return it == FClasses.end() ? nullptr : it->second;
}

TItemClass TItemRegistry::Id2Class(int Id) const
{
    return Id < 0 ? nullptr : FindItemClass(QString::number(Id));
}

std::unique_ptr<TItemBase> TItemRegistry::Id2Item(
    int Id, TBaseObject *Parent, const QString &Section) const
{
    TItemClass c = Id2Class(Id);
    if (!c)
        return nullptr;
    std::unique_ptr<TItemBase> item = c->Create(Parent);
    // A new item starts with the values of the user's defaults section, not just with those of its
    // constructor.
    item->LoadFromIni(Section);
    return item;
}

std::unique_ptr<TItemBase> TItemRegistry::CreateFromSection(
    const TCustomIniFile &Ini, const QString &Section) const
{
    const int id = Ini.ReadInteger(Section, QStringLiteral("ItemType"), 0);
    // The defaults are loaded first and the given section after them, so keys that the section
    // lacks keep their default. Without a usable type id the result is null.
    std::unique_ptr<TItemBase> item = Id2Item(id, nullptr, QString());
    if (item)
        item->LoadFromIni(Ini, Section);
    return item;
}

std::unique_ptr<TItemBase> TItemRegistry::CreateFromStrings(const QStringList &Lines) const
{
    TExtMemInifile ini(QString(), IniFloatPattern);
    ini.SetStrings(QStringList { QStringLiteral("[X]") } + Lines);
    return CreateFromSection(ini, IniSection);
}

QString TItemRegistry::GetCaptionOrder(int I) const
{
    if (I < 0 || I >= CaptionCount())
        throw EListError(I);
    return FCaptionOrder[size_t(I)].first;
}

int TItemRegistry::GetCaptionId(int I) const
{
    if (I < 0 || I >= CaptionCount())
        throw EListError(I);
    return FCaptionOrder[size_t(I)].second;
}

QString TItemRegistry::GetCaption(int I) const
{
    const int id = GetCaptionId(I);
    TItemClass c = Id2Class(id);
    return c ? c->GetItemCaption(id) : QString();
}

TItemRegistry &ItemRegistry()
{
    // Created at the first call, so classes may register in whatever order their code is
    // initialised.
    static TItemRegistry registry;
    return registry;
}

// ----- TStreamer ----------------------------------------------------------------------------

TStreamer::TStreamer() = default;

TStreamer::~TStreamer() = default;

QIODevice &TStreamer::Stream() const
{
    EK_ASSERT(FStream != nullptr);
    return *FStream;
}

// Nothing reaches the disk before CloseFile. The reserved word in front of the version belongs to
// the memory image: FileImage drops it for a plain file, while in the packed form it stays and
// OpenData reads past it.
void TStreamer::CreateFile(const QString &FileName)
{
    FFileName = FileName;
    FSourceName = FileName;
    FVersion = cStreamVersion;
    FStream = std::make_unique<QBuffer>();
    FStream->open(QIODevice::ReadWrite);
    WriteStreamInteger(*FStream, 0); // reserved
    WriteStreamInteger(*FStream, FVersion);
}

void TStreamer::CreateMemory()
{
    // Without a file name CloseFile saves nothing, which keeps a memory stream from landing in the
    // file of an earlier CreateFile.
    FFileName.clear();
    FVersion = cStreamVersion;
    FStream = std::make_unique<QBuffer>();
    FStream->open(QIODevice::ReadWrite);
    WriteStreamInteger(*FStream, FVersion);
}

void TStreamer::ResetMemory()
{
    FStream->seek(0);
    FVersion = ReadStreamInteger(*FStream);
    // A first number below 4096 is no version but already data, so the stream is rewound and read
    // as version 0.
    if (FVersion < 4096) {
        FVersion = 0;
        FStream->seek(0);
    }
}

void TStreamer::FreeMemory()
{
    FStream.reset();
}

void TStreamer::WriteItem(const TItemBase *Item)
{
    WriteItemToStream(Stream(), Item);
}

void TStreamer::WriteBuffer(const void *Buf, qint64 N)
{
    ::WriteBuffer(Stream(), Buf, N);
}

void TStreamer::WriteString(const QString &S)
{
    WriteStreamAnsiString(Stream(), S);
}

bool TStreamer::Compressed() const
{
    // A negative value leaves the choice to the configuration; 0 and above is an explicit setting.
    if (FCompressed >= 0)
        return FCompressed != 0;
    return GlbCfgSystem() && GlbCfgSystem()->SaveCompressed();
}

QByteArray TStreamer::FileImage(const QByteArray &MemoryImage, bool Compressed)
{
    // Cuts off the reserved word, so a plain file begins with its version, which OpenData expects
    // there.
    if (!Compressed)
        return MemoryImage.mid(4);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    WriteStreamInteger(buffer, cFlagWordWritten);
    const TCipherKey key = NewKey();
    ::WriteBuffer(buffer, key.constData(), key.size());
    QBuffer deflated;
    // Packed before it is enciphered, because enciphered data hardly shrinks. OpenData must
    // therefore decipher first and unpack second, after reading flag word and key.
    deflated.setData(CompressBuffer(MemoryImage));
    deflated.open(QIODevice::ReadOnly);
    EncryptStream(deflated, buffer, key);
    return out;
}

void TStreamer::CloseFile()
{
    if (!FFileName.isEmpty() && FStream) {
        // If saving throws, the stream is still held, since it is released after this block.
        const QByteArray image = FileImage(FStream->data(), Compressed());
        SaveFileContentOrThrow(FFileName, image);
    }
    FStream.reset();
}

namespace
{

// A read that ran past the end of the data says that the file ends early, wherever the
// cut fell (between two items, or inside a value whose bytes are partly there), with
// the position; the user reads that it is cut, not that it is damaged.
void NameEarlyEnd(EReadError &Error, const QIODevice &Stream)
{
    // A stream that stands at its end counts as cut too, even if the error raised was a general
    // read error.
    const bool early = dynamic_cast<const EReadPastEnd *>(&Error) || Stream.atEnd();
    const QString cut = QStringLiteral(": die Datei endet vorzeitig (abgeschnitten)");
    // The bare standard text gets a position; a more specific message keeps its words and gains
    // the hint once, even if it passes through here again on its way up.
    if (Error.Message() == StreamReadErrorText())
        Error.SetMessage(QStringLiteral("%1 an Position %2%3")
                             .arg(Error.Message())
                             .arg(early ? Stream.size() : Stream.pos())
                             .arg(early ? cut : QString()));
    else if (early && !Error.Message().contains(cut))
        Error.SetMessage(Error.Message() + cut);
}

} // namespace

void TStreamer::OpenFile(const QString &FileName)
{
    OpenData(ReadFileContentOrThrow(FileName, cMaxDataFileSize), FileName);
}

void TStreamer::OpenData(const QByteArray &Data, const QString &Name)
{
    FVersion = -1;
    FDepth = 0;
    FRootsRead = 0;
    // Cleared so that CloseFile does not write over the file that is being read. The name is kept
    // in FSourceName, for messages.
    FFileName.clear();
    FSourceName = Name;
    FStream = std::make_unique<QBuffer>();
    FStream->setData(Data);
    FStream->open(QIODevice::ReadOnly);
    try {
        // Every document has its 4-byte header: a shorter file is a save that was lost,
        // never an empty document.
        if (Data.size() < 4)
            throw EReadPastEnd(QStringLiteral("keine Dokumentdatei: nur %1 Bytes lang").arg(Data.size()));
        if (LooksLikeText(Data))
            throw EReadError(QStringLiteral("keine Dokumentdatei, sondern eine Textdatei"));
        // The first word decides: below 4096 it is data of a file without a version, up to 0x3FFF
        // it is the version, up to 0x7FFF a flag word, and above that it carries a length to skip.
        // The 0x40C0 that FileImage writes takes the third way.
        const qint32 w = ReadStreamInteger(*FStream);
        if (w < 4096) {
            FVersion = 0;
            FStream->seek(0);
        } else if (w <= 0x3FFF) {
            FVersion = w;
        } else if (w <= 0x7FFF) {
            TCipherKey key(KeySize, '\0');
            ::ReadBuffer(*FStream, key.data(), KeySize);
            QByteArray body = FStream->readAll();
            // The order undoes FileImage, and each step depends on its own flag, so a body with
            // one of the two forms can be read as well.
            if (w & cFlagEnciphered)
                body = DecryptBuffer(body, key);
            if (w & cFlagDeflated)
                body = DecompressBuffer(body);
            FStream = std::make_unique<QBuffer>();
            FStream->setData(body);
            FStream->open(QIODevice::ReadOnly);
            ReadStreamInteger(*FStream); // reserved
            FVersion = ReadStreamInteger(*FStream);
        } else {
            // The lower 15 bits give the length: 0x8010 skips 16 bytes, and the version follows.
            const qint64 skip = w & 0x7FFF;
            if (skip > Remaining(*FStream))
                throw EReadPastEnd(StreamReadErrorText());
            FStream->seek(FStream->pos() + skip);
            FVersion = ReadStreamInteger(*FStream);
        }
    } catch (EReadError &e) {
        NameEarlyEnd(e, *FStream);
        if (!FSourceName.isEmpty())
            e.SetMessage(QStringLiteral("%1: %2").arg(FSourceName, e.Message()));
        throw;
    } catch (Exception &e) {
        if (!FSourceName.isEmpty())
            e.SetMessage(QStringLiteral("%1: %2").arg(FSourceName, e.Message()));
        throw;
    }
}

bool TStreamer::EndOfFile() const
{
    return !FStream || FStream->pos() >= FStream->size();
}

std::unique_ptr<TItemBase> TStreamer::ReadItem(TBaseObject *Parent)
{
    // The end of the data is a normal null, except at the very first root item: a header without
    // an item behind it goes on to the error below.
    if (EndOfFile() && !(FStream && FDepth == 0 && FRootsRead == 0))
        return nullptr;
    try {
        if (EndOfFile())
            throw EReadPastEnd(StreamReadErrorText());
        ++FDepth;
        // Lowers the depth on an exception too. Otherwise later root items would count as nested
        // and FRootsRead would stay behind.
        const auto leave = qScopeGuard([this] { --FDepth; });
        std::unique_ptr<TItemBase> item
            = FVersion >= cStreamVersion ? ReadItemFromStream(*FStream, Parent) : ReadOldItem(Parent);
        // Lists of old files read their children through this method, at depth 2 and beyond; the
        // test keeps those from counting as roots.
        if (FDepth == 1)
            ++FRootsRead;
        return item;
    } catch (EReadError &e) {
        NameEarlyEnd(e, *FStream);
        // Nested calls catch and rethrow the same error, so without this test the file name would
        // be put in front once per level.
        if (!FSourceName.isEmpty() && !e.Message().startsWith(FSourceName))
            e.SetMessage(QStringLiteral("%1: %2").arg(FSourceName, e.Message()));
        throw;
    } catch (const EFileChainError &) {
        throw;
    } catch (Exception &e) {
        if (!FSourceName.isEmpty() && !e.Message().startsWith(FSourceName))
            e.SetMessage(QStringLiteral("%1: %2").arg(FSourceName, e.Message()));
        throw;
    }
}

std::unique_ptr<TItemBase> TStreamer::ReadOldItem(TBaseObject *Parent)
{
    const qint64 offset = FStream->pos();
    const qint32 id = ReadStreamInteger(*FStream);
    if (id < 1 || id > 26)
        throw EItemStreamError(QStringLiteral("ungültiger Typ-ID %1").arg(id));
    // Files without a version have no record version either; reading one would swallow the first
    // field of the item.
    const int recordVersion = FVersion != 0 ? ReadStreamInteger(*FStream) : 0;
    // The item comes with the defaults from the configuration, so fields that the old record does
    // not hold keep these values after ReadData.
    std::unique_ptr<TItemBase> item = ItemRegistry().Id2Item(id, Parent, QString());
    if (!item)
        throw EItemStreamError(
            QStringLiteral("unbekannter Typ-ID %1 an Position %2").arg(id).arg(offset));
    CountStreamItem(*FStream, item->ItemClass(), offset);
    // Held during ReadData, so groups in old files are limited in depth in the same way as in new
    // ones.
    const TStreamGroupLevel level(*FStream, *item);
    item->ReadData(*this, recordVersion);
    return item;
}

void TStreamer::ReadBuffer(void *Buf, qint64 N)
{
    ::ReadBuffer(Stream(), Buf, N);
}

QString TStreamer::ReadString()
{
    return ReadStreamAnsiString(Stream());
}
