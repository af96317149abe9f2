// The form-file reader builds objects of registered classes from the text form and
// wires their event properties to script routines.

#include "Script/ScriptFormReader.h"

#include "ScriptTestHost.h"

#include <gtest/gtest.h>

namespace
{

class TTestFont
{
public:
    QString Name = QStringLiteral("Tahoma");
    std::int64_t Size = 8;
};

// A small stand-in for a widget: a caption, a tag, children and a click event.
class TTestControl
{
public:
    QString Name;
    QString Caption;
    std::int64_t Tag = 0;
    bool Down = false;
    TValue Anchors;
    TValue Lines;
    std::shared_ptr<TTestFont> Font = std::make_shared<TTestFont>();
    std::vector<TTestControl *> Children;
    TScriptCallback OnClick;
};

class TScriptFormReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TScriptHost &host = Engine.Host();
        auto font = host.AddClass<TTestFont>(QStringLiteral("TFont"));
        font.Property(
                QStringLiteral("Name"), [](TTestFont &f) { return TValue(f.Name); },
                [](TTestFont &f, const TValue &v) { f.Name = v.AsString(); })
            .Property(
                QStringLiteral("Size"), [](TTestFont &f) { return TValue(f.Size); },
                [](TTestFont &f, const TValue &v) { f.Size = v.AsInteger(); });
        const TScriptClass *fontClass = &font.Class();
        auto control = host.Unit(QStringLiteral("Controls"))
                           .AddClass<TTestControl>(QStringLiteral("TPanel"));
        const TScriptClass *controlClass = &control.Class();
        control
            .FormFactory([this, controlClass](const TValue &parent) {
                auto object = std::make_shared<TTestControl>();
                if (parent.IsObject())
                    static_cast<TTestControl *>(parent.ObjectPtr())
                        ->Children.push_back(object.get());
                Created.push_back(object);
                return TValue::Object(controlClass, object.get(), object);
            })
            .Property(
                QStringLiteral("Name"), [](TTestControl &c) { return TValue(c.Name); },
                [](TTestControl &c, const TValue &v) { c.Name = v.AsString(); })
            .Property(
                QStringLiteral("Caption"), [](TTestControl &c) { return TValue(c.Caption); },
                [](TTestControl &c, const TValue &v) { c.Caption = v.AsString(); })
            .Property(
                QStringLiteral("Tag"), [](TTestControl &c) { return TValue(c.Tag); },
                [](TTestControl &c, const TValue &v) { c.Tag = v.AsInteger(); })
            .Property(
                QStringLiteral("Down"), [](TTestControl &c) { return TValue(c.Down); },
                [](TTestControl &c, const TValue &v) { c.Down = v.AsBoolean(); })
            .Property(
                QStringLiteral("Anchors"), [](TTestControl &c) { return c.Anchors; },
                [](TTestControl &c, const TValue &v) { c.Anchors = v; })
            .Property(
                QStringLiteral("Lines"), [](TTestControl &c) { return c.Lines; },
                [](TTestControl &c, const TValue &v) { c.Lines = v; })
            .Property(QStringLiteral("Font"),
                [fontClass](
                    TTestControl &c) { return TValue::Object(fontClass, c.Font.get(), c.Font); })
            .Event(QStringLiteral("OnClick"),
                [](TTestControl &c, TScriptCallback handler) { c.OnClick = std::move(handler); });
        // A button is a control (its class derives from the control's).
        host.Unit(QStringLiteral("Controls"))
            .AddClass<TTestControl, TTestControl>(QStringLiteral("TSpeedButton"), *controlClass)
            .FormFactory([this, controlClass](const TValue &parent) {
                auto object = std::make_shared<TTestControl>();
                if (parent.IsObject())
                    static_cast<TTestControl *>(parent.ObjectPtr())
                        ->Children.push_back(object.get());
                Created.push_back(object);
                return TValue::Object(controlClass, object.get(), object);
            });
    }

    TScriptForm Read(const QString &text)
    {
        return TScriptFormReader(Engine.Host()).Read(text, QStringLiteral("FManual.dfm"));
    }

    TScriptTestEngine Engine;
    std::vector<std::shared_ptr<TTestControl>> Created;
};

const char *const FormText = "object FormManual: TPanel\n"
                             "  Caption = 'Manual ' +\n"
                             "    'mode'#33\n"
                             "  Font.Name = 'Arial'\n"
                             "  Anchors = [akLeft, akTop]\n"
                             "  Lines = ('one' 'two' 3)\n"
                             "  Picture = {0A0B\n"
                             "    0C0D}\n"
                             "  object TabSheet1: TPanel\n"
                             "    Tag = -3\n"
                             "    object BtnDrill10: TSpeedButton\n"
                             "      Tag = 10\n"
                             "      OnClick = ActDrillExecute\n"
                             "    end\n"
                             "  end\n"
                             "end\n";

