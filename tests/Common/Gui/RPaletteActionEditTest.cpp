/*
 * Drives the edit frame for a palette action through its line edits and buttons and compares the
 * frame with the action bound to it. Typed text reaches the action at once, while LoadData,
 * SaveData, RestoreData and ClearData are called explicitly. The fixture builds real picture files
 * in a temporary folder, because the preview depends on which files exist. The file dialog is
 * replaced by a callback, so browsing runs without user input.
 */
#include "Common/Gui/RPaletteActionEdit.h"

#include "Common/EkCommon.h"
#include "Common/OvActionTypes.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// A picture folder with "plain.bmp" (no highlighted variant) and "drill.bmp" with
// "HOT/drill.bmp"; the frame bound to an action that holds "Bohren" / "Bohrung 8 mm".
class PaletteActionEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // QImage::save creates no folders, so HOT must exist before its picture is written.
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("HOT")));
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(Folder() + "/plain.bmp", "BMP"));
        ASSERT_TRUE(picture.save(Folder() + "/drill.bmp", "BMP"));
        ASSERT_TRUE(picture.save(Folder() + "/HOT/drill.bmp", "BMP"));
        FAction.setText(QStringLiteral("Bohren"));
        FAction.SetHint(QStringLiteral("Bohrung 8 mm"));
        FAction.SetImageFile(Folder() + "/drill.bmp");
        FFrame.SetDefaultBmpFolder(Folder());
        FFrame.SetEditAction(&FAction);
    }
    QString Folder() const { return FDir.path(); }

    // Members are destroyed in reverse order: the frame goes first, while the action it was given
    // still exists, and the folder with the pictures goes last.
    QTemporaryDir FDir;
    TEditableAction FAction;
    TFrPaletteActionEdit FFrame;
};

TEST_F(PaletteActionEditTest, EditsWriteAtOnceAndRestorePutsBackWhatWasLoaded)
{
    FFrame.LoadData();
    EXPECT_EQ(FFrame.EditCaption()->text(), "Bohren");
    EXPECT_EQ(FFrame.EditHint()->text(), "Bohrung 8 mm");
    // The picture is shown relative to the picture folder.
    EXPECT_EQ(FFrame.EditImage()->text(), "drill.bmp");
    // Loading wrote nothing back: the stored absolute name is untouched.
    EXPECT_EQ(FAction.ImageFile(), Folder() + "/drill.bmp");

    FFrame.EditCaption()->setText(QStringLiteral("Senken"));
    FFrame.EditHint()->setText(QStringLiteral("Senkung"));
    // Typed without an extension and stored that way: the action gets "plain", not "plain.bmp" or
    // an absolute path.
    FFrame.EditImage()->setText(QStringLiteral("plain"));
    EXPECT_EQ(FAction.text(), "Senken");
    EXPECT_EQ(FAction.Hint(), "Senkung");
    EXPECT_EQ(FAction.ImageFile(), "plain");
    EXPECT_EQ(FFrame.BtnPreview()->text(), "Senken");
    EXPECT_EQ(FFrame.BtnPreview()->toolTip(), "Senkung");

    // Only the action returns to the loaded values. The line edits keep the typed text, which is
    // why SaveData below can write "Senken" and "plain" again.
    FFrame.RestoreData();
    EXPECT_EQ(FAction.text(), "Bohren");
    EXPECT_EQ(FAction.Hint(), "Bohrung 8 mm");
    EXPECT_EQ(FAction.ImageFile(), Folder() + "/drill.bmp");

    // Saving writes the edits as they stand; clearing empties them.
    FFrame.SaveData();
    EXPECT_EQ(FAction.text(), "Senken");
    EXPECT_EQ(FAction.ImageFile(), "plain");
    FFrame.ClearData();
    EXPECT_TRUE(FFrame.EditCaption()->text().isEmpty());
    EXPECT_TRUE(FFrame.EditImage()->text().isEmpty());
    EXPECT_TRUE(FFrame.PreviewFile().isEmpty());
}

TEST_F(PaletteActionEditTest, CaptionHoldsAtMostFortyCharacters)
{
    FFrame.LoadData();
    // The edit cuts the 50 characters to 40 before the action sees them. As all are the same, this
    // checks the length and not which end is cut.
    FFrame.EditCaption()->setText(QString(50, u'x'));
    EXPECT_EQ(FAction.text(), QString(40, u'x'));
}

