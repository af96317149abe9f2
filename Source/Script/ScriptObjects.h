#pragma once
// Classes a script declares ("TFormManual = class(TForm) ... end"): objects carry the
// declared fields, their methods are script routines called with the object as Self,
// and a class derived from a form class is built from the form file of its unit, its
// fields naming the form's components and the form's events bound to its methods.

#include "Script/ScriptRuntime.h"

struct TScriptClassDecl {
    QString UnitName; // the declaring unit; its form file carries its name
    const TScriptClass *HostBase = nullptr; // the nearest host ancestor; null: none
    std::vector<QString> FieldNames; // every field, the parent's first
    std::vector<TValue> FieldInit; // their initial values, by declared type
};

// An object of a script class.
struct TScriptInstance {
    TValue Host; // the host object the class derives from; Unassigned without one
    std::vector<TValue> Fields;
    std::shared_ptr<const void> Classes; // the compiled classes outlive their objects
};

// Makes a script class: its parent is a host class, another script class or none.
TScriptClass &NewScriptClass(TScriptClassSet &set, const std::shared_ptr<TScriptClassSet> &owner,
    const QString &name, const TScriptClass *parent, const QString &unitName);
void AddScriptField(TScriptClass &cls, const QString &name, const TValue &init);
void AddScriptMethod(TScriptClass &cls, const QString &name, int routine, int minArgs, int maxArgs,
    bool isFunction, const TScriptProgram *program);

// "TFoo.Create(...)" of a script class.
TValue ConstructScriptObject(TScriptContext &ctx, const TScriptClass &cls, const TScriptArgs &args);
