#pragma once
// The NC machine as NC generation sees it and the base of every post-processor: the
// flat machine configuration, the options of the post-processor options file, the
// current work piece with its panel, stop edge and offsets, the current tool with its
// correction vector, the NC text being written and the suction-cup positions, and the
// numeric services of generation (tool range tests, feed, speed, rapid time, tool
// number lists, the NC file name). One machine is made per generation; the output
// operations are the post-processors'.

#include "Common/EkClasses.h"
#include "Generator/OvNcCorrection.h"
#include "Generator/OvNcFolders.h"
#include "Generator/OvNcSettings.h"
#include "Generator/OvToolSet.h"
#include "Generator/OvWorkPieceData.h"
#include "Geometry/EkGeometry.h"
#include "MachineConfig/Types/OvMachineInfoTypes.h"

#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class TCustomIniFile;
class TNC_Obj;

// The options of the post-processor options file that every machine reads.
struct TNcMachineOptions {
    Extended SafeZ = 0;
    // Lowest Z of the final position (key MinDistZ).
    Extended MinFinalZ = 0;
    int MaxToolsPerStep = 24;
    // Quality target of the path optimisation in percent, at most 99.
    int OptimParam = 95;
    // m/min.
    Extended RapidSpeed = 1.0;
    // m/s²; 0: constant speed.
    Extended Acceleration = 0;
    Extended DrillChangeTime = 0;
    Extended HeadChangeTime = 0;
    Extended ToolChangeTime = 10.0;
    bool UsePocketCorrect = false;
    bool UsePocketDirectAttach = false;
    bool UsePocketHelix = false;
    bool IsMultiHead = false;
    // Contours approach and depart in the smooth family (key SmoothKonturHandler).
    bool SmoothKonturHandler = false;
    // Work-list file of this machine, "*" replaced by the options file without extension.
    QString FileNameWKL;
    // Priority of the type priority indices 0 to 9.
    std::array<int, 10> Prior { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
};

// What a post-processor can do and how it wants its numbers.
struct TNcMachineCaps {
    bool HasCorrect = false;
    bool HasCorrect3D = false;
    bool HasGrooveCorrect = false;
    bool DirectCorrect = false;
    bool LeaveCorrection = false;
    bool CheckLeftRight = false;
    bool CheckMaxTiefe = false;
    bool CanHelix = false;
    bool CanSimulate = false;
    bool CenterAbsolute = false;
    bool InversCompareX = false;
    bool InversCompareY = false;
    bool InversCompareZ = false;
    bool UseFeedZ = false;
    bool UseCAxis = false;
    bool ToolDynRotation = false;
    bool ParkingEnabled = true;
    int ParkCode = 0;
    // 1 each; -1 mirrors the axis.
    int AxisX = 1;
    int AxisY = 1;
    int AxisZ = 1;
    QString NC_RealFormat = QStringLiteral("0.###");
    bool IsFragment = false;
    int WorkPieceTurnAxis = 0;
    Extended SaugerHoehe = 0;
};

// An NC object the machine could not write, with the reason.
struct TNcSkippedObject {
    int ItemId = 0;
    int SubItemId = 0;
    QString Reason;
    // The report names the part (the named group) the item belongs to: on a nested sheet
    // the item's own caption does not tell which part it is in.
    bool NamePart = false;
    // The error the item is marked with in the drawing (0: none).
    int Error = 0;
};

class TMachine : public virtual IVisitor
{
public:
    TMachine();
    ~TMachine() override;
    TMachine(const TMachine &) = delete;
    TMachine &operator=(const TMachine &) = delete;

    // The second step of creation: the options file IniName (trimmed; "Default" when
    // empty; extension "INI" when it has none; resolved against the configuration
    // folder), the NC folder APath (resolved against the common base folder; "." is
    // none), the extension (upper case) and the name; then the options. A missing
    // options file gives the defaults.
    void Setup(const QString &AName, const QString &Ext, const QString &IniName,
        const QString &APath, const TNcFolders &Folders = CurrentNcFolders());

