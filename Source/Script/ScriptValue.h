#pragma once
// The value every script expression yields: a small tagged union in the manner of a
// variant. Numbers and booleans live inline; strings, arrays and objects live in a
// reference-counted heap cell, so copying a value never allocates.

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TScriptClass;

enum class TValueKind : std::uint8_t {
    Unassigned, // never assigned (the variant "Empty")
    Null,
    Integer,
    Float,
    Boolean,
    String,
    Array, // variant arrays and set literals
    Object, // an object of a host class
    Routine, // a reference to a script routine (event handlers)
    Ref // a reference to a variable (var parameters only; never visible to scripts)
};

// Name of a kind as conversion errors show it ("String", "Double", ...).
QString ValueKindName(TValueKind kind);

class TValue;

// Shared cell of the values that do not fit inline. Single-threaded reference count:
// a script run and its values belong to one thread.
class TValueCell
{
public:
    virtual ~TValueCell() = default;
    int RefCount = 1;
};

// The memory a string or array cell holds is counted while it lives (TScriptMemory): a
// cell that would pass the limit of a script running in this thread is not made.
class TStringCell final : public TValueCell
{
public:
    explicit TStringCell(QString text);
    ~TStringCell() override;
    TStringCell(const TStringCell &) = delete;
    TStringCell &operator=(const TStringCell &) = delete;

    QString Text;

private:
    std::int64_t FCharged;
};

class TArrayCell final : public TValueCell
{
public:
    // Defined where TValue is complete: the vector's destructor needs it.
    TArrayCell();
    ~TArrayCell() override;
    TArrayCell(const TArrayCell &) = delete;
    TArrayCell &operator=(const TArrayCell &) = delete;

    // Counts the memory of Items as it is now (after they were set or resized).
    void Recharge();

    std::vector<TValue> Items;
    std::int64_t Low = 0; // index of the first item (array[1..n] starts at 1)

private:
    std::int64_t FCharged = 0;
};

class TObjectCell final : public TValueCell
{
public:
    TObjectCell(const TScriptClass *cls, void *ptr, std::shared_ptr<void> owner)
        : Class(cls)
        , Ptr(ptr)
        , Owner(std::move(owner))
    {
    }
    const TScriptClass *Class;
    void *Ptr;
    std::shared_ptr<void> Owner; // empty for objects the host keeps alive itself
};

class TValue
{
public:
    TValue() noexcept
        : FKind(TValueKind::Unassigned)
    {
        FInt = 0;
    }
    TValue(int v) noexcept
        : FKind(TValueKind::Integer)
    {
        FInt = v;
    }
    TValue(std::int64_t v) noexcept
        : FKind(TValueKind::Integer)
    {
        FInt = v;
    }
    TValue(long long v) noexcept
        : FKind(TValueKind::Integer)
    {
        FInt = static_cast<std::int64_t>(v);
    }
    TValue(double v) noexcept
        : FKind(TValueKind::Float)
    {
        FFloat = v;
    }
    TValue(bool v) noexcept
        : FKind(TValueKind::Boolean)
    {
        FInt = 0;
        FBool = v;
    }
    TValue(const QString &text);
    TValue(const char *) = delete; // would silently become a boolean otherwise

    static TValue Null() noexcept;
    static TValue Array(std::vector<TValue> items, std::int64_t low = 0);
    static TValue Object(const TScriptClass *cls, void *ptr, std::shared_ptr<void> owner = {});
    static TValue Routine(int index) noexcept;
    static TValue Ref(TValue *target) noexcept;

    TValue(const TValue &other) noexcept
        : FKind(other.FKind)
    {
        FInt = other.FInt;
        if (IsCell())
            ++FCell->RefCount;
    }
    TValue(TValue &&other) noexcept
        : FKind(other.FKind)
    {
        FInt = other.FInt;
        other.FKind = TValueKind::Unassigned;
    }
    TValue &operator=(const TValue &other) noexcept
    {
        if (other.IsCell())
            ++other.FCell->RefCount;
        Release();
        FKind = other.FKind;
        FInt = other.FInt;
        return *this;
    }
    TValue &operator=(TValue &&other) noexcept
    {
        if (this != &other) {
            Release();
            FKind = other.FKind;
            FInt = other.FInt;
            other.FKind = TValueKind::Unassigned;
        }
        return *this;
    }
    ~TValue() { Release(); }

