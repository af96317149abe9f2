/*
 * Builds a machine as a tree of ownership: the machine owns its tables, a table its edges and
 * consoles, and the getters hand out raw pointers that are good only while the owner keeps the
 * object. A test adds tables and consoles, then writes the public fields directly. Getters read
 * these fields on each call, so a new value shows at once, but registered clients hear of it only
 * when the test calls DataChanged or EdgesChanged. Clients are asked for the matching notification
 * interface and passed over if they lack it.
 */
#pragma once
// A machine of tables, edges and consoles built in code, for the consumers of machine
// data: the edges tell their deletion to their clients, the machine its edge changes and
// its data (to a new client at once, as the machine of the configuration does).

#include "Common/EkNotifyBaseTypes.h"
#include "Geometry/EkKonturen.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <memory>
#include <vector>

class TFakeMachineEdge : public TInterfaceNotifier, public virtual IMachineEdge
{
public:
    TFakeMachineEdge()
        : TInterfaceNotifier(nullptr, QStringLiteral("TFakeMachineEdge"))
    {
    }
    // Clients are told in the destructor body, while the fields and the notifier base still exist,
    // so a client can still read the edge, such as its TempId, during the call. The cast hands
    // over the IMachineEdge part of the object.
    ~TFakeMachineEdge() override
    {
        IterateClients([this](IInterface *C) {
            if (auto *d = Supports<INotifyDeletion>(C))
                d->Deleted(static_cast<IMachineEdge *>(this));
        });
    }
    int GetCodeId() override { return Code; }
    bool GetDefMirrorX() override { return DefMirrorX; }
    bool GetDefMirrorY() override { return DefMirrorY; }
    int GetEdgeX() override { return EdgeX; }
    int GetEdgeY() override { return EdgeY; }
    bool GetSymbolDrawing() override { return true; }
    IImageData *GetPicture() override { return nullptr; }
    TVektor GetPosition() override { return Position; }
    bool GetEnabled() override { return Enabled; }
    int GetTempId() override { return TempId; }
    QString GetDisplayName() override { return Name; }
    int GetModeId() override { return 0; }
    int GetOffsetID() override { return 0; }
    int GetTableId() override { return TableId; }

    int Code = 0;
    bool DefMirrorX = false;
    bool DefMirrorY = false;
    int EdgeX = 0;
    int EdgeY = 0;
    TVektor Position {};
    bool Enabled = true;
    int TempId = 1;
    QString Name;
    // Zero-based index of the owning table in the machine, filled in by AddTable; an edge made on
    // its own keeps 0.
    int TableId = 0;
};

// Keeps values exactly as set, with no clamping and no link between fields: a MinX above MaxX
// stays so. The setters with empty bodies drop their value, and their getters go on returning 0.
class TFakeMachineConsole : public TEkInterfacedObject, public virtual IMachineConsole
{
public:
    double GetRangeXMin() override { return RangeXMin; }
    void SetRangeXMin(double Value) override { RangeXMin = Value; }
    int GetRefEdge() override { return 0; }
    void SetRefEdge(int) override { }
    double GetRangeXMax() override { return RangeXMax; }
    void SetRangeXMax(double Value) override { RangeXMax = Value; }
    double GetMinX() override { return MinX; }
    void SetMinX(double Value) override { MinX = Value; }
    double GetMaxX() override { return MaxX; }
    void SetMaxX(double Value) override { MaxX = Value; }
    double GetDispOffsetX() override { return DispOffsetX; }
    void SetDispOffsetX(double Value) override { DispOffsetX = Value; }
    double GetDefPosX() override { return 0; }
    void SetDefPosX(double) override { }
    IImageDataList *GetImageData() override { return nullptr; }
    double GetMaxXPos() override { return MaxXPos; }
    double GetMinXPos() override { return MinXPos; }
    int GetRefEdgeIdx() override { return 0; }
    double GetRefPosX() override { return RefPosX; }
    double GetRefPosY() override { return 0; }
    int GetRefX() override { return RefX; }
    int GetRefY() override { return 0; }
    // A console has no way back to its table, so a consumer has to come from the table's side.
    IMachineTable *GetTable() override { return nullptr; }
    void SetRefEdgeIdx(int) override { }

    double RangeXMin = 0;
    double RangeXMax = 0;
    double MinX = 0;
    double MaxX = 0;
    double DispOffsetX = 0;
    // The interface methods implemented here only read these two positions, so a test sets the
    // fields directly; they do not follow MinX and MaxX.
    double MinXPos = 0;
    double MaxXPos = 0;
    double RefPosX = 0;
    int RefX = 0;
};

