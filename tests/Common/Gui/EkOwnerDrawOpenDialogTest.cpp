#include "Common/Gui/EkOwnerDrawOpenDialog.h"

#include <QDialog>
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
