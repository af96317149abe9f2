#pragma once
// The Sinumerik 840D post-processor: numbered blocks, the program frame (header
// comments, initialisation and end cycles, return), the main-program definition, the
// machine builder's cycles named in the options file, tool and cutting-edge changes,
// drilling blocks with their spindle masks, work offsets, face, rotation and tilt
// frames, vertical drillings and code blocks. The motion blocks are its subclasses'.

#include "Postprocessors/PpSinumerik840DBase.h"

#include <QStringList>
#include <array>
#include <vector>

// An NC object the post-processor cannot write (its tool or the options forbid it):
// the object is reported and left out, the program goes on.
class ENcObjectError : public Exception
{
public:
    using Exception::Exception;
};

// The cycle names of the options file (section CYCLES); empty: not configured.
struct T840DCycles {
    QString InitProgram, EndProgram, Return = QStringLiteral("RET");
    QString SetOffset, PanelParams, RestoreOffset, SetFace, SetRotation;
    QString ToolRot, ToolDyn, StopDrills, StopTools, UserStop = QStringLiteral("M00"), Park;
    QString ChangeTool, ChangeToolPos, ChangeEdge;
    QString BeforeKontur, AfterKontur, StartKontur, EndKontur;
    QString SetDrills, SetDrills2, Laser;
    std::array<QString, 10> SetHood;
};

class TBase840D : public TPpSinumerik840DBase
{
public:
    TBase840D();

    // The program frame.
    void Header(const QString &AProgName) override;
    void CloseNC() override;
    void Reset() override;
    // As the base machine; a name with the extension ".SPF" (any case) is a sub program.
    QString MakeNCName(const QString &FileName) const override;
    void AddMainProg(QStringList &List, int Tag) override;
    void SetFields(const QString &Value) override;
    void OffsetChanged() override;
    void ChangeTool(TToolSet &Tools, int RefTool, int ToolCarr, const TVektor &NextPos, Extended NextC) override;
    void SaugerPos(const TVektor &P) override;
    void BeforeKontur() override;
    void AfterKontur() override;

    void VisitNC_VB(TNC_VB *Instance) override;
    void VisitNC_Txt(TNC_Txt *Instance) override;

    // Motion: approach and plunge, line, arc, retract, saw cut (coordinates with Z
    // into the material; C in radians).
    void Start(Extended X, Extended Y, Extended Z, Extended C, Extended Tiefe, int Vorschub,
        TCorrection Korrektur, int Anfahren, int Werkzeug, int TCarr, int TCarr0, TToolSet &Tools) override;
    void Gerade(Extended X, Extended Y, Extended Z, Extended C, TCorrection Korrektur, int Vorschub) override;
    void Bogen(Extended X, Extended Y, Extended Z, Extended C, Extended XM, Extended YM, Extended ZM,
        bool ClockWise, int Turns, TCorrection Korrektur, int Vorschub, int Ebene) override;
    void Ende(Extended X, Extended Y, Extended Z, int B, int Abfahren) override;
    // A blade tilted above 70 degrees cannot cut: the object is reported, not left out
    // silently.
    void Schnitt(const TVektor &P0, const TVektor &P1, Extended C, Extended Neig, int Vorschub, int HVorschub,
        int Tool, int TCarr, int TCarr0, TCorrection Korr, int EndePar, TToolSet &Tools) override;
    void Rotate(Extended C) override;

    // The words of a block; each begins with a blank or is empty.
    QString AxisWord(int Axis, Extended Value);
    QString IncWord(int Axis, Extended Value);
    QString CorrectionWord(TCorrection K);
    // The feed of a feed code at the current tool (mm/min, rounded half to even).
    virtual QString FeedText(int Vorschub) const;
    QString FeedWord(int Vorschub);
    virtual QString CAxisWord(Extended Angle, int Kind);
    virtual QString CAxisIncWord(Extended Delta);
    virtual QString BAxisWord(Extended Angle);
    QString HoodWord(Extended Z);

    bool Initialized() const { return FProgInit; }
    bool SubProgram() const { return FSubProgram; }
    void SetSubProgram(bool Value);
    int ValidFace() const { return FValidFace; }
    void SetValidFace(int Value);
    int AktTNr() const { return FAktTNr; }
    int AktDNr() const { return FAktDNr; }
    int AktTurn() const { return FAktTurn; }
    int AktTCarr() const { return FAktTCarr; }
    int MinDrillsArraySize() const { return FMinDrillsArraySize; }
    const T840DCycles &Cycles() const { return FCycles; }

