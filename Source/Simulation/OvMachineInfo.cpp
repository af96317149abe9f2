/*
 * Keeps a flat list of tool records for the simulator, converted from the configured tools. A load
 * empties the list and runs the base class's load; AddTool converts one tool and appends it if it
 * is usable, and Tool reads it back by its number.
 */
#include "Simulation/OvMachineInfo.h"

#include <cmath>

bool TToolInfoRec::IsHorizontal() const
{
    // Anything not exactly along Z counts: at N = 45, z is about -0.71, so the answer is true.
    return std::fabs(Direction.z) != 1;
}

TMachineInfo::TMachineInfo(bool Register)
    : TBaseToolInfo(false)
{
    if (Register)
        RegisterClient();
}

TMachineInfo::~TMachineInfo()
{
    UnregisterClient();
}

TToolInfoRec TMachineInfo::Tool(int Index) const
{
    if (Index < 1 || Index > ToolCount())
        return {};
    return FTools[size_t(Index - 1)];
}

bool TMachineInfo::MakeToolRec(const TToolInfoObj &Info, TToolInfoRec &Rec)
{
    Rec.Clear();
    if (Info.WerkzeugNr == 0 || Info.ToolClass == -1)
        return false;
    Rec.ToolClass = Info.ToolClass;
    Rec.HeadNr = Info.HeadNr;
    Rec.WerkzeugNr = Info.WerkzeugNr;
    Rec.SchneidenNr = Info.SchneidenNr;
    Rec.SpindelNr = Info.SpindleNr;
    Rec.BasePosition = Info.BasePosition;
    Rec.Korrekt2 = Info.LengKorrekt() + Info.LengWear();
    Rec.Durchmesser = Info.Durchmesser - Info.AbnutzungD;
    Rec.Laenge = Info.Laenge;
    // Azimuth D, inclination N: 90 points along -Z, 0 lies in the XY plane.
    const Extended d = Info.Drehung * M_PIl / 180;
    const Extended n = Info.Neigung * M_PIl / 180;
    Rec.Direction = TVektor::Create(std::cos(d) * std::cos(n), std::sin(d) * std::cos(n), -std::sin(n));
    return true;
}

void TMachineInfo::LoadData()
{
    // AddTool only appends, so without this a reload would keep the old records.
    FTools.clear();
    if (Machine() != nullptr)
        FTools.reserve(10);
    TBaseToolInfo::LoadData();
    FTools.shrink_to_fit();
}

void TMachineInfo::AddTool(TToolInfoObj &Info)
{
    TToolInfoRec rec;
    if (MakeToolRec(Info, rec))
        AppendTool(rec);
}
