#include "MachineConfig/Types/OvCfgToolActions.h"

#include "Common/EkComponentRegistry.h"

TCfgBaseAction::TCfgBaseAction(QObject *AOwner)
    : TEditableAction(AOwner)
{
}

TCfgBaseToolAction::TCfgBaseToolAction(QObject *AOwner)
    : TCfgBaseAction(AOwner)
{
    // A changed hint is the tool's description.
    connect(this, &QAction::changed, this, [this] {
        if (FTool && FTool->GetDescription() != Hint())
            FTool->SetDescription(Hint());
    });
}

TCfgBaseToolAction::~TCfgBaseToolAction()
{
    SetTool(nullptr);
}

void TCfgBaseToolAction::Attach(TAbstractTool *ATool)
{
    FTool = ATool;
    if (ATool->parent() != this)
        ATool->setParent(this);
    ATool->SetParentAction(this); // the hint becomes the tool's description
}

void TCfgBaseToolAction::SetTool(std::unique_ptr<TAbstractTool> Value)
{
    if (Value.get() == FTool)
        return;
    if (FTool) {
        std::unique_ptr<TAbstractTool> old(FTool);
        FTool = nullptr;
        old->SetParentAction(nullptr);
        old->InstanceChanged(Value.get());
        old->setParent(nullptr);
    }
    if (Value)
        Attach(Value.release()); // owned as child component from here on
}

std::unique_ptr<TAbstractTool> TCfgBaseToolAction::RemoveTool()
{
    if (!FTool)
        return nullptr;
    std::unique_ptr<TAbstractTool> tool(FTool);
    FTool = nullptr;
    tool->SetParentAction(nullptr);
    tool->InstanceChanged(nullptr);
    tool->setParent(nullptr);
    return tool;
}

void TCfgBaseToolAction::AssignTo(TCfgBaseToolAction &Target) const
{
    Target.Assign(*this);
    if (!FTool)
        return;
    std::unique_ptr<QObject> copy = TEkComponentRegistry::Instance().CreateObject(
        QString::fromLatin1(FTool->metaObject()->className()));
    auto *tool = qobject_cast<TAbstractTool *>(copy.get());
    if (!tool)
        return;
    (void)copy.release();
    tool->Assign(*FTool);
    Target.SetTool(std::unique_ptr<TAbstractTool>(tool));
}

void TCfgBaseToolAction::ReadFinished()
{
    if (FTool)
        return;
    for (QObject *child : children())
        if (auto *tool = qobject_cast<TAbstractTool *>(child)) {
            Attach(tool);
            return;
        }
}

void RegisterCfgToolActionClasses()
{
    auto &registry = TEkComponentRegistry::Instance();
    registry.RegisterClass<TCfgBaseAction>();
    registry.RegisterClass<TCfgBaseToolAction>();
}
