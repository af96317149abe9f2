#pragma once
// The tool synchronisation pass: every modified edge of the catalogue is written to the
// control's tool compensation data (missing tools and edges created first), and user
// data are read or written on request. The pass is in sync only when every edge it had
// to write was taken by the control.
//
// A pass may be carried out in slices: it remembers where it stopped (tool and edge by
// position; the catalogue only grows, so positions stay valid between slices) and goes
// on from there, in the same order as a pass in one go.

#include <QString>

#include <cstddef>
#include <functional>

class IDataServer;
class TToolCatalogue;
class TCuttEdge;
class TToolData;

class TToolSynchronizer
{
public:
    TToolSynchronizer(IDataServer &server, TToolCatalogue &catalogue);

    // One pass over the catalogue in one go; answers whether no edge is pending.
    bool Run();

    // Works on from where the last slice stopped until the pass is through or timeUp()
    // answers true (asked after each edge and each tool's user data, so every slice makes
    // progress). Answers whether the pass is through.
    bool RunSlice(const std::function<bool()> &timeUp);
    bool Finished() const { return FFinished; }
    // After the last slice: no edge pending and none marked again while the pass ran
    // (clients may change edges between slices that the pass had already visited).
    bool InSync() const;

private:
    bool SyncEdge(TToolData &tool, TCuttEdge &edge);
    // The tool's position in the control's list; -1 when it is missing there, and the
    // control is asked to create it.
    int EnsureToolOnControl(int tnr);
    void EnsureOnControl(int tnr, int dnr);
    void SyncEdgeUserData(TToolData &tool, TCuttEdge &edge);
    void SyncToolUserData(TToolData &tool);
    bool UserDataSupported(int count) const;

    IDataServer &FServer;
    TToolCatalogue &FCatalogue;
    std::size_t FTool = 0;
    std::size_t FEdge = 0; // the tool's edges count is its user data's turn
    bool FPending = false;
    bool FFinished = false;
};
