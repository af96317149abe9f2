#include "Postprocessors/PpSinumerik.h"

#include "Common/EkInifilesExt.h"
#include "Generator/OvNcFormat.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <QCoreApplication>
#include <cmath>

void TPpSinumerik::ReadGlobalOptions()
{
    TExtended840D::ReadGlobalOptions();
    const TCustomIniFile &ini = *FIni;
    const QString cycles = QStringLiteral("CYCLES");
    auto cycle = [&](const char *Key, const char *Default) {
        return ini.ReadString(cycles, QString::fromLatin1(Key), QString::fromLatin1(Default));
    };
    FSin.SetIntf = cycle("SETINTF", "");
    FSin.SetZAxis = cycle("SETZAXIS", "");
    FSin.HBBgStart = cycle("HBBgStart", "OV_HBBgStart");
    FSin.HBBg = cycle("HBBg", "OV_HBBg");
    FSin.HBBgEnd = cycle("HBBgEnd", "OV_HBBgEnd");
    FSin.HBWgStart = cycle("HBWgStart", "OV_HBWgStart");
    FSin.HBWg = cycle("HBWg", "OV_HBWg");
    FSin.HBWgEnd = cycle("HBWgEnd", "OV_HBWgEnd");
    FSin.HBKakStart = cycle("HBKakStart", "OV_HBKakStart");
    FSin.HBKak = cycle("HBKak", "OV_HBKak");
    FSin.HBKakEnd = cycle("HBKakEnd", "OV_HBKakEnd");
    FSin.ToolRotKak = cycle("ToolRotKak", "OV_ToolRotKak");
    FSin.KakPos = cycle("KakPos", "OV_KAKPOS");
    FSin.BoringVer = cycle("BORINGVER", "");
    FIntfChangeTime = ini.ReadInteger(QStringLiteral("GLOBAL"), QStringLiteral("IntfChangeTime"), 0);
}

void TPpSinumerik::Header(const QString &AProgName)
{
    FAktIntf = 0;
    FAktZAxis = 1;
    TExtended840D::Header(AProgName);
}

void TPpSinumerik::Reset()
{
    TExtended840D::Reset();
    FDrehungKak = KeinPunktWert;
    FNeigungKak = KeinPunktWert;
    // A program starts with no drilling cycle open.
    FInBoringHor = false;
    FInBoringVer = false;
}

// ----- tool interfaces ---------------------------------------------------------------------

int TPpSinumerik::IntfOf(int Tool) const
{
    if (Tool < 1 || Tool > FConfig.ToolCount())
        return 0;
    const int y = FConfig.Tool(Tool).YAxis;
    return y == 1 || y == 2 ? y : 0;
}

int TPpSinumerik::NextIntfTool(int I) const
{
    const std::deque<int> &queue = FIntfToolList[static_cast<size_t>(I)];
    return queue.empty() ? 0 : queue.front();
}

void TPpSinumerik::ToolOptimizeStart()
{
    TExtended840D::ToolOptimizeStart();
    for (size_t i = 1; i <= 2; ++i) {
        FIntfToolList[i].clear();
        FAktIntfTool[i] = 0;
    }
}

void TPpSinumerik::ToolOptimizeDo(int Tool, const TToolSet &Tools)
{
    TExtended840D::ToolOptimizeDo(Tool, Tools);
    const int i = IntfOf(Tool);
    if (Tool == 0 || i == 0 || Tool == FAktIntfTool[static_cast<size_t>(i)])
        return;
    FIntfToolList[static_cast<size_t>(i)].push_back(Tool);
    FAktIntfTool[static_cast<size_t>(i)] = Tool;
}

void TPpSinumerik::ToolOptimizeEnd()
{
    TExtended840D::ToolOptimizeEnd();
    FAktIntfTool[1] = 0;
    FAktIntfTool[2] = 0;
}

void TPpSinumerik::PrepareTool(int Tool)
{
    if (Tool < 1 || Tool > FConfig.ToolCount())
        return;
    const TToolRec t = FConfig.Tool(Tool);
    if (t.IsMultiSpindle)
        return;
    WriteBlock(QStringLiteral("OV_PREPARETOOL(%1,%2,%3)").arg(t.HeadNr).arg(t.MagazinNr).arg(GetToolNr(Tool)));
}

void TPpSinumerik::CheckIntfTool(int Tool)
{
    const int i = IntfOf(Tool);
    if (Tool == 0 || i == 0)
        return;
    const size_t ii = static_cast<size_t>(i);
    if (FAktIntfTool[ii] != Tool) {
        if (FSelIntfTool[ii] == Tool) {
            FAktIntfTool[ii] = Tool;
            FSelIntfTool[ii] = 0;
        } else if (NextIntfTool(i) == Tool) {
            FIntfToolList[ii].pop_front();
            FAktIntfTool[ii] = Tool;
            FSelIntfTool[ii] = 0;
        }
    }
    SetAktIntf(i);
    const size_t other = static_cast<size_t>(3 - i);
    if (FSelIntfTool[other] == 0) {
        const int next = NextIntfTool(3 - i);
        if (next != 0)
            FIntfToolList[other].pop_front();
        FSelIntfTool[other] = next;
        PrepareTool(next);
    }
}

