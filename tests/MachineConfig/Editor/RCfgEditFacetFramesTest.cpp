// The per-class frames composed of facets: each bound to the sample machine's object of
// its class, an edit in one facet reaching the object, Cancel bringing the object back;
// and the facet rules (sign inversion, access gates, absent facets, lists, bad input).

#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/RCfgEditCircularMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgEditFacetFrames.h"
#include "MachineConfig/Editor/Gui/RCfgEditStateSawAggregate.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/Gui/RCfgFrameCollection.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvToolLoader.h"

#include "Common/EkComponentStream.h"
#include "Common/OvAccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// Puts Text into the control as a user would and leaves it.
void FacetUserInput(QWidget *Control, const QString &Text)
{
    if (auto *check = qobject_cast<QCheckBox *>(Control)) {
        check->click();
        return;
    }
    if (auto *list = qobject_cast<QComboBox *>(Control)) {
        list->setCurrentIndex(list->findText(Text));
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(Control);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(Control))
        edit = spin->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, Text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QVariant FacetProperty(IInterface *Obj, const char *Name)
{
    return dynamic_cast<QObject *>(Obj)->property(Name);
}

class TFacetFramesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        const QString config = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
        Loader.LoadConfiguration(config + "Sample.OvMDF", config + "Sample.OvTLS", config + "Sample.OvTCF");
        RegisterConfigEditFrames();
    }
    void TearDown() override
    {
        UnregisterConfigEditFrames();
        Access().SetAccessLevel(2);
        QLocale::setDefault(QLocale::system());
    }

    // The first object of the class in the machine or among the registered tools.
    IInterface *Find(const char *ClassName)
    {
        IInterface *found = nullptr;
        auto visit = [&](IInterface *Obj) {
            if (!found && Obj && qstrcmp(dynamic_cast<QObject *>(Obj)->metaObject()->className(), ClassName) == 0)
                found = Obj;
        };
        ForEachInTree(dynamic_cast<IInterface *>(Loader.Machine()), [&](IInterface *Obj) {
            visit(Obj);
            if (auto *host = Supports<ICfgToolHost>(Obj))
                visit(host->GetAbstractTool());
        });
        for (int i = 0; i < ToolRegister().ToolCount(); ++i)
            visit(ToolRegister().GetTool(i));
        return found;
    }

    TToolFileLoader Loader;
};

struct TFacetEditCase
{
    const char *DataClass;
    const QMetaObject *Frame;
    const char *Facet;
    const char *Control;
    const char *Input;
    std::function<QVariant(IInterface *)> Read;
    QVariant Expected;
};
} // namespace

