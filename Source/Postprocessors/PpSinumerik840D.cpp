/*
 * Turns machining objects into numbered Sinumerik 840D blocks: program frame, work offsets, tool
 * changes, drillings, contours and tilted saw cuts. Cycle names come from the options; where one
 * is empty, the statement is left out or plain G code takes its place. Header must run before an
 * offset can be written, a contour runs through Start, then Gerade and Bogen, then Ende, and
 * CloseNC stops the tools and ends the program. The word builders compare each value with the
 * remembered position, angles, correction, feed and hood and leave out what has not changed, so
 * code that changes the frame or the tool has to drop that memory.
 */
#include "Postprocessors/PpSinumerik840D.h"
#include "Common/OvFileRead.h"

#include "Common/EkAppUtils.h"
#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Generator/OvNcErrors.h"
#include "Generator/OvNcFormat.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace
{
const QString c840DCycles = QStringLiteral("CYCLES");
} // namespace

TBase840D::TBase840D() = default;

// ----- options -----------------------------------------------------------------------------

void TBase840D::ReadGlobalOptions()
{
    TPpSinumerik840DBase::ReadGlobalOptions();
    const TCustomIniFile &ini = *FIni;
    const QString system = QStringLiteral("SYSTEM");
    FCaps.HasCorrect = ini.ReadBool(system, QStringLiteral("UseCorrection"), true);
    FCaps.CheckLeftRight = ini.ReadBool(system, QStringLiteral("CheckLeftRight"), true);
    FCaps.DirectCorrect = ini.ReadBool(system, QStringLiteral("DIRECTCORRECT"), true);
    FMaxBitSpindle = ini.ReadInteger(system, QStringLiteral("MaxBitSpindle"), 16);
    FMinDrillsArraySize = ini.ReadInteger(system, QStringLiteral("MinDrillsArraySize"), 1);
    FMinArcDist = ini.ReadFloat(system, QStringLiteral("MinArcDist"), 0);
    FStepInit = ini.ReadInteger(QStringLiteral("PROG"), QStringLiteral("STEPINIT"), 0);
    FStepSize = ini.ReadInteger(QStringLiteral("PROG"), QStringLiteral("STEPSIZE"), 10);
    const QString tools = QStringLiteral("TOOLS");
    const int firstVer = ini.ReadInteger(tools, QStringLiteral("FIRSTVER"), 1);
    const int firstHor = ini.ReadInteger(tools, QStringLiteral("FIRSTHOR"), 1);
    // Face 0 falls back to FIRSTVER, faces 1 to 5 to FIRSTHOR; a FirstDrillNrFace entry overrides
    // the number of its own face.
    for (int face = 0; face < 6; ++face)
        FOffsetTFace[static_cast<size_t>(face)] = ini.ReadInteger(
            tools, QStringLiteral("FirstDrillNrFace%1").arg(face), face == 0 ? firstVer : firstHor);
    // HoodWord takes the first index whose limit reaches the height, so the limits have to rise
    // with the index to be of use.
    for (int i = 0; i < 10; ++i)
        FHaubenPos[static_cast<size_t>(i)] = ini.ReadFloat(QStringLiteral("HoodPos"), QString::number(i), 0);
    const char *const axes[] = { "X", "Y", "Z", "C", "B" };
    // Names are stored from index 1 on: X is 1, C is 4 and B is 5. AxisWord therefore adds 1 to
    // its zero-based axis.
    for (int i = 0; i < 5; ++i) {
        const QString key = QString::fromLatin1(axes[i]);
        FAxName[static_cast<size_t>(i + 1)] = ini.ReadString(QStringLiteral("AxName"), key, key);
    }
    const QString mainProg = ini.ReadString(QStringLiteral("Global"), QStringLiteral("MainProgDef"), QString());
    FMainProg.clear();
    if (!mainProg.trimmed().isEmpty()) {
        QByteArray bytes;
        // The template is taken over only when ReadFileContent returns an empty text; otherwise
        // FMainProg stays empty and AddMainProg adds nothing.
        if (ReadFileContent(AbsolutePath(FFolders.ConfDir, mainProg), cMaxTextFileSize, bytes).isEmpty())
            FMainProg = SplitTextLines(DecodeAnsiText(bytes));
    }
    auto cycle = [&](const char *Key, const QString &Default = QString()) {
        return ini.ReadString(c840DCycles, QString::fromLatin1(Key), Default);
    };
    T840DCycles &c = FCycles;
    c.InitProgram = cycle("INITPROGRAM");
    c.EndProgram = cycle("ENDPROGRAM");
    c.Return = cycle("RETURN", QStringLiteral("RET"));
    c.SetOffset = cycle("SETOFFSET");
    c.PanelParams = cycle("PANELPARAMS");
    c.RestoreOffset = cycle("RESTOREOFFSET");
    c.SetFace = cycle("SETFACE");
    c.SetRotation = cycle("SETROTATION");
    c.ToolRot = cycle("TOOLROT");
    c.ToolDyn = cycle("TOOLDYN");
    c.StopDrills = cycle("STOPDRILLS");
    c.StopTools = cycle("STOPTOOLS");
    c.UserStop = cycle("USERSTOP", QStringLiteral("M00"));
    c.Park = cycle("PARK");
    c.ChangeToolPos = cycle("CHANGETOOLPOS");
    c.ChangeTool = cycle("CHANGETOOL");
    if (c.ChangeTool.isEmpty())
        c.ChangeTool = c.ChangeToolPos;
    c.ChangeEdge = cycle("CHANGEEDGE");
    // CHANGEEDGENR wins over CHANGEEDGE, whose value just read serves as the default.
    c.ChangeEdge = cycle("CHANGEEDGENR", c.ChangeEdge);
    c.BeforeKontur = cycle("BEFOREKONTUR");
    c.AfterKontur = cycle("AFTERKONTUR");
    c.StartKontur = cycle("STARTKONTUR");
    c.EndKontur = cycle("ENDKONTUR");
    c.SetDrills = cycle("SETDRILLS");
    c.SetDrills2 = cycle("SETDRILLS2");
    c.Laser = cycle("LASER");
    for (int i = 0; i < 10; ++i)
        c.SetHood[static_cast<size_t>(i)] = ini.ReadString(c840DCycles, QStringLiteral("SETHOOD%1").arg(i), QString());
    FReturnOption = c.Return;
    // SetSubProgram may have run before the options were read, so the return text is derived again
    // here from the flag.
    FReturnText = FSubProgram ? QStringLiteral("RET") : FReturnOption;
    FCaps.CanSimulate = true;
    FCaps.CanHelix = true;
}

// ----- blocks and program frame ------------------------------------------------------------

int TBase840D::GetStep()
{
    // The number is advanced before use: with STEPINIT 0 and STEPSIZE 10 the first block is N10.
    FStep += FStepSize;
    return FStep;
}

// Motion texts bring their own leading blank, cycle calls do not, so exactly one blank follows the
// block number in both cases. A comment without text gives a line without a number and uses up no
// step; with both empty nothing is written.
void TBase840D::WriteBlock(const QString &Text, const QString &Comment)
{
    QString line;
    if (!Text.isEmpty()) {
        line = QLatin1Char('N') + QString::number(GetStep());
        if (!Text.startsWith(QLatin1Char(' ')))
            line += QLatin1Char(' ');
        line += Text;
    }
    if (!Comment.isEmpty())
        line += QStringLiteral("; ") + Comment;
    if (!line.isEmpty())
        AddNcLine(line);
}

QString TBase840D::Triple(const TVektor &V) const
{
    return NC_Real(V.x) + QLatin1Char(',') + NC_Real(V.y) + QLatin1Char(',') + NC_Real(V.z);
}

// FReturnText has to follow the flag, since CloseNC writes it into the program and the cup program
// without looking at the flag again.
void TBase840D::SetSubProgram(bool Value)
{
    FSubProgram = Value;
    FReturnText = Value ? QStringLiteral("RET") : FReturnOption;
}

// Besides building the name this sets the program kind: a name ending in SPF, in upper or lower
// case, makes CloseNC end with RET instead of the configured return.
QString TBase840D::MakeNCName(const QString &FileName) const
{
    const QString name = TPpSinumerik840DBase::MakeNCName(FileName);
    const bool sub = QFileInfo(name).suffix().compare(QLatin1String("SPF"), Qt::CaseInsensitive) == 0;
    // The name decides how the program ends; the writer keeps that state.
    const_cast<TBase840D *>(this)->SetSubProgram(sub);
    return name;
}

// Also forgets an offset still waiting for a header, so that it cannot reach the next program.
void TBase840D::Reset()
{
    TPpSinumerik840DBase::Reset();
    FStep = 0;
    FProgInit = false;
    FOffsetWaiting = false;
}