    // --- identity and files
    const QString &Name() const { return FName; }
    const QString &Extension() const { return FExtension; }
    const QString &NcPath() const { return FNcPath; }
    void SetNcPath(const QString &Value) { FNcPath = Value; }
    const QString &TempDir() const { return FFolders.TempDir; }
    // The options file; null before Setup.
    const TCustomIniFile *Ini() const { return FIni.get(); }
    QString IniFileName() const;
    const QString &AktConfigName() const { return FAktConfigName; }
    void SetAktConfigName(const QString &Value) { FAktConfigName = Value; }
    // AktConfigName without folder.
    QString AktConfig() const;
    const QString &OrgFileName() const { return FOrgFileName; }
    void SetOrgFileName(const QString &Value) { FOrgFileName = Value; }

    // --- configuration, options, capabilities, context
    TMachineConfig &Config() { return FConfig; }
    const TMachineConfig &Config() const { return FConfig; }
    const TNcMachineOptions &Options() const { return FOptions; }
    TNcMachineOptions &Options() { return FOptions; }
    const TNcMachineCaps &Caps() const { return FCaps; }
    TNcMachineCaps &Caps() { return FCaps; }
    TNcContext &Context() { return FContext; }
    const TNcContext &Context() const { return FContext; }
    // Console positions a job gives.
    const std::vector<Extended> &ConPos() const { return FConPos; }
    void SetConPos(std::vector<Extended> Value) { FConPos = std::move(Value); }

    // --- work pieces (not owned)
    int WorkPieceCount() const { return static_cast<int>(FWorkPieces.size()); }
    void SetWorkPieceCount(int Value);
    const TWorkPieceData *WorkPiece(int I) const;
    void SetWorkPiece(int I, const TWorkPieceData *Value);
    int AktWorkPieceIndex() const { return FAktWorkPieceIndex; }
    // The same index does nothing; a negative (or unknown) index sets no work piece.
    void SetAktWorkPieceIndex(int Value);
    const TWorkPieceData *AktWorkPiece() const { return FAktWorkPiece; }
    void SetAktWorkPiece(const TWorkPieceData *W);
    int NextWorkpieceIndex() const { return FNextWorkpieceIndex; }
    void SetNextWorkpieceIndex(int Value) { FNextWorkpieceIndex = Value; }

    // --- current panel
    const TVektor &AktPanel() const { return FAktPanel; }
    Extended AktPanelX() const { return FAktPanel.x; }
    Extended AktPanelY() const { return FAktPanel.y; }
    Extended AktPanelZ() const { return FAktPanel.z; }
    const TVektor &ParkPosition() const { return FParkPosition; }
    bool UseFinalX() const { return FUseFinal[0]; }
    bool UseFinalY() const { return FUseFinal[1]; }
    bool UseFinalZ() const { return FUseFinal[2]; }
    Extended GetSafetyDist(int I) const;
    void SetSafetyDist(int I, Extended Value);
    int Anschlag() const { return FAnschlag; }
    // Values <= 0 become 1; the edge is the configuration's edge at that position.
    void SetAnschlag(int Value);
    const TEdgeRec &AktEdge() const { return FAktEdge; }
    void SetAktEdge(const TEdgeRec &Value);
    int AktTable() const { return FAktTable; }
    const TVektor &Offset() const { return FOffset; }
    void SetOffset(const TVektor &Value);
    const TVektor &AktEdgeOffset() const { return FAktEdgeOffset; }
    const TVektor &AktPanelOffsetRel() const { return FAktPanelOffsetRel; }
    const TVektor &AktPanelOffsetAbs() const { return FAktPanelOffsetAbs; }
    const TVektor &EdgeOffset() const { return FEdgeOffset; }
    int EdgeX() const { return FAktEdge.EdgeX; }
    int EdgeY() const { return FAktEdge.EdgeY; }
    int EdgeZ() const { return 0; }
    // The smaller of the Z1 axis' upper limit and the option SafeZ.
    Extended SafeZ() const;
    // The positions of the axes X1, Y1 and Z1.
    TVektor StartPosition() const;
    Extended SafetyDistTop() const;
    Extended CalcOverallWorkpieceSafety() const;

