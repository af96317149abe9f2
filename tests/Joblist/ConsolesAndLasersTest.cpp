// Unused consoles moved out of the way by the shift pass, placements published to the
// console info server's receivers (the control link's console positions), cups outside
// the consoles' range named by document, the projector following the clamping of the
// tables without switching itself on, laser NC-code mode reaching job control, the laser
// devices' pictures and their drift compensation on the serial line.

#include "Geometry/EkKonturen.h"
#include "ItemTypes/OvConsoleTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/OvConsoleModule.h"
#include "Joblist/OvConsoleOptimization.h"
#include "Joblist/OvJoblistOwner.h"
#include "Joblist/OvJobsImpl.h"
#include "Joblist/OvLaserControl.h"
#include "Joblist/OvLaserDevices.h"
#include "Joblist/OvTableControlImpl.h"
#include "JoblistPty.h"
#include "JoblistTestEnv.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using TOpt = TConsoleOptimizer;

// One table 0..3000, four consoles 40 mm either side; console 1 travels only within
// [Console1Min, 1500].
TOpt ShiftOptimizer(double Console1Min)
{
    TOpt o;
    std::vector<TOpt::TConsole> consoles;
    for (int i = 0; i < 4; ++i) {
        TOpt::TConsole c;
        c.RangeXMin = i == 1 ? Console1Min : 0;
        c.RangeXMax = i == 1 ? 1500 : 3000;
        c.DefPosX = c.RangeXMin;
        c.MinX = 40;
        c.MaxX = 40;
        consoles.push_back(c);
    }
    TOpt::TTableRef table;
    table.MaxXPos = 3000;
    table.ConCount = 4;
    o.SetConsoles({ table }, consoles);
    return o;
}

TOpt::TWorkPanel ShiftPanel(int Id, double X0, double X1)
{
    TOpt::TWorkPanel p;
    p.ID = Id;
    p.PMin = TVektor { X0, 0, 0 };
    p.PMax = TVektor { X1, 1000, 0 };
    return p;
}

// What reached a receiver of console positions, and how often it was bracketed.
class TRecordingConsoleInfo : public TEkNamedPersistent, public virtual IConsoleInfo
{
public:
    // Sized by what it receives (the control link's receiver has its configured size).
    TRecordingConsoleInfo() { Info.SetAutoAdjust(true); }
    void SetConsolePos(int Index, double Value) override { Info.SetConsolePos(Index, Value); }
    void SetSaugerPos(int C, int Index, double Value) override { Info.SetSaugerPos(C, Index, Value); }
    void SetSaugerTyp(int C, int Index, qint32 Value) override { Info.SetSaugerTyp(C, Index, Value); }
    void ClearConsoles() override { Info.ClearConsoles(); }
    void ClearSauger(int C) override { Info.ClearSauger(C); }
    void BeginUpdate() override
    {
        ++Brackets;
        Info.BeginUpdate();
    }
    void EndUpdate() override { Info.EndUpdate(); }
    void SetSaugerPosCount(int C, int Value) override { Info.SetSaugerPosCount(C, Value); }
    TConsoleInfoImpl Info;
    int Brackets = 0;
};
} // namespace