void TBase840D::Header(const QString &AProgName)
{
    TPpSinumerik840DBase::Header(AProgName);
    FAktOffset = NullVektor;
    FModal = true;
    // -1 differs from 0, the value for "no tool": a first ChangeTool to tool 0 is then not taken
    // for unchanged and still runs ClearTool.
    FAktTool = -1;
    FAktTNr = 0;
    FAktDNr = 0;
    FAktTurn = 0;
    // No real face equals -1, so the first SetValidFace gets through to WriteSetFace.
    FValidFace = -1;
    FAktFeed = -1;
    // Must be set before WriteProgramInit writes numbered blocks. The two comment lines below go
    // through AddNcLine and carry no number.
    FStep = FStepInit;
    FAktSpindles.clear();
    FAktRefTool = -1;
    FLastLeng = 0;
    AddNcLine(QStringLiteral("; ") + AProgName);
    AddNcLine(QStringLiteral("; ") + TVersionInfo::FileVersion());
    WriteProgramInit();
    // Has to be true before the waiting offset is handed on; otherwise SetWorkOffset would merely
    // store it again.
    FProgInit = true;
    if (FOffsetWaiting) {
        FOffsetWaiting = false;
        SetWorkOffset(FOffsetValues.x, FOffsetValues.y, FOffsetValues.z);
    }
    ClearPos();
}

void TBase840D::CloseNC()
{
    // An offset set from here on is held back instead of being written into the program that is
    // being closed.
    FProgInit = false;
    // Drilling spindles and a single tool have separate stop cycles. SelectDrills sets FAktTool to
    // 0, so after a drill block the second branch does not fire as well.
    if (DrillBlockActive()) {
        WriteStopDrills();
        FAktRefTool = 0;
        FAktSpindles.clear();
    }
    if (FAktTool > 0) {
        WriteStopTools();
        FAktTool = 0;
    }
    if (FCaps.ParkingEnabled)
        WritePark(FAktTable, FCaps.ParkCode);
    WriteProgramEnd();
    WriteBlock(FReturnText);
    AddCupLine(FReturnText);
    TPpSinumerik840DBase::CloseNC();
}

// Copies one section of the main program template. Lines starting with a dash separate the
// sections and are not copied; what stands before the first dash is section 0. With the lines A,
// -, B, -, C a Tag of 1 gives B, and a Tag beyond the last section gives nothing.
void TBase840D::AddMainProg(QStringList &List, int Tag)
{
    int section = 0;
    for (const QString &line : FMainProg) {
        if (line.startsWith(QLatin1Char('-'))) {
            ++section;
            if (section > Tag)
                break;
            continue;
        }
        if (section == Tag)
            List.append(line);
    }
}

void TBase840D::SetFields(const QString &Value)
{
    TPpSinumerik840DBase::SetFields(Value);
}

// ----- offsets and frames ------------------------------------------------------------------

void TBase840D::OffsetChanged()
{
    SetWorkOffset(FOffset.x, FOffset.y, FOffset.z);
    if (!std::isnan(FAktPos.z))
        G0(KeinPunktWert, KeinPunktWert, FAktPos.z, KeinPunktWert, KeinPunktWert);
}

void TBase840D::SetWorkOffset(Extended X, Extended Y, Extended Z)
{
    // Before the header there is no program to write into. The values are kept, a later call
    // replacing an earlier one, and Header calls again with the last ones.
    if (!FProgInit) {
        FOffsetWaiting = true;
        FOffsetValues = { X, Y, Z };
        return;
    }
    FAktOffset = { X, Y, Z };
    WritePanelParams();
    WriteSetOffset();
    // Position and C angle referred to the old zero point; the next move has to give its axes
    // again even if the numbers are equal.
    ClearPos();
    FAktC = KeinPunktWert;
}

void TBase840D::WritePanelParams()
{
    if (FCycles.PanelParams.isEmpty())
        return;
    // The edge codes are passed as 1 minus the code, so that code 2 arrives in the cycle as -1.
    WriteBlock(FCycles.PanelParams + QLatin1Char('(') + QString::number(1 - EdgeX()) + QLatin1Char(',')
        + QString::number(1 - EdgeY()) + QLatin1Char(',') + Triple(FAktPanel) + QLatin1Char(',')
        + Triple(FAktOffset) + QLatin1Char(')'));
}

void TBase840D::WriteSetOffset()
{
    if (FCycles.SetOffset.isEmpty())
        return;
    Extended x = FAktOffset.x;
    Extended y = FAktOffset.y;
    // For edge code 2 the offset is mirrored and the panel size taken off: an offset of 10 on a
    // panel of 800 becomes -810.
    if (EdgeX() == 2)
        x = -x - FAktPanel.x;
    if (EdgeY() == 2)
        y = -y - FAktPanel.y;
    // Panel thickness, offset and cup height add up to the height of the panel's top, where Z is
    // 0: 19 + 0 + 50 gives 69. Depths are therefore negative in the blocks.
    const Extended z = FAktPanel.z + FAktOffset.z + FCaps.SaugerHoehe;
    const QString text = FCycles.SetOffset + QLatin1Char('(') + QString::number(FAktEdge.OffsetId)
        + QLatin1Char(',') + Triple({ x, y, z }) + QLatin1Char(',') + NC_Real(SafeZ()) + QLatin1Char(')');
    WriteBlock(text);
    AddCupLine(text);
}

void TBase840D::WriteRestoreOffset()
{
    if (!FCycles.RestoreOffset.isEmpty()) {
        WriteBlock(FCycles.RestoreOffset);
        return;
    }
    // Without a cycle the programmable frames are cancelled by the bare statements, and the work
    // offset, which must survive, is set again afterwards.
    WriteBlock(QStringLiteral("TRANS"));
    WriteBlock(QStringLiteral("ROT"));
    WriteBlock(QStringLiteral("MIRROR"));
    WriteSetOffset();
}

// Goes with WriteRestoreOffset: the remembered position was counted in the frame just cancelled,
// so it must not suppress axis words after it.
void TBase840D::RestoreOffset()
{
    WriteRestoreOffset();
    ClearPos();
}

void TBase840D::WriteRotationFrame(const TVektor &Origin, Extended A)
{
    // No frame is written for a rotation near zero, and the remembered position stays valid in
    // that case.
    if (std::fabs(A) < 0.001L)
        return;
    if (!FCycles.SetRotation.isEmpty()) {
        WriteBlock(FCycles.SetRotation + QLatin1Char('(') + Triple(Origin) + QLatin1Char(',') + NC_Real(A)
            + QLatin1Char(')'));
    } else {
        // Turns about Origin: shift there, rotate, shift back. With Origin 100,50 and 90 degrees
        // the programmed point 110,50 lands on 100,60. The three statements are additive and must
        // keep this order.
        WriteBlock(QStringLiteral("ATRANS X") + NC_Real(Origin.x) + QStringLiteral(" Y") + NC_Real(Origin.y));
        WriteBlock(QStringLiteral("AROT Z") + NC_Real(A));
        WriteBlock(QStringLiteral("ATRANS X") + NC_Real(-Origin.x) + QStringLiteral(" Y") + NC_Real(-Origin.y));
    }
    ClearPos();
}

// Writes the face cycle on a change only. A tool change on the same face therefore does not repeat
// it, although the cycle text also names the tool.
void TBase840D::SetValidFace(int Value)
{
    if (Value == FValidFace)
        return;
    FValidFace = Value;
    WriteSetFace();
}

void TBase840D::WriteSetFace()
{
    if (FCycles.SetFace.isEmpty())
        return;
    WriteBlock(FCycles.SetFace + QLatin1Char('(') + QString::number(FValidFace) + QLatin1Char(',')
        + QString::number(FAktToolRec.WerkzeugNr) + QLatin1Char(',') + QString::number(FAktToolRec.SchneidenNr)
        + QLatin1Char(')'));
}

void TBase840D::TiltFrame()
{
    const Extended n = FAktToolRec.Neigung;
    // Only a tilted tool on a side face needs a frame; the same test in UntiltFrame keeps the two
    // calls paired.
    if (std::fabs(n) < 0.001L || FAktFace < 1 || FAktFace > 4)
        return;
    QString axis;
    Extended s = 1;
    TVektor v;
    // Faces 1 and 2 are turned about the sides at X 0 and Y 0, faces 3 and 4 about the opposite
    // sides at the panel's length and width. The sign makes a positive tilt lean the same way as
    // seen from each face.
    switch (FAktFace) {
    case 1: axis = QStringLiteral("Y"); s = 1; break;
    case 2: axis = QStringLiteral("X"); s = -1; break;
    case 3: axis = QStringLiteral("Y"); s = -1; v.x = FAktPanel.x; break;
    default: axis = QStringLiteral("X"); s = 1; v.y = FAktPanel.y; break;
    }
    // A positive tilt turns about the lower edge of the panel, a negative one about the upper
    // edge. On face 3 of a panel 800 long and 19 thick, a tilt of 10 gives a shift to X800 Z-19,
    // AROT Y-10 and the shift back.
    if (n > 0)
        v.z = -FAktPanel.z;
    WriteBlock(QStringLiteral("ATRANS X") + NC_Real(v.x) + QStringLiteral(" Y") + NC_Real(v.y) + QStringLiteral(" Z") + NC_Real(v.z));
    WriteBlock(QStringLiteral("AROT ") + axis + NC_Real(s * n));
    WriteBlock(QStringLiteral("ATRANS X") + NC_Real(-v.x) + QStringLiteral(" Y") + NC_Real(-v.y) + QStringLiteral(" Z") + NC_Real(-v.z));
    ClearPos();
}

