#include "Postprocessors/PpSinumerik840D.h"

#include "Common/EkAppUtils.h"
#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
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
    for (int face = 0; face < 6; ++face)
        FOffsetTFace[static_cast<size_t>(face)] = ini.ReadInteger(
            tools, QStringLiteral("FirstDrillNrFace%1").arg(face), face == 0 ? firstVer : firstHor);
    for (int i = 0; i < 10; ++i)
        FHaubenPos[static_cast<size_t>(i)] = ini.ReadFloat(QStringLiteral("HoodPos"), QString::number(i), 0);
    const char *const axes[] = { "X", "Y", "Z", "C", "B" };
    for (int i = 0; i < 5; ++i) {
        const QString key = QString::fromLatin1(axes[i]);
        FAxName[static_cast<size_t>(i + 1)] = ini.ReadString(QStringLiteral("AxName"), key, key);
    }
    const QString mainProg = ini.ReadString(QStringLiteral("Global"), QStringLiteral("MainProgDef"), QString());
    FMainProg.clear();
    if (!mainProg.trimmed().isEmpty()) {
        QFile file(AbsolutePath(FFolders.ConfDir, mainProg));
        if (file.open(QIODevice::ReadOnly))
            FMainProg = SplitTextLines(DecodeAnsiText(file.readAll()));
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
    FReturnText = FSubProgram ? QStringLiteral("RET") : FReturnOption;
    FCaps.CanSimulate = true;
    FCaps.CanHelix = true;
}

// ----- blocks and program frame ------------------------------------------------------------

int TBase840D::GetStep()
{
    FStep += FStepSize;
    return FStep;
}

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

void TBase840D::SetSubProgram(bool Value)
{
    FSubProgram = Value;
    FReturnText = Value ? QStringLiteral("RET") : FReturnOption;
}

QString TBase840D::MakeNCName(const QString &FileName) const
{
    const QString name = TPpSinumerik840DBase::MakeNCName(FileName);
    const bool sub = QFileInfo(name).suffix().compare(QLatin1String("SPF"), Qt::CaseInsensitive) == 0;
    // The name decides how the program ends; the writer keeps that state.
    const_cast<TBase840D *>(this)->SetSubProgram(sub);
    return name;
}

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
    FAktTool = -1;
    FAktTNr = 0;
    FAktDNr = 0;
    FAktTurn = 0;
    FValidFace = -1;
    FAktFeed = -1;
    FStep = FStepInit;
    FAktSpindles.clear();
    FAktRefTool = -1;
    FLastLeng = 0;
    AddNcLine(QStringLiteral("; ") + AProgName);
    AddNcLine(QStringLiteral("; ") + TVersionInfo::FileVersion());
    WriteProgramInit();
    FProgInit = true;
    if (FOffsetWaiting) {
        FOffsetWaiting = false;
        SetWorkOffset(FOffsetValues.x, FOffsetValues.y, FOffsetValues.z);
    }
    ClearPos();
}

void TBase840D::CloseNC()
{
    FProgInit = false;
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
    if (!FProgInit) {
        FOffsetWaiting = true;
        FOffsetValues = { X, Y, Z };
        return;
    }
    FAktOffset = { X, Y, Z };
    WritePanelParams();
    WriteSetOffset();
    ClearPos();
    FAktC = KeinPunktWert;
}

void TBase840D::WritePanelParams()
{
    if (FCycles.PanelParams.isEmpty())
        return;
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
    if (EdgeX() == 2)
        x = -x - FAktPanel.x;
    if (EdgeY() == 2)
        y = -y - FAktPanel.y;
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
    WriteBlock(QStringLiteral("TRANS"));
    WriteBlock(QStringLiteral("ROT"));
    WriteBlock(QStringLiteral("MIRROR"));
    WriteSetOffset();
}

void TBase840D::RestoreOffset()
{
    WriteRestoreOffset();
    ClearPos();
}

void TBase840D::WriteRotationFrame(const TVektor &Origin, Extended A)
{
    if (std::fabs(A) < 0.001L)
        return;
    if (!FCycles.SetRotation.isEmpty()) {
        WriteBlock(FCycles.SetRotation + QLatin1Char('(') + Triple(Origin) + QLatin1Char(',') + NC_Real(A)
            + QLatin1Char(')'));
    } else {
        WriteBlock(QStringLiteral("ATRANS X") + NC_Real(Origin.x) + QStringLiteral(" Y") + NC_Real(Origin.y));
        WriteBlock(QStringLiteral("AROT Z") + NC_Real(A));
        WriteBlock(QStringLiteral("ATRANS X") + NC_Real(-Origin.x) + QStringLiteral(" Y") + NC_Real(-Origin.y));
    }
    ClearPos();
}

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
    WriteBlock(QStringLiteral("AROT ") + axis + NC_Real(s * n));
    WriteBlock(QStringLiteral("ATRANS X") + NC_Real(-v.x) + QStringLiteral(" Y") + NC_Real(-v.y) + QStringLiteral(" Z") + NC_Real(-v.z));
    ClearPos();
}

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
    A = NormWinkel360(A);
    if (!std::isnan(FAktToolRot) && std::fabs(A - FAktToolRot) <= 0.001L)
        return;
    WriteToolRot(A);
    FAktToolRot = A;
    ClearPos();
}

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
    const Extended transmission = std::fabs(FAktToolRec.Transmission);
    if (transmission < 1e-12L)
        throw ENcObjectError(QCoreApplication::translate("TBase840D",
            "Werkzeug %1: Übersetzung 0, keine Drehzahl möglich").arg(FAktToolRec.WerkzeugNr));
    return QString::number(RoundHalfEvenInt(CalcSpeed() / transmission));
}

