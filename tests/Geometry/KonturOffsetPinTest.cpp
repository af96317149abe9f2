// Offsets of a 10,000-element contour (the outline of bench/Geometry's offset
// benchmark), pinned: element count, area, the sum of all end coordinates and every
// 625th element's class and ends within 1e-9 mm. The table was taken from the offset
// before it was reworked for speed; a faster offset must give the same rows.

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkPlaneGeometry.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Lines alternating with arcs bulging outwards and inwards on a wavy circle of radius
// about 1000 mm, counter-clockwise (the same outline as the benchmark's).
std::unique_ptr<TKontur> PinOutline(int Elements)
{
    auto k = std::make_unique<TKontur>();
    const int n = Elements / 2;
    auto punkt = [&](int i) {
        const Extended t = 2 * Pi * i / (2 * n);
        const Extended r = 1000 * (1 + 0.02L * std::sin(37 * t));
        return TVektor { r * std::cos(t), r * std::sin(t), 0 };
    };
    const TVektor start = punkt(0);
    k->AddGerade(start, punkt(1));
    for (int s = 0; s < n; ++s) {
        if (s > 0)
            k->AddGerade(punkt(2 * s + 1));
        const TVektor ende = s == n - 1 ? start : punkt(2 * s + 2);
        k->AddBogen(s % 2 == 0 ? -0.2L : 0.2L, ende);
    }
    k->GetTopology();
    return k;
}

struct TPinSample {
    int Index;
    const char *Class;
    double X0, Y0, X1, Y1;
};

struct TPinCase {
    double Distance;
    bool PairCheck;
    int Count;
    double Area;
    double Sum; // of every element's X and Y at both ends
    std::vector<TPinSample> Samples;
};

constexpr int PinStep = 625;

