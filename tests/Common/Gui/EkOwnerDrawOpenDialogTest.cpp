#include "Common/Gui/EkOwnerDrawOpenDialog.h"

#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

struct TOwnerDrawOpenDialogTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Picture = Dir.filePath(QStringLiteral("panel.mpr"));
        QFile file(Picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        Dialog.SetOnSelectionChange([this](const QString &FileName) {
            Dialog.PictureLabel()->setText(QFileInfo(FileName).baseName());
        });
        Dialog.SetOnOwnerDraw([this](QWidget *Sender, QPainter &Canvas) {
            Painted.append(Sender);
            Canvas.fillRect(Sender->rect(), Qt::red);
        });
    }

    QTemporaryDir Dir;
    QString Picture;
    TOwnerDrawOpenDialog Dialog;
    QList<QWidget *> Painted;
};

} // namespace

TEST_F(TOwnerDrawOpenDialogTest, SelectionDecidesThePreview)
{
    EXPECT_FALSE(Dialog.PreviewButton()->isEnabled());
    Dialog.SelectionChanged(Picture);
    EXPECT_TRUE(Dialog.ValidPicture());
    EXPECT_TRUE(Dialog.PreviewButton()->isEnabled());
    EXPECT_EQ(Dialog.PictureLabel()->text(), QStringLiteral("panel"));

    // A file that is gone, and a folder, are no pictures: the label is emptied.
    for (const QString &name :
        { Dir.filePath(QStringLiteral("gone.mpr")), Dir.path(), QString() }) {
        SCOPED_TRACE(name.toStdString());
        Dialog.SelectionChanged(Picture);
        Dialog.SelectionChanged(name);
        EXPECT_FALSE(Dialog.ValidPicture());
        EXPECT_FALSE(Dialog.PreviewButton()->isEnabled());
        EXPECT_TRUE(Dialog.PictureLabel()->text().isEmpty());
    }
}

TEST_F(TOwnerDrawOpenDialogTest, TheOwnerPaintsThePreviewBox)
{
    EXPECT_EQ(Dialog.PaintBox()->objectName(), QStringLiteral("PaintBox"));
    Dialog.PaintBox()->resize(153, 141);
    const QImage image = Dialog.PaintBox()->grab().toImage();
    ASSERT_FALSE(Painted.isEmpty());
    EXPECT_EQ(Painted.last(), Dialog.PaintBox());
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(TOwnerDrawOpenDialogTest, PreviewWindowShowsTheFileAndClosesOnEscape)
{
    Dialog.SelectionChanged(Picture);
    Dialog.SetPreviewWidth(640);
    Dialog.SetPreviewHeight(480);
    const auto form = Dialog.CreatePreviewForm();
    EXPECT_EQ(form->objectName(), QStringLiteral("PreviewForm"));
    EXPECT_EQ(form->windowTitle(), Picture + QStringLiteral(" (panel)"));
    EXPECT_EQ(form->size(), QSize(640, 480));
    auto *image = form->findChild<QWidget *>(QStringLiteral("Image"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(form->findChild<QWidget *>(QStringLiteral("Panel")), nullptr);
    form->show();
    image->grab();
    EXPECT_TRUE(Painted.contains(image));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

// The preview panel takes room from the file list: in the detail view every column,
// the date the last, lies within the list as it is shown where the screen has room.
TEST_F(TOwnerDrawOpenDialogTest, TheDetailColumnsFitBesideThePreview)
{
    Dialog.setDirectory(Dir.path());
    Dialog.setViewMode(QFileDialog::Detail);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    auto *view = Dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    QHeaderView *header = view->header();
    ASSERT_GE(header->count(), 4);
    QTest::qWait(50); // the columns are fitted once the layout settled
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
        total += header->isSectionHidden(i) ? 0 : header->sectionSize(i);
    // The name takes what the others leave (on a screen too small for all of them, a
    // name of some width and a scroll bar).
    const int others = total - header->sectionSize(0);
    const int minName = 16 * view->fontMetrics().averageCharWidth();
    EXPECT_EQ(header->sectionSize(0), std::max(view->viewport()->width() - others, minName));
    if (view->viewport()->width() >= others + minName) {
        EXPECT_LE(total, view->viewport()->width());
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    }
    // OV_SCREENSHOT_DIR receives a picture of the dialog (run under Xvfb with xcb to look).
    if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
        Dialog.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/open-dialog-preview.png"));
    Dialog.close();
}
