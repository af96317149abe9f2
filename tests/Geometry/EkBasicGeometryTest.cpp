#include "Geometry/EkBasicGeometry.h"

#include "Common/EkStreamUtils.h"
#include "Geometry/EkPackedExtended.h"
#include "GeometryTestUtils.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr Extended Inf = std::numeric_limits<Extended>::infinity();

// --- One table per tolerance rule: each rule's boundary, so the rules cannot be
// swapped for one another without a failing row. ---------------------------------

struct ToleranceCase {
    const char *name;
    Extended value;
    bool expected;
};

TEST(EkTolerances, IstNullIsStrictBelow1e12)
{
    const ToleranceCase cases[] = {
        { "zero", 0, true },
        { "just below", 9.99e-13L, true },
        { "negative just below", -9.99e-13L, true },
        { "exactly 1e-12 is not null", 1e-12L, false },
        { "1e-10", 1e-10L, false },
        { "NaN", NaN, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IstNull(c.value), c.expected);
    }
    EXPECT_TRUE(GleichNull(5, 5 + 5e-13L));
    EXPECT_FALSE(GleichNull(5, 5 + 2e-12L));
}

TEST(EkTolerances, IsZeroIsInclusiveAt1e16)
{
    const ToleranceCase cases[] = {
        { "zero", 0, true },
        { "exactly 1e-16", 1e-16L, true },
        { "negative 1e-16", -1e-16L, true },
        { "2e-16", 2e-16L, false },
        { "1e-13 is null for IstNull, not zero here", 1e-13L, false },
        { "NaN", NaN, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsZero(c.value), c.expected);
    }
}

TEST(EkTolerances, SameValueIsRelativeWithAbsoluteFloor)
{
    struct Case {
        const char *name;
        Extended a, b;
        bool expected;
    };
    const Case cases[] = {
        { "equal", 3, 3, true },
        { "1e-17 apart near 1", 1, 1 + 1e-17L, true },
        { "1e-10 apart near 1", 1, 1 + 1e-10L, false },
        { "1e-13 apart near 0 (IstNull would accept)", 0, 1e-13L, false },
        { "floor 1e-16 near 0", 0, 1e-16L, true },
        { "relative at 1e6: 5e-11 apart", 1e6L, 1e6L + 5e-11L, true },
        { "relative at 1e6: 2e-9 apart", 1e6L, 1e6L + 2e-9L, false },
        { "NaN", NaN, NaN, false },
        { "equal infinities", Inf, Inf, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameValue(c.a, c.b), c.expected);
    }
}