void TPpSinumerik::SetAktIntf(int Value)
{
    if (Value == 0 || Value == FAktIntf)
        return;
    ClearTool();
    if (FConfig.Axis(cAxisY2).Enabled && !FSin.SetIntf.isEmpty())
        WriteBlock(QStringLiteral("%1(%2)").arg(FSin.SetIntf).arg(Value));
    FAktIntf = Value;
}

void TPpSinumerik::SetAktZAxis(int Value)
{
    if (Value == FAktZAxis)
        return;
    if (!FSin.SetZAxis.isEmpty())
        WriteBlock(QStringLiteral("%1(%2)").arg(FSin.SetZAxis).arg(Value));
    FAktZAxis = Value;
}

Extended TPpSinumerik::GetHeadChangeTime(const TNC_Obj *A, const TNC_Obj *B) const
{
    if (A && B && IntfOf(A->Tool()) != IntfOf(B->Tool()))
        return FIntfChangeTime;
    return TExtended840D::GetHeadChangeTime(A, B);
}

void TPpSinumerik::ChangeTool(TToolSet &Tools, int RefTool, int ToolCarr, const TVektor &NextPos, Extended NextC)
{
    FDrehungKak = KeinPunktWert;
    FNeigungKak = KeinPunktWert;
    CheckIntfTool(RefTool);
    TExtended840D::ChangeTool(Tools, RefTool, ToolCarr, NextPos, NextC);
}

void TPpSinumerik::SelectDrills(
    int Tool, int FirstDrill, const TToolSet &Tools, Extended X, Extended Y, Extended Z, bool UseZ)
{
    FDrehungKak = KeinPunktWert;
    FNeigungKak = KeinPunktWert;
    CheckIntfTool(Tool);
    TExtended840D::SelectDrills(Tool, FirstDrill, Tools, X, Y, Z, UseZ);
}

// ----- cycles ------------------------------------------------------------------------------

void TPpSinumerik::DrillVertical(int Feed, int Cycle, Extended X, Extended Y, Extended Zs, Extended Z1, Extended Z2)
{
    // Without the cycle the drilling is still made, with plain moves.
    if (FSin.BoringVer.isEmpty()) {
        TExtended840D::DrillVertical(Feed, Cycle, X, Y, Zs, Z1, Z2);
        return;
    }
    WriteBlock(QStringLiteral("%1(%2,%3,%4,%5,%6,%7,%8)")
                   .arg(FSin.BoringVer, NC_Real(X), NC_Real(Y), NC_Real(Zs), NC_Real(Z1), NC_Real(Z2), FeedText(Feed))
                   .arg(Cycle));
}

void TPpSinumerik::ChangeEdge(int D, const TVektor &NextPos, Extended NextC)
{
    if (FCycles.ChangeEdge.isEmpty()) {
        TExtended840D::ChangeEdge(D, NextPos, NextC);
        return;
    }
    WriteBlock(QStringLiteral("%1(%2,%3)").arg(FCycles.ChangeEdge).arg(D).arg(SpeedText()), FAktToolRec.Description);
}

void TPpSinumerik::WriteToolChange(int Head, int Magazine, int T, int D, int Carrier, int Turn,
    const TVektor &NextPos, Extended NextC, Extended Z)
{
    SetAktZAxis(FAktToolRec.ZAxis);
    if (FCycles.ChangeTool.isEmpty()) {
        TExtended840D::WriteToolChange(Head, Magazine, T, D, Carrier, Turn, NextPos, NextC, Z);
        return;
    }
    WriteBlock(QStringLiteral("%1(%2,%3,%4,%5,%6,%7)")
                   .arg(FCycles.ChangeTool)
                   .arg(Head)
                   .arg(Magazine)
                   .arg(T)
                   .arg(D)
                   .arg(Turn)
                   .arg(SpeedText()),
        FAktToolRec.Description);
}

void TPpSinumerik::WriteDrillSet(int Head, int T, int D, const std::vector<quint32> &Mask, const TVektor &Pos,
    Extended Approach, const QString &Spindles)
{
    SetAktIntf(IntfOf(FAktToolRecIndex));
    SetAktZAxis(FAktToolRec.ZAxis);
    if (FCycles.SetDrills.isEmpty())
        return;
    QStringList words;
    for (quint32 w : Mask)
        words.append(QString::number(w));
    WriteBlock(QStringLiteral("%1(%2,%3,%4,%5,%6,%7,%8)")
                   .arg(FCycles.SetDrills)
                   .arg(Head)
                   .arg(T)
                   .arg(D)
                   .arg(NC_Real(Pos.x), NC_Real(Pos.y), NC_Real(Approach), words.join(QLatin1Char(','))),
        QStringLiteral("T") + Spindles);
}

void TPpSinumerik::WriteToolDyn()
{
    if (!FCycles.ToolDyn.isEmpty())
        WriteBlock(FCycles.ToolDyn);
}

