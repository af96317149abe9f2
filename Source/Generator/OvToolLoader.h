#pragma once
// Who fills the flat machine records of a generation: a tool loader from a replaceable
// factory. The default loader does nothing; the machine configuration installs its own
// at start-up and removes it at the end.

#include <QString>
#include <functional>
#include <memory>

class TMachineConfig;

class IToolLoader
{
public:
    virtual ~IToolLoader() = default;
    // Forgets what the loader loaded.
    virtual void Clear() = 0;
    // Fills Target with the current machine's axes, edges, fields, tables and tools.
    virtual void LoadMachineConfig(TMachineConfig &Target) = 0;
    // Loads a machine file, a tool file and a tool fitting (for programs without the
    // current-machine object).
    virtual void LoadConfiguration(
        const QString &AFileName, const QString &AToolFile, const QString &AConfig)
        = 0;
};

class TNoToolLoader : public IToolLoader
{
public:
    void Clear() override { }
    void LoadMachineConfig(TMachineConfig &) override { }
    void LoadConfiguration(const QString &, const QString &, const QString &) override { }
};

using TToolLoaderFactory = std::function<std::unique_ptr<IToolLoader>()>;

// A new loader from the installed factory (a TNoToolLoader when none is installed).
std::unique_ptr<IToolLoader> CreateToolLoader();
// Installs Factory; an empty function restores the default.
void SetToolLoaderFactory(TToolLoaderFactory Factory);