const std::vector<TPinCase> PinCases = {
    { 0.5, false, 10000, 3145759.690384848043, -0.000000000010,
        {
            { 0, "TGerade", 1000.416363413208, -0.277885622552, 1000.882330676980, 0.352417063873 },
            { 625, "TBogen", 941.328430908150, 390.083352449735, 940.942334845941, 390.569241806391 },
            { 1250, "TGerade", 697.278063945697, 697.577124383468, 696.612918739128, 697.784280615490 },
            { 1875, "TBogen", 380.187336802522, 917.060028418023, 379.750813239991, 917.736514409809 },
            { 2500, "TGerade", -0.024263100218, 1020.499806900882, -0.675906762591, 1020.494107074780 },
            { 3125, "TBogen", -380.188159258961, 917.058589957596, -380.571043485781, 916.469955895672 },
            { 3750, "TGerade", -697.228553690692, 697.592303796228, -697.899257419586, 697.389917895760 },
            { 4375, "TBogen", -941.329324248267, 390.081589665486, -941.768098988937, 389.511863134572 },
            { 5000, "TGerade", -1000.387487454628, -0.316910703121, -999.921203317301, -0.946520953635 },
            { 5625, "TBogen", -907.302276196805, -375.693910602879, -907.241197536620, -376.275126528499 },
            { 6250, "TGerade", -717.591145181277, -717.234102283679, -717.367886391305, -717.921065593804 },
            { 6875, "TBogen", -385.535171249245, -931.445139119390, -384.735168834353, -931.277939215021 },
            { 7500, "TGerade", 0.023930159911, -980.500220415592, 0.633226826927, -980.505376663450 },
            { 8125, "TBogen", 385.536768436978, -931.445604475598, 386.237259469605, -931.588149066698 },
            { 8750, "TGerade", 717.575287006715, -717.283760659989, 717.792452525136, -716.591525968323 },
            { 9375, "TBogen", 907.302845087559, -375.692036474564, 907.383716375025, -375.015639595694 },
        } },
    { 0.5, true, 10000, 3145759.690384848043, -0.000000000010,
        {
            { 0, "TGerade", 1000.416363413208, -0.277885622552, 1000.882330676980, 0.352417063873 },
            { 625, "TBogen", 941.328430908150, 390.083352449735, 940.942334845941, 390.569241806391 },
            { 1250, "TGerade", 697.278063945697, 697.577124383468, 696.612918739128, 697.784280615490 },
            { 1875, "TBogen", 380.187336802522, 917.060028418023, 379.750813239991, 917.736514409809 },
            { 2500, "TGerade", -0.024263100218, 1020.499806900882, -0.675906762591, 1020.494107074780 },
            { 3125, "TBogen", -380.188159258961, 917.058589957596, -380.571043485781, 916.469955895672 },
            { 3750, "TGerade", -697.228553690692, 697.592303796228, -697.899257419586, 697.389917895760 },
            { 4375, "TBogen", -941.329324248267, 390.081589665486, -941.768098988937, 389.511863134572 },
            { 5000, "TGerade", -1000.387487454628, -0.316910703121, -999.921203317301, -0.946520953635 },
            { 5625, "TBogen", -907.302276196805, -375.693910602879, -907.241197536620, -376.275126528499 },
            { 6250, "TGerade", -717.591145181277, -717.234102283679, -717.367886391305, -717.921065593804 },
            { 6875, "TBogen", -385.535171249245, -931.445139119390, -384.735168834353, -931.277939215021 },
            { 7500, "TGerade", 0.023930159911, -980.500220415592, 0.633226826927, -980.505376663450 },
            { 8125, "TBogen", 385.536768436978, -931.445604475598, 386.237259469605, -931.588149066698 },
            { 8750, "TGerade", 717.575287006715, -717.283760659989, 717.792452525136, -716.591525968323 },
            { 9375, "TBogen", 907.302845087559, -375.692036474564, 907.383716375025, -375.015639595694 },
        } },
    { -0.5, false, 10000, 3138683.075566687621, -0.000000000002,
        {
            { 0, "TGerade", 999.582687433853, 0.276601726249, 1000.048069657447, 0.906113042926 },
            { 625, "TBogen", 940.571436802837, 389.427378622716, 940.132214186880, 389.980147995178 },
            { 1250, "TGerade", 696.937056936817, 696.635952599466, 696.263247599948, 696.845807232633 },
            { 1875, "TBogen", 379.320724978006, 916.558343880665, 378.936693083977, 917.153507488563 },
            { 2500, "TGerade", 0.025885599989, 1019.500207290872, -0.608171314680, 1019.494661293326 },
            { 3125, "TBogen", -379.321710870010, 916.556991514920, -379.761367932662, 915.881104895568 },
            { 3750, "TGerade", -696.983437411037, 696.621732710462, -697.662506673366, 696.416822497181 },
            { 4375, "TBogen", -940.572879517904, 389.426148266716, -940.941149831012, 388.947986640233 },
            { 5000, "TGerade", -999.613462501672, 0.318193402180, -999.147609772604, -0.310834329992 },
            { 5625, "TBogen", -906.314453796516, -375.532486441747, -906.241399692356, -376.227508739505 },
            { 6250, "TGerade", -716.623014848395, -716.977621110801, -716.402981714214, -717.654659135659 },
            { 6875, "TBogen", -385.688033621749, -930.455751372532, -384.991240979622, -930.310109087193 },
            { 7500, "TGerade", -0.026330435200, -979.499759271784, 0.599985367081, -979.505059546163 },
            { 8125, "TBogen", 385.689659588729, -930.455951258010, 386.483134208231, -930.617402206356 },
            { 8750, "TGerade", 716.637693839699, -716.931655381893, 716.851826163331, -716.249089272398 },
            { 9375, "TBogen", 906.314319872931, -375.530451331044, 906.384961631776, -374.939503315866 },
        } },
    { -0.5, true, 10000, 3138683.075566687621, -0.000000000002,
        {
            { 0, "TGerade", 999.582687433853, 0.276601726249, 1000.048069657447, 0.906113042926 },
            { 625, "TBogen", 940.571436802837, 389.427378622716, 940.132214186880, 389.980147995178 },
            { 1250, "TGerade", 696.937056936817, 696.635952599466, 696.263247599948, 696.845807232633 },
            { 1875, "TBogen", 379.320724978006, 916.558343880665, 378.936693083977, 917.153507488563 },
            { 2500, "TGerade", 0.025885599989, 1019.500207290872, -0.608171314680, 1019.494661293326 },
            { 3125, "TBogen", -379.321710870010, 916.556991514920, -379.761367932662, 915.881104895568 },
            { 3750, "TGerade", -696.983437411037, 696.621732710462, -697.662506673366, 696.416822497181 },
            { 4375, "TBogen", -940.572879517904, 389.426148266716, -940.941149831012, 388.947986640233 },
            { 5000, "TGerade", -999.613462501672, 0.318193402180, -999.147609772604, -0.310834329992 },
            { 5625, "TBogen", -906.314453796516, -375.532486441747, -906.241399692356, -376.227508739505 },
            { 6250, "TGerade", -716.623014848395, -716.977621110801, -716.402981714214, -717.654659135659 },
            { 6875, "TBogen", -385.688033621749, -930.455751372532, -384.991240979622, -930.310109087193 },
            { 7500, "TGerade", -0.026330435200, -979.499759271784, 0.599985367081, -979.505059546163 },
            { 8125, "TBogen", 385.689659588729, -930.455951258010, 386.483134208231, -930.617402206356 },
            { 8750, "TGerade", 716.637693839699, -716.931655381893, 716.851826163331, -716.249089272398 },
            { 9375, "TBogen", 906.314319872931, -375.530451331044, 906.384961631776, -374.939503315866 },
        } },
    { 3, true, 14895, 3163477.300331003033, 2008.164168164063,
        {
            { 0, "TGerade", 1002.488319790974, -1.680652050667, 1002.877077615787, -1.154788711332 },
            { 625, "TGerade", 962.044288890355, 260.442607408506, 961.555438013852, 260.846316172427 },
            { 1250, "TGerade", 877.771722907832, 508.468324932558, 877.773196131898, 509.088037383148 },
            { 1875, "TBogen", 693.362042829694, 701.560197894060, 693.293011523007, 701.587229239725 },
            { 2500, "TBogen", 505.576487814926, 888.405395274221, 505.535912948716, 888.440217580668 },
            { 3125, "TBogen", 246.111272697968, 951.720364141844, 245.869828112249, 951.812262974819 },
            { 3750, "TBogen", -11.695452398359, 1021.286783079986, -12.021645825975, 1021.173808782703 },
            { 4375, "TBogen", -266.824275963302, 951.239251303305, -266.918325172037, 951.257979207587 },
            { 5000, "TBogen", -519.645869534172, 869.508078622488, -520.112938552094, 868.588926623128 },
            { 5625, "TGerade", -716.613683791546, 695.892762483148, -717.250087692360, 695.783352726743 },
            { 6250, "TGerade", -875.507580091341, 483.586757198950, -875.424472201032, 482.943446664298 },
            { 6875, "TBogen", -981.705589093103, 244.020131706782, -982.459597690174, 243.311896218279 },
            { 7500, "TBogen", -988.311380233591, -22.258030190981, -988.190817053866, -22.503088930529 },
            { 8125, "TBogen", -979.921812582752, -286.125351665365, -979.944337635620, -286.468288452458 },
            { 8750, "TBogen", -838.750376264939, -512.896794066198, -838.584318087113, -513.096370975399 },
            { 9375, "TBogen", -702.617214619750, -742.774998628922, -702.575883229459, -742.803088122817 },
            { 10000, "TBogen", -468.567095678692, -867.426961901454, -468.409713564499, -867.639440972397 },
            { 10625, "TGerade", -231.175816985093, -988.795451176341, -230.585730756471, -988.624222345129 },
            { 11250, "TBogen", 31.435357814112, -995.317984319191, 31.686420140596, -995.464798365190 },
            { 11875, "TBogen", 294.236073086212, -959.298434823369, 294.857848693187, -958.460046703896 },
            { 12500, "TGerade", 534.867887940558, -855.288356773450, 535.514616830149, -855.318934485804 },
            { 13125, "TGerade", 727.800488782960, -672.766217490276, 727.918138033429, -672.187225267323 },
            { 13750, "TGerade", 901.533888675782, -475.021590018228, 901.981491211383, -474.650694074113 },
            { 14375, "TBogen", 960.156835931488, -214.299140030483, 960.156987071386, -214.267256780514 },
        } },
    { -3, true, 14895, 3121020.494129300583, -1818.547694801658,
        {
            { 0, "TGerade", 997.587638732600, 1.783399314665, 997.974889897082, 2.307224630887 },
            { 625, "TBogen", 957.405860561549, 256.512176118606, 957.279023247982, 256.617509792901 },
            { 1250, "TBogen", 871.785852222254, 509.627711920244, 871.769300038504, 509.900599568853 },
            { 1875, "TGerade", 690.696116693535, 696.178207650591, 690.179216510154, 696.387510947571 },
            { 2500, "TBogen", 500.947815343940, 884.477357625297, 500.762157341443, 884.645032754334 },
            { 3125, "TBogen", 243.393112441401, 946.312547340954, 243.059282145259, 946.446108376425 },
            { 3750, "TGerade", -10.751112867908, 1015.304760962092, -11.250285080675, 1015.147141130379 },
            { 4375, "TGerade", -268.520847954389, 945.475786581842, -269.092026847657, 945.595029618452 },
            { 5000, "TGerade", -514.691991285177, 866.014514530918, -514.967499130438, 865.462981172250 },
            { 5625, "TBogen", -716.107728196514, 689.891723235656, -717.130362233833, 689.716842056244 },
            { 6250, "TBogen", -869.411034335321, 483.105947986002, -869.357640662768, 482.808057426461 },
            { 6875, "TGerade", -978.236466897393, 239.048148629341, -978.682837763607, 238.623358478200 },
            { 7500, "TBogen", -982.596636598425, -20.224240693145, -982.454689550890, -20.519515784594 },
            { 8125, "TBogen", -973.963047467893, -287.441267234249, -973.962606780612, -287.507977917824 },
            { 8750, "TGerade", -833.490771692087, -509.925688227007, -833.193671756127, -510.344194206903 },
            { 9375, "TBogen", -698.461267621898, -738.350533525492, -698.257525824941, -738.496642963975 },
            { 10000, "TBogen", -463.328459918669, -864.379192731183, -463.132608304104, -864.650163041734 },
            { 10625, "TBogen", -232.391448443262, -982.900696693514, -231.472412651562, -982.625231540147 },
            { 11250, "TBogen", 34.607233506195, -990.223405166570, 35.469117454183, -990.788848236151 },
            { 11875, "TBogen", 289.794306670312, -955.240677035044, 289.958702210984, -954.993837048933 },
            { 12500, "TGerade", 535.028394146439, -849.289242984860, 535.663500190038, -849.319271162398 },
            { 13125, "TBogen", 722.145807143626, -670.549119290231, 722.171432605995, -670.427228186951 },
            { 13750, "TBogen", 898.447199567448, -469.801943789151, 898.515580629519, -469.743802886881 },
            { 14375, "TGerade", 954.176180398934, -213.787133981914, 954.186747459355, -213.264435024919 },
        } },
};

