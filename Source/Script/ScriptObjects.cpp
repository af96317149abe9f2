#include "Script/ScriptObjects.h"

#include "Script/ScriptError.h"
#include "Script/ScriptFormReader.h"
#include "Script/ScriptRuntime.h"

namespace
{

TScriptClassDecl &MutableDecl(TScriptClass &cls)
{
    return const_cast<TScriptClassDecl &>(*cls.ScriptDecl);
}

// A script class's own view of its host ancestor: the host object it holds.
void *ScriptInstanceHost(void *self)
{
    return static_cast<TScriptInstance *>(self)->Host.ObjectPtr();
}

std::shared_ptr<TScriptInstance> NewInstance(
    const TScriptClassDecl &decl, const std::weak_ptr<TScriptClassSet> &classes)
{
    auto instance = std::make_shared<TScriptInstance>();
    instance->Fields = decl.FieldInit;
    instance->Classes = classes.lock();
    return instance;
}

// The event handler calling a method of the object. It holds the object weakly: the
// object's own components hold their handlers, and a strong reference would keep the
// whole form alive for ever.
TScriptCallback MethodHandler(TScriptContext &ctx, int routine, const TValue &object)
{
    TScriptCallback call = ctx.MakeCallback(routine);
    std::weak_ptr<void> weak = object.ObjectOwner();
    const TScriptClass *cls = object.ObjectClass();
    void *ptr = object.ObjectPtr();
    return [call = std::move(call), weak = std::move(weak), cls, ptr](
               const std::vector<TValue> &args) {
        std::shared_ptr<void> alive = weak.lock();
        if (!alive)
            throw EScriptRuntimeError(
                QStringLiteral("Event of an object of class %1 that no longer exists")
                    .arg(cls->Name()));
        std::vector<TValue> withSelf;
        withSelf.reserve(args.size() + 1);
        withSelf.push_back(TValue::Object(cls, ptr, std::move(alive)));
        withSelf.insert(withSelf.end(), args.begin(), args.end());
        return call(withSelf);
    };
}

void BindForm(TScriptContext &ctx, const TScriptForm &form, const TValue &object)
{
    auto *instance = static_cast<TScriptInstance *>(object.ObjectPtr());
    const TScriptClassDecl &decl = *object.ObjectClass()->ScriptDecl;
    for (size_t i = 0; i < decl.FieldNames.size(); ++i) {
        const TValue component = form.Component(decl.FieldNames[i]);
        if (component.IsObject())
            instance->Fields[i] = component;
    }
    for (const TScriptFormEvent &e : form.Events) {
        TScriptCallback handler;
        const TClassMember *method = object.ObjectClass()->FindMember(e.Handler);
        if (method && method->ScriptRoutine >= 0)
            handler = MethodHandler(ctx, method->ScriptRoutine, object);
        else if (const auto global = ctx.Program.RoutineIndex.constFind(e.Handler.toLower());
                 global != ctx.Program.RoutineIndex.cend())
            handler = ctx.MakeCallback(global.value());
        else
            throw EScriptFormError(
                form.FileName, e.Line, QStringLiteral("Event handler %1 not found").arg(e.Handler));
        e.Event->SetEvent(e.Self, std::move(handler));
    }
}

} // namespace

