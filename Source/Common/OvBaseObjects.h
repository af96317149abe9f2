#pragma once
// The persistent objects of a workpiece document and their expression-valued
// parameters.
//
// TBaseObject gives every object a process-wide id (one table, never reused), a parent,
// a class version, change notification with nested update brackets and a versioned
// stream form. TChangingObject adds the evaluation hook through which expression texts
// become values (the request climbs the parent chain to the root, whose owner answers
// it), the children re-evaluated with it, and change listeners (TUpdateObj).
//
// A parameter (TExpBase and its typed descendants) holds an expression text and a
// cached value. A text that is a plain literal of the parameter's type is stored as the
// value and leaves no expression. Stored expressions use "." as decimal point and ","
// between arguments; EditExpression shows them in the user's number format.
//
// The point and vector composites (TPointRef, TExpVektor) need the geometry kernel and
// live with the items (ItemTypes/OvPointRefs.h).

#include "Common/EkClasses.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TCustomIniFile;
class TChangingObject;

// ----- Exceptions -------------------------------------------------------------------------

class EBaseObjectsException : public Exception
{
public:
    using Exception::Exception;
};

// A stored version newer than the class: "inkompatible Dateiversion".
class EInvalidFileVersion : public EBaseObjectsException
{
public:
    EInvalidFileVersion();
};

// Objects of incompatible classes: "ungültige Klasse".
class EInvalidClass : public EBaseObjectsException
{
public:
    EInvalidClass();
};

// Source and destination of an assignment do not fit: "Cannot assign a <source> to a <dest>".
class EAssignError : public EBaseObjectsException
{
public:
    using EBaseObjectsException::EBaseObjectsException;
};

// An index outside its range: "Index ausserhalb Bereich".
class ERangeError : public EBaseObjectsException
{
public:
    ERangeError();
};

// ----- Stream helpers for the widths of the stored forms ------------------------------------

// 10 bytes, little-endian x87 extended.
void WriteStreamExtended(QIODevice &Stream, Extended Value);
Extended ReadStreamExtended(QIODevice &Stream);
void WriteStreamDouble(QIODevice &Stream, double Value);
double ReadStreamDouble(QIODevice &Stream);

// ----- TBaseObject --------------------------------------------------------------------------

class TBaseObject : public TSubject, public virtual IObserver
{
public:
    using TNotifyEvent = std::function<void(TBaseObject *Sender)>;

    explicit TBaseObject(TBaseObject *AParent = nullptr);
    // Tells the release observers, then leaves the object table.
    ~TBaseObject() override;

    // The id is drawn at construction; the object enters the object table the first time
    // its id is handed out (whoever holds an id can look the object up; the many values
    // nobody asks for keep the table small).
    quint32 Id() const
    {
        if (!FListed)
            List();
        return FId;
    }
    // Re-keys the object in the object table.
    void SetId(quint32 Value);
    int Version() const noexcept { return FVersion; }

    // The change handler: the parent's child-change handler unless one was set here.
    TNotifyEvent OnChange() const;
    void SetOnChange(TNotifyEvent Value);

    // Inside an update bracket: Source.AssignTo(*this), then Changed.
    void Assign(const TBaseObject &Source);
    // Deep copy through the stream form when Dest is of this object's class or a
    // descendant; EAssignError otherwise.
    virtual void AssignTo(TBaseObject &Dest) const;
    // Whether Dest is of this object's class or a descendant (the exact class here;
    // class families override it).
    virtual bool CanAssignTo(const TBaseObject &Dest) const;

    // Reads the version word and, unless it is newer than the class (EInvalidFileVersion,
    // nothing more read), the data; inside an update bracket.
    void Load(QIODevice &Stream);
    // Writes the store version and the data.
    void Store(QIODevice &Stream) const;

    virtual void LimitStoreVersion(int &V) const;
    virtual void ChildChanged(TBaseObject *Child);
    virtual void DoChange();
    virtual void GetStoreVersion(int &V) const;
    virtual TBaseObject *GetParent() const;
    virtual void LoadData(QIODevice &Stream, int V);
    virtual void StoreData(QIODevice &Stream, int V) const;
    virtual void SetParent(TBaseObject *AParent);

