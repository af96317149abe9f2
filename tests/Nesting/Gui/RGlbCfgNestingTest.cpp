// The nesting settings page: the edits follow the settings, the material grid shows the
// database file's lengths in the user's locale and writes them back with a decimal point,
// the title line and other text pass unchanged, and saving makes the material lists reload.

#include "Nesting/Gui/RGlbCfgNesting.h"

#include "Nesting/OvGlbCfgNesting.h"
#include "Nesting/OvMaterialList.h"
#include "OvOffscreenApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

OV_OFFSCREEN_APP(QApplication, "test_nesting_gui");

namespace
{

QByteArray NestingPageFileBytes(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the page's notices that the material database was rewritten.
class TMaterialDBWatch : public TEkInterfacedObject, public virtual INotifyMaterialDBChanged
{
public:
    void MaterialDBChanged() override { ++Count; }
    int Count = 0;
};

} // namespace

TEST(NestingPage, CellTextsInTheUsersLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        int Column;
        const char *File;
        const char *Shown;
        const char *Back;
    } cases[] = {
        { 1, "3000", "3000,000", "3000" }, // no group separator: "3.000,000" reads as three
        { 4, "2.5", "2,500", "2.5" },
        { 10, "4.125", "4,125", "4.125" },
        { 7, "0.0004", "0,000", "0" },
        { 2, "2000,5", "2000,5", "2000.5" }, // a comma in the file is no number: shown as is
        { 3, "abc", "abc", "abc" },
        { 0, "1.5", "1.5", "1.5" }, // the name column is text
        { 9, "3", "3", "3" },
        { 8, "X", "X", "X" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(TFrGlbCfgNesting::CellFromFile(c.Column, c.File, german), QString::fromUtf8(c.Shown));
        EXPECT_EQ(TFrGlbCfgNesting::CellToFile(c.Column, QString::fromUtf8(c.Shown), german), QString::fromUtf8(c.Back));
    }
    EXPECT_EQ(TFrGlbCfgNesting::CellToFile(5, "12,3456", german), "12.346");
    EXPECT_EQ(TFrGlbCfgNesting::CellToFile(1, "3.000,5", german), "3000.5"); // typed with one
    EXPECT_EQ(TFrGlbCfgNesting::CellFromFile(1, "3000", QLocale(QLocale::English, QLocale::UnitedStates)),
              "3000.000");
}

TEST(NestingPage, LoadEditSaveAndReload)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("MaterialDB.csv");
    TGlbCfgNesting nesting(nullptr);
    nesting.CutConfig().DefDimX = 2800;
    nesting.CutConfig().ToolType = 4;
    nesting.CutConfig().UseRelativePathNames = true;
    TMaterialDBWatch watch;
    nesting.RegisterNotify(&watch);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TFrGlbCfgNesting page(nesting, [&file] { return file; });
    page.LoadData();
    EXPECT_EQ(page.DimX()->value(), 2800);
    EXPECT_EQ(page.ToolType()->value(), 4);
    EXPECT_TRUE(page.UseRelativePathNames()->isChecked());

    // No file yet: the default content, the title row, one material and the empty row.
    QTableWidget *grid = page.MaterialGrid();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 8)->text(), "Grain;Tooltype;CutWidth");
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid->item(1, 0)->text(), "Standard");
    EXPECT_EQ(grid->item(1, 1)->text(), "3000,000");
    EXPECT_EQ(grid->item(1, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(grid->item(1, 8)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // A new material typed into the empty row opens another empty row; a name with a
    // comma is quoted in the file.
    grid->item(2, 0)->setText("Eiche, massiv");
    ASSERT_EQ(grid->rowCount(), 4);
    grid->item(2, 1)->setText("2.500,5");
    grid->item(2, 2)->setText("1.250,000");
    grid->item(2, 3)->setText("22,000");
    grid->item(2, 8)->setText("Y");
    page.DimX()->setValue(3100);
    page.UseRelativePathNames()->setChecked(false);
    page.SaveData();
    QLocale::setDefault(QLocale::c());

    EXPECT_EQ(nesting.CutConfig().DefDimX, 3100);
    EXPECT_FALSE(nesting.CutConfig().UseRelativePathNames);
    EXPECT_EQ(NestingPageFileBytes(file),
              "Material,DimX,DimY,DimZ,TrimX,TrimY,MarginX,MarginY,Grain;Tooltype;CutWidth\r\n"
              "Standard,3000,2000,19,2,2,2,2,X,,\r\n"
              "\"Eiche, massiv\",2500.5,1250,22,,,,,Y,,\r\n");
    EXPECT_EQ(watch.Count, 1);
    nesting.DeregisterNotify(&watch);
    TMaterialList materials;
    materials.LoadFromFile(file);
    ASSERT_EQ(materials.Count(), 2);
    EXPECT_EQ(materials.Items(1).Material, "Eiche, massiv");
    EXPECT_EQ(materials.Items(1).DimX, 2500.5);
    EXPECT_EQ(materials.Items(1).Grain, 2);
}

// A page nobody changed writes nothing: the material file stays as it is (its 0.0004 is
// not rounded to the three decimals shown), the settings keep their exact lengths. A
// changed material rewrites the file with the other cells as they were read.
TEST(NestingPage, WhatNobodyChangedIsNotWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("MaterialDB.csv");
    const QByteArray original = "Material,DimX,DimY,DimZ,TrimX,TrimY,MarginX,MarginY,Grain;Tooltype;CutWidth\r\n"
                                "Birke,2500.0,1250,18.25,0.0004,2,2,2,X,,\r\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    TGlbCfgNesting nesting(nullptr);
    nesting.CutConfig().DefDimZ = 19.0625;
    nesting.CutConfig().CutWidth = 12.3456;
    TMaterialDBWatch watch;
    nesting.RegisterNotify(&watch);
    TFrGlbCfgNesting page(nesting, [&file] { return file; });
    page.LoadData();
    EXPECT_EQ(page.DimZ()->text(), "19.0625");
    page.SaveData();
    EXPECT_EQ(NestingPageFileBytes(file), original);
    EXPECT_EQ(watch.Count, 0);
    EXPECT_EQ(double(nesting.CutConfig().DefDimZ), 19.0625);
    EXPECT_EQ(nesting.CutConfig().CutWidth, 12.3456);

    page.MaterialGrid()->item(1, 0)->setText("Birke, roh");
    page.SaveData();
    EXPECT_EQ(NestingPageFileBytes(file),
              "Material,DimX,DimY,DimZ,TrimX,TrimY,MarginX,MarginY,Grain;Tooltype;CutWidth\r\n"
              "\"Birke, roh\",2500.0,1250,18.25,0.0004,2,2,2,X,,\r\n");
    EXPECT_EQ(watch.Count, 1);
    nesting.DeregisterNotify(&watch);
}