// Console 1 is skipped by the first pass (the position at 2000 lies beyond its travel).
// Where it can take over console 0's cup, the cup moves up and console 0 parks at the
// low end; where it cannot reach that low, everything stays and console 1 is spread
// into the free space.
TEST(ConsolePlacement, AnUnusedConsoleBetweenUsedOnesTakesOverTheCupsBelowWhenItCan)
{
    struct TCase {
        double Console1Min;
        int CupConsole;
        double Console0;
    };
    for (const TCase &c : { TCase { 0, 1, 0 }, TCase { 1400, 0, 500 } }) {
        TOpt o = ShiftOptimizer(c.Console1Min);
        o.AddPanel(ShiftPanel(1, 0, 3000), { "1 12 500 100 0 0", "2 12 2000 100 0 0", "3 12 2900 100 0 0" });
        ASSERT_TRUE(o.Optimize()) << c.Console1Min;
        const int other = 1 - c.CupConsole;
        ASSERT_EQ(o.Console(c.CupConsole).Cups.size(), 1u) << c.Console1Min;
        EXPECT_TRUE(o.Console(other).Cups.empty()) << c.Console1Min;
        EXPECT_DOUBLE_EQ(o.Console(c.CupConsole).PosX, 500) << c.Console1Min;
        EXPECT_DOUBLE_EQ(o.Console(0).PosX, c.Console0) << c.Console1Min;
        EXPECT_DOUBLE_EQ(o.Console(2).PosX, 2000);
        EXPECT_DOUBLE_EQ(o.Console(3).PosX, 2900);
        // Every position still rests on a console.
        for (const auto &p : o.Positions())
            EXPECT_GE(p.Console, 0) << c.Console1Min;
        // The published cups follow the consoles that hold them.
        TRecordingConsoleInfo info;
        o.PublishTo(info);
        EXPECT_EQ(info.Brackets, 1);
        ASSERT_EQ(info.Info.ConsoleCount(), 4);
        EXPECT_EQ(info.Info.GetSaugerPosCount(c.CupConsole), 1);
        EXPECT_EQ(info.Info.GetSaugerPosCount(other), 0);
        EXPECT_DOUBLE_EQ(info.Info.GetSaugerPos(c.CupConsole, 0), 100);
        EXPECT_EQ(info.Info.GetSaugerTyp(c.CupConsole, 0), 12);
        EXPECT_DOUBLE_EQ(info.Info.GetConsolePos(3), 2900);
    }
}

TEST(ConsolePlacement, CupsOutsideTheRangeAreReportedWithTheirDocumentsName)
{
    TOpt o = ShiftOptimizer(0);
    TOpt::TWorkPanel panel = ShiftPanel(5, 2900, 3300);
    panel.Name = QStringLiteral("PART1.LDF");
    o.AddPanel(panel, { "7 12 250 100 0 0", "8 12 50 100 0 0" });
    EXPECT_TRUE(o.Optimize());
    ASSERT_EQ(o.Problems().size(), 1);
    EXPECT_TRUE(o.Problems().first().startsWith("Saugnapf 7 von \"PART1.LDF\" bei X 3150.0"))
        << o.Problems().first().toStdString();
}

namespace
{
// A console whose pictures make this outline, 25 mm from its table's reference in Y.
class TPictureConsole : public TMachineConsole
{
public:
    TKontur *GetKontur() override { return Picture.get(); }
    double GetOffsetY() const override { return 25; }
    std::unique_ptr<TKontur> Picture;
};
} // namespace

// A console's pictures widen its extent to either side when they reach further than its
// own numbers, and are moved by its Y offset; without pictures, or with an empty
// outline, the numbers stand.
TEST(ConsolePlacement, ConsoleOutlinesFromPicturesWidenTheExtent)
{
    struct TCase {
        double Left, Right; // the outline's X range; Left > Right: no elements
        bool HasPicture;
        double MinX, MaxX;
        bool Outline;
    };
    for (const TCase &c : { TCase { -60, 80, true, 60, 80, true }, TCase { -20, 30, true, 40, 40, true },
             TCase { 1, 0, true, 40, 40, true }, TCase { 0, 0, false, 40, 40, false } }) {
        TPictureConsole console;
        if (c.HasPicture) {
            console.Picture = TKontur::CreateSimple();
            if (c.Left < c.Right) {
                console.Picture->Append(std::make_unique<TGerade>(TVektor { c.Left, 0, 0 }, TVektor { c.Right, 0, 0 }));
                console.Picture->Append(std::make_unique<TGerade>(TVektor { c.Right, 0, 0 }, TVektor { c.Right, 500, 0 }));
            }
        }
        TOpt::TConsole con;
        con.MinX = 40;
        con.MaxX = 40;
        TOpt::LoadConsoleKontur(con, &console);
        EXPECT_DOUBLE_EQ(con.MinX, c.MinX) << c.Left << " " << c.Right;
        EXPECT_DOUBLE_EQ(con.MaxX, c.MaxX) << c.Left << " " << c.Right;
        ASSERT_EQ(con.Kontur != nullptr, c.Outline);
        if (con.Kontur && con.Kontur->Head()) {
            EXPECT_DOUBLE_EQ(double(con.Kontur->Head()->P0().y), 25);
            // The picture itself is not moved.
            EXPECT_DOUBLE_EQ(double(console.Picture->Head()->P0().y), 0);
        }
    }
}