bool TBase840D::HeadChangeFollows() const
{
    return FNextHead != FAktHead || FNextTNr != FAktTNr;
}

void TBase840D::SelectToolCarrier(int Value)
{
    if (Value < 0)
        Value = FAktToolRec.MovingToolCarrier;
    if (Value == FAktTCarr)
        return;
    FAktTCarr = Value;
    SetSelectedToolCarrier(Value);
    ClearPos();
}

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
    const int turn = ((t.Transmission < 0) != t.TurnLeft) ? 4 : 3;
    if (FAktTool > 0 && (tnr != FAktTNr || turn != FAktTurn))
        WriteStopTools();
    if (tnr != FAktTNr || turn != FAktTurn || ToolCarr != FAktTCarr) {
        const Extended safe = t.Direc != 0 && t.ToolClass != 2 ? t.Sicherheit.z : std::max(t.AnfahrDistZ, t.Sicherheit.z);
        const Extended z = std::max(safe + GetSafetyDist(0), NextPos.z);
        WriteToolChange(head, magazine, tnr, d, ToolCarr, turn, NextPos, NextC, z);
    } else if (d != FAktDNr) {
        ChangeEdge(d, NextPos, NextC);
    }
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
    const QString speed = SpeedText();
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

std::vector<quint32> TBase840D::DrillMask(
    const TToolSet &Tools, int FirstDrill, QString &Spindles, Extended &Longest) const
{
    if (FMaxBitSpindle < 1 || FMaxBitSpindle > 32)
        throw ENcObjectError(QCoreApplication::translate("TBase840D",
            "MaxBitSpindle %1 außerhalb von 1 bis 32").arg(FMaxBitSpindle));
    std::vector<quint32> mask(static_cast<size_t>(std::max(FMinDrillsArraySize, 0)), 0);
    Spindles.clear();
    Longest = 0;
    for (int i : Tools) {
        if (i < 1 || i > FConfig.ToolCount())
            continue;
        const TToolRec t = FConfig.Tool(i);
        const int n = t.SpindelNr > 0 ? t.SpindelNr - 1 : SpindleIndex(t.WerkzeugNr, FirstDrill);
        if (n < 0)
            throw ENcObjectError(QCoreApplication::translate("TBase840D",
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
    FAktTool = 0;
    if (Tool == FAktRefTool && spindles == FAktSpindles)
        return;
    if (!DrillBlockActive())
        FLastLeng = longest;
    const TToolRec &t = FAktToolRec;
    Extended approach = Z;
    if (!UseZ) {
        if (t.Direc != 0)
            approach = GetSafetyDist(0) + t.Sicherheit.z;
        else
            approach = GetSafetyDist(0) + std::max(t.AnfahrDistZ, Extended(0)) + std::max(longest - FLastLeng, Extended(0));
    }
    WriteDrillSet(t.HeadNr, GetToolNr(Tool), t.SchneidenNr, mask, { X, Y, Z }, approach, spindles);
    FLastLeng = longest;
    FAktSpindles = spindles;
    FAktRefTool = Tool;
}

// ----- objects -----------------------------------------------------------------------------

void TBase840D::DrillVertical(int Feed, int, Extended X, Extended Y, Extended Zs, Extended Z1, Extended Z2)
{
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
            if (!std::isnan(c)) {
                Rotate(c);
                SetToolRotation(c * 180 / Pi);
            }
        }
        DrillVertical(Instance->Vorschub, Instance->Cycle, safe.x, safe.y, safe.z,
            Instance->Ref.z + FAktToolRec.AnfahrDistZ, Instance->Ref.z - Instance->Tiefe1());
    } catch (const ENcObjectError &e) {
        ReportSkipped(Instance->ElementId, Instance->SubItemId, e.Message());
    }
}

void TBase840D::VisitNC_Txt(TNC_Txt *Instance)
{
    PrepareObject(*Instance);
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
    ClearPos();
}