    // The object itself is notified last, after every observer attached to it.
    void Notify() override;
    // As an observer of another subject: DoChange.
    void Update(IInterface *Subject) override;

    TBaseObject *Parent() const noexcept { return FParent; }

protected:
    // What few objects have: handlers set from outside, routes to objects other than
    // the parent, and change listeners. Made on first need, so that the many values of a
    // document carry one pointer for all of it.
    struct THooks;
    // Where a change or an evaluation request goes: nowhere, to the parent, to another
    // object (kept in the hooks) or to a handler set from outside (kept in the hooks).
    enum class TRoute : quint8 { None, Parent, Other, Handler };

    // A descendant sets its class version in its constructor.
    void SetVersion(int Value) { FVersion = Value; }
    // Changes are told to Target's ChildChanged (null: to nobody).
    void RouteChangesTo(TBaseObject *Target);
    THooks *Hooks() const noexcept { return FHooks.get(); }
    THooks &MakeHooks();

private:
    // Enters the object into the object table under its id.
    void List() const;
    // Whose ChildChanged hears this object's changes; null when nobody or a handler does.
    TBaseObject *ChangeTarget() const;

    mutable bool FListed = false;
    TRoute FChangeRoute = TRoute::None;
    quint32 FId = 0;
    int FVersion = 0;
    TBaseObject *FParent = nullptr;
    std::unique_ptr<THooks> FHooks;
};

// Runs Body inside an update bracket of Obj; the bracket is closed on every path.
template <class Fn> void InUpdate(TBaseObject &Obj, Fn &&Body)
{
    Obj.BeginUpdate();
    try {
        Body();
    } catch (...) {
        Obj.EndUpdate();
        throw;
    }
    Obj.EndUpdate();
}

// The object registered under Id, null when none.
TBaseObject *FindObjectById(quint32 Id);
// The number of live objects (for tests and diagnostics).
qsizetype ObjectCount();

// ----- TUpdateObj ---------------------------------------------------------------------------

// A change listener node. A watcher creates one, sets both events and hands it to the
// watched object (AddUpdate), which owns it from then on; the watcher frees it with
// DeleteUpdate, or is told OnDestroy when the watched object goes first.
class TUpdateObj
{
public:
    using TEvent = std::function<void(TUpdateObj *Node, TBaseObject *Sender)>;

    TUpdateObj(TEvent AOnUpdate = {}, TEvent AOnDestroy = {});
    ~TUpdateObj();
    TUpdateObj(const TUpdateObj &) = delete;
    TUpdateObj &operator=(const TUpdateObj &) = delete;

    void DoDestroy();
    void Update(TBaseObject *Sender);

    TEvent OnDestroy;
    TEvent OnUpdate;

private:
    friend class TChangingObject;
    TChangingObject *FOwner = nullptr;
};

// ----- TChangingObject ----------------------------------------------------------------------

// The evaluation hook: Sender is the object whose expression is evaluated.
using TEvaluateEvent
    = std::function<void(IInterface *Sender, const QString &Expression, QVariant &Result)>;

class TChangingObject : public TBaseObject
{
public:
    explicit TChangingObject(TBaseObject *AParent = nullptr);
    ~TChangingObject() override;

    // The evaluation hook: the parent's evaluation handler unless one was set here.
    TEvaluateEvent OnEvaluate() const;
    void SetOnEvaluate(TEvaluateEvent Value);

    void SetParent(TBaseObject *AParent) override;
    void DoChange() override;

    // Takes ownership, appends and calls Update at once; null ignored.
    virtual void AddUpdate(std::unique_ptr<TUpdateObj> U);
    // Removes U without freeing it (the caller takes it); null when not in the list.
    virtual std::unique_ptr<TUpdateObj> RemoveUpdate(TUpdateObj *U);
    // Removes and frees U.
    void DeleteUpdate(TUpdateObj *U) { RemoveUpdate(U); }
    virtual void ClearUpdates();
    int UpdateCount() const;