// A cup on a console item is labelled with its Y alone, a free-standing one with X and Y
// (each with the line's offset added, rounded halves to even); lines naming no cup are
// skipped. Console labels show the position the operator reads; in automatic mode a
// console without cups shows the cups' labels instead.
TEST(ConsoleLabels, CupsAndConsolesAreLabelledAsTheOperatorReadsThem)
{
    TItemPlatte board;
    board.SetSize(1000, 600, 19);
    auto *carrier = static_cast<TItemSaugerTraeger *>(board.AddElement(std::make_unique<TItemSaugerTraeger>()));
    auto *onConsole = static_cast<TItemSaugerKreis *>(carrier->AddElement(std::make_unique<TItemSaugerKreis>()));
    auto *free = static_cast<TItemSaugerKontur *>(board.AddElement(std::make_unique<TItemSaugerKontur>()));
    const std::vector<TCupLabel> labels = CupLabelsOf({ QStringLiteral("%1 0 12.5 75.5 100 50").arg(onConsole->Id()),
        QStringLiteral("%1 -3 300.5 200 100 50").arg(free->Id()), QStringLiteral("%1 0 1 1 0 0").arg(board.Id()),
        QStringLiteral("4000000000 0 1 1 0 0"), QString() });
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].Value, "126");
    EXPECT_EQ(labels[1].Value, "400 : 250");

    TOpt o = ShiftOptimizer(0);
    TJoblist joblist;
    TConsoleModule consoles(o, joblist);
    o.SetConPos(2, 1234.4);
    EXPECT_EQ(consoles.GetConLabel(2), " 1234 ");
    EXPECT_TRUE(consoles.ShowsCupLabels(2));
    consoles.ManualMode = true;
    EXPECT_FALSE(consoles.ShowsCupLabels(2));
    EXPECT_EQ(consoles.GetConLabel(7), "");
}

// By hand (manual mode only) a console stops at its travel range and where it touches its
// neighbour; a move of 1 mm or less is no move. Automatic placement refuses dragging.
TEST(ConsoleDragging, ConsolesStopAtTheirRangeAndTheirNeighbours)
{
    TOpt o = ShiftOptimizer(0);
    TJoblist joblist;
    TConsoleModule consoles(o, joblist);
    for (int i = 0; i < 4; ++i)
        o.SetConPos(i, 500.0 * (i + 1)); // 500, 1000, 1500, 2000
    EXPECT_FALSE(consoles.CheckDragStart(500));
    EXPECT_EQ(consoles.FindConsole(500), -1);
    consoles.ManualMode = true;
    EXPECT_EQ(consoles.FindConsole(1039), 1);
    EXPECT_EQ(consoles.FindConsole(750), -1);
    struct TCase {
        double Grab, To;
        int Console;
        bool Moved;
        double Result;
    };
    for (const TCase &c : { TCase { 510, -300, 0, true, 0 }, // the range's start (grabbed 10 mm right)
             TCase { 1000, 1900, 1, true, 1420 }, // touches console 2 (1500 - 40 - 40)
             TCase { 1420, 1421, 1, false, 1420 } }) {
        ASSERT_TRUE(consoles.CheckDragStart(c.Grab)) << c.Grab;
        EXPECT_EQ(consoles.ConsoleDragged(), c.Console);
        EXPECT_EQ(consoles.CheckDragging(c.To), c.Moved) << c.Grab;
        EXPECT_TRUE(consoles.CheckDragEnd(c.To));
        EXPECT_EQ(consoles.ConsoleDragged(), -1);
        EXPECT_DOUBLE_EQ(consoles.GetConPos(c.Console), c.Result) << c.Grab;
    }
    EXPECT_FALSE(consoles.CheckDragging(100));
    EXPECT_FALSE(consoles.CheckDragEnd(100));
}

