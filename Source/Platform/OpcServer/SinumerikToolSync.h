#pragma once
// The tool synchronisation pass: every modified edge of the catalogue is written to the
// control's tool compensation data (missing tools and edges created first), and user
// data are read or written on request. The pass is in sync only when every edge it had
// to write was taken by the control.

#include <QString>

class IDataServer;
class TToolCatalogue;
class TCuttEdge;
class TToolData;

class TToolSynchronizer
{
public:
    TToolSynchronizer(IDataServer &server, TToolCatalogue &catalogue);

    // One pass over the catalogue; answers whether no edge is pending.
    bool Run();

private:
    bool SyncEdge(TToolData &tool, TCuttEdge &edge);
    void EnsureOnControl(int tnr, int dnr);
    void SyncEdgeUserData(TToolData &tool, TCuttEdge &edge);
    void SyncToolUserData(TToolData &tool);
    bool UserDataSupported(int count) const;

    IDataServer &FServer;
    TToolCatalogue &FCatalogue;
};
