#pragma once
// What a host offers to scripts: procedures and functions, constants, variables,
// scalar and indexed properties, classes (constructors, methods, properties, events)
// and named units grouping them. A script reaches nothing else.
//
// Names compare without regard to case; registering a name again replaces the
// earlier registration.

#include "Script/ScriptValue.h"

#include <QHash>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <typeinfo>

// The arguments (or indexes) of a host call, converted on request.
class TScriptArgs
{
public:
    TScriptArgs() = default;
    TScriptArgs(const TValue *data, int count)
        : FData(data)
        , FCount(count)
    {
    }

    int Count() const noexcept { return FCount; }
    const TValue &operator[](int i) const noexcept { return FData[i]; }
    // The argument i, or the default when the script left it out.
    std::int64_t Int(int i, std::int64_t def = 0) const
    {
        return i < FCount ? FData[i].AsInteger() : def;
    }
    double Float(int i, double def = 0.0) const { return i < FCount ? FData[i].AsFloat() : def; }
    bool Bool(int i, bool def = false) const { return i < FCount ? FData[i].AsBoolean() : def; }
    QString Str(int i, const QString &def = QString()) const
    {
        return i < FCount ? FData[i].AsString() : def;
    }

private:
    const TValue *FData = nullptr;
    int FCount = 0;
};

using TScriptFunction = std::function<TValue(const TScriptArgs &)>;
// A script routine bound to a host event: called with the event's arguments.
using TScriptCallback = std::function<TValue(const std::vector<TValue> &)>;

struct THostRoutine {
    QString Name;
    int MinArgs = 0;
    int MaxArgs = 0; // -1: any number
    bool IsFunction = false;
    TScriptFunction Call;
};

struct THostProperty {
    QString Name;
    int IndexCount = 0; // 0: a scalar property
    std::function<TValue(const TScriptArgs &indexes)> Get; // empty: write-only
    std::function<void(const TScriptArgs &indexes, const TValue &value)> Set; // empty: read-only
    std::function<void(const TValue &value)> SetScalar; // the setter of a scalar property as given
};

struct THostVariable {
    QString Name;
    TValue *Storage = nullptr; // kept alive by the host
};

struct THostConstant {
    QString Name;
    TValue Value;
};

// A member of a host class. The object pointer is already adjusted to the class
// that registered the member.
struct TClassMember {
    enum class TKind { Method, Property, Event };
    QString Name;
    TKind Kind = TKind::Method;
    int MinArgs = 0;
    int MaxArgs = 0;
    bool IsFunction = false;
    int IndexCount = 0;
    std::function<TValue(void *self, const TScriptArgs &args)> Call;
    std::function<TValue(void *self, const TScriptArgs &indexes)> Get;
    std::function<void(void *self, const TScriptArgs &indexes, const TValue &value)> Set;
    std::function<void(void *self, TScriptCallback handler)> SetEvent;
    // A method a script class implements: the routine of that compiled program, called
    // with the object as its first argument (Self).
    int ScriptRoutine = -1;
    const void *ScriptProgram = nullptr;
};

struct TScriptClassDecl;

class TScriptClass
{
public:
    TScriptClass(QString name, const TScriptClass *parent, void *(*toParent)(void *))
        : FName(std::move(name))
        , FParent(parent)
        , FToParent(toParent)
    {
    }

    const QString &Name() const noexcept { return FName; }
    const TScriptClass *Parent() const noexcept { return FParent; }
    bool InheritsFrom(const TScriptClass *other) const noexcept;

    // The member of that name here or in a base class; self is adjusted to the
    // class that registered it.
    const TClassMember *FindMember(const QString &name, void *&self) const;
    const TClassMember *FindMember(const QString &name) const;
    // The object pointer of this class seen as its parent class.
    void *ToParent(void *self) const { return FToParent && self ? FToParent(self) : self; }

    // Class-level constructor ("TFoo.Create(...)").
    int ConstructorMinArgs = 0;
    int ConstructorMaxArgs = 0;
    TScriptFunction Constructor;
    // Creates an object for the form reader: the argument is the parent object
    // (Null for the form itself).
    std::function<TValue(const TValue &parent)> FormFactory;
    // Set for a class a script declares (null for host classes).
    std::shared_ptr<const TScriptClassDecl> ScriptDecl;

