// Variables, variable lists and the evaluation context: the two text formats, files,
// lookup from the innermost list outwards, automatic creation, circular references,
// unit suffixes, macro functions used from expressions, and recorded failures.

#include "Common/EkGlobalUtilities.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

QString Text(const QVariant &Value)
{
    const TValue V = TSimpleVariables::VariantToValue(Value);
    return V.ToString() + QStringLiteral(" (") + QLatin1String(TValue::KindName(V.Kind()))
        + QLatin1Char(')');
}

// A document-like stack: "Global" and "Default" lists on a simple context.
class VariablesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        SetUnitDefinitions({});
        Context.PushVariables(&Global, QStringLiteral("Global"));
        Context.PushVariables(&Default, QStringLiteral("Default"));
    }
    void TearDown() override
    {
        while (Context.Count() > 0)
            Context.PopVariables();
        SetUnitDefinitions({});
    }

    std::string Eval(const QString &Expression)
    {
        return Text(Context.Evaluate(nullptr, Expression)).toStdString();
    }
    std::string ValueOf(TVariableList &List, const QString &Name)
    {
        TVariable *Variable = List.VarByName(Name);
        return Variable ? Text(Variable->Value()).toStdString() : std::string("<none>");
    }

    TSimpleVariables Context;
    TVariableList Global;
    TVariableList Default;
};

// ----- Text formats ------------------------------------------------------------------------

TEST(VariableText, ExtendedFormatReadsQuotedFields)
{
    TVariableList List;
    List.LoadFromStrings({ QStringLiteral("@@OVEXTENDEDVARIABLES@@"),
        QStringLiteral("W,\"600 + 2*18\",\"total, width\""), QStringLiteral("a,1,"), QString(),
        QStringLiteral("  q , \"x \"\"y\"\"\"  ") });
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Variable(0)->Name(), QStringLiteral("W"));
    EXPECT_EQ(List.Variable(0)->Expression(), QStringLiteral("600 + 2*18"));
    EXPECT_EQ(List.Variable(0)->Comment(), QStringLiteral("total, width"));
    EXPECT_EQ(List.Variable(1)->Comment(), QString());
    EXPECT_EQ(List.Variable(2)->Expression(), QStringLiteral("x \"y\""));
}

TEST(VariableText, OldFormatIsNameEqualsExpressionPerLine)
{
    TVariableList List;
    List.LoadFromStrings({ QStringLiteral("A=1+2"), QStringLiteral("B=A*2=3"),
        QStringLiteral("a=99"), QStringLiteral("no equals sign") });
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.Variable(0)->Expression(), QStringLiteral("1+2")); // the first line wins
    EXPECT_EQ(List.Variable(1)->Expression(), QStringLiteral("A*2=3"));
    // Lines appended to a list keep the variables it has.
    List.AppendFromStrings({ QStringLiteral(" a =5"), QStringLiteral("C=7"), QStringLiteral("c=8") });
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Variable(0)->Expression(), QStringLiteral("1+2"));
    EXPECT_EQ(List.VarByName(QStringLiteral("C"))->Expression(), QStringLiteral("7"));
}

TEST(VariableText, FormatFollowsTheCommentsAndRoundTrips)
{
    TVariableList List;
    List.Add(QStringLiteral("W"), QStringLiteral("600 + 2*18"), QStringLiteral("  "));
    List.Add(QStringLiteral("H"), QStringLiteral("W/2"), QString());
    EXPECT_EQ(List.SaveToStrings(),
        QStringList({ QStringLiteral("W=600 + 2*18"), QStringLiteral("H=W/2") }));

    List.VarByName(QStringLiteral("h"))->SetComment(QStringLiteral("half, \"rounded\""));
    const QStringList Extended = List.SaveToStrings();
    EXPECT_EQ(Extended,
        QStringList(
            { QStringLiteral("@@OVEXTENDEDVARIABLES@@"), QStringLiteral("W,\"600 + 2*18\",\"  \""),
                QStringLiteral("H,W/2,\"half, \"\"rounded\"\"\"") }));
    EXPECT_EQ(List.SaveToStrings(true).first(), QStringLiteral("W=600 + 2*18"));

    for (const QStringList &Form : { Extended, List.SaveToStrings(true) }) {
        TVariableList Copy;
        Copy.LoadFromStrings(Form);
        ASSERT_EQ(Copy.Count(), 2);
        EXPECT_EQ(Copy.Variable(0)->Expression(), QStringLiteral("600 + 2*18"));
        EXPECT_EQ(Copy.Variable(1)->Expression(), QStringLiteral("W/2"));
    }
}

