/*
 * Keeps the current compiler factory in step with the post-processor code. A new text is turned
 * into a code, and a changed code or a new registration searches the list from its start, so the
 * earlier registered factory wins.
 */
#include "Simulation/OvSimulatorReg.h"

void TSimulatorRegister::RegisterFactory(std::shared_ptr<ISimCompilerFactory> Value)
{
    FFactories.push_back(std::move(Value));
    LoadFactory();
}

void TSimulatorRegister::LoadFactory()
{
    FCurrent.reset();
    if (FCode < 0)
        return;
    for (const auto &factory : FFactories)
        if (factory->HandlesPostprocessor(FCode)) {
            FCurrent = factory;
            return;
        }
}

void TSimulatorRegister::SetPostprocessorCode(int Value)
{
    if (Value == FCode)
        return;
    FCode = Value;
    LoadFactory();
}

void TSimulatorRegister::SetPostprocessorText(const QString &Value)
{
    if (Value == FText)
        return;
    // Going from "12" to "012" stores the new text but leaves the code, and so the factory,
    // unchanged.
    FText = Value;
    bool ok = false;
    const int code = Value.toInt(&ok);
    SetPostprocessorCode(ok ? code : -1);
}

void TSimulatorRegister::Clear()
{
    FCurrent.reset();
    FFactories.clear();
    FText.clear();
    FCode = 0;
}

TSimulatorRegister &SimulatorRegister()
{
    static TSimulatorRegister registry;
    return registry;
}