// The console module publishes an automatic placement to every receiver of the console
// info server; a disabled optimiser or manual mode publishes nothing.
TEST(ConsolePublishing, OnlyAnAutomaticPlacementReachesTheReceivers)
{
    TOpt o = ShiftOptimizer(0);
    TJoblist joblist;
    TConsoleModule consoles(o, joblist);
    TRecordingConsoleInfo receiver;
    ConsoleInfoServer().AddClient(&receiver);
    consoles.RecalcTraversen();
    EXPECT_EQ(receiver.Brackets, 1);
    EXPECT_EQ(receiver.Info.ConsoleCount(), 4);
    EXPECT_DOUBLE_EQ(receiver.Info.GetConsolePos(1), 0); // its parking position
    struct TCase {
        bool Enabled, Manual;
    };
    for (const TCase &c : { TCase { false, false }, TCase { true, true } }) {
        o.Enabled = c.Enabled;
        consoles.ManualMode = c.Manual;
        consoles.RecalcTraversen();
        EXPECT_EQ(receiver.Brackets, 1) << c.Enabled << c.Manual;
    }
    ConsoleInfoServer().RemoveClient(&receiver);
}

namespace
{
class LaserDevicesTest : public JoblistEnvTest
{
protected:
    void BeforeJoblistGoes() override
    {
        FProjector.reset();
        Joblist().SetTableControl(nullptr);
    }
    TTableControl FTables;
    std::unique_ptr<TZLaserSupport> FProjector;
};

class TFakeMachinePointer : public TLaserPointerHandler
{
public:
    bool Available = true;
    bool On = false;

protected:
    bool DoGetActive() const override { return On; }
    bool IsAvailable() const override { return Available; }
    void DoSetActive(bool Value) override { On = Value; }
};
} // namespace

// The projector rebuilds on every clamping change: a table clamped from the top shows
// nothing. A rebuild never switches it on by itself; switched on through the laser
// control it writes "ZLaser.Out", and a rebuild while on writes the new string.
TEST_F(LaserDevicesTest, TheProjectorFollowsTheClampingAndLaserMode)
{
    QTemporaryDir temp;
    TTableControl &tables = FTables;
    tables.SetTableCount(2);
    Joblist().SetTableControl(&tables);
    Joblist().SetDocument(3, Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "a.ldf")));
    ASSERT_TRUE(Joblist().GetDocument(3));
    FProjector = std::make_unique<TZLaserSupport>();
    FProjector->SetTempDir(temp.path());
    FProjector->SetTableControl(&tables);
    FProjector->SetJoblist(&Joblist());
    const QString init = FProjector->Init();
    EXPECT_TRUE(FProjector->Output().startsWith(init));
    EXPECT_TRUE(FProjector->Output().contains("PA ")) << FProjector->Output().toStdString();
    EXPECT_FALSE(FProjector->GetActive());
    EXPECT_FALSE(QFile::exists(FProjector->OutFileName()));

    const int before = FProjector->Rebuilds();
    tables.SetClamped(2, false, true);
    EXPECT_EQ(FProjector->Rebuilds(), before + 1);
    EXPECT_EQ(FProjector->Output(), init);
    EXPECT_FALSE(FProjector->GetActive());

    TLaserControl control;
    FProjector->SetLaserControl(&control);
    EXPECT_EQ(control.SelectedHandler(), 0);
    control.Toggle();
    ASSERT_TRUE(FProjector->GetActive());
    QFile out(FProjector->OutFileName());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), init.toLatin1());
    out.close();
    tables.SetClamped(2, false, false);
    EXPECT_TRUE(FProjector->GetActive());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray shown = out.readAll();
    EXPECT_TRUE(shown.startsWith(init.toLatin1()));
    EXPECT_TRUE(shown.contains("PA "));
    FProjector->SetLaserControl(nullptr);
    EXPECT_EQ(control.HandlerCount(), 0);
}