TEST_F(TFacetFramesFixture, EveryFrameEditsItsObjectAndCancelRestoresIt)
{
    const auto prop = [](const char *Name) { return [Name](IInterface *Obj) { return FacetProperty(Obj, Name); }; };
    const std::vector<TFacetEditCase> cases = {
        { "TDrillingUnit", &TFrCfgEditDrillingUnit::staticMetaObject, "GeoOffset", "EditOffsetZ", "33",
          [](IInterface *Obj) { return QVariant(Supports<IGeoOffset>(Obj)->GetOffsetZ()); }, 33.0 },
        { "TDrillingUnit", &TFrCfgEditDrillingUnit::staticMetaObject, "Caption", "edtCaption", "Kopf 2",
          [](IInterface *Obj) { return QVariant(Supports<IEditCaption>(Obj)->GetEditCaption()); }, "Kopf 2" },
        { "TChgSpindle", &TFrCfgEditChgSpindle::staticMetaObject, "DustControl", "EditDustControlPos", "Position 3",
          prop("DustControlPos"), 3 },
        { "TChgSpindle", &TFrCfgEditChgSpindle::staticMetaObject, "ToolHeadNr", "edtToolHeadNr", "H7",
          prop("ToolHeadNr"), "H7" },
        { "THorizontalDrillingSpindle", &TFrCfgEditHorizontalDrillingSpindle::staticMetaObject, "ToolSpindleNr",
          "edtToolSpindleNr", "17", prop("ToolSpindleNr"), 17 },
        { "THorizontalDrillingSpindle", &TFrCfgEditHorizontalDrillingSpindle::staticMetaObject, "GeoRotation",
          "EditRotation", "-90", [](IInterface *Obj) { return QVariant(Supports<IGeoRotation>(Obj)->GetRotation()); },
          -90.0 },
        { "TDrillingUnitSawSpindle", &TFrCfgEditAggToolPlace::staticMetaObject, "ToolPlaceNr", "edtToolPlaceNr", "99",
          prop("ToolPlaceNr"), "99" },
        { "TDrillingSpindle", &TFrCfgEditDrillingSpindle::staticMetaObject, "RotationSense", "chkTurnLeft", "",
          prop("TurnLeft"), QVariant() /* toggled */ },
        { "TDrillingUnitSawSpindle", &TFrCfgEditAggToolPlace::staticMetaObject, "ToolPlaceDataBase", "EditToolTipBaseOffset", "5.25",
          prop("ToolTipBaseOffset"), 5.25 },
        { "TRouterTool", &TFrCfgEditRouterTool::staticMetaObject, "ToolGeometryCyl", "EditDiameter", "12.5",
          prop("Diameter"), 12.5 },
        { "TDrillTool", &TFrCfgEditDrillTool::staticMetaObject, "ToolDist", "EditSafetyDistZ", "7", prop("SafetyDist"),
          7.0 },
        { "TSawTool", &TFrCfgEditSawTool::staticMetaObject, "ToolGeometryDisk", "EditEdgeWidth", "4.2",
          prop("EdgeWidth"), 4.2 },
        { "TSawTool", &TFrCfgEditSawTool::staticMetaObject, "CutSpeed", "EditCutEdges", "36", prop("CutEdges"), 36 },
    };
    for (const TFacetEditCase &c : cases) {
        SCOPED_TRACE(std::string(c.DataClass) + " " + c.Control);
        IInterface *obj = Find(c.DataClass);
        ASSERT_NE(obj, nullptr) << "the sample machine has no " << c.DataClass;
        ASSERT_EQ(EditFrameClassList().FindEditFrameClass(obj), c.Frame);
        QObject &object = *dynamic_cast<QObject *>(obj);
        const QByteArray before = ComponentToData(object);
        const QVariant old = c.Read(obj);
        TFormCfgCustomEdit dialog;
        QTimer::singleShot(0, &dialog, [&] {
            TFrCfgFacet *facet = nullptr;
            if (auto *pages = qobject_cast<TFrCfgEditFacetPages *>(dialog.EditFrame()))
                facet = pages->FacetFrame(QString::fromLatin1(c.Facet));
            else if (auto *tool = qobject_cast<TFrCfgEditFacetTool *>(dialog.EditFrame()))
                facet = tool->FacetFrame(QString::fromLatin1(c.Facet));
            ASSERT_NE(facet, nullptr);
            QWidget *control = facet->Control(QString::fromLatin1(c.Control));
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(control->isEnabled());
            FacetUserInput(control, QString::fromUtf8(c.Input));
            // Written when the control is left, before OK.
            if (c.Expected.isValid())
                EXPECT_EQ(c.Read(obj), c.Expected);
            else
                EXPECT_NE(c.Read(obj), old);
            dialog.CancelButton()->click();
        });
        EXPECT_FALSE(dialog.EditData(obj));
        EXPECT_EQ(c.Read(obj), old);
        EXPECT_EQ(ComponentToData(object), before);
    }
}

TEST_F(TFacetFramesFixture, OkKeepsAFacetEdit)
{
    IInterface *unit = Find("TDrillingUnit");
    ASSERT_NE(unit, nullptr);
    TFormCfgCustomEdit dialog;
    QTimer::singleShot(0, &dialog, [&] {
        auto *frame = qobject_cast<TFrCfgEditFacetPages *>(dialog.EditFrame());
        ASSERT_NE(frame, nullptr);
        // Typed but not left: OK saves every facet.
        static_cast<QLineEdit *>(frame->FacetControl("GeoOffset", "EditOffsetX"))->setText(QStringLiteral("-12.5"));
        dialog.OkButton()->click();
    });
    EXPECT_TRUE(dialog.EditData(unit));
    EXPECT_DOUBLE_EQ(Supports<IGeoOffset>(unit)->GetOffsetX(), -12.5);
}

