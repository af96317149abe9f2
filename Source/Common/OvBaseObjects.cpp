/*
 * Builds a tree of objects whose parameters hold a plain value or an expression that is evaluated
 * when needed. Changes travel upward: an object tells its observers and then its change route,
 * whose target raises a change of its own. Invalidation travels downward through the evaluate
 * lists and only sets marks; a later evaluation climbs the evaluation route until a handler
 * answers or the route ends. Streams carry a version number before the data, and the generic
 * assignment is a store followed by a load.
 */
#include "Common/OvBaseObjects.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamUtils.h"
#include "Common/OvNumberRead.h"
#include "Common/OvZelvDocVariables.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <unordered_map>

// ----- Exceptions -------------------------------------------------------------------------

EInvalidFileVersion::EInvalidFileVersion()
    : EBaseObjectsException(QCoreApplication::translate("TBaseObjects", "inkompatible Dateiversion"))
{
}

EInvalidClass::EInvalidClass()
    : EBaseObjectsException(QCoreApplication::translate("TBaseObjects", "ungültige Klasse"))
{
}

ERangeError::ERangeError()
    : EBaseObjectsException(QCoreApplication::translate("TBaseObjects", "Index ausserhalb Bereich"))
{
}

namespace
{

// The object table, the id counter and the number of live objects (the main thread only).
struct TObjectTable {
    // Objects enter through List, not on construction, so an unlisted object cannot be found by
    // its id although Live counts it.
    std::unordered_map<quint32, TBaseObject *> Objects;
    quint32 Counter = 0;
    qsizetype Live = 0;
};

TObjectTable &ObjectTable()
{
    // Built on the first call, so objects created during static initialisation find a ready table.
    static TObjectTable table;
    return table;
}

// The sizes GetMax falls back on when evaluating "DX", "DY" or "DZ" yields no number.
Extended GPanelSize[3] = { 0, 0, 0 };

// Float text with "." whatever the process locale, in full 80-bit precision.
bool ParseFixedFloat(const QString &Text, Extended &Value)
{
    // Any finite value an item holds is written and read back; "nan", "inf" and
    // "1e400" are none.
    const TNumberRead read = ReadNumber(Text, cAnyFiniteNumber);
    // The test is made after narrowing to double: 1e400 fits the 80-bit type but becomes infinity
    // here and is refused.
    if (!read.Ok() || !std::isfinite(double(read.Value)))
        return false;
    Value = read.Value;
    return true;
}

bool IsNumericVariant(const QVariant &V)
{
    // Bool is left out on purpose of the number types: a float or integer parameter refuses a bool
    // result, while TExpBoolean tests for it separately.
    switch (V.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsOrdinalVariant(const QVariant &V)
{
    return IsNumericVariant(V) && V.typeId() != QMetaType::Double && V.typeId() != QMetaType::Float;
}

} // namespace

// ----- Stream helpers ---------------------------------------------------------------------

void WriteStreamExtended(QIODevice &Stream, Extended Value)
{
    // The value fills 10 bytes, while sizeof(Extended) may be larger because of padding. The
    // padding stays out of the stream.
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &Value, 10);
    WriteBuffer(Stream, bytes, 10);
}

Extended ReadStreamExtended(QIODevice &Stream)
{
    // Zeroed first, so the padding bytes that are not read from the stream have a definite content
    // when the whole value is copied.
    unsigned char bytes[sizeof(Extended)] = {};
    ReadBuffer(Stream, bytes, 10);
    Extended value;
    std::memcpy(&value, bytes, sizeof(Extended));
    return value;
}

void WriteStreamDouble(QIODevice &Stream, double Value)
{
    WriteBuffer(Stream, &Value, 8);
}

double ReadStreamDouble(QIODevice &Stream)
{
    double value;
    ReadBuffer(Stream, &value, 8);
    return value;
}

// ----- TBaseObject --------------------------------------------------------------------------

struct TBaseObject::THooks {
    // Hooks are made only for the less common cases. The Parent route needs no pointer here, as it
    // reads the parent field directly.
    TBaseObject *ChangeTarget = nullptr; // route Other
    TNotifyEvent OnChange; // route Handler
    TChangingObject *EvaluateTarget = nullptr; // route Other
    TEvaluateEvent OnEvaluate; // route Handler
    // The object whose evaluate list holds this one. It is kept apart from EvaluateTarget because
    // SetChild and SetOnEvaluate can redirect the evaluation while the list entry stays.
    TChangingObject *EvaluateParent = nullptr; // route Other
    std::vector<std::unique_ptr<TUpdateObj>> Updates;
};

TBaseObject::TBaseObject(TBaseObject *AParent)
{
    // The TChangingObject part does not exist yet at this point, so its SetParent cannot run; its
    // own constructor joins the evaluate list instead.
    TBaseObject::SetParent(AParent);
    auto &table = ObjectTable();
    FId = ++table.Counter;
    ++table.Live;
}

TBaseObject::~TBaseObject()
{
    // An exception that leaves a destructor ends the program, so one raised by an observer is
    // logged and stops here.
    try {
        NotifyRelease();
    } catch (const std::exception &e) {
        qCritical("TBaseObject: an observer raised while its object went away: %s", e.what());
    }
    auto &table = ObjectTable();
    --table.Live;
    if (FListed) {
        const auto it = table.Objects.find(FId);
        // List overwrites whatever stood under an id, so the entry is erased only when it still
        // points to this object.
        if (it != table.Objects.end() && it->second == this)
            table.Objects.erase(it);
    }
}

void TBaseObject::List() const
{
    ObjectTable().Objects[FId] = const_cast<TBaseObject *>(this);
    FListed = true;
}

void TBaseObject::SetId(quint32 Value)
{
    // An unchanged id still goes on while the object is unlisted, because the call must also make
    // it findable by FindObjectById.
    if (Value == FId && FListed)
        return;
    auto &objects = ObjectTable().Objects;
    const auto taken = objects.find(Value);
    // The id must be free or already belong to this object. The old entry is then erased before
    // FId changes, as FId is its key.
    EK_ASSERT(taken == objects.end() || taken->second == this);
    if (FListed)
        objects.erase(FId);
    FId = Value;
    List();
}

TBaseObject::THooks &TBaseObject::MakeHooks()
{
    if (!FHooks)
        FHooks = std::make_unique<THooks>();
    return *FHooks;
}

TBaseObject *TBaseObject::ChangeTarget() const
{
    // FHooks is read without a test in the Other case: RouteChangesTo creates the hooks before it
    // sets that route.
    switch (FChangeRoute) {
    case TRoute::Parent:
        return FParent;
    case TRoute::Other:
        return FHooks->ChangeTarget;
    default:
        return nullptr;
    }
}

TBaseObject::TNotifyEvent TBaseObject::OnChange() const
{
    // The function returned holds a bare pointer to the target and may be called only while the
    // target lives.
    if (TBaseObject *target = ChangeTarget())
        return [target](TBaseObject *Child) { target->ChildChanged(Child); };
    return FChangeRoute == TRoute::Handler ? FHooks->OnChange : TNotifyEvent();
}

void TBaseObject::SetOnChange(TNotifyEvent Value)
{
    // The old route is cut first in any case, so an empty handler leaves the object with no route
    // at all.
    RouteChangesTo(nullptr);
    if (Value) {
        MakeHooks().OnChange = std::move(Value);
        FChangeRoute = TRoute::Handler;
    }
}

void TBaseObject::RouteChangesTo(TBaseObject *Target)
{
    // Old targets are cleared before the new route is chosen, so at most one of target and handler
    // is set. A target equal to the parent costs no hooks, as the route value alone names it.
    if (FHooks) {
        FHooks->ChangeTarget = nullptr;
        FHooks->OnChange = nullptr;
    }
    if (!Target)
        FChangeRoute = TRoute::None;
    else if (Target == FParent)
        FChangeRoute = TRoute::Parent;
    else {
        MakeHooks().ChangeTarget = Target;
        FChangeRoute = TRoute::Other;
    }
}

void TBaseObject::Assign(const TBaseObject &Source)
{
    // The source does the copying, since its AssignTo knows its own fields. Changed is raised even
    // when the copy alters nothing, so the AssignTo overrides can write fields directly without a
    // notice.
    InUpdate(*this, [&] {
        Source.AssignTo(*this);
        Changed();
    });
}

void TBaseObject::AssignTo(TBaseObject &Dest) const
{
    // The stream carries no type mark, so Load could not notice a foreign layout. That is why the
    // default CanAssignTo demands exactly the same dynamic type, not merely a common base.
    if (!CanAssignTo(Dest))
        throw EAssignError(
            QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(*this), ClassName(Dest)));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Store(buffer);
    // Store leaves the position at the end, and Load has to begin at the version number.
    buffer.seek(0);
    Dest.Load(buffer);
}