std::string Row(const TPinCase &C, const TKontur &K)
{
    std::string s;
    char buf[256];
    long double sum = 0;
    for (TElement *e = K.Head(); e; e = e->NextElement())
        sum += e->P0().x + e->P0().y + e->P1().x + e->P1().y;
    std::snprintf(buf, sizeof buf, "    { %g, %s, %d, %.12f, %.12f,\n        {\n", C.Distance,
        C.PairCheck ? "true" : "false", K.Size(), static_cast<double>(K.Flaeche()),
        static_cast<double>(sum));
    s += buf;
    int i = 0;
    for (TElement *e = K.Head(); e; e = e->NextElement(), ++i) {
        if (i % PinStep != 0)
            continue;
        std::snprintf(buf, sizeof buf, "            { %d, \"%s\", %.12f, %.12f, %.12f, %.12f },\n",
            i, e->ClassName().toLatin1().constData(), static_cast<double>(e->P0().x),
            static_cast<double>(e->P0().y), static_cast<double>(e->P1().x),
            static_cast<double>(e->P1().y));
        s += buf;
    }
    return s + "        } },";
}

TEST(KonturOffsetPin, BenchmarkOutlineOffsetsAsBefore)
{
    const auto outline = PinOutline(10000);
    outline->SetUseBogen(true);
    const std::vector<std::pair<double, bool>> cases
        = { { 0.5, false }, { 0.5, true }, { -0.5, false }, { -0.5, true }, { 3, true },
              { -3, true } };
    for (const auto &[distance, pairCheck] : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << distance << " pair check " << pairCheck);
        TKontur k;
        k.Assign(outline.get());
        k.Parallele(distance, pairCheck);
        const TPinCase *pin = nullptr;
        for (const TPinCase &c : PinCases)
            if (c.Distance == distance && c.PairCheck == pairCheck)
                pin = &c;
        const TPinCase probe { distance, pairCheck, 0, 0, 0, {} };
        if (pin == nullptr || k.Size() != pin->Count) {
            ADD_FAILURE() << "not as pinned:\n" << Row(probe, k);
            continue;
        }
        EXPECT_NEAR(static_cast<double>(k.Flaeche()), pin->Area, 1e-6);
        long double sum = 0;
        for (TElement *e = k.Head(); e; e = e->NextElement())
            sum += e->P0().x + e->P0().y + e->P1().x + e->P1().y;
        EXPECT_NEAR(static_cast<double>(sum), pin->Sum, 1e-6);
        std::vector<TElement *> elements;
        for (TElement *e = k.Head(); e; e = e->NextElement())
            elements.push_back(e);
        for (const TPinSample &s : pin->Samples) {
            SCOPED_TRACE(s.Index);
            ASSERT_LT(static_cast<size_t>(s.Index), elements.size());
            const TElement *e = elements[static_cast<size_t>(s.Index)];
            EXPECT_EQ(e->ClassName(), QLatin1String(s.Class));
            EXPECT_NEAR(static_cast<double>(e->P0().x), s.X0, 1e-9);
            EXPECT_NEAR(static_cast<double>(e->P0().y), s.Y0, 1e-9);
            EXPECT_NEAR(static_cast<double>(e->P1().x), s.X1, 1e-9);
            EXPECT_NEAR(static_cast<double>(e->P1().y), s.Y1, 1e-9);
        }
    }
}

