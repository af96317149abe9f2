/*
 * Passes the current simulator on to the registered listeners and gives the null simulator a line
 * source to fall back on.
 */
#include "Simulation/OvSimulatorTypes.h"

TSimulatorHandler::TSimulatorHandler()
    : TInterfaceNotifier(nullptr, QStringLiteral("TSimulatorHandler"))
{
}

TSimulatorHandler::~TSimulatorHandler() = default;

void TSimulatorHandler::SetSimulator(ISimulator *Value)
{
    if (Value == FSimulator)
        return;
    // Stored before the listeners are told, so that one that asks the handler during its call
    // already gets the new simulator.
    FSimulator = Value;
    IterateClients([Value](IInterface *Client) {
        if (auto *listener = Supports<ISimulatorListener>(Client))
            listener->SetSimulator(Value);
    });
}

int TSimulatorHandler::AddClient(IInterface *Value)
{
    const int index = TInterfaceNotifier::AddClient(Value);
    if (auto *listener = Supports<ISimulatorListener>(Value))
        listener->SetSimulator(FSimulator);
    return index;
}

int TSimulatorHandler::RemoveClient(IInterface *Value)
{
    const int index = TInterfaceNotifier::RemoveClient(Value);
    if (auto *listener = Supports<ISimulatorListener>(Value))
        listener->SetSimulator(nullptr);
    return index;
}

TSimulatorHandler &SimulatorHandler()
{
    static TSimulatorHandler handler;
    return handler;
}

ISimulatorLines *TNullSimulator::Editor()
{
    if (FEditor != nullptr)
        return FEditor;
    // Created on first use and then held by the member, so the bare pointer returned stays valid
    // as long as this object lives.
    if (!FNullLines)
        FNullLines = std::make_shared<TNullSimulatorLines>();
    return FNullLines.get();
}
