#pragma once
// The flat machine information: a machine client that copies the current machine's
// axes (one record per axis category), edges, fields and tables into plain records
// whenever the machine reports a change.

#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvMachineInfoTypes.h"

class TBaseMachineInfo : public TBaseMachineClient, public virtual INotifyUserData
{
public:
    // Registers with the machine handler (and so loads) when Register is set; a
    // descendant passes false and calls RegisterClient at the end of its constructor.
    explicit TBaseMachineInfo(bool Register = true);
    ~TBaseMachineInfo() override;

    const TAxisRec &Axis(int Index) const { return FAxis.at(static_cast<size_t>(Index)); }
    void SetAxis(int Index, const TAxisRec &Value) { FAxis.at(static_cast<size_t>(Index)) = Value; }
    // Records count from 1; Index 0 or below answers a cleared record.
    TEdgeRec Edge(int Index) const;
    void SetEdge(int Index, const TEdgeRec &Value);
    TFieldRec Field(int Index) const;
    void SetField(int Index, const TFieldRec &Value);
    TTableRec Table(int Index) const;
    void SetTable(int Index, const TTableRec &Value);
    int EdgeCount() const { return static_cast<int>(FEdge.size()); }
    void SetEdgeCount(int Value) { FEdge.resize(static_cast<size_t>(std::max(0, Value))); }
    int FieldCount() const { return static_cast<int>(FField.size()); }
    void SetFieldCount(int Value) { FField.resize(static_cast<size_t>(std::max(0, Value))); }
    int TableCount() const { return static_cast<int>(FTable.size()); }
    void SetTableCount(int Value) { FTable.resize(static_cast<size_t>(std::max(0, Value))); }

    void ReadUserData() override { DoReadUserData(); }
    void WriteUserData() override { DoWriteUserData(); }

protected:
    void LoadData() override;
    virtual void LoadAxes();
    virtual void LoadEdges();
    virtual void DoReadUserData() { }
    virtual void DoWriteUserData() { }
    virtual void LoadFields();
    virtual void LoadTables();

private:
    std::array<TAxisRec, cAxisCategoryCount> FAxis;
    std::vector<TEdgeRec> FEdge;
    std::vector<TFieldRec> FField;
    std::vector<TTableRec> FTable;
};
