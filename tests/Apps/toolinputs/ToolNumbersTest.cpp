// Every reader of numbers, run as a user runs it, given what no real file holds where it
// reads a number: NaN, infinity either way, 1e308, 1e400 and a name that is none. Each
// refuses the file, naming it and the place (key, element, property, line), or, where
// its kind keeps a value it cannot read (the panel line of DIN code, the settings),
// tells the file and the place and goes on with the value it had. Nothing that is not a
// finite number within the readers' bound reaches a document, a tool or a machine; what
// a reader took is generated without a crash.

#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

const char *const cNumberValues[] = { "nan", "inf", "-inf", "1e308", "1e400", "Breite" };

enum class TNumberOutcome {
    Refused, // exit code 1, the file and the place named
    Told, // exit code 0, the file and the place named on standard error
    NotGiven, // exit code 0, nothing said: the value is not read as a number (see the road)
};

struct TNumberRoad {
    const char *Name;
    const char *Exe;
    // "FILE" stands for the input, "BESIDE" for the file made beside it, "OUT" for an
    // output beside them.
    QStringList Args;
    const char *Ext;
    QByteArray (*Make)(const QByteArray &Value);
    // What standard error says besides the file's name, for the value.
    QString (*Place)(const QByteArray &Value);
    TNumberOutcome Outcome;
    TNumberOutcome NameOutcome; // for the name that is none
    const char *BesideExt = nullptr;
    QByteArray (*MakeBeside)() = nullptr;
    const char *Line = nullptr; // what names the line, when the place does not
};

QByteArray Replaced(QByteArray Text, const char *What, const QByteArray &By)
{
    EXPECT_TRUE(Text.contains(What)) << What;
    return Text.replace(What, By);
}

