/*
 * Holds the tool and edge data that client calls change and the synchronisation pass later sends.
 * Lookups go through the catalogue to a tool and then to its edge, creating what is missing on the
 * way. Tools and edges sit behind unique_ptr, so references handed out stay valid while the
 * vectors grow. User data lists follow the catalogue's two counts.
 */
#include "Platform/OpcServer/SinumerikToolTypes.h"

QList<double> TCuttEdge::EdgeValues() const
{
    // Slots not assigned below stay 0. Leng.Z = 50 gives values[2] = -50; the radius keeps its
    // sign, but its wear is negated.
    QList<double> values(24, 0.0);
    values[0] = ToolType;
    values[2] = -Leng.Z;
    values[3] = -Leng.Y;
    values[4] = -Leng.X;
    values[5] = Radius;
    values[11] = -LengWear.Z;
    values[12] = -LengWear.Y;
    values[13] = -LengWear.X;
    values[14] = -RadiusWear;
    values[20] = -Base.Z;
    values[21] = -Base.Y;
    values[22] = -Base.X;
    return values;
}

TCuttEdge *TToolData::FindEdge(int dnr) const
{
    for (const auto &edge : Edges)
        if (edge->DNr == dnr)
            return edge.get();
    return nullptr;
}

TCuttEdge &TToolData::FindOrAddEdge(int dnr)
{
    if (TCuttEdge *edge = FindEdge(dnr))
        return *edge;
    auto edge = std::make_unique<TCuttEdge>();
    edge->DNr = dnr;
    edge->Tool = this;
    // Without a catalogue the list starts empty.
    edge->UserData = QList<double>(Catalogue ? Catalogue->EdgeUserDataCount() : 0, 0.0);
    Edges.push_back(std::move(edge));
    return *Edges.back();
}

TToolData *TToolCatalogue::FindTool(int tnr) const
{
    for (const auto &tool : FTools)
        if (tool->TNr == tnr)
            return tool.get();
    return nullptr;
}

TToolData &TToolCatalogue::FindOrAddTool(int tnr)
{
    if (TToolData *tool = FindTool(tnr))
        return *tool;
    auto tool = std::make_unique<TToolData>();
    tool->TNr = tnr;
    // Must be set before edge 1 is added, because the edge sizes its user data from the catalogue.
    tool->Catalogue = this;
    tool->UserData = QList<double>(FToolUserData, 0.0);
    tool->FindOrAddEdge(1);
    FTools.push_back(std::move(tool));
    return *FTools.back();
}

TCuttEdge &TToolCatalogue::FindOrAddEdge(int tnr, int dnr)
{
    return FindOrAddTool(tnr).FindOrAddEdge(dnr);
}

void TToolCatalogue::SetEdgeUserDataCount(int count)
{
    count = std::max(0, count);
    if (count == FEdgeUserData)
        return;
    FEdgeUserData = count;
    // Existing values keep their index: growing from 2 to 4 appends two zeros, shrinking drops the
    // tail.
    for (const auto &tool : FTools)
        for (const auto &edge : tool->Edges)
            edge->UserData.resize(count, 0.0);
}

void TToolCatalogue::SetToolUserDataCount(int count)
{
    count = std::max(0, count);
    if (count == FToolUserData)
        return;
    FToolUserData = count;
    for (const auto &tool : FTools)
        tool->UserData.resize(count, 0.0);
}

int TToolCatalogue::MarkEdgesModified()
{
    int count = 0;
    for (const auto &tool : FTools)
        for (const auto &edge : tool->Edges) {
            edge->Modified = true;
            ++count;
        }
    return count;
}