    // --- current tool
    const TToolRec &AktToolRec() const { return FAktToolRec; }
    int AktToolRecIndex() const { return FAktToolRecIndex; }
    const TVektor &ToolKorr() const { return FToolKorr; }
    Extended ToolRot() const { return FToolRot; }
    void SetToolRot(Extended Value);
    Extended ToolSlope() const { return FToolSlope; }
    void SetToolSlope(Extended Value);
    // Degrees.
    Extended ToolOriDrehung() const { return FToolOriDrehung; }
    void SetToolOriDrehung(Extended Value);
    Extended ToolOriNeigung() const { return FToolOriNeigung; }
    void SetToolOriNeigung(Extended Value);
    Extended COffsetDeg() const { return FCOffsetDeg; }
    void SetCOffsetDeg(Extended Value);
    int SelectedToolCarrier() const { return FSelectedToolCarrier; }
    void SetSelectedToolCarrier(int Value);

    // --- NC output
    const QStringList &Text() const { return FText; }
    QStringList &Text() { return FText; }
    const QStringList &SaugerPosList() const { return FSaugerPosList; }
    bool NC_Open() const { return FNC_Open; }
    const QString &AktProgName() const { return FAktProgName; }
    int AktFace() const { return FAktFace; }
    void SetAktFace(int Value) { FAktFace = Value; }
    Extended AktMaxTiefe() const { return FAktMaxTiefe; }
    void SetAktMaxTiefe(Extended Value) { FAktMaxTiefe = Value; }
    // An object the machine cannot write is not left out silently: the request lists
    // it with its item.
    // Error: the code the item is marked with in the drawing (0: not marked).
    void ReportSkipped(int ItemId, int SubItemId, const QString &Reason, bool NamePart = false, int Error = 0);
    // The object being written (its item), for reports from the output operations.
    void SetCurrentItem(int ItemId, int SubItemId)
    {
        FCurrentItemId = ItemId;
        FCurrentSubItemId = SubItemId;
    }
    void ReportCurrentSkipped(const QString &Reason) { ReportSkipped(FCurrentItemId, FCurrentSubItemId, Reason); }
    const std::vector<TNcSkippedObject> &SkippedObjects() const { return FSkipped; }
    bool Active() const { return FActive; }
    void SetActive(bool Value);

    // --- next tool
    int NextTool() const { return FNextTool; }
    int NextHead() const { return FNextHead; }
    int NextTNr() const { return FNextTNr; }
    const TToolSet &NextTools() const { return FNextTools; }
    int NextDiffTool() const { return FNextDiffTool; }
    void SetNextDiffTool(int Value);
    int NextDiffToolNr() const { return FNextDiffToolNr; }
    const TToolSet &NextDiffTools() const { return FNextDiffTools; }
    void SetNextDiffTools(const TToolSet &Value) { FNextDiffTools = Value; }
    const QString &NextDiffToolInfo() const { return FNextDiffToolInfo; }
    // The next different tool found for an object answers also for the object after it
    // when that has the same tools: a run of equal drillings is looked through once, not
    // once per drilling. Next is the object the answer holds for; reset with every program.
    struct TNextDiffMemo {
        const void *Next = nullptr;
        bool Valid = false;
        int Tool = 0;
        TToolSet Tools;
        int Found = 0;
        TToolSet FoundTools;
    };
    TNextDiffMemo &NextDiffMemo() { return FNextDiffMemo; }
    int LeadingToolNr() const { return FLeadingToolNr; }
    void SetLeadingToolNr(int Value) { FLeadingToolNr = Value; }
    int FollowingToolNr() const { return FFollowingToolNr; }
    void SetFollowingToolNr(int Value) { FFollowingToolNr = Value; }

