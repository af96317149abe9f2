#pragma once
// The flat machine information the simulator reads: axes, edges, fields and tables of
// the current machine plus one record per tool, in the order of the configuration walk.

#include "MachineConfig/Types/OvBaseToolInfo.h"

#include <vector>

// One tool as the simulator sees it.
struct TToolInfoRec {
    int ToolClass = -1;
    int HeadNr = 0;
    int WerkzeugNr = 0; // the T address
    int SchneidenNr = 0; // the D address
    int SpindelNr = 0;
    TVektor BasePosition;
    TVektor Korrekt2; // length correction plus wear
    TVektor Direction = TVektor::Create(0, 0, -1);
    Extended Durchmesser = 0;
    Extended Laenge = 0;

    void Clear() { *this = TToolInfoRec(); }
    bool IsHorizontal() const;
};
using TToolInfoRecArray = std::vector<TToolInfoRec>;

// A client of the current machine: reloads its tool list whenever the machine changes.
class TMachineInfo : public TBaseToolInfo
{
public:
    // Register false: the owner attaches it later (tests fill it by hand).
    explicit TMachineInfo(bool Register = true);
    ~TMachineInfo() override;

    // Tools count from 1; an index outside 1..ToolCount answers a cleared record.
    TToolInfoRec Tool(int Index) const;
    int ToolCount() const { return int(FTools.size()); }

    // The record a configured tool gives: tools without number or class are left out
    // (false).
    static bool MakeToolRec(const TToolInfoObj &Info, TToolInfoRec &Rec);

protected:
    void LoadData() override;
    void AddTool(TToolInfoObj &Info) override;
    void AppendTool(const TToolInfoRec &Tool) { FTools.push_back(Tool); }

private:
    TToolInfoRecArray FTools;
};
