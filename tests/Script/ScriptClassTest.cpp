// "with" statements and classes declared by scripts: member names inside "with" and
// inside methods, objects of script classes with fields and methods, host ancestors,
// and a form class built from its unit's form file with its events bound to methods.

#include "Script/ScriptFormReader.h"
#include "Script/ScriptObjects.h"
#include "ScriptTestHost.h"

#include <gtest/gtest.h>

namespace
{

// Host side of the script class TPoint. Both coordinates start at 0, which cases rely on when they
// print a member that was never assigned.
struct TTestPoint {
    std::int64_t X = 0;
    std::int64_t Y = 0;
};

// A widget of the test forms: a name, caption, tag, state, children and two events.
struct TTestWidget {
    QString Name;
    QString Caption;
    std::int64_t Tag = 0;
    bool Down = false;
    std::vector<std::shared_ptr<TTestWidget>> Children;
    // Empty until a form file line such as "OnExecute = ActDrillExecute" binds a method; the tests
    // call it directly to play the user's part.
    TScriptCallback OnClick;
    TScriptCallback OnExecute;
};

// Gives each test an engine of its own that knows TPoint, PointSum and the widget classes of the
// unit Forms. The host callbacks capture the fixture, so they work on its PointClass and Roots.
class TScriptClasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TScriptHost &host = Engine.Host();
        auto point = host.AddClass<TTestPoint>(QStringLiteral("TPoint"));
        // Kept for PointSum, which needs the class at call time to look for the TPoint part of its
        // argument.
        PointClass = &point.Class();
        point.Constructor(0, 0, [](const TScriptArgs &) { return std::make_shared<TTestPoint>(); })
            .Property(
                QStringLiteral("X"), [](TTestPoint &p) { return TValue(p.X); },
                [](TTestPoint &p, const TValue &v) { p.X = v.AsInteger(); })
            .Property(
                QStringLiteral("Y"), [](TTestPoint &p) { return TValue(p.Y); },
                [](TTestPoint &p, const TValue &v) { p.Y = v.AsInteger(); });
        // A host routine taking any object derived from TPoint, script classes too.
        host.AddFunction(QStringLiteral("PointSum"), 1, 1, [this](const TScriptArgs &args) {
            // ScriptObjectAs gives an untyped pointer. The cast fits because PointClass was
            // registered for TTestPoint; for an object of TMore, two script classes below TPoint,
            // it still reaches the host point, so X 2 and Y 3 add up to 5.
            auto *p = static_cast<TTestPoint *>(ScriptObjectAs(args[0], PointClass));
            if (!p)
                throw EScriptRuntimeError(QStringLiteral("TPoint expected"));
            return TValue(p->X + p->Y);
        });
        RegisterWidgets(host.Unit(QStringLiteral("Forms")));
    }

    void RegisterWidgets(TScriptHostUnit &unit)
    {
        auto widget = unit.AddClass<TTestWidget>(QStringLiteral("TWidget"));
        const TScriptClass *widgetClass = &widget.Class();
        // Shared by TWidget and the four kinds below, so each object a form file creates is a
        // TTestWidget. Where it is stored depends on the parent.
        auto make = [this, widgetClass](const TValue &parent) {
            auto object = std::make_shared<TTestWidget>();
            // A widget as parent takes ownership of the new object through Children. With any
            // other parent, such as the nil in TFormManual.Create(nil), the object becomes a root,
            // so the test can find the form afterwards.
            if (void *p = ScriptObjectAs(parent, widgetClass))
                static_cast<TTestWidget *>(p)->Children.push_back(object);
            else
                Roots.push_back(object);
            // The value carries the shared pointer beside the raw one, so the script and the
            // widget tree own the object together.
            return TValue::Object(widgetClass, object.get(), object);
        };
        widget.FormFactory(make)
            .Property(
                QStringLiteral("Name"), [](TTestWidget &w) { return TValue(w.Name); },
                [](TTestWidget &w, const TValue &v) { w.Name = v.AsString(); })
            .Property(
                QStringLiteral("Caption"), [](TTestWidget &w) { return TValue(w.Caption); },
                [](TTestWidget &w, const TValue &v) { w.Caption = v.AsString(); })
            .Property(
                QStringLiteral("Tag"), [](TTestWidget &w) { return TValue(w.Tag); },
                [](TTestWidget &w, const TValue &v) { w.Tag = v.AsInteger(); })
            .Property(
                QStringLiteral("Down"), [](TTestWidget &w) { return TValue(w.Down); },
                [](TTestWidget &w, const TValue &v) { w.Down = v.AsBoolean(); })
            .Method(QStringLiteral("FindComponent"), 1, 1,
                [widgetClass](TTestWidget &w, const TScriptArgs &args) {
                    const QString name = args.Str(0);
                    // A std::function is needed because the lambda calls itself by name. Capturing
                    // by reference is enough, as it runs only before this method returns.
                    std::function<TValue(TTestWidget &)> find = [&](TTestWidget &in) {
                        for (const auto &child : in.Children) {
                            // Each child is compared before its own children are searched, and
                            // case is ignored. The descent matters: BtnDrill10 lies inside
                            // TabSheet1, not directly under the form.
                            if (child->Name.compare(name, Qt::CaseInsensitive) == 0)
                                return TValue::Object(widgetClass, child.get(), child);
                            if (TValue found = find(*child); found.IsObject())
                                return found;
                        }
                        // No match yields Null, which is not an object, so the caller one level up
                        // goes on with its next child.
                        return TValue::Null();
                    };
                    return find(w);
                })
            .Event(QStringLiteral("OnClick"),
                [](TTestWidget &w, TScriptCallback h) { w.OnClick = std::move(h); })
            .Event(QStringLiteral("OnExecute"),
                [](TTestWidget &w, TScriptCallback h) { w.OnExecute = std::move(h); });
        // The kinds a form file names; all of them are widgets here.
        for (const char *kind : { "TForm", "TTabSheet", "TSpeedButton", "TAction" })
            unit.AddClass<TTestWidget, TTestWidget>(QLatin1String(kind), *widgetClass)
                .FormFactory(make);
    }

    TScriptTestEngine Engine;
    const TScriptClass *PointClass = nullptr;
    // Widgets made without a widget parent, in order of creation. They stay here when the script
    // drops its form, so raw pointers into the tree remain valid until the test ends.
    std::vector<std::shared_ptr<TTestWidget>> Roots;
};