TEST(VariableText, FilesAndStreamsRoundTrip)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString FileName = Dir.filePath(QStringLiteral("Global.glb"));
    TVariableList List;
    List.Add(QStringLiteral("Länge"), QStringLiteral("2 * 300"), QStringLiteral("Außenmaß"));
    List.Add(QStringLiteral("B"), QStringLiteral("Länge / 2"), QString());
    ASSERT_TRUE(List.SaveToFile(FileName));

    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();
    EXPECT_TRUE(Bytes.contains("L\xE4nge,\"2 * 300\",Au\xDF"
                               "enma\xDF\r\n"));

    TVariableList Copy;
    Copy.LoadFromFile(FileName);
    EXPECT_EQ(Copy.SaveToStrings(), List.SaveToStrings());

    // A UTF-8 file with its signature reads as UTF-8.
    const QString Utf8Name = Dir.filePath(QStringLiteral("utf8.glb"));
    QFile Utf8(Utf8Name);
    ASSERT_TRUE(Utf8.open(QIODevice::WriteOnly));
    Utf8.write("\xEF\xBB\xBFL\xC3\xA4nge=5\r\n");
    Utf8.close();
    Copy.LoadFromFile(Utf8Name);
    ASSERT_EQ(Copy.Count(), 1);
    EXPECT_EQ(Copy.Variable(0)->Name(), QStringLiteral("Länge"));

    // A missing file clears the list.
    Copy.LoadFromFile(Dir.filePath(QStringLiteral("missing.glb")));
    EXPECT_EQ(Copy.Count(), 0);

    QBuffer Buffer;
    Buffer.open(QIODevice::ReadWrite);
    List.SaveToStream(Buffer);
    Buffer.seek(0);
    Copy.LoadFromStream(Buffer);
    EXPECT_EQ(Copy.SaveToStrings(), List.SaveToStrings());
}

TEST(VariableText, SaveToAnUnwritablePlaceReportsWithoutRaising)
{
    TVariableList List;
    List.Add(QStringLiteral("A"), QStringLiteral("1"), QString());
    EXPECT_FALSE(List.SaveToFile(QStringLiteral("/nonexistent-folder/x.glb")));
}

// ----- Variables and lists -------------------------------------------------------------------

TEST(Variable, PlainNumbersNeedNoEvaluator)
{
    QLocale::setDefault(QLocale::c());
    TVariable A(QStringLiteral("A"), QStringLiteral("12.5"), QString());
    EXPECT_EQ(A.Value(), QVariant(12.5));
    TVariable B(QStringLiteral("B"), QStringLiteral("abc"), QString());
    EXPECT_EQ(B.Value(), QVariant(QStringLiteral("abc")));
    TVariable C(QStringLiteral("C"), QString(), QString());
    EXPECT_EQ(C.Value(), QVariant(0));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TVariable D(QStringLiteral("D"), QStringLiteral("12,5"), QString());
    EXPECT_EQ(D.Value(), QVariant(12.5));
    TVariable E(QStringLiteral("E"), QStringLiteral("12.5"), QString());
    EXPECT_EQ(E.Value(), QVariant(12.5));
    QLocale::setDefault(QLocale::c());
}