bool TBaseObject::CanAssignTo(const TBaseObject &Dest) const
{
    return typeid(Dest) == typeid(*this);
}

void TBaseObject::Load(QIODevice &Stream)
{
    InUpdate(*this, [&] {
        const int v = ReadStreamInteger(Stream);
        // A number above the version of this class is refused before any data is read. Lower ones
        // are passed to LoadData, which can adapt to them.
        if (v > FVersion)
            throw EInvalidFileVersion();
        LoadData(Stream, v);
    });
}

void TBaseObject::Store(QIODevice &Stream) const
{
    int v = 0;
    GetStoreVersion(v);
    // May alter the number before it is written. StoreData receives the same number, so the data
    // it writes must match what the header announces.
    LimitStoreVersion(v);
    WriteStreamInteger(Stream, v);
    StoreData(Stream, v);
}

void TBaseObject::LimitStoreVersion(int &) const { }

void TBaseObject::ChildChanged(TBaseObject *)
{
    Changed();
}

void TBaseObject::DoChange()
{
    if (TBaseObject *target = ChangeTarget())
        target->ChildChanged(this);
    else if (FChangeRoute == TRoute::Handler)
        FHooks->OnChange(this);
}

void TBaseObject::GetStoreVersion(int &V) const
{
    V = FVersion;
}

TBaseObject *TBaseObject::GetParent() const
{
    return FParent;
}

void TBaseObject::LoadData(QIODevice &, int) { }

void TBaseObject::StoreData(QIODevice &, int) const { }

void TBaseObject::SetParent(TBaseObject *AParent)
{
    // Cut before FParent changes, because a Parent route reads that field and would at once point
    // to the new parent. If GetParent answers with another object than FParent, the new route is
    // of the kind Other.
    RouteChangesTo(nullptr);
    FParent = AParent;
    RouteChangesTo(GetParent());
}

void TBaseObject::Notify()
{
    // Observers hear of the change before the parent or handler does.
    TSubject::Notify();
    DoChange();
}

void TBaseObject::Update(IInterface *)
{
    // A notice from an observed subject goes on through DoChange alone and does not reach this
    // object's own observers.
    DoChange();
}

TBaseObject *FindObjectById(quint32 Id)
{
    // Null both for an unknown id and for a living object that was never listed.
    const auto &objects = ObjectTable().Objects;
    const auto it = objects.find(Id);
    return it == objects.end() ? nullptr : it->second;
}

qsizetype ObjectCount()
{
    return ObjectTable().Live;
}

// ----- TUpdateObj ---------------------------------------------------------------------------

TUpdateObj::TUpdateObj(TEvent AOnUpdate, TEvent AOnDestroy)
    : OnDestroy(std::move(AOnDestroy))
    , OnUpdate(std::move(AOnUpdate))
{
}

TUpdateObj::~TUpdateObj()
{
    DoDestroy();
}

void TUpdateObj::DoDestroy()
{
    if (OnDestroy) {
        // The event is moved out and cleared before the call, so it fires once even when the
        // handler leads back here.
        const TEvent event = std::move(OnDestroy);
        OnDestroy = nullptr;
        event(this, FOwner);
    }
}

void TUpdateObj::Update(TBaseObject *Sender)
{
    if (OnUpdate)
        OnUpdate(this, Sender);
}

// ----- TChangingObject ----------------------------------------------------------------------

TChangingObject::TChangingObject(TBaseObject *AParent)
    : TBaseObject(AParent)
{
    // A virtual SetParent does not get here from the base constructor, so the evaluate list is
    // joined now that this part exists.
    JoinParent(GetParent());
}

TChangingObject::~TChangingObject()
{
    SetOnEvaluate(nullptr);
    // The parent's evaluate list holds bare pointers; leaving it here keeps a later Invalidate of
    // the parent from reaching a freed object.
    LeaveParent();
    FEvaluateList.reset();
    // The nodes tell their watchers (OnDestroy) as they are freed.
    if (THooks *hooks = Hooks()) {
        while (!hooks->Updates.empty()) {
            // The node is off the list before it is freed, so its OnDestroy handler no longer
            // finds it there.
            std::unique_ptr<TUpdateObj> node = std::move(hooks->Updates.back());
            hooks->Updates.pop_back();
            node.reset();
        }
    }
}

TChangingObject *TChangingObject::ChangingParent() const
{
    // A route says "parent" only when the parent was handed over as a changing object.
    return static_cast<TChangingObject *>(Parent());
}

TChangingObject *TChangingObject::EvaluateTarget() const
{
    switch (FEvaluateRoute) {
    case TRoute::Parent:
        return ChangingParent();
    case TRoute::Other:
        return Hooks()->EvaluateTarget;
    default:
        return nullptr;
    }
}

TChangingObject *TChangingObject::EvaluateParent() const
{
    switch (FEvaluateParentRoute) {
    case TRoute::Parent:
        return ChangingParent();
    case TRoute::Other:
        return Hooks()->EvaluateParent;
    default:
        return nullptr;
    }
}