TEST_F(PaletteActionEditTest, PreviewPictureAndItsHighlightedVariant)
{
    struct TCase {
        const char *Typed;
        QString File; // relative to the folder; empty: no preview
        QString Hot;
    };
    const TCase cases[] = {
        { "drill", "drill.bmp", "HOT/drill.bmp" }, // extension added, hot variant found
        { "drill.bmp", "drill.bmp", "HOT/drill.bmp" },
        { "plain", "plain.bmp", "plain.bmp" }, // no hot variant: the picture itself
        { "missing", "", "" },
        { "  ", "", "" },
    };
    FFrame.LoadData();
    for (const TCase &c : cases) {
        FFrame.EditImage()->setText(QString::fromUtf8(c.Typed));
        // An empty column stands for an empty result, not for the folder itself: "plain" expects
        // Folder()/plain.bmp in both columns, "missing" expects an empty string in both.
        const QString expectFile = c.File.isEmpty() ? QString() : Folder() + "/" + c.File;
        const QString expectHot = c.Hot.isEmpty() ? QString() : Folder() + "/" + c.Hot;
        EXPECT_EQ(FFrame.PreviewFile(), expectFile) << c.Typed;
        EXPECT_EQ(FFrame.PreviewHotFile(), expectHot) << c.Typed;
        // The rows share one frame, so "missing" after "plain" also shows that the earlier picture
        // is removed from the button.
        EXPECT_EQ(FFrame.BtnPreview()->icon().isNull(), c.File.isEmpty()) << c.Typed;
        // The action keeps the name as typed.
        EXPECT_EQ(FAction.ImageFile(), QString::fromUtf8(c.Typed)) << c.Typed;
    }
}

TEST_F(PaletteActionEditTest, BrowseStartsAtThePictureAndShowsTheChoiceRelative)
{
    ASSERT_TRUE(QDir(Folder()).mkpath(QStringLiteral("sub")));
    // Set before LoadData, which brings the name into the frame. Only the folder "sub" is created,
    // not old.bmp: the start folder and proposed name come from the text alone.
    FAction.SetImageFile(QStringLiteral("sub/old.bmp"));
    FFrame.LoadData();
    QString askedFolder, askedName;
    // Name works both ways: it arrives with the proposed name and leaves with the chosen path. The
    // result tells whether the choice was accepted.
    FFrame.AskPictureFile = [&](const QString &, const QString &Filter, const QString &Ext,
                                const QString &Dir, QString &Name) {
        EXPECT_EQ(Filter, "Bitmaps (*.bmp)");
        EXPECT_EQ(Ext, "bmp");
        askedFolder = Dir;
        askedName = Name;
        // An absolute path inside the picture folder, which the frame shortens to "plain.bmp" for
        // both the edit and the action.
        Name = Folder() + "/plain.bmp";
        return true;
    };
    // click() runs the handler before it returns, so the captured values can be checked right
    // away.
    FFrame.BtnBrowse()->click();
    // "sub/old.bmp" is split: the relative folder is resolved against the picture folder, and the
    // name is proposed without its extension, which is passed separately as Ext.
    EXPECT_EQ(askedFolder, Folder() + "/sub");
    EXPECT_EQ(askedName, "old");
    EXPECT_EQ(FFrame.EditImage()->text(), "plain.bmp");
    EXPECT_EQ(FAction.ImageFile(), "plain.bmp");
    EXPECT_EQ(FFrame.PreviewFile(), Folder() + "/plain.bmp");

    // A cancelled dialog changes nothing.
    FFrame.AskPictureFile = [](const QString &, const QString &, const QString &, const QString &,
                                QString &) { return false; };
    FFrame.BtnBrowse()->click();
    EXPECT_EQ(FFrame.EditImage()->text(), "plain.bmp");
}

// Uses no fixture, because SetUp there binds an action and this test needs a frame without one.
TEST(PaletteActionEditContract, DataOperationsNeedAnAction)
{
    TFrPaletteActionEdit frame;
    EXPECT_THROW(frame.LoadData(), EAssertionFailed);
    EXPECT_THROW(frame.SaveData(), EAssertionFailed);
    EXPECT_THROW(frame.RestoreData(), EAssertionFailed);
    EXPECT_THROW(frame.ClearData(), EAssertionFailed);
    // Without an action typing only shows text.
    frame.EditCaption()->setText(QStringLiteral("x"));
    EXPECT_EQ(frame.EditCaption()->text(), "x");
}

} // namespace