TEST(Variable, SetValueStoresTheInvariantTextAndShowsTheLocalOne)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TVariable A(QStringLiteral("A"), QStringLiteral("1"), QString());
    A.SetValue(QVariant(2.5));
    EXPECT_EQ(A.Expression(), QStringLiteral("2.5"));
    EXPECT_EQ(A.ValueHint(), QStringLiteral("2,5"));
    A.SetValue(QVariant(1.0 / 3.0));
    EXPECT_EQ(A.ValueHint(), QStringLiteral("0,333333"));
    QLocale::setDefault(QLocale::c());
}

TEST(VariableList, AddKeepsAnExistingVariable)
{
    TVariableList List;
    EXPECT_EQ(List.Add(QStringLiteral("A"), QStringLiteral("1"), QString()), 0);
    EXPECT_EQ(List.Add(QStringLiteral("B"), QStringLiteral("2"), QString()), 1);
    EXPECT_EQ(List.Add(QStringLiteral(" a "), QStringLiteral("3"), QString()), 0);
    EXPECT_EQ(List.Variable(0)->Expression(), QStringLiteral("1"));
    // A source replaces the variable of its name at its index.
    EXPECT_EQ(
        List.Add(std::make_unique<TVariable>(QStringLiteral("A"), QStringLiteral("7"), QString())),
        0);
    EXPECT_EQ(List.Variable(0)->Expression(), QStringLiteral("7"));
    EXPECT_EQ(List.Count(), 2);
}

TEST(VariableList, RenamingOntoAnotherNameLeavesTwoKeys)
{
    TVariableList List;
    List.Add(QStringLiteral("A"), QStringLiteral("1"), QString());
    List.Add(QStringLiteral("B"), QStringLiteral("2"), QString());
    List.Variable(1)->SetName(QStringLiteral("a"));
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(List.IndexOf(QStringLiteral("A")), 0);
    List.Variable(0)->SetName(QStringLiteral("C"));
    EXPECT_EQ(List.IndexOf(QStringLiteral("A")), 1);
}

class TListWatcher : public virtual IVariableListChangeListener
{
public:
    void VariableListChanged(TVariableList *) override { ++Count; }
    int Count = 0;
};

TEST(VariableList, ChangesNotifyOncePerBracketAndInvalidateSiblings)
{
    TVariableList List;
    TListWatcher Watcher;
    List.RegisterNotify(&Watcher);
    List.BeginUpdate();
    List.Add(QStringLiteral("A"), QStringLiteral("1"), QString());
    List.Add(QStringLiteral("B"), QStringLiteral("2"), QString());
    List.Variable(0)->SetExpression(QStringLiteral("5"));
    EXPECT_EQ(Watcher.Count, 0);
    List.EndUpdate();
    EXPECT_EQ(Watcher.Count, 1);

    List.BeginUpdate();
    List.Variable(0)->SetExpression(QStringLiteral("6"));
    List.ClearModified();
    List.EndUpdate();
    EXPECT_EQ(Watcher.Count, 1);

    EXPECT_EQ(List.Variable(1)->Value(), QVariant(2.0));
    EXPECT_TRUE(List.Variable(1)->HasValue());
    List.Variable(0)->SetExpression(QStringLiteral("7"));
    EXPECT_FALSE(List.Variable(1)->HasValue());
    EXPECT_EQ(Watcher.Count, 2);
    List.DeregisterNotify(&Watcher);
}

class TValueWatcher : public virtual IValueListener
{
public:
    void ValueChanged(TVariable *) override { ++Count; }
    int Count = 0;
};

