// The tilted aggregate's positions: a button and a place frame a position, only the
// active position's frame shown, and buttons left over after positions went hidden
// and disabled so that they never address a missing position.

#include "MachineConfig/Editor/Gui/RCfgEditTiltedAggregate.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/Gui/RCfgVisualization.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"

#include "Common/OvAccess.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
void TiltedSetPositions(TTiltedAggregate &Aggregate, int Count)
{
    while (Aggregate.States()->Count() < Count)
        Aggregate.States()->AddPlace();
    while (Aggregate.States()->Count() > Count)
        Aggregate.States()->Delete(Aggregate.States()->Count() - 1);
}
} // namespace

TEST(TiltedAggregateFrame, ButtonsAndFramesFollowThePositions)
{
    TTiltedAggregate four;
    TiltedSetPositions(four, 4);
    TFrCfgEditTiltedAggregate frame;
    frame.InitFrame();
    frame.SetData(&four);
    frame.LoadData();
    frame.show();
    ASSERT_EQ(frame.PlaceFrameCount(), 4);
    ASSERT_EQ(frame.ButtonCount(), 4);

    QTest::mouseClick(frame.Button(2), Qt::LeftButton);
    EXPECT_EQ(four.GetAktState(), 2);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(frame.PlaceFrame(p)->isVisible(), p == 2) << p;
    EXPECT_TRUE(frame.Button(2)->isChecked());

    // Fewer positions: surplus frames go, surplus buttons stay but cannot be used.
    TTiltedAggregate two;
    TiltedSetPositions(two, 2);
    frame.SetData(&two);
    frame.LoadData();
    EXPECT_EQ(frame.PlaceFrameCount(), 2);
    ASSERT_EQ(frame.ButtonCount(), 4);
    for (int p = 2; p < 4; ++p) {
        EXPECT_FALSE(frame.Button(p)->defaultAction()->isVisible()) << p;
        EXPECT_FALSE(frame.Button(p)->defaultAction()->isEnabled()) << p;
        frame.Button(p)->defaultAction()->trigger(); // even when triggered: nothing happens
    }
    EXPECT_EQ(two.GetAktState(), 0);
    EXPECT_TRUE(frame.PlaceFrame(0)->isVisible());

    // The positions come back: so do the buttons.
    TiltedSetPositions(two, 4);
    frame.LoadData();
    EXPECT_TRUE(frame.Button(3)->defaultAction()->isVisible());
    EXPECT_TRUE(frame.Button(3)->defaultAction()->isEnabled());

    Access().SetAccessLevel(4);
    frame.UpdateControls();
    EXPECT_FALSE(frame.Button(1)->defaultAction()->isEnabled());
    Access().SetAccessLevel(2);
}

// A position button names its place and edge number, either left out when empty, and
// falls back to the position's index; a button without its position shows the index.
TEST(TiltedAggregateFrame, ButtonsCaptionedByPlaceAndEdgeNumber)
{
    struct TCase
    {
        const char *PlaceNr;
        const char *EdgeNr;
        const char *Caption;
    };
    const TCase cases[] = { { "12", "1", "T12 D1" }, { "5", "", "T5" }, { "", "3", "D3" }, { "", "", "3" } };
    TTiltedAggregate aggregate;
    TiltedSetPositions(aggregate, 4);
    for (int p = 0; p < 4; ++p) {
        auto *place = dynamic_cast<QObject *>(Supports<IStateSubStructure>(&aggregate)->GetSubItem(p));
        ASSERT_NE(place, nullptr);
        ASSERT_TRUE(place->setProperty("ToolPlaceNr", QString::fromLatin1(cases[p].PlaceNr)));
        ASSERT_TRUE(place->setProperty("ToolEdgeNr", QString::fromLatin1(cases[p].EdgeNr)));
    }
    TFrCfgEditTiltedAggregate frame;
    frame.InitFrame();
    EXPECT_EQ(frame.Button(0)->text(), "0"); // nothing bound
    frame.SetData(&aggregate);
    frame.LoadData();
    ASSERT_EQ(frame.ButtonCount(), 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(frame.Button(p)->text(), QString::fromLatin1(cases[p].Caption)) << p;

    // Renumbered in a place frame: its button follows at once.
    auto *placeNr = frame.PlaceFrame(3)->FacetFrame("ToolPlaceNr")->findChild<QLineEdit *>();
    ASSERT_NE(placeNr, nullptr);
    placeNr->selectAll();
    QTest::keyClicks(placeNr, QStringLiteral("9"));
    QTest::keyClick(placeNr, Qt::Key_Return);
    EXPECT_EQ(frame.Button(3)->text(), "T9");

    // Positions gone: their buttons show their index, not a stale place's numbers.
    TiltedSetPositions(aggregate, 2);
    frame.LoadData();
    EXPECT_EQ(frame.Button(1)->text(), "T5");
    EXPECT_EQ(frame.Button(2)->text(), "2");
    // Renumbered elsewhere: the next page change shows it.
    dynamic_cast<QObject *>(Supports<IStateSubStructure>(&aggregate)->GetSubItem(1))->setProperty("ToolPlaceNr", "7");
    frame.findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    EXPECT_EQ(frame.Button(1)->text(), "T7");
    frame.SetData(nullptr);
    frame.ClearData();
    EXPECT_EQ(frame.Button(0)->text(), "0");
    EXPECT_FALSE(frame.Button(0)->defaultAction()->isEnabled());
}

// The unit's own data beside its positions: the facets bind to the aggregate, those of
// a place frame to its position.
TEST(TiltedAggregateFrame, UnitFacetsBindToTheAggregate)
{
    QLocale::setDefault(QLocale::c());
    TTiltedAggregate aggregate;
    TiltedSetPositions(aggregate, 2);
    TFrCfgEditTiltedAggregate frame;
    frame.InitFrame();
    frame.SetData(&aggregate);
    frame.LoadData();
    auto *pages = frame.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(1), "Sonstiges");
    EXPECT_EQ(pages->tabText(2), "Visualisierung");
    // The picture page shows the unit's pictures: its frames bind to the picture objects.
    auto *pictures = pages->widget(2)->findChild<TFrCfgVisualization *>();
    ASSERT_NE(pictures, nullptr);
    EXPECT_TRUE(SameObject(pictures->Data(), &aggregate));
    int unitFacets = 0;
    for (TFrCfgFacet *facet : frame.findChildren<TFrCfgFacet *>()) {
        if (pages->widget(2)->isAncestorOf(facet))
            continue;
        const bool inPlace = frame.PlaceFrame(0)->isAncestorOf(facet) || frame.PlaceFrame(1)->isAncestorOf(facet);
        if (inPlace)
            EXPECT_FALSE(SameObject(facet->Data(), &aggregate)) << facet->Facet().Name.toStdString();
        else {
            EXPECT_TRUE(SameObject(facet->Data(), &aggregate)) << facet->Facet().Name.toStdString();
            ++unitFacets;
        }
    }
    EXPECT_GE(unitFacets, 6);
    QLocale::setDefault(QLocale::system());
}
