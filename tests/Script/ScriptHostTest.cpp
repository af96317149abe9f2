// What a host registers is what a script reaches: procedures, functions, properties
// (scalar, indexed by integer or string, several indexes), variables, constants,
// classes with constructors, methods, properties and events, and units.

#include "ScriptTestHost.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

// A small host class with an event, as a form component or a data object would be.
class TCounter
{
public:
    explicit TCounter(std::int64_t start)
        : Value(start)
    {
    }
    std::int64_t Value;
    QMap<QString, QString> Tags;
    TScriptCallback OnChange;

    void Add(std::int64_t n)
    {
        Value += n;
        if (OnChange)
            OnChange({ TValue(Value) });
    }
};

class TSpecialCounter : public TCounter
{
public:
    TSpecialCounter()
        : TCounter(100)
    {
    }
    QString Label = QStringLiteral("special");
};

class TScriptHostBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TScriptHost &host = Engine.Host();
        host.AddProcedure(QStringLiteral("Log"), 1, 3, [this](const TScriptArgs &a) {
            QStringList parts;
            for (int i = 0; i < a.Count(); ++i)
                parts.append(a.Str(i));
            Log.append(parts.join(QLatin1Char(',')));
            return TValue();
        });
        host.AddFunction(QStringLiteral("Twice"), 1, 1,
            [](const TScriptArgs &a) { return TValue(a.Float(0) * 2); });
        host.AddFunction(QStringLiteral("Fails"), 0, 0,
            [](const TScriptArgs &) -> TValue { throw Exception(QStringLiteral("host says no")); });
        host.AddConstant(QStringLiteral("cLimit"), TValue(3));
        host.AddVariable(QStringLiteral("Shared"), &Shared);
        host.AddProperty(
            QStringLiteral("Feed"), [this] { return TValue(Feed); },
            [this](const TValue &v) { Feed = v.AsFloat(); });
        host.AddProperty(QStringLiteral("G"), {}, [this](const TValue &v) { G = v.AsInteger(); });
        host.AddIndexedProperty(
            QStringLiteral("R"), 1,
            [this](const TScriptArgs &i) { return TValue(R.value(i.Int(0))); },
            [this](const TScriptArgs &i, const TValue &v) { R[i.Int(0)] = v.AsFloat(); });
        host.AddIndexedProperty(
            QStringLiteral("AX"), 1,
            [this](const TScriptArgs &i) { return TValue(Axes.value(i.Str(0).toUpper())); },
            [this](
                const TScriptArgs &i, const TValue &v) { Axes[i.Str(0).toUpper()] = v.AsFloat(); });
        host.AddIndexedProperty(
            QStringLiteral("DataBlockBit"), 3,
            [this](const TScriptArgs &i) { return TValue(Bits.value(Address(i))); },
            [this](const TScriptArgs &i, const TValue &v) { Bits[Address(i)] = v.AsBoolean(); });

        auto counter = host.AddClass<TCounter>(QStringLiteral("TCounter"));
        counter
            .Constructor(
                0, 1, [](const TScriptArgs &a) { return std::make_shared<TCounter>(a.Int(0, 0)); })
            .Method(QStringLiteral("Add"), 1, 1,
                [](TCounter &c, const TScriptArgs &a) {
                    c.Add(a.Int(0));
                    return TValue();
                })
            .Property(
                QStringLiteral("Value"), [](TCounter &c) { return TValue(c.Value); },
                [](TCounter &c, const TValue &v) { c.Value = v.AsInteger(); })
            .IndexedProperty(
                QStringLiteral("Tag"), 1,
                [](TCounter &c, const TScriptArgs &i) { return TValue(c.Tags.value(i.Str(0))); },
                [](TCounter &c, const TScriptArgs &i, const TValue &v) {
                    c.Tags[i.Str(0)] = v.AsString();
                })
            .Event(QStringLiteral("OnChange"),
                [](TCounter &c, TScriptCallback handler) { c.OnChange = std::move(handler); });
        auto special = host.AddClass<TSpecialCounter, TCounter>(
            QStringLiteral("TSpecialCounter"), counter.Class());
        special
            .Constructor(
                0, 0, [](const TScriptArgs &) { return std::make_shared<TSpecialCounter>(); })
            .Property(QStringLiteral("Label"), [](TSpecialCounter &c) { return TValue(c.Label); });
        Global = std::make_shared<TCounter>(7);
        host.AddConstant(QStringLiteral("TheCounter"), counter.Wrap(Global));

        TScriptHostUnit &unit = host.Unit(QStringLiteral("OvSinumerikTypes"));
        unit.AddConstant(QStringLiteral("cIdJogVarIncrSize"), TValue(1));
        unit.AddFunction(
            QStringLiteral("UnitFunc"), 0, 0, [](const TScriptArgs &) { return TValue(5); });
    }

    static QString Address(const TScriptArgs &i)
    {
        return QStringLiteral("%1.%2.%3").arg(i.Int(0)).arg(i.Int(1)).arg(i.Int(2));
    }

    QString Run(const QString &source) { return Engine.Run(source); }

    TScriptTestEngine Engine;
    QStringList Log;
    TValue Shared;
    double Feed = 0;
    std::int64_t G = -1;
    QMap<std::int64_t, double> R;
    QMap<QString, double> Axes;
    QMap<QString, bool> Bits;
    std::shared_ptr<TCounter> Global;
};