void TPpSinumerik::WriteToolRot(Extended A)
{
    if (std::isnan(A) || FCycles.ToolRot.isEmpty())
        return;
    WriteBlock(QStringLiteral("%1(%2)").arg(FCycles.ToolRot, NC_Real(A + FCOffsetDeg + FAktToolRec.OffsetC)));
}

void TPpSinumerik::WriteProgramInit()
{
    if (!FCycles.InitProgram.isEmpty()) {
        WriteBlock(FCycles.InitProgram);
        AddCupLine(FCycles.InitProgram);
    }
    FOffsetIsSet.reset();
    FDrehungKak = KeinPunktWert;
    FNeigungKak = KeinPunktWert;
}

void TPpSinumerik::WriteProgramEnd()
{
    ClearPos();
    FAktC = KeinPunktWert;
    if (FCycles.EndProgram.isEmpty())
        return;
    const QString text = FCycles.EndProgram + QLatin1Char('(') + (UseFinalX() ? NC_Real(FParkPosition.x) : QString())
        + QLatin1Char(',') + (UseFinalY() ? NC_Real(FParkPosition.y) : QString()) + QLatin1Char(',')
        + (UseFinalZ() ? NC_Real(FParkPosition.z) : QString()) + QLatin1Char(')');
    WriteBlock(text);
    AddCupLine(text);
}

void TPpSinumerik::WritePark(int Table, int Code)
{
    if (!FCycles.Park.isEmpty()) {
        TExtended840D::WritePark(Table, Code);
        return;
    }
    QString words;
    if (UseFinalX())
        words += QStringLiteral(" X") + NC_Real(FParkPosition.x);
    if (UseFinalY())
        words += QStringLiteral(" Y") + NC_Real(FParkPosition.y);
    if (FConfig.Axis(cAxisB1).Enabled)
        words += QLatin1Char(' ') + FAxName[5] + QStringLiteral("=0");
    if (!words.isEmpty())
        WriteBlock(QStringLiteral("G53 G0") + words);
}

void TPpSinumerik::WriteRestoreOffset()
{
    WriteBlock(QStringLiteral("TRANS"));
}

void TPpSinumerik::WriteSetOffset()
{
    const int id = FAktEdge.OffsetId;
    const bool known = id <= 0 || (id <= 64 && FOffsetIsSet.test(static_cast<size_t>(id - 1)));
    if (!known && !FCycles.SetOffset.isEmpty()) {
        Extended x = FAktOffset.x;
        Extended y = FAktOffset.y;
        if (EdgeX() == 2)
            x = -x - FAktPanel.x;
        if (EdgeY() == 2)
            y = -y - FAktPanel.y;
        const Extended z = FAktPanel.z + FAktOffset.z + FCaps.SaugerHoehe;
        const QString text = QStringLiteral("%1(%2,%3,%4,%5)").arg(FCycles.SetOffset).arg(id).arg(NC_Real(x), NC_Real(y), NC_Real(z));
        WriteBlock(text);
        if (!FCycles.Laser.isEmpty())
            AddCupLine(text);
        if (id >= 1 && id <= 64)
            FOffsetIsSet.set(static_cast<size_t>(id - 1));
    }
    const int code = FAktEdge.CodeId;
    const QString g = code == 0 ? QStringLiteral("G500") : code >= 1 && code <= 4 ? QStringLiteral("G5%1").arg(code + 3) : QStringLiteral("G%1").arg(code + 500);
    WriteBlock(g);
    if (!FCycles.Laser.isEmpty())
        AddCupLine(g);
}

void TPpSinumerik::Schnitt(const TVektor &P0, const TVektor &P1, Extended C, Extended Neig, int Vorschub,
    int HVorschub, int Tool, int TCarr, int TCarr0, TCorrection Korr, int EndePar, TToolSet &Tools)
{
    if (FAktToolRec.Is5Axis) {
        WriteBlock(QString(), QStringLiteral("Saw in 5-axis head not supported"));
        ReportCurrentSkipped(QCoreApplication::translate("TPpSinumerik", "Säge im Fünfachs-Kopf nicht unterstützt"));
        return;
    }
    TExtended840D::Schnitt(P0, P1, C, Neig, Vorschub, HVorschub, Tool, TCarr, TCarr0, Korr, EndePar, Tools);
}

// ----- frames ------------------------------------------------------------------------------

namespace
{
// P through M; NaN coordinates stay NaN and count as 0 for the others.
TVektor SinFrameKeepNaN(const TVektor &P, const TMatrix4e &M)
{
    const TVektor q { std::isnan(P.x) ? 0 : P.x, std::isnan(P.y) ? 0 : P.y, std::isnan(P.z) ? 0 : P.z };
    TVektor r = TransformVektorMatrix(q, M);
    if (std::isnan(P.x))
        r.x = KeinPunktWert;
    if (std::isnan(P.y))
        r.y = KeinPunktWert;
    if (std::isnan(P.z))
        r.z = KeinPunktWert;
    return r;
}

bool SinZero(Extended V)
{
    return std::fabs(V) < 0.001L;
}

TMatrix4e SinRotation(Extended X, Extended Y, Extended Z)
{
    // About Z first, then Y, then X (row vectors: the first factor acts first).
    Extended s = 0;
    Extended c = 1;
    TMatrix4e m = IdentityMatrix4e;
    SinCosGrad(X, s, c);
    const TMatrix4e rx = RotMatrixXSinCos(s, c);
    SinCosGrad(Y, s, c);
    const TMatrix4e ry = RotMatrixYSinCos(s, c);
    SinCosGrad(Z, s, c);
    const TMatrix4e rz = RotMatrixZSinCos(s, c);
    MatrixMul(rx, ry, m);
    MatrixMul(m, rz, m);
    return m;
}

constexpr Extended cSinRadToDeg = 180 / Pi;
} // namespace