    TClassMember &AddMember(const QString &name);

private:
    QString FName;
    const TScriptClass *FParent;
    void *(*FToParent)(void *);
    std::deque<TClassMember> FMembers;
    QHash<QString, TClassMember *> FMemberIndex;
};

// The pointer of an object seen as one of its classes (the object's own class or an
// ancestor); null when the value is no object of that class. Host code that takes
// objects from scripts uses it: an object of a script class is not the host object
// its class derives from.
void *ScriptObjectAs(const TValue &value, const TScriptClass *cls);

// Typed registration of a host class T; T's own members get a T&.
template <class T> class TScriptClassBuilder
{
public:
    explicit TScriptClassBuilder(TScriptClass &cls)
        : FClass(cls)
    {
    }
    TScriptClass &Class() const { return FClass; }

    // An object the script may keep: it lives as long as a script value refers to it.
    TValue Wrap(std::shared_ptr<T> object) const
    {
        T *p = object.get();
        return TValue::Object(&FClass, p, std::move(object));
    }
    // An object the host keeps alive for as long as scripts can see it.
    TValue WrapUnowned(T *object) const { return TValue::Object(&FClass, object); }

    TScriptClassBuilder &Constructor(
        int minArgs, int maxArgs, std::function<std::shared_ptr<T>(const TScriptArgs &)> make)
    {
        FClass.ConstructorMinArgs = minArgs;
        FClass.ConstructorMaxArgs = maxArgs;
        TScriptClass *cls = &FClass;
        FClass.Constructor = [cls, make](const TScriptArgs &args) {
            std::shared_ptr<T> object = make(args);
            T *p = object.get();
            return TValue::Object(cls, p, std::move(object));
        };
        return *this;
    }
    TScriptClassBuilder &FormFactory(std::function<TValue(const TValue &parent)> make)
    {
        FClass.FormFactory = std::move(make);
        return *this;
    }
    TScriptClassBuilder &Method(const QString &name, int minArgs, int maxArgs,
        std::function<TValue(T &, const TScriptArgs &)> call)
    {
        TClassMember &m = FClass.AddMember(name);
        m.Kind = TClassMember::TKind::Method;
        m.MinArgs = minArgs;
        m.MaxArgs = maxArgs;
        m.IsFunction = true;
        m.Call = [call](void *self, const TScriptArgs &args) {
            return call(*static_cast<T *>(self), args);
        };
        return *this;
    }
    TScriptClassBuilder &Property(const QString &name, std::function<TValue(T &)> get,
        std::function<void(T &, const TValue &)> set = {})
    {
        TClassMember &m = FClass.AddMember(name);
        m.Kind = TClassMember::TKind::Property;
        if (get)
            m.Get = [get](void *self, const TScriptArgs &) { return get(*static_cast<T *>(self)); };
        if (set)
            m.Set = [set](void *self, const TScriptArgs &, const TValue &v) {
                set(*static_cast<T *>(self), v);
            };
        return *this;
    }
    TScriptClassBuilder &IndexedProperty(const QString &name, int indexCount,
        std::function<TValue(T &, const TScriptArgs &)> get,
        std::function<void(T &, const TScriptArgs &, const TValue &)> set = {})
    {
        TClassMember &m = FClass.AddMember(name);
        m.Kind = TClassMember::TKind::Property;
        m.IndexCount = indexCount;
        if (get)
            m.Get = [get](void *self, const TScriptArgs &idx) {
                return get(*static_cast<T *>(self), idx);
            };
        if (set)
            m.Set = [set](void *self, const TScriptArgs &idx, const TValue &v) {
                set(*static_cast<T *>(self), idx, v);
            };
        return *this;
    }
    TScriptClassBuilder &Event(const QString &name, std::function<void(T &, TScriptCallback)> set)
    {
        TClassMember &m = FClass.AddMember(name);
        m.Kind = TClassMember::TKind::Event;
        m.SetEvent = [set](void *self, TScriptCallback handler) {
            set(*static_cast<T *>(self), std::move(handler));
        };
        return *this;
    }

private:
    TScriptClass &FClass;
};

