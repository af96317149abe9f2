/*
 * Tests the DXF settings page as a go-between: LoadData fills the controls from a TGlbCfgDxf, the
 * test works the controls, and SaveData writes them back to the same object. The models are built
 * without a configuration, so values a test does not set are the model's own defaults.
 */
#include "GlobalConfig/Gui/RGlbCfgDxf.h"

#include "GlobalConfig/OvGlbCfgDxf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

// The list entry follows from the number: 3 selects entry 3, while 30 has no name and falls to
// entry 0, "<andere>", with the number field open. 0 also falls to entry 0, but its field stays
// locked.
TEST(DxfFrameTest, NamedColoursLockTheNumberAndOtherNumbersStayEditable)
{
    TGlbCfgDxf dxf(nullptr);
    dxf.SetColorGroove(3);
    dxf.SetColorPocket(30);
    dxf.SetColorStart(0);
    TFrGlbCfgDxf frame(dxf);
    frame.LoadData();

    const struct {
        const char *Name;
        TFrGlbCfgDxf::TDxfColorRow Row;
        int Entry;
        int Number;
        bool Editable;
    } cases[] = {
        { "3 is green", TFrGlbCfgDxf::crGroove, 3, 3, false },
        { "30 is another", TFrGlbCfgDxf::crPocket, 0, 30, true },
        { "0 is another, locked", TFrGlbCfgDxf::crStart, 0, 0, false },
        { "7 is white", TFrGlbCfgDxf::crPanel, 7, 7, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(frame.ColorList(c.Row)->currentIndex(), c.Entry);
        EXPECT_EQ(frame.ColorNumber(c.Row)->value(), c.Number);
        EXPECT_EQ(frame.ColorNumber(c.Row)->isEnabled(), c.Editable);
    }
    EXPECT_EQ(frame.ColorList(TFrGlbCfgDxf::crGroove)->itemText(3), "Grün");

    // Choosing "Blau" writes 5 and locks; "<andere>" keeps the number and unlocks.
    QComboBox *list = frame.ColorList(TFrGlbCfgDxf::crPocket);
    list->setCurrentIndex(5);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test emits
    // it to run the page's handler.
    Q_EMIT list->activated(5);
    EXPECT_EQ(frame.ColorNumber(TFrGlbCfgDxf::crPocket)->value(), 5);
    EXPECT_FALSE(frame.ColorNumber(TFrGlbCfgDxf::crPocket)->isEnabled());
    list->setCurrentIndex(0);
    Q_EMIT list->activated(0);
    EXPECT_EQ(frame.ColorNumber(TFrGlbCfgDxf::crPocket)->value(), 5);
    EXPECT_TRUE(frame.ColorNumber(TFrGlbCfgDxf::crPocket)->isEnabled());

    frame.SaveData();
    EXPECT_EQ(dxf.ColorPocket(), 5);
    EXPECT_EQ(dxf.ColorGroove(), 3);
    EXPECT_EQ(dxf.ColorStart(), 0);
}

TEST(DxfFrameTest, SettingsRoundTripThroughTheFrame)
{
    TGlbCfgDxf dxf(nullptr);
    dxf.SetDxfTypeCount(2);
    dxf.SetDxfTypeDescription(0, "Standard");
    dxf.SetDxfTypeDescription(1, "Zoll");
    // Type 1 is an index into the descriptions, so the importer list must show "Zoll".
    dxf.SetDxfType(1);
    dxf.SetUnitFactor(25.4);
    TFrGlbCfgDxf frame(dxf);
    frame.LoadData();
    EXPECT_EQ(frame.Importer()->currentText(), "Zoll");
    EXPECT_DOUBLE_EQ(frame.Factor()->value(), 25.4);

    frame.Importer()->setCurrentIndex(0);
    frame.Factor()->setValue(2);
    frame.MinHeight()->setValue(12);
    // The box starts unchecked, so one click turns it on.
    QTest::mouseClick(frame.UseBlocks(), Qt::LeftButton);
    frame.SwitchCorrection()->setChecked(true);
    frame.SaveData();
    EXPECT_EQ(dxf.DxfType(), 0);
    EXPECT_EQ(dxf.UnitFactor(), 2);
    EXPECT_EQ(dxf.MinHeight(), 12);
    EXPECT_TRUE(dxf.UseBlocks());
    EXPECT_TRUE(dxf.SwitchCorrection());
}
