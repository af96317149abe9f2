// The simulator's script frame against a fake kernel: a translated NC program of
// 10,000 lines compiles and runs, and each line reaches the kernel through the
// bound properties and procedures.

#include "Script/ScriptEngine.h"
#include "Script/ScriptStdLib.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

// Records what the script does to it, as the simulated NC kernel would see it.
class TFakeKernel
{
public:
    void Register(TScriptHost &host)
    {
        host.AddProcedure(QStringLiteral("Execute"), 0, 0, [this](const TScriptArgs &) {
            ++Executes;
            Blocks.append(QStringLiteral("%1:G%2 X%3 Y%4 F%5")
                              .arg(SrcLineNr)
                              .arg(G)
                              .arg(Address.value(QStringLiteral("X")))
                              .arg(Address.value(QStringLiteral("Y")))
                              .arg(Address.value(QStringLiteral("F"))));
            Address.clear();
            return TValue();
        });
        for (const char *name : { "TRANS", "ATRANS", "ROT", "AROT", "SCALE", "ASCALE", "MIRROR",
                 "AMIRROR", "CFIN", "SOFT", "BRISK", "TRAORI", "TRAFOOF", "RET" })
            host.AddProcedure(QLatin1String(name), 0, 0, [this, name](const TScriptArgs &) {
                Frames.append(QLatin1String(name));
                return TValue();
            });
        host.AddProcedure(QStringLiteral("Msg"), 1, 1, [this](const TScriptArgs &a) {
            Messages.append(a.Str(0));
            return TValue();
        });
        for (const char *name : { "IC", "AC", "DC", "ACP", "ACN" })
            host.AddFunction(QLatin1String(name), 1, 1, [this, name](const TScriptArgs &a) {
                ValueType = QLatin1String(name);
                return TValue(a.Float(0));
            });
        for (const char *name : { "X", "Y", "Z", "A", "B", "C", "F", "I", "J", "K", "S", "T" }) {
            const QString key = QLatin1String(name);
            host.AddProperty(
                key,
                [this, key]() {
                    return Address.contains(key) ? TValue(Address.value(key)) : TValue();
                },
                [this, key](const TValue &v) { Address[key] = v.AsFloat(); });
        }
        host.AddProperty(
            QStringLiteral("G"),
            []() -> TValue { throw Exception(QStringLiteral("property G is write-only")); },
            [this](const TValue &v) { G = static_cast<int>(v.AsInteger()); });
        host.AddProperty(
            QStringLiteral("SrcLineNr"), [this]() { return TValue(SrcLineNr); },
            [this](const TValue &v) { SrcLineNr = static_cast<int>(v.AsInteger()); });
        host.AddIndexedProperty(
            QStringLiteral("R"), 1,
            [this](const TScriptArgs &i) { return TValue(R.value(i.Int(0))); },
            [this](const TScriptArgs &i, const TValue &v) { R[i.Int(0)] = v.AsFloat(); });
        host.AddIndexedProperty(
            QStringLiteral("AX"), 1,
            [this](const TScriptArgs &i) {
                const QString name = i.Str(0).toUpper();
                if (!AxisNames.contains(name))
                    throw Exception(
                        QStringLiteral("TAxValues.IndexOfName: Invalid axis name ['%1']!")
                            .arg(i.Str(0)));
                return TValue(Ax.value(name));
            },
            [this](const TScriptArgs &i, const TValue &v) {
                const QString name = i.Str(0).toUpper();
                if (!AxisNames.contains(name))
                    throw Exception(
                        QStringLiteral("TAxValues.IndexOfName: Invalid axis name ['%1']!")
                            .arg(i.Str(0)));
                Ax[name] = v.AsFloat();
            });
    }

    QStringList AxisNames { QStringLiteral("X1"), QStringLiteral("Y1"), QStringLiteral("Z1"),
        QStringLiteral("C1"), QStringLiteral("B1") };
    int Executes = 0;
    int SrcLineNr = 0;
    int G = 0;
    QString ValueType;
    QMap<QString, double> Address;
    QMap<std::int64_t, double> R;
    QMap<QString, double> Ax;
    QStringList Blocks;
    QStringList Frames;
    QStringList Messages;
};

const char *const GlobalData = "  R1, R2: Double;\n"
                               "  CycleCount: Integer;\n"
                               "procedure InitVariables;\n"
                               "begin\n"
                               "  R1 := 0; R2 := 0; CycleCount := 0;\n"
                               "end;\n";

const char *const Cycles = "procedure CYCLE81(RTP, RFP, SDIS, DP, DPR);\n"
                           "begin\n"
                           "  if VarIsEmpty(DPR) then DPR := 0;\n"
                           "  CycleCount := CycleCount + 1;\n"
                           "  G := 0; Z := RTP; Execute;\n"
                           "  G := 1; Z := DP - DPR; Execute;\n"
                           "end;\n";