// What a name of the host stands for.
struct THostSymbol {
    enum class TKind { None, Routine, Property, Variable, Constant, Class };
    TKind Kind = TKind::None;
    const THostRoutine *Routine = nullptr;
    const THostProperty *Property = nullptr;
    const THostVariable *Variable = nullptr;
    const THostConstant *Constant = nullptr;
    const TScriptClass *Class = nullptr;
};

// A group of registrations. The host's own group is always visible; a named unit
// only to scripts that name it in "uses".
class TScriptHostUnit
{
public:
    explicit TScriptHostUnit(QString name = QString())
        : FName(std::move(name))
    {
    }
    TScriptHostUnit(const TScriptHostUnit &) = delete;
    TScriptHostUnit &operator=(const TScriptHostUnit &) = delete;
    virtual ~TScriptHostUnit();

    const QString &Name() const noexcept { return FName; }

    // maxArgs -1: any number of arguments.
    void AddProcedure(const QString &name, int minArgs, int maxArgs, TScriptFunction call);
    void AddFunction(const QString &name, int minArgs, int maxArgs, TScriptFunction call);
    void AddConstant(const QString &name, const TValue &value);
    void AddVariable(const QString &name, TValue *storage);
    // A scalar property; an empty getter makes it write-only, an empty setter read-only.
    void AddProperty(
        const QString &name, std::function<TValue()> get, std::function<void(const TValue &)> set);
    void AddIndexedProperty(const QString &name, int indexCount,
        std::function<TValue(const TScriptArgs &)> get,
        std::function<void(const TScriptArgs &, const TValue &)> set);

    template <class T> TScriptClassBuilder<T> AddClass(const QString &name)
    {
        return TScriptClassBuilder<T>(NewClass(name, nullptr, nullptr));
    }
    // A class whose C++ type derives from the registered base class' type.
    template <class T, class TBase>
    TScriptClassBuilder<T> AddClass(const QString &name, const TScriptClass &base)
    {
        static_assert(std::is_base_of_v<TBase, T>);
        return TScriptClassBuilder<T>(NewClass(name, &base,
            [](void *p) -> void * { return static_cast<TBase *>(static_cast<T *>(p)); }));
    }

    THostSymbol Find(const QString &name) const;
    // The same for a name already in lower case (the compiler's lookup key).
    THostSymbol FindLower(const QString &lowerName) const { return FSymbols.value(lowerName); }
    const TScriptClass *FindClass(const QString &name) const;

private:
    TScriptClass &NewClass(const QString &name, const TScriptClass *base, void *(*toBase)(void *));

    QString FName;
    std::deque<THostRoutine> FRoutines;
    std::deque<THostProperty> FProperties;
    std::deque<THostVariable> FVariables;
    std::deque<THostConstant> FConstants;
    std::deque<std::unique_ptr<TScriptClass>> FClasses;
    QHash<QString, THostSymbol> FSymbols;
};

// All registrations of one engine: the global group plus named units.
class TScriptHost : public TScriptHostUnit
{
public:
    TScriptHost();
    ~TScriptHost() override;

    // The named unit, created on first use.
    TScriptHostUnit &Unit(const QString &name);
    const TScriptHostUnit *FindUnit(const QString &name) const;
    // A class registered in the host's own group or in any of its units.
    const TScriptClass *FindClassAnywhere(const QString &name) const;

    // The class run-time errors become when a script handler catches them, and how
    // to make one from a message. Set by RegisterExceptionClass (ScriptStdLib).
    const TScriptClass *ExceptionClass = nullptr;
    // The form file of a script unit declaring a form class ("FManual" -> the text of
    // "FManual.dfm" and the name to report); false: the unit has none.
    std::function<bool(const QString &unitName, QString &text, QString &fileName)> FormFileSource;
    // Form files of script classes may name properties the host does not model.
    bool IgnoreUnknownFormProperties = false;
    std::function<TValue(const QString &className, const QString &message)> MakeException;
    std::function<QString(const TValue &exception)> ExceptionMessage;

private:
    std::deque<std::unique_ptr<TScriptHostUnit>> FUnits;
    QHash<QString, TScriptHostUnit *> FUnitIndex;
};