// The side correction and height of a simple horizontal spindle are shown with the
// opposite sign; typing stores the opposite of what was typed.
TEST(FacetFrame, InvertedOffsets)
{
    QLocale::setDefault(QLocale::c());
    TSimpleFixedDrillingSpindle spindle;
    auto *offset = Supports<IGeoOffset>(&spindle);
    ASSERT_NE(offset, nullptr);
    offset->SetOffsetX(40);
    offset->SetOffsetY(12.5);
    TFrCfgFacet frame(*FindCfgFacet(QStringLiteral("HorizontalSpindleOffset")));
    frame.InitFrame();
    frame.SetData(&spindle);
    frame.LoadData();
    EXPECT_EQ(static_cast<QLineEdit *>(frame.Control("EditOffsetLength"))->text(), "40.000");
    EXPECT_EQ(static_cast<QLineEdit *>(frame.Control("EditOffsetSide"))->text(), "-12.500");
    EXPECT_EQ(static_cast<QLineEdit *>(frame.Control("EditOffsetHeight"))->text(), "0.000"); // never "-0.000"
    FacetUserInput(frame.Control("EditOffsetSide"), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(offset->GetOffsetY(), -3);
    QLocale::setDefault(QLocale::system());
}

// Access gates: the three-component offset below 3, single values below 4; captions
// and units follow presence only.
TEST(FacetFrame, AccessGates)
{
    TDrillingUnit unit;
    struct TGateCase
    {
        int Level;
        const char *Facet;
        const char *Control;
        bool Enabled;
    };
    const TGateCase cases[] = {
        { 2, "GeoOffset", "EditOffsetX", true },  { 3, "GeoOffset", "EditOffsetX", false },
        { 3, "GeoOffsetZ", "EditOffset", true },  { 3, "GeoRotation", "EditRotation", true },
        { 3, "Caption", "edtCaption", true },     { 4, "GeoOffsetZ", "EditOffset", false },
        { 4, "Caption", "edtCaption", false },    { 4, "Enabled", "chkEnabled", false },
        { 0, "ToolHost", "EditToolInfo", false }, // tools are fitted elsewhere
    };
    for (const TGateCase &c : cases) {
        SCOPED_TRACE(std::string(c.Facet) + " at " + std::to_string(c.Level));
        Access().SetAccessLevel(c.Level);
        TFrCfgFacet frame(*FindCfgFacet(QString::fromLatin1(c.Facet)));
        frame.InitFrame();
        frame.SetData(&unit);
        EXPECT_EQ(frame.Control(c.Control)->isEnabled(), c.Enabled);
        for (QLabel *label : frame.findChildren<QLabel *>())
            EXPECT_EQ(label->isEnabled(), QString::fromLatin1(c.Facet) != "ToolHost");
    }
    Access().SetAccessLevel(2);
}

// A facet the object does not offer stays empty and disabled and writes nothing, also
// when saved; text that is no number leaves the value alone.
TEST(FacetFrame, AbsentFacetsAndBadInputWriteNothing)
{
    TDrillingUnit unit;
    TFrCfgFacet slope(*FindCfgFacet(QStringLiteral("GeoSlope")));
    slope.InitFrame();
    slope.SetData(&unit);
    slope.LoadData();
    auto *edit = static_cast<QLineEdit *>(slope.Control("EditSlope"));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(edit->text().isEmpty());
    const QByteArray before = ComponentToData(unit);
    edit->setText(QStringLiteral("12"));
    slope.SaveData();
    EXPECT_EQ(ComponentToData(unit), before);

    TFrCfgFacet offset(*FindCfgFacet(QStringLiteral("GeoOffsetZ")));
    offset.InitFrame();
    offset.SetData(&unit);
    unit.GeoObject()->SetOffsetZ(5);
    offset.LoadData();
    FacetUserInput(offset.Control("EditOffset"), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(unit.GeoObject()->OffsetZ(), 5);
    // Text that is no number stays as typed, for OK to name, and is never written: a
    // letter dropped as it was typed made another number ("1x2,5" became 12.5).
    EXPECT_EQ(static_cast<QLineEdit *>(offset.Control("EditOffset"))->text(), "abc");
    FacetUserInput(offset.Control("EditOffset"), QStringLiteral("1x2,5"));
    EXPECT_EQ(static_cast<QLineEdit *>(offset.Control("EditOffset"))->text(), "1x2,5");
    EXPECT_DOUBLE_EQ(unit.GeoObject()->OffsetZ(), 5);
    FacetUserInput(offset.Control("EditOffset"), QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(unit.GeoObject()->OffsetZ(), 12.5);
    offset.ClearData();
    EXPECT_TRUE(static_cast<QLineEdit *>(offset.Control("EditOffset"))->text().isEmpty());
}

// The dust hood list: item index - 2 is the value; loading writes nothing back.
TEST(FacetFrame, DustControlList)
{
    TChgSpindle spindle;
    TFrCfgFacet frame(*FindCfgFacet(QStringLiteral("DustControl")));
    frame.InitFrame();
    frame.SetData(&spindle);
    auto *list = static_cast<QComboBox *>(frame.Control("EditDustControlPos"));
    for (const auto &[value, text] : std::vector<std::pair<int, QString>>{
             { -2, "<undefined>" }, { -1, "<dynamic>" }, { 0, "Position 0" }, { 3, "Position 3" }, { 9, "Position 9" } }) {
        spindle.SetDustControlPos(value);
        frame.LoadData();
        EXPECT_EQ(list->currentText(), text);
        EXPECT_EQ(spindle.GetDustControlPos(), value);
    }
    list->setCurrentIndex(1);
    EXPECT_EQ(spindle.GetDustControlPos(), -1);
    frame.ClearData();
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(spindle.GetDustControlPos(), -1);
}

// Every facet named by a frame exists, and a frame of every registered class builds.
TEST(FacetFrame, EveryRegisteredFrameBuilds)
{
    RegisterConfigEditFrames();
    for (const QMetaObject *frame :
         { &TFrCfgEditToolPlace::staticMetaObject, &TFrCfgEditAggToolPlace::staticMetaObject,
           &TFrCfgEditSimpleHorizontalSpindle::staticMetaObject, &TFrCfgEditDrillingSpindle::staticMetaObject,
           &TFrCfgEditHorizontalDrillingSpindle::staticMetaObject, &TFrCfgEditChgSpindle::staticMetaObject,
           &TFrCfgEditFixedSpindle::staticMetaObject, &TFrCfgEditDrillingUnit::staticMetaObject,
           &TFrCfgEditCarrier::staticMetaObject, &TFrCfgEditToolHolder::staticMetaObject,
           &TFrCfgEditRotatedToolHolder::staticMetaObject, &TFrCfgEditSlopedToolHolder::staticMetaObject,
           &TFrCfgEditCustomHorizontalAggregate::staticMetaObject,
           &TFrCfgEditCustomMultiDrillAggregate::staticMetaObject, &TFrCfgEditRouterTool::staticMetaObject,
           &TFrCfgEditDrillTool::staticMetaObject, &TFrCfgEditSawTool::staticMetaObject }) {
        std::unique_ptr<TFrEditBaseFrame> made(CreateEditFrame(frame, nullptr));
        ASSERT_NE(made, nullptr) << frame->className();
        made->InitFrame();
        EXPECT_FALSE(made->findChildren<TFrCfgFacet *>().isEmpty()) << frame->className();
    }
    UnregisterConfigEditFrames();
}

// A frame with a picture page shows the object's current values on every page change;
// an edit still being typed into is written first, not overwritten by the reload.
TEST(FacetFrame, PageChangeReloadsAfterFinishingTheOpenEdit)
{
    QLocale::setDefault(QLocale::c());
    TDrillingUnit unit;
    unit.SetEditCaption(QStringLiteral("Kopf 1"));
    TFrCfgEditDrillingUnit frame;
    frame.InitFrame();
    frame.SetData(&unit);
    frame.LoadData();
    frame.show();
    QTabWidget *pages = frame.PageControl();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->tabText(2), "Visualisierung");
    auto *caption = static_cast<QLineEdit *>(frame.FacetControl("Caption", "edtCaption"));
    ASSERT_NE(caption, nullptr);

    // Changed behind the frame's back: the next page change shows it.
    unit.SetEditCaption(QStringLiteral("Kopf 2"));
    pages->setCurrentIndex(1);
    EXPECT_EQ(caption->text(), "Kopf 2");

    // Typed, not yet left: written, then shown as the object has it.
    pages->setCurrentIndex(0);
    caption->setFocus();
    caption->selectAll();
    QTest::keyClicks(caption, QStringLiteral("Kopf 3"));
    pages->setCurrentIndex(2);
    EXPECT_EQ(unit.GetEditCaption(), "Kopf 3");
    EXPECT_EQ(caption->text(), "Kopf 3");

    // Finished (written) and then renamed elsewhere: the page change keeps the new name.
    pages->setCurrentIndex(0);
    caption->selectAll();
    QTest::keyClicks(caption, QStringLiteral("Kopf 4"));
    QTest::keyClick(caption, Qt::Key_Return);
    EXPECT_EQ(unit.GetEditCaption(), "Kopf 4");
    unit.SetEditCaption(QStringLiteral("Kopf 5"));
    pages->setCurrentIndex(1);
    EXPECT_EQ(unit.GetEditCaption(), "Kopf 5");
    EXPECT_EQ(caption->text(), "Kopf 5");

    // Without an object a page change writes and loads nothing.
    frame.SetData(nullptr);
    frame.ClearData();
    pages->setCurrentIndex(0);
    EXPECT_TRUE(caption->text().isEmpty());
    QLocale::setDefault(QLocale::system());
}

// Context help numbers: per page where the frame has pages, by the object's kind where
// the forms say so, the frame's own number where a page has none.
TEST(FacetFrame, HelpNumbersByPageAndKind)
{
    struct THelpCase
    {
        const QMetaObject *Frame;
        std::function<std::unique_ptr<QObject>()> Make;
        std::vector<int> Help; // one a page; one for a frame without pages
    };
    const auto make = [](auto Tag) {
        return [] { return std::unique_ptr<QObject>(new typename decltype(Tag)::type); };
    };
    const THelpCase cases[] = {
        { &TFrCfgEditFixedSpindle::staticMetaObject, make(std::type_identity<TFixedSpindle>()), { 373, 374, 375 } },
        { &TFrCfgEditFixedSpindle::staticMetaObject, make(std::type_identity<TSlopedFixedSpindle>()), { 163, 164, 165 } },
        { &TFrCfgEditDrillingUnit::staticMetaObject, make(std::type_identity<TDrillingUnit>()), { 41, 43, 42 } },
        { &TFrCfgEditDrillingUnit::staticMetaObject, make(std::type_identity<TMultiToolUnit>()), { 227, 229, 228 } },
        { &TFrCfgEditAggToolPlace::staticMetaObject, make(std::type_identity<TDrillingUnitSawSpindle>()), { 268 } },
        { &TFrCfgEditAggToolPlace::staticMetaObject, make(std::type_identity<TAggToolPlace>()), { 0 } },
        { &TFrCfgEditRouterTool::staticMetaObject, make(std::type_identity<TRouterTool>()), { 330, 331, 332 } },
        { &TFrCfgEditSawTool::staticMetaObject, make(std::type_identity<TSawTool>()), { 334, 335, 336 } },
        { &TFrCfgEditStateSawAggregate::staticMetaObject, make(std::type_identity<TStateSawAggregate>()), { 265, 266, 267 } },
        { &TFrCfgEditCircularMagazine::staticMetaObject, make(std::type_identity<TCircularMagazine>()), { 321 } },
    };
    for (const THelpCase &c : cases) {
        std::unique_ptr<QObject> object = c.Make();
        SCOPED_TRACE(object->metaObject()->className());
        QWidget host;
        TFrEditBaseFrame *frame = CreateEditFrame(c.Frame, &host);
        ASSERT_NE(frame, nullptr);
        frame->InitFrame();
        frame->SetData(dynamic_cast<IInterface *>(object.get()));
        auto *pages = frame->findChild<QTabWidget *>(QStringLiteral("PageControl"));
        for (int page = 0; page < static_cast<int>(c.Help.size()); ++page) {
            if (pages)
                pages->setCurrentIndex(page);
            EXPECT_EQ(frame->HelpContext(), c.Help[static_cast<size_t>(page)]) << page;
        }
        frame->SetData(nullptr);
    }
    // The machine's collections.
    EXPECT_EQ(TFrCfgAxes().HelpContext(), 205);
    EXPECT_EQ(TFrCfgFields().HelpContext(), 389);
    EXPECT_EQ(TFrCfgEdges().HelpContext(), 388);
    EXPECT_EQ(TFrCfgConsoles().HelpContext(), 387);
}

// "Spindelnummer" is a spin box limited to 0 to 10000: typing cannot leave the range,
// text that is no number changes nothing, and the field itself refuses what lies outside.
TEST(FacetFrame, SpindleNumberStaysInItsRange)
{
    THorizontalDrillingSpindle spindle;
    spindle.SetToolSpindleNr(3);
    const TCfgFacet &facet = *FindCfgFacet(QStringLiteral("ToolSpindleNr"));
    TFrCfgFacet frame(facet);
    frame.InitFrame();
    frame.SetData(&spindle);
    frame.LoadData();
    auto *spin = qobject_cast<QSpinBox *>(frame.Control(QStringLiteral("edtToolSpindleNr")));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 10000);
    EXPECT_EQ(spin->value(), 3);
    struct TTyped {
        const char *Input;
        int Expected;
    };
    for (const TTyped &c : { TTyped { "17", 17 }, TTyped { "-5", 5 }, TTyped { "abc", 5 }, TTyped { "10000", 10000 },
                             TTyped { "20000", 2000 }, TTyped { "0", 0 } }) {
        FacetUserInput(spin, QString::fromLatin1(c.Input));
        EXPECT_EQ(spindle.GetToolSpindleNr(), c.Expected) << c.Input;
        EXPECT_GE(spindle.GetToolSpindleNr(), 0);
        EXPECT_LE(spindle.GetToolSpindleNr(), 10000);
    }
    spin->stepDown(); // every change is written at once, without leaving the box
    EXPECT_EQ(spindle.GetToolSpindleNr(), 0);
    const TCfgFacetField &field = facet.Fields.front();
    for (const char *refused : { "-5", "10001", "abc", "" })
        EXPECT_FALSE(SetCfgFieldText(field, &spindle, QString::fromLatin1(refused))) << refused;
    EXPECT_TRUE(SetCfgFieldText(field, &spindle, QStringLiteral("10000")));
    EXPECT_EQ(spindle.GetToolSpindleNr(), 10000);
}

// What a number field holds after the user typed a text, per kind of field, and what OK
// does with it: a field holds what was typed, and OK takes the value or stays open and
// names the field and why. A letter is never dropped without a word: "1e3" in a whole
// number became 13, "12a" became 12.
TEST_F(TFacetFramesFixture, TypedTextsPerFieldKind)
{
    TManualMagazine magazine;
    magazine.SetMagazineNr(3);
    struct TTypedCase {
        const char *Typed;
        const char *Holds;
        QVariant Value; // invalid: OK refuses with a text holding Refusal
        const char *Refusal;
    };
    struct TFieldKind {
        const char *Kind;
        IInterface *Obj;
        const char *Facet;
        const char *Control;
        const char *Property;
        const char *Caption;
        std::vector<TTypedCase> Cases;
    };
    // A whole number takes digits only: anything else is named, as typed.
    const std::vector<TTypedCase> wholeNumber = {
        { "1e-3", "1e-3", {}, "\"1e-3\" ist keine ganze Zahl." },
        { "-", "-", {}, "\"-\" ist keine ganze Zahl." },
        { ".", ".", {}, "\".\" ist keine ganze Zahl." },
        { "", "", {}, "Es ist kein Wert eingetragen." },
        { "12a", "12a", {}, "\"12a\" ist keine ganze Zahl." },
        { "7", "7", 7, "" },
    };
    std::vector<TTypedCase> wholeNumberInRange = wholeNumber;
    wholeNumberInRange.push_back({ "500", "500", {}, "500 liegt nicht zwischen 0 und 100." });
    const std::vector<TFieldKind> kinds = {
        { "length", Find("TRouterTool"), "ToolGeometryCyl", "EditDiameter", "Diameter", "Durchmesser (D)",
          { { "1e-3", "1e-3", 0.001, "" },
            { "-", "-", {}, "\"-\" ist keine Zahl." },
            { ".", ".", {}, "\".\" ist keine Zahl." },
            { "", "", {}, "Es ist kein Wert eingetragen." },
            { "12a", "12a", {}, "\"12a\" ist keine Zahl." },
            // A size that cannot be negative, and none past what the machine file
            // reader takes again.
            { "-5", "-5", {}, "-5 liegt nicht zwischen 0 und 1000000000." },
            { "1e10", "1e10", {}, "1e10 liegt nicht zwischen 0 und 1000000000." },
            { "7", "7", 7.0, "" } } },
        { "whole number", Find("TSawTool"), "CutSpeed", "EditCutEdges", "CutEdges", "Anzahl Schneiden", wholeNumber },
        { "whole number 0..100", &magazine, "Magazine", "edtMagazinNr", "MagazineNr", "Magazin-Nr.",
          wholeNumberInRange },
        // Numbers for the control held as text: a letter never reaches the file.
        { "tool type", Find("TRouterTool"), "ToolType", "EditToolType", "ToolType", "Werkzeugtyp",
          { { "12a", "12a", {}, "\"12a\" ist keine ganze Zahl." },
            { "", "", {}, "Es ist kein Wert eingetragen." },
            { "-1", "-1", {}, "-1 liegt nicht zwischen 0 und 9999." },
            { "1e3", "1e3", {}, "\"1e3\" ist keine ganze Zahl." },
            { "10000", "10000", {}, "10000 liegt nicht zwischen 0 und 9999." },
            { "120", "120", 120, "" } } },
        { "tool number", Find("TDrillingSpindle"), "ToolPlaceNr", "edtToolPlaceNr", "ToolPlaceNr", "T-Nummer",
          { { "12a", "12a", {}, "\"12a\" ist keine ganze Zahl." },
            { "", "", QString(), "" }, // no number
            { "-1", "-1", {}, "-1 liegt nicht zwischen 1 und 32000." },
            { "0", "0", {}, "0 liegt nicht zwischen 1 und 32000." },
            { "1e3", "1e3", {}, "\"1e3\" ist keine ganze Zahl." },
            { "32001", "32001", {}, "32001 liegt nicht zwischen 1 und 32000." } } },
        // Empty is the first edge: the control's tool data read it as 1 (a file keeps no
        // empty number, it reads back as "1").
        { "edge number", Find("TDrillingSpindle"), "ToolEdgeNr", "edtToolEdgeNr", "ToolEdgeNr", "Schneidennummer",
          { { "12a", "12a", {}, "\"12a\" ist keine ganze Zahl." },
            { "-1", "-1", {}, "-1 liegt nicht zwischen 1 und 32000." },
            { "1e3", "1e3", {}, "\"1e3\" ist keine ganze Zahl." },
            { "2", "2", 2, "" },
            { "", "", QString(), "" } } },
        // The speed rows of a tool (no facet of their own).
        { "speed", Find("TRouterTool"), "", "EditSpeed", "Speed", "Drehzahl",
          { { "12a", "12a", {}, "\"12a\" ist keine Zahl." },
            { "", "", {}, "Es ist kein Wert eingetragen." },
            { "-1", "-1", {}, "-1 liegt nicht zwischen 0 und 100000." },
            { "1e3", "1e3", 1000.0, "" },
            { "200000", "200000", {}, "200000 liegt nicht zwischen 0 und 100000." } } },
        { "feed", Find("TRouterTool"), "", "EditFeed", "Feed", "Vorschub",
          { { "12a", "12a", {}, "\"12a\" ist keine Zahl." },
            { "", "", {}, "Es ist kein Wert eingetragen." },
            { "-1", "-1", {}, "-1 liegt nicht zwischen 0 und 1000." },
            { "1e3", "1e3", 1000.0, "" },
            { "1001", "1001", {}, "1001 liegt nicht zwischen 0 und 1000." } } },
    };
    for (const TFieldKind &kind : kinds) {
        ASSERT_NE(kind.Obj, nullptr) << kind.Kind;
        QObject &object = *dynamic_cast<QObject *>(kind.Obj);
        for (const TTypedCase &c : kind.Cases) {
            SCOPED_TRACE(std::string(kind.Kind) + ": \"" + c.Typed + "\"");
            const QVariant before = object.property(kind.Property);
            QStringList refusals;
            QString holds;
            TFormCfgCustomEdit dialog;
            dialog.ShowInputRefusal = [&refusals](const QString &Text) { refusals << Text; };
            QTimer::singleShot(0, &dialog, [&] {
                TFrCfgFacet *facet = nullptr;
                for (TFrCfgFacet *each : dialog.findChildren<TFrCfgFacet *>())
                    if (each->Facet().Name == QLatin1String(kind.Facet))
                        facet = each;
                auto *edit = facet ? qobject_cast<QLineEdit *>(facet->Control(QString::fromLatin1(kind.Control)))
                                   : dialog.findChild<QLineEdit *>(QString::fromLatin1(kind.Control));
                ASSERT_TRUE(facet || !*kind.Facet);
                ASSERT_NE(edit, nullptr);
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Backspace);
                QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
                holds = edit->text();
                dialog.OkButton()->click();
                if (dialog.isVisible()) { // refused: the user gives up
                    EXPECT_EQ(dialog.focusWidget(), edit);
                    dialog.CancelButton()->click();
                }
            });
            const bool confirmed = dialog.EditData(kind.Obj);
            EXPECT_EQ(holds, QString::fromLatin1(c.Holds));
            if (c.Value.isValid()) {
                EXPECT_TRUE(confirmed);
                EXPECT_TRUE(refusals.isEmpty()) << refusals.join('\n').toStdString();
                if (c.Value.typeId() == QMetaType::Double)
                    EXPECT_DOUBLE_EQ(object.property(kind.Property).toDouble(), c.Value.toDouble());
                else if (c.Value.typeId() == QMetaType::QString)
                    EXPECT_EQ(object.property(kind.Property).toString(), c.Value.toString());
                else if (object.property(kind.Property).typeId() == QMetaType::QString)
                    EXPECT_EQ(object.property(kind.Property).toString(), c.Value.toString()); // digits only
                else
                    EXPECT_EQ(object.property(kind.Property).toInt(), c.Value.toInt());
            } else {
                EXPECT_FALSE(confirmed);
                ASSERT_EQ(refusals.size(), 1);
                EXPECT_EQ(refusals[0], QStringLiteral("%1: %2").arg(QString::fromUtf8(kind.Caption),
                                                                   QString::fromUtf8(c.Refusal)));
                EXPECT_EQ(object.property(kind.Property), before) << object.property(kind.Property).toString().toStdString() << " / " << before.toString().toStdString();
            }
        }
    }
}