// Undoes TiltFrame by turning about the same edge through the opposite angle. As the statements
// are additive, this cancels exactly only if face, tool data and panel are still the same and no
// other frame was added in between.
void TBase840D::UntiltFrame()
{
    const Extended n = FAktToolRec.Neigung;
    if (std::fabs(n) < 0.001L || FAktFace < 1 || FAktFace > 4)
        return;
    QString axis;
    Extended s = 1;
    TVektor v;
    switch (FAktFace) {
    case 1: axis = QStringLiteral("Y"); s = 1; break;
    case 2: axis = QStringLiteral("X"); s = -1; break;
    case 3: axis = QStringLiteral("Y"); s = -1; v.x = FAktPanel.x; break;
    default: axis = QStringLiteral("X"); s = 1; v.y = FAktPanel.y; break;
    }
    if (n > 0)
        v.z = -FAktPanel.z;
    WriteBlock(QStringLiteral("ATRANS X") + NC_Real(v.x) + QStringLiteral(" Y") + NC_Real(v.y) + QStringLiteral(" Z") + NC_Real(v.z));
    WriteBlock(QStringLiteral("AROT ") + axis + NC_Real(-s * n));
    WriteBlock(QStringLiteral("ATRANS X") + NC_Real(-v.x) + QStringLiteral(" Y") + NC_Real(-v.y) + QStringLiteral(" Z") + NC_Real(-v.z));
    ClearPos();
}

// ----- cycles ------------------------------------------------------------------------------

void TBase840D::WriteBeforeKontur()
{
    if (!FCycles.BeforeKontur.isEmpty())
        WriteBlock(FCycles.BeforeKontur);
}

void TBase840D::WriteAfterKontur(int N)
{
    if (!FCycles.AfterKontur.isEmpty())
        WriteBlock(FCycles.AfterKontur + QLatin1Char('(') + QString::number(N) + QLatin1Char(')'));
}

// The start cycle is written before the base class does its part, and AfterKontur writes the end
// cycle after it, so that the two enclose everything the base writes.
void TBase840D::BeforeKontur()
{
    WriteBeforeKontur();
    TPpSinumerik840DBase::BeforeKontur();
}

void TBase840D::AfterKontur()
{
    TPpSinumerik840DBase::AfterKontur();
    WriteAfterKontur(0);
}

void TBase840D::WriteStopDrills()
{
    if (!FCycles.StopDrills.isEmpty())
        WriteBlock(FCycles.StopDrills);
}

void TBase840D::WriteStopTools()
{
    if (!FCycles.StopTools.isEmpty())
        WriteBlock(FCycles.StopTools);
}

void TBase840D::WriteToolDyn()
{
    if (!FCycles.ToolDyn.isEmpty())
        WriteBlock(FCycles.ToolDyn);
}

void TBase840D::WriteUserStop()
{
    if (!FCycles.UserStop.isEmpty())
        WriteBlock(FCycles.UserStop);
}

// The tool's own C offset and the general one are added on output only: 90 with a tool offset of
// 15 and no general offset is written as 105. FAktToolRot keeps the bare angle, which
// SetToolRotation compares.
void TBase840D::WriteToolRot(Extended A)
{
    if (std::isnan(A) || FCycles.ToolRot.isEmpty())
        return;
    WriteBlock(FCycles.ToolRot + QLatin1Char('(') + NC_Real(A + FCOffsetDeg + FAktToolRec.OffsetC)
        + QLatin1Char(',') + QString::number(FAktDNr) + QLatin1Char(')'));
}

void TBase840D::WritePark(int Table, int Code)
{
    if (FCycles.Park.isEmpty())
        return;
    const QString text = FCycles.Park + QStringLiteral("(%1,%2)").arg(Table).arg(Code);
    WriteBlock(text);
    AddCupLine(text);
}

void TBase840D::SetToolRotation(Extended A)
{
    // The angle is brought into one turn before the comparison, so that -90 and 270 count as the
    // same orientation and no second cycle call is written.
    A = NormWinkel360(A);
    if (!std::isnan(FAktToolRot) && std::fabs(A - FAktToolRot) <= 0.001L)
        return;
    WriteToolRot(A);
    FAktToolRot = A;
    ClearPos();
}

// FAktToolRot does not contain the C offset, so the same angle under a new offset would look
// unchanged. Forgetting it makes the next SetToolRotation write the cycle again.
void TBase840D::COffsetChanged()
{
    FAktToolRot = KeinPunktWert;
}

void TBase840D::SaugerPos(const TVektor &P)
{
    WriteCupPosition(P.x, P.y, P.z);
}

// ----- tools -------------------------------------------------------------------------------

QString TBase840D::SpeedText() const
{
    // The sign of the transmission is dropped here because ChangeTool expresses the turning sense
    // by M3 or M4. A calculated speed of 18000 with a transmission of 1.5 gives S12000. A
    // transmission of 0 raises an object error, which the visitors turn into a skipped object.
    const Extended transmission = std::fabs(FAktToolRec.Transmission);
    if (transmission < 1e-12L)
        throw ENcObjectError(QCoreApplication::translate("TBase840D",
            "Werkzeug %1: Übersetzung 0, keine Drehzahl möglich").arg(FAktToolRec.WerkzeugNr));
    return QString::number(RoundHalfEvenInt(CalcSpeed() / transmission));
}

// Lets a caller distinguish the end of one contour from the end of work with this tool; FNextHead
// and FNextTNr must already describe the following tool.
bool TBase840D::HeadChangeFollows() const
{
    return FNextHead != FAktHead || FNextTNr != FAktTNr;
}

void TBase840D::SelectToolCarrier(int Value)
{
    // A negative carrier stands for the moving carrier given in the tool's data.
    if (Value < 0)
        Value = FAktToolRec.MovingToolCarrier;
    if (Value == FAktTCarr)
        return;
    FAktTCarr = Value;
    SetSelectedToolCarrier(Value);
    // Carriers have offsets of their own, so the same coordinates mean another place after the
    // switch.
    ClearPos();
}

// Drops what was valid for the previous tool only. Without it an unchanged feed, angle or position
// would be left out of the first blocks of the new tool, and its correction would count as already
// active.
void TBase840D::ClearToolData()
{
    FAktRefTool = -1;
    FAktSpindles.clear();
    ClearPos();
    FAktC = KeinPunktWert;
    FAktToolRot = KeinPunktWert;
    FAktKorr = ck_aus;
    FAktFeed = -1;
    FAktHaubenPos = 0;
}

// Writes one stop cycle at most: that of the drill block if one is active, otherwise that of the
// single tool. FAktTool becomes 0, not -1, so a repeated request for no tool on carrier 0 is
// recognised as unchanged.
void TBase840D::ClearTool()
{
    if (DrillBlockActive())
        WriteStopDrills();
    else if (FAktTool > 0)
        WriteStopTools();
    FAktTool = 0;
    FAktHead = 0;
    FAktTNr = 0;
    FAktDNr = 0;
    FAktTurn = 0;
    FAktTCarr = 0;
    ClearToolData();
}

// Writes the smallest change that reaches RefTool: nothing, the carrier, the edge, or a full tool
// change. Head, magazine, edge and turning sense are read from FAktToolRec, so the caller must
// have loaded the data of RefTool before.
void TBase840D::ChangeTool(TToolSet &, int RefTool, int ToolCarr, const TVektor &NextPos, Extended NextC)
{
    if (RefTool == FAktTool && ToolCarr == FAktTCarr)
        return;
    if (RefTool == 0) {
        ClearTool();
        return;
    }
    if (DrillBlockActive()) {
        WriteStopDrills();
        FAktRefTool = -1;
        FAktSpindles.clear();
    }
    if (RefTool == FAktTool) {
        SelectToolCarrier(ToolCarr);
        return;
    }
    const TToolRec &t = FAktToolRec;
    const int head = t.HeadNr;
    const int magazine = t.MagazinNr;
    const int tnr = GetToolNr(RefTool);
    const int d = t.SchneidenNr;
    // A negative transmission reverses the sense of rotation. A right-hand tool on such a spindle
    // needs M4, and a left-hand tool on it M3 again.
    const int turn = ((t.Transmission < 0) != t.TurnLeft) ? 4 : 3;
    // With the same tool number and turning sense the spindle keeps running, so a mere change of
    // edge writes no stop cycle.
    if (FAktTool > 0 && (tnr != FAktTNr || turn != FAktTurn))
        WriteStopTools();
    if (tnr != FAktTNr || turn != FAktTurn || ToolCarr != FAktTCarr) {
        // Horizontal tools other than class 2 travel at their safety height, the others at the
        // larger of approach and safety distance. With 30 and 20 and a face distance of 10 the
        // second group gets 40; a higher next position, say 55, wins over that.
        const Extended safe = t.Direc != 0 && t.ToolClass != 2 ? t.Sicherheit.z : std::max(t.AnfahrDistZ, t.Sicherheit.z);
        const Extended z = std::max(safe + GetSafetyDist(0), NextPos.z);
        WriteToolChange(head, magazine, tnr, d, ToolCarr, turn, NextPos, NextC, z);
    } else if (d != FAktDNr) {
        ChangeEdge(d, NextPos, NextC);
    }
    // The new state is recorded after the blocks are written. If the speed calculation throws, the
    // writer still holds the previous tool as the active one.
    FAktTool = RefTool;
    FAktHead = head;
    FAktTNr = tnr;
    FAktDNr = d;
    FAktTurn = turn;
    FAktTCarr = ToolCarr;
    SetSelectedToolCarrier(ToolCarr);
    ClearToolData();
}

