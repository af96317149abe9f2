/*
 * Holds the state and default behaviour of a machine that turns work piece data into NC text.
 * Setup reads the options from an ini file and has to run before the methods that use them.
 * Selecting a work piece copies its panel, stop edge and offset, from which CalcOffsets and
 * CalcFields derive the panel's place on the machine; selecting a tool makes CalcToolKorr derive
 * the tool correction. ToMachineCoords joins both results, and CheckToolRange tests them against
 * the axis limits. Output lines are collected between OpenNC and CloseNC. A coordinate or angle
 * that is NaN means "not given" and is passed on as such.
 */
#include "Generator/OvBaseMachine.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Generator/OvNcErrors.h"
#include "Generator/OvNcFormat.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgWorkListManager.h"
#include "GlobalConfig/OvMachineNcFolder.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace
{
const QString cSectGlobal = QStringLiteral("Global");

// P taken through M; coordinates that are NaN stay NaN and count as 0 for the others.
TVektor MachineTransformKeepNaN(const TVektor &P, const TMatrix4e &M)
{
    // A NaN left in the vector would spread through the matrix product to the other coordinates.
    // The tests after the product must read P, because r then holds ordinary numbers throughout.
    const TVektor q { std::isnan(P.x) ? 0 : P.x, std::isnan(P.y) ? 0 : P.y,
        std::isnan(P.z) ? 0 : P.z };
    TVektor r = TransformVektorMatrix(q, M);
    if (std::isnan(P.x))
        r.x = KeinPunktWert;
    if (std::isnan(P.y))
        r.y = KeinPunktWert;
    if (std::isnan(P.z))
        r.z = KeinPunktWert;
    return r;
}

// Converts an offset per axis by the mode of the stop edge: mode 0 keeps it, 1 halves it, 2
// negates it, so 10 becomes 10, 5 or -10. Another mode throws ENcRangeError, which ends
// CalcOffsets before it has changed a field.
TVektor MachineMapOffset(const TVektor &V, int ModeX, int ModeY, int ModeZ)
{
    auto map = [](Extended X, int Mode) -> Extended {
        switch (Mode) {
        case 0: return X;
        case 1: return X / 2;
        case 2: return -X;
        default: throw ENcRangeError();
        }
    };
    return { map(V.x, ModeX), map(V.y, ModeY), map(V.z, ModeZ) };
}

constexpr Extended cMachineDegToRad = Pi / 180;
} // namespace

TMachine::TMachine() = default;

TMachine::~TMachine() = default;

// The ini file is opened first, since everything from SafeZ down is read through FIni, including
// what ReadGlobalOptions and ReadPriorities fetch. A blank IniName selects the ini named Default
// in the configuration folder.
void TMachine::Setup(const QString &AName, const QString &Ext, const QString &IniName,
    const QString &APath, const TNcFolders &Folders)
{
    FFolders = Folders;
    QString ini = IniName.trimmed();
    if (ini.isEmpty())
        ini = QStringLiteral("Default");
    ini = AbsolutePath(Folders.ConfDir, ForceDefaultExt(ini, QStringLiteral("INI")));
    auto file = std::make_unique<TFastInifile>(ini, true);
    // Must be set through the local pointer here, because file is null after the move into FIni.
    file->SetFloatFormat(QStringLiteral("0.###"));
    FIni = std::move(file);
    FNcPath = ResolveMachineNcFolder(APath, Folders.CommonBaseDir);
    FExtension = Ext.toUpper();
    FName = AName;

    FOptions.SafeZ = FIni->ReadFloat(cSectGlobal, QStringLiteral("SafeZ"), 0);
    // Lower limit for the Z of the park position, applied in SetAktWorkPiece and SetPanel.
    FOptions.MinFinalZ = FIni->ReadFloat(cSectGlobal, QStringLiteral("MinDistZ"), 0);
    FOptions.MaxToolsPerStep
        = FIni->ReadInteger(QStringLiteral("NC-MODUL"), QStringLiteral("MaxToolsPerStep"), 24);
    // Kept below 100: an entry of 150 becomes 99, a missing one gives 95. There is no lower limit,
    // so small and negative entries pass unchanged.
    FOptions.OptimParam = FIni->ReadInteger(cSectGlobal, QStringLiteral("OptimParam"), 95);
    if (FOptions.OptimParam >= 100)
        FOptions.OptimParam = 99;
    // A 0 here or in Acceleration is a special case in GetRapidTime, not an infinitely slow
    // machine.
    FOptions.RapidSpeed = FIni->ReadFloat(cSectGlobal, QStringLiteral("RapidSpeed"), 1.0);
    FOptions.Acceleration = FIni->ReadFloat(cSectGlobal, QStringLiteral("Acceleration"), 0);
    FOptions.DrillChangeTime = FIni->ReadFloat(cSectGlobal, QStringLiteral("DrillChangeTime"), 0);
    FOptions.HeadChangeTime = FIni->ReadFloat(cSectGlobal, QStringLiteral("HeadChangeTime"), 0);
    FOptions.ToolChangeTime = FIni->ReadFloat(cSectGlobal, QStringLiteral("ToolChangeTime"), 10.0);
    ReadGlobalOptions();
    ReadPriorities();
}

QString TMachine::IniFileName() const
{
    return FIni ? FIni->FileName() : QString();
}

QString TMachine::AktConfig() const
{
    return QFileInfo(FAktConfigName).fileName();
}