QByteArray ReadSample(const char *Name)
{
    QFile file(QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + QLatin1String(Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return file.readAll();
}

const QByteArray cMprHead = "[H\nVERSION=\"4.0\"\n[001\nL=\"800\"\nKM=\"Laenge\"\n"
                            "<100 \\Werkstck\\\nLA=\"L\"\nBR=\"600\"\nDI=\"19\"\n";

// A contour of one line whose end the file gives as the evaluated value .X (line 13).
QByteArray MprContour(const QByteArray &Value)
{
    return "]1\n$E0\nKP\nX=0\nY=0\nZ=0\n\n$E1\nKL\nX=90\nY=0\nZ=0\n.X=" + Value + "\n.Y=0\n\n" + cMprHead
        + "<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:1\"\n";
}

// A contour of one line whose end is the value (line 4).
QByteArray XmlContour(const QByteArray &Value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ldffile xmlns=\"ldf\"><workpiece>"
           "<panel><dimension><x value=\"600\"/><y value=\"400\"/><z value=\"19\"/></dimension></panel>\n"
           "<elements><contour><tooldiam value=\"10\"/><elements><line><p0><posx value=\"10\"/><posy value=\"20\"/></p0>"
           "<p1>\n<posx value=\""
        + Value + "\"/><posy value=\"20\"/></p1></line></elements></contour></elements></workpiece></ldffile>\n";
}

// A panel outline and an arc whose start angle is the value (line 48).
QByteArray DxfArc(const QByteArray &Value)
{
    return "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n62\n7\n39\n-19\n90\n4\n70\n1\n10\n0\n20\n0\n10\n600\n20\n0\n"
           "10\n600\n20\n400\n10\n0\n20\n400\n0\nARC\n8\n0\n62\n1\n10\n100\n20\n100\n30\n0\n40\n30\n50\n"
        + Value + "\n51\n90\n0\nENDSEC\n0\nEOF\n";
}

// The sample machine's text form with the first axis' MaxPos as the value (line 7).
QByteArray MachineText(const QByteArray &Value)
{
    return Replaced(ReadSample("Sample.OvMDF"), "MaxPos = 3400.000000000000000000", "MaxPos = " + Value);
}

// The sample machine's binary form (as ovmachine writes it) with the first axis' MaxPos
// as ten bytes of the value, or as the identifier for a name.
QByteArray MachineBinary(const QByteArray &Value)
{
    static const QByteArray binary = [] {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("binary.OvMDF"));
        const TToolRun run = RunTool(OVMACHINE_EXE,
            { QStringLiteral("convert"), QStringLiteral("--binary"),
                QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF"), out });
        EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QByteArray key = QByteArray("\x06MaxPos\x05", 8);
    const qsizetype at = binary.indexOf(key);
    EXPECT_GE(at, 0);
    QByteArray patched = binary;
    if (Value == "Breite")
        return patched.replace(at + 7, 11, QByteArray("\x07\x06") + Value);
    long double number = std::strtold(Value.constData(), nullptr);
    if (Value == "nan")
        number = std::numeric_limits<long double>::quiet_NaN();
    patched.replace(at + 8, 10, QByteArray(reinterpret_cast<const char *>(&number), 10));
    return patched;
}

// The sample tool palette (UTF-16 XML) with the first tool's diameter as the value.
QByteArray ToolPalette(const QByteArray &Value)
{
    const QByteArray bytes = ReadSample("Sample.OvTLS");
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    const QString diameter = QStringLiteral("<prop name=\"Diameter\" type=\"vaExtended\">5</prop>");
    EXPECT_TRUE(text.contains(diameter));
    text.replace(text.indexOf(diameter), diameter.size(),
        QStringLiteral("<prop name=\"Diameter\" type=\"vaExtended\">%1</prop>").arg(QString::fromLatin1(Value)));
    return bytes.left(2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QByteArray SampleFitting()
{
    return ReadSample("Sample.OvTCF");
}

QByteArray MillingLine()
{
    return "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n62\n1\n10\n0\n20\n0\n11\n10\n21\n0\n0\nENDSEC\n0\nEOF\n";
}

const TNumberRoad cNumberRoads[] = {
    { "MPR key", OVCONV_EXE, { "FILE", "OUT.ldf" }, "mpr",
        [](const QByteArray &V) { return cMprHead + "<102 \\BohrVert\\\nXA=\"" + V + "\"\nYA=\"5\"\nDU=\"5\"\n"; },
        [](const QByteArray &V) { return QStringLiteral("TMprItemBohrVert, XA=\"%1\"").arg(QLatin1String(V)); },
        TNumberOutcome::Refused, TNumberOutcome::Refused },
    // The evaluated value is a number woodWOP wrote beside the key; a text that is none
    // gives no value, and the key's own text (90) gives the point.
    { "MPR evaluated key", OVCONV_EXE, { "FILE", "OUT.ldf" }, "mpr", MprContour,
        [](const QByteArray &V) { return QStringLiteral("13: Kontur 1, Element 1, .X=\"%1\"").arg(QLatin1String(V)); },
        TNumberOutcome::Refused, TNumberOutcome::NotGiven },
    { "XML workpiece", OVCONV_EXE, { "FILE", "OUT.ldf" }, "OvLdx", XmlContour,
        [](const QByteArray &V) { return QStringLiteral("Element \"posx\" (Zeile 4): value=\"%1\"").arg(QLatin1String(V)); },
        TNumberOutcome::Refused, TNumberOutcome::Refused },
    // An expression is the document's own: one that gives no measure (a name defined
    // nowhere, a result that is not finite or beyond the bound) keeps the value stored
    // beside it and is named, as the editor and generation name it.
    { "XML expression", OVCONV_EXE, { "FILE", "OUT.ldf" }, "OvLdx",
        [](const QByteArray &V) { return Replaced(XmlContour("110"), "value=\"110\"", "value=\"110\" expression=\"" + V + "\""); },
        [](const QByteArray &V) { return QStringLiteral("Ausdruck \"%1\" nicht auswertbar").arg(QLatin1String(V)); },
        TNumberOutcome::Told, TNumberOutcome::Told },
    { "DXF angle", OVCONV_EXE, { "FILE", "OUT.ldf" }, "dxf", DxfArc,
        [](const QByteArray &V) { return QStringLiteral("gelesen \"%1\" (Zeile 48)").arg(QLatin1String(V)); },
        TNumberOutcome::Refused, TNumberOutcome::Refused },
    { "DIN panel size", OVCONV_EXE, { "FILE", "OUT.ldf" }, "zlv",
        [](const QByteArray &V) { return ";#PANEL X800 Y" + V + " Z19\r\nG0 X0 Y0\r\n"; },
        [](const QByteArray &V) {
            return QStringLiteral(", Zeile 1: ungültige Plattengröße \"Y%1\" übergangen").arg(QLatin1String(V).toString().toUpper());
        },
        TNumberOutcome::Told, TNumberOutcome::Told },
    { "tool palette", OVMACHINE_EXE, { "dump", OV_TESTDATA_DIR "/sample/config/Sample.OvMDF", "--fitting", "BESIDE" },
        "OvTLS", ToolPalette,
        [](const QByteArray &V) {
            return QStringLiteral("Fehler beim Lesen von TDrillTool.Diameter: ungültiger Eigenschaftswert %1")
                .arg(V == "Breite" ? QStringLiteral("'Breite'") : QLatin1String(V).toString());
        },
        TNumberOutcome::Refused, TNumberOutcome::Refused, "OvTCF", SampleFitting, "in Zeile 12" },
    { "machine file, text", OVMACHINE_EXE, { "dump", "FILE" }, "OvMDF", MachineText,
        [](const QByteArray &V) { return QStringLiteral("ungültiger Eigenschaftswert %1").arg(QLatin1String(V)); },
        TNumberOutcome::Refused, TNumberOutcome::Refused, nullptr, nullptr, "in Zeile 7" },
    { "machine file, binary", OVMACHINE_EXE, { "dump", "FILE" }, "OvMDF", MachineBinary,
        [](const QByteArray &V) {
            return QStringLiteral("Fehler beim Lesen von TMachineAxis.MaxPos: ungültiger Eigenschaftswert %1")
                .arg(V == "1e400" ? QStringLiteral("1e+400") : V == "1e308" ? QStringLiteral("1e+308") : QLatin1String(V).toString());
        },
        TNumberOutcome::Refused, TNumberOutcome::Refused },
    { "settings, DXF factor", OVCONV_EXE, { "--ini", "FILE", "BESIDE", "OUT.ldf" }, "ini",
        [](const QByteArray &V) { return "[Dxf]\r\nFactor=" + V + "\r\n"; },
        [](const QByteArray &V) { return QStringLiteral(": [Dxf] Factor=%1: ").arg(QLatin1String(V)); },
        TNumberOutcome::Told, TNumberOutcome::Told, "dxf", MillingLine },
};

} // namespace

TEST(ToolNumbers, EveryReaderRefusesOrTellsWhatIsNoFiniteNumberNamingThePlace)
{
    for (const TNumberRoad &road : cNumberRoads) {
        for (const char *value : cNumberValues) {
            SCOPED_TRACE(std::string(road.Name) + ", " + value);
            QTemporaryDir dir;
            const QByteArray v(value);
            const QString input = dir.filePath(QStringLiteral("input.") + QLatin1String(road.Ext));
            {
                QFile file(input);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(road.Make(v));
            }
            const QString beside = road.BesideExt ? dir.filePath(QStringLiteral("input.") + QLatin1String(road.BesideExt)) : QString();
            if (road.MakeBeside) {
                QFile file(beside);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(road.MakeBeside());
            }
            QStringList args = road.Args;
            for (QString &a : args) {
                if (a == QLatin1String("FILE"))
                    a = input;
                else if (a == QLatin1String("BESIDE"))
                    a = beside;
                else if (a.startsWith(QLatin1String("OUT")))
                    a = dir.filePath(a);
            }
            const TToolRun run = RunTool(road.Exe, args, 120000);
            EXPECT_FALSE(run.Crashed) << run.Err.toStdString();
            const TNumberOutcome outcome = v == "Breite" ? road.NameOutcome : road.Outcome;
            const QString out = dir.filePath(QStringLiteral("OUT.ldf"));
            switch (outcome) {
            case TNumberOutcome::Refused:
                EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
                EXPECT_TRUE(run.Err.contains(input)) << run.Err.toStdString();
                EXPECT_TRUE(run.Err.contains(road.Place(v))) << run.Err.toStdString() << "\n" << road.Place(v).toStdString();
                if (road.Line) {
                    EXPECT_TRUE(run.Err.contains(QLatin1String(road.Line))) << run.Err.toStdString();
                }
                EXPECT_FALSE(QFileInfo::exists(out)) << "nothing written";
                break;
            case TNumberOutcome::Told:
                EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
                EXPECT_TRUE(run.Err.contains(input)) << run.Err.toStdString();
                EXPECT_TRUE(run.Err.contains(road.Place(v))) << run.Err.toStdString() << "\n" << road.Place(v).toStdString();
                break;
            case TNumberOutcome::NotGiven:
                EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
                break;
            }
            // What a reader took generates without a crash.
            if (QFileInfo::exists(out)) {
                const TToolRun generated = RunTool(OVGEN_EXE, { out, dir.filePath(QStringLiteral("out.spf")) }, 120000);
                EXPECT_FALSE(generated.Crashed) << generated.Err.toStdString();
            }
        }
    }
}

// A tool's diameter is not negative: a palette giving one is refused as a value that is
// no number is.
TEST(ToolNumbers, ANegativeToolDiameterIsRefused)
{
    QTemporaryDir dir;
    const QString palette = dir.filePath(QStringLiteral("input.OvTLS"));
    const QString fitting = dir.filePath(QStringLiteral("input.OvTCF"));
    for (const auto &[file, bytes] : { std::pair { palette, ToolPalette("-5") }, { fitting, SampleFitting() } }) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const TToolRun run = RunTool(OVMACHINE_EXE,
        { QStringLiteral("dump"), QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF"), QStringLiteral("--fitting"), fitting });
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(palette)) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("Fehler beim Lesen von TDrillTool.Diameter: ungültiger Eigenschaftswert -5: Wert außerhalb von 0 bis 1e9")))
        << run.Err.toStdString();
}