// Offsets must not merely stay within a tolerance when their arithmetic is reordered
// for speed: every bit of every end, centre, radius and angle is hashed (FNV-1a over
// the significant bytes of the extended numbers). The digests were taken from the
// offset before the arcs kept their end angles; they depend on the C library's
// extended atan2 and sqrt, so a new C library may call for taking them again.
class TBitDigest
{
public:
    void Add(Extended V)
    {
        unsigned char bytes[sizeof(Extended)] {};
        std::memcpy(bytes, &V, sizeof V);
        // x87 extended numbers carry 10 significant bytes; the rest is padding.
        const size_t n = std::numeric_limits<Extended>::digits == 64 ? 10 : sizeof V;
        for (size_t i = 0; i < n; ++i)
            Add(bytes[i]);
    }
    void Add(const TVektor &V)
    {
        Add(V.x);
        Add(V.y);
        Add(V.z);
    }
    void Add(const QString &S)
    {
        for (const char c : S.toLatin1())
            Add(static_cast<unsigned char>(c));
    }
    uint64_t Value() const { return FHash; }

private:
    void Add(unsigned char B)
    {
        FHash ^= B;
        FHash *= 1099511628211ULL;
    }
    uint64_t FHash = 14695981039346656037ULL;
};

uint64_t Digest(const TKontur &K)
{
    TBitDigest d;
    for (TElement *e = K.Head(); e; e = e->NextElement()) {
        d.Add(e->ClassName());
        d.Add(e->P0());
        d.Add(e->P1());
        if (const auto *b = dynamic_cast<const TCustomBogen *>(e)) {
            d.Add(b->PM());
            d.Add(b->Radius());
            d.Add(b->Phi0());
            d.Add(b->Phi());
        }
    }
    d.Add(K.Flaeche());
    return d.Value();
}

