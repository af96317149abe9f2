// ovmachine as a user runs it: dump and convert of a small machine file, the exit codes
// and the messages naming the file and the position.

#include "MachineConfig/Types/OvGlobalMachine.h"

#include "Common/EkStreamText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
struct TOvMachineRun {
    int Code = -1;
    QString Out;
    QString Err;
};

TOvMachineRun RunOvMachine(const QStringList &Args)
{
    QProcess p;
    p.start(QStringLiteral(OVMACHINE_EXE), Args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}

QByteArray OvMachineReadFile(const QString &Name)
{
    QFile f(Name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A machine with an X axis and one table with a zero point.
QString OvMachineSample(const QTemporaryDir &Dir)
{
    RegisterCfgMachineClasses();
    TStandardMachine machine;
    TMachineAxis *axis = machine.Axes()->AddAxis();
    axis->SetTypeID(cAxisX1);
    axis->SetMaxPos(3200);
    TMachineTable *table = machine.Tables()->AddTable();
    table->MaxPos()->SetX(3000);
    TMachineEdge *edge = table->Edges()->AddEdge();
    edge->SetEdgeId(7);
    edge->SetEnabled(true);
    edge->Position()->SetX(12.5);
    const QString name = Dir.filePath(QStringLiteral("m.OvMDF"));
    SaveMachineFile(name, machine, false);
    return name;
}
} // namespace

TEST(OvMachineTool, HelpAndUsage)
{
    const TOvMachineRun help = RunOvMachine({ "--help" });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.contains("ovmachine dump MACHINE.OvMDF [--fitting FILE.OvTCF]"));
    EXPECT_TRUE(help.Out.contains("ovmachine convert --text|--binary IN OUT"));
    EXPECT_TRUE(help.Out.contains("ovmachine aggregate-export MACHINE.OvMDF ID OUT.OvAGG [--text]"));
    EXPECT_TRUE(help.Out.contains("ovmachine aggregate-import MACHINE.OvMDF IN.OvAGG --into ID [--index N] OUT.OvMDF"));
    EXPECT_NE(RunOvMachine({}).Code, 0);
    EXPECT_NE(RunOvMachine({ "frobnicate" }).Code, 0);
    EXPECT_NE(RunOvMachine({ "convert", "--xml", "a", "b" }).Code, 0);
}

TEST(OvMachineTool, DumpPrintsTheFlatRecords)
{
    QTemporaryDir dir;
    const QString name = OvMachineSample(dir);
    const TOvMachineRun run = RunOvMachine({ "dump", name });
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("Axis 0 Name=Achse0 Range=0..3200")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("Edge 1 Name=Anschlag0 Id=7 Enabled=1")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("Table 1 ")) << run.Out.toStdString();

    const TOvMachineRun missingFitting = RunOvMachine({ "dump", name, "--fitting", dir.filePath("none.OvTCF") });
    EXPECT_EQ(missingFitting.Code, 1);
    EXPECT_TRUE(missingFitting.Err.contains(dir.filePath("none.OvTCF")));
}