void TPpSinumerik::SetFrame(const TMatrix4e &M)
{
    const TVektor panel = SinFrameKeepNaN(FAktPos, FFrame);
    FFrame = M;
    TMatrix4e inverse = M;
    MatrixInvertieren(inverse);
    FAktPos = SinFrameKeepNaN(panel, inverse);
}

TVektor TPpSinumerik::FrameTransform(const TVektor &P) const
{
    return SinFrameKeepNaN(P, FFrame);
}

TVektor TPpSinumerik::FrameInvTransform(const TVektor &P) const
{
    TMatrix4e inverse = FFrame;
    MatrixInvertieren(inverse);
    return SinFrameKeepNaN(P, inverse);
}

QString TPpSinumerik::FrameWords(Extended X, Extended Y, Extended Z) const
{
    QString words;
    if (!SinZero(X))
        words += QStringLiteral(" X") + NC_Real(X);
    if (!SinZero(Y))
        words += QStringLiteral(" Y") + NC_Real(Y);
    if (!SinZero(Z))
        words += QStringLiteral(" Z") + NC_Real(Z);
    return words;
}

void TPpSinumerik::DoTrans(Extended X, Extended Y, Extended Z)
{
    const QString words = FrameWords(X, Y, Z);
    if (words.isEmpty())
        return;
    WriteBlock(QStringLiteral("TRANS") + words);
    SetFrame(TranslationMatrix(MakeVector3e(X, Y, Z)));
}

void TPpSinumerik::DoTransA(Extended X, Extended Y, Extended Z)
{
    const QString words = FrameWords(X, Y, Z);
    if (words.isEmpty())
        return;
    WriteBlock(QStringLiteral("ATRANS") + words);
    TMatrix4e m;
    MatrixMul(TranslationMatrix(MakeVector3e(X, Y, Z)), FFrame, m);
    SetFrame(m);
}

void TPpSinumerik::DoRot(Extended X, Extended Y, Extended Z)
{
    const QString words = FrameWords(X, Y, Z);
    if (words.isEmpty())
        return;
    WriteBlock(QStringLiteral("ROT") + words);
    SetFrame(SinRotation(X, Y, Z));
}

void TPpSinumerik::DoRotA(Extended X, Extended Y, Extended Z)
{
    const QString words = FrameWords(X, Y, Z);
    if (words.isEmpty())
        return;
    WriteBlock(QStringLiteral("AROT") + words);
    TMatrix4e m;
    MatrixMul(SinRotation(X, Y, Z), FFrame, m);
    SetFrame(m);
}

TVektor TPpSinumerik::AbsTransform(const TVektor &P) const
{
    return DreheVektor(DreheUmAchse(1, P, -FAktSlope / cSinRadToDeg), FAktRotation / cSinRadToDeg) + FAktOrigin;
}

TVektor TPpSinumerik::ToLocal(const TVektor &P) const
{
    if (FAktFace == 0)
        return P;
    const TVektor panel = FrameTransform(FAktPos);
    return FrameInvTransform(DefPoint(P, panel));
}

void TPpSinumerik::CancelFrame()
{
    if (FFrame != IdentityMatrix4e) {
        WriteRestoreOffset();
        SetFrame(IdentityMatrix4e);
    }
}

void TPpSinumerik::WriteSetFace()
{
    // The face frames are additive: the frame in force is cancelled first, so every face
    // frame is built on the work offset alone and face 0 gets the unturned frame back.
    CancelFrame();
    switch (FValidFace) {
    case 1: DoRotA(0, -90, 0); break;
    case 2: DoRotA(90, 0, 0); break;
    case 3:
        DoTransA(FAktPanel.x, 0, 0);
        DoRotA(0, 90, 0);
        break;
    case 4:
        DoTransA(0, FAktPanel.y, 0);
        DoRotA(-90, 0, 0);
        break;
    case 5:
        DoTransA(FAktPanel.x, 0, FAktPanel.z);
        DoRotA(0, 180, 0);
        break;
    default: break;
    }
    ClearPos();
}

void TPpSinumerik::SetItemFrame()
{
    DoTrans(FAktOrigin.x, FAktOrigin.y, FAktOrigin.z);
    DoRotA(0, 0, FAktRotation);
    DoRotA(-FAktSlope, 0, 0);
    ClearPos();
}