// Reads through FIni without testing it, so the ini file has to be open already.
void TMachine::ReadGlobalOptions()
{
    FOptions.UsePocketCorrect = FIni->ReadBool(cSectGlobal, QStringLiteral("UsePocketCorrect"), false);
    FOptions.UsePocketDirectAttach
        = FIni->ReadBool(cSectGlobal, QStringLiteral("UsePocketDirectAttach"), false);
    FOptions.UsePocketHelix = FIni->ReadBool(cSectGlobal, QStringLiteral("UsePocketHelix"), false);
    FOptions.IsMultiHead = FIni->ReadBool(cSectGlobal, QStringLiteral("MultiHead"), false);
    FOptions.SmoothKonturHandler = FIni->ReadBool(cSectGlobal, QStringLiteral("SmoothKonturHandler"), false);
    QString wkl = FIni->ReadString(cSectGlobal, QStringLiteral("WorkList"), QString());
    if (wkl.contains(QLatin1Char('*'))) {
        const QFileInfo info(FIni->FileName());
        const QString base = QDir(info.path()).filePath(info.completeBaseName());
        wkl.replace(QLatin1Char('*'), base);
    }
    FOptions.FileNameWKL = wkl;
}

// A missing entry gets its own position in the key list as priority, so an ini without this
// section yields 0 for TX up to 5 for KN.
void TMachine::ReadPriorities()
{
    static const char *const keys[] = { "TX", "TA", "VB", "HB", "NT", "KN" };
    for (int i = 0; i < 6; ++i)
        FOptions.Prior[static_cast<size_t>(i)]
            = FIni->ReadInteger(QStringLiteral("Priority"), QString::fromLatin1(keys[i]), i);
}

// ----- work pieces -------------------------------------------------------------------------

void TMachine::SetWorkPieceCount(int Value)
{
    // Growing the list adds null entries and shrinking drops the last ones. The list holds plain
    // pointers and deletes nothing, so the pieces must be kept alive elsewhere. The current work
    // piece is not touched here.
    if (Value < 0)
        Value = 0;
    if (Value != WorkPieceCount())
        FWorkPieces.resize(static_cast<size_t>(Value), nullptr);
}

// Returns null for an index outside the list instead of failing; SetAktWorkPieceIndex relies on
// this to deselect the piece with a negative index.
const TWorkPieceData *TMachine::WorkPiece(int I) const
{
    if (I < 0 || I >= WorkPieceCount())
        return nullptr;
    return FWorkPieces[static_cast<size_t>(I)];
}

void TMachine::SetWorkPiece(int I, const TWorkPieceData *Value)
{
    EK_ASSERT(I >= 0 && I < WorkPieceCount());
    FWorkPieces[static_cast<size_t>(I)] = Value;
}

void TMachine::SetAktWorkPieceIndex(int Value)
{
    if (Value == FAktWorkPieceIndex)
        return;
    FAktWorkPieceIndex = Value < 0 ? -1 : Value;
    SetAktWorkPiece(WorkPiece(Value));
}

// Looks for the edge whose EdgeId is Stop and falls back to the first enabled edge if that one is
// disabled or absent. With edge 1 disabled and edge 2 enabled, stop 1 yields edge 2. The search
// ends at the first matching id, even if a later edge has the same one. With no enabled edge the
// result is a default record. Edges count from 1.
TEdgeRec TMachine::EdgeOfStop(int Stop) const
{
    for (int i = 1; i <= FConfig.EdgeCount(); ++i) {
        TEdgeRec edge = FConfig.Edge(i);
        if (edge.EdgeId == Stop) {
            if (edge.Enabled)
                return edge;
            break;
        }
    }
    for (int i = 1; i <= FConfig.EdgeCount(); ++i) {
        TEdgeRec edge = FConfig.Edge(i);
        if (edge.Enabled)
            return edge;
    }
    return TEdgeRec();
}

// Compares pointers, so changed data inside the same object is not taken over by calling this
// again. WorkPieceChanged runs once the pointer is new but before the fields below are copied, so
// code called from it still finds the previous panel and offset.
void TMachine::SetAktWorkPiece(const TWorkPieceData *W)
{
    if (W == FAktWorkPiece)
        return;
    WorkPieceChanging();
    FAktWorkPiece = W;
    WorkPieceChanged();
    if (W) {
        FAktPanel = W->Dim;
        FParkPosition = W->ParkPosition;
        if (FParkPosition.z < FOptions.MinFinalZ)
            FParkPosition.z = FOptions.MinFinalZ;
        FUseFinal = { W->UseFinX, W->UseFinY, W->UseFinZ };
        // The top distance can only grow from piece to piece here: after 20, a piece with 15 keeps
        // 20. Deselecting the piece sets it back to zero. The other five distances are simply
        // replaced.
        FSafetyDist[0] = std::max(W->SafetyDist[0], FSafetyDist[0]);
        for (size_t i = 1; i < 6; ++i)
            FSafetyDist[i] = W->SafetyDist[i];
        FAnschlag = std::max(W->Anschlag, 1);
        FAktEdge = EdgeOfStop(FAnschlag);
        FAktTable = FAktEdge.TableId;
        FOffset = W->Offset;
        // Panel, edge and offset must all be set by now, because CalcOffsets and CalcFields read
        // them. OffsetChanged comes last so that it finds the finished values.
        CalcOffsets();
        CalcFields();
        SetFields(W->Fields);
        OffsetChanged();
    } else {
        FAktPanel = NullVektor;
        FParkPosition = NullVektor;
        FOffset = NullVektor;
        FUseFinal = {};
        FSafetyDist = {};
        FAnschlag = 0;
        FAktTable = 0;
    }
}

// ----- current panel -----------------------------------------------------------------------

Extended TMachine::GetSafetyDist(int I) const
{
    EK_ASSERT(I >= 0 && I < 6);
    return FSafetyDist[static_cast<size_t>(I)];
}