    // --- frame
    const TMatrix4e &LocalMatrix() const { return FLocalMatrix; }
    bool HasTransformation() const { return FHasTransformation; }
    const TVektor &AktPos() const { return FAktPos; }
    void SetAktPos(const TVektor &Value) { FAktPos = Value; }
    // The working plane of the object being written (degrees) and the tool orientation
    // relative to it; the post-processor sets up its frame from them.
    void SetAktPlane(const TVektor &Origin, Extended Rotation, Extended Slope)
    {
        FAktOrigin = Origin;
        FAktRotation = Rotation;
        FAktSlope = Slope;
    }
    const TVektor &AktOrigin() const { return FAktOrigin; }
    Extended AktRotation() const { return FAktRotation; }
    Extended AktSlope() const { return FAktSlope; }
    Extended AktToolRotation() const { return FAktToolRotation; }
    Extended AktToolSlope() const { return FAktToolSlope; }
    void SetAktToolOrientation(Extended Rotation, Extended Slope)
    {
        FAktToolRotation = Rotation;
        FAktToolSlope = Slope;
    }
    bool ProgrammedStop() const { return FProgrammedStop; }
    void SetProgrammedStop(bool Value) { FProgrammedStop = Value; }
    void SetAktOrigin(const TVektor &Value) { FAktOrigin = Value; }
    void SetAktRotation(Extended Value) { FAktRotation = Value; }
    void SetAktSlope(Extended Value) { FAktSlope = Value; }

    // --- public virtual operations
    virtual void AddMainProg(QStringList &List, int Tag);
    virtual void AdjustInversCompare() { }
    virtual void Bogen(Extended X, Extended Y, Extended Z, Extended C, Extended XM, Extended YM,
        Extended ZM, bool ClockWise, int Turns, TCorrection Korrektur, int Vorschub, int Ebene)
        = 0;
    virtual void CalcFields();
    virtual bool CanOptimize(const TNC_Obj &Obj) const;
    virtual void ChangeTool(
        TToolSet &Tools, int RefTool, int ToolCarr, const TVektor &NextPos, Extended NextC)
        = 0;
    virtual void ChangeTransformation(Extended OffsetX, Extended OffsetY, Extended OffsetZ,
        Extended Drehung, Extended Neigung);
    virtual void CheckNextTool(int Tl, int Fix, const TToolSet &Tls);
    virtual bool CheckToolChange(int N) const;
    virtual bool CheckToolDirection(int Side) const;
    // Err: 0, or the first axis limit exceeded (tool error codes 5 to 10).
    virtual bool CheckToolRange(TVektor Min, TVektor Max, TVektor &P0, TVektor &P1, int &Err);
    virtual void ClearPos();
    virtual void ClearTransformation();
    virtual void CloseNC();
    virtual void CopyToNc(const QString &AFileName);
    virtual void AfterKontur() { }
    virtual void BeforeKontur() { }
    virtual void DoKakPos(Extended X, Extended Y);
    virtual bool DoToolRotKak(Extended Drehung, Extended Neigung);
    virtual void Ende(Extended X, Extended Y, Extended Z, int B, int Abfahren) = 0;
    virtual void Ende1(Extended X, Extended Y, Extended Z, bool Last, int Abfahren);
    virtual void GenerateSaugerPosProg(const QStringList &PosList);
    virtual void Gerade(Extended X, Extended Y, Extended Z, Extended C, TCorrection Korrektur,
        int Vorschub)
        = 0;
    virtual Extended GetCheckMaxTiefe(Extended T) const;
    virtual Extended GetDrillChangeTime(const TNC_Obj *A, const TNC_Obj *B) const;
    virtual Extended GetHeadChangeTime(const TNC_Obj *A, const TNC_Obj *B) const;
    virtual Extended GetDurchbohrtiefe(int Side) const;
    virtual void GetKorrection(int Werkzeug);
    virtual int GetPriority(int N) const;
    virtual Extended GetRapidTime(Extended Dist) const;
    virtual void GetStart(TVektor &P) const;
    virtual int GetToolKennNr(int N) const;
    virtual int GetToolNr(int N) const;
    virtual bool HandlesLR(const TNC_Obj &Obj) const;
    virtual void Header(const QString &AProgName);
    virtual bool LoadConfiguration(const QString &FileName, bool Reload);
    virtual QString NC_Byte(int B) const;
    virtual QString NC_Real(Extended R) const;
    virtual void OffsetChanged() { }
    virtual void OpenNC();
    virtual Extended RangeFeed(Extended AValue) const;
    virtual void Reset();
    virtual void Rotate(Extended C) = 0;
    virtual void SaugerPos(const TVektor &P);
    virtual void Schnitt(const TVektor &P0, const TVektor &P1, Extended C, Extended Neig,
        int Vorschub, int HVorschub, int Tool, int TCarr, int TCarr0, TCorrection Korr,
        int EndePar, TToolSet &Tools);
    virtual void SetFields(const QString &Value);
    virtual void SetPanel(Extended DX, Extended DY, Extended DZ, const TVektor &Fin);
    virtual void Start(Extended X, Extended Y, Extended Z, Extended C, Extended Tiefe,
        int Vorschub, TCorrection Korrektur, int Anfahren, int Werkzeug, int TCarr, int TCarr0,
        TToolSet &Tools)
        = 0;
    virtual void ToolOptimizeStart() { }
    virtual void ToolOptimizeEnd() { }
    virtual void ToolOptimizeDo(int Tool, const TToolSet &Tools);
    virtual Extended GetToolChangeTime(int T1, int T2) const;
    virtual bool HasOwnConfig() const { return false; }
    virtual QString MakeNCName(const QString &FileName) const;
    virtual Extended CalcSpeed() const;
    virtual Extended CalcFeed(Extended F, Extended Speed) const;
    virtual QString ToolNrList(int Head, const TToolSet &Tools) const;

