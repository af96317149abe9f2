#pragma once
// Palette entries of the tool palette: an action that owns one tool (a cutting tool or
// a changeable aggregate with its places). The tool is the action's only child
// component in the stream; the action's hint and the tool's description are kept equal.

#include "MachineConfig/Types/OvCfgBaseToolTypes.h"

#include "Common/EkComponentStream.h"
#include "Common/OvActionTypes.h"

class TCfgBaseAction : public TEditableAction
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TCfgBaseAction(QObject *AOwner = nullptr);
};

class TCfgBaseToolAction : public TCfgBaseAction, public IEkStreamable
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TCfgBaseToolAction(QObject *AOwner = nullptr);
    ~TCfgBaseToolAction() override;

    TAbstractTool *Tool() const { return FTool; }
    // Frees the tool held before (its places switch to the new one) and takes the new
    // one as child component.
    void SetTool(std::unique_ptr<TAbstractTool> Value);
    // Gives up the tool without freeing it (its places lose it); the caller owns it.
    std::unique_ptr<TAbstractTool> RemoveTool();
    // A copy of the action with a copy of its tool.
    void AssignTo(TCfgBaseToolAction &Target) const;

    // A tool read as the action's child component becomes its tool.
    void ReadFinished() override;

private:
    void Attach(TAbstractTool *ATool);
    TAbstractTool *FTool = nullptr;
};

void RegisterCfgToolActionClasses();