void TMachine::SetSafetyDist(int I, Extended Value)
{
    EK_ASSERT(I >= 0 && I < 6);
    FSafetyDist[static_cast<size_t>(I)] = Value;
}

// The value is used as the position of the edge in the list, counted from 1, whereas EdgeOfStop
// compares the EdgeId. Zero and negative values count as 1, and a value past the last edge leaves
// a cleared record.
void TMachine::SetAnschlag(int Value)
{
    FAnschlag = Value <= 0 ? 1 : Value;
    if (FAnschlag <= FConfig.EdgeCount())
        FAktEdge = FConfig.Edge(FAnschlag);
    else
        FAktEdge.Clear();
    CalcFields();
}

void TMachine::SetAktEdge(const TEdgeRec &Value)
{
    FAktEdge = Value;
    CalcOffsets();
}

void TMachine::SetOffset(const TVektor &Value)
{
    FOffset = Value;
    CalcOffsets();
    CalcFields();
}

// Derives the panel offset in three stages: the offset mapped by the edge modes, then relative to
// the edge, then absolute on the machine. In mode 2 the panel lies on the negative side of the
// stop, so its size is subtracted. With offset 10, panel 800 and edge position 3000 in X, the
// stages are -10, -810 and 2190. In Z the panel thickness is added in each mode, so the Z offset
// refers to the panel's top.
void TMachine::CalcOffsets()
{
    FAktEdgeOffset = MachineMapOffset(FOffset, EdgeX(), EdgeY(), EdgeZ());
    FAktPanelOffsetRel = FAktEdgeOffset;
    if (EdgeX() == 2)
        FAktPanelOffsetRel.x -= FAktPanel.x;
    if (EdgeY() == 2)
        FAktPanelOffsetRel.y -= FAktPanel.y;
    FAktPanelOffsetRel.z = FAktPanel.z + FAktPanelOffsetRel.z;
    FAktPanelOffsetAbs = FAktPanelOffsetRel + FAktEdge.Position;
}

// Works like CalcOffsets but leaves out the work piece offset and treats Z like the other axes:
// edge position 3000 and panel 800 in mode 2 give 2200.
void TMachine::CalcFields()
{
    FEdgeOffset = FAktEdge.Position;
    if (EdgeX() == 2)
        FEdgeOffset.x -= FAktPanel.x;
    if (EdgeY() == 2)
        FEdgeOffset.y -= FAktPanel.y;
    if (EdgeZ() == 2)
        FEdgeOffset.z -= FAktPanel.z;
}

// The axis limit wins over the option, so a configured height above the travel of the first Z axis
// is cut down to it.
Extended TMachine::SafeZ() const
{
    return std::min(FConfig.Axis(cAxisZ1).RangeMax, FOptions.SafeZ);
}

TVektor TMachine::StartPosition() const
{
    return { FConfig.Axis(cAxisX1).Position, FConfig.Axis(cAxisY1).Position,
        FConfig.Axis(cAxisZ1).Position };
}

// Returns how far the other work pieces, with their own safety distance, rise above the clearance
// height of the current one. If the current height is 119 + 20 = 139 and another piece reaches 100
// + 50 + 20 = 170, the result is 31. Lower pieces do not count, as the result starts at 0, and
// null entries are skipped.
Extended TMachine::CalcOverallWorkpieceSafety() const
{
    if (FWorkPieces.empty() || !FAktWorkPiece)
        return 0;
    const Extended s = FSafetyDist[0];
    const Extended z = FAktPanelOffsetAbs.z;
    Extended result = 0;
    for (const TWorkPieceData *w : FWorkPieces) {
        if (!w || w == FAktWorkPiece)
            continue;
        const TEdgeRec edge = EdgeOfStop(std::max(w->Anschlag, 1));
        const Extended h = w->Offset.z + edge.Position.z + w->Dim.z + w->SafetyDist[0] - (s + z);
        result = std::max(result, h);
    }
    return result;
}

Extended TMachine::SafetyDistTop() const
{
    Extended result = FSafetyDist[0];
    // The extra height is added only if the next work piece is a different one; staying on the
    // same piece needs just its own distance.
    if (FNextWorkpieceIndex != FAktWorkPieceIndex)
        result += CalcOverallWorkpieceSafety();
    return result;
}

// ----- current tool ------------------------------------------------------------------------

void TMachine::SetToolRot(Extended Value)
{
    if (Value != FToolRot) {
        FToolRot = Value;
        CalcToolKorr();
    }
}

void TMachine::SetToolSlope(Extended Value)
{
    if (Value != FToolSlope) {
        FToolSlope = Value;
        CalcToolKorr();
    }
}

void TMachine::SetToolOriDrehung(Extended Value)
{
    if (Value != FToolOriDrehung) {
        FToolOriDrehung = Value;
        CalcToolKorr();
    }
}

void TMachine::SetToolOriNeigung(Extended Value)
{
    if (Value != FToolOriNeigung) {
        FToolOriNeigung = Value;
        CalcToolKorr();
    }
}

void TMachine::SetCOffsetDeg(Extended Value)
{
    // Compares with the last accepted value, so small changes add up until they exceed the
    // tolerance and are then taken over together. A NaN fails the comparison and is ignored.
    if (std::fabs(Value - FCOffsetDeg) > 0.001L) {
        FCOffsetDeg = Value;
        COffsetChanged();
    }
}

void TMachine::SetSelectedToolCarrier(int Value)
{
    if (Value != FSelectedToolCarrier) {
        FSelectedToolCarrier = Value;
        CalcToolKorr();
    }
}