TEST_F(TScriptHostBindings, ProceduresWithRangedArgumentsAndFunctions)
{
    EXPECT_EQ(Run(QStringLiteral("begin Log(1); Log('a', 2.5, True); WriteLn(Twice(21)) end.")),
        QStringLiteral("42"));
    EXPECT_EQ(Log, (QStringList { QStringLiteral("1"), QStringLiteral("a,2.5,True") }));
    EXPECT_TRUE(Run(QStringLiteral("begin Log end."))
                    .contains(QLatin1String("Not enough actual parameters")));
    EXPECT_TRUE(Run(QStringLiteral("begin Log(1,2,3,4) end.")).contains(QLatin1String("Too many")));
}

TEST_F(TScriptHostBindings, ScalarPropertiesVariablesAndConstants)
{
    EXPECT_EQ(Run(QStringLiteral(
                  "begin Feed := 3000; G := 1; Shared := 'x'; WriteLn(Feed + cLimit) end.")),
        QStringLiteral("3003"));
    EXPECT_EQ(Feed, 3000.0);
    EXPECT_EQ(G, 1);
    EXPECT_EQ(Shared.AsString(), QStringLiteral("x"));
}

TEST_F(TScriptHostBindings, WriteOnlyPropertyFailsWhenRead)
{
    EXPECT_EQ(Run(QStringLiteral("var a;\nbegin\n  a := G;\nend.")),
        QStringLiteral("ERROR 3:3 property G is write-only"));
}

TEST_F(TScriptHostBindings, IndexedPropertiesByIntegerStringAndSeveralIndexes)
{
    EXPECT_EQ(
        Run(QStringLiteral(
            "begin R[1] := 5; AX['x1'] := 10; DataBlockBit[60, 16, 2] := True;\n"
            "WriteLn(R[1] + AX['X1'], ' ', DataBlockBit[60, 16, 2], DataBlockBit[60, 1, 2]) end.")),
        QStringLiteral("15 TrueFalse"));
    EXPECT_EQ(R.value(1), 5.0);
    EXPECT_EQ(Axes.value(QStringLiteral("X1")), 10.0);
    EXPECT_TRUE(Bits.value(QStringLiteral("60.16.2")));
    EXPECT_TRUE(Run(QStringLiteral("begin R := 1 end.")).contains(QLatin1String("'[' expected")));
    EXPECT_TRUE(Run(QStringLiteral("begin R[1, 2] := 1 end."))
                    .contains(QLatin1String("Wrong number of indexes")));
}

TEST_F(TScriptHostBindings, ClassesConstructorsMethodsPropertiesAndInheritance)
{
    EXPECT_EQ(Run(QStringLiteral(
                  "var c, s;\nbegin\n  c := TCounter.Create(5); c.Add(2); c.Tag['k'] := 'v';\n"
                  "  s := TSpecialCounter.Create; s.Add(1);\n"
                  "  WriteLn(c.Value, c.Tag['k'], ' ', s.Value, s.Label, ' ', s is TCounter, ' ', "
                  "c.ClassName);\n"
                  "  TheCounter.Value := 70;\nend.")),
        QStringLiteral("7v 101special True TCounter"));
    EXPECT_EQ(Global->Value, 70);
    EXPECT_TRUE(
        Run(QStringLiteral("var c; begin c := TCounter.Create; c.Nope end."))
            .contains(QLatin1String("Unknown method or property 'Nope' of class TCounter")));
}