// Arcs only, bulging alternately outwards and inwards: every joint is arc to arc.
std::unique_ptr<TKontur> ArcOutline(int Elements)
{
    auto k = std::make_unique<TKontur>();
    auto punkt = [&](int i) {
        const Extended t = 2 * Pi * i / Elements;
        const Extended r = 500 * (1 + 0.05L * std::sin(11 * t));
        return TVektor { r * std::cos(t), r * std::sin(t), 0 };
    };
    TVektor m;
    Extended r;
    BogenZentrum(punkt(0), punkt(1), 0.3L, m, r);
    k->AddBogen(punkt(0), m, 0.3L);
    for (int i = 1; i < Elements; ++i)
        k->AddBogen(i % 2 == 0 ? 0.3L : -0.25L, punkt((i + 1) % Elements));
    k->GetTopology();
    return k;
}

// A rectangle with rounded corners, the corners tangent to the sides: an inward offset
// larger than the corner radius makes the corner arcs vanish.
std::unique_ptr<TKontur> RoundedRectangle()
{
    auto k = std::make_unique<TKontur>();
    k->AddGerade({ 5, 0, 0 }, { 95, 0, 0 });
    k->AddBogen(Pi / 2, { 100, 5, 0 });
    k->AddGerade({ 100, 45, 0 });
    k->AddBogen(Pi / 2, { 95, 50, 0 });
    k->AddGerade({ 5, 50, 0 });
    k->AddBogen(Pi / 2, { 0, 45, 0 });
    k->AddGerade({ 0, 5, 0 });
    k->AddBogen(Pi / 2, { 5, 0, 0 });
    k->GetTopology();
    return k;
}

