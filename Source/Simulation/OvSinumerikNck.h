#pragma once
// The part of one Sinumerik 840D channel the simulation needs. A translated program
// writes the addresses of a block, calls frame and tool procedures and ends each block
// with Execute, which turns it into target axis positions through frames, zero offsets
// and tool offsets and hands motion to the attached handler. The kernel produces no NC
// output; it only moves its target axis values.

#include "Geometry/EkKardanik.h"
#include "Simulation/OvMachineInfo.h"
#include "Simulation/OvSimNck.h"

#include <QStringList>
#include <array>
#include <optional>

// How the next axis value is meant: AC, IC, DC, ACP, ACN; default as G90/G91 and the
// axis say. (Named apart from the component stream's TValueType.)
enum TNckValueType { vtDefault, vtAbsolute, vtIncremental, vtRotDirect, vtRotPositive, vtRotNegative };

// What Execute does with the block: a motion type (modal, G0 to G3) or a frame
// instruction (this block only).
enum TInstructionType {
    ekNone, ekG0, ekG1, ekG2, ekG3, ekTrans, ekTransA, ekRot, ekRotA, ekMirror, ekMirrorA,
    ekScale, ekScaleA
};

// The addresses a block can carry.
enum TAddressIdent {
    aiX, aiY, aiZ, aiA, aiB, aiC, aiU, aiV, aiW, aiAR, aiCR, aiD, aiF, aiI, aiJ, aiK, aiS, aiT,
    aiTurn, aiRPL
};
constexpr int cAddressIdentCount = 20;

// One address cell: empty, or a number.
using TAddressValue = std::optional<Extended>;

// An index a script gave outside the limits of a kernel array.
class ESimIndexError : public Exception
{
public:
    using Exception::Exception;
};

class TSinumerikNck : public TSimNckBase
{
public:
    // The R parameters grow on demand up to this many.
    static constexpr int MaxRParameters = 100000;

    TSinumerikNck();
    ~TSinumerikNck() override;

    // ISimNck
    std::unique_ptr<TNckState> CreateState() override;
    void GetArc(bool Clockwise, TVektor &Center, TVektor &Start, TVektor &End, TVektor &BaseX,
                TVektor &BaseY, int &Turns) override;
    void GetLine(TVektor &Start, TVektor &End) override;
    void ResetState() override;
    TVektor ToMachine(const TVektor &P) override;
    TVektor ToProgram(const TVektor &P) override;
    TVektor ToPanel(const TVektor &P) override;

    // Ends a block.
    void Execute();
    // A frame instruction makes its block a frame block; the motion type stays in force
    // for the blocks after it.
    void Trans() { FFrameInstruction = ekTrans; }
    void TransA() { FFrameInstruction = ekTransA; }
    void Rot() { FFrameInstruction = ekRot; }
    void RotA() { FFrameInstruction = ekRotA; }
    void Mirror() { FFrameInstruction = ekMirror; }
    void MirrorA() { FFrameInstruction = ekMirrorA; }
    void Scale() { FFrameInstruction = ekScale; }
    void ScaleA() { FFrameInstruction = ekScaleA; }
    void Ret() { DoRet(); }
    void Wait(int Ms) { DoWait(Ms); }
    void ToolRot(Extended Angle) { DoToolRot(Angle); }
    void ToolRotKak(Extended Angle, Extended Slope) { DoToolRotKak(Angle, Slope); }
    void ToolDyn() { DoToolDyn(); }
    // Mark the next axis value and answer it unchanged: X:=IC(5).
    Extended AC(Extended Value) { return ValueAs(vtAbsolute, Value); }
    Extended IC(Extended Value) { return ValueAs(vtIncremental, Value); }
    Extended DC(Extended Value) { return ValueAs(vtRotDirect, Value); }
    Extended ACP(Extended Value) { return ValueAs(vtRotPositive, Value); }
    Extended ACN(Extended Value) { return ValueAs(vtRotNegative, Value); }
    // Takes effect at the next frame recomputation.
    void SetOffset(int Index, Extended XOfs, Extended YOfs, Extended ZOfs);
    void Msg(const QString &Value) { DoMsg(Value); }
    void TRAORI() { FActiveTransformation = 1; }
    void TRAFOOF() { FActiveTransformation = 0; }

    // Axes by the control's name; unknown names raise EInvalidAxName.
    Extended GetAx(const QString &Name);
    void SetAx(const QString &Name, Extended Value);
    Extended AxOffset(const QString &Name);
    Extended AxLimitPlus(const QString &Name);
    Extended AxLimitMinus(const QString &Name);

    // Indexes outside R 0..MaxRParameters-1, WZ 0..4 and GeoAx 1..3 raise ESimIndexError.
    Extended R(int Index);
    void SetR(int Index, Extended Value);
    int WZ(int Index) const;
    void SetWZ(int Index, int Value);
    QString GeoAx(int Index) const;
    void SetGeoAx(int Index, const QString &Value);

    void SetG(int Value);
    int M() const { return FM; }
    void SetM(int Value);
    int DRILLS() const { return FDRILLS; }
    void SetDRILLS(int Value) { FDRILLS = Value; }
    Extended KakBAchse() const { return FKakBAchse; }
    Extended KakCAchse() const { return FKakCAchse; }
    Extended KAKPivot() const { return FKAKPivot; }
    void SetKAKPivot(Extended Value);