// Loading a list adds its variables one by one inside one bracket: each addition used to
// invalidate (and notify) every variable before it, n times n for a list of n.
TEST(VariableList, AdditionsInsideABracketInvalidateTheOthersOnce)
{
    TVariableList List;
    List.Add(QStringLiteral("First"), QStringLiteral("1"), QString());
    EXPECT_EQ(List.Variable(0)->Value(), QVariant(1.0));
    ASSERT_TRUE(List.Variable(0)->HasValue());
    TValueWatcher Watcher;
    List.Variable(0)->RegisterNotify(&Watcher);
    List.BeginUpdate();
    for (int I = 0; I < 1000; ++I)
        List.Add(QStringLiteral("V%1").arg(I), QStringLiteral("First + %1").arg(I), QString());
    EXPECT_EQ(Watcher.Count, 0);
    List.EndUpdate();
    EXPECT_EQ(Watcher.Count, 1);
    EXPECT_FALSE(List.Variable(0)->HasValue()); // invalidated all the same
    List.Variable(0)->DeregisterNotify(&Watcher);
}

// ----- The evaluation context ----------------------------------------------------------------

TEST_F(VariablesFixture, InnerVariableSeesTheOuterOfTheSameName)
{
    Global.Add(QStringLiteral("L"), QStringLiteral("100"), QString());
    Default.Add(QStringLiteral("L"), QStringLiteral("L+1"), QString());
    EXPECT_EQ(ValueOf(Default, QStringLiteral("L")), "101 (float)");
    EXPECT_EQ(Eval(QStringLiteral("L")), "101 (float)");
    EXPECT_TRUE(Context.Errors().isEmpty());
}

TEST_F(VariablesFixture, CachedTextsReadTheVariablesOfNowAfterEveryChangeOfNamesAndScopes)
{
    // The compiled program of a text is kept; every read must find the variable that
    // holds the name now, never one renamed, removed or gone with its list (the address
    // sanitizer catches a read of a freed one).
    Default.DisableAutoCreation();
    Global.Add(QStringLiteral("a"), QStringLiteral("2"), QString());
    Global.Add(QStringLiteral("b"), QStringLiteral("3"), QString());
    auto Temp = std::make_unique<TVariableList>();
    Temp->Add(QStringLiteral("b"), QStringLiteral("7"), QString());
    const QString Formula = QStringLiteral("a*10 + b");
    struct TStep {
        const char *Name;
        std::function<void()> Change;
        const char *Expected;
    };
    const TStep Steps[] = {
        { "as compiled", [] {}, "23 (float)" },
        { "expression changed",
            [&] { Global.VarByName(QStringLiteral("a"))->SetExpression(QStringLiteral("4")); },
            "43 (float)" },
        { "renamed", [&] { Global.VarByName(QStringLiteral("a"))->SetName(QStringLiteral("z")); },
            "a*10 + b (string)" },
        { "renamed back",
            [&] { Global.VarByName(QStringLiteral("z"))->SetName(QStringLiteral("a")); },
            "43 (float)" },
        { "inner scope shadows", [&] { Context.PushVariables(Temp.get(), QStringLiteral("Temp")); },
            "47 (float)" },
        { "inner scope popped and freed",
            [&] {
                Context.PopVariables();
                Temp.reset();
            },
            "43 (float)" },
        { "removed", [&] { Global.Remove(QStringLiteral("b")); }, "a*10 + b (string)" },
        { "added in the inner list",
            [&] { Default.Add(QStringLiteral("b"), QStringLiteral("5"), QString()); },
            "45 (float)" },
        // The outer list is the innermost now; it lost its "b" by a deletion, so the name
        // is not made there again as a variable of value 0: the users fail and say so.
        { "list taken off the stack",
            [&] { EXPECT_EQ(Context.RemoveVariables(QStringLiteral("Default")), &Default); },
            "a*10 + b (string)" },
        { "added again", [&] { Global.Add(QStringLiteral("b"), QStringLiteral("1"), QString()); }, "41 (float)" },
    };
    for (const TStep &Step : Steps) {
        SCOPED_TRACE(Step.Name);
        Step.Change();
        EXPECT_EQ(Eval(Formula), Step.Expected);
        EXPECT_EQ(Eval(Formula), Step.Expected);
    }
    Default.EnableAutoCreation();
}

