#pragma once
// Reads the text form of a form file ("object Name: TClass ... end" with properties,
// nested objects, sets, lists, collections and binary data) and builds objects of
// host-registered classes. Event properties name script routines; they are wired
// once the script is compiled.

#include "Common/EkCommon.h"
#include "Script/ScriptHost.h"

class TScriptEngine;

// A form file that cannot be read or applied; the message names the file and line.
class EScriptFormError : public Exception
{
public:
    EScriptFormError(const QString &fileName, int line, const QString &message);
    const QString &FileName() const noexcept { return FFileName; }
    int Line() const noexcept { return FLine; }

private:
    QString FFileName;
    int FLine;
};

// An event property of a form object and the script routine it names.
struct TScriptFormEvent {
    TValue Object; // keeps the object reachable
    void *Self = nullptr; // adjusted to the class that registered the event
    const TClassMember *Event = nullptr;
    QString Handler;
    int Line = 0;
};

// What reading a form file built.
class TScriptForm
{
public:
    TValue Root;
    std::vector<std::pair<QString, TValue>> Components; // named objects, the form first
    std::vector<TScriptFormEvent> Events;
    QString FileName;

    // The object of that name (case-insensitive); Unassigned when there is none.
    TValue Component(const QString &name) const;
    // Makes every named object a constant of the unit, so scripts can name them.
    void RegisterComponents(TScriptHostUnit &unit) const;
    // Sets each event property to its script routine. Raises EScriptFormError for a
    // routine the compiled script does not have.
    void ConnectEvents(TScriptEngine &engine) const;
};

class TScriptFormReader
{
public:
    explicit TScriptFormReader(const TScriptHost &host)
        : FHost(host)
    {
    }

    // Unknown properties are errors by default; a host whose classes do not model
    // every property of the original form files may skip them instead.
    void SetIgnoreUnknownProperties(bool ignore) { FIgnoreUnknown = ignore; }
    // A class the host does not know (a form class a script declares), found by name.
    void SetFormClass(const TScriptClass *cls) { FFormClass = cls; }

    // Builds the objects; the root gets a Null parent. Raises EScriptFormError.
    TScriptForm Read(const QString &text, const QString &fileName) const;

private:
    const TScriptHost &FHost;
    bool FIgnoreUnknown = false;
    const TScriptClass *FFormClass = nullptr;
};
