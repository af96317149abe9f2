#include "Postprocessors/PpValmor.h"

#include "Common/EkInifilesExt.h"
#include "Generator/OvBaseMachineReg.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <QCoreApplication>
#include <cmath>
#include <mutex>

namespace
{
constexpr Extended cValmorRadToDeg = 180 / Pi;

TVektor ValmorKeepNaN(const TVektor &P, const TMatrix4e &M)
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
} // namespace

void RegisterPostprocessors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!TMachineRegister::IsRegistered(TPpValmor::cPostprocessorCode))
            TMachineRegister::RegisterMachineClass<TPpValmor>(TPpValmor::cPostprocessorCode);
    });
}

void TPpValmor::ReadGlobalOptions()
{
    TPpSinumerik::ReadGlobalOptions();
    FCycConsole = FIni->ReadString(QStringLiteral("CYCLES"), QStringLiteral("Console"), QString());
    FCycCupPos = FIni->ReadString(QStringLiteral("CYCLES"), QStringLiteral("CupPos"), QString());
}

void TPpValmor::Header(const QString &AProgName)
{
    TPpSinumerik::Header(AProgName);
    for (Extended p : FConPos)
        WriteConsole(p);
}

void TPpValmor::WriteConsole(Extended P)
{
    if (!FCycConsole.isEmpty())
        WriteBlock(QStringLiteral("%1(%2)").arg(FCycConsole, NC_Real(P)));
}

void TPpValmor::WriteCupPos(Extended X, Extended Y)
{
    if (!FCycCupPos.isEmpty())
        WriteBlock(QStringLiteral("%1(%2,%3)").arg(FCycCupPos, NC_Real(X), NC_Real(Y)));
}

void TPpValmor::SaugerPos(const TVektor &P)
{
    TPpSinumerik::SaugerPos(P);
    if (FConPos.empty())
        WriteConsole(P.x);
    WriteCupPos(P.x, P.y);
}

void TPpValmor::WriteToolChange(int Head, int Magazine, int T, int D, int Carrier, int Turn,
    const TVektor &NextPos, Extended NextC, Extended Z)
{
    SetAktZAxis(FAktToolRec.ZAxis);
    if (!FCycles.ChangeToolPos.isEmpty()) {
        WriteBlock(QStringLiteral("%1(%2,%3,%4,%5,%6,%7,%8,%9,%10)")
                       .arg(FCycles.ChangeToolPos)
                       .arg(Head)
                       .arg(Magazine)
                       .arg(T)
                       .arg(D)
                       .arg(Turn)
                       .arg(SpeedText())
                       .arg(NextDiffToolNr())
                       .arg(FAktToolRec.PosAbsaugung)
                       .arg(Triple(NextPos)),
            FAktToolRec.Description);
    } else if (!FCycles.ChangeTool.isEmpty()) {
        WriteBlock(QStringLiteral("%1(%2,%3,%4,%5,%6,%7,%8,%9)")
                       .arg(FCycles.ChangeTool)
                       .arg(Head)
                       .arg(Magazine)
                       .arg(T)
                       .arg(D)
                       .arg(Turn)
                       .arg(SpeedText())
                       .arg(NextDiffToolNr())
                       .arg(FAktToolRec.PosAbsaugung),
            FAktToolRec.Description);
    } else {
        TPpSinumerik::WriteToolChange(Head, Magazine, T, D, Carrier, Turn, NextPos, NextC, Z);
    }
}

void TPpValmor::WriteDrillSet(int Head, int T, int D, const std::vector<quint32> &Mask, const TVektor &Pos,
    Extended Approach, const QString &Spindles)
{
    SetAktIntf(IntfOf(FAktToolRecIndex));
    SetAktZAxis(FAktToolRec.ZAxis);
    QStringList words;
    for (quint32 w : Mask)
        words.append(QString::number(w));
    const QString mask = words.join(QLatin1Char(','));
    if (!FCycles.SetDrills2.isEmpty()) {
        WriteBlock(QStringLiteral("%1(%2,%3,%4, %5,%6,%7,%8,%9,%10)")
                       .arg(FCycles.SetDrills2)
                       .arg(Head)
                       .arg(T)
                       .arg(D)
                       .arg(SpeedText())
                       .arg(NextDiffToolNr())
                       .arg(NC_Real(Pos.x), NC_Real(Pos.y), NC_Real(Approach), mask),
            QStringLiteral("T") + Spindles);
    } else if (!FCycles.SetDrills.isEmpty()) {
        WriteBlock(QStringLiteral("%1(%2,%3,%4,%5,%6,%7,%8,%9)")
                       .arg(FCycles.SetDrills)
                       .arg(Head)
                       .arg(T)
                       .arg(D)
                       .arg(NextDiffToolNr())
                       .arg(NC_Real(Pos.x), NC_Real(Pos.y), NC_Real(Approach), mask),
            QStringLiteral("T") + Spindles);
    } else {
        WriteBlock(QString(), QStringLiteral("Cycle SETDRILLS not defined"));
        throw ENcObjectError(QCoreApplication::translate("TPpValmor",
            "Bohrzyklus SETDRILLS nicht definiert: Bohrung nicht geschrieben"));
    }
}