struct TScriptCase {
    const char *Name;
    const char *Source;
    const char *Expected; // output lines joined by "|", or "ERROR row:col message"
};

// GoogleTest finds this overload by argument type and prints the case name instead of the bytes of
// the struct.
void PrintTo(const TScriptCase &c, std::ostream *os)
{
    *os << c.Name;
}

// TScriptClasses already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TScriptClassCases : public TScriptClasses, public ::testing::WithParamInterface<TScriptCase>
{
};

// Run turns both outcomes into one string, so a case that must fail to compile or stop at run time
// is checked by the same comparison as one that prints.
TEST_P(TScriptClassCases, RunsAsPascalDoes)
{
    EXPECT_EQ(
        Engine.Run(QString::fromUtf8(GetParam().Source)), QString::fromUtf8(GetParam().Expected));
}

const TScriptCase Cases[] = {
    { "WithMemberHidesOuterVariable",
        "var P; X: Integer;\n"
        "begin X := 5; P := TPoint.Create;\n"
        "  with P do begin X := 7; Y := X + 1 end;\n"
        "  WriteLn(X, ' ', P.X, ' ', P.Y) end.",
        "5 7 8" },
    { "NamesThatAreNoMembersKeepTheirMeaning",
        "var P; Z, N: Integer;\n"
        "begin P := TPoint.Create; P.X := 4;\n"
        "  with P do begin Z := X * 2; Inc(N); WriteLn(IntToStr(Z)) end;\n"
        "  WriteLn(N) end.",
        "8|1" },
    { "LaterObjectOfTheListIsInnermost",
        "var P, Q;\n"
        "begin P := TPoint.Create; Q := TPoint.Create;\n"
        "  with P, Q do X := 3;\n"
        "  WriteLn(P.X, Q.X) end.",
        "03" },
    { "FunctionResultByNameInsideWith",
        "var P;\n"
        "function F: Integer; begin with P do F := X + 1 end;\n"
        "begin P := TPoint.Create; P.X := 9; WriteLn(F) end.",
        "10" },
    { "ObjectIsEvaluatedOnce",
        "var N: Integer; P;\n"
        "function Next: TPoint; begin Inc(N); Result := P end;\n"
        "begin P := TPoint.Create; with Next do begin X := 1; Y := 2 end; WriteLn(N) end.",
        "1" },
    { "NilObjectIsARunTimeError", "var P; begin with P do X := 1 end.",
        "ERROR 1:14 Object reference is nil in WITH" },
    { "FieldsMethodsSelfAndOwnNameAsResult",
        "type TCounter = class\n"
        "  FCount: Integer;\n"
        "  procedure Add(N: Integer);\n"
        "  function Total: Integer;\n"
        "end;\n"
        "procedure TCounter.Add(N: Integer); begin FCount := FCount + N end;\n"
        "function TCounter.Total: Integer; begin Total := Self.FCount end;\n"
        "var C;\n"
        "begin C := TCounter.Create; C.Add(2); C.Add(3);\n"
        "  WriteLn(C.Total, ' ', C.FCount, ' ', C is TCounter, ' ', C.ClassName) end.",
        "5 5 True TCounter" },
    { "MethodsCallEachOtherAndLocalsHideFields",
        "type TA = class\n"
        "  V: Integer;\n"
        "  function Twice(V: Integer): Integer;\n"
        "  procedure Run;\n"
        "end;\n"
        "function TA.Twice(V: Integer): Integer; begin Result := V * 2 end;\n"
        "procedure TA.Run; begin V := Twice(21) end;\n"
        "var A; begin A := TA.Create; A.Run; WriteLn(A.V) end.",
        "42" },
    { "HostAncestorMembersAndHostRoutinesSeeTheHostObject",
        "type TNamed = class(TPoint)\n"
        "  Title: string;\n"
        "  function Describe: string;\n"
        "end;\n"
        "type TMore = class(TNamed) end;\n"
        "function TNamed.Describe: string;\n"
        "begin X := 2; Y := 3; Result := Title + IntToStr(X + Y) end;\n"
        "var N;\n"
        "begin N := TMore.Create; N.Title := 'sum ';\n"
        "  WriteLn(N.Describe, ' ', PointSum(N), ' ', N is TPoint, ' ', N.Y) end.",
        "sum 5 5 True 3" },
    { "MethodWithoutDeclaration",
        "type TA = class procedure P; end;\n"
        "procedure TA.P; begin end;\n"
        "procedure TA.Q; begin end;\n"
        "begin end.",
        "ERROR 3:14 Method 'Q' is not declared in class 'TA'" },
    { "DeclaredMethodWithoutBody", "type TA = class procedure P; end;\nbegin end.",
        "ERROR 1:27 Unsatisfied forward declaration: 'TA.P'" },
    { "UnknownParentClass", "type TA = class(TNope) end;\nbegin end.",
        "ERROR 1:6 Undeclared identifier: 'TNope'" },
    { "FieldDeclaredTwice", "type TA = class(TPoint) X: Integer; end;\nbegin end.",
        "ERROR 1:25 Identifier redeclared: 'X'" },
    { "PropertiesAreRefused", "type TA = class property P: Integer; end;\nbegin end.",
        "ERROR 1:17 Property declarations are not supported" },
    { "RecordsAreRefused", "type TR = record A: Integer; end;\nbegin end.",
        "ERROR 1:11 Only class declarations and type aliases are supported" },
    { "MethodsAreNotHandedToEventsInCode",
        "type TA = class(TPoint) procedure Run; procedure Click(Sender); end;\n"
        "procedure TA.Click(Sender); begin end;\n"
        "procedure TA.Run; begin Self.OnChange := Click end;\n"
        "begin end.",
        "ERROR 3:42 A method reaches an event only through the form file: 'Click'" },
    { "AliasesAreAccepted", "type TCount = Integer;\nvar C: TCount;\nbegin C := 2; WriteLn(C) end.",
        "2" },
};