TEST(OvMachineTool, ConvertRoundTripsAndDamageIsReported)
{
    QTemporaryDir dir;
    const QString name = OvMachineSample(dir);
    const QString text = dir.filePath("m.txt.OvMDF");
    const QString back = dir.filePath("back.OvMDF");
    ASSERT_EQ(RunOvMachine({ "convert", "--text", name, text }).Code, 0);
    EXPECT_TRUE(OvMachineReadFile(text).startsWith("object TStandardMachine\r\n"));
    ASSERT_EQ(RunOvMachine({ "convert", "--binary", text, back }).Code, 0);
    EXPECT_EQ(OvMachineReadFile(back), OvMachineReadFile(name));
    EXPECT_EQ(RunOvMachine({ "dump", text }).Code, 0);

    const TOvMachineRun missing = RunOvMachine({ "dump", dir.filePath("nix.OvMDF") });
    EXPECT_EQ(missing.Code, 1);
    EXPECT_TRUE(missing.Err.contains(dir.filePath("nix.OvMDF")));

    QByteArray damaged = OvMachineReadFile(name);
    damaged.chop(8);
    const QString cut = dir.filePath("cut.OvMDF");
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    const TOvMachineRun bad = RunOvMachine({ "dump", cut });
    EXPECT_EQ(bad.Code, 1);
    EXPECT_TRUE(bad.Err.contains(cut)) << bad.Err.toStdString();
    EXPECT_TRUE(bad.Err.contains("bei Byte")) << bad.Err.toStdString();

    QFile f(dir.filePath("bad.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("object TStandardMachine\r\n  Axes = <\r\n  item\r\n");
    f.close();
    const TOvMachineRun badText = RunOvMachine({ "convert", "--binary", dir.filePath("bad.txt"), back });
    EXPECT_EQ(badText.Code, 1);
    EXPECT_TRUE(badText.Err.contains(dir.filePath("bad.txt"))) << badText.Err.toStdString();
    EXPECT_EQ(OvMachineReadFile(back), OvMachineReadFile(name)); // the old OUT stays
}

// A magazine's place count beyond the bound, in either form: every command that reads
// the file refuses it naming the file and the key, soon, and writes nothing.
TEST(OvMachineTool, AMagazinePlaceCountBeyondTheBoundIsRefused)
{
    QTemporaryDir dir;
    const QByteArray text = "object TStandardMachine\r\n  object Magazin: TCircularMagazine\r\n"
                            "    PlaceCount = 100000000\r\n  end\r\nend\r\n";
    const QString textFile = dir.filePath("text.OvMDF");
    const QString binaryFile = dir.filePath("binary.OvMDF");
    for (const auto &[name, data] : { std::pair { textFile, text }, std::pair { binaryFile, ObjectTextToBinary(text) } }) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    const QString out = dir.filePath("out.OvMDF");
    for (const QString &file : { textFile, binaryFile })
        for (const QStringList &args : { QStringList { "dump", file }, QStringList { "convert", "--text", file, out },
                 QStringList { "convert", "--binary", file, out } }) {
            SCOPED_TRACE(args.join(u' ').toStdString());
            const TOvMachineRun run = RunOvMachine(args);
            EXPECT_EQ(run.Code, 1);
            for (const QString &part : { file, QStringLiteral("PlaceCount"),
                     QStringLiteral("Anzahl 100000000 ist größer als 1000") })
                EXPECT_TRUE(run.Err.contains(part)) << run.Err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
        }
}

// A file that is no component stream at all (a ZIP archive, a bitmap) is named with the
// file layer's words by every command that reads one, and nothing is written.
TEST(OvMachineTool, AFileOfAnotherKindIsNamed)
{
    QTemporaryDir dir;
    const QString machine = OvMachineSample(dir);
    const QString sample = QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF");
    const QString other = dir.filePath("other.OvMDF");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 not a machine");
    }
    const QString out = dir.filePath("out.OvMDF");
    const struct {
        const char *Name;
        QStringList Args;
    } cases[] = {
        { "dump", { "dump", other } },
        { "convert to text", { "convert", "--text", other, out } },
        { "convert to binary", { "convert", "--binary", other, out } },
        { "aggregate-export", { "aggregate-export", other, "X", out } },
        { "aggregate-import of a machine", { "aggregate-import", other, machine, "--into", "X", out } },
        { "aggregate-import of an aggregate", { "aggregate-import", sample, other, "--into", "Bohrkopf", out } },
    };
    for (const auto &c : cases) {
        const TOvMachineRun run = RunOvMachine(c.Args);
        EXPECT_EQ(run.Code, 1) << c.Name;
        EXPECT_TRUE(run.Err.contains("ovmachine: " + other + ": ungültiges Datenformat\n"))
            << c.Name << ": " << run.Err.toStdString();
        EXPECT_EQ(run.Err.count("ungültiges Datenformat"), 1) << c.Name; // said once, for the file
        EXPECT_FALSE(QFile::exists(out)) << c.Name;
    }
}

// The sample machine of the repository: the dump shows its tables, zero points and the
// tools of the fitting (read from the palette beside it), and its text form goes to
// binary and back to the same text.
TEST(OvMachineTool, SampleMachineDumpAndConvert)
{
    const QString config = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
    const TOvMachineRun dump
        = RunOvMachine({ "dump", config + "Sample.OvMDF", "--fitting", config + "Sample.OvTCF" });
    EXPECT_EQ(dump.Code, 0) << dump.Err.toStdString();
    EXPECT_FALSE(dump.Err.contains("ovmachine:")) << dump.Err.toStdString();
    const QStringList lines = dump.Out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter(QRegularExpression("^Table \\d")).size(), 2);
    EXPECT_EQ(lines.filter(QRegularExpression("^Edge \\d")).size(), 4);
    EXPECT_EQ(lines.filter(QRegularExpression("^Tool \\d")).size(), 28);
    EXPECT_TRUE(dump.Out.contains("Identifier=BO_V11 ")) << dump.Out.toStdString();
    EXPECT_TRUE(dump.Out.contains("Description=Topfbandbohrer 35 ")) << dump.Out.toStdString();
    EXPECT_TRUE(dump.Out.contains("Identifier=FR_01 ")) << dump.Out.toStdString();

    // Without the fitting the machine has no tools.
    const TOvMachineRun bare = RunOvMachine({ "dump", config + "Sample.OvMDF" });
    EXPECT_EQ(bare.Code, 0) << bare.Err.toStdString();
    EXPECT_FALSE(bare.Out.contains("Tool 1 "));

    QTemporaryDir dir;
    const QString binary = dir.filePath("Sample.bin.OvMDF");
    const QString text = dir.filePath("Sample.txt.OvMDF");
    ASSERT_EQ(RunOvMachine({ "convert", "--binary", config + "Sample.OvMDF", binary }).Code, 0);
    EXPECT_FALSE(OvMachineReadFile(binary).startsWith("object"));
    ASSERT_EQ(RunOvMachine({ "convert", "--text", binary, text }).Code, 0);
    EXPECT_EQ(OvMachineReadFile(text), OvMachineReadFile(config + "Sample.OvMDF"));

    // A damaged palette beside the fitting is named with its position.
    const QString fitting = dir.filePath("Sample.OvTCF");
    ASSERT_TRUE(QFile::copy(config + "Sample.OvTCF", fitting));
    {
        QFile palette(dir.filePath("Sample.OvTLS"));
        ASSERT_TRUE(palette.open(QIODevice::WriteOnly));
        palette.write(OvMachineReadFile(config + "Sample.OvTLS").left(3000));
    }
    const TOvMachineRun damaged = RunOvMachine({ "dump", config + "Sample.OvMDF", "--fitting", fitting });
    EXPECT_EQ(damaged.Code, 1);
    EXPECT_TRUE(damaged.Err.contains(dir.filePath("Sample.OvTLS") + " (Zeile")) << damaged.Err.toStdString();
}