    // Hooks Child's change and evaluation events to this object without changing its
    // parent (items put into a child list).
    virtual void SetChild(TChangingObject *Child);
    void AddEvaluateAll(TChangingObject *Obj);
    void RemoveEvaluateAll(TChangingObject *Obj);
    const std::vector<TChangingObject *> &EvaluateList() const;

    // The handler children point their hook at: calls Evaluate.
    void DoEvaluate(IInterface *Sender, const QString &Expression, QVariant &Result);
    // The hook when assigned, else the expression text itself.
    virtual void Evaluate(IInterface *Sender, const QString &Expression, QVariant &Result);
    // Invalidate, then EvaluateInvalidated: the whole tree below is flagged once, however
    // deep it is (a flag per level would walk each subtree again at every level above it).
    virtual void EvaluateAll(bool Resolve);
    // Evaluates this object and then every member of the evaluate list, in list order, after
    // an Invalidate of this object or of one above it has flagged them.
    virtual void EvaluateInvalidated(bool Resolve);
    virtual Extended GetMax(TBaseObject *Sender, int Axis);
    virtual Extended GetMin(TBaseObject *Sender, int Axis);
    virtual void Invalidate();
    bool IsInvalid() const noexcept { return FInvalid; }
    virtual void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item);
    virtual void SwapWith(TChangingObject &Other);
    virtual void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const;

private:
    void JoinParent(TBaseObject *AParent);
    void LeaveParent();
    // Expressions are evaluated by Target's DoEvaluate (null: by the hook set from
    // outside, or not at all).
    void RouteEvaluationTo(TChangingObject *Target);
    // Whose DoEvaluate evaluates this object's expressions; null when nobody or a hook
    // set from outside does.
    TChangingObject *EvaluateTarget() const;
    // Whose evaluate list holds this object; null when none.
    TChangingObject *EvaluateParent() const;
    // The parent as what it is when a route says "parent" (only set so when it is one).
    TChangingObject *ChangingParent() const;

    // Made on first need: most objects (the values) have no children.
    std::unique_ptr<std::vector<TChangingObject *>> FEvaluateList;
    TRoute FEvaluateRoute = TRoute::None;
    // Whose evaluate list holds this object: nobody, the parent or another object.
    TRoute FEvaluateParentRoute = TRoute::None;

protected:
    bool FInvalid = false;
};

// The global panel size that a root object falls back on for "DX", "DY", "DZ" (the panel
// item copies its dimensions into it). Axis 1..3.
Extended GlobalPanelSize(int Axis);
void SetGlobalPanelSize(Extended DX, Extended DY, Extended DZ);

// ----- Parameters ---------------------------------------------------------------------------

class TExpBase : public TChangingObject
{
public:
    explicit TExpBase(TBaseObject *AParent = nullptr);

    const QString &Expression() const noexcept;
    // A literal of the type becomes the value and leaves no expression.
    void SetExpression(const QString &Text);
    bool HasExpression() const noexcept { return FHasExpression; }
    // The expression in the user's number format (decimal and list separator).
    QString EditExpression() const;
    void SetEditExpression(const QString &Text);
    QString EditExpression(QChar Decimal, QChar List) const;
    void SetEditExpression(const QString &Text, QChar Decimal, QChar List);

    void Invalidate() override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
    void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const override;
    void AssignTo(TBaseObject &Dest) const override;
    void SwapWith(TChangingObject &Other) override;

    // The expression, or the value in the fixed number format.
    QString ToString() const;

