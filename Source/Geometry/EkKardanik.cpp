#include "Geometry/EkKardanik.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <cmath>
#include <utility>

const TVektor KopfAchse = DreheUmAchse(2, ZAchse, -Pi / 4);

namespace
{

constexpr Extended KardanikRadProGrad = Pi / 180;
constexpr Extended KardanikGradProRad = 180 / Pi;
const Extended Wurzel2 = std::sqrt(Extended(2));

// The head turns a head vector v into Rz(C) R_H(B) v; the turn about the inclined B
// axis is done by tilting that axis onto Z, turning, and tilting back.
TVektor DreheKopf(const TVektor &V, Extended B, Extended C)
{
    TVektor v = DreheUmAchse(2, V, Pi / 4);
    v = DreheUmAchse(3, v, B);
    v = DreheUmAchse(2, v, -Pi / 4);
    return DreheUmAchse(3, v, C);
}

// ArcCos of a cosine computed from unit vectors, which rounding can push a hair
// beyond +-1: a vertical tool must give 0, not NaN.
Extended ArcCosEinheit(Extended X)
{
    return std::acos(X > 1 ? 1 : (X < -1 ? -1 : X));
}

} // namespace

TKardanKopf::TZerlegung TKardanKopf::Zerlege() const
{
    TZerlegung z;
    z.E = (90 - FToolSlope) * KardanikRadProGrad;
    const TVektor t0 = KugelZuVektor(1, FToolRot * KardanikRadProGrad, z.E);
    z.H = SkalarProdukt3D(KopfAchse, t0);
    z.M = std::sqrt(1 - z.H * z.H);
    z.A0 = std::atan2(t0.y, (t0.x - t0.z) / Wurzel2);
    return z;
}

void TKardanKopf::CalcDrehungNeigung()
{
    const TZerlegung k = Zerlege();
    Extended s, c;
    SinCosRad(FBAchse * KardanikRadProGrad + k.A0, s, c);
    const Extended r = k.M * s;
    const Extended t = k.H / Wurzel2 + k.M * c / Wurzel2;
    const Extended z = k.H / Wurzel2 - k.M * c / Wurzel2;

    const Extended neigung = ArcCosEinheit(z);
    const Extended cAchse = FCAchse * KardanikRadProGrad;
    Extended drehung;
    if (IstNull(r) && IstNull(t)) {
        // The tool points straight down the vertical: its rotation is undefined, so
        // keep the side nearer to the rotation it had.
        const TVektor bisher = PolarVektor(1, FDrehung * KardanikRadProGrad);
        const Extended minus = cAchse - Pi / 2;
        const Extended plus = cAchse + Pi / 2;
        drehung = Abstand2D(PolarVektor(1, minus), bisher) < Abstand2D(PolarVektor(1, plus), bisher)
            ? minus
            : plus;
    } else {
        drehung = cAchse + std::atan2(r, t);
    }
    FDrehung = NormWinkel360(drehung * KardanikGradProRad);
    FNeigung = NormWinkel180(neigung * KardanikGradProRad);
}

bool TKardanKopf::CalcBCAchse()
{
    const TZerlegung k = Zerlege();
    const Extended drehung = FDrehung * KardanikRadProGrad;
    const TVektor d = KugelZuVektor(1, drehung, std::fabs(FNeigung) * KardanikRadProGrad);
    const Extended u = (k.H - Wurzel2 * d.z) / k.M; // cosine of the angle about the B axis

    Extended b1, b2, s1, s2;
    if (IsSameValue(std::fabs(u), 1, TolIstNull)) {
        b1 = u < 0 ? Pi : 0;
        b2 = u < 0 ? -Pi : 0;
        s1 = s2 = 0;
    } else if (!(std::fabs(u) <= 1)) { // out of reach; NaN for a tool along the B axis
        CalcDrehungNeigung();
        return false;
    } else {
        b1 = std::acos(u);
        s1 = std::sqrt(1 - u * u);
        b2 = -b1;
        s2 = -s1;
    }
    b1 -= k.A0;
    b2 -= k.A0;

    Extended azimut1, azimut2;
    if (IstNull(d.x) && IstNull(d.y)) {
        azimut1 = drehung - Pi / 2;
        azimut2 = drehung + Pi / 2;
    } else {
        azimut1 = azimut2 = std::atan2(d.y, d.x);
    }
    const Extended quer = k.H / Wurzel2 + k.M * u / Wurzel2;
    Extended c1 = azimut1 - std::atan2(k.M * s1, quer);
    Extended c2 = azimut2 - std::atan2(k.M * s2, quer);

    if (FNeigung < 0) {
        std::swap(b1, b2);
        std::swap(c1, c2);
    }
    FCAchse = NormWinkel360(c1 * KardanikGradProRad);
    FBAchse = NormWinkel360(b1 * KardanikGradProRad);
    FCAchse2 = NormWinkel360(c2 * KardanikGradProRad);
    FBAchse2 = NormWinkel360(b2 * KardanikGradProRad);
    return true;
}

void TKardanKopf::CalcKorrekturVektor()
{
    const TZerlegung k = Zerlege();

    // The tool tip in head coordinates: along the slope, plus the mount offsets.
    TVektor v = KugelZuVektor(FToolLeng2, 0, k.E) + TVektor { FToolLeng1, 0, FToolZOffset };
    v = DreheVektor(v, FToolRot * KardanikRadProGrad);
    FToolKorr = DreheKopf(v, FBAchse * KardanikRadProGrad, FCAchse * KardanikRadProGrad);

    if (FToolType == 1) {
        TVektor w = KugelZuVektor(FToolRadius, FDrehung * KardanikRadProGrad, (90 - FNeigung) * KardanikRadProGrad);
        w.z = -std::fabs(w.z);
        FToolKorr = FToolKorr + w;
    }

    // The tool sweeps a cone about the B axis; its two directions in the XZ plane
    // give the smallest and largest inclination.
    const Extended gamma = std::atan2(std::sqrt(1 - k.H * k.H), k.H);
    FToolMinN
        = ArcCosEinheit(SkalarProdukt3D(ZAchse, DreheUmAchse(2, KopfAchse, gamma))) * KardanikGradProRad;
    FToolMaxN
        = ArcCosEinheit(SkalarProdukt3D(ZAchse, DreheUmAchse(2, KopfAchse, -gamma))) * KardanikGradProRad;
    Ordne(FToolMinN, FToolMaxN);
}