// The case name becomes part of the test name, so it must be unique in the table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Script, TScriptClassCases, ::testing::ValuesIn(Cases),
    [](const auto &info) { return std::string(info.param.Name); });

// TabSheet1 and ActDrill are fields named like objects of the form file, whereas BtnDrill10 has no
// field and is reached through FindComponent. ActDrillExecute takes the sender's Tag, 10, builds
// the name 'BtnDrill10' and flips that button's Down. The Caption assignment after it stands
// outside the "with" and so belongs to the form.
const char *const ManualUnit = "unit FManual;\n"
                               "interface\n"
                               "uses Forms;\n"
                               "type\n"
                               "  TFormManual = class(TForm)\n"
                               "    TabSheet1: TTabSheet;\n"
                               "    ActDrill: TAction;\n"
                               "    procedure FormCreate(Sender: TObject);\n"
                               "    procedure ActDrillExecute(Sender: TObject);\n"
                               "  private\n"
                               "    Clicks: Integer;\n"
                               "    function BtnDrill(N: Integer): TSpeedButton;\n"
                               "  end;\n"
                               "implementation\n"
                               "{$R *.dfm}\n"
                               "function TFormManual.BtnDrill(N: Integer): TSpeedButton;\n"
                               "begin\n"
                               "  Result := FindComponent('BtnDrill' + IntToStr(N));\n"
                               "end;\n"
                               "procedure TFormManual.FormCreate(Sender: TObject);\n"
                               "begin\n"
                               "  with TabSheet1 do Caption := 'Hallo Welt';\n"
                               "end;\n"
                               "procedure TFormManual.ActDrillExecute(Sender: TObject);\n"
                               "begin\n"
                               "  Clicks := Clicks + 1;\n"
                               "  with BtnDrill((Sender as TAction).Tag) do Down := not Down;\n"
                               "  Caption := 'clicks ' + IntToStr(Clicks);\n"
                               "end;\n"
                               "end.\n";