void TBase840D::WriteToolChange(int, int, int T, int, int, int Turn, const TVektor &, Extended, Extended Z)
{
    // Calculated first because it can throw: no T word is then left behind without a speed.
    const QString speed = SpeedText();
    // The tool is raised to the given height before the change; X and Y stay where they are.
    G0(KeinPunktWert, KeinPunktWert, Z, KeinPunktWert, KeinPunktWert);
    WriteBlock(QStringLiteral("T") + QString::number(T) + QStringLiteral(" M6"));
    WriteBlock(QStringLiteral("S") + speed + QStringLiteral(" M") + QString::number(Turn));
}

void TBase840D::ChangeEdge(int D, const TVektor &NextPos, Extended NextC)
{
    const QString speed = SpeedText();
    if (!FCycles.ChangeEdge.isEmpty())
        WriteBlock(FCycles.ChangeEdge + QLatin1Char('(') + QString::number(D) + QLatin1Char(',') + speed
                + QLatin1Char(',') + Triple(NextPos) + QLatin1Char(',') + NC_Real(NextC) + QLatin1Char(')'),
            FAktToolRec.Description);
    else
        WriteBlock(QStringLiteral(" D") + QString::number(D) + QStringLiteral(" S") + speed, FAktToolRec.Description);
}

int TBase840D::FirstDrillNr(int Face) const
{
    if (Face < 0 || Face > 5)
        return 1;
    return FOffsetTFace[static_cast<size_t>(Face)];
}

// Collects the spindles of a drill set as bits, FMaxBitSpindle to a word. With 16 bits per word
// the zero-based spindle 18 sets bit 2 of word 1. Spindles receives the matching names, by which
// SelectDrills recognises an unchanged set, and Longest the greatest tool length.
std::vector<quint32> TBase840D::DrillMask(
    const TToolSet &Tools, int FirstDrill, QString &Spindles, Extended &Longest) const
{
    // The limit is used as divisor and as shift width in a 32-bit word, so 0 and values above 32
    // have to be refused.
    if (FMaxBitSpindle < 1 || FMaxBitSpindle > 32)
        throw ENcObjectError(QCoreApplication::translate("TBase840D",
            "MaxBitSpindle %1 außerhalb von 1 bis 32").arg(FMaxBitSpindle));
    // The array has its minimum size even for an empty set; it grows below when a spindle lies
    // beyond it.
    std::vector<quint32> mask(static_cast<size_t>(std::max(FMinDrillsArraySize, 0)), 0);
    Spindles.clear();
    Longest = 0;
    for (int i : Tools) {
        if (i < 1 || i > FConfig.ToolCount())
            continue;
        const TToolRec t = FConfig.Tool(i);
        // A spindle number entered in the tool data counts from 1 and takes precedence; otherwise
        // the index comes from the drill number and the first drill of the face.
        const int n = t.SpindelNr > 0 ? t.SpindelNr - 1 : SpindleIndex(t.WerkzeugNr, FirstDrill);
        // Not an error of the one drilling: the machine's spindle numbering does not fit
        // its drill numbers, so the program is not completed.
        if (n < 0)
            throw ENcException(QCoreApplication::translate("TBase840D",
                "Spindel-Offset außerhalb des zulässigen Bereichs"));
        Spindles += QLatin1Char(' ') + SpindleText(t.WerkzeugNr);
        const size_t word = static_cast<size_t>(n / FMaxBitSpindle);
        if (mask.size() <= word)
            mask.resize(word + 1, 0);
        mask[word] |= quint32(1) << (n % FMaxBitSpindle);
        Longest = std::max(Longest, t.Laenge);
    }
    return mask;
}

void TBase840D::SelectDrills(
    int Tool, int FirstDrill, const TToolSet &Tools, Extended X, Extended Y, Extended Z, bool UseZ)
{
    QString spindles;
    Extended longest = 0;
    const std::vector<quint32> mask = DrillMask(Tools, FirstDrill, spindles, longest);
    // Set before the early return as well: from here on no single tool counts as active, so a
    // later ChangeTool to one is not mistaken for unchanged.
    FAktTool = 0;
    if (Tool == FAktRefTool && spindles == FAktSpindles)
        return;
    // The first drill block has no previous set to compare with, so its length difference is 0.
    // Later a set that is 15 longer than the last one raises the approach height by 15, while a
    // shorter set leaves it as it is.
    if (!DrillBlockActive())
        FLastLeng = longest;
    const TToolRec &t = FAktToolRec;
    Extended approach = Z;
    if (!UseZ) {
        // A saw's safety height is measured from its blade's lowest point and is often 0:
        // it travels at its approach distance as well, as on a tool change, so that the
        // blade never crosses the panel at its top.
        if (t.Direc != 0 && t.ToolClass != 2)
            approach = GetSafetyDist(0) + t.Sicherheit.z;
        else if (t.Direc != 0)
            approach = GetSafetyDist(0) + std::max(t.AnfahrDistZ, t.Sicherheit.z);
        else
            approach = GetSafetyDist(0) + std::max(t.AnfahrDistZ, Extended(0)) + std::max(longest - FLastLeng, Extended(0));
    }
    WriteDrillSet(t.HeadNr, GetToolNr(Tool), t.SchneidenNr, mask, { X, Y, Z }, approach, spindles);
    // Recorded after the cycle was written; the next call measures its extra length and its
    // "unchanged" test against these values.
    FLastLeng = longest;
    FAktSpindles = spindles;
    FAktRefTool = Tool;
}

// ----- objects -----------------------------------------------------------------------------

void TBase840D::DrillVertical(int Feed, int, Extended X, Extended Y, Extended Zs, Extended Z1, Extended Z2)
{
    // Rapid above the hole, rapid down to Z1, feed to Z2 and rapid back to Zs. The axes that a
    // step leaves out are passed as KeinPunktWert and give no word.
    const Extended none = KeinPunktWert;
    G0(X, Y, Zs, none, none);
    G0(none, none, Z1, none, none);
    G1(none, none, Z2, none, Feed);
    G0(none, none, Zs, none, none);
}

void TBase840D::VisitNC_VB(TNC_VB *Instance)
{
    if (!PrepareObject(*Instance))
        return;
    try {
        // A single tool is put away before drilling spindles are chosen. Directly after another
        // drill block tool and carrier are already 0, ChangeTool returns at once and the spindles
        // keep running.
        if (FAktToolRec.IsMultiSpindle) {
            TToolSet none;
            ChangeTool(none, 0, 0, NullVektor, KeinPunktWert);
        }
        FAktFace = Instance->Side();
        SetValidFace(Instance->Side());
        GetKorrection(Instance->Tool());
        Instance->AdjustToolOrientation(*this);
        const TVektor safe { Instance->Ref.x, Instance->Ref.y, GetSafetyDist(0) + FAktToolRec.AnfahrDistZ };
        const Extended c = Instance->AktToolPos() ? Instance->AktToolPos()->RefC : KeinPunktWert;
        TToolSet tools = Instance->Tools();
        if (FAktToolRec.IsMultiSpindle) {
            SelectDrills(Instance->Tool(), FirstDrillNr(0), tools, safe.x, safe.y, safe.z, false);
        } else {
            ChangeTool(tools, Instance->Tool(), Instance->TCarr(), safe, c);
            // The angle is in radians: Rotate converts it itself, whereas SetToolRotation expects
            // degrees.
            if (!std::isnan(c)) {
                Rotate(c);
                SetToolRotation(c * 180 / Pi);
            }
        }
        // With the surface at Z 0, an approach distance of 5, a depth of 12 and a face distance of
        // 20 the drill travels at 25, goes rapidly to 5 and feeds to -12.
        DrillVertical(Instance->Vorschub, Instance->Cycle, safe.x, safe.y, safe.z,
            Instance->Ref.z + FAktToolRec.AnfahrDistZ, Instance->Ref.z - Instance->Tiefe1());
    } catch (const ENcObjectError &e) {
        // An object error drops this one drilling; the program goes on with the next object.
        ReportSkipped(Instance->ElementId, Instance->SubItemId, e.Message());
    }
}