// Werkzeug is the position in the tool list, not the tool number. Past the end of the list a
// default record is used, so the correction of the previous tool does not remain in effect.
void TMachine::GetKorrection(int Werkzeug)
{
    FAktToolRecIndex = Werkzeug;
    FAktToolRec = Werkzeug <= FConfig.ToolCount() ? FConfig.Tool(Werkzeug) : TToolRec();
    CalcToolKorr();
}

// Computes the correction vector that ToMachineCoords subtracts. The angles a and c are the
// requested orientation minus the one stored with the tool: 90 requested and 30 stored turn the
// vector by 60 degrees, and equal values do not turn it. The order of the tests matters, since a
// tool with Kardanik set is handled there even if Is5Axis is set too.
void TMachine::CalcToolKorr()
{
    const TToolRec &t = FAktToolRec;
    const Extended a = (FToolOriDrehung - t.Drehung) * cMachineDegToRad;
    const Extended c = (FToolOriNeigung - t.Neigung) * cMachineDegToRad;
    TVektor v;
    if (t.Kardanik) {
        // Adding PivotPunkt before the turn and removing it afterwards makes the vector turn about
        // the pivot. Both steps must stay together, or the result is shifted in Z.
        v = t.Korrekt + t.Position;
        v.z += t.PivotPunkt;
        v = NeigeUndDrehe(v, a, c);
        v.z -= t.PivotPunkt;
    } else if (t.Is5Axis) {
        v = NeigeUndDrehe(t.Korrekt + t.Position, a, c);
    } else if (!t.Rotating) {
        // Without rotation the tilt acts on Korrekt alone; Position is added afterwards and so
        // stays fixed.
        v = t.Korrekt;
        if (t.Sloping)
            v = NeigeUndDrehe(v, 0, c);
        v = v + t.Position;
    } else if (t.Sloping) {
        // This case starts from BaseKorrekt and uses the full requested angles instead of the
        // differences a and c. Position is added between tilt and turn, so it takes part in the
        // turn but not in the tilt.
        v = NeigeUndDrehe(t.BaseKorrekt, 0, -FToolOriNeigung * cMachineDegToRad) + t.Position;
        v = DreheVektor(v, FToolOriDrehung * cMachineDegToRad);
    } else {
        v = DreheVektor(t.Korrekt + t.Position, a);
    }
    const size_t carrier = static_cast<size_t>(FSelectedToolCarrier);
    // A carrier index that is negative or past the tool's list means no carrier offset.
    const TVektor carrierOffset = FSelectedToolCarrier >= 0 && carrier < t.ToolCarrierOffset.size()
        ? t.ToolCarrierOffset[carrier]
        : NullVektor;
    FToolKorr = v + t.BasePosition + carrierOffset;
}

// ----- NC output ---------------------------------------------------------------------------

void TMachine::SetActive(bool Value)
{
    if (Value != FActive) {
        FActive = Value;
        ActiveChanged();
    }
}

// Switches the shared work list to this machine's file, or back to the default if the machine is
// inactive or names no file. When changing machines, deactivate the old one first; otherwise its
// deactivation puts the default back over the file of the new one.
void TMachine::ActiveChanged()
{
    TGlbCfgWorkListManager *manager = GlbCfgWorkListManager();
    if (!manager)
        return;
    if (FActive && !FOptions.FileNameWKL.isEmpty())
        manager->SetWorklistFileName(FOptions.FileNameWKL);
    else
        manager->SetWorklistFileName(manager->DefaultFileName());
}

void TMachine::ReportSkipped(int ItemId, int SubItemId, const QString &Reason, bool NamePart, int Error)
{
    FSkipped.push_back({ ItemId, SubItemId, Reason, NamePart, Error });
}

// Value is a tool list index. A tool with number 12 gives the text "/ Next: T12"; an index without
// a tool number gives an empty text.
void TMachine::SetNextDiffTool(int Value)
{
    FNextDiffTool = Value;
    FNextDiffToolNr = GetToolNr(Value);
    FNextDiffToolInfo = FNextDiffToolNr == 0 ? QString()
                                             : QStringLiteral("/ Next: T") + QString::number(FNextDiffToolNr);
}

void TMachine::AddNcLine(const QString &S)
{
    FText.append(S);
}

void TMachine::AddNcLines(const QStringList &L)
{
    FText.append(L);
}

void TMachine::AddPosLine(const QString &S)
{
    FSaugerPosList.append(S);
}

void TMachine::AddPosLines(const QStringList &L)
{
    FSaugerPosList.append(L);
}

// Starts with empty output, so the lines of an earlier program must be fetched before this call.
// CloseNC leaves them in place.
void TMachine::OpenNC()
{
    if (FNC_Open)
        CloseNC();
    FText.clear();
    FSaugerPosList.clear();
    FNC_Open = true;
    FSkipped.clear();
    FNextDiffMemo = {};
    // NaN compares unequal to every number, so no first speed or feed can match these stored
    // values.
    FLastS = KeinPunktWert;
    FLastF = KeinPunktWert;
    FAktToolRec.Clear();
}

void TMachine::CloseNC()
{
    FNC_Open = false;
}

void TMachine::Reset()
{
    FNC_Open = false;
    FAktWorkPieceIndex = -1;
    SetAktWorkPiece(nullptr);
    // Set directly rather than through SetCOffsetDeg, so COffsetChanged is not called during a
    // reset.
    FCOffsetDeg = 0;
    FAktDNr = 0;
    FAktHead = 0;
    FAktTNr = 0;
    FAktTool = 0;
    FAktFace = 0;
}

