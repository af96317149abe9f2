#pragma once
// A small machine for the kernel tests: X, Y, Z, a modulo C axis, no B axis, one edge
// whose zero point lies at (100, 50, 0), and tools filled by hand.

#include "Simulation/OvMachineInfo.h"

class TSimTestMachine : public TMachineInfo
{
public:
    TSimTestMachine()
        : TMachineInfo(false)
    {
        SetLinear(cAxisX1, "X");
        SetLinear(cAxisY1, "Y");
        SetLinear(cAxisZ1, "Z");
        TAxisRec c;
        c.Name = QStringLiteral("C");
        c.Enabled = true;
        c.IsRot = true;
        c.IsModulo = true;
        c.Position = 10;
        SetAxis(cAxisC1, c);
        SetEdgeCount(1);
        TEdgeRec edge;
        edge.OffsetId = 1;
        edge.Position = TVektor::Create(100, 50, 0);
        SetEdge(1, edge);
    }

    // A vertical tool: offset (0, 0, -Length) from the base, diameter D.
    void AddVerticalTool(int T, int D, int Spindle, Extended Diameter, Extended Length,
                         const TVektor &Base = TVektor())
    {
        TToolInfoRec tool;
        tool.ToolClass = 1;
        tool.HeadNr = 1;
        tool.WerkzeugNr = T;
        tool.SchneidenNr = D;
        tool.SpindelNr = Spindle;
        tool.BasePosition = Base;
        tool.Korrekt2 = TVektor::Create(0, 0, -Length);
        tool.Durchmesser = Diameter;
        tool.Laenge = Length;
        AppendTool(tool);
    }

private:
    void SetLinear(TAxisCategory Category, const char *Name)
    {
        TAxisRec axis;
        axis.Name = QLatin1String(Name);
        axis.Enabled = true;
        axis.RangeMin = -10;
        axis.RangeMax = 3000;
        SetAxis(Category, axis);
    }
};