    // Row 0 of the address (the value written in this block), and its writer.
    TAddressValue Word(TAddressIdent Ident) const { return FAddressStore[0][Ident]; }
    void SetWordValue(TAddressIdent Ident, const TAddressValue &Value);
    // Plain access to one cell: row 0 this block, row 1 the modal values.
    TAddressValue Address(int Row, TAddressIdent Ident) const { return FAddressStore.at(size_t(Row))[Ident]; }
    void SetAddress(int Row, TAddressIdent Ident, const TAddressValue &Value)
    {
        FAddressStore.at(size_t(Row))[Ident] = Value;
    }

    // Blocks whose picture differs from what the machine does ("line N: not simulated
    // as programmed (...)") and tools the machine lacks ("line N: tool T101 D1 is not
    // on the machine"), in order; the compiler adds them to its error list.
    const QStringList &Deviations() const { return FDeviations; }
    void ClearDeviations() { FDeviations.clear(); }

    const TToolInfoRec &SelectedTool() const { return F_Tool; }
    const TVektor &ToolOffset() const { return F_ToolOffset; }
    const TVektor &ToolOrientation() const { return F_ToolOrientation; }
    const TMatrix4e &Frame() const { return FFrame; }
    const TAxValues &AxHere() const { return FAxHere; }
    const TAxValues &AxThere() const { return FAxThere; }
    int Plane() const { return FAktFace; }

protected:
    virtual void DoNoMotion() { }
    virtual void DoMirror();
    virtual void DoRot();
    virtual void DoTrans();
    virtual void DoTransA();
    virtual void DoRotA();
    virtual void DoMirrorA();
    virtual void DoScale();
    virtual void DoScaleA();
    virtual void DoToolRot(Extended Angle);
    virtual void DoToolRotKak(Extended Angle, Extended Slope);
    virtual void DoToolDyn();
    virtual void DoMsg(const QString &) { }

    // Notes that this block is drawn differently from what the machine does.
    void NotSimulated(const QString &What);
    // The dwell of a G4 block: F seconds or S revolutions of the spindle at the speed in
    // force; neither value stays in force after the block.
    void DoDwell();

private:
    Extended ValueAs(TNckValueType Type, Extended Value)
    {
        FValueType = Type;
        return Value;
    }
    void SelectTool();
    // At the block end: a T or D of this block that found no tool on the machine.
    void CheckSelectedTool();
    // The bases of an arc of radius R in the active plane: abscissa and ordinate.
    void PlaneBases(Extended R, TVektor &BaseX, TVektor &BaseY) const;
    void SetToolOffset(const TVektor &Value);
    void SetOverrideZeroTransformation(bool Value);
    void RecalcFrame();
    void SetFrame(const TMatrix4e &Value);
    void CalcGeoTarget();
    void ApplyKardanHead();
    TAxisCategory GeoCategory(int Index) const { return FGeoCat[size_t(Index)]; }
    void ResolveGeoAxes();
    TVektor GeoOf(const TAxValues &Values) const;
    // Offset and direction of a tool turned about Z by the tool rotation.
    void RotatedTool(const TToolInfoRec &Tool, Extended Angle, TVektor &Offset, TVektor &Direction) const;
    void AppendActiveTools(TSimToolArray &Tools, int HeadNr, int ToolNr, int SpindleNr) const;
    const TAxisRec *MachineAxis(const QString &Name) const;

    // The last state made: the next one takes over its setup when nothing in it changed.
    TNckState FLastState;
    // The setup of the next state, put together here first.
    TNckSetup FNextSetup;
    int FActiveTransformation = 0;
    TToolCorrectionType FToolCorrectionType = tcNone;
    bool FTransitionCircles = true; // G450, the control's reset default; false: G451
    TInstructionType FMotionType = ekNone;
    TInstructionType FFrameInstruction = ekNone;
    bool FDwell = false; // G4 in this block
    bool FToolRequested = false;
    bool FIncrementalMetrics = false;
    std::array<std::array<TAddressValue, cAddressIdentCount>, 2> FAddressStore;
    TToolInfoRec F_Tool;
    TMatrix4e FFrame = IdentityMatrix4e;
    TMatrix4e FInvFrame = IdentityMatrix4e; // kept with FFrame: every block reads it
    Extended F_ToolRot = 0;
    TVektor F_ToolOffset;
    std::vector<Extended> FRParameters;
    TVektor F_ToolOrientation = TVektor::Create(0, 0, -1);
    TAxValues FAxHere;
    TAxValues FAxThere;
    TNckValueType FValueType = vtDefault;
    std::array<int, 5> FWZ {};
    std::array<QString, 3> FGeoAx;
    std::array<TAxisCategory, 3> FGeoCat { cAxisX1, cAxisY1, cAxisZ1 };
    std::array<bool, 3> FGeoValInc {};
    int FDRILLS = 0;
    Extended FKakCAchse = 0;
    Extended FKakBAchse = 0;
    int FCurrentZeroTransformation = 0;
    bool FOverrideZeroTransformation = false;
    TMatrix4e FUserFrame = IdentityMatrix4e;
    TVektor FZeroOffset;
    TKardanKopf FKardanKopf;
    Extended FKAKPivot = 0;
    int FM = 0;
    int FAktFace = 0; // 0 G17, 1 G18, 2 G19
    QStringList FDeviations;
};