void TMachine::Header(const QString &AProgName)
{
    FAktFace = 0;
    FAktTool = -1;
    FAktTNr = 0;
    FAktProgName = AProgName;
}

QString TMachine::NC_Byte(int B) const
{
    return B == -1 ? QString() : QString::number(B);
}

QString TMachine::NC_Real(Extended R) const
{
    return NcFormatReal(R, FCaps.NC_RealFormat);
}

void TMachine::SaugerPos(const TVektor &P)
{
    AddPosLine(NC_Real(P.x) + QLatin1Char(' ') + NC_Real(P.y));
}

// ----- virtual services --------------------------------------------------------------------

void TMachine::AddMainProg(QStringList &, int) { }

bool TMachine::CanOptimize(const TNC_Obj &) const
{
    return false;
}

bool TMachine::HandlesLR(const TNC_Obj &) const
{
    return false;
}

// If GetToolInfo finds no tool, the next tool noted earlier stays in place.
void TMachine::CheckNextTool(int Tl, int, const TToolSet &Tls)
{
    int head = 0;
    int toolNr = 0;
    if (GetToolInfo(Tl, head, toolNr))
        SetNextTool(Tl, Tls, toolNr, head);
}

// With Tl 0 the other arguments are ignored and the tool is looked up from FFollowingToolNr. If
// that number is not in the list, index and head become 0 while the number itself is kept.
void TMachine::SetNextTool(int Tl, TToolSet Tls, int ToolNr, int Head)
{
    if (Tl == 0) {
        ToolNr = FFollowingToolNr;
        Tl = IndexOfToolNr(ToolNr);
        Head = GetHeadNr(Tl);
        Tls = TToolSet { Tl };
    }
    FNextTool = Tl;
    FNextHead = Head;
    FNextTNr = ToolNr;
    FNextTools = Tls;
}

// For index 0 or one past the list, Head and ToolNr stay untouched. For a listed tool whose number
// is 0 both are written, although the result is false.
bool TMachine::GetToolInfo(int Index, int &Head, int &ToolNr) const
{
    if (Index == 0 || FConfig.ToolCount() == 0 || Index > FConfig.ToolCount())
        return false;
    Head = FConfig.Tool(Index).HeadNr;
    ToolNr = GetToolNr(Index);
    return ToolNr != 0;
}

bool TMachine::CheckToolChange(int N) const
{
    return N >= 1 && N <= FConfig.ToolCount() && FConfig.Tool(N).WechselSpindel;
}

bool TMachine::CheckToolDirection(int Side) const
{
    return Side == std::abs(FAktToolRec.Direc);
}

// A selector of 2 picks the second axis of a pair; other values, 0 included, pick the first.
// Coordinates other than 1 and 2 are treated as Z.
const TAxisRec &TMachine::ToolAxis(int Coordinate) const
{
    switch (Coordinate) {
    case 1: return FConfig.Axis(FAktToolRec.XAxis == 2 ? cAxisX2 : cAxisX1);
    case 2: return FConfig.Axis(FAktToolRec.YAxis == 2 ? cAxisY2 : cAxisY1);
    default: return FConfig.Axis(FAktToolRec.ZAxis == 2 ? cAxisZ2 : cAxisZ1);
    }
}

// Converts P0 and P1 to machine coordinates in place, even if the check fails, so passing the same
// points again would apply the offsets twice. Min and Max are copies and stay unchanged for the
// caller. Err gets the first violation found, lower limits before upper ones: a move too low in Y
// and too high in X reports teYMinus. Tools of class 3 are not checked in Z.
bool TMachine::CheckToolRange(TVektor Min, TVektor Max, TVektor &P0, TVektor &P1, int &Err)
{
    TVektor lower { ToolAxis(1).RangeMin, ToolAxis(2).RangeMin, ToolAxis(3).RangeMin };
    TVektor upper { ToolAxis(1).RangeMax, ToolAxis(2).RangeMax, ToolAxis(3).RangeMax };
    OrdneVektoren(lower, upper);
    Min = ToMachineCoords(Min);
    Max = ToMachineCoords(Max);
    OrdneVektoren(Min, Max);
    P0 = ToMachineCoords(P0);
    P1 = ToMachineCoords(P1);
    const bool checkZ = FAktToolRec.ToolClass != 3;
    if (Min.x < lower.x)
        Err = teXMinus;
    else if (Min.y < lower.y)
        Err = teYMinus;
    else if (checkZ && Min.z < lower.z)
        Err = teZMinus;
    else if (Max.x > upper.x)
        Err = teXPlus;
    else if (Max.y > upper.y)
        Err = teYPlus;
    else if (checkZ && Max.z > upper.z)
        Err = teZPlus;
    else
        Err = teNone;
    return Err == teNone;
}

void TMachine::ClearPos()
{
    FAktPos = KeinPunkt;
    FAktPosC = KeinPunktWert;
}

// Takes the current position back to untransformed coordinates before the matrix is dropped, so it
// still describes the same point. The inverse must therefore be formed before the identity is
// assigned.
void TMachine::ClearTransformation()
{
    TMatrix4e inverse = FLocalMatrix;
    MatrixInvertieren(inverse);
    FAktPos = MachineTransformKeepNaN(FAktPos, inverse);
    FLocalMatrix = IdentityMatrix4e;
    FHasTransformation = false;
}