    virtual bool TryParseValue(const QString &Text);
    // Stores an evaluation result without notification; false when it does not fit.
    virtual bool AssignResult(const QVariant &Result) = 0;
    // True without an expression; otherwise evaluates and assigns the result.
    virtual bool Recalculate();
    virtual void LoadExpression(QIODevice &Stream);
    virtual void LoadValue(QIODevice &Stream) = 0;
    virtual void StoreExpression(QIODevice &Stream) const;
    virtual void StoreValue(QIODevice &Stream) const = 0;
    // Format empty: the class's default pattern.
    virtual QString ValueAsString(QChar DecimalSeparator, const QString &Format) const = 0;
    // In the user's number format.
    QString ValueAsString() const;
    // The last evaluation of the expression failed (a name not found, a syntax error, a
    // result of the wrong kind): the value is the one from before.
    bool EvaluationFailed() const noexcept { return FFailed; }

protected:
    // Re-evaluates a flagged parameter once (a failure keeps the flag).
    void Revalidate() const;
    void SetExpressionField(const QString &Text);
    // Keeps Text as the expression without touching the flags.
    void SetExpressionText(const QString &Text);

    bool FHasExpression = false;
    bool FFailed = false;

private:
    // Made when there is an expression: most values of a document are plain numbers.
    std::unique_ptr<QString> FExpression;
};

// 80-bit and 64-bit float parameters share their rules.
template <class T> class TExpFloat : public TExpBase
{
public:
    explicit TExpFloat(TBaseObject *AParent = nullptr)
        : TExpBase(AParent)
    {
    }

    T Value() const
    {
        Revalidate();
        return FValue;
    }
    void SetValue(T AValue);

    bool TryParseValue(const QString &Text) override;
    bool AssignResult(const QVariant &Result) override;
    void EvaluateInvalidated(bool Resolve) override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
    void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const override;
    QString ValueAsString(QChar DecimalSeparator, const QString &Format) const override;
    using TExpBase::ValueAsString;
    void AssignTo(TBaseObject &Dest) const override;
    void SwapWith(TChangingObject &Other) override;

    // The platform's default tolerance of the type.
    static bool SameFloat(T A, T B);

protected:
    T FValue = 0;
};

class TExpExtended : public TExpFloat<Extended>
{
public:
    using TExpFloat::TExpFloat;
    void LoadValue(QIODevice &Stream) override;
    void StoreValue(QIODevice &Stream) const override;
};

class TExpDouble : public TExpFloat<double>
{
public:
    using TExpFloat::TExpFloat;
    void LoadValue(QIODevice &Stream) override;
    void StoreValue(QIODevice &Stream) const override;
};

class TExpInteger : public TExpBase
{
public:
    explicit TExpInteger(TBaseObject *AParent = nullptr);

    qint32 Value() const
    {
        Revalidate();
        return FValue;
    }
    void SetValue(qint32 AValue);

    bool TryParseValue(const QString &Text) override;
    // Numbers are rounded to the nearest integer, ties to even.
    bool AssignResult(const QVariant &Result) override;
    void EvaluateInvalidated(bool Resolve) override;
    void LoadValue(QIODevice &Stream) override;
    void StoreValue(QIODevice &Stream) const override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
    void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const override;
    QString ValueAsString(QChar DecimalSeparator, const QString &Format) const override;
    using TExpBase::ValueAsString;
    void AssignTo(TBaseObject &Dest) const override;
    void SwapWith(TChangingObject &Other) override;

protected:
    qint32 FValue = 0;
};

// A feed in percent. Old documents stored a one-digit code: 0 means 100, n means 10 n.
class TExpFeed : public TExpInteger
{
public:
    explicit TExpFeed(TBaseObject *AParent = nullptr);

    qint32 OldValue() const { return Value() / 10 % 10; }
    void SetOldValue(qint32 V) { SetValue(V == 0 ? 100 : V * 10); }

    void LoadValue(QIODevice &Stream) override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
};

class TExpBoolean : public TExpBase
{
public:
    explicit TExpBoolean(TBaseObject *AParent = nullptr);

    bool Value() const
    {
        Revalidate();
        return FValue;
    }
    void SetValue(bool AValue);

    // "True"/"False" in any letter case, or a number (true when not zero).
    bool TryParseValue(const QString &Text) override;
    bool AssignResult(const QVariant &Result) override;
    void EvaluateInvalidated(bool Resolve) override;
    void LoadValue(QIODevice &Stream) override;
    void StoreValue(QIODevice &Stream) const override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
    void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const override;
    // "True" or "False".
    QString ValueAsString(QChar DecimalSeparator, const QString &Format) const override;
    using TExpBase::ValueAsString;
    void AssignTo(TBaseObject &Dest) const override;
    void SwapWith(TChangingObject &Other) override;

protected:
    bool FValue = false;
};

