#include "Postprocessors/PpSinumerik.h"

#include "Common/EkInifilesExt.h"
#include "Generator/OvNcFormat.h"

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