// Laser NC-code mode needs a handler with NC code, selected and on: only then does every
// finished run end the job at once.
TEST(LaserNcCode, OnlyTheMachinesPointerSwitchedOnMakesNcCodeMode)
{
    TLaserControl control;
    TMrBeamSupport beam;
    TFakeMachinePointer pointer;
    control.AddHandler(&beam);
    control.AddHandler(&pointer);
    TJoblist joblist;
    TTableControl tables;
    TTimerPool pool;
    TJoblistOwner owner(joblist, tables, nullptr, pool, TJoblistOwner::TOptions { false, {} });
    owner.SetLaserControl(&control);
    struct TCase {
        int Selected;
        bool On;
        bool NcMode;
    };
    for (const TCase &c : { TCase { 0, true, false }, TCase { 1, false, false }, TCase { 1, true, true } }) {
        control.SetSelectedHandler(c.Selected);
        control.SetActive(c.On);
        EXPECT_EQ(control.IsNcCodeLaserActive(), c.NcMode) << c.Selected << c.On;
        EXPECT_EQ(owner.StopHandler().IsNcCodeLaserActive(), c.NcMode) << c.Selected << c.On;
    }
    // Without the pointer on the machine the handler is not enabled.
    pointer.Available = false;
    EXPECT_FALSE(pointer.GetEnabled());
    EXPECT_EQ(pointer.GetDescription(), "Laserpointer");
    owner.SetLaserControl(nullptr);
    control.SetActive(false);
    control.RemoveHandler(&pointer);
    control.RemoveHandler(&beam);
}

// Each device shows its own picture from the program picture folder; a missing or
// unreadable file gives none (and a later load forgets an earlier picture). The machine's
// pointer has none of its own.
TEST(LaserPictures, EachDeviceLoadsItsOwnPicture)
{
    QTemporaryDir dir;
    const auto bmp = [&](const QString &Name, int W, int H) {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QDir(dir.path()).filePath(Name), "BMP"));
    };
    TZLaserSupport projector;
    TMrBeamSupport beam;
    struct TCase {
        const char *Step;
        std::function<void()> Prepare;
        QSize Projector, Pointer; // 0 x 0: no picture
    };
    const QSize none(0, 0);
    const TCase cases[] = {
        { "none", [] {}, none, none },
        { "both", [&] { bmp("ZLaser.bmp", 5, 3), bmp("MrBeam.bmp", 2, 4); }, { 5, 3 }, { 2, 4 } },
        { "projector's broken", [&] {
              QFile f(QDir(dir.path()).filePath("ZLaser.bmp"));
              ASSERT_TRUE(f.open(QIODevice::WriteOnly));
              f.write("not a picture");
          }, none, { 2, 4 } },
        { "pointer's gone", [&] { QFile::remove(QDir(dir.path()).filePath("MrBeam.bmp")); }, none, none },
    };
    for (const TCase &c : cases) {
        c.Prepare();
        projector.LoadBitmap(dir.path());
        beam.LoadBitmap(dir.path());
        EXPECT_EQ(projector.GetBitmap().size(), c.Projector) << c.Step;
        EXPECT_EQ(beam.GetBitmap().size(), c.Pointer) << c.Step;
        EXPECT_EQ(projector.GetBitmap().isNull(), c.Projector.isEmpty()) << c.Step;
    }
    TFakeMachinePointer pointer;
    EXPECT_TRUE(pointer.GetBitmap().isNull());
}