// The committed sample files are what machinesample writes today: after a change of a
// stream form, remake them (target sample_machine).
TEST(OvMachineTool, SampleMachineFilesAreCurrent)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(MACHINESAMPLE_EXE), { dir.path() });
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char *name : { "Sample.OvMDF", "Sample.OvTCF", "Sample.OvTLS", "SampleXL.OvMDF", "SampleXL.OvTCF" })
        EXPECT_TRUE(OvMachineReadFile(dir.filePath(QStringLiteral("config/") + name))
            == OvMachineReadFile(QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + name))
            << name << " differs from what machinesample writes";
}

// Aggregates out of the sample machine and back in: a unit without an identifier is
// named by its caption, identifiers the machine already has are renewed and printed,
// and a refused or foreign file changes nothing and names the file and the position.
TEST(OvMachineTool, AggregateExportAndImport)
{
    const QString machine = QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF");
    QTemporaryDir dir;
    const QString agg = dir.filePath("hx.OvAGG");
    const TOvMachineRun exported = RunOvMachine({ "aggregate-export", machine, "Horizontal X T20", agg, "--text" });
    ASSERT_EQ(exported.Code, 0) << exported.Err.toStdString();
    EXPECT_TRUE(OvMachineReadFile(agg).startsWith("object THorizontalDrillingSpindle"));

    const QString out = dir.filePath("out.OvMDF");
    const TOvMachineRun imported = RunOvMachine({ "aggregate-import", machine, agg, "--into", "Bohrkopf", out });
    ASSERT_EQ(imported.Code, 0) << imported.Err.toStdString();
    const QStringList renewed = imported.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(renewed.size(), 2) << imported.Out.toStdString();
    EXPECT_TRUE(renewed[0].startsWith("renewed BK_H1_1 ")) << renewed[0].toStdString();
    EXPECT_TRUE(renewed[1].startsWith("renewed BK_H1_2 ")) << renewed[1].toStdString();
    const QString newId = renewed[0].section(' ', 2);
    const QByteArray saved = OvMachineReadFile(out);
    EXPECT_TRUE(saved.startsWith("object TStandardMachine")); // the form of the input
    EXPECT_EQ(saved.count("object THorizontalDrillingSpindle"), 3);
    EXPECT_TRUE(saved.contains("Identifier = '" + newId.toUtf8() + "'"));
    EXPECT_EQ(saved.count("Identifier = 'BK_H1_1'"), 1);

    // Position 0 holds vertical spindles only: refused, nothing written.
    const QString refusedOut = dir.filePath("refused.OvMDF");
    const TOvMachineRun refused
        = RunOvMachine({ "aggregate-import", machine, agg, "--into", "Bohrkopf", "--index", "0", refusedOut });
    EXPECT_EQ(refused.Code, 1);
    EXPECT_TRUE(refused.Err.contains(agg + ": a THorizontalDrillingSpindle cannot be inserted at position 0"))
        << refused.Err.toStdString();
    EXPECT_FALSE(QFile::exists(refusedOut));

    // A class outside the configuration is named with its line before anything is made.
    {
        QFile f(dir.filePath("foreign.OvAGG"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("object THorizontalDrillingSpindle\r\n  Caption = 'x'\r\n  object TCfgBaseAction\r\n  end\r\nend\r\n");
    }
    const TOvMachineRun foreign
        = RunOvMachine({ "aggregate-import", machine, dir.filePath("foreign.OvAGG"), "--into", "Bohrkopf", refusedOut });
    EXPECT_EQ(foreign.Code, 1);
    EXPECT_TRUE(foreign.Err.contains(dir.filePath("foreign.OvAGG") + ": line 3: class TCfgBaseAction"))
        << foreign.Err.toStdString();
    EXPECT_FALSE(QFile::exists(refusedOut));

    // A unit of the machine itself goes back into the machine: it takes the unit kinds.
    const QString spindle = dir.filePath("fs.OvAGG");
    const TOvMachineRun spindleOut = RunOvMachine({ "aggregate-export", machine, "FS_1", spindle, "--text" });
    ASSERT_EQ(spindleOut.Code, 0) << spindleOut.Err.toStdString();
    ASSERT_TRUE(OvMachineReadFile(spindle).startsWith("object TChgSpindle"));
    const QString intoMachine = dir.filePath("machine.OvMDF");
    const TOvMachineRun spindleIn
        = RunOvMachine({ "aggregate-import", machine, spindle, "--into", "Orvano Sample 2T", intoMachine });
    ASSERT_EQ(spindleIn.Code, 0) << spindleIn.Err.toStdString();
    EXPECT_TRUE(spindleIn.Out.startsWith("renewed FS_1 ")) << spindleIn.Out.toStdString();
    const QByteArray before = OvMachineReadFile(machine);
    const QByteArray after = OvMachineReadFile(intoMachine);
    EXPECT_EQ(after.count("object TChgSpindle"), before.count("object TChgSpindle") + 1);
    // Read back, the machine holds the new unit under its new identifier.
    const QString renewedSpindle = spindleIn.Out.section('\n', 0, 0).section(' ', 2);
    ASSERT_FALSE(renewedSpindle.isEmpty());
    const QString again = dir.filePath("again.OvAGG");
    const TOvMachineRun reExport = RunOvMachine({ "aggregate-export", intoMachine, renewedSpindle, again, "--text" });
    EXPECT_EQ(reExport.Code, 0) << reExport.Err.toStdString();

    const TOvMachineRun unknown = RunOvMachine({ "aggregate-export", machine, "NIX", agg });
    EXPECT_EQ(unknown.Code, 1);
    EXPECT_TRUE(unknown.Err.contains(machine)) << unknown.Err.toStdString();
    const TOvMachineRun notAggregate = RunOvMachine({ "aggregate-import", machine, agg, "--into", "MAG_1", refusedOut });
    EXPECT_EQ(notAggregate.Code, 1);
}