void TPpValmor::ChangeTransformation(
    Extended OffsetX, Extended OffsetY, Extended OffsetZ, Extended Drehung, Extended Neigung)
{
    TPpSinumerik::ChangeTransformation(OffsetX, OffsetY, OffsetZ, Drehung, Neigung);
    DoTransA(OffsetX, OffsetY, OffsetZ);
    DoRotA(0, 0, Drehung);
    DoRotA(Neigung, 0, 0);
}

bool TPpValmor::DoToolRotKak(Extended Drehung, Extended Neigung)
{
    TPpSinumerik::DoToolRotKak(Drehung, Neigung);
    return FAktToolRec.Is5Axis;
}

TVektor TPpValmor::ValmorLocal(const TVektor &P) const
{
    if (FHasTransformation)
        return ValmorKeepNaN(P, FLocalMatrix);
    return ToLocal(P);
}

void TPpValmor::Start(Extended X, Extended Y, Extended Z, Extended C, Extended Tiefe, int Vorschub,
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
    // The item's rotation and slope count also when continuing an operation.
    rotation = NormWinkel360(rotation + FAktRotation);
    tilt = NormWinkel180(tilt + FAktSlope);
    if (t.Is5Axis)
        s = std::max(-DreheVektor({ t.Laenge, -s, 0 }, tilt / cValmorRadToDeg).y, Extended(0));
    const Extended d = Tiefe < 0 ? t.AnfahrDistZ - Tiefe : t.AnfahrDistZ;
    const TVektor p = StartPoint(face, X, Y, Tiefe, s, zn, Korrektur, Anfahren);
    const TVektor q = face == 0 ? AbsTransform(p) : p;
    if (t.IsMultiSpindle)
        SelectDrills(Werkzeug, 0, Tools, q.x, q.y, q.z, false);
    else
        ChangeTool(Tools, Werkzeug, TCarr0, q, C);
    RestoreOffset();
    const Extended cDeg = std::isnan(C) ? C : C * cValmorRadToDeg;
    if (FAktToolRec.Is5Axis) {
        if (Anfahren == 0)
            DoToolRotKak(NormWinkel360(rotation + 90), tilt);
    } else if (FCaps.UseCAxis) {
        if (face == 0 && FAktToolRec.ToolClass != 2) {
            if (!FCycles.ToolDyn.isEmpty())
                WriteBlock(QStringLiteral("%1(%2,%3)").arg(FCycles.ToolDyn, NC_Real(NormWinkel360(rotation + 90)), NC_Real(NormWinkel180(tilt))));
        } else if (!std::isnan(cDeg)) {
            SetToolRotation(cDeg);
        }
    }
    PendingUserStop();
    if (FAktToolRec.Is5Axis) {
        DoKakPos(q.x, q.y);
        FAktC = KeinPunktWert;
    } else {
        G0(q.x, q.y, none, cDeg, none);
        G0(none, none, q.z, none, none);
    }
    SelectToolCarrier(TCarr);
    SetValidFace(face);
    if (face == 0)
        SetItemFrame();
    const TVektor l = ValmorLocal(v);
    G0(Korrektur, l.x, l.y, none, none, none);
    G0(none, none, l.z + d, none, none);
    FCaps.UseFeedZ = true;
    if (Anfahren == 0)
        WriteBeforeKontur();
    G1(none, none, l.z - Tiefe, none, Vorschub);
    FCaps.UseFeedZ = false;
}

void TPpValmor::Ende(Extended X, Extended Y, Extended Z, int B, int Abfahren)
{
    const Extended none = KeinPunktWert;
    const int face = FAktFace;
    const bool flag = B > 1 || (B > 0 && HeadChangeFollows());
    if (flag || Abfahren == 0)
        WriteAfterKontur(flag ? 1 : 0);
    if (flag)
        FHaubeAktiv = false;
    else
        FHaubeFix = true;
    const TToolRec &t = FAktToolRec;
    Extended s = t.Sicherheit.z;
    if (t.Is5Axis) {
        const Extended turn = face == 0 ? 90 : face == 5 ? -90 : 0;
        s = std::max(-DreheVektor({ t.Laenge, -s, 0 }, turn / cValmorRadToDeg).y, Extended(0));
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
    const TVektor l = ValmorLocal({ X, Y, -Z });
    G0(none, none, l.z + a, none, none);
    G0(ck_aus, none, none, l.z + a + g, none, none);
    RestoreOffset();
    G0(ck_aus, none, none, s + top + (face == 0 ? a : 0), none, none);
    FHaubeFix = false;
    FAktFeed = -1;
    PendingUserStop();
}
