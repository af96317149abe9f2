#pragma once
// The Sinumerik post-processor for machines with two tool interfaces, one on each Y
// carriage: the next tool of the idle interface is prepared while the other works.
// It calls the machine builder's cycles for drilling, edge and tool changes, and
// selects the zero offset of the current edge (G500, G54 to G57, G5nn).
//
// The work piece frame is built on the control with TRANS/ATRANS and ROT/AROT, and the
// same frame is kept as a matrix (local to panel coordinates), so that positions stay
// in place when the frame changes. Horizontal drillings run through the builder's
// cycles for drilling gears, cardan heads and angle gears; a row on one edge plane
// stays in one cycle.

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
    void Start(Extended X, Extended Y, Extended Z, Extended C, Extended Tiefe, int Vorschub,
        TCorrection Korrektur, int Anfahren, int Werkzeug, int TCarr, int TCarr0, TToolSet &Tools) override;
    void Gerade(Extended X, Extended Y, Extended Z, Extended C, TCorrection Korrektur, int Vorschub) override;
    void Bogen(Extended X, Extended Y, Extended Z, Extended C, Extended XM, Extended YM, Extended ZM,
        bool ClockWise, int Turns, TCorrection Korrektur, int Vorschub, int Ebene) override;
    void Ende(Extended X, Extended Y, Extended Z, int B, int Abfahren) override;
    bool DoToolRotKak(Extended Drehung, Extended Neigung) override;
    void VisitNC_HB(TNC_HB *Instance) override;
    // A cardan head (5-axis tool) drills vertically through the builder's cycle for it,
    // a run of drillings with the same tool in one cycle; other tools as the base does.
    void VisitNC_VB(TNC_VB *Instance) override;
    void DoKakPos(Extended X, Extended Y) override;
    void RestoreOffset() override;

    // Frame statements; the matrix follows what the control is told.
    void DoTrans(Extended X, Extended Y, Extended Z);
    void DoTransA(Extended X, Extended Y, Extended Z);
    void DoRot(Extended X, Extended Y, Extended Z);
    void DoRotA(Extended X, Extended Y, Extended Z);
    const TMatrix4e &Frame() const { return FFrame; }
    // Local to panel coordinates and back.
    TVektor FrameTransform(const TVektor &P) const;
    TVektor FrameInvTransform(const TVektor &P) const;
    // The item's placement: turned by -AktSlope about X, by AktRotation about Z, moved
    // by AktOrigin.
    TVektor AbsTransform(const TVektor &P) const;
    // On faces other than 0, P completed from the current position and taken into the
    // local frame.
    TVektor ToLocal(const TVektor &P) const;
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
    void WriteSetFace() override;
    void TiltFrame() override;
    void WriteRotationFrame(const TVektor &Origin, Extended A) override;
    void SetItemFrame();
    // Back to the work offset's frame ("TRANS") when another frame is in force.
    void CancelFrame();

    // The interface of a tool (its Y axis, 1 or 2), 0 for none.
    int IntfOf(int Tool) const;
    void CheckIntfTool(int Tool);
    void PrepareTool(int Tool);
    void StartBoringHor(TNC_HB &Obj);
    void DoBoringHor(TNC_HB &Obj);
    void EndBoringHor();
    void NextBoringHor(TNC_HB &Next);
    void StartBoringVer(TNC_VB &Obj);
    void DoBoringVer(TNC_VB &Obj);
    void EndBoringVer();
    // The safety height of the current tool, for a cardan head corrected by its tilt.
    Extended HorSafety(Extended Tilt) const;
    QString HorPos(const TNC_HB &Obj) const;
    // Head angles of a face (rotation, tilt in degrees) for the cardan head.
    static void FaceHeadAngles(int Face, Extended &Rotation, Extended &Tilt);
    // Where a cut on Face starts: above the point on face 0, before it on a side face,
    // at the face's safety distance plus the approach distance (a negative depth adds to
    // it), S the height on side faces, never below Zn; a corrected contour on face 0
    // starts 0.01 mm off so that the control sees a move into the correction.
    TVektor StartPoint(int Face, Extended X, Extended Y, Extended Tiefe, Extended S, Extended Zn,
        TCorrection Korrektur, int Anfahren);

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
    bool FInBoringHor = false;
    bool FInBoringVer = false;

private:
    TMatrix4e FFrame = IdentityMatrix4e;

    // Keeps the position in place: through the old frame to the panel and back through
    // the new one.
    void SetFrame(const TMatrix4e &M);
    QString FrameWords(Extended X, Extended Y, Extended Z) const;
};