TScriptClass &NewScriptClass(TScriptClassSet &set, const std::shared_ptr<TScriptClassSet> &owner,
    const QString &name, const TScriptClass *parent, const QString &unitName)
{
    const bool hostParent = parent && !parent->ScriptDecl;
    set.push_back(
        std::make_unique<TScriptClass>(name, parent, hostParent ? &ScriptInstanceHost : nullptr));
    TScriptClass &cls = *set.back();
    auto decl = std::make_shared<TScriptClassDecl>();
    decl->UnitName = unitName;
    if (parent && parent->ScriptDecl) {
        *decl = *parent->ScriptDecl;
        decl->UnitName = unitName;
    } else
        decl->HostBase = parent;
    cls.ScriptDecl = decl;
    if (decl->HostBase && decl->HostBase->FormFactory) {
        // Objects of the class in a form file: the host object wrapped in the class.
        const TScriptClass *clsPtr = &cls;
        std::weak_ptr<TScriptClassSet> classes = owner;
        cls.FormFactory = [clsPtr, classes](const TValue &parentObject) {
            const TScriptClassDecl &d = *clsPtr->ScriptDecl;
            std::shared_ptr<TScriptInstance> instance = NewInstance(d, classes);
            instance->Host = d.HostBase->FormFactory(parentObject);
            TScriptInstance *p = instance.get();
            return TValue::Object(clsPtr, p, std::move(instance));
        };
    }
    return cls;
}

void AddScriptField(TScriptClass &cls, const QString &name, const TValue &init)
{
    TScriptClassDecl &decl = MutableDecl(cls);
    const size_t index = decl.FieldNames.size();
    decl.FieldNames.push_back(name);
    decl.FieldInit.push_back(init);
    TClassMember &m = cls.AddMember(name);
    m.Kind = TClassMember::TKind::Property;
    m.Get = [index](void *self, const TScriptArgs &) {
        return static_cast<TScriptInstance *>(self)->Fields[index];
    };
    m.Set = [index](void *self, const TScriptArgs &, const TValue &value) {
        static_cast<TScriptInstance *>(self)->Fields[index] = value;
    };
}

void AddScriptMethod(TScriptClass &cls, const QString &name, int routine, int minArgs, int maxArgs,
    bool isFunction, const TScriptProgram *program)
{
    TClassMember &m = cls.AddMember(name);
    m.Kind = TClassMember::TKind::Method;
    m.MinArgs = minArgs;
    m.MaxArgs = maxArgs;
    m.IsFunction = isFunction;
    m.ScriptRoutine = routine;
    m.ScriptProgram = program;
    m.Call = [name](void *, const TScriptArgs &) -> TValue {
        throw EScriptRuntimeError(
            QStringLiteral("Method %1 of a script class called outside its script").arg(name));
    };
}

TValue ConstructScriptObject(TScriptContext &ctx, const TScriptClass &cls, const TScriptArgs &args)
{
    const TScriptClassDecl &decl = *cls.ScriptDecl;
    QString text;
    QString fileName;
    if (cls.FormFactory && ctx.Host.FormFileSource && !decl.UnitName.isEmpty()
        && ctx.Host.FormFileSource(decl.UnitName, text, fileName)) {
        TScriptFormReader reader(ctx.Host);
        reader.SetIgnoreUnknownProperties(ctx.Host.IgnoreUnknownFormProperties);
        reader.SetFormClass(&cls);
        const TScriptForm form = reader.Read(text, fileName);
        if (form.Root.ObjectClass() != &cls)
            throw EScriptFormError(fileName, 1,
                QStringLiteral("The form file does not describe class %1").arg(cls.Name()));
        BindForm(ctx, form, form.Root);
        return form.Root;
    }
    std::shared_ptr<TScriptInstance> instance = NewInstance(decl, ctx.Program.Classes);
    if (decl.HostBase) {
        if (!decl.HostBase->Constructor)
            throw EScriptRuntimeError(
                QStringLiteral("Class %1 cannot be created: %2 has no constructor")
                    .arg(cls.Name(), decl.HostBase->Name()));
        const int count = args.Count();
        if (count < decl.HostBase->ConstructorMinArgs
            || (decl.HostBase->ConstructorMaxArgs >= 0
                && count > decl.HostBase->ConstructorMaxArgs))
            throw EScriptRuntimeError(
                QStringLiteral("Wrong number of parameters for '%1.Create'").arg(cls.Name()));
        instance->Host = decl.HostBase->Constructor(args);
    }
    TScriptInstance *p = instance.get();
    return TValue::Object(&cls, p, std::move(instance));
}