// Clears the old transformation first, so the arguments are absolute and do not add up over calls.
// The steps are combined as shift, turn about Z, tilt about X; matrix products depend on this
// order. Steps with zero values are left out, and if all are zero, no transformation is active and
// the position stays as cleared.
void TMachine::ChangeTransformation(
    Extended OffsetX, Extended OffsetY, Extended OffsetZ, Extended Drehung, Extended Neigung)
{
    ClearTransformation();
    auto compose = [this](const TMatrix4e &Step) {
        MatrixMul(FLocalMatrix, Step, FLocalMatrix);
        FHasTransformation = true;
    };
    if (OffsetX != 0 || OffsetY != 0 || OffsetZ != 0)
        compose(TranslationMatrix(MakeVector3e(OffsetX, OffsetY, OffsetZ)));
    Extended s = 0;
    Extended c = 0;
    if (Drehung != 0) {
        SinCosGrad(Drehung, s, c);
        compose(RotMatrixZSinCos(s, c));
    }
    if (Neigung != 0) {
        SinCosGrad(-Neigung, s, c);
        compose(RotMatrixXSinCos(s, c));
    }
    if (FHasTransformation)
        FAktPos = MachineTransformKeepNaN(FAktPos, FLocalMatrix);
}

void TMachine::CopyToNc(const QString &) { }

void TMachine::DoKakPos(Extended, Extended) { }

bool TMachine::DoToolRotKak(Extended, Extended)
{
    return false;
}

void TMachine::Ende1(Extended X, Extended Y, Extended Z, bool Last, int Abfahren)
{
    Ende(X, Y, Z, Last ? 2 : 1, Abfahren);
}

void TMachine::GenerateSaugerPosProg(const QStringList &) { }

Extended TMachine::GetCheckMaxTiefe(Extended T) const
{
    return FCaps.CheckMaxTiefe ? std::min(T, FAktMaxTiefe) : T;
}

Extended TMachine::GetDrillChangeTime(const TNC_Obj *, const TNC_Obj *) const
{
    return FOptions.DrillChangeTime;
}

Extended TMachine::GetHeadChangeTime(const TNC_Obj *, const TNC_Obj *) const
{
    return FOptions.HeadChangeTime;
}

// Depth to go right through the panel from a side, plus the tool's Overlap. For a panel of 800 x
// 400 x 19 and an overlap of 2, side 1 gives 802, side 2 gives 402 and side 0 gives 21.
Extended TMachine::GetDurchbohrtiefe(int Side) const
{
    Extended size = 0;
    switch (Side) {
    case 1:
    case 3: size = FAktPanel.x; break;
    case 2:
    case 4: size = FAktPanel.y; break;
    default: size = FAktPanel.z; break;
    }
    return size + FAktToolRec.Overlap;
}

int TMachine::GetPriority(int N) const
{
    if (N < 0 || N >= static_cast<int>(FOptions.Prior.size()))
        return 0;
    return FOptions.Prior[static_cast<size_t>(N)];
}

Extended TMachine::GetRapidTime(Extended Dist) const
{
    if (IstNull(Dist))
        return 0;
    // Without a speed the distance itself serves as the measure, so longer moves still count for
    // more.
    if (FOptions.RapidSpeed == 0)
        return Dist;
    const Extended v = FOptions.RapidSpeed * 1000 / 60;
    if (FOptions.Acceleration == 0)
        return Dist / v;
    const Extended a = FOptions.Acceleration * 1000;
    const Extended e = std::sqrt(Dist * a);
    if (v >= e)
        return e / a;
    // Long move that reaches full speed: the time at speed v plus v / a for speeding up and
    // braking. RapidSpeed 60 gives v = 1000 and Acceleration 2 gives a = 2000, so a distance of
    // 1000 takes 1 + 0.5 = 1.5.
    return Dist / v + v / a;
}

void TMachine::GetStart(TVektor &P) const
{
    P = FParkPosition;
}

int TMachine::GetToolKennNr(int N) const
{
    return GetToolNr(N);
}

int TMachine::GetToolNr(int N) const
{
    if (N < 1 || N > FConfig.ToolCount())
        return 0;
    return FConfig.Tool(N).WerkzeugNr;
}

bool TMachine::LoadConfiguration(const QString &, bool)
{
    return true;
}

// AValue is in thousandths of the unit of MinFeed and MaxFeed: 5000 with a MaxFeed of 4 returns
// 4000. The upper limit is applied last and wins if the two conflict; a MaxFeed of 0 means no
// upper limit.
Extended TMachine::RangeFeed(Extended AValue) const
{
    Extended v = AValue * 0.001L;
    v = std::max(v, FAktToolRec.MinFeed);
    if (FAktToolRec.MaxFeed > 0)
        v = std::min(v, FAktToolRec.MaxFeed);
    return v * 1000;
}

// Builds a straight cut from Start, Gerade and Ende, which have to follow in this order. The angle
// C goes to Start only; Gerade receives KeinPunktWert for it. Vorschub applies to the start and
// HVorschub to the cut itself.
void TMachine::Schnitt(const TVektor &P0, const TVektor &P1, Extended C, Extended, int Vorschub,
    int HVorschub, int Tool, int TCarr, int TCarr0, TCorrection Korr, int EndePar, TToolSet &Tools)
{
    Start(P0.x, P0.y, 0, C, P0.z, Vorschub, Korr, 0, Tool, TCarr, TCarr0, Tools);
    Gerade(P1.x, P1.y, P1.z, KeinPunktWert, ck_keine, HVorschub);
    Ende(P1.x, P1.y, 0, EndePar, 0);
}

void TMachine::SetFields(const QString &) { }

void TMachine::SetPanel(Extended DX, Extended DY, Extended DZ, const TVektor &Fin)
{
    FAktPanel = { DX, DY, DZ };
    FParkPosition = Fin;
    if (FParkPosition.z < FOptions.MinFinalZ)
        FParkPosition.z = FOptions.MinFinalZ;
    CalcFields();
}