TEvaluateEvent TChangingObject::OnEvaluate() const
{
    if (TChangingObject *target = EvaluateTarget())
        return [target](IInterface *Sender, const QString &Expression, QVariant &Result) {
            target->DoEvaluate(Sender, Expression, Result);
        };
    return FEvaluateRoute == TRoute::Handler ? Hooks()->OnEvaluate : TEvaluateEvent();
}

void TChangingObject::SetOnEvaluate(TEvaluateEvent Value)
{
    RouteEvaluationTo(nullptr);
    if (Value) {
        MakeHooks().OnEvaluate = std::move(Value);
        FEvaluateRoute = TRoute::Handler;
    }
}

void TChangingObject::RouteEvaluationTo(TChangingObject *Target)
{
    if (THooks *hooks = Hooks()) {
        hooks->EvaluateTarget = nullptr;
        hooks->OnEvaluate = nullptr;
    }
    if (!Target)
        FEvaluateRoute = TRoute::None;
    else if (Target == Parent())
        FEvaluateRoute = TRoute::Parent;
    else {
        MakeHooks().EvaluateTarget = Target;
        FEvaluateRoute = TRoute::Other;
    }
}

void TChangingObject::JoinParent(TBaseObject *AParent)
{
    // A parent that is no changing object gets no list entry and no evaluation route; it then
    // receives changes only.
    if (auto *p = dynamic_cast<TChangingObject *>(AParent)) {
        p->AddEvaluateAll(this);
        if (p == Parent())
            FEvaluateParentRoute = TRoute::Parent;
        else {
            MakeHooks().EvaluateParent = p;
            FEvaluateParentRoute = TRoute::Other;
        }
        RouteEvaluationTo(p);
    }
}

void TChangingObject::LeaveParent()
{
    // Asks for the object that was joined, which need not be the parent. Cutting the route also
    // drops a handler set by SetOnEvaluate or a target set by SetChild after joining.
    if (TChangingObject *p = EvaluateParent()) {
        p->RemoveEvaluateAll(this);
        FEvaluateParentRoute = TRoute::None;
        if (THooks *hooks = Hooks())
            hooks->EvaluateParent = nullptr;
        RouteEvaluationTo(nullptr);
    }
}

void TChangingObject::SetParent(TBaseObject *AParent)
{
    // Must come before the base call: with the route Parent the joined object is found through the
    // parent field, and a changed field would lead to the wrong list.
    LeaveParent();
    TBaseObject::SetParent(AParent);
    JoinParent(GetParent());
}

void TChangingObject::DoChange()
{
    TBaseObject::DoChange();
    // The hooks, once made, live as long as the object; a node told here may add or
    // remove nodes.
    if (THooks *hooks = Hooks())
        for (size_t i = 0; i < hooks->Updates.size(); ++i)
            hooks->Updates[i]->Update(this);
}

void TChangingObject::AddUpdate(std::unique_ptr<TUpdateObj> U)
{
    if (!U)
        return;
    // Remembered because the owning pointer is moved into the list. The new node is updated at
    // once, so a watcher starts from the present state without waiting for a change.
    TUpdateObj *node = U.get();
    node->FOwner = this;
    MakeHooks().Updates.push_back(std::move(U));
    node->Update(this);
}

std::unique_ptr<TUpdateObj> TChangingObject::RemoveUpdate(TUpdateObj *U)
{
    // Ownership goes back to the caller. Null means that the node is not held here, and nothing
    // has changed then.
    THooks *hooks = Hooks();
    if (!hooks)
        return nullptr;
    auto &updates = hooks->Updates;
    const auto it = std::find_if(updates.begin(), updates.end(),
        [U](const std::unique_ptr<TUpdateObj> &P) { return P.get() == U; });
    if (it == updates.end())
        return nullptr;
    std::unique_ptr<TUpdateObj> node = std::move(*it);
    updates.erase(it);
    node->FOwner = nullptr;
    // The watcher frees its own node: it needs no destroy notice then.
    node->OnDestroy = nullptr;
    return node;
}

void TChangingObject::ClearUpdates()
{
    THooks *hooks = Hooks();
    if (!hooks)
        return;
    // Unlike RemoveUpdate this leaves OnDestroy in place, so the watchers are told as each node is
    // freed at the end of the round.
    while (!hooks->Updates.empty()) {
        std::unique_ptr<TUpdateObj> node = std::move(hooks->Updates.back());
        hooks->Updates.pop_back();
    }
}

int TChangingObject::UpdateCount() const
{
    const THooks *hooks = Hooks();
    return hooks ? int(hooks->Updates.size()) : 0;
}

void TChangingObject::SetChild(TChangingObject *Child)
{
    if (!Child)
        return;
    // Only the two routes are set. The child keeps its parent and enters no evaluate list, so
    // Invalidate on this object does not reach it through this call.
    Child->RouteChangesTo(this);
    Child->RouteEvaluationTo(this);
}

void TChangingObject::AddEvaluateAll(TChangingObject *Obj)
{
    if (!Obj)
        return;
    // The list is made with the first entry, so objects without dependants carry only a null
    // pointer. Duplicates are not filtered, and RemoveEvaluateAll takes out one entry per call.
    if (!FEvaluateList)
        FEvaluateList = std::make_unique<std::vector<TChangingObject *>>();
    FEvaluateList->push_back(Obj);
}

void TChangingObject::RemoveEvaluateAll(TChangingObject *Obj)
{
    if (!FEvaluateList)
        return;
    const auto it = std::find(FEvaluateList->begin(), FEvaluateList->end(), Obj);
    if (it != FEvaluateList->end())
        FEvaluateList->erase(it);
}

const std::vector<TChangingObject *> &TChangingObject::EvaluateList() const
{
    static const std::vector<TChangingObject *> none;
    return FEvaluateList ? *FEvaluateList : none;
}

void TChangingObject::DoEvaluate(IInterface *Sender, const QString &Expression, QVariant &Result)
{
    // The entry for calls from below. By passing to Evaluate it sends the request on along this
    // object's own route, and so up the tree step by step.
    Evaluate(Sender, Expression, Result);
}

void TChangingObject::Evaluate(IInterface *Sender, const QString &Expression, QVariant &Result)
{
    // With no target and no handler the text itself is the result: "DX" comes back as the string
    // "DX". A float parameter refuses that as no number, and a string parameter takes it.
    if (TChangingObject *target = EvaluateTarget())
        target->DoEvaluate(Sender, Expression, Result);
    else if (FEvaluateRoute == TRoute::Handler)
        Hooks()->OnEvaluate(Sender, Expression, Result);
    else
        Result = Expression;
}

