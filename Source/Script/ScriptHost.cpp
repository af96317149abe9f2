/*
 * Keeps what a host offers to scripts: units found by name, each with a symbol table, and classes
 * whose members are searched along the parent chain. Each registration stores a record in a
 * container of its kind and enters a symbol pointing to it under the lower-cased name, which makes
 * look-up case-insensitive. A later registration of the same name in a unit takes over the symbol.
 */
#include "Script/ScriptHost.h"

namespace
{
QString HostKey(const QString &name)
{
    return name.toLower();
}
} // namespace

// A class inherits from itself in this sense; a null argument gives false.
bool TScriptClass::InheritsFrom(const TScriptClass *other) const noexcept
{
    for (const TScriptClass *c = this; c; c = c->FParent)
        if (c == other)
            return true;
    return false;
}

// Searches from the class itself upwards, so a member hides one of the same name in a parent. On
// success self points to the part of the object belonging to the declaring class, and that is the
// pointer to hand to the member. After a miss self may have been moved, so do not use it.
const TClassMember *TScriptClass::FindMember(const QString &name, void *&self) const
{
    const QString key = HostKey(name);
    for (const TScriptClass *c = this; c; c = c->FParent) {
        const auto it = c->FMemberIndex.constFind(key);
        if (it != c->FMemberIndex.cend())
            return it.value();
        // With multiple inheritance a base part can lie at another address than the whole object,
        // for example 1016 within an object at 1000. Without a conversion function the address
        // stays the same.
        if (c->FToParent && self)
            self = c->FToParent(self);
    }
    return nullptr;
}

void *ScriptObjectAs(const TValue &value, const TScriptClass *cls)
{
    if (!value.IsObject())
        return nullptr;
    void *self = value.ObjectPtr();
    // The comparison comes before the conversion, so the object's own class gets the pointer
    // unchanged and each parent gets one adjusted step by step. A class outside the chain gives
    // null.
    for (const TScriptClass *c = value.ObjectClass(); c; c = c->Parent()) {
        if (c == cls)
            return self;
        self = c->ToParent(self);
    }
    return nullptr;
}

const TClassMember *TScriptClass::FindMember(const QString &name) const
{
    // A null pointer makes the search skip the address conversions, so this form works without an
    // object.
    void *none = nullptr;
    return FindMember(name, none);
}

TClassMember &TScriptClass::AddMember(const QString &name)
{
    TClassMember &m = FMembers.emplace_back();
    m.Name = name;
    // The index keeps the address of the new element, so FMembers must be a container that does
    // not move its elements when it grows. The same holds for the record containers of the units
    // below.
    FMemberIndex.insert(HostKey(name), &m);
    return m;
}

TScriptHostUnit::~TScriptHostUnit() = default;

void TScriptHostUnit::AddProcedure(
    const QString &name, int minArgs, int maxArgs, TScriptFunction call)
{
    THostRoutine &r = FRoutines.emplace_back();
    r.Name = name;
    r.MinArgs = minArgs;
    r.MaxArgs = maxArgs;
    r.IsFunction = false;
    r.Call = std::move(call);
    THostSymbol s;
    s.Kind = THostSymbol::TKind::Routine;
    s.Routine = &r;
    FSymbols.insert(HostKey(name), s);
}

void TScriptHostUnit::AddFunction(
    const QString &name, int minArgs, int maxArgs, TScriptFunction call)
{
    AddProcedure(name, minArgs, maxArgs, std::move(call));
    // The symbol already points to this record, so setting the flag afterwards is enough.
    FRoutines.back().IsFunction = true;
}

void TScriptHostUnit::AddConstant(const QString &name, const TValue &value)
{
    THostConstant &c = FConstants.emplace_back();
    c.Name = name;
    c.Value = value;
    THostSymbol s;
    s.Kind = THostSymbol::TKind::Constant;
    s.Constant = &c;
    FSymbols.insert(HostKey(name), s);
}

void TScriptHostUnit::AddVariable(const QString &name, TValue *storage)
{
    THostVariable &v = FVariables.emplace_back();
    v.Name = name;
    v.Storage = storage;
    THostSymbol s;
    s.Kind = THostSymbol::TKind::Variable;
    s.Variable = &v;
    FSymbols.insert(HostKey(name), s);
}

void TScriptHostUnit::AddProperty(
    const QString &name, std::function<TValue()> get, std::function<void(const TValue &)> set)
{
    THostProperty &p = FProperties.emplace_back();
    p.Name = name;
    // Wrapped only when given: a lambda around an empty function would itself count as set, and a
    // missing getter or setter could no longer be recognised.
    if (get)
        p.Get = [get](const TScriptArgs &) { return get(); };
    if (set)
        p.Set = [set](const TScriptArgs &, const TValue &v) { set(v); };
    p.SetScalar = set;
    THostSymbol s;
    s.Kind = THostSymbol::TKind::Property;
    s.Property = &p;
    FSymbols.insert(HostKey(name), s);
}

void TScriptHostUnit::AddIndexedProperty(const QString &name, int indexCount,
    std::function<TValue(const TScriptArgs &)> get,
    std::function<void(const TScriptArgs &, const TValue &)> set)
{
    THostProperty &p = FProperties.emplace_back();
    p.Name = name;
    p.IndexCount = indexCount;
    p.Get = std::move(get);
    p.Set = std::move(set);
    THostSymbol s;
    s.Kind = THostSymbol::TKind::Property;
    s.Property = &p;
    FSymbols.insert(HostKey(name), s);
}

TScriptClass &TScriptHostUnit::NewClass(
    const QString &name, const TScriptClass *base, void *(*toBase)(void *))
{
    // Each class is allocated on its own, so the returned reference, the symbol and the base
    // pointers of derived classes stay valid when FClasses grows.
    auto &cls = FClasses.emplace_back(std::make_unique<TScriptClass>(name, base, toBase));
    THostSymbol s;
    s.Kind = THostSymbol::TKind::Class;
    s.Class = cls.get();
    FSymbols.insert(HostKey(name), s);
    return *cls;
}

THostSymbol TScriptHostUnit::Find(const QString &name) const
{
    // An unknown name gives a default-constructed symbol, not an error.
    return FSymbols.value(HostKey(name));
}

const TScriptClass *TScriptHostUnit::FindClass(const QString &name) const
{
    const THostSymbol s = Find(name);
    return s.Kind == THostSymbol::TKind::Class ? s.Class : nullptr;
}

TScriptHost::TScriptHost() = default;
TScriptHost::~TScriptHost() = default;

// Creates the unit on first use; later calls with the name in any case return the same one, so
// registrations can be spread over several calls. FindUnit never creates and returns null instead.
TScriptHostUnit &TScriptHost::Unit(const QString &name)
{
    const QString key = HostKey(name);
    if (TScriptHostUnit *u = FUnitIndex.value(key))
        return *u;
    auto &unit = FUnits.emplace_back(std::make_unique<TScriptHostUnit>(name));
    FUnitIndex.insert(key, unit.get());
    return *unit;
}

const TScriptHostUnit *TScriptHost::FindUnit(const QString &name) const
{
    return FUnitIndex.value(HostKey(name));
}

const TScriptClass *TScriptHost::FindClassAnywhere(const QString &name) const
{
    if (const TScriptClass *cls = FindClass(name))
        return cls;
    // Units are searched in the order they were created, and the first match wins when several
    // have a class of that name.
    for (const auto &unit : FUnits)
        if (const TScriptClass *cls = unit->FindClass(name))
            return cls;
    return nullptr;
}
