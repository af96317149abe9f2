// Console and suction-cup placement with its default pairs, the scan grammar and the
// bounded serial reader, and the laser projector's and pointer's strings.

#include "Geometry/EkKonturen.h"
#include "Joblist/OvBarcode.h"
#include "Joblist/OvConsoleModule.h"
#include "Joblist/OvConsoleOptimization.h"
#include "Joblist/OvLaserControl.h"
#include "Joblist/OvLaserDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using TOpt = TConsoleOptimizer;

// One table 0..3000 with N consoles that may travel over all of it (40 mm either side).
TOpt OptimizerWith(int N, double TableMax = 3000)
{
    TOpt o;
    std::vector<TOpt::TConsole> consoles;
    for (int i = 0; i < N; ++i) {
        TOpt::TConsole c;
        c.RangeXMin = 0;
        c.RangeXMax = TableMax;
        c.DefPosX = TableMax * i / std::max(1, N - 1);
        c.MinX = 40;
        c.MaxX = 40;
        consoles.push_back(c);
    }
    TOpt::TTableRef table;
    table.MinXPos = 0;
    table.MaxXPos = TableMax;
    table.ConCount = N;
    o.SetConsoles({ table }, consoles);
    return o;
}

TOpt::TWorkPanel Panel(int Id, double X, double W, double H = 600)
{
    TOpt::TWorkPanel p;
    p.ID = Id;
    p.PMin = TVektor { X, 100, 0 };
    p.PMax = TVektor { X + W, 100 + H, 0 };
    return p;
}

std::vector<double> OffsetsX(const TOpt &O, double X0)
{
    std::vector<double> xs;
    for (const auto &p : O.Positions())
        if (p.Id % 2 != 0) // the lower position of each pair
            xs.push_back(p.PosX - X0);
    return xs;
}
} // namespace

TEST(ConsolePlacement, DefaultPairsFollowTheWidthTable)
{
    TOpt o = OptimizerWith(4);
    EXPECT_EQ(o.DefWidth(), (std::vector<double> { 120, 120, 400, 1620, 2540 }));
    struct TCase {
        double Width;
        std::vector<double> Offsets;
    };
    for (const TCase &c : std::vector<TCase> { { 1000, { 120, 880 } }, { 2000, { 120, 1880, 1000 } }, { 300, { 150 } } }) {
        o.Initialize();
        o.AddDefaultTraversen(Panel(1, 0, c.Width));
        EXPECT_EQ(OffsetsX(o, 0), c.Offsets) << c.Width;
    }
    // With exactly two consoles both are always used.
    TOpt two = OptimizerWith(2);
    EXPECT_EQ(two.DefWidth(), (std::vector<double> { 120, 120, 0 }));
    two.AddDefaultTraversen(Panel(1, 0, 300));
    EXPECT_EQ(OffsetsX(two, 0), (std::vector<double> { 120, 180 }));
}

TEST(ConsolePlacement, APanelWithoutCupsRestsOnTwoConsolesTheOthersArePutAway)
{
    TOpt o = OptimizerWith(4);
    o.AddPanel(Panel(1, 100, 1000), {});
    ASSERT_TRUE(o.Optimize());
    EXPECT_DOUBLE_EQ(o.Console(0).PosX, 220);
    EXPECT_DOUBLE_EQ(o.Console(1).PosX, 980);
    ASSERT_EQ(o.Console(0).Cups.size(), 2u);
    EXPECT_DOUBLE_EQ(o.Console(0).Cups[0].PosY, 100);
    EXPECT_DOUBLE_EQ(o.Console(0).Cups[1].PosY, 700);
    EXPECT_TRUE(o.Console(2).Cups.empty());
    EXPECT_DOUBLE_EQ(o.Console(3).PosX, 3000);
    EXPECT_DOUBLE_EQ(o.Console(2).PosX, 2910);
    EXPECT_TRUE(o.Problems().isEmpty());
}

TEST(ConsolePlacement, PositionsShareAConsoleOnlyWhenLessThan1MmApart)
{
    struct TCase {
        double Gap;
        bool Placed;
        size_t OnFirst;
    };
    // 1 mm apart they need two consoles, which cannot stand that close: no placement,
    // and the consoles are packed towards +X.
    for (const TCase &c : std::vector<TCase> { { 0.5, true, 2 }, { 1.0, false, 0 }, { 150, true, 1 } }) {
        TOpt o = OptimizerWith(4);
        o.AddPanel(Panel(1, 0, 1000), { "1 12 500 100 0 0", QStringLiteral("2 12 %1 400 0 0").arg(500 + c.Gap) });
        EXPECT_EQ(o.Optimize(), c.Placed) << c.Gap;
        EXPECT_EQ(o.Console(0).Cups.size(), c.OnFirst) << c.Gap;
        if (!c.Placed) {
            EXPECT_DOUBLE_EQ(o.Console(3).PosX, 3000);
        }
    }
}