TEST_F(VariablesFixture, SelfReferenceIsACircularReference)
{
    Default.Add(QStringLiteral("L"), QStringLiteral("L+1"), QString());
    EXPECT_EQ(ValueOf(Default, QStringLiteral("L")), "L+1 (string)");
    EXPECT_EQ(Context.Errors(), QStringList { QStringLiteral("L=L+1") });
    EXPECT_EQ(Default.Count(), 1);
    EXPECT_EQ(Context.EvaluationErrors(),
        QStringList { QStringLiteral("L+1: Circular Variable Reference: L = \"L+1\"") });
    Context.Invalidate();
    EXPECT_TRUE(Context.Errors().isEmpty());
}

TEST_F(VariablesFixture, MutualReferenceGivesTheText)
{
    Default.Add(QStringLiteral("A"), QStringLiteral("B"), QString());
    Default.Add(QStringLiteral("B"), QStringLiteral("A"), QString());
    EXPECT_EQ(ValueOf(Default, QStringLiteral("A")), "A (string)");
    EXPECT_EQ(Context.Errors(), QStringList { QStringLiteral("A=B") });
}

class TProvider : public virtual IVariableProvider
{
public:
    bool HasVariable(const QString &Name) override { return Name == QLatin1String("W"); }
    void GetVariable(const QString &, QVariant &Value) override { Value = QVariant(7); }
    void SetVariable(const QString &, const QVariant &Value) override { Written = Value; }
    QVariant Written;
};

TEST_F(VariablesFixture, UnknownNamesAreCreatedWhereTheyAreUsed)
{
    TProvider Item;
    EXPECT_EQ(Text(Context.Evaluate(&Item, QStringLiteral("Undefined1 + 2"))).toStdString(),
        "2 (integer)");
    EXPECT_EQ(Default.IndexOf(QStringLiteral("Undefined1")), 0);
    EXPECT_EQ(Context.CreatedVariables(), QStringList { QStringLiteral("Undefined1") });

    Global.Add(QStringLiteral("G"), QStringLiteral("Undefined2 + 1"), QString());
    EXPECT_EQ(ValueOf(Global, QStringLiteral("G")), "1 (integer)");
    EXPECT_GE(Global.IndexOf(QStringLiteral("Undefined2")), 0);
    EXPECT_LT(Default.IndexOf(QStringLiteral("Undefined2")), 0);

    Default.DisableAutoCreation();
    EXPECT_EQ(Eval(QStringLiteral("Undefined3 * 2")), "Undefined3 * 2 (string)");
    EXPECT_EQ(Context.LastError().toStdString(), "variable \"Undefined3\" not found");
    Default.EnableAutoCreation();
}

TEST_F(VariablesFixture, ABareNameIsAnsweredByTheVariableBeforeAProvider)
{
    TProvider Item;
    Default.Add(QStringLiteral("W"), QStringLiteral("3"), QString());
    EXPECT_EQ(Text(Context.Evaluate(&Item, QStringLiteral("W"))).toStdString(), "3 (float)");
    EXPECT_EQ(Text(Context.Evaluate(&Item, QStringLiteral("W+0"))).toStdString(), "7 (integer)");
    EXPECT_EQ(Eval(QStringLiteral("W+0")), "3 (float)");
}

TEST_F(VariablesFixture, OuterChangesInvalidateInnerLists)
{
    Global.Add(QStringLiteral("W"), QStringLiteral("600"), QString());
    Default.Add(QStringLiteral("H"), QStringLiteral("W/2"), QString());
    EXPECT_EQ(ValueOf(Default, QStringLiteral("H")), "300 (float)");
    Global.VarByName(QStringLiteral("W"))->SetExpression(QStringLiteral("800"));
    EXPECT_EQ(ValueOf(Default, QStringLiteral("H")), "400 (float)");
}