    // One numbered block ("N" + number, a blank unless the text begins with one, the
    // text) with an optional comment; a comment alone is a line "; " + comment.
    void WriteBlock(const QString &Text, const QString &Comment = QString());
    // The spindle mask of a drilling block: bit (n mod MaxBitSpindle) of word
    // (n div MaxBitSpindle) for each spindle index n of Tools.
    std::vector<quint32> DrillMask(const TToolSet &Tools, int FirstDrill, QString &Spindles, Extended &Longest) const;

protected:
    void RapidMove(TCorrection K, Extended X, Extended Y, Extended Z, Extended C, Extended B) override;
    void RapidMoveRel(TCorrection K, Extended X, Extended Y, Extended Z) override;
    void FeedMove(TCorrection K, Extended X, Extended Y, Extended Z, Extended C, Extended F) override;
    void FeedMoveRel(TCorrection K, Extended X, Extended Y, Extended Z, Extended F) override;
    void ReadGlobalOptions() override;
    // The percentage of a feed code: 0 is 100, 1 to 9 are 10 to 90, others as they stand.
    static int FeedPercentOfCode(int Vorschub);
    // The TURN of an arc with Turns full turns in its sweep: one less when it ends where
    // it starts (BackAtStart), which the control already runs as one full circle.
    static int ControlTurns(int Turns, bool BackAtStart);
    // The incremental turn of the C axis (degrees) over an arc in the sense of G (2 or 3)
    // to the tool angle C (radians) with Turns more full turns; 0 for an unset C or off
    // the top face.
    Extended ArcCDelta(Extended C, int G, int Turns) const;
    void PendingUserStop();
    virtual void SetWorkOffset(Extended X, Extended Y, Extended Z);
    virtual void WriteAfterKontur(int N);
    virtual void WriteBeforeKontur();
    virtual void DrillVertical(int Feed, int Cycle, Extended X, Extended Y, Extended Zs, Extended Z1, Extended Z2);
    virtual void ChangeEdge(int D, const TVektor &NextPos, Extended NextC);
    virtual void WriteToolChange(int Head, int Magazine, int T, int D, int Carrier, int Turn,
        const TVektor &NextPos, Extended NextC, Extended Z);
    virtual void WriteProgramEnd() { }
    virtual void WriteProgramInit() { }
    virtual void WriteCupPosition(Extended, Extended, Extended) { }
    virtual void WritePark(int Table, int Code);
    virtual void WritePanelParams();
    virtual void UntiltFrame();
    virtual void WriteRestoreOffset();
    virtual void WriteDrillSet(int, int, int, const std::vector<quint32> &, const TVektor &, Extended,
        const QString &)
    {
    }
    virtual void WriteSetFace();
    virtual void TiltFrame();
    virtual void WriteSetOffset();
    virtual void WriteRotationFrame(const TVektor &Origin, Extended A);
    virtual void WriteStopDrills();
    virtual void WriteStopTools();
    virtual void WriteToolDyn();
    virtual void WriteToolRot(Extended A);
    virtual void WriteUserStop();
    virtual void SetToolRotation(Extended A);
    // The tool's spindle speed divided by its transmission, rounded half to even; a
    // tool with transmission 0 raises ENcObjectError.
    virtual QString SpeedText() const;
    virtual QString SpindleText(int WerkzeugNr) const { return QString::number(WerkzeugNr); }
    virtual int SpindleIndex(int WerkzeugNr, int FirstDrill) const { return WerkzeugNr - FirstDrill; }
    virtual int GetStep();
    virtual bool HeadChangeFollows() const;
    virtual void SelectDrills(int Tool, int FirstDrill, const TToolSet &Tools, Extended X, Extended Y,
        Extended Z, bool UseZ);
    virtual void SelectToolCarrier(int Value);
    virtual void ClearTool();
    virtual void ClearToolData();
    virtual void RestoreOffset();
    void COffsetChanged() override;
    // Appends to the cup-position text.
    void AddCupLine(const QString &S) { AddPosLine(S); }
    // The current tool's number of a drill on Face (first drill number of that face).
    int FirstDrillNr(int Face) const;
    QString Triple(const TVektor &V) const;

    bool DrillBlockActive() const { return FAktRefTool > 0 || !FAktSpindles.isEmpty(); }

    int FStep = 0;
    int FStepInit = 0;
    int FStepSize = 10;
    bool FProgInit = false;
    bool FModal = true;
    bool FSubProgram = false;
    QStringList FMainProg;
    int FAktTurn = 0;
    int FAktTCarr = 0;
    int FAktRefTool = -1;
    QString FAktSpindles;
    TCorrection FAktKorr = ck_aus;
    int FAktFeed = -1;
    Extended FAktC = KeinPunktWert;
    Extended FAktB = KeinPunktWert;
    Extended FAktToolRot = KeinPunktWert;
    TVektor FAktOffset;
    bool FOffsetWaiting = false;
    TVektor FOffsetValues;
    int FValidFace = -1;
    bool FHaubeAktiv = false;
    bool FHaubeFix = false;
    int FAktHaubenPos = 0;
    std::array<Extended, 10> FHaubenPos {};
    int FMaxBitSpindle = 16;
    int FMinDrillsArraySize = 1;
    std::array<int, 6> FOffsetTFace { 1, 1, 1, 1, 1, 1 };
    Extended FLastLeng = 0;
    Extended FMinArcDist = 0;
    std::array<QString, 6> FAxName { QString(), QStringLiteral("X"), QStringLiteral("Y"),
        QStringLiteral("Z"), QStringLiteral("C"), QStringLiteral("B") };
    T840DCycles FCycles;
    QString FReturnOption = QStringLiteral("RET");
    QString FReturnText = QStringLiteral("RET");
};
