// The rotation track bar: whole degrees rounded halves to even, loading writes nothing,
// moving writes at once, the double click returns to the loaded angle, and the bar is
// usable below access level 8.

#include "MachineConfig/Editor/Gui/RCfgRotImageData.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "Common/OvAccess.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

TEST(RotImageDataFrame, WholeDegreesAndTheDoubleClick)
{
    QLocale::setDefault(QLocale::c());
    TChgSpindle spindle;
    spindle.SetRotation(12.5);
    TFrCfgRotImageData frame;
    frame.InitFrame();
    frame.SetData(&spindle);
    frame.LoadData();
    EXPECT_EQ(frame.TrackBar()->value(), 12); // 12.5 halves to the even 12
    EXPECT_EQ(frame.AngleLabel()->text(), "12.5");
    EXPECT_DOUBLE_EQ(spindle.GetRotation(), 12.5); // loading writes nothing

    frame.TrackBar()->setValue(45);
    EXPECT_DOUBLE_EQ(spindle.GetRotation(), 45);
    EXPECT_EQ(frame.AngleLabel()->text(), "45");
    QTest::mouseDClick(frame.AngleLabel(), Qt::LeftButton);
    EXPECT_EQ(frame.TrackBar()->value(), 12);
    EXPECT_DOUBLE_EQ(spindle.GetRotation(), 12); // the whole degree is stored

    spindle.SetRotation(13.5);
    frame.LoadData();
    EXPECT_EQ(frame.TrackBar()->value(), 14);
    QLocale::setDefault(QLocale::system());
}

TEST(RotImageDataFrame, PanelAndAccess)
{
    TFrCfgRotImageData frame;
    TRouterTool tool; // no rotation
    frame.SetData(&tool);
    EXPECT_TRUE(frame.RotationPanel()->isHidden());
    TChgSpindle spindle;
    frame.SetData(&spindle);
    EXPECT_FALSE(frame.RotationPanel()->isHidden());
    for (const int level : { 2, 5, 7, 8, 9 }) {
        Access().SetAccessLevel(level);
        frame.UpdateControls();
        EXPECT_EQ(frame.TrackBar()->isEnabled(), level < 8) << level;
    }
    Access().SetAccessLevel(2);
}

// The caption before the bar, and the bar's pop-up menu with the nine angles: each item
// moves the bar and so writes the angle.
TEST(RotImageDataFrame, CaptionAndAngleMenu)
{
    TChgSpindle spindle;
    TFrCfgRotImageData frame;
    frame.InitFrame();
    frame.SetData(&spindle);
    frame.LoadData();
    EXPECT_EQ(frame.CaptionLabel()->text(), "Rotationswinkel:");
    EXPECT_EQ(frame.CaptionLabel()->buddy(), frame.TrackBar());
    QStringList captions;
    for (QAction *item : frame.AngleMenu()->actions())
        captions << item->text();
    EXPECT_EQ(captions, QStringList({ "-180", "-135", "-90", "-45", "0", "45", "90", "135", "180" }));
    EXPECT_EQ(frame.TrackBar()->contextMenuPolicy(), Qt::CustomContextMenu);
    frame.AngleMenu()->actions().at(1)->trigger();
    EXPECT_EQ(frame.TrackBar()->value(), -135);
    EXPECT_DOUBLE_EQ(spindle.GetRotation(), -135);
    EXPECT_EQ(frame.AngleLabel()->text(), "-135");
}