TEST_F(VariablesFixture, FailuresKeepTheTextAndAreRecorded)
{
    EXPECT_EQ(Eval(QStringLiteral("1 +")), "1 + (string)");
    EXPECT_EQ(Context.LastError().toStdString(),
        "Line 1 - Syntax error: '- ( DecLiteral FloatLiteral HexLiteral Identifier NOT "
        "RealLiteral' expected");
    EXPECT_EQ(Eval(QStringLiteral("1 + 1")), "2 (integer)");
    EXPECT_TRUE(Context.LastError().isEmpty());
    EXPECT_EQ(Context.EvaluationErrors().size(), 1);
}

TEST_F(VariablesFixture, UnitSuffixes)
{
    SetUnitDefinitions({ { QStringLiteral("cm"), QStringLiteral("10") },
        { QStringLiteral("mm"), QStringLiteral("1") }, { QStringLiteral("Zoll"), QString() } });
    const std::pair<const char *, const char *> Rewrites[] = {
        { "10cm + 5", "10*10 + 5" },
        { "2.5 cm", "2.5 *10" },
        { "(3CM)", "(3*10)" },
        { "5cmx", "5cmx" },
        { "Acm", "Acm" },
        { "acm + 1CM", "acm + 1*10" },
        // The digits of a name are no number: L2mm is a variable, not L2 millimetres.
        { "L2mm + 1", "L2mm + 1" },
        { "2 zoll", "2 *Zoll" },
    };
    for (const auto &[From, To] : Rewrites)
        EXPECT_EQ(RewriteUnitSuffixes(QString::fromLatin1(From)).toStdString(), To) << From;
    EXPECT_EQ(Eval(QStringLiteral("10cm + 5mm")), "105 (integer)");

    // A text is rewritten once and its program kept under the text as written: new
    // definitions must reach texts evaluated before, and a name with letters of any
    // case still finds its variable.
    EXPECT_EQ(Eval(QStringLiteral("10cm + 5mm")), "105 (integer)");
    SetUnitDefinitions({ { QStringLiteral("cm"), QStringLiteral("100") } });
    EXPECT_EQ(Eval(QStringLiteral("10cm + 5mm")), "10cm + 5mm (string)");
    EXPECT_EQ(Eval(QStringLiteral("10cm + 5")), "1005 (integer)");
    SetUnitDefinitions({});
    EXPECT_EQ(Eval(QStringLiteral("10cm + 5")), "10cm + 5 (string)");
    Default.Add(QStringLiteral("Breite"), QStringLiteral("3cm"), QString());
    SetUnitDefinitions({ { QStringLiteral("cm"), QStringLiteral("10") } });
    Context.Invalidate();
    EXPECT_EQ(Eval(QStringLiteral(" bREITE ")), "30 (integer)");
    EXPECT_EQ(Eval(QStringLiteral("breite*2")), "60 (integer)");
    Default.Add(QString::fromUtf8("Höhe"), QStringLiteral("7"), QString());
    EXPECT_EQ(Eval(QString::fromUtf8("HÖHE")), "7 (float)");
}

TEST(UnitDefinitions, LoadFromFile)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("UNITS.DEF"));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("cm=10\r\nm=1000\r\n\r\nbad line\r\n");
    File.close();
    LoadUnitDefinitions(Name);
    ASSERT_EQ(UnitDefinitions().size(), 2u);
    EXPECT_EQ(UnitDefinitions()[1].first, QStringLiteral("m"));
    LoadUnitDefinitions(Dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(UnitDefinitions().empty());
}

TEST_F(VariablesFixture, MacroFunctionsReadLikeVariables)
{
    Context.SetFunctions({ QStringLiteral("FUNCTION Width: Float; BEGIN result := 600 END;"),
        QStringLiteral("PROCEDURE P; BEGIN Total := 5 END;") });
    EXPECT_EQ(Eval(QStringLiteral("Width/2")), "300 (float)");
    EXPECT_LT(Default.IndexOf(QStringLiteral("Width")), 0);

    Context.CallMakro(QStringLiteral("P"));
    ASSERT_GE(Default.IndexOf(QStringLiteral("Total")), 0);
    EXPECT_EQ(Default.VarByName(QStringLiteral("Total"))->Expression(), QStringLiteral("5"));
    EXPECT_EQ(Eval(QStringLiteral("Total * 2")), "10 (integer)");
}