TEST(KonturOffsetPin, OffsetsAsBeforeToTheBit)
{
    struct TCase {
        const char *Name;
        Extended Distance;
        bool PairCheck;
        uint64_t Digest;
    };
    const auto lines = PinOutline(2000);
    auto clockwise = PinOutline(2000);
    clockwise->Reverse();
    clockwise->GetTopology();
    const auto arcs = ArcOutline(1000);
    const auto rounded = RoundedRectangle();
    const std::vector<std::pair<const char *, const TKontur *>> outlines
        = { { "lines and arcs", lines.get() }, { "clockwise", clockwise.get() },
              { "arcs", arcs.get() }, { "rounded rectangle", rounded.get() } };
    const std::vector<TCase> cases = {
        { "lines and arcs", 0.5L, false, 0xd80108762f30d698ULL },
        { "lines and arcs", 0.5L, true, 0xd80108762f30d698ULL },
        { "lines and arcs", -0.5L, false, 0x978ef71d79c7adf8ULL },
        { "lines and arcs", -0.5L, true, 0x978ef71d79c7adf8ULL },
        { "lines and arcs", 3L, false, 0x8bbbf28a1ba2f8ceULL },
        { "lines and arcs", 3L, true, 0x8bbbf28a1ba2f8ceULL },
        { "lines and arcs", -7L, false, 0x7cb98afa91c66f1dULL },
        { "lines and arcs", -7L, true, 0x7cb98afa91c66f1dULL },
        { "clockwise", 0.5L, false, 0x1d4140187e95345eULL },
        { "clockwise", 0.5L, true, 0x1d4140187e95345eULL },
        { "clockwise", -0.5L, false, 0xc49acc7572e9e720ULL },
        { "clockwise", -0.5L, true, 0xc49acc7572e9e720ULL },
        { "clockwise", 3L, false, 0x62e04b480b603fffULL },
        { "clockwise", 3L, true, 0x62e04b480b603fffULL },
        { "clockwise", -7L, false, 0xb0441788b745d639ULL },
        { "clockwise", -7L, true, 0xb0441788b745d639ULL },
        { "arcs", 0.5L, false, 0x8b3a79b2cbeaf943ULL },
        { "arcs", 0.5L, true, 0x8b3a79b2cbeaf943ULL },
        { "arcs", -0.5L, false, 0x3982ba247e04b89dULL },
        { "arcs", -0.5L, true, 0x3982ba247e04b89dULL },
        { "arcs", 3L, false, 0xba819828788c871bULL },
        { "arcs", 3L, true, 0xba819828788c871bULL },
        { "arcs", -7L, false, 0xe39e507be4535afeULL },
        { "arcs", -7L, true, 0xe39e507be4535afeULL },
        { "rounded rectangle", 0.5L, false, 0xab0f405ca50c8ef1ULL },
        { "rounded rectangle", 0.5L, true, 0xab0f405ca50c8ef1ULL },
        { "rounded rectangle", -0.5L, false, 0x18493c335cc5a3e9ULL },
        { "rounded rectangle", -0.5L, true, 0x18493c335cc5a3e9ULL },
        { "rounded rectangle", 3L, false, 0x4b4f7eb7b7063f1bULL },
        { "rounded rectangle", 3L, true, 0x4b4f7eb7b7063f1bULL },
        { "rounded rectangle", -7L, false, 0xac2c944d655b4fa0ULL },
        { "rounded rectangle", -7L, true, 0xac2c944d655b4fa0ULL },
    };
    std::string table;
    int checked = 0;
    for (const auto &[name, outline] : outlines) {
        for (const Extended distance : { 0.5L, -0.5L, 3.0L, -7.0L }) {
            for (const bool pairCheck : { false, true }) {
                TKontur k;
                k.Assign(outline);
                k.SetUseBogen(true);
                k.Parallele(distance, pairCheck);
                const uint64_t digest = Digest(k);
                char row[160];
                std::snprintf(row, sizeof row, "        { \"%s\", %gL, %s, 0x%016llxULL }, // %d\n",
                    name, static_cast<double>(distance), pairCheck ? "true" : "false",
                    static_cast<unsigned long long>(digest), k.Size());
                table += row;
                for (const TCase &c : cases) {
                    if (std::string(c.Name) == name && c.Distance == distance
                        && c.PairCheck == pairCheck) {
                        EXPECT_EQ(digest, c.Digest) << name << " " << static_cast<double>(distance)
                                                    << " pair check " << pairCheck;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 32);
    if (HasFailure())
        ADD_FAILURE() << "digests now:\n" << table;
}

} // namespace
