#pragma once
// The Sinumerik post-processor for machines with two tool interfaces, one on each Y
// carriage: the next tool of the idle interface is prepared while the other works.
// It calls the machine builder's cycles for drilling, edge and tool changes, and
// selects the zero offset of the current edge (G500, G54 to G57, G5nn).
//
// Built so far: the tool interfaces with their queues, the offsets and the cycle
// calls. The local frames (TRANS/ROT with the local matrix), the horizontal drilling
// cycles and the cardan head follow.

#include "Postprocessors/PpSinumerik840DExtended.h"

#include <bitset>
#include <deque>

struct TPpSinumerikCycles {
    QString SetIntf, SetZAxis;
    QString HBBgStart, HBBg, HBBgEnd, HBWgStart, HBWg, HBWgEnd, HBKakStart, HBKak, HBKakEnd;
    QString ToolRotKak, KakPos, BoringVer;
};

class TPpSinumerik : public TExtended840D
{
public:
    void Header(const QString &AProgName) override;
    void Reset() override;
    void ChangeTool(TToolSet &Tools, int RefTool, int ToolCarr, const TVektor &NextPos, Extended NextC) override;
    void ToolOptimizeStart() override;
    void ToolOptimizeDo(int Tool, const TToolSet &Tools) override;
    void ToolOptimizeEnd() override;
    Extended GetHeadChangeTime(const TNC_Obj *A, const TNC_Obj *B) const override;
    // A saw in a five-axis head cannot be driven here: the cut is reported.
    void Schnitt(const TVektor &P0, const TVektor &P1, Extended C, Extended Neig, int Vorschub, int HVorschub,
        int Tool, int TCarr, int TCarr0, TCorrection Korr, int EndePar, TToolSet &Tools) override;

    int AktIntf() const { return FAktIntf; }
    void SetAktIntf(int Value);
    int AktZAxis() const { return FAktZAxis; }
    void SetAktZAxis(int Value);
    int AktIntfTool(int I) const { return FAktIntfTool[static_cast<size_t>(I)]; }
    int SelectedIntfTool(int I) const { return FSelIntfTool[static_cast<size_t>(I)]; }
    // 0 when the queue is empty.
    int NextIntfTool(int I) const;
    const std::deque<int> &IntfToolList(int I) const { return FIntfToolList[static_cast<size_t>(I)]; }
    const TPpSinumerikCycles &SinCycles() const { return FSin; }

protected:
    void ReadGlobalOptions() override;
    void SelectDrills(int Tool, int FirstDrill, const TToolSet &Tools, Extended X, Extended Y, Extended Z,
        bool UseZ) override;
    void DrillVertical(int Feed, int Cycle, Extended X, Extended Y, Extended Zs, Extended Z1, Extended Z2) override;
    void ChangeEdge(int D, const TVektor &NextPos, Extended NextC) override;
    void WriteToolChange(int Head, int Magazine, int T, int D, int Carrier, int Turn, const TVektor &NextPos,
        Extended NextC, Extended Z) override;
    void WriteProgramInit() override;
    void WriteProgramEnd() override;
    void WritePark(int Table, int Code) override;
    void WriteRestoreOffset() override;
    void WriteDrillSet(int Head, int T, int D, const std::vector<quint32> &Mask, const TVektor &Pos,
        Extended Approach, const QString &Spindles) override;
    void WriteSetOffset() override;
    void WriteToolDyn() override;
    void WriteToolRot(Extended A) override;

    // The interface of a tool (its Y axis, 1 or 2), 0 for none.
    int IntfOf(int Tool) const;
    void CheckIntfTool(int Tool);
    void PrepareTool(int Tool);

private:
    int FAktIntf = 0;
    int FAktZAxis = 1;
    std::array<int, 3> FAktIntfTool {};
    std::array<int, 3> FSelIntfTool {};
    std::array<std::deque<int>, 3> FIntfToolList;
    std::bitset<64> FOffsetIsSet;
    Extended FDrehungKak = KeinPunktWert;
    Extended FNeigungKak = KeinPunktWert;
    Extended FIntfChangeTime = 0;
    TPpSinumerikCycles FSin;
};