void TChangingObject::EvaluateAll(bool Resolve)
{
    // Two passes: everything below is marked first, so an expression that reads another parameter
    // in the second pass finds it marked and not with a stale value.
    Invalidate();
    EvaluateInvalidated(Resolve);
}

void TChangingObject::EvaluateInvalidated(bool Resolve)
{
    // The list and its size are tested again each round, because an evaluation may add or remove
    // entries.
    for (size_t i = 0; FEvaluateList && i < FEvaluateList->size(); ++i)
        (*FEvaluateList)[i]->EvaluateInvalidated(Resolve);
}

Extended TChangingObject::GetMax(TBaseObject *, int Axis)
{
    // The question climbs to the topmost changing object. There axis 1 evaluates "DX"; a numeric
    // answer is used, and otherwise the global size of that axis. Axes outside 1 to 3 give 0.
    if (auto *p = dynamic_cast<TChangingObject *>(GetParent()))
        return p->GetMax(this, Axis);
    static const char *const Names[3] = { "DX", "DY", "DZ" };
    if (Axis < 1 || Axis > 3)
        return 0;
    QVariant result;
    Evaluate(this, QString::fromLatin1(Names[Axis - 1]), result);
    Extended value = 0;
    if (ParseFixedFloat(result.toString(), value))
        return value;
    return GPanelSize[Axis - 1];
}

Extended TChangingObject::GetMin(TBaseObject *, int Axis)
{
    // Climbs as GetMax does, but the topmost object answers 0 without evaluating anything.
    if (auto *p = dynamic_cast<TChangingObject *>(GetParent()))
        return p->GetMin(this, Axis);
    return 0;
}

void TChangingObject::Invalidate()
{
    FInvalid = true;
    for (size_t i = 0; FEvaluateList && i < FEvaluateList->size(); ++i)
        (*FEvaluateList)[i]->Invalidate();
}

// ReadIni, WriteIni and SwapWith do nothing at this level and have an effect only in classes that
// override them.
void TChangingObject::ReadIni(const TCustomIniFile &, const QString &, const QString &) { }

void TChangingObject::SwapWith(TChangingObject &) { }

void TChangingObject::WriteIni(TCustomIniFile &, const QString &, const QString &) const { }

Extended GlobalPanelSize(int Axis)
{
    return Axis >= 1 && Axis <= 3 ? GPanelSize[Axis - 1] : 0;
}

void SetGlobalPanelSize(Extended DX, Extended DY, Extended DZ)
{
    // Stores the sizes without invalidating anything: expressions already evaluated keep their
    // results until something marks them.
    GPanelSize[0] = DX;
    GPanelSize[1] = DY;
    GPanelSize[2] = DZ;
}

// ----- TExpBase -----------------------------------------------------------------------------

TExpBase::TExpBase(TBaseObject *AParent)
    : TChangingObject(AParent)
{
}

const QString &TExpBase::Expression() const noexcept
{
    static const QString none;
    return FExpression ? *FExpression : none;
}

void TExpBase::SetExpressionText(const QString &Text)
{
    // No string object is kept for an empty text, so a null FExpression means that there is no
    // expression; LoadData relies on this.
    if (Text.isEmpty())
        FExpression.reset();
    else if (FExpression)
        *FExpression = Text;
    else
        FExpression = std::make_unique<QString>(Text);
}

void TExpBase::SetExpressionField(const QString &Text)
{
    // SetExpressionText alone leaves the flag as it was. Here both move together, and an earlier
    // failure is forgotten, as it belonged to the old text.
    SetExpressionText(Text);
    FHasExpression = !Text.isEmpty();
    FFailed = false;
}

void TExpBase::SetExpression(const QString &Text)
{
    InUpdate(*this, [&] {
        QString text = Text;
        // A text that is a plain value is stored as one: in a float parameter "12.5" sets the
        // value and clears the expression, while "DX/2" stays an expression. An empty text removes
        // the expression and keeps the value.
        if (TryParseValue(text))
            text.clear();
        if (text == Expression())
            return;
        // Must precede Invalidate, which does nothing as long as FHasExpression is false.
        SetExpressionField(text);
        Invalidate();
        Changed();
    });
}

QString TExpBase::EditExpression() const
{
    return EditExpression(LocalDecimalSeparator(), LocalListSeparator());
}

void TExpBase::SetEditExpression(const QString &Text)
{
    SetEditExpression(Text, LocalDecimalSeparator(), LocalListSeparator());
}

QString TExpBase::EditExpression(QChar Decimal, QChar List) const
{
    return InvariantToLocalized(Expression(), Decimal, List);
}

void TExpBase::SetEditExpression(const QString &Text, QChar Decimal, QChar List)
{
    // Localised text exists only at this edit boundary; what is stored, streamed and evaluated has
    // the invariant form.
    SetExpression(LocalizedToInvariant(Text, Decimal, List));
}

void TExpBase::Invalidate()
{
    // A fixed value does not depend on anything, so it is not marked, and neither are the entries
    // of its evaluate list.
    if (FHasExpression)
        TChangingObject::Invalidate();
}

void TExpBase::LoadData(QIODevice &Stream, int V)
{
    TChangingObject::LoadData(Stream, V);
    // The value comes before the expression, exactly as StoreData writes them. The fields are set
    // directly, so a loaded text is not parsed as a number, and loading sets no invalid mark.
    LoadValue(Stream);
    LoadExpression(Stream);
    FHasExpression = FExpression != nullptr;
}

void TExpBase::StoreData(QIODevice &Stream, int V) const
{
    TChangingObject::StoreData(Stream, V);
    StoreValue(Stream);
    StoreExpression(Stream);
}

void TExpBase::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    // The current expression is the default, so a missing key changes nothing. For the item "X"
    // the key is "XExp".
    SetExpression(Ini.ReadString(Section, Item + QStringLiteral("Exp"), Expression()));
}

void TExpBase::WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const
{
    Ini.WriteString(Section, Item + QStringLiteral("Exp"), Expression());
}

void TExpBase::AssignTo(TBaseObject &Dest) const
{
    // Between different kinds, such as integer and double, only the expression is carried over.
    // The fields are written without a notice because Assign raises the change afterwards.
    if (auto *d = dynamic_cast<TExpBase *>(&Dest)) {
        d->SetExpressionText(Expression());
        d->FHasExpression = FHasExpression;
        return;
    }
    TChangingObject::AssignTo(Dest);
}

void TExpBase::SwapWith(TChangingObject &Other)
{
    auto *other = dynamic_cast<TExpBase *>(&Other);
    if (!other)
        throw EInvalidClass();
    InUpdate(*this, [&] {
        InUpdate(*other, [&] {
            // Has to be a copy: Expression returns a reference to the text that the next line
            // replaces.
            const QString mine = Expression();
            SetExpression(other->Expression());
            other->SetExpression(mine);
        });
    });
}