void TPpSinumerik::WriteRotationFrame(const TVektor &Origin, Extended A)
{
    if (SinZero(A))
        return;
    DoTransA(Origin.x, Origin.y, 0);
    DoRotA(0, 0, A);
    DoTransA(-Origin.x, -Origin.y, 0);
    SetFrame(IdentityMatrix4e);
}

void TPpSinumerik::TiltFrame()
{
    ClearPos();
}

void TPpSinumerik::RestoreOffset()
{
    TExtended840D::RestoreOffset();
    FValidFace = 0;
    SetFrame(IdentityMatrix4e);
}

bool TPpSinumerik::DoToolRotKak(Extended Drehung, Extended Neigung)
{
    if (!FAktToolRec.Is5Axis)
        return false;
    const Extended d = NormWinkel360(Drehung);
    const Extended n = NormWinkel180(Neigung);
    WriteBlock(QStringLiteral("%1(%2,%3,%4)").arg(FSin.ToolRotKak, NC_Real(d), NC_Real(n), NC_Real(FAktToolRec.AnfahrDistZ)));
    const bool changed = std::isnan(FDrehungKak) || std::isnan(FNeigungKak) || std::fabs(d - FDrehungKak) > 0.001L
        || std::fabs(n - FNeigungKak) > 0.001L;
    FDrehungKak = d;
    FNeigungKak = n;
    ClearPos();
    FAktC = KeinPunktWert;
    return changed;
}

void TPpSinumerik::DoKakPos(Extended X, Extended Y)
{
    WriteBlock(QStringLiteral("%1(%2,%3)").arg(FSin.KakPos, NC_Real(X), NC_Real(Y)));
    FAktPos.x = X;
    FAktPos.y = Y;
}

// ----- motion ------------------------------------------------------------------------------

void TPpSinumerik::FaceHeadAngles(int Face, Extended &Rotation, Extended &Tilt)
{
    Rotation = 0;
    Tilt = 0;
    switch (Face) {
    case 0: Tilt = 90; break;
    case 1: Rotation = 270; break;
    case 2: Rotation = 0; break;
    case 3: Rotation = 90; break;
    case 4: Rotation = 180; break;
    case 5: Tilt = -90; break;
    default: break;
    }
}

TVektor TPpSinumerik::StartPoint(int Face, Extended X, Extended Y, Extended Tiefe, Extended S, Extended Zn,
    TCorrection Korrektur, int Anfahren)
{
    const TToolRec &t = FAktToolRec;
    const Extended d = Tiefe < 0 ? t.AnfahrDistZ - Tiefe : t.AnfahrDistZ;
    Extended top = 0;
    Extended side = 0;
    if (Face >= 1 && Face <= 4) {
        top = Anfahren != 0 ? 0 : GetSafetyDist(0);
        side = GetSafetyDist(Face);
    } else {
        side = Anfahren != 0 || Face < 0 || Face > 5 ? 0 : GetSafetyDist(Face);
        top = GetSafetyDist(0);
    }
    TVektor p;
    switch (Face) {
    case 0: p = { X, Y, top + d }; break;
    case 1: p = { X - side - d, Y, top + S }; break;
    case 2: p = { X, Y - side - d, top + S }; break;
    case 3: p = { X + side + d, Y, top + S }; break;
    case 4: p = { X, Y + side + d, top + S }; break;
    default: p = { X, Y, top + S }; break;
    }
    p.z = std::max(p.z, Zn);
    if (Face == 0 && (Korrektur == ck_links || Korrektur == ck_rechts)) {
        p.x += 0.01L;
        p.y += 0.01L;
    }
    return p;
}

void TPpSinumerik::Start(Extended X, Extended Y, Extended Z, Extended C, Extended Tiefe, int Vorschub,
    TCorrection Korrektur, int Anfahren, int Werkzeug, int TCarr, int TCarr0, TToolSet &Tools)
{
    const Extended none = KeinPunktWert;
    const int face = FAktFace;
    if (Werkzeug >= 1 && Werkzeug <= FConfig.ToolCount() && FConfig.Tool(Werkzeug).IsMultiSpindle) {
        TToolSet empty;
        ChangeTool(empty, 0, 0, NullVektor, none);
    }
    const TToolRec &t = FAktToolRec;
    const Extended zn = -Z;
    const TVektor v { X, Y, zn };
    Extended s = t.Sicherheit.z;
    Extended rotation = 0;
    Extended tilt = 0;
    FaceHeadAngles(face, rotation, tilt);
    if (Anfahren == 0) {
        rotation = NormWinkel360(rotation + FAktRotation);
        tilt = NormWinkel180(tilt + FAktSlope);
    }
    if (t.Is5Axis)
        s = std::max(-DreheVektor({ t.Laenge, -s, 0 }, tilt / cSinRadToDeg).y, Extended(0));
    const Extended d = Tiefe < 0 ? t.AnfahrDistZ - Tiefe : t.AnfahrDistZ;
    const TVektor p = StartPoint(face, X, Y, Tiefe, s, zn, Korrektur, Anfahren);
    const TVektor q = face == 0 ? AbsTransform(p) : p;
    const bool gear = t.IsMultiSpindle;
    if (gear)
        SelectDrills(Werkzeug, 0, Tools, q.x, q.y, q.z, false);
    else
        ChangeTool(Tools, Werkzeug, TCarr0, q, C);
    RestoreOffset();
    const Extended cDeg = std::isnan(C) ? C : C * cSinRadToDeg;
    bool changed = false;
    if (FAktToolRec.Is5Axis) {
        changed = DoToolRotKak(NormWinkel360(rotation + 90), tilt);
    } else if (FCaps.UseCAxis) {
        if (face == 0 && FAktToolRec.ToolClass != 2)
            WriteToolDyn();
        else if (!std::isnan(cDeg))
            SetToolRotation(cDeg);
    }
    PendingUserStop();
    if (FAktToolRec.Is5Axis) {
        if (changed) {
            DoKakPos(q.x, q.y);
            FAktC = KeinPunktWert;
        } else {
            G0(q.x, q.y, none, none, none);
        }
    } else {
        G0(q.x, q.y, none, cDeg, none);
        G0(none, none, q.z, none, none);
    }
    SelectToolCarrier(TCarr);
    SetValidFace(face);
    if (face == 0)
        SetItemFrame();
    const TVektor l = ToLocal(v);
    if (Anfahren == 0)
        WriteBeforeKontur();
    G0(Korrektur, l.x, l.y, none, none, none);
    G0(none, none, l.z + d, none, none);
    FCaps.UseFeedZ = true;
    G1(none, none, l.z - Tiefe, none, Vorschub);
    FCaps.UseFeedZ = false;
}