TEST_F(TScriptFormReading, BuildsObjectsWithPropertiesAndChildren)
{
    TScriptFormReader reader(Engine.Host());
    reader.SetIgnoreUnknownProperties(true); // "Picture" is not modelled
    const TScriptForm form
        = reader.Read(QString::fromUtf8(FormText), QStringLiteral("FManual.dfm"));
    ASSERT_EQ(form.Components.size(), 3u);
    auto *root = static_cast<TTestControl *>(form.Root.ObjectPtr());
    EXPECT_EQ(root->Name, QStringLiteral("FormManual"));
    EXPECT_EQ(root->Caption, QStringLiteral("Manual mode!"));
    EXPECT_EQ(root->Font->Name, QStringLiteral("Arial"));
    EXPECT_EQ(root->Anchors.ToText(), QStringLiteral("[akLeft, akTop]"));
    EXPECT_EQ(root->Lines.ToText(), QStringLiteral("[one, two, 3]"));
    ASSERT_EQ(root->Children.size(), 1u);
    EXPECT_EQ(root->Children[0]->Tag, -3);
    ASSERT_EQ(root->Children[0]->Children.size(), 1u);
    EXPECT_EQ(root->Children[0]->Children[0]->Name, QStringLiteral("BtnDrill10"));
    ASSERT_EQ(form.Events.size(), 1u);
    EXPECT_EQ(form.Events[0].Handler, QStringLiteral("ActDrillExecute"));
}

TEST_F(TScriptFormReading, EventsRunScriptRoutinesThatSeeTheComponents)
{
    TScriptFormReader reader(Engine.Host());
    reader.SetIgnoreUnknownProperties(true);
    const TScriptForm form
        = reader.Read(QString::fromUtf8(FormText), QStringLiteral("FManual.dfm"));
    form.RegisterComponents(Engine.Host());
    Engine.SetSource(QStringLiteral("uses Controls;\n"
                                    "procedure ActDrillExecute(Sender);\n"
                                    "begin\n"
                                    "  Sender.Down := not Sender.Down;\n"
                                    "  TabSheet1.Caption := 'clicked ' + IntToStr(Sender.Tag);\n"
                                    "end;\n"
                                    "begin\n"
                                    "  FormManual.Caption := 'ready';\n"
                                    "end."));
    ASSERT_TRUE(Engine.Execute()) << Engine.LastError().Message.toStdString();
    form.ConnectEvents(Engine);
    TTestControl *button
        = static_cast<TTestControl *>(form.Component(QStringLiteral("btndrill10")).ObjectPtr());
    ASSERT_TRUE(button->OnClick);
    button->OnClick({ form.Component(QStringLiteral("BtnDrill10")) });
    EXPECT_TRUE(button->Down);
    EXPECT_EQ(static_cast<TTestControl *>(form.Component(QStringLiteral("TabSheet1")).ObjectPtr())
                  ->Caption,
        QStringLiteral("clicked 10"));
    EXPECT_EQ(static_cast<TTestControl *>(form.Root.ObjectPtr())->Caption, QStringLiteral("ready"));
}

TEST_F(TScriptFormReading, HandlerErrorReachesTheCallerWithPosition)
{
    const TScriptForm form = Read(QStringLiteral("object B: TSpeedButton\n  OnClick = Click\nend"));
    Engine.SetSource(
        QStringLiteral("procedure Click(Sender);\nbegin\n  Sender.Nope := 1;\nend;\nbegin end."));
    ASSERT_TRUE(Engine.Execute());
    form.ConnectEvents(Engine);
    auto *button = static_cast<TTestControl *>(form.Root.ObjectPtr());
    EXPECT_THROW(button->OnClick({ form.Root }), EScriptError);
    EXPECT_EQ(Engine.LastError().Row, 3);
}

struct TBadForm {
    const char *Name;
    const char *Text;
    const char *Message;
};

void PrintTo(const TBadForm &c, std::ostream *os)
{
    *os << c.Name;
}

const TBadForm BadForms[] = {
    { "UnknownClass", "object F: TPanel\n  object X: TMemo\n  end\nend",
        "FManual.dfm(2): Class TMemo not found" },
    { "UnknownProperty", "object F: TPanel\n  Colour = clRed\nend",
        "FManual.dfm(2): Property Colour does not exist" },
    { "MissingEnd", "object F: TPanel\n  Tag = 1\n",
        "FManual.dfm(3): 'end' expected for object F" },
    { "BadValue", "object F: TPanel\n  Tag = 'x'\nend", "FManual.dfm(2): Invalid value for Tag" },
    { "UnterminatedString", "object F: TPanel\n  Caption = 'abc\nend",
        "FManual.dfm(2): Unterminated string" },
    { "EventNeedsName", "object F: TPanel\n  OnClick = 'x'\nend",
        "FManual.dfm(2): Event handler name expected" },
    { "TrailingText", "object F: TPanel\nend\nobject G: TPanel\nend",
        "FManual.dfm(3): Text after the end" },
    { "NotAForm", "garbage", "FManual.dfm(1): 'object' expected" },
};

class TScriptBadForms : public TScriptFormReading, public ::testing::WithParamInterface<TBadForm>
{
};

TEST_P(TScriptBadForms, FailWithFileAndLine)
{
    try {
        Read(QString::fromUtf8(GetParam().Text));
        FAIL() << "no error";
    } catch (const EScriptFormError &e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(GetParam().Message)))
            << e.Message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TScriptBadForms, ::testing::ValuesIn(BadForms),
    [](const ::testing::TestParamInfo<TBadForm> &info) { return std::string(info.param.Name); });

TEST_F(TScriptFormReading, MissingHandlerIsNamed)
{
    const TScriptForm form
        = Read(QStringLiteral("object B: TSpeedButton\n  OnClick = NoSuchRoutine\nend"));
    Engine.SetSource(QStringLiteral("begin end."));
    ASSERT_TRUE(Engine.Compile());
    try {
        form.ConnectEvents(Engine);
        FAIL() << "no error";
    } catch (const EScriptFormError &e) {
        EXPECT_EQ(
            e.Message(), QStringLiteral("FManual.dfm(2): Event handler NoSuchRoutine not found"));
    }
}

} // namespace