void TBase840D::VisitNC_Txt(TNC_Txt *Instance)
{
    PrepareObject(*Instance);
    // The tool is set up only if the text asks for one; a plain text goes out under whatever tool
    // is active.
    if (Instance->Tooltype != 0 && Instance->Tool() > 0) {
        try {
            TToolSet tools = Instance->Tools();
            ChangeTool(tools, Instance->Tool(), Instance->TCarr(), Instance->Ref, 0);
            FAktFace = Instance->Side();
            SetValidFace(Instance->Side());
            GetKorrection(Instance->Tool());
            Instance->AdjustToolOrientation(*this);
        } catch (const ENcObjectError &e) {
            ReportSkipped(Instance->ElementId, Instance->SubItemId, e.Message());
            return;
        }
    }
    WriteText(*Instance);
    // The text's own lines do not pass through AxisWord, so the remembered position is not relied
    // on after them.
    ClearPos();
}

// ----- motion: words -----------------------------------------------------------------------

namespace
{
constexpr Extended c840DRadToDeg = 180 / Pi;

// Returns a reference, so the word builders update FAktPos in place. Any axis other than 0 and 1
// means Z.
Extended &Motion840DCoord(TVektor &V, int Axis)
{
    return Axis == 0 ? V.x : Axis == 1 ? V.y : V.z;
}

// Uses the same threshold at which AxisWord leaves a word out. An unset value (NaN) does not count
// as zero.
bool Motion840DZero(Extended V)
{
    return std::fabs(V) < 0.001L;
}

// Faces 1 and 2 are seen from the opposite side in control coordinates, so left and right
// correction change places there.
TCorrection Motion840DMirrored(int Face, TCorrection K)
{
    return Face == 1 || Face == 2 ? ReversedCorrection(K) : K;
}

// An angle folded into an axis range by whole turns (a rotary axis only).
Extended Motion840DFold(const TAxisRec &Axis, Extended A)
{
    return Axis.IsRot ? Axis.EnsureRange(A) : A;
}
} // namespace

// An unset value means that the axis is not programmed. The comparison is made with the last value
// written, not the last one requested, so tiny steps add up: in steps of 0.0004 the third one, at
// 0.0012, is written. An unknown position suppresses nothing.
QString TBase840D::AxisWord(int Axis, Extended Value)
{
    if (std::isnan(Value))
        return QString();
    Extended &last = Motion840DCoord(FAktPos, Axis);
    if (FModal && !std::isnan(last) && std::fabs(Value - last) < 0.001L)
        return QString();
    last = Value;
    return QLatin1Char(' ') + FAxName[static_cast<size_t>(Axis + 1)] + NC_Real(Value);
}

// The remembered position moves along with the increment. If it is unknown it stays unknown, and
// the next absolute word is written in any case.
QString TBase840D::IncWord(int Axis, Extended Value)
{
    if (std::isnan(Value) || Motion840DZero(Value))
        return QString();
    Motion840DCoord(FAktPos, Axis) += Value;
    return QLatin1Char(' ') + FAxName[static_cast<size_t>(Axis + 1)] + QStringLiteral("=IC(") + NC_Real(Value)
        + QLatin1Char(')');
}

// ck_keine leaves the correction as it is, while ck_aus is an explicit G40. The new state is
// recorded here, which is why the C word of the same block must be built afterwards.
QString TBase840D::CorrectionWord(TCorrection K)
{
    if (K < ck_keine || K > ck_rechts)
        throw Exception(QStringLiteral("range error"));
    if (K == ck_keine || !FCaps.HasCorrect || K == FAktKorr)
        return QString();
    FAktKorr = K;
    return K == ck_aus ? QStringLiteral(" G40") : K == ck_links ? QStringLiteral(" G41") : QStringLiteral(" G42");
}

// Feed codes: 0 is the full feed, 1 to 9 are tenths (3 gives 30 percent), and larger values are
// percentages as they stand.
int TBase840D::FeedPercentOfCode(int Vorschub)
{
    if (Vorschub == 0)
        return 100;
    if (Vorschub >= 1 && Vorschub <= 9)
        return Vorschub * 10;
    return Vorschub;
}

QString TBase840D::FeedText(int Vorschub) const
{
    const Extended feed = CalcFeed(FeedPercentOfCode(Vorschub), CalcSpeed()) * 1000;
    return QString::number(RoundHalfEvenInt(feed));
}

// F is modal and is left out while the rounded value stays the same. Rapid moves set FAktFeed to
// -1, so the first feed move after one states its feed again. A negative code means no feed word.
QString TBase840D::FeedWord(int Vorschub)
{
    if (Vorschub < 0)
        return QString();
    const int feed = FeedText(Vorschub).toInt();
    if (feed == FAktFeed)
        return QString();
    FAktFeed = feed;
    return QStringLiteral(" F") + QString::number(feed);
}

// Kind 0 programs the angle absolutely, 1 belongs to a straight feed move, and 2 and 3 to a
// clockwise or counter-clockwise arc. FAktC holds the angle without tool and axis offsets, which
// enter the absolute word only.
QString TBase840D::CAxisWord(Extended Angle, int Kind)
{
    if (!FCaps.UseCAxis || std::isnan(Angle) || (FAktToolRec.CAxis != 1 && FAktToolRec.CAxis != 2))
        return QString();
    Extended a = NormWinkel360(Angle + FCOffsetDeg);
    // An angle that would be rounded to 360 is treated as 0, so that both ends of the turn compare
    // as equal.
    if (a >= 359.9995L)
        a = 0;
    if (!std::isnan(FAktC) && std::fabs(a - FAktC) <= 0.005L)
        return QString();
    const TAxisRec &axis = FConfig.Axis(FAktToolRec.CAxis == 1 ? cAxisC1 : cAxisC2);
    QString word;
    // An increment needs a known starting angle, so an unknown C is programmed absolutely for arcs
    // and corrected moves too.
    if (Kind == 0 || (Kind == 1 && FAktKorr == ck_aus) || std::isnan(FAktC)) {
        const Extended value = Motion840DFold(axis, a + FAktToolRec.OffsetC + FConfig.Axis(cAxisC1).OffsetPos);
        word = QLatin1Char(' ') + FAxName[4] + QLatin1Char('=') + (axis.IsModulo ? QStringLiteral("DC(") : QStringLiteral("AC("))
            + NC_Real(value) + QLatin1Char(')');
    } else {
        // A line takes the shorter way: from 350 to 10 the difference of -340 becomes 20. A half
        // turn has no shorter way, so the side of the correction decides its sign. Arcs keep their
        // sense: clockwise from 10 to 350 gives -20.
        Extended d = a - FAktC;
        if (Kind == 1) {
            if (std::fabs(std::fabs(d) - 180) <= 0.001L)
                d = FAktKorr == ck_links ? -180 : FAktKorr == ck_rechts ? 180 : d;
            else if (d > 180)
                d -= 360;
            else if (d < -180)
                d += 360;
        } else if (Kind == 2 && d > 0) {
            d -= 360;
        } else if (Kind == 3 && d < 0) {
            d += 360;
        }
        if (!Motion840DZero(d))
            word = QLatin1Char(' ') + FAxName[4] + QStringLiteral("=IC(") + NC_Real(d) + QLatin1Char(')');
    }
    FAktC = a;
    return word;
}

// FAktC follows the increment but stays within one turn: 350 plus 20 is remembered as 10.
QString TBase840D::CAxisIncWord(Extended Delta)
{
    if (!FCaps.UseCAxis || std::isnan(Delta) || Motion840DZero(Delta))
        return QString();
    FAktC = NormWinkel360((std::isnan(FAktC) ? 0 : FAktC) + Delta);
    return QLatin1Char(' ') + FAxName[4] + QStringLiteral("=IC(") + NC_Real(Delta) + QLatin1Char(')');
}

// Compared and remembered before NormB is applied; the converted value appears in the block only.
// Tools without a B axis of a five-axis head get no word.
QString TBase840D::BAxisWord(Extended Angle)
{
    if (!FAktToolRec.Is5Axis || std::isnan(Angle) || (FAktToolRec.BAxis != 1 && FAktToolRec.BAxis != 2))
        return QString();
    const Extended a = NormWinkel180(Angle);
    if (!std::isnan(FAktB) && std::fabs(a - FAktB) <= 0.005L)
        return QString();
    const TAxisRec &axis = FConfig.Axis(FAktToolRec.BAxis == 1 ? cAxisB1 : cAxisB2);
    const QString value = NC_Real(NormB(a));
    FAktB = a;
    return QLatin1Char(' ') + FAxName[5] + QLatin1Char('=')
        + (axis.IsModulo ? QStringLiteral("DC(") + value + QLatin1Char(')') : value);
}