// A console with a picture outline and a geometric offset.
class TFakeMachinePictureConsole : public TFakeMachineConsole,
                                   public virtual IImageKontur,
                                   public virtual IGeoOffset
{
public:
    // Points into the console itself, so the caller must not delete it and may use it only while
    // the console lives.
    TKontur *GetKontur() override { return &Kontur; }
    double GetOffsetX() const override { return 0; }
    // Only the Y offset is kept; X and Z stay 0 whatever is set.
    void SetOffsetX(double) override { }
    double GetOffsetY() const override { return OffsetY; }
    void SetOffsetY(double Value) override { OffsetY = Value; }
    double GetOffsetZ() const override { return 0; }
    void SetOffsetZ(double) override { }

    TKontur Kontur;
    double OffsetY = 0;
};

class TFakeMachineTable : public TEkInterfacedObject, public virtual IMachineTable
{
public:
    IMachineGridData *GetGridData() override { return nullptr; }
    // Every table has the same extent, 3000 by 1500 from the zero vector, whatever edges it holds.
    TVektor GetMaxPos() override { return TVektor { 3000, 1500, 0 }; }
    TVektor GetMinPos() override { return NullVektor; }
    int GetEdgeCount() override { return int(Edges.size()); }
    // A bad index throws std::out_of_range instead of giving null; a negative one does too, as the
    // cast turns it into a huge unsigned value.
    IMachineEdge *GetEdge(int Index) override { return Edges.at(size_t(Index)).get(); }
    int GetFieldCount() override { return 0; }
    IMachineField *GetField(int) override { return nullptr; }
    int GetConsoleCount() override { return int(Consoles.size()); }
    IMachineConsole *GetConsole(int Index) override { return Consoles.at(size_t(Index)).get(); }

    // The reference stays valid when more consoles are added, because the vector moves only the
    // pointers and not the consoles.
    TFakeMachineConsole &AddConsole()
    {
        Consoles.push_back(std::make_unique<TFakeMachineConsole>());
        return *Consoles.back();
    }
    TFakeMachinePictureConsole &AddPictureConsole()
    {
        auto c = std::make_unique<TFakeMachinePictureConsole>();
        // Taken before the move, which leaves c empty; afterwards the list knows the console only
        // by its base type.
        TFakeMachinePictureConsole &result = *c;
        Consoles.push_back(std::move(c));
        return result;
    }

    // Erasing an entry destroys the edge, which then tells its clients; the same happens to all
    // edges when the table goes.
    std::vector<std::unique_ptr<TFakeMachineEdge>> Edges;
    // Holds plain and picture consoles alike; a consumer tells them apart by asking for
    // IImageKontur or IGeoOffset.
    std::vector<std::unique_ptr<TFakeMachineConsole>> Consoles;
};

class TFakeMachine : public TInterfaceNotifier, public virtual IMachine
{
public:
    TFakeMachine()
        : TInterfaceNotifier(nullptr, QStringLiteral("TFakeMachine"))
    {
    }
    int GetAxisCount() override { return 0; }
    IMachineAxis *GetAxis(int) override { return nullptr; }
    int GetTableCount() override { return int(Tables.size()); }
    IMachineTable *GetTable(int Index) override { return Tables.at(size_t(Index)).get(); }
    void ReadUserData() override { }
    void WriteUserData() override { }
    // Tells nobody; clients are reached through DataChanged and EdgesChanged.
    void Changed() override { }

    // A table of Count edges with the temporary ids 1..Count.
    TFakeMachineTable &AddTable(int Count)
    {
        auto t = std::make_unique<TFakeMachineTable>();
        for (int i = 0; i < Count; ++i) {
            auto e = std::make_unique<TFakeMachineEdge>();
            e->TempId = i + 1;
            // The table is not in the list yet, so the size is its future index. The name counts
            // from 1 instead: the third edge of the second table gets TableId 1, TempId 3 and the
            // name "T2E3".
            e->TableId = int(Tables.size());
            e->Name = QStringLiteral("T%1E%2").arg(Tables.size() + 1).arg(i + 1);
            t->Edges.push_back(std::move(e));
        }
        // Adding a table announces nothing, so a test with registered clients calls EdgesChanged
        // or DataChanged afterwards.
        Tables.push_back(std::move(t));
        return *Tables.back();
    }
    void RegisterNotify(IInterface *Client) override
    {
        // The client is entered first and called back before this method returns, so it must be
        // ready for MachineDataChanged when it registers. Without INotifyMachine it is merely
        // entered.
        TInterfaceNotifier::RegisterNotify(Client);
        if (auto *n = Supports<INotifyMachine>(Client))
            n->MachineDataChanged(static_cast<IMachine *>(this));
    }
    void DataChanged()
    {
        IterateClients([this](IInterface *C) {
            if (auto *n = Supports<INotifyMachine>(C))
                n->MachineDataChanged(static_cast<IMachine *>(this));
        });
    }
    // Separate from DataChanged: a client with both interfaces gets just the edge message here,
    // and registering does not send this one.
    void EdgesChanged()
    {
        IterateClients([this](IInterface *C) {
            if (auto *n = Supports<INotifyMachineEdges>(C))
                n->MachineEdgesChanged(static_cast<IMachine *>(this));
        });
    }

    std::vector<std::unique_ptr<TFakeMachineTable>> Tables;
};