QString TExpBase::ToString() const
{
    if (FHasExpression)
        return Expression();
    // The separator is a point whatever the locale, unlike the ValueAsString overload without
    // arguments.
    return ValueAsString(QChar(u'.'), QString());
}

bool TExpBase::TryParseValue(const QString &)
{
    return false;
}

bool TExpBase::Recalculate()
{
    if (!FHasExpression)
        return true;
    // A copy: the evaluation may set the expression anew.
    const QString expression = Expression();
    QVariant result;
    Evaluate(nullptr, expression, result);
    return AssignResult(result);
}

void TExpBase::LoadExpression(QIODevice &Stream)
{
    SetExpressionText(ReadStreamAnsiString(Stream));
}

void TExpBase::StoreExpression(QIODevice &Stream) const
{
    WriteStreamAnsiString(Stream, Expression());
}

QString TExpBase::ValueAsString() const
{
    return ValueAsString(LocalDecimalSeparator(), QString());
}

void TExpBase::Revalidate() const
{
    // The cached value is part of the parameter's logical state: reading it may
    // evaluate (the objects are never constants).
    auto *self = const_cast<TExpBase *>(this);
    if (self->FInvalid) {
        // After a failure the mark stays set, so the next read tries again, and FFailed records
        // it. The float, integer and boolean versions leave the former value in place when they
        // refuse a result.
        const bool done = self->Recalculate();
        self->FInvalid = !done;
        self->FFailed = !done;
    }
}

// ----- Float parameters ---------------------------------------------------------------------

template <class T> bool TExpFloat<T>::SameFloat(T A, T B)
{
    // Relative to the smaller magnitude, never below the resolution itself.
    constexpr T Resolution = std::is_same_v<T, Extended> ? T(1e-16L) : T(1e-12);
    // For doubles near 1000 the tolerance is 1000 * 1e-12 = 1e-9, so a difference of 5e-10 counts
    // as equal. Near zero it stays at 1e-12 and does not shrink to nothing.
    const T eps = std::max(std::min(std::fabs(A), std::fabs(B)) * Resolution, Resolution);
    return std::fabs(A - B) <= eps;
}

template <class T> void TExpFloat<T>::SetValue(T AValue)
{
    InUpdate(*this, [&] {
        // Tested before the expression is cleared: replacing an expression counts as a change even
        // when the number is the same. Without one, a value within the tolerance is ignored and
        // the old one stays.
        if (FHasExpression || !SameFloat(FValue, AValue)) {
            FValue = AValue;
            Changed();
        }
        SetExpression(QString());
    });
}

template <class T> bool TExpFloat<T>::TryParseValue(const QString &Text)
{
    // A number beyond the readers' bound is kept as an expression, whose evaluation
    // fails and is named as any other that gives no measure.
    Extended v = 0;
    if (!ParseFixedFloat(Text, v) || !CheckNumber(v).Ok())
        return false;
    if (!SameFloat(FValue, T(v))) {
        FValue = T(v);
        Changed();
    }
    return true;
}

template <class T> bool TExpFloat<T>::AssignResult(const QVariant &Result)
{
    // Text is refused here, which includes the expression handed back unchanged when nobody
    // evaluated it.
    if (!IsNumericVariant(Result))
        return false;
    // A division by zero gives infinity or NaN without an error, "1e300" a number no
    // measure comes near: such a result does not fit a measure, as a text does not. The
    // evaluation fails and is named; the value stays the one from before (a NaN point
    // of a contour crashed generation).
    const TNumberRead read = CheckNumber(Extended(Result.toDouble()));
    if (!read.Ok())
        return false;
    FValue = T(Result.toDouble());
    return true;
}

template <class T> void TExpFloat<T>::EvaluateInvalidated(bool Resolve)
{
    // Read from the field, because Value() could already evaluate and hide the difference. If DX/2
    // goes from 400 to 500, Changed is raised; with Resolve the 500 also replaces the expression
    // as a fixed value.
    const T old = FValue;
    TExpBase::EvaluateInvalidated(Resolve);
    const T now = Value();
    if (Resolve)
        SetValue(now);
    else if (!SameFloat(now, old))
        Changed();
}

template <class T>
void TExpFloat<T>::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    // A missing key keeps the full 80-bit value (the INI form holds doubles only).
    const auto read = [&](const QString &Key) {
        if (Ini.ValueExists(Section, Key))
            SetValue(T(Ini.ReadFloat(Section, Key, double(Value()))));
        else
            SetValue(Value());
    };
    // Later keys win: the bare item, then "Val", then "Exp". Each SetValue drops the expression,
    // so one remains only if "Exp" supplies it. X=5, XVal=7 and XExp=DX/2 give DX/2, with 7 kept
    // should its evaluation fail.
    read(Item);
    read(Item + QStringLiteral("Val"));
    TExpBase::ReadIni(Ini, Section, Item);
}

template <class T>
void TExpFloat<T>::WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const
{
    TExpBase::WriteIni(Ini, Section, Item);
    // Only the "Exp" and "Val" keys are written; the bare item key is accepted on reading. Value()
    // may evaluate first, so the number written belongs to the expression.
    Ini.WriteFloat(Section, Item + QStringLiteral("Val"), double(Value()));
}

template <class T>
QString TExpFloat<T>::ValueAsString(QChar DecimalSeparator, const QString &Format) const
{
    return FormatFloatPattern(
        Format.isEmpty() ? QStringLiteral("0.###") : Format, Value(), DecimalSeparator);
}

template <class T> void TExpFloat<T>::AssignTo(TBaseObject &Dest) const
{
    // The field is copied directly, since SetValue on the destination would raise notices and drop
    // its expression. A float parameter of the other width fails the cast and receives the
    // expression alone.
    if (auto *d = dynamic_cast<TExpFloat<T> *>(&Dest))
        d->FValue = FValue;
    TExpBase::AssignTo(Dest);
}

template <class T> void TExpFloat<T>::SwapWith(TChangingObject &Other)
{
    auto *other = dynamic_cast<TExpFloat<T> *>(&Other);
    if (!other) {
        TExpBase::SwapWith(Other);
        return;
    }
    InUpdate(*this, [&] {
        InUpdate(*other, [&] {
            // Both are saved before the setters overwrite them. On each side the value goes first,
            // because SetValue clears the expression that SetExpression then puts in place.
            const T value = FValue;
            const QString expression = Expression();
            SetValue(other->FValue);
            SetExpression(other->Expression());
            other->SetValue(value);
            other->SetExpression(expression);
        });
    });
}

// The member bodies live in this file, so these two instantiations are the ones other units can
// link against.
template class TExpFloat<Extended>;
template class TExpFloat<double>;

void TExpExtended::LoadValue(QIODevice &Stream)
{
    FValue = ReadStreamExtended(Stream);
}

void TExpExtended::StoreValue(QIODevice &Stream) const
{
    WriteStreamExtended(Stream, FValue);
}

void TExpDouble::LoadValue(QIODevice &Stream)
{
    FValue = ReadStreamDouble(Stream);
}