// Chooses the hood cycle to append to a move. While FHaubeFix is set the hood stays where it is;
// an inactive hood goes to position 0; a fixed position in the tool data comes next; otherwise the
// height decides. With limits 0, 20 and 40 a height of 25 gives position 2, and a height above all
// limits gives 9.
QString TBase840D::HoodWord(Extended Z)
{
    if (FHaubeFix)
        return QString();
    int p = 0;
    if (!FHaubeAktiv) {
        p = 0;
    } else if (FAktToolRec.PosAbsaugung >= 0) {
        p = FAktToolRec.PosAbsaugung;
    } else if (!std::isnan(Z)) {
        p = 10;
        for (int i = 0; i < 10; ++i)
            if (Z - FToolKorr.z <= FHaubenPos[static_cast<size_t>(i)]) {
                p = i;
                break;
            }
    } else {
        p = FAktHaubenPos;
    }
    p = std::clamp(p, 0, 9);
    const QString &cycle = FCycles.SetHood[static_cast<size_t>(p)];
    // A position without a cycle is not recorded either, so FAktHaubenPos keeps naming the last
    // one that was really written.
    if (p == FAktHaubenPos || cycle.isEmpty())
        return QString();
    FAktHaubenPos = p;
    return QLatin1Char(' ') + cycle;
}

// ----- motion: elementary moves --------------------------------------------------------------

void TBase840D::RapidMove(TCorrection K, Extended X, Extended Y, Extended Z, Extended C, Extended B)
{
    // The words change the writer's state (the C word reads the correction just written):
    // built one after another, in the order of the block.
    QString words = CorrectionWord(K);
    words += AxisWord(0, X);
    words += AxisWord(1, Y);
    words += AxisWord(2, Z);
    words += CAxisWord(C, 0);
    words += BAxisWord(B);
    // HoodWord records the new position, so it is called only when there is a block to carry it.
    if (!words.isEmpty())
        WriteBlock(QStringLiteral(" G0") + words + HoodWord(Z));
    FAktFeed = -1;
}

void TBase840D::RapidMoveRel(TCorrection, Extended X, Extended Y, Extended Z)
{
    // The three calls touch different axes, so the order in which they are evaluated does not
    // matter. The correction argument is not used for relative moves.
    const QString words = IncWord(0, X) + IncWord(1, Y) + IncWord(2, Z);
    if (!words.isEmpty()) {
        WriteBlock(QStringLiteral(" G0") + words);
        FAktFeed = -1;
    }
}

void TBase840D::FeedMove(TCorrection K, Extended X, Extended Y, Extended Z, Extended C, Extended F)
{
    // In the order of the block: the C word goes incremental under the correction this
    // block switches on.
    QString words = CorrectionWord(K);
    words += AxisWord(0, X);
    words += AxisWord(1, Y);
    words += AxisWord(2, Z);
    words += CAxisWord(C, 1);
    if (!words.isEmpty()) {
        // Evaluated only once a block is certain, because FeedWord remembers the feed as written.
        // An unset feed becomes -1 and gives no F.
        const QString feed = FeedWord(std::isnan(F) ? -1 : static_cast<int>(F));
        WriteBlock(QStringLiteral(" G1") + words + feed + HoodWord(Z));
    }
}

void TBase840D::FeedMoveRel(TCorrection, Extended X, Extended Y, Extended Z, Extended F)
{
    const QString words = IncWord(0, X) + IncWord(1, Y) + IncWord(2, Z);
    if (!words.isEmpty())
        WriteBlock(QStringLiteral(" G1") + words + FeedWord(std::isnan(F) ? -1 : static_cast<int>(F)));
}

void TBase840D::Rotate(Extended C)
{
    const Extended none = KeinPunktWert;
    // An unset angle stays unset and yields no block; ck_keine keeps the active correction
    // untouched.
    RapidMove(ck_keine, none, none, none, std::isnan(C) ? C : C * c840DRadToDeg, none);
}

// A programmed stop is a one-time request: it is written at the next start or end of a contour and
// then cleared.
void TBase840D::PendingUserStop()
{
    if (FProgrammedStop) {
        WriteUserStop();
        FProgrammedStop = false;
    }
}

// ----- motion: machining operations ----------------------------------------------------------

void TBase840D::Start(Extended X, Extended Y, Extended Z, Extended C, Extended Tiefe, int Vorschub,
    TCorrection Korrektur, int Anfahren, int Werkzeug, int TCarr, int TCarr0, TToolSet &Tools)
{
    // The approach point is worked out first, then the tool is changed on carrier TCarr0 and moved
    // above or beside the start. The switch to TCarr, the correction and the plunge follow in that
    // order.
    const Extended none = KeinPunktWert;
    const int face = FAktFace;
    const TCorrection k = Motion840DMirrored(face, Korrektur);
    const TToolRec &t = FAktToolRec;
    Extended s = std::max(t.Sicherheit.z, Extended(0.05));
    Extended d = std::max(t.AnfahrDistZ, Extended(0.05));
    // Depths count downwards in the parameters, while Z counts upwards on the control.
    const Extended zn = -Z;
    // A negative depth ends before the surface, so the clearance grows by it: 5 with a depth of -3
    // becomes 8.
    if (Tiefe < 0)
        d -= Tiefe;
    if (t.Direc == 0 || t.ToolClass == 2)
        s = std::max(s, d);
    Extended top = 0;
    Extended side = 0;
    // Side faces take the distance of their own face in any case, and that of face 0 only when
    // Anfahren is 0. On the other faces it is the other way round.
    if (face >= 1 && face <= 4) {
        top = Anfahren != 0 ? 0 : GetSafetyDist(0);
        side = GetSafetyDist(face);
    } else {
        side = Anfahren != 0 || face < 0 || face > 5 ? 0 : GetSafetyDist(face);
        top = GetSafetyDist(0);
    }
    Extended o = 0;
    Extended h = std::max(zn, top + s);
    if (TCarr0 != TCarr) {
        auto carrierZ = [&t](int C) {
            return C >= 0 && static_cast<size_t>(C) < t.ToolCarrierOffset.size() ? t.ToolCarrierOffset[static_cast<size_t>(C)].z : 0;
        };
        // Difference in height between the carrier used for travelling and the one used for
        // cutting. With offsets 30 and 10 it is 20, and above the panel on face 0 the approach
        // height is then at least 20 plus the clearance above zn.
        o = carrierZ(TCarr0) - carrierZ(TCarr);
        const Extended f = InsidePanel({ X, Y, zn }) ? (face != 0 ? o : o + d) : o - Tiefe;
        h = std::max(h, f + zn);
    }
    // Keeps a real distance between travel and start height; with equal values AxisWord would
    // leave out the following Z word.
    if (std::fabs(h - zn) <= 0.001L)
        h = zn + 0.01L;
    TVektor a;
    // On a side face the tool stands off by face distance plus clearance. On face 3 at X 800, with
    // 20 and 5, that is X 825.
    switch (face) {
    case 0: a = { X, Y, std::max(h, d) }; break;
    case 1: a = { X - side - d, Y, h }; break;
    case 2: a = { X, Y - side - d, h }; break;
    case 3: a = { X + side + d, Y, h }; break;
    case 4: a = { X, Y + side + d, h }; break;
    default: a = { X, Y, h }; break;
    }
    const Extended cDeg = std::isnan(C) ? C : C * c840DRadToDeg;
    ChangeTool(Tools, Werkzeug, TCarr0, a, C);
    SetValidFace(face);
    if (FCaps.UseCAxis) {
        if ((face >= 1 && face <= 5) || t.ToolClass == 2) {
            if (!std::isnan(cDeg))
                SetToolRotation(cDeg);
        } else {
            WriteToolDyn();
        }
    }
    // The contour's rotation is added here once; Ende cancels it again through RestoreOffset when
    // Abfahren is 0.
    if (Anfahren == 0)
        WriteRotationFrame(FAktOrigin, FAktRotation);
    PendingUserStop();
    // Holds for the plunge only; both ways out of this method switch it off again before the
    // contour moves follow.
    FCaps.UseFeedZ = true;
    if (!FCycles.StartKontur.isEmpty() && face == 0) {
        // The cycle gets the correction as the number of its G function, or 0 when nothing is to
        // change.
        const int corr = !FCaps.HasCorrect || k == ck_keine ? 0 : k == ck_aus ? 40 : k == ck_links ? 41 : 42;
        WriteBlock(QStringLiteral("%1(%2,%3,%4)")
                       .arg(FCycles.StartKontur, NC_Real(X) + QLatin1Char(',') + NC_Real(Y) + QLatin1Char(',') + NC_Real(zn - Tiefe))
                       .arg(corr)
                       .arg(FeedText(Vorschub)));
        FAktPos = { X, Y, zn };
        // The correction was handed to the cycle, so it is noted here and CorrectionWord does not
        // repeat it in the first contour block.
        FAktKorr = k;
        FCaps.UseFeedZ = false;
        return;
    }
    // The hood is chosen for the working height, not for the travel height of the positioning
    // block.
    const Extended u = (face >= 1 && face <= 4 ? zn : zn - Tiefe) + o;
    FHaubeAktiv = true;
    FHaubeFix = false;
    const bool sided = k == ck_links || k == ck_rechts;
    if (face == 0) {
        // With a correction the tool first stops 0.01 beside the start in X and Y, so that the G41
        // or G42 block below contains a move above AxisWord's threshold.
        const TVektor first = sided ? TVektor { a.x + 0.01L, a.y + 0.01L, 0 } : a;
        FHaubeFix = false;
        const QString words = AxisWord(0, first.x) + AxisWord(1, first.y) + CAxisWord(cDeg, 0);
        if (!words.isEmpty())
            WriteBlock(QStringLiteral(" G0") + words + HoodWord(u));
        FAktFeed = -1;
        // Freezes the hood while the tool is lowered; otherwise the high Z values would choose
        // another position.
        FHaubeFix = true;
        G0(none, none, a.z, none, none);
        SelectToolCarrier(TCarr);
        if (Anfahren == 0)
            WriteBeforeKontur();
        if (sided)
            G0(k, a.x, a.y, none, none, none);
        // Above the panel the rapid move ends at the clearance over the surface; beside it there
        // is no material, so it goes on to the clearance over the final depth. With 5 and a depth
        // of 12 from Z 0 that is 5 or -7.
        if (InsidePanel(a)) {
            G0(none, none, d, none, none);
        } else {
            G0(none, none, zn - Tiefe + d, none, none);
        }
        G1(none, none, zn - Tiefe, none, Vorschub);
    } else if (face >= 1 && face <= 4) {
        const QString words = AxisWord(0, a.x) + AxisWord(1, a.y) + CAxisWord(cDeg, 0);
        if (!words.isEmpty())
            WriteBlock(QStringLiteral(" G0") + words + HoodWord(u));
        FAktFeed = -1;
        FHaubeFix = true;
        G0(none, none, a.z, none, none);
        // Written while the tool still stands off the face at travel height. The positions below
        // count in the tilted frame, and Ende leaves the face in it before untilting.
        TiltFrame();
        SelectToolCarrier(TCarr);
        if (Anfahren == 0)
            WriteBeforeKontur();
        // The correction is switched on while moving parallel to the face, then the tool goes
        // rapidly to the clearance and feeds into the depth. On face 3 at X 800, with 5 and a
        // depth of 10, that is X 805 and then X 790.
        switch (face) {
        case 1:
            G0(k, none, Y, zn, cDeg, none);
            G0(X - d, none, none, none, none);
            G1(X + Tiefe, none, none, none, Vorschub);
            break;
        case 2:
            G0(k, X, none, zn, cDeg, none);
            G0(none, Y - d, none, none, none);
            G1(none, Y + Tiefe, none, none, Vorschub);
            break;
        case 3:
            G0(k, none, Y, zn, cDeg, none);
            G0(X + d, none, none, none, none);
            G1(X - Tiefe, none, none, none, Vorschub);
            break;
        default:
            G0(k, X, none, zn, cDeg, none);
            G0(none, Y + d, none, none, none);
            G1(none, Y - Tiefe, none, none, Vorschub);
            break;
        }
    }
    FHaubeFix = false;
    FCaps.UseFeedZ = false;
}

