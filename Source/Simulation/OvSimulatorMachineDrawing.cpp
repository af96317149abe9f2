/*
 * Builds the machine's tree from a configuration object and mounts tools by moving nodes from one
 * parent to another. Loading gives the nodes the numbers by which MoveTool later finds a spindle
 * and a magazine place. FToolInSpindle is kept apart from the tree, so a newly loaded tree gets
 * the same tools mounted. MakeKontur moves the tree to the axis values before it draws from it.
 */
#include "Simulation/OvSimulatorMachineDrawing.h"

#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <functional>

namespace
{

// " 12 " gives 12, while "T12" and an empty text give 0, which MoveTool treats as no tool.
int NumberOf(const QString &Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The first node, depth first and each node before its children, that Match accepts.
TSimGeoKontur *FindSimNode(
    TSimGeoKontur *Node, const std::function<bool(const TSimGeoKontur &)> &Match)
{
    if (!Node)
        return nullptr;
    if (Match(*Node))
        return Node;
    for (int i = 0; i < Node->ChildCount(); ++i)
        if (TSimGeoKontur *found = FindSimNode(Node->SimChild(i), Match))
            return found;
    return nullptr;
}

// A node counts as within itself, so MoveTool also refuses a spindle and a place that are the same
// node.
bool IsWithin(const TGeoKontur *Node, const TGeoKontur *Ancestor)
{
    for (; Node; Node = Node->ParentKontur())
        if (Node == Ancestor)
            return true;
    return false;
}

void MoveChildren(TGeoKontur &From, TGeoKontur &To)
{
    // Child 0 is the next one after each removal. From and To must differ, or the loop would never
    // end.
    while (From.ChildCount() > 0)
        To.AddChild(From.RemoveChild(From.Child(0)));
}

} // namespace

void TSimGeoKontur::LoadData(IInterface *Intf)
{
    TGeoKontur::LoadData(Intf);
    // Cleared first, so that a second load from an object without one of these interfaces keeps no
    // old number.
    FAggNr = FToolNr = FSpindleNr = 0;
    if (auto *head = Supports<IToolHeadNr>(Intf))
        FAggNr = NumberOf(head->GetToolHeadNr());
    if (auto *place = Supports<IToolPlaceNr>(Intf))
        FToolNr = NumberOf(place->GetToolPlaceNr());
    if (auto *spindle = Supports<IToolSpindleNr>(Intf))
        FSpindleNr = spindle->GetToolSpindleNr();
}

TSimGeoKontur *TSimGeoKontur::SimChild(int Index) const
{
    // The cast holds because AddChildFor creates the children as TSimGeoKontur; a child of another
    // type must not be added.
    return static_cast<TSimGeoKontur *>(Child(Index));
}

TGeoKontur *TSimGeoKontur::AddChildFor(IInterface *Obj)
{
    auto child = std::make_unique<TSimGeoKontur>();
    TGeoKontur *result = child.get();
    child->LoadData(Obj);
    AddChild(std::move(child));
    return result;
}

std::unique_ptr<TKontur> TSimGeoKontur::GetToolKontur(double Slope)
{
    return MakeToolKontur(true, Slope);
}

TSimulatorMachineDrawing::TSimulatorMachineDrawing() = default;
TSimulatorMachineDrawing::~TSimulatorMachineDrawing() = default;

void TSimulatorMachineDrawing::LoadData(IInterface *Intf)
{
    FRoot.reset();
    if (!Intf)
        return;
    auto root = std::make_unique<TSimGeoKontur>();
    root->LoadData(Intf);
    // FRoot must be set before the loop, as MoveTool does nothing without a tree.
    FRoot = std::move(root);
    for (int i = 0; i < SpindleCount; ++i)
        MoveTool(i, FToolInSpindle[static_cast<size_t>(i)], true);
}

std::unique_ptr<TKontur> TSimulatorMachineDrawing::MakeKontur(IAxisValueProvider *AxValues)
{
    if (!FRoot)
        return TKontur::CreateSimple();
    if (AxValues)
        FRoot->AdjustPosition(AxValues, TVektor());
    return FRoot->MakeKontur(FOnlyTools);
}

int TSimulatorMachineDrawing::ToolInSpindle(int Index) const
{
    return Index >= 0 && Index < SpindleCount ? FToolInSpindle[static_cast<size_t>(Index)] : 0;
}

void TSimulatorMachineDrawing::SetToolInSpindle(int Index, int Value)
{
    if (Index < 0 || Index >= SpindleCount)
        return;
    int &current = FToolInSpindle[static_cast<size_t>(Index)];
    if (current == Value)
        return;
    // The old tool must leave while its number is still known: a change from 5 to 7 moves the
    // spindle's children to place 5, then those of place 7 to the spindle. Without a tree only the
    // number is stored, and the next LoadData mounts it.
    MoveTool(Index, current, false);
    current = Value;
    MoveTool(Index, current, true);
}

void TSimulatorMachineDrawing::MoveTool(int Spindle, int Tool, bool Mount)
{
    if (Tool <= 0 || !FRoot)
        return;
    TSimGeoKontur *spindle = FindSimNode(
        FRoot.get(), [Spindle](const TSimGeoKontur &n) { return n.AggNr() == Spindle; });
    // Spindle places carry place numbers too, hence the additional test for a magazine place.
    TSimGeoKontur *place = FindSimNode(FRoot.get(),
        [Tool](const TSimGeoKontur &n) { return n.ToolNr() == Tool && n.IsMagPlace(); });
    // A place inside the spindle's subtree, or the other way round, would have a node
    // moved under itself.
    if (!spindle || !place || IsWithin(spindle, place) || IsWithin(place, spindle))
        return;
    if (Mount)
        MoveChildren(*place, *spindle);
    else
        MoveChildren(*spindle, *place);
}