// The complete script as the simulation compiler frames it.
QString FramedScript(const QStringList &translated)
{
    const char *axes[]
        = { "AxX1", "AxY1", "AxZ1", "AxC1", "AxB1", "AxX2", "AxY2", "AxZ2", "AxC2", "AxB2" };
    const char *names[] = { "X1", "Y1", "Z1", "C1", "B1", "", "", "", "", "" };
    QStringList lines { QStringLiteral("const") };
    for (int i = 0; i < 10; ++i)
        lines.append(
            QStringLiteral("  %1 = '%2';").arg(QLatin1String(axes[i]), QLatin1String(names[i])));
    lines << QStringLiteral("var") << QStringLiteral("  AxChg;");
    lines << QString::fromUtf8(GlobalData).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines << QString::fromUtf8(Cycles).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines << QStringLiteral("procedure InitAxNames;") << QStringLiteral("begin")
          << QStringLiteral("  AxChg := [ 'W1', 'W2', 'W3', 'W4'];") << QStringLiteral("end;");
    lines << QStringLiteral("begin") << QStringLiteral("  InitAxNames;")
          << QStringLiteral("  InitVariables;");
    lines << translated;
    lines << QStringLiteral("end.");
    return lines.join(QLatin1Char('\n'));
}

// A translated program of the usual mix: moves, cycles, parameters, axes, frames.
QStringList TranslatedProgram(int count)
{
    QStringList lines;
    for (int n = 1; n <= count; ++n) {
        QString line = QStringLiteral("  SrcLineNr := %1;").arg(n);
        switch (n % 8) {
        case 0:
            break; // an empty NC line or a comment
        case 1:
            line += QStringLiteral(" G:=1; X:=%1; Y:=-50.5; F:=3000; Execute;").arg(n % 100);
            break;
        case 2:
            line += QStringLiteral(" CYCLE81(10,0,2,-5,Unassigned);");
            break;
        case 3:
            line += QStringLiteral(" R[1]:=R[1]+1; R1:=R1+0.5; Execute;");
            break;
        case 4:
            line += QStringLiteral(" AX[AxX1]:=%1; X:=AC(12.5); Execute;").arg(n);
            break;
        case 5:
            line += QStringLiteral(" TRANS; X:=10; Y:=20; Execute;");
            break;
        case 6:
            line += QStringLiteral(" G:=2; X:=IC(5); Y:=5; I:=2.5; J:=0; Execute;");
            break;
        default:
            line += QStringLiteral(" G:=0; Z:=50; Execute;");
            break;
        }
        lines.append(line);
    }
    return lines;
}

class TScriptFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStandardLibrary(Engine.Host());
        Kernel.Register(Engine.Host());
    }
    TScriptEngine Engine;
    TFakeKernel Kernel;
};

TEST_F(TScriptFrame, TenThousandLineProgramCompilesAndRuns)
{
    const int count = 10000;
    Engine.SetSource(FramedScript(TranslatedProgram(count)));
    ASSERT_TRUE(Engine.Compile()) << Engine.LastError().Message.toStdString() << " row "
                                  << Engine.LastError().Row;
    for (int pass = 0; pass < 2; ++pass) { // the simulator runs every program twice
        Kernel = TFakeKernel();
        Kernel.Register(Engine.Host());
        ASSERT_TRUE(Engine.Execute())
            << Engine.LastError().Message.toStdString() << " row " << Engine.LastError().Row;
        EXPECT_EQ(Kernel.SrcLineNr, count);
        // lines 1,3,4,5,6,7 of every eight execute once, the cycle line twice
        EXPECT_EQ(Kernel.Executes, count / 8 * 8);
        EXPECT_EQ(Kernel.R.value(1), count / 8.0);
        EXPECT_EQ(Kernel.Blocks.first(), QStringLiteral("1:G1 X1 Y-50.5 F3000"));
        EXPECT_EQ(Kernel.Ax.value(QStringLiteral("X1")), count - 4.0);
        EXPECT_EQ(Kernel.ValueType, QStringLiteral("IC"));
    }
}

TEST_F(TScriptFrame, UnboundAddressFailsToCompileWithItsRow)
{
    QStringList program = TranslatedProgram(20);
    program[9] = QStringLiteral("  SrcLineNr := 10; H:=5; Execute;");
    const QString script = FramedScript(program);
    Engine.SetSource(script);
    ASSERT_FALSE(Engine.Execute());
    const TScriptErrorInfo &e = Engine.LastError();
    EXPECT_EQ(e.Kind, TScriptErrorKind::Compile);
    EXPECT_EQ(Engine.SourceLine(e.Row), program[9]);
    EXPECT_EQ(e.Col, 20);
}

TEST_F(TScriptFrame, KernelErrorEndsTheRunWithItsMessage)
{
    QStringList program = TranslatedProgram(20);
    program[4] = QStringLiteral("  SrcLineNr := 5; AX['Q9']:=1; Execute;");
    Engine.SetSource(FramedScript(program));
    ASSERT_FALSE(Engine.Execute());
    EXPECT_EQ(Engine.LastError().Message,
        QStringLiteral("TAxValues.IndexOfName: Invalid axis name ['Q9']!"));
    EXPECT_EQ(Engine.SourceLine(Engine.LastError().Row), program[4]);
    EXPECT_EQ(Kernel.SrcLineNr, 5);
}

TEST_F(TScriptFrame, ReadingWriteOnlyGFails)
{
    Engine.SetSource(FramedScript({ QStringLiteral("  SrcLineNr := 1; R[2]:=G;") }));
    ASSERT_FALSE(Engine.Execute());
    EXPECT_EQ(Engine.LastError().Message, QStringLiteral("property G is write-only"));
}

} // namespace