void TMachine::ToolOptimizeDo(int, const TToolSet &) { }

Extended TMachine::GetToolChangeTime(int T1, int T2) const
{
    return T1 == T2 ? 0 : FOptions.ToolChangeTime;
}

// The folder comes from FNcPath if set, else from FileName, else from TempDir. Only the last
// suffix is replaced: /jobs/door.v2.wpl with extension NC and no FNcPath becomes /jobs/door.v2.NC.
// A folder in FileName is recognised by a forward slash.
QString TMachine::MakeNCName(const QString &FileName) const
{
    QString n = FileName.trimmed();
    QString d;
    if (!n.isEmpty()) {
        const QFileInfo info(n);
        d = n.contains(QLatin1Char('/')) ? info.path() : QString();
        n = info.completeBaseName();
    }
    if (n.isEmpty())
        n = QStringLiteral("NoName");
    if (!FNcPath.isEmpty())
        d = FNcPath;
    if (d.isEmpty())
        d = FFolders.TempDir;
    return QDir(d).filePath(n + QLatin1Char('.') + FExtension);
}

Extended TMachine::CalcSpeed() const
{
    const TToolRec &t = FAktToolRec;
    Extended speed = t.Drehzahl;
    // Written as a negation so that a NaN also leads to the calculation. A cutting speed of 60 and
    // a diameter of 200 give 60 * 60000 / (200 * Pi), rounded to 5730. For class 2 twice Laenge
    // serves as the diameter, and a diameter near zero would make the division useless, so
    // MaxSpeed is taken.
    if (!(speed > 0)) {
        const Extended d = t.ToolClass == 2 ? 2 * t.Laenge : t.Durchmesser;
        if (std::fabs(d) <= 0.001L)
            speed = t.MaxSpeed;
        else
            speed = RoundHalfEven(t.Schnittspeed * 60000 / (d * Pi));
    }
    speed = std::max(speed, t.MinSpeed);
    if (t.MaxSpeed > 0)
        speed = std::min(speed, t.MaxSpeed);
    return speed;
}

// F is a percentage whose sign only selects the Z feed: -50 with a VorschubZ of 4 returns 2,
// without applying MinFeed and MaxFeed. If VorschubZ is not set, a negative F is treated like a
// positive one.
Extended TMachine::CalcFeed(Extended F, Extended Speed) const
{
    const TToolRec &t = FAktToolRec;
    const Extended r = std::fabs(F) * 0.01L;
    if ((FCaps.UseFeedZ || F < 0) && t.VorschubZ > 0)
        return r * t.VorschubZ;
    // Without a fixed feed it follows from the teeth: speed 18000, 2 teeth and 0.1 per tooth at
    // 100 percent give 3.6.
    Extended feed = t.Vorschub > 0 ? r * t.Vorschub : Speed * r * t.Schneiden * 0.001L * t.Zahnvorschub;
    feed = std::max(feed, t.MinFeed);
    if (t.MaxFeed > 0)
        feed = std::min(feed, t.MaxFeed);
    return feed;
}

QString TMachine::ToolNrList(int Head, const TToolSet &Tools) const
{
    QString result;
    for (int i : Tools) {
        if (i < 1 || i > FConfig.ToolCount() || FConfig.Tool(i).HeadNr != Head)
            continue;
        if (!result.isEmpty())
            result += QLatin1Char(',');
        result += QString::number(GetToolNr(i));
    }
    return result;
}

// ----- non-virtual operations --------------------------------------------------------------

void TMachine::G0(Extended X, Extended Y, Extended Z, Extended C, Extended B)
{
    RapidMove(ck_keine, X, Y, Z, C, B);
}

void TMachine::G0(TCorrection K, Extended X, Extended Y, Extended Z, Extended C, Extended B)
{
    RapidMove(K, X, Y, Z, C, B);
}

void TMachine::G0Rel(Extended X, Extended Y, Extended Z)
{
    RapidMoveRel(ck_keine, X, Y, Z);
}

void TMachine::G0Rel(TCorrection K, Extended X, Extended Y, Extended Z)
{
    RapidMoveRel(K, X, Y, Z);
}

void TMachine::G1(Extended X, Extended Y, Extended Z, Extended C, Extended F)
{
    FeedMove(ck_keine, X, Y, Z, C, F);
}

void TMachine::G1(TCorrection K, Extended X, Extended Y, Extended Z, Extended C, Extended F)
{
    FeedMove(K, X, Y, Z, C, F);
}

void TMachine::G1Rel(Extended X, Extended Y, Extended Z, Extended F)
{
    FeedMoveRel(ck_keine, X, Y, Z, F);
}

void TMachine::G1Rel(TCorrection K, Extended X, Extended Y, Extended Z, Extended F)
{
    FeedMoveRel(K, X, Y, Z, F);
}

// Coordinates given in P win, and Def only fills those that are NaN. If both are NaN, the result
// stays NaN.
TVektor TMachine::DefPoint(const TVektor &P, const TVektor &Def)
{
    return { std::isnan(P.x) ? Def.x : P.x, std::isnan(P.y) ? Def.y : P.y,
        std::isnan(P.z) ? Def.z : P.z };
}

TVektor TMachine::AddDefPoint(const TVektor &P, const TVektor &Def)
{
    return { std::isnan(Def.x) ? P.x + Def.x : Def.x, std::isnan(Def.y) ? P.y + Def.y : Def.y,
        std::isnan(Def.z) ? P.z + Def.z : Def.z };
}

int TMachine::FeedPercent(Extended F, Extended Max) const
{
    return RoundHalfEvenInt(RangeFeed(Max * F * 0.01L));
}