void TExpDouble::StoreValue(QIODevice &Stream) const
{
    WriteStreamDouble(Stream, FValue);
}

// ----- TExpInteger --------------------------------------------------------------------------

TExpInteger::TExpInteger(TBaseObject *AParent)
    : TExpBase(AParent)
{
}

void TExpInteger::SetValue(qint32 AValue)
{
    InUpdate(*this, [&] {
        if (FHasExpression || FValue != AValue) {
            FValue = AValue;
            Changed();
        }
        SetExpression(QString());
    });
}

bool TExpInteger::TryParseValue(const QString &Text)
{
    bool ok = false;
    // Whole decimal numbers within 32 bits become values. "2.5" or "3000000000" does not parse and
    // stays an expression, to be judged by AssignResult once evaluated.
    const qint32 v = Text.trimmed().toInt(&ok, 10);
    if (!ok)
        return false;
    if (v != FValue) {
        FValue = v;
        Changed();
    }
    return true;
}

bool TExpInteger::AssignResult(const QVariant &Result)
{
    if (!IsNumericVariant(Result))
        return false;
    // Whole results are checked in 64 bits before narrowing: 3000000000 is beyond 2147483647 and
    // is refused, so the old value stays.
    if (IsOrdinalVariant(Result)) {
        bool ok = false;
        const qlonglong v = Result.toLongLong(&ok);
        if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            return false;
        FValue = qint32(v);
        return true;
    }
    // The default rounding mode rounds halves to the even neighbour: 2.5 -> 2, 3.5 -> 4.
    const double r = std::nearbyint(Result.toDouble());
    // The range is tested before the cast, as converting a double outside the target's range is
    // undefined. NaN fails both comparisons, hence the separate finite test.
    if (!std::isfinite(r) || r < std::numeric_limits<qint32>::min()
        || r > std::numeric_limits<qint32>::max())
        return false;
    FValue = qint32(r);
    return true;
}

void TExpInteger::EvaluateInvalidated(bool Resolve)
{
    TExpBase::EvaluateInvalidated(Resolve);
    // Reading the value brings it up to date. Without Resolve no Changed is raised here, which
    // differs from the float parameters.
    const qint32 now = Value();
    if (Resolve)
        SetValue(now);
}

void TExpInteger::LoadValue(QIODevice &Stream)
{
    FValue = ReadStreamInteger(Stream);
}

void TExpInteger::StoreValue(QIODevice &Stream) const
{
    WriteStreamInteger(Stream, FValue);
}

void TExpInteger::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    // A missing key yields the current value, yet SetValue still drops the expression, so after
    // reading an expression exists only if the "Exp" key supplies one.
    SetValue(Ini.ReadInteger(Section, Item, Value()));
    SetValue(Ini.ReadInteger(Section, Item + QStringLiteral("Val"), Value()));
    TExpBase::ReadIni(Ini, Section, Item);
}

void TExpInteger::WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const
{
    TExpBase::WriteIni(Ini, Section, Item);
    Ini.WriteInteger(Section, Item + QStringLiteral("Val"), Value());
}

QString TExpInteger::ValueAsString(QChar DecimalSeparator, const QString &Format) const
{
    if (Format.isEmpty() || Format == QStringLiteral("0"))
        return QString::number(Value());
    return FormatFloatPattern(Format, Value(), DecimalSeparator);
}

void TExpInteger::AssignTo(TBaseObject &Dest) const
{
    if (auto *d = dynamic_cast<TExpInteger *>(&Dest))
        d->FValue = FValue;
    TExpBase::AssignTo(Dest);
}

void TExpInteger::SwapWith(TChangingObject &Other)
{
    auto *other = dynamic_cast<TExpInteger *>(&Other);
    if (!other) {
        TExpBase::SwapWith(Other);
        return;
    }
    InUpdate(*this, [&] {
        InUpdate(*other, [&] {
            const qint32 value = FValue;
            const QString expression = Expression();
            SetValue(other->FValue);
            SetExpression(other->Expression());
            other->SetValue(value);
            other->SetExpression(expression);
        });
    });
}

// ----- TExpFeed -----------------------------------------------------------------------------

TExpFeed::TExpFeed(TBaseObject *AParent)
    : TExpInteger(AParent)
{
    // A new feed starts at 100, the same number that an old code 0 is turned into on loading.
    FValue = 100;
}

void TExpFeed::LoadValue(QIODevice &Stream)
{
    TExpInteger::LoadValue(Stream);
    // An old code whose feed (ten times the code) is no int32 comes from a damaged file.
    if (FValue < std::numeric_limits<qint32>::min() / 10)
        throw EReadError(QCoreApplication::translate("TBaseObjects", "ungültiger Vorschub %1 an Position %2 (Datei beschädigt)")
                             .arg(FValue)
                             .arg(Stream.pos() - 4));
    // Numbers below 10 are old codes: 5 becomes 50 and 0 becomes 100, while 12 is already a feed
    // and stays. The bound above keeps the product in range: -214748364 gives -2147483640, which
    // still fits.
    if (FValue < 10)
        FValue = FValue == 0 ? 100 : FValue * 10;
}

void TExpFeed::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    TExpInteger::ReadIni(Ini, Section, Item);
    // With an expression the number is only its cached result and no old code, so it is not
    // converted.
    if (!FHasExpression && FValue < 10)
        SetOldValue(FValue);
}

// ----- TExpBoolean --------------------------------------------------------------------------

TExpBoolean::TExpBoolean(TBaseObject *AParent)
    : TExpBase(AParent)
{
}

void TExpBoolean::SetValue(bool AValue)
{
    InUpdate(*this, [&] {
        if (FHasExpression || FValue != AValue) {
            FValue = AValue;
            Changed();
        }
        SetExpression(QString());
    });
}

bool TExpBoolean::TryParseValue(const QString &Text)
{
    const QString t = Text.trimmed();
    bool v = false;
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        v = true;
    else if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        v = false;
    else {
        Extended number = 0;
        // Any finite number counts: "0" is false, while "2" and "0.5" are true. Other texts are
        // left to be kept as an expression.
        if (!ParseFixedFloat(t, number))
            return false;
        v = number != 0;
    }
    if (v != FValue) {
        FValue = v;
        Changed();
    }
    return true;
}

bool TExpBoolean::AssignResult(const QVariant &Result)
{
    // Comparisons may yield a real bool, which IsNumericVariant does not cover, so it is accepted
    // before the number types.
    if (Result.typeId() == QMetaType::Bool) {
        FValue = Result.toBool();
        return true;
    }
    if (IsOrdinalVariant(Result)) {
        FValue = Result.toLongLong() != 0;
        return true;
    }
    // A number that is not whole (a variable's value is one): true when not 0, as a
    // written number reads.
    if (Result.typeId() == QMetaType::Double || Result.typeId() == QMetaType::Float) {
        FValue = Result.toDouble() != 0;
        return true;
    }
    // Texts end here, even "True": the words are understood when typed in, not as the result of an
    // evaluation.
    return false;
}

