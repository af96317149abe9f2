#pragma once
// The tool loader generation asks for the flat machine: from the current machine when
// the program has one, else from the configured machine, tool and fitting files
// (command-line generation runs from files this way).

#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvMachineInfoTypes.h"

// Fills the flat records from the machine handler's current machine.
class TToolLoader : public IToolLoader
{
public:
    void Clear() override { }
    void LoadMachineConfig(TMachineConfig &Target) override;
    void LoadConfiguration(const QString &, const QString &, const QString &) override { }
};

// Loads machine, tools and fitting from files and makes that machine current while it
// lives; its release leaves the handler without a machine and frees the tools.
class TToolFileLoader : public TToolLoader
{
public:
    // Nothing loaded yet.
    TToolFileLoader();
    ~TToolFileLoader() override;
    TToolFileLoader(const TToolFileLoader &) = delete;
    TToolFileLoader &operator=(const TToolFileLoader &) = delete;

    void Clear() override;
    // Raises the file's error naming it; the loader is then empty.
    void LoadConfiguration(const QString &AFileName, const QString &AToolFile, const QString &AConfig) override;

    TAbstractMachine *Machine() const { return FMachine.get(); }
    // Warnings of the tool file (renewed identifiers) and of the machine file (cloned
    // places that could not be linked).
    const QStringList &Warnings() const { return FWarnings; }

private:
    std::unique_ptr<QObject> FItemOwner;
    std::unique_ptr<TAbstractMachine> FMachine;
    QStringList FWarnings;
};

// The factory the configuration installs: a TToolLoader while there is a current
// machine, else a TToolFileLoader loaded from the machine list's selected files.
std::unique_ptr<IToolLoader> CreateConfiguredToolLoader();
void InstallToolLoaderFactory();
