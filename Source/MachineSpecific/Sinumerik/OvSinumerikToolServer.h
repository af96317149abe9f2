#pragma once
// Keeps the control's tool offsets in step with the machine configuration: whenever
// the machine is loaded or changed, and when the server's tool object arrives, every
// tool with a tool and an edge number of at least 1 is written (tool type 120, radius
// and its wear, length correction and its wear, base position) inside one update
// bracket of its edge.

#include "MachineConfig/Types/OvBaseToolInfo.h"
#include "MachineSpecific/Sinumerik/OvSinumerikAutomation.h"

#include <functional>

class TSinumerikToolServer : public TBaseToolInfo
{
public:
    TSinumerikToolServer();
    ~TSinumerikToolServer() override;

    // The server's tool object while connected; its arrival writes every tool.
    void SetToolServer(std::shared_ptr<IToolServer> Value);
    int ToolsWritten() const { return FToolsWritten; }
    // A write the server refused (the rest still goes).
    std::function<void(const QString &)> OnError;

protected:
    void AddTool(TToolInfoObj &Info) override;

private:
    std::shared_ptr<IToolServer> FToolServer;
    int FToolsWritten = 0;
};