int TMachine::GetHeadNr(int N) const
{
    if (N < 1 || N > FConfig.ToolCount())
        return 0;
    return FConfig.Tool(N).HeadNr;
}

// Inverse of GetToolNr; the first tool wins if a number occurs twice. Numbers below 1 are refused,
// so a tool stored with number 0 cannot be found by it. The result 0 means not found, as list
// positions start at 1.
int TMachine::IndexOfToolNr(int ToolNr) const
{
    if (ToolNr < 1)
        return 0;
    for (int i = 1; i <= FConfig.ToolCount(); ++i)
        if (FConfig.Tool(i).WerkzeugNr == ToolNr)
            return i;
    return 0;
}

TVektor TMachine::ProjToSide(int Side, const TVektor &P) const
{
    TVektor r = P;
    switch (Side) {
    case 0: r.z = 0; break;
    case 1: r.x = 0; break;
    case 2: r.y = 0; break;
    case 3: r.x = FAktPanel.x; break;
    case 4: r.y = FAktPanel.y; break;
    case 5: r.z = FAktPanel.z; break;
    default: break;
    }
    return r;
}

bool TMachine::InsidePanel(const TVektor &P) const
{
    return PunktInRechteck(P, NullVektor, FAktPanel, 0.001L);
}

bool TMachine::IsOnEdgeX(const TVektor &P, Extended Eps) const
{
    return IsSameValue(P.x, 0, Eps) || IsSameValue(P.x, FAktPanel.x, Eps);
}

bool TMachine::IsOnEdgeY(const TVektor &P, Extended Eps) const
{
    return IsSameValue(P.y, 0, Eps) || IsSameValue(P.y, FAktPanel.y, Eps);
}

bool TMachine::IsOutOfPanel(const TVektor &P, Extended Eps) const
{
    return !PunktInRechteck(P, NullVektor, FAktPanel, Eps);
}

bool TMachine::Is5AxisSaege(int Tool) const
{
    if (Tool < 1 || Tool > FConfig.ToolCount())
        return false;
    const TToolRec t = FConfig.Tool(Tool);
    return t.Is5Axis && t.ToolClass == 2;
}

// ToolNr is a list position here. The key joins head, tool number and cutter number: head 2,
// number 15 and cutter 2 of a tool with several fixed drills give 20152. The parts stay distinct
// while the tool number is below 1000 and the cutter number below 10. Multi-spindle tools on one
// head share the same key, here 20000.
int TMachine::OptToolNr(int ToolNr) const
{
    if (ToolNr < 1 || ToolNr > FConfig.ToolCount())
        return 0;
    const TToolRec t = FConfig.Tool(ToolNr);
    int result = t.HeadNr * 10000;
    if (!t.IsMultiSpindle) {
        result += t.WerkzeugNr * 10;
        if (t.FixedDrills > 1)
            result += t.SchneidenNr;
    }
    return result;
}

Extended TMachine::SideRotation(int Side) const
{
    switch (Side) {
    case 2: return 90;
    case 3: return 180;
    case 4: return 270;
    default: return 0;
    }
}

// Changes the angle only if the tool uses C axis 1 or 2 and that axis is marked as rotary;
// otherwise C comes back as given.
Extended TMachine::NormC(Extended C) const
{
    if (std::isnan(C))
        return C;
    if (FAktToolRec.CAxis == 1 || FAktToolRec.CAxis == 2) {
        const TAxisRec &axis = FConfig.Axis(FAktToolRec.CAxis == 1 ? cAxisC1 : cAxisC2);
        if (axis.IsRot)
            return axis.EnsureRange(C);
    }
    return C;
}

Extended TMachine::NormB(Extended B) const
{
    if (std::isnan(B))
        return B;
    if (FAktToolRec.BAxis == 1 || FAktToolRec.BAxis == 2) {
        const TAxisRec &axis = FConfig.Axis(FAktToolRec.BAxis == 1 ? cAxisB1 : cAxisB2);
        // A range narrower than a turn would never end the second loop.
        if (axis.RangeMax - axis.RangeMin >= 360) {
            // With a range of -180 to 180, an angle of 270 becomes -90.
            while (B < axis.RangeMin)
                B += 360;
            while (B > axis.RangeMax)
                B -= 360;
        } else {
            // With a range of -95 to 95, an angle of -270 becomes 90, but 200 is returned
            // unchanged, so the result can still lie above the maximum.
            while (B < axis.RangeMin)
                B += 360;
        }
    }
    return B;
}

// Relies on FToolKorr and FAktPanelOffsetAbs being up to date, so tool, edge and offset must be
// set first. In X, a point at 100 with correction 30 and panel offset 2190 lands at 2260.
TVektor TMachine::ToMachineCoords(const TVektor &P) const
{
    return P - FToolKorr + FAktPanelOffsetAbs;
}

Extended TMachine::SignX(Extended V) const
{
    return FCaps.AxisX < 0 && !std::isnan(V) ? -V : V;
}

Extended TMachine::SignY(Extended V) const
{
    return FCaps.AxisY < 0 && !std::isnan(V) ? -V : V;
}

Extended TMachine::SignZ(Extended V) const
{
    return FCaps.AxisZ < 0 && !std::isnan(V) ? -V : V;
}

TVektor TMachine::SignRelVektor(const TVektor &P) const
{
    return { SignRelX(P.x), SignRelY(P.y), SignRelZ(P.z) };
}

void TMachine::Visit(IInterface *Target)
{
    if (auto *visited = Supports<IVisited>(Target))
        visited->Accept(this);
}