void TPpSinumerik::Gerade(Extended X, Extended Y, Extended Z, Extended C, TCorrection Korrektur, int Vorschub)
{
    const TVektor l = ToLocal({ X, Y, -Z });
    FeedMove(Korrektur, l.x, l.y, l.z, std::isnan(C) ? C : C * cSinRadToDeg, Vorschub);
}

void TPpSinumerik::Bogen(Extended X, Extended Y, Extended Z, Extended C, Extended XM, Extended YM, Extended ZM,
    bool ClockWise, int Turns, TCorrection Korrektur, int Vorschub, int)
{
    const int g = ClockWise ? 2 : 3;
    const TVektor e = ToLocal({ X, Y, -Z });
    const TVektor m = ToLocal({ XM, YM, -ZM });
    const Extended i = m.x - FAktPos.x;
    const Extended j = m.y - FAktPos.y;
    Turns = ControlTurns(Turns, Hypot(e.x - FAktPos.x, e.y - FAktPos.y) < 0.001L);
    const Extended delta = ArcCDelta(C, g, Turns);
    const bool modal = FModal;
    const QString zWord = AxisWord(2, e.z);
    if (!zWord.isEmpty())
        FModal = false;
    QString words = CorrectionWord(Korrektur);
    words += AxisWord(0, e.x) + AxisWord(1, e.y) + zWord + CAxisIncWord(delta) + QStringLiteral(" I") + NC_Real(i)
        + QStringLiteral(" J") + NC_Real(j);
    if (Turns != 0)
        words += QStringLiteral(" TURN=") + QString::number(Turns);
    FModal = modal;
    const QString block = QStringLiteral(" G") + QString::number(g) + words + FeedWord(Vorschub) + HoodWord(e.z);
    WriteBlock(block);
}

void TPpSinumerik::Ende(Extended X, Extended Y, Extended Z, int B, int Abfahren)
{
    const Extended none = KeinPunktWert;
    const int face = FAktFace;
    const bool flag = B > 1 || (B > 0 && HeadChangeFollows());
    if (flag)
        FHaubeAktiv = false;
    else
        FHaubeFix = true;
    const TToolRec &t = FAktToolRec;
    Extended s = t.Sicherheit.z;
    if (t.Is5Axis) {
        const Extended turn = face == 0 ? 90 : face == 5 ? -90 : 0;
        s = std::max(-DreheVektor({ t.Laenge, -s, 0 }, turn / cSinRadToDeg).y, Extended(0));
    }
    Extended a = t.AnfahrDistZ;
    if (!std::isnan(FAktPos.z) && FAktPos.z > 0)
        a += FAktPos.z;
    Extended g = 0;
    Extended top = 0;
    if (face >= 1 && face <= 4) {
        g = GetSafetyDist(face);
        top = Abfahren != 0 ? 0 : GetSafetyDist(0);
    } else {
        top = GetSafetyDist(0);
        g = Abfahren != 0 || face < 0 || face > 5 ? 0 : GetSafetyDist(face);
    }
    const TVektor l = ToLocal({ X, Y, -Z });
    G0(none, none, l.z + a, none, none);
    G0(ck_aus, none, none, l.z + a + g, none, none);
    RestoreOffset();
    G0(ck_aus, none, none, top + s + (face == 0 ? a : 0), none, none);
    FHaubeFix = false;
    if (flag || Abfahren == 0)
        WriteAfterKontur(flag ? 1 : 0);
    FAktFeed = -1;
    PendingUserStop();
}

// ----- horizontal drillings ----------------------------------------------------------------