TEST(EkTolerances, NormiereDropsDirectionsShorterThan1e8)
{
    struct Case {
        const char *name;
        TVektor v;
        bool isNull;
    };
    const Case cases[] = {
        { "1e-9: null, although IstNull would not say so", { 1e-9L, 0, 0 }, true },
        { "exactly 1e-8 counts as zero length", { 1e-8L, 0, 0 }, true },
        { "2e-8 is a direction", { 2e-8L, 0, 0 }, false },
        { "diagonal 1e-7", { 1e-7L, 1e-7L, 0 }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TVektor n = Normiere(c.v);
        EXPECT_EQ(IstNullVektor(n), c.isNull);
        if (!c.isNull) {
            EXPECT_NEAR(static_cast<double>(Laenge3D(n)), 1.0, 1e-15);
        }
    }
    const TVektor n = Normiere({ 0, 3, 4 });
    EXPECT_EQ(n, TVektor::Create(0, 0.6L, 0.8L));
}

TEST(EkTolerances, IsSameValueCountsEqualityWithinEps)
{
    struct Case {
        const char *name;
        Extended a, b, eps;
        bool expected;
    };
    const Case cases[] = {
        { "NaN value", 1, NaN, 0.1L, false },
        { "NaN first value", NaN, 1, 0.1L, false },
        { "NaN eps uses SameValue", 1, 1 + 1e-17L, NaN, true },
        { "NaN eps, 1e-12 apart", 1, 1 + 1e-12L, NaN, false },
        { "difference equal to eps", 1, 1.5L, 0.5L, true },
        { "difference above eps", 1, 1.5L, 0.4L, false },
        { "within the construction tolerance", 10, 10.0009L, TolKonstruktion, true },
        { "construction tolerance exceeded", 10, 10.0011L, TolKonstruktion, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSameValue(c.a, c.b, c.eps), c.expected);
    }
}

// --- Predicates --------------------------------------------------------------------

TEST(EkBasicGeometry, SignumAndSignumTol)
{
    EXPECT_EQ(Signum(5e-13L), 0);
    EXPECT_EQ(Signum(2e-12L), 1);
    EXPECT_EQ(Signum(-2e-12L), -1);
    EXPECT_EQ(Signum(NaN), 0);
    EXPECT_EQ(SignumTol(0.05L, 0.1L), 0);
    EXPECT_EQ(SignumTol(0.1L, 0.1L), 1); // the tolerance must exceed |X|
    EXPECT_EQ(SignumTol(-0.1L, 0.1L), -1);
    EXPECT_EQ(SignumTol(NaN, 0.1L), 0);
    EXPECT_EQ(MitVorzeichen(-3, 0), 3);
    EXPECT_EQ(MitVorzeichen(3, -0.5L), -3);
}

TEST(EkBasicGeometry, InBereichAcceptsBoundsInEitherOrder)
{
    EXPECT_TRUE(InBereich(5, 10, 0, 0));
    EXPECT_TRUE(InBereich(10, 10, 0, 0));
    EXPECT_FALSE(InBereich(10.5L, 10, 0, 0.4L));
    EXPECT_TRUE(InBereich(10.5L, 0, 10, 0.5L));
    EXPECT_FALSE(InBereich(NaN, 0, 10, 1));
}

TEST(EkBasicGeometry, PunktGleichComparesOnlyThePlanesCoordinates)
{
    const TVektor a { 1, 5, 3 };
    const TVektor b { 1, 9, 3 };
    EXPECT_TRUE(PunktGleich(2, a, b, 0.001L));
    EXPECT_TRUE(PunktGleich(4, a, b, 0.001L));
    EXPECT_FALSE(PunktGleich(-1, a, b, 0.001L));
    EXPECT_FALSE(PunktGleich(0, a, b, 0.001L));
    EXPECT_FALSE(PunktGleich(1, a, b, 0.001L));
    const TVektor c { 7, 5, 3 };
    EXPECT_TRUE(PunktGleich(3, a, c, 0.001L));
    EXPECT_FALSE(PunktGleich(5, a, c, 0.001L));
    EXPECT_TRUE(PunktInRechteck({ 5, 5, 99 }, { 10, 10, 0 }, { 0, 0, 0 }, 0));
}

// --- Vector record ------------------------------------------------------------------

TEST(EkVectorTypes, OperatorsAndRightHandedCrossProduct)
{
    EXPECT_EQ(XAchse * YAchse, ZAchse);
    EXPECT_EQ(YAchse * XAchse, ZAchseNeg);
    EXPECT_EQ(KreuzProdukt({ 1, 2, 3 }, { 4, 5, 6 }), TVektor::Create(-3, 6, -3));
    const TVektor a { 1, 2, 3 };
    EXPECT_EQ(2 * a, a * 2);
    EXPECT_EQ(a / 2, TVektor::Create(0.5L, 1, 1.5L));
    EXPECT_EQ(-a + a, NullVektor);
    EXPECT_EQ(a.SkalarProdukt({ 4, 5, 6 }), 32);
    EXPECT_EQ(SkalarProdukt2D(a, { 4, 5, 6 }), 14);
}

TEST(EkVectorTypes, EqualityUsesSameValue)
{
    EXPECT_TRUE((TVektor { 1, 1, 1 } == TVektor { 1, 1 + 1e-20L, 1 }));
    EXPECT_FALSE((TVektor { 1, 1, 1 } == TVektor { 1, 1 + 1e-10L, 1 }));
    EXPECT_TRUE((TVektor { 1, 1, 1 } != TVektor { 1, 1 + 1e-10L, 1 }));
    EXPECT_FALSE(KeinPunkt == KeinPunkt);
}

TEST(EkVectorTypes, KeinPunktIsTheNegativeQuietNaN)
{
    for (const Extended c : { KeinPunkt.x, KeinPunkt.y, KeinPunkt.z }) {
        EXPECT_TRUE(std::isnan(c));
        EXPECT_TRUE(std::signbit(c));
        const TPackedExtended p = ExtendedToPacked(c);
        // Significand 0xC000000000000000, sign and exponent 0xFFFF.
        const TPackedExtended expected { 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF };
        EXPECT_EQ(p, expected);
    }
}

// --- Arithmetic, lengths --------------------------------------------------------------

TEST(EkBasicGeometry, XYVariantsKeepZOfTheFirst)
{
    EXPECT_EQ(VektorAddXY({ 1, 2, 3 }, { 10, 20, 30 }), TVektor::Create(11, 22, 3));
    EXPECT_EQ(VektorSubXY({ 1, 2, 3 }, { 10, 20, 30 }), TVektor::Create(-9, -18, 3));
    EXPECT_EQ(VektorMulXY({ 1, 2, 3 }, 2), TVektor::Create(2, 4, 3));
    EXPECT_EQ(AchsVektor(2, 7), TVektor::Create(0, 7, 0));
    EXPECT_EQ(AchsVektor(4, 7), NullVektor);
    EXPECT_EQ(SymbolEcke({ 10, 20, 4 }), TVektor::Create(12, 18, 0));
    EXPECT_EQ(PunktAufStrecke({ 0, 0, 0 }, { 10, 20, 30 }, 0.5L), TVektor::Create(5, 10, 15));
}

TEST(EkBasicGeometry, HypotDoesNotOverflow)
{
    const Extended big = std::numeric_limits<Extended>::max() / 2;
    EXPECT_TRUE(std::isfinite(Laenge2D({ big, big, 0 })));
    EXPECT_EQ(Laenge2D({ 3, 4, 99 }), 5);
    EXPECT_EQ(Hypot(0, 0), 0);
    EXPECT_EQ(Abstand2D({ 1, 1, 5 }, { 4, 5, -5 }), 5);
    EXPECT_EQ(AbstandKreis({ 0, 3, 0 }, { 0, 0, 0 }, 5), -2);
}

TEST(EkBasicGeometry, NearestPointsPreferTheFirstOnTies)
{
    const TVektor r { 0, 0, 0 };
    const TVektor a { 1, 0, 0 };
    const TVektor b { 0, -1, 0 };
    EXPECT_TRUE(SameBits(NaehererPunkt(a, b, r), a));
    EXPECT_TRUE(SameBits(NaehererPunkt(b, a, r), b));
    const TVektor punkte[] = { { 5, 0, 0 }, { 0, 2, 0 }, { -2, 0, 0 }, { 0, 1, 0 } };
    EXPECT_TRUE(SameBits(NaechsterPunkt(r, punkte, 2), punkte[1]));
    EXPECT_TRUE(SameBits(NaechsterPunkt(r, punkte, 3), punkte[3]));
    EXPECT_THROW(NaechsterPunkt(r, punkte, -1), EAssertionFailed);
    EXPECT_THROW(NaechsterPunkt(r, punkte, 4), EAssertionFailed);
}

// --- Angles -------------------------------------------------------------------------

TEST(EkBasicGeometry, SinCosExactAtQuarterAngles)
{
    struct Case {
        const char *name;
        Extended w;
        Extended s, c;
    };
    const Case grad[] = {
        { "-90", -90, -1, 0 },
        { "450", 450, 1, 0 },
        { "0", 0, 0, 1 },
        { "180", 180, 0, -1 },
        { "-360", -360, 0, 1 },
        { "720", 720, 0, 1 },
        { "270", 270, -1, 0 },
        { "-270", -270, 1, 0 },
    };
    for (const auto &c : grad) {
        SCOPED_TRACE(c.name);
        Extended s = 7, co = 7;
        SinCosGrad(c.w, s, co);
        EXPECT_TRUE(SameBits(s, c.s)) << static_cast<double>(s);
        EXPECT_TRUE(SameBits(co, c.c)) << static_cast<double>(co);
    }
    const Case rad[] = {
        { "2 pi", 2 * Pi, 0, 1 },
        { "-pi/2", -Pi / 2, -1, 0 },
        { "pi", Pi, 0, -1 },
        { "5 pi/2", 5 * Pi / 2, 1, 0 },
    };
    for (const auto &c : rad) {
        SCOPED_TRACE(c.name);
        Extended s = 7, co = 7;
        SinCosRad(c.w, s, co);
        EXPECT_TRUE(SameBits(s, c.s)) << static_cast<double>(s);
        EXPECT_TRUE(SameBits(co, c.c)) << static_cast<double>(co);
    }
    Extended s, c;
    SinCosGrad(30, s, c);
    EXPECT_NEAR(static_cast<double>(s), 0.5, 1e-18);
}

TEST(EkBasicGeometry, SinCosEndForHugeAndInfiniteAngles)
{
    Extended s, c;
    SinCosGrad(Inf, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
    SinCosRad(-Inf, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
    SinCosGrad(360.0L * 1e20L + 90, s, c); // far beyond where stepping by 360 changes the value
    EXPECT_TRUE(std::isfinite(s) && std::isfinite(c));
    SinCosRad(1e30L, s, c);
    EXPECT_TRUE(std::isfinite(s) && std::isfinite(c));
}

TEST(EkBasicGeometry, PolarAndSphericalForms)
{
    Extended l, w;
    Polar({ 0, -2, 5 }, l, w);
    EXPECT_EQ(l, 2);
    EXPECT_EQ(w, -Pi / 2);
    EXPECT_EQ(ArcTan2Ext(0, 1), Pi / 2); // X first
    const TVektor k = VektorZuKugel({ 0, 0, 0 });
    EXPECT_TRUE(SameBits(k, NullVektor));
    const TVektor v { 1, 2, 3 };
    const TVektor back = KugelZuVektor(VektorZuKugel(v));
    EXPECT_NEAR(static_cast<double>(Abstand3D(back, v)), 0, 1e-17);
    EXPECT_EQ(AddPolar({ 1, 1, 7 }, 2, 0), TVektor::Create(3, 1, 7));
}

// --- Ordering, scalars ------------------------------------------------------------------

TEST(EkBasicGeometry, OrdneSortsAndReportsSwap)
{
    Extended a = 2, b = 1;
    EXPECT_TRUE(Ordne(a, b));
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(Ordne(a, b));
    Extended w = 4, x = 1, y = 3, z = 2;
    Ordne(w, x, y, z);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(z, 4);
    Extended p = 3, q = 1, r = 2;
    Ordne(p, q, r);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(q, 2);
    EXPECT_EQ(r, 3);
    int i = 5, j = 5;
    EXPECT_FALSE(Ordne(i, j));
    EXPECT_EQ(MinWert(1, NaN), 1);
    EXPECT_EQ(MaxWert(1, 2), 2);
}

TEST(EkBasicGeometry, ScalarRoutines)
{
    EXPECT_EQ(AbsInt(-5), 5);
    EXPECT_EQ(AbsInt(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
    EXPECT_EQ(AufrundenStellen(1.2341L, 3), 1.235L);
    EXPECT_EQ(AufrundenStellen(-1.2349L, 2), -1.23L);
    EXPECT_EQ(Wurzel(0, 5), 0);
    EXPECT_EQ(Wurzel(1, 5), 1);
    EXPECT_NEAR(static_cast<double>(KubikWurzel(-27)), -3, 1e-15);
    EXPECT_THROW(Wurzel(8, 0), EAssertionFailed);
}

// --- Rectangles ---------------------------------------------------------------------

TEST(EkBasicGeometry, RectangleRoutines)
{
    const TVektorDynArray poly = RechteckPolygon(MakeFRect({ 0, 0, 0 }, { 10, 5, 2 }));
    ASSERT_EQ(poly.size(), 4u);
    EXPECT_EQ(poly[0], TVektor::Create(0, 0, 0));
    EXPECT_EQ(poly[1], TVektor::Create(10, 0, 1));
    EXPECT_EQ(poly[2], TVektor::Create(10, 5, 2));
    EXPECT_EQ(poly[3], TVektor::Create(0, 5, 1));

    TFRect r = MakeFRect({ 10, 0, 5 }, { 0, 8, 1 });
    InflateFRect(r, 1);
    EXPECT_EQ(r.P1, TVektor::Create(-1, -1, 1));
    EXPECT_EQ(r.P2, TVektor::Create(11, 9, 5));
    TFRect s = MakeFRect({ 0, 0, 3 }, { 10, 4, 3 });
    ScaleFRect(s, 2);
    EXPECT_EQ(s.P1, TVektor::Create(-5, -2, 3));
    EXPECT_EQ(s.P2, TVektor::Create(15, 6, 3));

    const TFRect a = MakeFRect({ 0, 0, 0 }, { 10, 10, 0 });
    const TFRect touching = MakeFRect({ 20, 0, 0 }, { 10, 10, 0 });
    EXPECT_TRUE(RechteckeUeberlappen(a, touching, 0));
    EXPECT_FALSE(RechteckeUeberlappen(a, touching, 0.1L));

    QRect q;
    q.setCoords(10, 20, 0, 5);
    NormalizeRect(q);
    EXPECT_EQ(q.left(), 0);
    EXPECT_EQ(q.right(), 10);
    EXPECT_EQ(q.top(), 5);
    EXPECT_EQ(q.bottom(), 20);

    const TVektor punkte[] = { { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 } };
    EXPECT_EQ(MakeVektorArray(punkte, 1).size(), 2u);
    EXPECT_TRUE(MakeVektorArray(punkte, -1).empty());
    EXPECT_THROW(MakeVektorArray(punkte, 3), EAssertionFailed);
}

// --- Stream forms -------------------------------------------------------------------

Extended FromBits(quint64 significand, quint16 signExponent)
{
    TPackedExtended p;
    std::memcpy(p.data(), &significand, 8);
    std::memcpy(p.data() + 8, &signExponent, 2);
    return PackedToExtended(p);
}

class EkVektorStream : public ::testing::Test
{
protected:
    // Values whose bits a lossy path would change: NaN payloads and signs,
    // infinities, negative zero, denormals, the largest value.
    const Extended values[12] = {
        KeinPunktWert,
        std::numeric_limits<Extended>::quiet_NaN(),
        FromBits(0xC000000000001234ULL, 0x7FFF), // quiet NaN with payload
        FromBits(0x8000000000000001ULL, 0xFFFF), // signalling NaN, sign set
        FromBits(0x4000000000000000ULL, 0x3FFF), // unnormal: no integer bit
        Inf,
        -Inf,
        -0.0L,
        std::numeric_limits<Extended>::denorm_min(),
        std::numeric_limits<Extended>::max(),
        1.0L / 3,
        -1234.5678L,
    };
};

TEST_F(EkVektorStream, ExtendedTakesTenLittleEndianBytes)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    WriteExtended(buf, 1);
    ASSERT_EQ(bytes.size(), 10);
    EXPECT_EQ(bytes, QByteArray::fromHex("0000000000000080ff3f"));
}

TEST_F(EkVektorStream, RoundTripIsBitForBit)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    for (const Extended x : values)
        for (const Extended y : values)
            WriteVektor(buf, { x, y, values[11] });
    EXPECT_EQ(bytes.size(), 12 * 12 * 30);
    buf.seek(0);
    for (const Extended x : values)
        for (const Extended y : values) {
            const TVektor v = ReadVektor(buf);
            EXPECT_TRUE(SameBits(v, { x, y, values[11] }));
        }
    EXPECT_THROW(ReadVektor(buf), EReadError);
}

// The packed forms records keep in memory: ten bytes a value, every bit kept.
TEST_F(EkVektorStream, PackedValuesKeepEveryBitInTenBytes)
{
    static_assert(sizeof(TPackedFloat) == 10 && sizeof(TPackedPoint) == 30);
    EXPECT_EQ(Extended(TPackedFloat()), 0);
    for (const Extended x : values) {
        const TPackedFloat f = x;
        const Extended back = f;
        EXPECT_TRUE(SameBits({ back, 0, 0 }, { x, 0, 0 }));
        for (const Extended y : values) {
            const TPackedPoint p = TVektor { x, y, values[11] };
            EXPECT_TRUE(SameBits(TVektor(p), { x, y, values[11] }));
        }
    }
}

TEST_F(EkVektorStream, SlotFormWritesZeroFillerAndIgnoresItOnRead)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    for (const Extended x : values) {
        // Dirty the padding of the in-memory slot: it must not reach the stream.
        Extended dirty = x;
        std::memset(reinterpret_cast<unsigned char *>(&dirty) + 10, 0xAB, 6);
        WriteVektorSlots(buf, { dirty, x, dirty });
    }
    ASSERT_EQ(bytes.size(), 12 * 48);
    for (int slot = 0; slot < 36; ++slot)
        EXPECT_EQ(bytes.mid(slot * 16 + 10, 6), QByteArray(6, '\0')) << "slot " << slot;

    // Old files carry garbage in the filler: reading ignores it.
    QByteArray dirtyBytes = bytes;
    for (int slot = 0; slot < 36; ++slot)
        dirtyBytes.replace(slot * 16 + 10, 6, QByteArray(6, '\x5A'));
    QBuffer in(&dirtyBytes);
    in.open(QIODevice::ReadOnly);
    for (const Extended x : values)
        EXPECT_TRUE(SameBits(ReadVektorSlots(in), { x, x, x }));
}

TEST_F(EkVektorStream, PackedFormMatchesTheStream)
{
    const TVektor v { values[2], values[5], values[8] };
    const TPackedVektor p = VektorToPacked(v);
    static_assert(sizeof p == 30);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    WriteVektor(buf, v);
    EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char *>(p.data()), 30));
    EXPECT_TRUE(SameBits(PackedToVektor(p), v));
}

TEST_F(EkVektorStream, ShortReadRaisesAndNamesTheFault)
{
    QByteArray bytes(29, '\0');
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    try {
        ReadVektor(buf);
        FAIL() << "short read accepted";
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Stream-Lesefehler"));
    }
}

} // namespace