TEST_F(VariablesFixture, BuiltInNamesAreVariablesWithoutParentheses)
{
    Default.Add(QStringLiteral("SIN"), QStringLiteral("4"), QString());
    EXPECT_EQ(Eval(QStringLiteral("SIN + 1")), "5 (float)");
    EXPECT_EQ(Eval(QStringLiteral("SIN(0)")), "0 (float)");
}

class TFunctionsOwner : public QObject, public virtual IFunctionsChangeListener
{
public:
    void FunctionsChanged(TVariables *) override { ++Count; }
    int Count = 0;
};

TEST(SimpleVariables, FunctionsTextChangesOnlyWhenDifferentAndRevertsOnError)
{
    TFunctionsOwner Owner;
    auto *Context = new TSimpleVariables(&Owner);
    TVariableList List;
    Context->PushVariables(&List, QStringLiteral("Default"));
    List.Add(QStringLiteral("A"), QStringLiteral("1 + 1"), QString());
    const QStringList Good = { QStringLiteral("FUNCTION F: Integer; BEGIN result := 1 END;") };
    Context->SetFunctions(Good);
    EXPECT_EQ(Owner.Count, 1);
    EXPECT_EQ(List.Variable(0)->Value(), QVariant(2));
    Context->SetFunctions(Good);
    EXPECT_EQ(Owner.Count, 1);
    EXPECT_TRUE(List.Variable(0)->HasValue());

    EXPECT_THROW(Context->SetFunctions({ QStringLiteral("FUNCTION") }), EParseError);
    EXPECT_EQ(Context->Functions(), Good);
    EXPECT_EQ(Owner.Count, 1);
    Context->PopVariables();
}

TEST(SimpleVariables, FactoryIsInstalledOnce)
{
    SetVariablesFactory(nullptr);
    InstallSimpleVariablesFactory();
    const auto First = VariablesFactory();
    ASSERT_TRUE(First);
    InstallSimpleVariablesFactory();
    EXPECT_EQ(VariablesFactory(), First);
    QObject Owner;
    TVariables *Context = First->CreateVariables(&Owner);
    EXPECT_NE(dynamic_cast<TSimpleVariables *>(Context), nullptr);
    EXPECT_EQ(Context->parent(), &Owner);
    SetVariablesFactory(nullptr);
}

} // namespace

namespace
{

TEST_F(VariablesFixture, LongChainsOfVariablesEndWithAnErrorInsteadOfACrash)
{
    const int Length = int(TVariables::MaxEvaluationDepth) + 50;
    for (int I = 0; I < Length; ++I)
        Default.Add(QStringLiteral("V%1").arg(I), QStringLiteral("V%1 + 1").arg(I + 1), QString());
    Default.Add(QStringLiteral("V%1").arg(Length), QStringLiteral("0"), QString());
    // Read from the far end, the chain is deeper than allowed: the value becomes text
    // and the failure is recorded, nothing crashes.
    EXPECT_NE(ValueOf(Default, QStringLiteral("V0")).find("(string)"), std::string::npos);
    ASSERT_FALSE(Context.EvaluationErrors().isEmpty());
    EXPECT_TRUE(Context.EvaluationErrors().first().endsWith(
        QStringLiteral("Variables nested deeper than 200 levels")));
    // With the inner half evaluated first, each step stays within the limit.
    Context.Invalidate();
    EXPECT_EQ(ValueOf(Default, QStringLiteral("V100")), std::to_string(Length - 100) + " (float)");
    EXPECT_EQ(ValueOf(Default, QStringLiteral("V0")), std::to_string(Length) + " (float)");
}

} // namespace
