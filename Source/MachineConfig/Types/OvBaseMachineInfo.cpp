#include "MachineConfig/Types/OvBaseMachineInfo.h"

TBaseMachineInfo::TBaseMachineInfo(bool Register)
{
    if (Register)
        RegisterClient();
}

TBaseMachineInfo::~TBaseMachineInfo()
{
    UnregisterClient();
}

namespace
{
template <class T> T RecordOf(const std::vector<T> &List, int Index)
{
    if (Index < 1)
        return T();
    return List.at(static_cast<size_t>(Index - 1));
}
} // namespace

TEdgeRec TBaseMachineInfo::Edge(int Index) const { return RecordOf(FEdge, Index); }
void TBaseMachineInfo::SetEdge(int Index, const TEdgeRec &Value) { FEdge.at(static_cast<size_t>(Index - 1)) = Value; }
TFieldRec TBaseMachineInfo::Field(int Index) const { return RecordOf(FField, Index); }
void TBaseMachineInfo::SetField(int Index, const TFieldRec &Value) { FField.at(static_cast<size_t>(Index - 1)) = Value; }
TTableRec TBaseMachineInfo::Table(int Index) const { return RecordOf(FTable, Index); }
void TBaseMachineInfo::SetTable(int Index, const TTableRec &Value) { FTable.at(static_cast<size_t>(Index - 1)) = Value; }

void TBaseMachineInfo::LoadData()
{
    LoadAxes();
    LoadEdges();
    LoadFields();
    LoadTables();
}

void TBaseMachineInfo::LoadAxes()
{
    for (TAxisRec &axis : FAxis)
        axis.Clear();
    IMachine *machine = Machine();
    if (!machine)
        return;
    for (int i = 0; i < machine->GetAxisCount(); ++i) {
        IMachineAxis *axis = machine->GetAxis(i);
        const int category = axis ? axis->GetTypeID() : -1;
        if (category < 0 || category >= cAxisCategoryCount)
            continue;
        TAxisRec &rec = FAxis[static_cast<size_t>(category)];
        rec.Name = axis->GetDisplayName();
        rec.RangeMin = axis->GetMinPos();
        rec.RangeMax = axis->GetMaxPos();
        rec.Position = axis->GetDefPos();
        rec.OffsetPos = axis->GetOfsPos();
        rec.IsRot = axis->GetIsRot();
        rec.IsModulo = axis->GetIsModulo();
        rec.Enabled = true;
    }
}

void TBaseMachineInfo::LoadEdges()
{
    FEdge.clear();
    IMachine *machine = Machine();
    if (!machine)
        return;
    for (int t = 0; t < machine->GetTableCount(); ++t) {
        IMachineTable *table = machine->GetTable(t);
        for (int e = 0; e < table->GetEdgeCount(); ++e) {
            IMachineEdge *edge = table->GetEdge(e);
            TEdgeRec rec;
            rec.Name = edge->GetDisplayName();
            rec.EdgeId = edge->GetTempId();
            rec.Enabled = edge->GetEnabled();
            rec.MirrorX = edge->GetDefMirrorX();
            rec.MirrorY = edge->GetDefMirrorY();
            rec.Visible = edge->GetSymbolDrawing();
            if (IImageData *picture = edge->GetPicture())
                rec.Image = picture->GetImageFileName();
            rec.EdgeX = edge->GetEdgeX();
            rec.EdgeY = edge->GetEdgeY();
            rec.CodeId = edge->GetCodeId();
            rec.OffsetId = edge->GetOffsetID();
            rec.Mode = edge->GetModeId();
            rec.TableId = t + 1;
            rec.Position = edge->GetPosition();
            FEdge.push_back(rec);
        }
    }
}

void TBaseMachineInfo::LoadFields()
{
    FField.clear();
    IMachine *machine = Machine();
    if (!machine)
        return;
    for (int t = 0; t < machine->GetTableCount(); ++t) {
        IMachineTable *table = machine->GetTable(t);
        for (int f = 0; f < table->GetFieldCount(); ++f) {
            IMachineField *field = table->GetField(f);
            TFieldRec rec;
            rec.Name = field->GetDisplayName();
            rec.CodeId = field->GetCodeId();
            rec.Visible = field->GetVisible();
            rec.MinPos = field->GetMinPos();
            rec.MaxPos = field->GetMaxPos();
            FField.push_back(rec);
        }
    }
}

void TBaseMachineInfo::LoadTables()
{
    FTable.clear();
    IMachine *machine = Machine();
    if (!machine)
        return;
    for (int t = 0; t < machine->GetTableCount(); ++t) {
        IMachineTable *table = machine->GetTable(t);
        TTableRec rec;
        const TVektor minPos = table->GetMinPos();
        const TVektor maxPos = table->GetMaxPos();
        rec.MinPos = TVektor { minPos.x, minPos.y, 0 };
        rec.MaxPos = TVektor { maxPos.x, maxPos.y, 0 };
        rec.ParkPos = rec.MaxPos;
        if (IMachineGridData *grid = table->GetGridData()) {
            rec.Grid.DistX = grid->GetDistX();
            rec.Grid.DistY = grid->GetDistY();
            rec.Grid.Enabled = grid->GetEnabled();
            rec.Grid.MaxX = grid->GetMaxX();
            rec.Grid.MaxY = grid->GetMaxY();
            rec.Grid.MinX = grid->GetMinX();
            rec.Grid.MinY = grid->GetMinY();
            rec.Grid.ModX = grid->GetModX();
            rec.Grid.ModY = grid->GetModY();
        }
        FTable.push_back(rec);
    }
}