Extended TPpSinumerik::HorSafety(Extended Tilt) const
{
    Extended s = FAktToolRec.Sicherheit.z;
    if (FAktToolRec.Is5Axis)
        s = std::max(-DreheVektor({ FAktToolRec.Laenge, -s, 0 }, Tilt / cSinRadToDeg).y, Extended(0));
    return s;
}

QString TPpSinumerik::HorPos(const TNC_HB &Obj) const
{
    return Triple({ Obj.Ref.x, Obj.Ref.y, -Obj.Tiefe1() });
}

void TPpSinumerik::StartBoringHor(TNC_HB &Obj)
{
    const Extended none = KeinPunktWert;
    TToolSet tools = Obj.Tools();
    // The horizontal cycles take the drilling's position in panel coordinates and its
    // direction, and so does the drill selection or tool change before them: they run
    // in the work offset's frame. A face frame would move and turn them a second time
    // (a drill on the end at X 720 would land at Z -720), so the frame in force is
    // cancelled and none is set for the drilling's face.
    CancelFrame();
    FValidFace = 0;
    if (FAktToolRec.IsMultiSpindle) {
        TToolSet empty;
        ChangeTool(empty, 0, 0, NullVektor, none);
    }
    GetKorrection(Obj.Tool());
    Obj.AdjustToolOrientation(*this);
    const Extended q = FAktToolRec.AnfahrDistZ + GetSafetyDist(Obj.Side());
    const Extended r = HorSafety(Obj.Neigung) + GetSafetyDist(0);
    const Extended phi = Obj.Phi * cSinRadToDeg;
    const QString pos = HorPos(Obj);
    FAktFace = Obj.Side();
    if (FAktToolRec.IsMultiSpindle) {
        const TVektor p = AddPolar({ Obj.Ref.x, Obj.Ref.y, r }, -q, Obj.Phi);
        SelectDrills(Obj.Tool(), 0, tools, p.x, p.y, p.z, false);
        WriteBlock(FSin.HBBgStart + QLatin1Char('(') + pos + QLatin1Char(',') + NC_Real(NormWinkel360(phi))
            + QLatin1Char(',') + NC_Real(-q) + QLatin1Char(',') + NC_Real(r) + QLatin1Char(')'));
    } else if (FAktToolRec.Is5Axis) {
        ChangeTool(tools, Obj.Tool(), Obj.TCarr(), { Obj.Ref.x, Obj.Ref.y, r }, 0);
        WriteBlock(FSin.HBKakStart + QLatin1Char('(') + pos + QLatin1Char(',') + NC_Real(NormWinkel360(phi))
            + QLatin1Char(',') + NC_Real(Obj.Neigung) + QLatin1Char(',') + NC_Real(q) + QLatin1Char(',') + NC_Real(r)
            + QLatin1Char(')'));
    } else {
        ChangeTool(tools, Obj.Tool(), Obj.TCarr(), { Obj.Ref.x, Obj.Ref.y, r }, 0);
        const TAxisRec &cAxis = FConfig.Axis(FAktToolRec.CAxis == 2 ? cAxisC2 : cAxisC1);
        Extended c = NormWinkel360(phi + FAktToolRec.OffsetC);
        if (cAxis.IsRot)
            c = cAxis.EnsureRange(c);
        WriteBlock(FSin.HBWgStart + QLatin1Char('(') + pos + QLatin1Char(',') + NC_Real(c) + QLatin1Char(',')
            + NC_Real(NormWinkel360(phi)) + QLatin1Char(',') + NC_Real(Obj.Neigung) + QLatin1Char(',') + NC_Real(-q)
            + QLatin1Char(',') + NC_Real(r) + QLatin1Char(')'));
    }
    FInBoringHor = true;
}

void TPpSinumerik::DoBoringHor(TNC_HB &Obj)
{
    EK_ASSERT(FInBoringHor);
    const Extended d = FAktToolRec.AnfahrDistZ;
    const QString args = QLatin1Char('(') + HorPos(Obj) + QLatin1Char(',');
    const QString tail = QLatin1Char(',') + FeedText(Obj.Vorschub) + QLatin1Char(',') + QString::number(Obj.Cycle)
        + QLatin1Char(')');
    if (FAktToolRec.IsMultiSpindle)
        WriteBlock(FSin.HBBg + args + NC_Real(-d) + QLatin1Char(',') + NC_Real(Obj.BTiefe) + tail);
    else if (FAktToolRec.Is5Axis)
        WriteBlock(FSin.HBKak + args + NC_Real(d) + QLatin1Char(',') + NC_Real(-Obj.BTiefe) + tail);
    else
        WriteBlock(FSin.HBWg + args + NC_Real(-d) + QLatin1Char(',') + NC_Real(Obj.BTiefe) + tail);
}

void TPpSinumerik::EndBoringHor()
{
    if (!FInBoringHor)
        return;
    const QString x = NC_Real(HorSafety(0) + GetSafetyDist(0));
    const QString &name = FAktToolRec.IsMultiSpindle ? FSin.HBBgEnd : FAktToolRec.Is5Axis ? FSin.HBKakEnd : FSin.HBWgEnd;
    WriteBlock(name + QLatin1Char('(') + x + QLatin1Char(')'));
    FInBoringHor = false;
}

