#pragma once
// The post-processor register: post-processor codes 0..39 mapped to the factories of
// their machine classes, and the creation of the NC machine of the selected machine
// description for each generation request.

#include <QString>
#include <functional>
#include <memory>

class TMachine;
class TMachineDesc;

// Creates a machine of one post-processor class (not yet set up).
using TMachineClass = std::function<std::unique_ptr<TMachine>()>;

class TMachineRegister
{
public:
    // Codes outside 0..39 are ignored; a code registered twice raises ENcException.
    static void RegisterMachineClass(int Id, TMachineClass MC);
    template <class T> static void RegisterMachineClass(int Id)
    {
        RegisterMachineClass(Id, [] { return std::unique_ptr<TMachine>(std::make_unique<T>()); });
    }
    // The factory of the code; empty when none is registered.
    static TMachineClass GetMachineClass(int PPCode);
    static bool IsRegistered(int PPCode);
    // A machine for the description: its post-processor code (0 when the text is no
    // number) must be registered; the machine is set up with the description's name,
    // extension, options file and NC folder, and its AktConfigName is the
    // description's tool-fitting file. Null without a description or a class.
    static std::unique_ptr<TMachine> CreateMachine(const TMachineDesc *Desc);
    // The machine of the selected machine description of the global settings.
    static std::unique_ptr<TMachine> CreateAktMachine();
    // Forgets every registration (tests only).
    static void ClearForTests();
};