void TExpBoolean::EvaluateInvalidated(bool Resolve)
{
    TExpBase::EvaluateInvalidated(Resolve);
    const bool now = Value();
    if (Resolve)
        SetValue(now);
}

void TExpBoolean::LoadValue(QIODevice &Stream)
{
    FValue = ReadStreamBoolean(Stream);
}

void TExpBoolean::StoreValue(QIODevice &Stream) const
{
    WriteStreamBoolean(Stream, FValue);
}

void TExpBoolean::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    SetValue(Ini.ReadBool(Section, Item, Value()));
    SetValue(Ini.ReadBool(Section, Item + QStringLiteral("Val"), Value()));
    TExpBase::ReadIni(Ini, Section, Item);
}

void TExpBoolean::WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const
{
    TExpBase::WriteIni(Ini, Section, Item);
    Ini.WriteBool(Section, Item + QStringLiteral("Val"), Value());
}

QString TExpBoolean::ValueAsString(QChar, const QString &) const
{
    return Value() ? QStringLiteral("True") : QStringLiteral("False");
}

void TExpBoolean::AssignTo(TBaseObject &Dest) const
{
    if (auto *d = dynamic_cast<TExpBoolean *>(&Dest))
        d->FValue = FValue;
    TExpBase::AssignTo(Dest);
}

void TExpBoolean::SwapWith(TChangingObject &Other)
{
    auto *other = dynamic_cast<TExpBoolean *>(&Other);
    if (!other) {
        TExpBase::SwapWith(Other);
        return;
    }
    InUpdate(*this, [&] {
        InUpdate(*other, [&] {
            const bool value = FValue;
            const QString expression = Expression();
            SetValue(other->FValue);
            SetExpression(other->Expression());
            other->SetValue(value);
            other->SetExpression(expression);
        });
    });
}

// ----- TExpString ---------------------------------------------------------------------------

TExpString::TExpString(TBaseObject *AParent)
    : TExpBase(AParent)
{
}

void TExpString::SetValue(const QString &AValue)
{
    InUpdate(*this, [&] {
        // The expression goes first here, and the comparison that follows looks at the text alone.
        SetExpression(QString());
        if (FValue != AValue) {
            FValue = AValue;
            Changed();
        }
        // The text given is final, so a mark left by an earlier Invalidate must not cause an
        // evaluation on the next read.
        FInvalid = false;
    });
}

bool TExpString::TryParseValue(const QString &Text)
{
    // Any other text is itself the value: SetExpression("DX") stores the text DX and leaves the
    // expression empty. Only an empty text is passed back as no value.
    if (Text.isEmpty())
        return false;
    if (Text != FValue) {
        FValue = Text;
        Changed();
    }
    return true;
}

bool TExpString::AssignResult(const QVariant &Result)
{
    // No result is refused, so evaluating a string does not fail; numbers are turned into text.
    FValue = VariantToInvariantText(Result);
    return true;
}

// The stream of a string holds its text and no expression after it. Its layout is therefore
// shorter than that of the other parameters, and both directions must stay empty together.
void TExpString::LoadExpression(QIODevice &) { }

void TExpString::StoreExpression(QIODevice &) const { }

void TExpString::LoadValue(QIODevice &Stream)
{
    FValue = ReadStreamAnsiString(Stream);
}

void TExpString::StoreValue(QIODevice &Stream) const
{
    WriteStreamAnsiString(Stream, FValue);
}

void TExpString::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    // Read first, contrary to the other parameters: the "Exp" text would land in the value, and
    // this way the item and "Val" keys override it.
    TExpBase::ReadIni(Ini, Section, Item);
    SetValue(Ini.ReadString(Section, Item, Value()));
    SetValue(Ini.ReadString(Section, Item + QStringLiteral("Val"), Value()));
}

void TExpString::WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const
{
    TExpBase::WriteIni(Ini, Section, Item);
    Ini.WriteString(Section, Item + QStringLiteral("Val"), Value());
}

QString TExpString::ValueAsString(QChar, const QString &) const
{
    return Value();
}

void TExpString::AssignTo(TBaseObject &Dest) const
{
    if (auto *d = dynamic_cast<TExpString *>(&Dest))
        d->FValue = FValue;
    TExpBase::AssignTo(Dest);
}

void TExpString::SwapWith(TChangingObject &Other)
{
    auto *other = dynamic_cast<TExpString *>(&Other);
    if (!other) {
        TExpBase::SwapWith(Other);
        return;
    }
    InUpdate(*this, [&] {
        InUpdate(*other, [&] {
            // Exchanging the values is enough, as SetValue leaves both sides without an
            // expression.
            const QString value = FValue;
            SetValue(other->FValue);
            other->SetValue(value);
        });
    });
}

// ----- TPosRef ------------------------------------------------------------------------------

TPosRef::TPosRef(TBaseObject *AParent)
    : TExpDouble(AParent)
{
}

TPosRef::TPosRef(TBaseObject *AParent, const QString &AExpression, double AOffset, int ARefType)
    : TExpDouble(AParent)
{
    SetRefType(ARefType);
    SetOffset(AOffset);
    SetExpression(AExpression);
}

TPosRef::~TPosRef()
{
    // The observer's callbacks use this object, so it goes first, before the members they touch.
    FLinkObserver.reset();
    FLinkedTo = nullptr;
}

void TPosRef::SetLinkedTo(TPosRef *P)
{
    // A null P removes the link. The linked position is not owned; it must only be watched.
    if (P == FLinkedTo)
        return;
    InUpdate(*this, [&] {
        FLinkedTo = P;
        // Made on the first link and reused for later ones by changing its subject.
        if (!FLinkObserver) {
            FLinkObserver = std::make_unique<TObserver>();
            FLinkObserver->SetOnUpdate([this](TObserver *) {
                EK_ASSERT(FLinkedTo != nullptr);
                LinkChanged();
            });
            // When the linked position is destroyed the link is dropped, and this position is
            // again measured from its own edges without a dangling pointer.
            FLinkObserver->SetOnNotifyRelease([this](TObserver *) { SetLinkedTo(nullptr); });
        }
        FLinkObserver->SetSubject(P);
        Changed();
    });
}

void TPosRef::SetRefType(int T)
{
    if (T == FRefType)
        return;
    InUpdate(*this, [&] {
        FRefType = T;
        Changed();
    });
}

Extended TPosRef::Ref()
{
    return GetRefPos();
}

void TPosRef::LinkChanged()
{
    // Passing the change on lets a chain of linked positions update link by link.
    Changed();
}