TEST(ConsolePlacement, CupsOutsideTheConsolesRangeAreReportedByCup)
{
    TOpt o = OptimizerWith(4);
    o.AddPanel(Panel(5, 2900, 400), { "7 12 250 100 0 0", "8 12 50 100 0 0" });
    EXPECT_TRUE(o.Optimize());
    ASSERT_EQ(o.Problems().size(), 1);
    EXPECT_TRUE(o.Problems().first().startsWith("Saugnapf 7 von Werkstück 5 bei X 3150.0")) << o.Problems().first().toStdString();
    EXPECT_EQ(o.Positions().size(), 1u);
}

TEST(ConsolePlacement, WithoutConsolesNothingIsPlacedAndNothingFails)
{
    TOpt o;
    o.LoadConsoles(nullptr);
    o.AddPanel(Panel(1, 0, 500), {});
    EXPECT_TRUE(o.Optimize());
}

TEST(BarcodeGrammar, TokensGiveNameTableSizesAndPlacement)
{
    struct TCase {
        const char *Text;
        const char *Name;
        int Table;
        const char *X, *Y, *Z, *Code;
    };
    const std::vector<TCase> cases {
        { "PART1 /2 /X800 /Y600 /LH", "PART1", 2, "800", "600", "", "LH" },
        { "PART1 /E3%", "PART1", 0, "", "", "", "E3%" },
        { "A /X B", "B", 0, "", "", "", "" },        // a later name replaces an earlier one
        { "P /Xabc /Z19 /", "P", 0, "abc", "", "19", "" },
        { "P  /X5", " /X5", 0, "", "", "", "" },     // two blanks: the second starts a token
        { "P /27", "P", 2, "", "", "", "" },         // one digit
        { " P", " P", 0, "", "", "", "" },           // a blank before a token belongs to it
        { "P /x5", "P", 0, "", "", "", "x5" },       // lower case is a placement code
    };
    for (const TCase &c : cases) {
        const TBarcodeScan s = ParseBarcode(QString::fromLatin1(c.Text));
        EXPECT_EQ(s.Name, QString::fromLatin1(c.Name)) << c.Text;
        EXPECT_EQ(s.Table, c.Table) << c.Text;
        EXPECT_EQ(s.SizeX, QString::fromLatin1(c.X)) << c.Text;
        EXPECT_EQ(s.SizeY, QString::fromLatin1(c.Y)) << c.Text;
        EXPECT_EQ(s.SizeZ, QString::fromLatin1(c.Z)) << c.Text;
        EXPECT_EQ(s.Code, QString::fromLatin1(c.Code)) << c.Text;
    }
}

TEST(BarcodeSettings, ADefaultTableOutsideTheSearchIsRefusedNamingTheFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Barcode.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Config]\r\nDefTable=3\r\n");
    f.close();
    try {
        TBarcodeSettings::Read(ini);
        ADD_FAILURE();
    } catch (const EJoblistError &E) {
        EXPECT_TRUE(E.Message().contains(ini));
        EXPECT_TRUE(E.Message().contains("DefTable=3"));
    }
    EXPECT_EQ(TBarcodeSettings::Read(dir.filePath("none.ini")).DefTable, 1);
}

TEST(BarcodeSerial, LinesEndWithCrLfAndOverlongLinesAreDropped)
{
    QStringList lines, warnings;
    TBarcodeSerial serial([&](const QString &L) { lines << L; });
    serial.OnWarning = [&](const QString &W) { warnings << W; };
    serial.Receive("PART1 /2");
    serial.Receive(" /LH\r\nB\xe4r\r");
    serial.Receive("\n");
    EXPECT_EQ(lines, (QStringList { "PART1 /2 /LH", QString::fromUtf8("Bär") }));
    // 5,000 bytes without an end in pieces, then its end and a good line.
    for (int i = 0; i < 5; ++i)
        serial.Receive(QByteArray(1000, 'x'));
    serial.Receive("yyy\r\nOK\r\n");
    EXPECT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.last(), "OK");
    EXPECT_EQ(warnings.size(), 1);
    // One piece of more than 4 KB with its end.
    serial.Receive(QByteArray(4097, 'z') + "\r\nOK2\r\n");
    EXPECT_EQ(lines.last(), "OK2");
    EXPECT_EQ(warnings.size(), 2);
}

TEST(LaserProjector, ARectangleAndACircleGiveTheirCommandStrings)
{
    const QString init = QStringLiteral("IN;");
    TProjectorString out(init);
    auto rect = TKontur::CreateSimple();
    const TVektor p[] = { { 100, 50, 0 }, { 300, 50, 0 }, { 300, 150, 0 }, { 100, 150, 0 } };
    for (int i = 0; i < 4; ++i)
        rect->Append(std::make_unique<TGerade>(p[i], p[(i + 1) % 4]));
    out.AddKontur(rect.get());
    EXPECT_EQ(out.Out(), "IN;PU; PA 100.000,50.000; PD; PA 300.000,50.000; PA 300.000,150.000; PA 100.000,150.000; "
                         "PA 100.000,50.000; PU; ");
    out.ClearData();
    auto circle = TKontur::CreateSimple();
    circle->Append(std::make_unique<TKreis>(TVektor { 200, 100, 0 }, 10.0L));
    out.AddKontur(circle.get());
    EXPECT_EQ(out.Out(), "IN;PU; PA 200.000,100.000; PD; CI 10.000; PU; ");
}

