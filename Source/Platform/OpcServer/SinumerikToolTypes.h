#pragma once
// The in-memory tool catalogue: tools with their cutting edges, as clients write them.
// The periodic pass writes every modified edge to the control. Nothing is removed
// while the program runs. Main thread only.

#include "Platform/Opc/OvDBusTypes.h"

#include <QList>

#include <memory>
#include <vector>

enum TUserDataState { udsNone = 0, udsReading = 1, udsWriting = 2, udsOK = 3, udsError = 4 };

class TToolCatalogue;
class TToolData;

class TBaseUserData
{
public:
    virtual ~TBaseUserData() = default;
    bool Modified = false;
    QList<double> UserData;
    TUserDataState UserDataState = udsNone;
};

class TCuttEdge : public TBaseUserData
{
public:
    TCoordinate Base;
    TCoordinate Leng;
    TCoordinate LengWear;
    double Radius = 0;
    double RadiusWear = 0;
    int DNr = 0;
    int ToolType = 120;
    TToolData *Tool = nullptr;

    // The 24 values written to the control's edge data (lengths negated, Z first).
    QList<double> EdgeValues() const;
};

class TToolData : public TBaseUserData
{
public:
    int TNr = 0;
    std::vector<std::unique_ptr<TCuttEdge>> Edges;
    TToolCatalogue *Catalogue = nullptr;

    TCuttEdge *FindEdge(int dnr) const;
    TCuttEdge &FindOrAddEdge(int dnr);
};

class TToolCatalogue
{
public:
    TToolData *FindTool(int tnr) const;
    // A new tool comes with edge 1.
    TToolData &FindOrAddTool(int tnr);
    TCuttEdge &FindOrAddEdge(int tnr, int dnr);

    // Every edge to be compared with the control again (and written where it differs);
    // the number of edges.
    int MarkEdgesModified();

    void SetEdgeUserDataCount(int count);
    void SetToolUserDataCount(int count);
    int EdgeUserDataCount() const { return FEdgeUserData; }
    int ToolUserDataCount() const { return FToolUserData; }

    const std::vector<std::unique_ptr<TToolData>> &Tools() const { return FTools; }

private:
    std::vector<std::unique_ptr<TToolData>> FTools;
    int FEdgeUserData = 0;
    int FToolUserData = 0;
};