void TBase840D::Gerade(Extended X, Extended Y, Extended Z, Extended C, TCorrection Korrektur, int Vorschub)
{
    FeedMove(Motion840DMirrored(FAktFace, Korrektur), X, Y, -Z, std::isnan(C) ? C : C * c840DRadToDeg, Vorschub);
}

int TBase840D::ControlTurns(int Turns, bool BackAtStart)
{
    // The control's TURN counts the full circles beyond the programmed arc, and an arc
    // that ends where it starts is already one full circle.
    return BackAtStart && Turns > 0 ? Turns - 1 : Turns;
}

Extended TBase840D::ArcCDelta(Extended C, int G, int Turns) const
{
    // With 0 as the result CAxisIncWord writes no C word.
    if (std::isnan(C) || FAktFace != 0)
        return 0;
    Extended c = C * c840DRadToDeg + FCOffsetDeg;
    while (c < 0)
        c += 360;
    while (c >= 360)
        c -= 360;
    c -= std::isnan(FAktC) ? 0 : FAktC;
    // The sign follows the arc, and equal angles mean a whole turn, not standstill. From 10 to 350
    // a G2 gives -20 and a G3 340; one additional turn makes the G2 -380.
    if (G == 2) {
        if (c >= 0)
            c -= 360;
        return c - 360 * Turns;
    }
    if (c <= 0)
        c += 360;
    return c + 360 * Turns;
}

void TBase840D::Bogen(Extended X, Extended Y, Extended Z, Extended C, Extended XM, Extended YM, Extended ZM,
    bool ClockWise, int Turns, TCorrection Korrektur, int Vorschub, int Ebene)
{
    const TCorrection k = Motion840DMirrored(FAktFace, Korrektur);
    // These planes are seen from their other side on the control, so G2 and G3 change places.
    const bool flipped = Ebene == 1 || Ebene == 2 || Ebene == 5;
    const int g = ClockWise != flipped ? 2 : 3;
    const Extended zn = -Z;
    // A copy is needed: the axis words below overwrite FAktPos, while the centre and the helix
    // test refer to the start of the arc.
    const TVektor p = FAktPos;
    auto planeDist = [&]() -> Extended {
        switch (Ebene) {
        case 1:
        case 3: return Hypot(Y - p.y, zn - p.z);
        case 2:
        case 4: return Hypot(X - p.x, zn - p.z);
        default: return Hypot(X - p.x, Y - p.y);
        }
    };
    Turns = ControlTurns(Turns, Motion840DZero(planeDist()));
    const Extended delta = ArcCDelta(C, g, Turns);
    // A very short arc becomes a straight line. The limit of half a turn keeps nearly closed
    // circles out, whose ends also lie close together.
    if (Turns == 0 && Ebene <= 5 && FMinArcDist > 0) {
        const Extended dist = planeDist();
        const Extended sweep = std::fabs(BogenWinkel(p, { X, Y, p.z }, { XM, YM, p.z }, ClockWise));
        if (dist >= 0.001L && dist <= FMinArcDist && sweep < Pi) {
            QString words = CorrectionWord(k);
            words += AxisWord(0, X) + AxisWord(1, Y) + AxisWord(2, zn) + CAxisIncWord(delta);
            if (!words.isEmpty())
                WriteBlock(QStringLiteral(" G1") + words + FeedWord(Vorschub) + HoodWord(zn));
            return;
        }
    }
    // The centre is given relative to the start: a centre at X 50 and a start at X 30 give I20.
    const Extended i = XM - p.x;
    const Extended j = YM - p.y;
    const Extended kk = -ZM - p.z;
    const bool modal = FModal;
    // Both end coordinates of the plane are to stand in an arc block even if one of them is
    // unchanged; the previous setting is put back once the words are built.
    FModal = false;
    int normal = 2;
    if (Ebene == 1 || Ebene == 3)
        normal = 0;
    else if (Ebene == 2 || Ebene == 4)
        normal = 1;
    const Extended endNormal = normal == 0 ? X : normal == 1 ? Y : zn;
    const Extended startNormal = normal == 0 ? p.x : normal == 1 ? p.y : p.z;
    // A rise along the axis across the plane, an unknown start on it, or extra turns make the arc
    // a helix, which needs the third axis and TURN.
    const bool helix = Turns != 0 || (!std::isnan(endNormal) && (std::isnan(startNormal) || !Motion840DZero(endNormal - startNormal)));
    const QString turn = helix ? QStringLiteral(" TURN=") + QString::number(Turns) : QString();
    const Extended cDeg = std::isnan(C) ? C : C * c840DRadToDeg;
    QString words = CorrectionWord(k);
    switch (Ebene) {
    case 1:
    case 3:
        // g also serves as the Kind of CAxisWord, so that C turns the same way as the arc.
        words += AxisWord(1, Y) + AxisWord(2, zn) + (helix ? AxisWord(0, X) : QString()) + CAxisWord(cDeg, g)
            + QStringLiteral(" J") + NC_Real(j) + QStringLiteral(" K") + NC_Real(kk) + turn;
        break;
    case 2:
    case 4:
        words += AxisWord(0, X) + AxisWord(2, zn) + (helix ? AxisWord(1, Y) : QString()) + CAxisWord(cDeg, g)
            + QStringLiteral(" I") + NC_Real(i) + QStringLiteral(" K") + NC_Real(kk) + turn;
        break;
    default:
        words += AxisWord(0, X) + AxisWord(1, Y) + (helix ? AxisWord(2, zn) : QString()) + CAxisIncWord(delta)
            + QStringLiteral(" I") + NC_Real(i) + QStringLiteral(" J") + NC_Real(j) + turn;
        break;
    }
    FModal = modal;
    if (!words.isEmpty())
        WriteBlock(QStringLiteral(" G") + QString::number(g) + words + FeedWord(Vorschub) + HoodWord(zn));
}