// The names must agree with ManualUnit: the root's class, the two fields and the handler. The
// action's Tag of 10 selects the button, so it has to match the number in BtnDrill10. No line
// binds FormCreate, which is why the test script calls it itself.
const char *const ManualForm = "object FormManual: TFormManual\n"
                               "  Caption = 'Manual'\n"
                               "  object TabSheet1: TTabSheet\n"
                               "    object BtnDrill10: TSpeedButton\n"
                               "      Tag = 10\n"
                               "    end\n"
                               "  end\n"
                               "  object ActDrill: TAction\n"
                               "    Tag = 10\n"
                               "    OnExecute = ActDrillExecute\n"
                               "  end\n"
                               "end\n";

// Adds the script unit FManual and its form text to the engine. A test may replace FormText before
// a run to try another form file.
class TScriptFormClass : public TScriptClasses
{
protected:
    void SetUp() override
    {
        // Has to come first, since ManualUnit uses the Forms unit that the base registers.
        TScriptClasses::SetUp();
        Engine.AddScriptUnit(QStringLiteral("FManual"), QString::fromUtf8(ManualUnit));
        Engine.Host().FormFileSource
            = [this](const QString &unit, QString &text, QString &fileName) {
                  // Returning false says that there is no form file for the unit; only FManual has
                  // one here.
                  if (unit.compare(QLatin1String("FManual"), Qt::CaseInsensitive) != 0)
                      return false;
                  // Read when the engine asks, not when the source is installed, so a later change
                  // of FormText takes effect in the next run.
                  text = FormText;
                  // No such file is opened; the name serves to identify the text in error
                  // messages, as in "FManual.dfm(2): ...".
                  fileName = QStringLiteral("FManual.dfm");
                  return true;
              };
    }

    // Searches below the given widget, not the widget itself, and compares names exactly, unlike
    // the script's FindComponent. The result is not owned: it lives as long as the tree in Roots.
    TTestWidget *Child(TTestWidget &in, const QString &name)
    {
        for (const auto &c : in.Children) {
            if (c->Name == name)
                return c.get();
            if (TTestWidget *found = Child(*c, name))
                return found;
        }
        return nullptr;
    }

