// A generated MPR file of 10,000 items with about 30 keys each and 1,000 contours of 20
// elements: reading it into the model, writing the model back, translating it into a
// workpiece.

#include "ImportExport/MPR/MprItems.h"
#include "ImportExport/MPR/MprLoader.h"
#include "ImportExport/MPR/MprSupport.h"
#include "ImportExport/MPR/MprReader.h"
#include "ImportExport/MPR/MprWriter.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <benchmark/benchmark.h>

namespace
{

// Builds a large MPR text in memory and times three steps on it: parsing into a model, writing the
// model back and translating it into a workpiece. The text is made once per benchmark, outside the
// loop, and no files are touched. Writing and translating begin from a model parsed beforehand
// through the same helper that the read benchmark times, so their figures leave the parsing out.
constexpr int cMprItems = 10000;
// Counts the contours and also the millings that run along them, one each. The millings are part
// of cMprItems, which leaves 9,000 drillings, so this must not exceed cMprItems.
constexpr int cMprContours = 1000;
constexpr int cMprElements = 20;

// The variable L is defined ahead of the drillings, whose YA expressions use it.
QStringList MakeMprText()
{
    QStringList t = { QStringLiteral("[H"), QStringLiteral("VERSION=\"4.0\""),
                      QStringLiteral("_BSX=2800.000000"), QString(), QStringLiteral("[001"),
                      QStringLiteral("L=\"2800\""), QStringLiteral("KM=\"Laenge\""), QString() };
    for (int c = 1; c <= cMprContours; ++c) {
        t << QStringLiteral("]%1").arg(c);
        for (int e = 0; e < cMprElements; ++e) {
            // Element 0 is the start point and the other 19 are lines from it, running along x
            // from 0 to 190 at y = c. The keys with a leading dot repeat the same coordinates with
            // six decimals.
            t << QStringLiteral("$E%1").arg(e) << (e == 0 ? QStringLiteral("KP") : QStringLiteral("KL"));
            t << QStringLiteral("X=%1").arg(e * 10) << QStringLiteral("Y=%1").arg(c)
              << QStringLiteral("Z=0") << QStringLiteral(".X=%1.000000").arg(e * 10)
              << QStringLiteral(".Y=%1.000000").arg(c) << QStringLiteral(".Z=0.000000") << QString();
        }
    }
    // 9,000 BohrVert (16 own keys and 13 common keys, plus one unknown key) and one
    // contour milling of 30 keys per contour.
    for (int i = 0; i < cMprItems - cMprContours; ++i) {
        // XA repeats after 2,800 drillings and YA after 100: i = 2850 gives XA 50 and YA L/2-50,
        // which is 1350 for L = 2800. The backslash in the key of two question marks keeps them
        // and the equals sign from being read as a trigraph; it is not part of the text.
        t << QString() << QStringLiteral("<102 \\BohrVert\\")
          << QStringLiteral("XA=\"%1\"").arg(i % 2800) << QStringLiteral("YA=\"L/2-%1\"").arg(i % 100)
          << QStringLiteral("BM=\"LS\"") << QStringLiteral("TI=\"12\"") << QStringLiteral("DU=\"8\"")
          << QStringLiteral("TNO=\"101\"") << QStringLiteral("LA=\"0\"") << QStringLiteral("AN=\"1\"")
          << QStringLiteral("MI=\"0\"") << QStringLiteral("AB=\"32\"") << QStringLiteral("WI=\"0\"")
          << QStringLiteral("XR=\"0\"") << QStringLiteral("YR=\"0\"") << QStringLiteral("F_=\"5\"")
          << QStringLiteral("S_=\"1\"") << QStringLiteral("KO=\"00\"") << QStringLiteral("HP=\"0\"")
          << QStringLiteral("SP=\"0\"") << QStringLiteral("YVE=\"0\"") << QStringLiteral("WW=\"1\"")
          << QStringLiteral("ASG=\"0\"") << QStringLiteral("MX=\"0\"") << QStringLiteral("MY=\"0\"")
          << QStringLiteral("MZ=\"0\"") << QStringLiteral("MXF=\"1\"") << QStringLiteral("MYF=\"1\"")
          << QStringLiteral("MZF=\"1\"") << QStringLiteral("?\?=\"1\"") << QStringLiteral("EN=\"1\"");
    }
    for (int c = 1; c <= cMprContours; ++c) {
        // EA and EE name contour and element, so contour 7 is milled from 7:0 to 7:19, its full
        // length. The numbers must match the contour headings written above.
        t << QString() << QStringLiteral("<105 \\Konturfraesen\\")
          << QStringLiteral("EA=\"%1:0\"").arg(c) << QStringLiteral("EE=\"%1:%2\"").arg(c).arg(cMprElements - 1)
          << QStringLiteral("MD=\"0\"") << QStringLiteral("MDA=\"SEN\"") << QStringLiteral("STUFEN=\"0\"")
          << QStringLiteral("ZSTART=\"0\"") << QStringLiteral("ANZZST=\"0\"") << QStringLiteral("RK=\"WRKL\"")
          << QStringLiteral("MDE=\"SEN_AB\"") << QStringLiteral("EM=\"0\"") << QStringLiteral("RI=\"1\"")
          << QStringLiteral("TNO=\"101\"") << QStringLiteral("SM=\"0\"") << QStringLiteral("S_=\"18000\"")
          << QStringLiteral("F_=\"5\"") << QStringLiteral("AB=\"0\"") << QStringLiteral("VLS=\"0\"")
          << QStringLiteral("VLE=\"0\"") << QStringLiteral("ZA=\"@0\"") << QStringLiteral("HP=\"0\"")
          << QStringLiteral("SP=\"0\"") << QStringLiteral("YVE=\"0\"") << QStringLiteral("ASG=\"0\"")
          << QStringLiteral("MX=\"0\"") << QStringLiteral("MY=\"0\"") << QStringLiteral("MZ=\"0\"")
          << QStringLiteral("MXF=\"1\"") << QStringLiteral("EN=\"1\"");
    }
    t << QStringLiteral("!");
    return t;
}

// The factory is declared before the reader that is given its address, so it is destroyed after
// it. It has to be set before loading.
TBaseItemPtr ReadMprText(const QStringList &Text)
{
    RegisterMprModelClasses();
    TMprInterfaceFactory factory;
    TMprReader reader;
    reader.SetItemFactory(&factory);
    return reader.LoadFromStrings(Text);
}

void BM_MprRead(benchmark::State &State)
{
    const QStringList text = MakeMprText();
    for (auto _ : State)
        benchmark::DoNotOptimize(ReadMprText(text));
    // Comes to 490,009 lines: 8 of header, 181 per contour, 31 per drilling, 30 per milling and
    // the closing mark.
    State.counters["lines"] = double(text.size());
}
BENCHMARK(BM_MprRead)->Unit(benchmark::kMillisecond);

// Each pass uses a new writer on the same model.
void BM_MprWrite(benchmark::State &State)
{
    const TBaseItemPtr root = ReadMprText(MakeMprText());
    for (auto _ : State)
        benchmark::DoNotOptimize(TMprWriter().Write(*root));
}
BENCHMARK(BM_MprWrite)->Unit(benchmark::kMillisecond);

// The model into a workpiece: 9,000 drillings and 1,000 contours of 19 lines.
void BM_MprTranslate(benchmark::State &State)
{
    // Both set-up calls come before the loop and stay out of the timing.
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    const TBaseItemPtr root = ReadMprText(MakeMprText());
    // All passes translate one model, so a translation that altered it would change what later
    // passes measure. Freeing the finished workpiece is part of the time.
    for (auto _ : State)
        benchmark::DoNotOptimize(TMprLoader::LoadItemPlatte(*root));
}
BENCHMARK(BM_MprTranslate)->Unit(benchmark::kMillisecond);

} // namespace