void TPpSinumerik::NextBoringHor(TNC_HB &Next)
{
    EK_ASSERT(Next.Tool() >= 1 && Next.Tool() <= FConfig.ToolCount() && FConfig.Tool(Next.Tool()).IsMultiSpindle);
    GetKorrection(Next.Tool());
    Next.AdjustToolOrientation(*this);
    const Extended a = GetSafetyDist(Next.Side()) + FAktToolRec.AnfahrDistZ;
    const Extended c = GetSafetyDist(0) + FAktToolRec.Sicherheit.z;
    WriteBlock(FSin.HBBgEnd + QLatin1Char('(') + NC_Real(-Next.Tiefe1()) + QLatin1Char(')'));
    const TVektor p = AddPolar({ Next.Ref.x, Next.Ref.y, -Next.Tiefe1() }, -a, Next.Phi);
    SelectDrills(Next.Tool(), 0, Next.Tools(), p.x, p.y, -Next.Tiefe1(), true);
    WriteBlock(FSin.HBBgStart + QLatin1Char('(') + HorPos(Next) + QLatin1Char(',')
        + NC_Real(NormWinkel360(Next.Phi * cSinRadToDeg)) + QLatin1Char(',') + NC_Real(-a) + QLatin1Char(',') + NC_Real(c)
        + QLatin1Char(')'));
}

void TPpSinumerik::VisitNC_VB(TNC_VB *Instance)
{
    const int tool = Instance->Tool();
    if (tool < 1 || tool > FConfig.ToolCount() || !FConfig.Tool(tool).Is5Axis) {
        TExtended840D::VisitNC_VB(Instance);
        return;
    }
    if (!PrepareObject(*Instance))
        return;
    try {
        if (!FInBoringVer)
            StartBoringVer(*Instance);
        DoBoringVer(*Instance);
        if (!ChainsWithNextVB(Instance))
            EndBoringVer();
    } catch (const ENcObjectError &e) {
        ReportSkipped(Instance->ElementId, Instance->SubItemId, e.Message());
        FInBoringVer = false;
    }
    FAktPos.x = KeinPunktWert;
    FAktPos.y = KeinPunktWert;
}

void TPpSinumerik::StartBoringVer(TNC_VB &Obj)
{
    EK_ASSERT(Obj.Tool() >= 1 && FConfig.Tool(Obj.Tool()).Is5Axis);
    GetKorrection(Obj.Tool());
    Obj.AdjustToolOrientation(*this);
    // The reference point is already where the item's groups and planes put it.
    const TVektor v = Obj.Ref;
    const Extended d = FAktToolRec.AnfahrDistZ;
    const Extended h = d + GetSafetyDist(0);
    TToolSet tools = Obj.Tools();
    ChangeTool(tools, Obj.Tool(), Obj.TCarr(), { v.x, v.y, h }, 0);
    FAktFace = Obj.Side();
    SetValidFace(Obj.Side());
    WriteBlock(FSin.HBKakStart + QLatin1Char('(') + Triple(v) + QStringLiteral(",0,90,") + NC_Real(d)
        + QLatin1Char(',') + NC_Real(h) + QLatin1Char(')'));
    FInBoringVer = true;
}

void TPpSinumerik::DoBoringVer(TNC_VB &Obj)
{
    EK_ASSERT(FInBoringVer);
    const TVektor &v = Obj.Ref;
    WriteBlock(FSin.HBKak + QLatin1Char('(') + Triple(v) + QLatin1Char(',') + NC_Real(FAktToolRec.AnfahrDistZ)
        + QLatin1Char(',') + NC_Real(-Obj.Tiefe1()) + QLatin1Char(',') + FeedText(Obj.Vorschub) + QLatin1Char(',')
        + QString::number(Obj.Cycle) + QLatin1Char(')'));
}

void TPpSinumerik::EndBoringVer()
{
    if (!FInBoringVer)
        return;
    WriteBlock(FSin.HBKakEnd + QLatin1Char('(') + NC_Real(GetSafetyDist(0) + FAktToolRec.AnfahrDistZ)
        + QLatin1Char(')'));
    FInBoringVer = false;
}

void TPpSinumerik::VisitNC_HB(TNC_HB *Instance)
{
    if (!PrepareObject(*Instance))
        return;
    try {
        if (!FInBoringHor)
            StartBoringHor(*Instance);
        DoBoringHor(*Instance);
        switch (ChainsWithNextHB(Instance)) {
        case 1: break;
        case 2:
            if (FAktToolRec.IsMultiSpindle)
                NextBoringHor(*static_cast<TNC_HB *>(Instance->Next()));
            else
                EndBoringHor();
            break;
        default: EndBoringHor(); break;
        }
    } catch (const ENcObjectError &e) {
        ReportSkipped(Instance->ElementId, Instance->SubItemId, e.Message());
        FInBoringHor = false;
    }
    FAktPos.x = KeinPunktWert;
    FAktPos.y = KeinPunktWert;
}