// Drift compensation sends "ZD;" on the device's port and closes it again unless laser
// mode is on. Without a port the projector reports that it could not open one, the
// pointer does nothing; a disabled device sends nothing.
TEST(LaserDrift, DriftCompensationSendsZdAndKeepsThePortOnlyInLaserMode)
{
    QTemporaryDir dir;
    TPtyPair pty(dir.path(), "laser");
    if (!pty.Ready)
        GTEST_SKIP() << "socat gives no pseudo-terminals here";
    QSerialPort far;
    far.setPortName(pty.B);
    ASSERT_TRUE(far.open(QIODevice::ReadOnly));
    TZLaserSupport projector;
    TMrBeamSupport beam;
    for (TLaserDevice *d : { static_cast<TLaserDevice *>(&projector), static_cast<TLaserDevice *>(&beam) })
        d->SetTempDir(dir.path());
    struct TCase {
        const char *Step;
        TLaserDevice *Device;
        bool Port, Active, Enabled;
        bool Sent, OpenAfter, Error;
    };
    const TCase cases[] = {
        { "projector without port", &projector, false, false, true, false, false, true },
        { "pointer without port", &beam, false, false, true, false, false, false },
        { "projector", &projector, true, false, true, true, false, false },
        { "pointer", &beam, true, false, true, true, false, false },
        { "projector in laser mode", &projector, true, true, true, true, true, false },
        { "disabled projector", &projector, true, false, false, false, false, false },
    };
    for (const TCase &c : cases) {
        TLaserDevice &d = *c.Device;
        d.SetPortName(c.Port ? pty.A : QString());
        d.SetEnabled(c.Enabled);
        while (far.waitForReadyRead(50)) // what switching on and off sent before
            far.readAll();
        d.SetActive(c.Active);
        if (c.Active) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return far.waitForReadyRead(50) && far.readAll().endsWith("PU;"); }, 3000));
        }
        EXPECT_EQ(d.DriftAusgleich(), c.Sent) << c.Step;
        EXPECT_EQ(d.PortOpen(), c.OpenAfter) << c.Step;
        EXPECT_EQ(!d.LastError().isEmpty(), c.Error) << c.Step << d.LastError().toStdString();
        QByteArray got;
        (void)QTest::qWaitFor([&] {
            far.waitForReadyRead(20);
            got += far.readAll();
            return got.size() >= 3;
        }, c.Sent ? 3000 : 200);
        EXPECT_EQ(got, c.Sent ? QByteArray("ZD;") : QByteArray()) << c.Step;
        d.SetActive(false);
        d.SetEnabled(true);
        EXPECT_FALSE(d.PortOpen()) << c.Step;
    }
}

// The pointer's string: its initialisation, "ZX1;", then one "ZT" command per suction cup
// of every placed workpiece, at the cup's position moved by the document's placement and
// the board's height; other items give nothing. A rebuild keeps laser mode as it was.
TEST_F(LaserDevicesTest, ThePointerPointsAtEveryCupOfThePlacedWorkpieces)
{
    Joblist().SetDocument(3, Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "a.ldf")));
    const auto doc = Joblist().GetDocument(3);
    ASSERT_TRUE(doc);
    TItemPlatte *board = doc->ItemPlatte();
    ASSERT_TRUE(board);
    auto *round = static_cast<TItemSauger *>(board->AddElement(std::make_unique<TItemSaugerKreis>()));
    round->Position().SetRef({ 400, 300, 0 });
    auto *square = static_cast<TItemSauger *>(board->AddElement(std::make_unique<TItemSaugerRechteck>()));
    square->Position().SetRef({ 100.25, 50, 0 });
    TMrBeamSupport beam;
    beam.UpdateData(Joblist());
    const TVektor offset = doc->CalcOffset() + TVektor { 0, 0, board->Panel()->OZ() };
    const auto zt = [&](TItemSauger *Cup) {
        const TVektor p = Cup->GetAktPosition() + offset;
        return QStringLiteral("ZT%1,%2,%3;").arg(LaserNumber(double(p.x)), LaserNumber(double(p.y)), LaserNumber(double(p.z)));
    };
    const QString cups = beam.Output().mid(QString("IN;ZX1;").size());
    EXPECT_TRUE(beam.Output().startsWith("IN;ZX1;")) << beam.Output().toStdString();
    EXPECT_TRUE(cups.endsWith(zt(round) + zt(square))) << cups.toStdString();
    EXPECT_EQ(cups.count("ZT"), cups.count(';')) << cups.toStdString(); // nothing but cups
    EXPECT_FALSE(beam.GetActive());
}