Extended TPosRef::GetRefPos(Extended Max, Extended Min)
{
    const Extended offset = Offset();
    // A link replaces the edges, and Max and Min are ignored. With the linked position at 300 and
    // an offset of 50, type 2 gives 250 and the other types give 350.
    if (FLinkedTo)
        return FRefType == 2 ? FLinkedTo->Ref() - offset : FLinkedTo->Ref() + offset;
    // With Min 0, Max 800 and an offset of 50, type 1 measures from the middle and gives 450, type
    // 2 measures back from Max and gives 750, and other types give 50.
    switch (FRefType) {
    case 1:
        return offset + (Max + Min) / 2;
    case 2:
        return Max - offset;
    default:
        return Min + offset;
    }
}

Extended TPosRef::GetRefPos()
{
    return GetRefPos(GetMax(this, FAxis), GetMin(this, FAxis));
}

void TPosRef::ChangeRefType(int NewType, Extended Max, Extended Min)
{
    if (NewType == FRefType)
        return;
    // The position is taken under the old type before anything changes, then expressed as an
    // offset of the new one. Without a link, 50 from Min 0 with Max 800 becomes 750 for type 2 and
    // -350 for type 1.
    Extended a = GetRefPos(Max, Min);
    switch (NewType) {
    case 1:
        a -= (Max + Min) / 2;
        break;
    case 2:
        a = Max - a;
        break;
    default:
        a -= Min;
        break;
    }
    InUpdate(*this, [&] {
        SetOffset(double(a));
        SetRefType(NewType);
    });
}

void TPosRef::ChangeRefType(int NewType)
{
    ChangeRefType(NewType, GetMax(this, FAxis), GetMin(this, FAxis));
}

void TPosRef::SetRel(Extended Value)
{
    // Saved because the position is first set as type 0, a plain distance from Min, and then
    // converted back. For 750 with Max 800 and type 2 the offset ends at 50.
    const int type = FRefType;
    SetPosRef(0, QString(), double(Value - GetMin(this, FAxis)));
    ChangeRefType(type);
}

void TPosRef::SetPosRef(int ARefType, const QString &AExpression, double AOffset)
{
    InUpdate(*this, [&] {
        SetRefType(ARefType);
        SetOffset(AOffset);
        SetExpression(AExpression);
    });
}

void TPosRef::LoadData(QIODevice &Stream, int V)
{
    TExpDouble::LoadData(Stream, V);
    // Follows the value and the expression in the stream, so it must stay behind the base call on
    // both sides.
    FRefType = ReadStreamInteger(Stream);
}

void TPosRef::StoreData(QIODevice &Stream, int V) const
{
    TExpDouble::StoreData(Stream, V);
    WriteStreamInteger(Stream, FRefType);
}

void TPosRef::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    TExpDouble::ReadIni(Ini, Section, Item);
    // A missing key keeps the present type.
    SetRefType(Ini.ReadInteger(Section, Item + QStringLiteral("Ref"), FRefType));
}

void TPosRef::WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const
{
    TExpDouble::WriteIni(Ini, Section, Item);
    Ini.WriteInteger(Section, Item + QStringLiteral("Ref"), FRefType);
}

void TPosRef::AssignTo(TBaseObject &Dest) const
{
    // The link is not copied: the destination keeps the one it has.
    if (auto *d = dynamic_cast<TPosRef *>(&Dest))
        d->FRefType = FRefType;
    TExpDouble::AssignTo(Dest);
}

void TPosRef::SwapWith(TChangingObject &Other)
{
    if (auto *other = dynamic_cast<TPosRef *>(&Other)) {
        InUpdate(*this, [&] {
            InUpdate(*other, [&] {
                // Types are exchanged here, values and expressions by the base call. Links stay
                // with their objects.
                const int type = FRefType;
                SetRefType(other->FRefType);
                other->SetRefType(type);
                TExpDouble::SwapWith(Other);
            });
        });
        return;
    }
    TExpDouble::SwapWith(Other);
}

bool SamePosRef(const TPosRef &A, const TPosRef &B)
{
    // Compares type and offset only; expressions and links play no part, so two positions can
    // match while their expressions differ.
    return A.RefType() == B.RefType() && std::fabs(A.Offset() - B.Offset()) < 1e-12;
}

// ----- TAttach ------------------------------------------------------------------------------

TAttach::TAttach(TBaseObject *AParent)
    : TChangingObject(AParent)
{
    // With this object as parent each part joins its evaluate list and routes changes and
    // evaluation to it, so no further wiring is needed.
    FTyp = std::make_unique<TExpInteger>(this);
    FDistance = std::make_unique<TExpDouble>(this);
    FFlying = std::make_unique<TExpBoolean>(this);
}

// The parts are members and die before the TChangingObject base, so they can still take themselves
// off its evaluate list.
TAttach::~TAttach() = default;

void TAttach::LoadData(QIODevice &Stream, int V)
{
    TChangingObject::LoadData(Stream, V);
    // Each part carries its own version number, so it can change its format independently; the
    // order must match StoreData.
    FTyp->Load(Stream);
    FDistance->Load(Stream);
    FFlying->Load(Stream);
}

void TAttach::StoreData(QIODevice &Stream, int V) const
{
    TChangingObject::StoreData(Stream, V);
    FTyp->Store(Stream);
    FDistance->Store(Stream);
    FFlying->Store(Stream);
}

void TAttach::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    // The parts append their own endings: the item "A" leads to the keys "ATyp", "ATypVal" and
    // "ATypExp".
    FTyp->ReadIni(Ini, Section, Item + QStringLiteral("Typ"));
    FDistance->ReadIni(Ini, Section, Item + QStringLiteral("Distance"));
    FFlying->ReadIni(Ini, Section, Item + QStringLiteral("Flying"));
}

void TAttach::WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const
{
    FTyp->WriteIni(Ini, Section, Item + QStringLiteral("Typ"));
    FDistance->WriteIni(Ini, Section, Item + QStringLiteral("Distance"));
    FFlying->WriteIni(Ini, Section, Item + QStringLiteral("Flying"));
}

void TAttach::AssignTo(TBaseObject &Dest) const
{
    if (auto *d = dynamic_cast<TAttach *>(&Dest)) {
        // Assign is used on the parts, not a bare field copy, so each raises its own change.
        d->FTyp->Assign(*FTyp);
        d->FDistance->Assign(*FDistance);
        d->FFlying->Assign(*FFlying);
        return;
    }
    TChangingObject::AssignTo(Dest);
}

void TAttach::SwapWith(TChangingObject &Other)
{
    auto *other = dynamic_cast<TAttach *>(&Other);
    // Refused before anything is exchanged, so neither side is left half swapped.
    if (!other)
        throw EInvalidClass();
    InUpdate(*this, [&] {
        InUpdate(*other, [&] {
            FTyp->SwapWith(*other->FTyp);
            FDistance->SwapWith(*other->FDistance);
            FFlying->SwapWith(*other->FFlying);
        });
    });
}