TEST_F(TScriptHostBindings, EventCallsScriptRoutine)
{
    EXPECT_EQ(
        Run(QStringLiteral(
            "var Seen;\nprocedure Changed(NewValue);\nbegin\n  Seen := Seen + NewValue;\nend;\n"
            "begin\n  TheCounter.OnChange := Changed;\n  TheCounter.Add(1);\n"
            "  TheCounter.OnChange := @Changed;\n  TheCounter.Add(1);\n  WriteLn(Seen);\nend.")),
        QStringLiteral("17"));
    // The handler stays wired after the run and sees the script's globals.
    Global->Add(10);
    TValue seen;
    ASSERT_TRUE(Engine.CallRoutine(QStringLiteral("Changed"), { TValue(0) }));
    Global->OnChange = nullptr;
}

TEST_F(TScriptHostBindings, HostErrorReachesScriptHandlerOrEndsTheRun)
{
    EXPECT_EQ(
        Run(QStringLiteral(
            "begin try Fails except on E: Exception do WriteLn('caught: ', E.Message) end end.")),
        QStringLiteral("caught: host says no"));
    EXPECT_EQ(
        Run(QStringLiteral("begin\n  Fails;\nend.")), QStringLiteral("ERROR 2:3 host says no"));
}

TEST_F(TScriptHostBindings, UnitNamesAreVisibleOnlyThroughUses)
{
    EXPECT_TRUE(Run(QStringLiteral("begin WriteLn(UnitFunc) end."))
                    .contains(QLatin1String("Undeclared identifier")));
    EXPECT_EQ(Run(QStringLiteral(
                  "uses OvSinumerikTypes; begin WriteLn(UnitFunc, cIdJogVarIncrSize) end.")),
        QStringLiteral("51"));
    EXPECT_TRUE(Run(QStringLiteral("uses NoSuchUnit; begin end."))
                    .contains(QLatin1String("Unit not found: 'NoSuchUnit'")));
}

TEST_F(TScriptHostBindings, ScriptUnitsShareTheirDeclarations)
{
    Engine.AddScriptUnit(QStringLiteral("Lib"),
        QStringLiteral(
            "unit Lib;\ninterface\nuses OvSinumerikTypes;\nvar Counter: Integer;\n"
            "implementation\nfunction Next: Integer;\nbegin\n  Inc(Counter);\n"
            "  Result := Counter * UnitFunc;\nend;\ninitialization\n  Counter := 10;\nend."));
    EXPECT_EQ(Run(QStringLiteral("uses Lib; begin WriteLn(Next, ' ', Next) end.")),
        QStringLiteral("55 60"));
}

TEST_F(TScriptHostBindings, CallRoutineByNameWithResult)
{
    Engine.SetSource(
        QStringLiteral("function Add(a, b): Integer; begin Result := a + b end; begin end."));
    TValue result;
    ASSERT_TRUE(Engine.CallRoutine(QStringLiteral("add"), { TValue(2), TValue(3) }, &result));
    EXPECT_EQ(result.AsInteger(), 5);
    EXPECT_FALSE(Engine.CallRoutine(QStringLiteral("Missing")));
    EXPECT_FALSE(Engine.CallRoutine(QStringLiteral("Add"), { TValue(1) }));
}

TEST_F(TScriptHostBindings, NothingButRegistrationsIsReachable)
{
    // No file, process or system routines exist unless a host registers them.
    for (const char *name :
        { "AssignFile", "FileExists", "Exec", "ShellExecute", "GetEnvironmentVariable" })
        EXPECT_TRUE(Run(QStringLiteral("begin %1('x') end.").arg(QLatin1String(name)))
                        .contains(QLatin1String("Undeclared identifier")))
            << name;
}

} // namespace