void TBase840D::Ende(Extended X, Extended Y, Extended, int B, int Abfahren)
{
    const Extended none = KeinPunktWert;
    // B above 1 demands the final retreat; with 1 it depends on whether another head or tool
    // number follows.
    const bool flag = B > 1 || (B == 1 && HeadChangeFollows());
    const int face = FAktFace;
    if (!FCycles.EndKontur.isEmpty() && face == 0) {
        WriteBlock(QStringLiteral("%1(%2)").arg(FCycles.EndKontur).arg(flag ? 1 : 0));
        FAktKorr = ck_aus;
    } else {
        FHaubeFix = true;
        const TToolRec &t = FAktToolRec;
        Extended e = std::max(t.Sicherheit.z, Extended(0.05));
        Extended a = std::max(t.AnfahrDistZ, Extended(0.05));
        if (t.Direc == 0 || t.ToolClass == 2)
            e = std::max(e, a);
        const Extended z = FAktPos.z;
        // If the contour ends above the surface, the clearance is counted from that height.
        if (!std::isnan(z) && z > 0)
            a += z;
        Extended g = 0;
        Extended top = 0;
        if (face >= 1 && face <= 4) {
            g = GetSafetyDist(face);
            top = Abfahren != 0 ? 0 : GetSafetyDist(0);
        } else {
            top = GetSafetyDist(0);
            g = Abfahren != 0 || face < 0 || face > 5 ? 0 : GetSafetyDist(face);
        }
        Extended l = std::isnan(z) ? e + top : std::max(z, e + top);
        // The retreat must differ from the present height, since the G40 on the side faces is
        // written together with this Z move.
        if (!std::isnan(z) && std::fabs(l - z) <= 0.001L)
            l = z + 0.01L;
        if (face == 0) {
            if (flag)
                FHaubeAktiv = false;
            FHaubeFix = false;
            const Extended m = std::max(l, a);
            if (FAktKorr == ck_aus) {
                G0(none, none, m, none, none);
            } else {
                // The correction is cancelled in the last 0.01 of the climb, in a block that still
                // moves. With a retreat height of 25 the tool rises to 24.99 and reaches 25
                // together with G40.
                G0(none, none, m - 0.01L, none, none);
                const Extended cur = FAktPos.z;
                G0(ck_aus, none, none, std::max(l, (std::isnan(cur) ? m : cur) + 0.01L), none, none);
            }
        } else if (face >= 1 && face <= 4) {
            FHaubeFix = false;
            auto out = [&](Extended dist) {
                switch (face) {
                case 1: G0(X - dist, none, none, none, none); break;
                case 2: G0(none, Y - dist, none, none, none); break;
                case 3: G0(X + dist, none, none, none, none); break;
                default: G0(none, Y + dist, none, none, none); break;
                }
            };
            // Leaves the face by the clearance, then by the face distance as well; only there does
            // the tool rise and drop the correction. The tilted frame must stay in force until
            // then.
            out(a);
            out(a + g);
            if (flag)
                FHaubeAktiv = false;
            G0(ck_aus, none, none, l, none, none);
            UntiltFrame();
        }
        FHaubeFix = false;
    }
    if (flag || Abfahren == 0)
        WriteAfterKontur(flag ? 1 : 0);
    // Cancels the rotation added by Start. If more parts of the contour follow, Abfahren is not 0
    // and the frame stays.
    if (flag || (Abfahren == 0 && !Motion840DZero(FAktRotation)))
        RestoreOffset();
    FAktFeed = -1;
    PendingUserStop();
}

void TBase840D::Schnitt(const TVektor &P0, const TVektor &P1, Extended C, Extended Neig, int Vorschub,
    int HVorschub, int Tool, int TCarr, int TCarr0, TCorrection Korr, int EndePar, TToolSet &Tools)
{
    if (Motion840DZero(Neig)) {
        TPpSinumerik840DBase::Schnitt(P0, P1, C, Neig, Vorschub, HVorschub, Tool, TCarr, TCarr0, Korr, EndePar, Tools);
        return;
    }
    // The heights below are divided by the cosine of the tilt, which at 70 degrees already makes
    // them almost three times as long.
    if (Neig > 70) {
        ReportCurrentSkipped(QCoreApplication::translate("TBase840D",
            "Sägeschnitt mit %1° Neigung nicht möglich (höchstens 70°)").arg(NC_Real(Neig)));
        return;
    }
    EK_ASSERT(FAktFace == 0);
    const Extended none = KeinPunktWert;
    const TToolRec &t = FAktToolRec;
    const Extended a = Winkel(P0, P1) * c840DRadToDeg;
    Extended sn = 0;
    Extended cs = 1;
    SinCosGrad(Neig, sn, cs);
    // The greater height of the two ends counts, but above the panel at least its surface, so that
    // the approach starts clear of the material.
    Extended r = -P0.z;
    if (InsidePanel(P0) && r < 0)
        r = 0;
    r = std::max(r, -P1.z);
    if (InsidePanel(P1) && r < 0)
        r = 0;
    const Extended w = t.AnfahrDistZ + r;
    Extended h = std::max(w, GetSafetyDist(0) + t.Sicherheit.z);
    auto carrierZ = [&t](int Carrier) {
        return Carrier >= 0 && static_cast<size_t>(Carrier) < t.ToolCarrierOffset.size()
            ? t.ToolCarrierOffset[static_cast<size_t>(Carrier)].z
            : 0;
    };
    // As in Start, the saw travels on TCarr0 and cuts on TCarr; the travel height has to cover the
    // difference.
    const Extended m = carrierZ(TCarr0) - carrierZ(TCarr);
    h = std::max(h, w + m);
    // The point is shifted sideways by height times tangent, so that it lies in the tilted plane
    // of the blade: at 45 degrees a height of 50 shifts it by 50.
    const TVektor e = P0 + DreheVektor({ 0, -w * sn / cs, w }, a / c840DRadToDeg);
    const TVektor ap = P0 + DreheVektor({ 0, -h * sn / cs, h }, a / c840DRadToDeg);
    const Extended cDeg = std::isnan(C) ? C : C * c840DRadToDeg;
    ChangeTool(Tools, Tool, TCarr0, ap, C);
    SetValidFace(FAktFace);
    SetToolRotation(cDeg);
    WriteRotationFrame(FAktOrigin, FAktRotation);
    FHaubeAktiv = true;
    FHaubeFix = false;
    const bool sided = Korr == ck_links || Korr == ck_rechts;
    const QString words = AxisWord(0, sided ? ap.x + 0.01L : ap.x) + AxisWord(1, sided ? ap.y + 0.01L : ap.y) + CAxisWord(cDeg, 0);
    if (!words.isEmpty())
        WriteBlock(QStringLiteral(" G0") + words + HoodWord(m - P0.z));
    FAktFeed = -1;
    FHaubeFix = true;
    G0(none, none, ap.z, none, none);
    SelectToolCarrier(TCarr);
    // After these three statements P0 is the origin, X runs along the cut and Z along the tilted
    // blade. The cut is then a plain move in X at Y 0.
    WriteBlock(QStringLiteral("ATRANS X") + NC_Real(P0.x) + QStringLiteral(" Y") + NC_Real(P0.y) + QStringLiteral(" Z") + NC_Real(P0.z));
    WriteBlock(QStringLiteral("AROT Z") + NC_Real(a));
    WriteBlock(QStringLiteral("AROT X") + NC_Real(Neig));
    ClearPos();
    WriteBeforeKontur();
    // Z now runs along the tilt, so vertical heights are divided by its cosine: 10 becomes 20 at
    // 60 degrees.
    G0(Korr, 0, 0, e.z / cs, cDeg, none);
    FCaps.UseFeedZ = true;
    G1(none, none, -P0.z / cs, none, Vorschub);
    FCaps.UseFeedZ = false;
    G1(Abstand2D(P0, P1), none, -P1.z / cs, none, HVorschub);
    const bool flag = EndePar > 1 || (EndePar == 1 && HeadChangeFollows());
    FHaubeAktiv = flag;
    Extended k = e.z;
    // Leaves at least 0.01 of Z travel for the block that carries G40.
    if (FAktKorr == ck_links || FAktKorr == ck_rechts)
        k = std::min(e.z, ap.z - m - 0.01L);
    // Above the panel the blade is still in the cut and leaves it at feed; outside it may go
    // rapidly.
    if (InsidePanel(P1)) {
        FCaps.UseFeedZ = true;
        G1(none, none, k / cs, none, Vorschub);
        FCaps.UseFeedZ = false;
    } else {
        G0(none, none, k / cs, none, none);
    }
    G0(ck_aus, none, none, (ap.z - m) / cs, none, none);
    // Takes back the three frame statements in reverse order with opposite signs, so that a
    // rotation written before the cut stays in force until it is restored below.
    WriteBlock(QStringLiteral("AROT X") + NC_Real(-Neig));
    WriteBlock(QStringLiteral("AROT Z") + NC_Real(-a));
    WriteBlock(QStringLiteral("ATRANS X") + NC_Real(-P0.x) + QStringLiteral(" Y") + NC_Real(-P0.y) + QStringLiteral(" Z") + NC_Real(-P0.z));
    ClearPos();
    // The travel height was calculated for TCarr0, so the carrier is switched back before moving
    // to it.
    SelectToolCarrier(TCarr0);
    G0(none, none, ap.z, none, none);
    FHaubeFix = false;
    WriteAfterKontur(flag ? 1 : 0);
    if (!Motion840DZero(FAktRotation))
        WriteRestoreOffset();
    FAktFeed = -1;
}
