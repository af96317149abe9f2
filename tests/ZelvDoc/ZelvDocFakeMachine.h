#pragma once
// A machine of tables and edges built in code, for the consumers of machine data: the
// edges tell their deletion to their clients, the machine its edge changes.

#include "Common/EkNotifyBaseTypes.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"

#include <memory>
#include <vector>

class TFakeMachineEdge : public TInterfaceNotifier, public virtual IMachineEdge
{
public:
    TFakeMachineEdge()
        : TInterfaceNotifier(nullptr, QStringLiteral("TFakeMachineEdge"))
    {
    }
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
    int TableId = 0;
};

class TFakeMachineTable : public TEkInterfacedObject, public virtual IMachineTable
{
public:
    IMachineGridData *GetGridData() override { return nullptr; }
    TVektor GetMaxPos() override { return TVektor { 3000, 1500, 0 }; }
    TVektor GetMinPos() override { return NullVektor; }
    int GetEdgeCount() override { return int(Edges.size()); }
    IMachineEdge *GetEdge(int Index) override { return Edges.at(size_t(Index)).get(); }
    int GetFieldCount() override { return 0; }
    IMachineField *GetField(int) override { return nullptr; }
    int GetConsoleCount() override { return 0; }
    IMachineConsole *GetConsole(int) override { return nullptr; }

    std::vector<std::unique_ptr<TFakeMachineEdge>> Edges;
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
    void Changed() override { }

    // A table of Count edges with the temporary ids 1..Count.
    TFakeMachineTable &AddTable(int Count)
    {
        auto t = std::make_unique<TFakeMachineTable>();
        for (int i = 0; i < Count; ++i) {
            auto e = std::make_unique<TFakeMachineEdge>();
            e->TempId = i + 1;
            e->TableId = int(Tables.size());
            e->Name = QStringLiteral("T%1E%2").arg(Tables.size() + 1).arg(i + 1);
            t->Edges.push_back(std::move(e));
        }
        Tables.push_back(std::move(t));
        return *Tables.back();
    }
    void EdgesChanged()
    {
        IterateClients([this](IInterface *C) {
            if (auto *n = Supports<INotifyMachineEdges>(C))
                n->MachineEdgesChanged(static_cast<IMachine *>(this));
        });
    }

    std::vector<std::unique_ptr<TFakeMachineTable>> Tables;
};