    QString FormText = QString::fromUtf8(ManualForm);
};

TEST_F(TScriptFormClass, FormFileBuildsTheObjectsFieldsNameThemAndEventsRunMethods)
{
    // The printed caption shows that the field TabSheet1 refers to the object built from the form
    // file, because FormCreate sets it through that field. Drop is not called by the script; it is
    // there for the host to release F later.
    ASSERT_EQ(Engine.Run(QStringLiteral("uses Forms, FManual;\n"
                                        "var F;\n"
                                        "procedure Drop; begin F := nil end;\n"
                                        "begin F := TFormManual.Create(nil); F.FormCreate(nil);\n"
                                        "  F.Name := 'Form1'; WriteLn(F.TabSheet1.Caption) end.")),
        QStringLiteral("Hallo Welt"));
    // Only the form has no widget as parent, so a second root would mean that a component had
    // missed its place in the tree.
    ASSERT_EQ(Roots.size(), 1u);
    TTestWidget &form = *Roots.front();
    EXPECT_EQ(form.Name, QStringLiteral("Form1"));
    TTestWidget *action = Child(form, QStringLiteral("ActDrill"));
    TTestWidget *button = Child(form, QStringLiteral("BtnDrill10"));
    // Stops the test before the pointers or an unbound handler are used.
    ASSERT_TRUE(action && button && action->OnExecute);

    // The sender is given the class TAction because the handler casts it with "as TAction".
    // Children.back() is the owner that belongs to the raw pointer: ActDrill is the last object
    // directly under the form, so reordering ManualForm would pair the pointer with the wrong
    // owner.
    const TValue sender = TValue::Object(
        Engine.Host().Unit(QStringLiteral("Forms")).FindClass(QStringLiteral("TAction")), action,
        Roots.front()->Children.back());
    action->OnExecute({ sender });
    // The call has passed through Tag 10 and the name BtnDrill10, turning Down from false to true
    // and Clicks from 0 to 1.
    EXPECT_TRUE(button->Down);
    EXPECT_EQ(form.Caption, QStringLiteral("clicks 1"));
    // The second call flips Down back, while Clicks goes on to 2: the field keeps its value in the
    // form object between events.
    action->OnExecute({ sender });
    EXPECT_FALSE(button->Down);
    EXPECT_EQ(form.Caption, QStringLiteral("clicks 2"));

    // The components hold their handlers but not the form object: once the script
    // lets it go, an event reports that instead of touching freed memory.
    ASSERT_TRUE(Engine.CallRoutine(QStringLiteral("Drop")));
    // Roots still holds the action, so the call itself is valid; what is gone is the form object
    // on which the method would run.
    EXPECT_THROW(action->OnExecute({ sender }), Exception);
}

TEST_F(TScriptFormClass, FormFileOfAnotherClassOrUnknownHandlerIsAnErrorNamingTheFile)
{
    // The same script serves both checks; only the form text differs.
    const QString main = QStringLiteral("uses Forms, FManual;\nvar F;\n"
                                        "begin F := TFormManual.Create(nil) end.");
    // The class after the colon is the parent TForm instead of TFormManual, so the error is
    // expected at row 1 of the form text.
    FormText = QStringLiteral("object FormManual: TForm\nend\n");
    // The run after << is evaluated only if the expectation fails, to show the actual text.
    EXPECT_TRUE(Engine.Run(main).contains(
        QStringLiteral("FManual.dfm(1): The form file does not describe class TFormManual")))
        << Engine.Run(main).toStdString();
    // The class is right this time, so reading gets as far as the event on row 2, whose handler
    // the class does not have.
    FormText = QStringLiteral("object FormManual: TFormManual\n  OnClick = Nowhere\nend\n");
    EXPECT_TRUE(Engine.Run(main).contains(
        QStringLiteral("FManual.dfm(2): Event handler Nowhere not found")))
        << Engine.Run(main).toStdString();
}

} // namespace
