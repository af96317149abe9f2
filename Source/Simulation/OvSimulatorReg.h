#pragma once
// Which simulator compiler runs the machine's NC programs follows the post-processor
// of the selected machine description: the registry keeps the compiler factories in
// registration order and, as the current factory, the first one that handles the
// current post-processor code.

#include "Simulation/OvSimCompilerBase.h"

#include <memory>
#include <vector>

class ISimCompilerFactory : public virtual IInterface
{
public:
    // A new compiler for one simulation run; the caller owns it.
    virtual std::unique_ptr<TSimCompilerBase> CreateSimCompiler() = 0;
    virtual bool HandlesPostprocessor(int Code) = 0;
};

class TSimulatorRegister
{
public:
    TSimulatorRegister() = default;
    TSimulatorRegister(const TSimulatorRegister &) = delete;
    TSimulatorRegister &operator=(const TSimulatorRegister &) = delete;

    // Appends the factory and chooses the current factory anew.
    void RegisterFactory(std::shared_ptr<ISimCompilerFactory> Value);
    // The first factory that handles the current code; none below 0.
    void LoadFactory();

    // A changed code chooses the factory anew; the same code does nothing.
    void SetPostprocessorCode(int Value);
    int PostprocessorCode() const { return FCode; }
    // A changed text sets the code to its integer value (-1 when it is none).
    void SetPostprocessorText(const QString &Value);
    const QString &PostprocessorText() const { return FText; }

    // Null when no factory handles the selected post-processor.
    const std::shared_ptr<ISimCompilerFactory> &SimCompilerFactory() const { return FCurrent; }
    // Drops factories, text and code (the end of the program).
    void Clear();

private:
    std::vector<std::shared_ptr<ISimCompilerFactory>> FFactories;
    std::shared_ptr<ISimCompilerFactory> FCurrent;
    QString FText;
    int FCode = 0;
};

// The one registry of the program.
TSimulatorRegister &SimulatorRegister();
