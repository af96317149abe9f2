// The magazine frames and the saw aggregate's positions: the common magazine data with
// the places following their number, the circle of a circular magazine with its counting
// direction, and the saw's two positions on the sample machine.

#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/RCfgEditCircularMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgEditFacetFrames.h"
#include "MachineConfig/Editor/Gui/RCfgEditLinearMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgEditStateSawAggregate.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/OvCfgEditTexts.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineConfig/Types/OvToolLoader.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// Works the magazine and saw frames the way a user would, by typing into line edits, clicking
// radio buttons and triggering actions, and compares the bound object with what the frame shows.
// Each test calls InitFrame, SetData and LoadData in that order before it looks at a control.
// Changes are then checked both ways: input in the frame must reach the object, and a setter
// called on the object must show in the frame without another LoadData. Frames are unbound with
// SetData(nullptr) while their data still exists.
void MagFrameType(QWidget *Control, const QString &Text)
{
    auto *edit = qobject_cast<QLineEdit *>(Control);
    // qobject_cast gives null for a null pointer as well as for another widget class, so callers
    // may pass a lookup result unchecked. A failure leaves only this helper; the calling test runs
    // on.
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // With the old text selected, the first key replaces it; otherwise typing 4 over 6 could give
    // 64 or 46.
    edit->selectAll();
    QTest::keyClicks(edit, Text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Searches nested facets too and returns the first match, or null when no facet has a control of
// that name.
QWidget *MagFrameControl(QWidget *Frame, const QString &Name)
{
    for (TFrCfgFacet *facet : Frame->findChildren<TFrCfgFacet *>())
        if (QWidget *control = facet->Control(Name))
            return control;
    return nullptr;
}

class TMagazineFramesFixture : public ::testing::Test
{
protected:
    // The default locale is process-wide and decides how numbers are written and read, so it is
    // fixed for each test and put back in TearDown.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};
} // namespace

// "Plätze:" writes the number of places and the grid follows through the magazine's
// change report; a number beyond 100 places is refused.
TEST_F(TMagazineFramesFixture, LinearPlacesFollowTheirNumber)
{
    TLinearMagazine magazine;
    magazine.SetPlaceDistance(100);
    magazine.SetPlaceCount(6);
    TFrCfgEditLinearMagazine frame;
    frame.InitFrame();
    frame.SetData(&magazine);
    frame.LoadData();
    ASSERT_EQ(frame.OffsetGrid()->rowCount(), 6);
    QWidget *count = MagFrameControl(&frame, QStringLiteral("edtPlaceCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(static_cast<QLineEdit *>(count)->text(), "6");
    MagFrameType(count, QStringLiteral("4"));
    EXPECT_EQ(magazine.PlaceCount(), 4);
    EXPECT_EQ(frame.OffsetGrid()->rowCount(), 4);
    // A refused entry must leave the last accepted count, 4, in the magazine.
    MagFrameType(count, QStringLiteral("1000"));
    EXPECT_EQ(magazine.PlaceCount(), 4);
    // No LoadData follows, so the edit and the grid can only reach 8 through the magazine's own
    // report.
    magazine.SetPlaceCount(8); // changed elsewhere
    EXPECT_EQ(static_cast<QLineEdit *>(count)->text(), "8");
    EXPECT_EQ(frame.OffsetGrid()->rowCount(), 8);
    frame.SetData(nullptr);
}

// The circle's values reach the magazine; the counting direction's two buttons exclude
// each other and set PlaceClockWise; the first place follows a new radius.
TEST_F(TMagazineFramesFixture, CircularMagazineCircleAndDirection)
{
    TCircularMagazine magazine;
    magazine.SetPlaceCount(8);
    magazine.SetPlaceRadius(100);
    TFrCfgEditCircularMagazine frame;
    frame.InitFrame();
    frame.SetData(&magazine);
    frame.LoadData();
    auto *clockwise = frame.findChild<QRadioButton *>(QStringLiteral("btnClockwise"));
    auto *counter = frame.findChild<QRadioButton *>(QStringLiteral("btnCounterClockwise"));
    ASSERT_TRUE(clockwise && counter);
    // The start is compared with the magazine's own value, so the test does not depend on which
    // direction is the default.
    EXPECT_EQ(clockwise->isChecked(), magazine.PlaceClockWise());
    EXPECT_NE(counter->isChecked(), magazine.PlaceClockWise());
    // Ending on clockwise again covers the change in both directions, whichever button was checked
    // at first.
    for (QRadioButton *button : { clockwise, counter, clockwise }) {
        button->click();
        EXPECT_EQ(magazine.PlaceClockWise(), button == clockwise);
        EXPECT_NE(clockwise->isChecked(), counter->isChecked());
    }
    MagFrameType(MagFrameControl(&frame, QStringLiteral("edtPlaceRadius")), QStringLiteral("250"));
    EXPECT_DOUBLE_EQ(magazine.PlaceRadius(), 250);
    // Read after the radius became 250 and without a reload, so the edit must have followed by
    // itself. The cast keeps a null pointer null for the assertion below.
    auto *firstX = static_cast<QLineEdit *>(MagFrameControl(&frame, QStringLiteral("edtFirstPlaceX")));
    ASSERT_NE(firstX, nullptr);
    double shown = 0;
    ASSERT_TRUE(ParseDisplayFloat(firstX->text(), shown));
    // The tolerance is half a unit of the third decimal, so a text rounded to three decimals still
    // passes.
    EXPECT_NEAR(shown, magazine.FirstPlaceX(), 0.0005);
    MagFrameType(MagFrameControl(&frame, QStringLiteral("edtMagazinNr")), QStringLiteral("7"));
    EXPECT_EQ(magazine.GetMagazineNr(), 7);
    frame.SetData(nullptr);
}

// The sample's saw aggregate: its two positions bound to their place frames, only the
// active one shown, the buttons captioned by their places and switching the position.
TEST_F(TMagazineFramesFixture, SawAggregatePositions)
{
    TToolFileLoader loader;
    const QString config = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
    loader.LoadConfiguration(config + "Sample.OvMDF", config + "Sample.OvTLS", config + "Sample.OvTCF");
    // Fills the class list that the two FindEditFrameClass lookups below read; the call at the end
    // of the test undoes it.
    RegisterConfigEditFrames();
    IInterface *saw = nullptr;
    IInterface *circular = nullptr;
    // The null checks keep the first match of each kind while the walk goes on through the tree.
    ForEachInTree(dynamic_cast<IInterface *>(loader.Machine()), [&](IInterface *Obj) {
        if (!saw && dynamic_cast<TStateSawAggregate *>(Obj))
            saw = Obj;
        if (!circular && dynamic_cast<TCircularMagazine *>(Obj))
            circular = Obj;
    });
    ASSERT_NE(saw, nullptr);
    EXPECT_EQ(EditFrameClassList().FindEditFrameClass(saw), &TFrCfgEditStateSawAggregate::staticMetaObject);
    EXPECT_EQ(EditFrameClassList().FindEditFrameClass(circular), &TFrCfgEditCircularMagazine::staticMetaObject);

    auto *positions = Supports<IStateSubStructure>(saw);
    ASSERT_GE(positions->SubItemCount(), 2);
    // Gives the checks after the loop a known start, whatever position the sample file stores.
    positions->SetAktState(0);
    QWidget host;
    auto *frame = new TFrCfgEditStateSawAggregate(&host);
    frame->InitFrame();
    frame->SetData(saw);
    frame->LoadData();
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(SameObject(frame->PlaceFrame(p)->Data(), positions->GetSubItem(p)));
        auto *placeNr = Supports<IToolPlaceNr>(positions->GetSubItem(p));
        // A position may lack either number interface; its part of the expected caption is then an
        // empty string.
        auto *edgeNr = Supports<IToolEdgeNr>(positions->GetSubItem(p));
        EXPECT_EQ(frame->StateAction(p)->text(), PositionCaption(placeNr ? placeNr->GetToolPlaceNr() : QString(),
                                                                   edgeNr ? edgeNr->GetToolEdgeNr() : QString(), p));
        EXPECT_EQ(frame->PlaceFrame(p)->FacetFrame("GeoOffset")->CaptionLabel("EditOffsetX")->text(),
                  "&Korrektur ( X/ Y/ Z ):");
        EXPECT_TRUE(frame->PlaceFrame(p)->FacetFrame("Transmission")->isHidden());
    }
    EXPECT_TRUE(frame->StateAction(0)->isChecked());
    // isHidden asks whether the widget itself was hidden. The host is never shown, so isVisible
    // would be false for both place frames.
    EXPECT_FALSE(frame->PlaceFrame(0)->isHidden());
    EXPECT_TRUE(frame->PlaceFrame(1)->isHidden());
    frame->StateAction(1)->trigger();
    EXPECT_EQ(positions->GetAktState(), 1);
    EXPECT_TRUE(frame->PlaceFrame(0)->isHidden());
    EXPECT_FALSE(frame->PlaceFrame(1)->isHidden());
    positions->SetAktState(0); // switched elsewhere: the frame follows its report
    EXPECT_TRUE(frame->StateAction(0)->isChecked());
    EXPECT_FALSE(frame->PlaceFrame(0)->isHidden());
    // Renumbered in its place frame: the button follows at once.
    auto *edgeNr = frame->PlaceFrame(1)->FacetFrame("ToolEdgeNr")->findChild<QLineEdit *>();
    ASSERT_NE(edgeNr, nullptr);
    edgeNr->selectAll();
    QTest::keyClicks(edgeNr, QStringLiteral("4"));
    // Position 0 is active here, so the caption of position 1 must change even while its place
    // frame is hidden.
    QTest::keyClick(edgeNr, Qt::Key_Return);
    auto *placeNr1 = Supports<IToolPlaceNr>(positions->GetSubItem(1));
    EXPECT_EQ(frame->StateAction(1)->text(), PositionCaption(placeNr1 ? placeNr1->GetToolPlaceNr() : QString(), "4", 1));
    // Unbinding also has to reach the place frames, which hold the positions as their own data.
    frame->SetData(nullptr);
    frame->ClearData();
    EXPECT_EQ(frame->PlaceFrame(0)->Data(), nullptr);
    // Deleting the frame by hand is sound although it has a parent, because a destroyed widget
    // removes itself from its parent's children.
    delete frame;
    UnregisterConfigEditFrames();
}