    // --- non-virtual operations
    void G0(Extended X, Extended Y, Extended Z, Extended C, Extended B);
    void G0(TCorrection K, Extended X, Extended Y, Extended Z, Extended C, Extended B);
    void G0Rel(Extended X, Extended Y, Extended Z);
    void G0Rel(TCorrection K, Extended X, Extended Y, Extended Z);
    void G1(Extended X, Extended Y, Extended Z, Extended C, Extended F);
    void G1(TCorrection K, Extended X, Extended Y, Extended Z, Extended C, Extended F);
    void G1Rel(Extended X, Extended Y, Extended Z, Extended F);
    void G1Rel(TCorrection K, Extended X, Extended Y, Extended Z, Extended F);
    static TVektor DefPoint(const TVektor &P, const TVektor &Def);
    static TVektor AddDefPoint(const TVektor &P, const TVektor &Def);
    int FeedPercent(Extended F, Extended Max) const;
    int GetHeadNr(int N) const;
    int IndexOfToolNr(int ToolNr) const;
    TVektor ProjToSide(int Side, const TVektor &P) const;
    bool InsidePanel(const TVektor &P) const;
    bool IsOnEdgeX(const TVektor &P, Extended Eps) const;
    bool IsOnEdgeY(const TVektor &P, Extended Eps) const;
    bool IsOutOfPanel(const TVektor &P, Extended Eps) const;
    bool Is5AxisSaege(int Tool) const;
    int OptToolNr(int ToolNr) const;
    Extended SideRotation(int Side) const;
    Extended NormC(Extended C) const;
    Extended NormB(Extended B) const;
    TVektor ToMachineCoords(const TVektor &P) const;
    // IVisitor: Target's accept with this machine as visitor.
    void Visit(IInterface *Target) override;

protected:
    virtual void CalcOffsets();
    virtual bool GetToolInfo(int Index, int &Head, int &ToolNr) const;
    virtual Extended SignX(Extended V) const;
    virtual Extended SignY(Extended V) const;
    virtual Extended SignZ(Extended V) const;
    virtual Extended SignRelX(Extended V) const { return SignX(V); }
    virtual Extended SignRelY(Extended V) const { return SignY(V); }
    virtual Extended SignRelZ(Extended V) const { return SignZ(V); }
    TVektor SignRelVektor(const TVektor &P) const;
    // The Global options from UsePocketCorrect on; post-processors read their own
    // options after calling the base.
    virtual void ReadGlobalOptions();
    virtual void ReadPriorities();
    virtual void AddNcLine(const QString &S);
    virtual void AddNcLines(const QStringList &L);
    virtual void AddPosLine(const QString &S);
    virtual void AddPosLines(const QStringList &L);
    virtual void SetNextTool(int Tl, TToolSet Tls, int ToolNr, int Head);
    virtual void CalcToolKorr();
    virtual void ActiveChanged();
    virtual void WorkPieceChanged() { }
    virtual void WorkPieceChanging() { }
    virtual void COffsetChanged() { }
    virtual void RapidMove(TCorrection K, Extended X, Extended Y, Extended Z, Extended C,
        Extended B)
        = 0;
    virtual void RapidMoveRel(TCorrection K, Extended X, Extended Y, Extended Z) = 0;
    virtual void FeedMove(TCorrection K, Extended X, Extended Y, Extended Z, Extended C,
        Extended F)
        = 0;
    virtual void FeedMoveRel(TCorrection K, Extended X, Extended Y, Extended Z, Extended F) = 0;