TEST(LaserProjector, HeightsAreSentOnlyBeyondTheHysteresis)
{
    TProjectorString out(QString {});
    auto k = TKontur::CreateSimple();
    k->Append(std::make_unique<TGerade>(TVektor { 0, 0, 0.05 }, TVektor { 10, 0, 0.05 }));
    k->Append(std::make_unique<TGerade>(TVektor { 10, 0, 0.2 }, TVektor { 20, 0, 0.2 }));
    out.AddKontur(k.get());
    EXPECT_EQ(out.Out(), "PA 10.000,0.000; PU; ZH 0.200; PD; PA 20.000,0.000; PU; ");
    out.SetZHeight(0);
    EXPECT_TRUE(out.Out().endsWith("PU; ZH 0.000; PD; "));
}

TEST(LaserDevices, TheTwoDevicesWriteTheirOwnFilesInTheTemporaryFolder)
{
    QTemporaryDir dir;
    TZLaserSupport projector;
    TMrBeamSupport pointer;
    projector.SetTempDir(dir.path());
    pointer.SetTempDir(dir.path());
    projector.SetActive(true);
    pointer.SetActive(true);
    EXPECT_NE(projector.OutFileName(), pointer.OutFileName());
    QFile a(projector.OutFileName()), b(pointer.OutFileName());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(projector.OutFileName().endsWith("/ZLaser.Out"));
    EXPECT_EQ(a.readAll(), "ZO 0,0; ZA 0,0,0; IN; SP1; ZP1; PD; PU;");
    EXPECT_EQ(b.readAll(), "IN;");
}

namespace
{
class TFakeLaser : public TEkNamedPersistent, public virtual ILaserHandler
{
public:
    TFakeLaser(QString Name, bool Enabled)
        : FName(std::move(Name))
        , FEnabled(Enabled)
    {
    }
    bool GetActive() const override { return FActive; }
    void SetActive(bool Value) override { FActive = FEnabled && Value; }
    QString GetDescription() const override { return FName; }
    bool GetEnabled() const override { return FEnabled; }
    bool GetSelected() const override { return FSelected; }
    void SetSelected(bool Value) override { FSelected = Value; }
    QString FName;
    bool FEnabled;
    bool FActive = false;
    bool FSelected = false;
};

class TLaserClient : public TEkNamedPersistent, public virtual ILaserHandlerListClient, public virtual ILaserModeClient
{
public:
    void LaserListChanged(ILaserHandler *H) override { Log << "list " + (H ? H->GetDescription() : QString("-")); }
    void LaserModeChanged(ILaserHandler *H) override { Log << "mode " + (H ? H->GetDescription() : QString("-")); }
    QStringList Log;
};
} // namespace

TEST(LaserControl, SelectionFollowsTheEnabledHandlers)
{
    TFakeLaser a("A", false), b("B", true), c("C", true);
    TLaserControl control;
    control.AddHandler(&a);
    control.AddHandler(&b); // the first enabled one is selected
    EXPECT_EQ(control.SelectedHandler(), 1);
    control.AddHandler(&c);
    TLaserClient client;
    control.AddClient(&client);
    EXPECT_EQ(client.Log, (QStringList { "list -", "mode B", "list B" }));
    control.Toggle();
    EXPECT_TRUE(b.FActive);
    // Choosing another handler switches laser mode off first.
    control.SetSelectedHandler(2);
    EXPECT_FALSE(b.FActive);
    EXPECT_TRUE(c.FSelected);
    // The selected last handler leaves: another enabled one takes over.
    control.RemoveHandler(&c);
    EXPECT_EQ(control.SelectedHandler(), 1);
    EXPECT_EQ(control.Handler(control.SelectedHandler()), &b);
    // The selected first of three leaves while the third is enabled: the third.
    TFakeLaser d("D", true);
    control.AddHandler(&d);
    control.SetSelectedHandler(0);
    control.RemoveHandler(&a);
    EXPECT_EQ(control.Handler(control.SelectedHandler()), &d);
    control.RemoveClient(&client);
}

TEST(ConsolePlacement, CupLabelsRoundHalvesToEven)
{
    EXPECT_EQ(CupPositionLabel(100.5, 250.5, true), "250");
    EXPECT_EQ(CupPositionLabel(101.5, 250.49, false), "102 : 250");
    EXPECT_EQ(CupPositionLabel(-0.5, 3.5, false), "0 : 4");
}
