#include "GlobalConfig/Gui/FShowPicture.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

class ShowPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(Picture()));
    }
    QString Picture() const { return Dir.filePath(QStringLiteral("Edge.png")); }

    QTemporaryDir Dir;
    TShowPictureDialog Dialog;
};

} // namespace

TEST_F(ShowPictureTest, ShowsThePictureForTheGivenTime)
{
    ASSERT_TRUE(Dialog.ShowFile(Picture(), 30));
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_FALSE(Dialog.isModal());
    EXPECT_EQ(Dialog.size(), QSize(40, 30));
    EXPECT_EQ(Dialog.Picture()->pixmap().size(), QSize(40, 30));
    EXPECT_TRUE(Dialog.Timer().isActive());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Dialog.isVisible(); }, 2000));
    EXPECT_FALSE(Dialog.Timer().isActive());
}

TEST_F(ShowPictureTest, WithoutTimeItStaysUntilAKeyIsPressed)
{
    ASSERT_TRUE(Dialog.ShowFile(Picture(), 0));
    EXPECT_FALSE(Dialog.Timer().isActive());
    QTest::qWait(50);
    EXPECT_TRUE(Dialog.isVisible());
    QTest::keyClick(&Dialog, Qt::Key_Space);
    EXPECT_FALSE(Dialog.isVisible());
}

TEST_F(ShowPictureTest, AMissingFileOnlyStopsTheTimer)
{
    ASSERT_TRUE(Dialog.ShowFile(Picture(), 10000));
    EXPECT_FALSE(Dialog.ShowFile(Dir.filePath(QStringLiteral("Missing.png")), 10));
    EXPECT_FALSE(Dialog.Timer().isActive());
    EXPECT_TRUE(Dialog.isVisible());
    Dialog.CancelShow();
    EXPECT_FALSE(Dialog.isVisible());
    // A file that holds no picture is not shown either.
    QFile junk(Dir.filePath(QStringLiteral("Junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture");
    junk.close();
    EXPECT_FALSE(Dialog.ShowFile(junk.fileName(), 10));
    EXPECT_FALSE(Dialog.isVisible());
}

// Shown over a window (the barcode input's picture over the main window): it becomes that
// window's, stands in the middle of its upper half, takes no keys (it comes by itself,
// with a scan) and a click takes it away.
TEST_F(ShowPictureTest, OverItsOwnerItTakesNoKeysAndAClickClosesIt)
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    ASSERT_TRUE(Dialog.ShowFile(Picture(), 0, &owner));
    EXPECT_EQ(Dialog.parentWidget(), &owner);
    EXPECT_TRUE(Dialog.isWindow());
    EXPECT_TRUE(Dialog.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(Dialog.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(Dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect over = owner.frameGeometry();
    EXPECT_EQ(Dialog.geometry().center().x(), over.center().x());
    EXPECT_EQ(Dialog.geometry().center().y(), over.top() + over.height() / 4);
    QTest::mouseClick(&Dialog, Qt::LeftButton);
    EXPECT_FALSE(Dialog.isVisible());
    // Without an owner it stands alone again (and does not go with this window).
    ASSERT_TRUE(Dialog.ShowFile(Picture(), 0));
    EXPECT_EQ(Dialog.parentWidget(), nullptr);
    Dialog.CancelShow();
}