    // The edge of a work piece's stop: the first edge with that EdgeId when it is enabled,
    // else the first enabled edge, else none (a cleared record).
    TEdgeRec EdgeOfStop(int Stop) const;
    // The axis record used by the current tool for X (1), Y (2) or Z (3).
    const TAxisRec &ToolAxis(int Coordinate) const;

    // Writer state of the post-processors.
    TNcFolders FFolders;
    std::unique_ptr<TCustomIniFile> FIni;
    QString FName;
    QString FExtension;
    QString FNcPath;
    QString FAktConfigName;
    QString FOrgFileName;
    TMachineConfig FConfig;
    TNcMachineOptions FOptions;
    TNcMachineCaps FCaps;
    TNcContext FContext;
    std::vector<Extended> FConPos;

    std::vector<const TWorkPieceData *> FWorkPieces;
    int FAktWorkPieceIndex = -1;
    const TWorkPieceData *FAktWorkPiece = nullptr;
    int FNextWorkpieceIndex = -1;

    TVektor FAktPanel;
    TVektor FParkPosition;
    std::array<bool, 3> FUseFinal {};
    std::array<Extended, 6> FSafetyDist {};
    int FAnschlag = 0;
    TEdgeRec FAktEdge;
    int FAktTable = 0;
    TVektor FOffset;
    TVektor FAktEdgeOffset;
    TVektor FAktPanelOffsetRel;
    TVektor FAktPanelOffsetAbs;
    TVektor FEdgeOffset;
    int FAktField = 0;

    TToolRec FAktToolRec;
    int FAktToolRecIndex = 0;
    TVektor FToolKorr;
    Extended FToolRot = 0;
    Extended FToolSlope = 0;
    Extended FToolOriDrehung = 0;
    Extended FToolOriNeigung = 0;
    Extended FCOffsetDeg = 0;
    int FSelectedToolCarrier = 0;

    QStringList FText;
    QStringList FSaugerPosList;
    bool FNC_Open = false;
    Extended FLastF = KeinPunktWert;
    Extended FLastS = KeinPunktWert;
    QString FAktProgName;
    int FAktFace = 0;
    int FAktTool = 0;
    int FAktTNr = 0;
    int FAktHead = 0;
    int FAktDNr = 0;
    TVektor FAktPos = KeinPunkt;
    Extended FAktPosC = KeinPunktWert;
    TVektor FAktOrigin;
    Extended FAktRotation = 0;
    Extended FAktSlope = 0;
    Extended FAktToolRotation = 0;
    Extended FAktToolSlope = 0;
    Extended FAktMaxTiefe = 0;
    bool FProgrammedStop = false;
    bool FActive = false;

    int FNextTool = 0;
    int FNextHead = 0;
    int FNextTNr = 0;
    TToolSet FNextTools;
    int FNextDiffTool = 0;
    int FNextDiffToolNr = 0;
    TToolSet FNextDiffTools;
    QString FNextDiffToolInfo;
    TNextDiffMemo FNextDiffMemo;
    int FLeadingToolNr = 0;
    int FFollowingToolNr = 0;

    TMatrix4e FLocalMatrix = IdentityMatrix4e;
    bool FHasTransformation = false;
    std::vector<TNcSkippedObject> FSkipped;
    int FCurrentItemId = 0;
    int FCurrentSubItemId = 0;
};
