// The linear magazine's offset grid in a German locale: "12,5" typed into the third
// place's cell sets its offset to 12.5, other text is refused, and the rows follow the
// place count.

#include "MachineConfig/Editor/Gui/RCfgEditLinearMagazine.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// Opens the cell's editor with a double click, types Text and presses Enter.
void LinMagTypeIntoCell(QTableWidget *Grid, int Row, const QString &Text)
{
    QTableWidgetItem *item = Grid->item(Row, 1);
    Grid->scrollToItem(item);
    const QPoint centre = Grid->visualItemRect(item).center();
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, centre);
    QLineEdit *editor = nullptr;
    for (QLineEdit *candidate : Grid->findChildren<QLineEdit *>())
        if (candidate->isVisible())
            editor = candidate;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, Text);
    QTest::keyClick(editor, Qt::Key_Return);
}
} // namespace

TEST(LinearMagazineFrame, OffsetsInAGermanLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TLinearMagazine magazine;
    magazine.SetPlaceDistance(100);
    magazine.SetPlaceCount(6);
    TFrCfgEditLinearMagazine frame;
    frame.InitFrame();
    frame.SetData(&magazine);
    frame.LoadData();
    frame.resize(400, 400);
    frame.show();
    QTableWidget *grid = frame.OffsetGrid();
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(frame.DistanceEdit()->text(), "100,000");

    LinMagTypeIntoCell(grid, 2, QStringLiteral("12,5"));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(magazine.PlaceOffset(2), 12.5);
    EXPECT_EQ(grid->item(2, 1)->text(), "12,500");
    EXPECT_EQ(grid->item(3, 1)->text(), "112,500"); // the places behind move with it

    LinMagTypeIntoCell(grid, 3, QStringLiteral("abc"));
    QCoreApplication::processEvents();
    EXPECT_NE(grid->item(3, 1)->text(), "abc");

    magazine.SetPlaceCount(4);
    frame.LoadData();
    EXPECT_EQ(grid->rowCount(), 4);
    frame.SetData(nullptr);
    frame.ClearData();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(grid->isEnabled());
    QLocale::setDefault(QLocale::system());
}