// A text parameter never keeps an expression: every text is its value.
class TExpString : public TExpBase
{
public:
    explicit TExpString(TBaseObject *AParent = nullptr);

    QString Value() const
    {
        Revalidate();
        return FValue;
    }
    void SetValue(const QString &AValue);

    bool TryParseValue(const QString &Text) override;
    bool AssignResult(const QVariant &Result) override;
    void LoadExpression(QIODevice &Stream) override;
    void StoreExpression(QIODevice &Stream) const override;
    void LoadValue(QIODevice &Stream) override;
    void StoreValue(QIODevice &Stream) const override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
    void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const override;
    QString ValueAsString(QChar DecimalSeparator, const QString &Format) const override;
    using TExpBase::ValueAsString;
    void AssignTo(TBaseObject &Dest) const override;
    void SwapWith(TChangingObject &Other) override;

protected:
    QString FValue;
};

// ----- Position reference -------------------------------------------------------------------

// The stored form of old documents.
struct TPosRefOld {
    qint32 RefType = 0;
    double Offset = 0;
};

// An offset on one axis measured from the minimum (0), the centre (1) or the maximum (2)
// of the parent's extent, or from another position it is linked to.
class TPosRef : public TExpDouble
{
public:
    explicit TPosRef(TBaseObject *AParent = nullptr);
    TPosRef(TBaseObject *AParent, const QString &AExpression, double AOffset, int ARefType);
    ~TPosRef() override;

    int Axis() const noexcept { return FAxis; }
    void SetAxis(int Value) { FAxis = Value; }
    TPosRef *LinkedTo() const noexcept { return FLinkedTo; }
    void SetLinkedTo(TPosRef *P);
    double Offset() const { return Value(); }
    void SetOffset(double V) { SetValue(V); }
    int RefType() const noexcept { return FRefType; }
    void SetRefType(int T);
    TPosRefOld Old() const { return { FRefType, Offset() }; }
    void SetOld(const TPosRefOld &Value) { SetPosRef(Value.RefType, QString(), Value.Offset); }
    // The absolute position on the parent's extent.
    Extended Ref();
    void SetRef(Extended Value) { SetPosRef(0, QString(), double(Value)); }

    virtual void LinkChanged();
    // Keeps the absolute position and drops the expression.
    virtual void ChangeRefType(int NewType, Extended Max, Extended Min);
    void ChangeRefType(int NewType);
    virtual Extended GetRefPos(Extended Max, Extended Min);
    Extended GetRefPos();
    // An absolute value measured from the minimum, kept in the current reference type.
    virtual void SetRel(Extended Value);
    void SetPosRef(int ARefType, const QString &AExpression, double AOffset);

    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
    void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const override;
    void AssignTo(TBaseObject &Dest) const override;
    void SwapWith(TChangingObject &Other) override;

private:
    int FAxis = 1;
    TPosRef *FLinkedTo = nullptr;
    std::unique_ptr<TObserver> FLinkObserver;
    int FRefType = 0;
};

// Same reference type and offsets within 1e-12.
bool SamePosRef(const TPosRef &A, const TPosRef &B);

// ----- Approach and departure ---------------------------------------------------------------

class TAttach : public TChangingObject
{
public:
    explicit TAttach(TBaseObject *AParent = nullptr);
    ~TAttach() override;

    TExpDouble &Distance() const { return *FDistance; }
    TExpBoolean &Flying() const { return *FFlying; }
    TExpInteger &Typ() const { return *FTyp; }

    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
    void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const override;
    void AssignTo(TBaseObject &Dest) const override;
    void SwapWith(TChangingObject &Other) override;

private:
    std::unique_ptr<TExpInteger> FTyp;
    std::unique_ptr<TExpDouble> FDistance;
    std::unique_ptr<TExpBoolean> FFlying;
};