    TValueKind Kind() const noexcept { return FKind; }
    bool IsUnassigned() const noexcept { return FKind == TValueKind::Unassigned; }
    bool IsNull() const noexcept { return FKind == TValueKind::Null; }
    bool IsInteger() const noexcept { return FKind == TValueKind::Integer; }
    bool IsFloat() const noexcept { return FKind == TValueKind::Float; }
    bool IsNumber() const noexcept
    {
        return FKind == TValueKind::Integer || FKind == TValueKind::Float;
    }
    bool IsBoolean() const noexcept { return FKind == TValueKind::Boolean; }
    bool IsString() const noexcept { return FKind == TValueKind::String; }
    bool IsArray() const noexcept { return FKind == TValueKind::Array; }
    bool IsObject() const noexcept { return FKind == TValueKind::Object; }
    bool IsRoutine() const noexcept { return FKind == TValueKind::Routine; }
    bool IsRef() const noexcept { return FKind == TValueKind::Ref; }

    // Raw access; the caller has checked the kind.
    std::int64_t RawInteger() const noexcept { return FInt; }
    double RawFloat() const noexcept { return FFloat; }
    bool RawBoolean() const noexcept { return FBool; }
    int RoutineIndex() const noexcept { return static_cast<int>(FInt); }
    TValue *RefTarget() const noexcept { return FRef; }
    const QString &RawString() const noexcept { return static_cast<TStringCell *>(FCell)->Text; }
    const std::vector<TValue> &Items() const noexcept
    {
        return static_cast<TArrayCell *>(FCell)->Items;
    }
    // Items for writing: detaches a shared array first (arrays are values, as variants are).
    std::vector<TValue> &MutableItems();
    // The array's length set to Count (new items unassigned); refused before it grows past
    // the memory limit of a running script.
    void ResizeItems(size_t Count);
    std::int64_t ArrayLow() const noexcept { return static_cast<TArrayCell *>(FCell)->Low; }
    const TScriptClass *ObjectClass() const noexcept
    {
        return static_cast<TObjectCell *>(FCell)->Class;
    }
    void *ObjectPtr() const noexcept { return static_cast<TObjectCell *>(FCell)->Ptr; }
    // What keeps the object alive; empty for objects the host keeps alive itself.
    const std::shared_ptr<void> &ObjectOwner() const noexcept
    {
        return static_cast<TObjectCell *>(FCell)->Owner;
    }

    // Conversions with the variant rules; they raise EScriptConvertError when impossible.
    // A value already of the kind is read in place (host setters convert every value).
    std::int64_t AsInteger() const
    {
        return FKind == TValueKind::Integer ? FInt : ConvertToInteger();
    }
    double AsFloat() const { return FKind == TValueKind::Float ? FFloat : ConvertToFloat(); }
    bool AsBoolean() const;
    QString AsString() const;

    // The text form used by output routines: like AsString, but never fails
    // (arrays in brackets, objects by class name).
    QString ToText() const;

private:
    std::int64_t ConvertToInteger() const;
    double ConvertToFloat() const;
    bool IsCell() const noexcept
    {
        return FKind >= TValueKind::String && FKind <= TValueKind::Object;
    }
    void Release() noexcept
    {
        if (IsCell() && --FCell->RefCount == 0)
            delete FCell;
    }

    TValueKind FKind;
    union {
        std::int64_t FInt;
        double FFloat;
        bool FBool;
        TValueCell *FCell;
        TValue *FRef;
    };
};

// Text of a floating-point number as the script language writes it: up to 15
// significant digits, exponent form "1E20" / "1E-5" outside the plain range.
QString FloatToScriptText(double value);

// Parses a number the way a string converts to a number; false when the text is none.
bool ScriptTextToNumber(const QString &text, TValue &number);

// Operators with the variant rules. Integer results that overflow become floats.
TValue ValueAdd(const TValue &a, const TValue &b);
TValue ValueSub(const TValue &a, const TValue &b);
TValue ValueMul(const TValue &a, const TValue &b);
TValue ValueDivide(const TValue &a, const TValue &b); // "/" : always a float
TValue ValueIntDiv(const TValue &a, const TValue &b);
TValue ValueMod(const TValue &a, const TValue &b);
TValue ValueAnd(const TValue &a, const TValue &b);
TValue ValueOr(const TValue &a, const TValue &b);
TValue ValueXor(const TValue &a, const TValue &b);
TValue ValueShl(const TValue &a, const TValue &b);
TValue ValueShr(const TValue &a, const TValue &b);
TValue ValueNot(const TValue &a);
TValue ValueNegate(const TValue &a);
bool ValueEquals(const TValue &a, const TValue &b);
// Ordering for < > <= >=; raises for values that have none (arrays, objects).
int ValueCompare(const TValue &a, const TValue &b);
// "x in [set]": membership in an array value.
bool ValueIn(const TValue &element, const TValue &set);
