/*
 * Tests the access level notifier, the image file and editable actions, and the axis captions. The
 * access test counts what a registered client receives, so a surplus call fails it as surely as a
 * missing one. The action tests share a fixture that supplies the GUI application object Qt needs.
 * They follow an action through setting, notifying, streaming to text and back, and assigning. One
 * of them sets the global edit handler, which has to be cleared again before the next test runs.
 */
#include "Common/OvAccess.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkComponentStream.h"
#include "Common/OvActionTypes.h"
#include "Common/OvAxisTypes.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class TLevelClient : public INotifyAccessLevel
{
public:
    std::vector<int> Levels;
    void AccessLevelChanged(IInterface *, int Level) override { Levels.push_back(Level); }
};

// Actions need a GUI application object; these tests make one for their own run.
class ActionTypes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt permits one application object per process. If one exists already, FApp stays null
        // and TearDown leaves the existing one alone.
        if (!QCoreApplication::instance())
            FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
    }
    void TearDown() override { FApp.reset(); }

private:
    // QGuiApplication takes the argument count by reference and keeps using the argument array, so
    // both must outlive it. Declared before FApp, they are destroyed after it.
    int FArgc = 1;
    char FName[12] = "test_common";
    char *FArgv[2] = { FName, nullptr };
    std::unique_ptr<QGuiApplication> FApp;
};

TEST(AccessLevel, NotifiesOnlyOnAChange)
{
    TAccess access;
    TLevelClient client;
    access.RegisterNotify(&client);
    EXPECT_EQ(access.AccessLevel(), 2);
    // The level is 2 already, so this call must not reach the client.
    access.SetAccessLevel(2);
    EXPECT_TRUE(client.Levels.empty());
    access.SetAccessLevel(4);
    EXPECT_EQ(client.Levels, std::vector<int> { 4 });
    EXPECT_FALSE(access.CanEdit());
    // The client is destroyed before access, being declared after it, so its pointer is withdrawn
    // first.
    access.DeregisterNotify(&client);
}

TEST_F(ActionTypes, CaptionNeverShowsTheComponentName)
{
    TImageFileAction action;
    action.setObjectName(QStringLiteral("ActDrill"));
    action.setText(QStringLiteral("ActDrill"));
    EXPECT_TRUE(action.text().isEmpty());
    action.setText(QStringLiteral("Bohren"));
    EXPECT_EQ(action.text(), QStringLiteral("Bohren"));
}

TEST_F(ActionTypes, ImageFileListenersAndEditHandler)
{
    TEditableAction action;
    QStringList seen;
    action.SetImageFile(QStringLiteral("a.png"));
    action.SetOnImageFileChanged([&seen](TImageFileAction *a) { seen.append(a->ImageFile()); });
    // Attaching the listener and repeating the same name may together report a.png once only; the
    // new name then adds b.png.
    action.SetImageFile(QStringLiteral("a.png"));
    action.SetImageFile(QStringLiteral("b.png"));
    EXPECT_EQ(seen, QStringList({ QStringLiteral("a.png"), QStringLiteral("b.png") }));

    EXPECT_FALSE(action.EditData(1, 2));
    EditActionHandler = [](TEditableAction *, int x, int y) { return x == 1 && y == 2; };
    EXPECT_TRUE(action.EditData(1, 2));
    // The handler is global and would otherwise stay set for later tests.
    EditActionHandler = nullptr;

    int changes = 0;
    QObject::connect(&action, &QAction::changed, [&changes] { ++changes; });
    action.SetDataModified(true);
    action.SetDataModified(true);
    EXPECT_EQ(changes, 1);
}

TEST_F(ActionTypes, EditableActionStreamsItsPublishedState)
{
    TEkComponentRegistry::Instance().RegisterClass<TEditableAction>();
    TEditableAction action;
    action.setObjectName(QStringLiteral("ActSaw"));
    action.setText(QStringLiteral("Sägen"));
    action.SetImageFile(QStringLiteral("saw.png"));
    action.setEnabled(false);
    const QByteArray text = ComponentToData(action, true);
    // The ä is written as its character number, 228, between two quoted runs; reading the text
    // back below has to join them into one caption again.
    EXPECT_EQ(text.toStdString(),
        std::string("object ActSaw: TEditableAction\r\n"
                    "  Caption = 'S'#228'gen'\r\n"
                    "  ImageFile = 'saw.png'\r\n"
                    "  Enabled = False\r\n"
                    "end\r\n"));
    TEditableAction copy;
    ComponentFromData(text, copy);
    EXPECT_EQ(copy.text(), action.text());
    EXPECT_FALSE(copy.isEnabled());
}

TEST_F(ActionTypes, HotImageFileName)
{
    EXPECT_EQ(GetHotImageFileName(QStringLiteral("C:\\Pics\\tool.png")),
        QStringLiteral("C:\\Pics\\HOT\\tool.png"));
    EXPECT_EQ(GetHotImageFileName(QStringLiteral("/pics/tool.png")),
        QStringLiteral("/pics/HOT/tool.png"));
}

TEST(AxisTypes, CaptionsAndRange)
{
    EXPECT_EQ(AxisCategoryCaption(13), QStringLiteral("4. Magazin"));
    EXPECT_EQ(AxisCategoryCaption(cAxisX1), QStringLiteral("1. X-Achse"));
    // Adding 128 to an axis number still has to give a caption instead of the range error.
    EXPECT_EQ(AxisCategoryCaption(128 + cAxisY2), QStringLiteral("2. Y-Achse"));
    try {
        // 13 is still a category, 14 is the first number past it. FAIL leaves the test if nothing
        // is thrown.
        AxisCategoryCaption(14);
        FAIL();
    } catch (const EAxisRangeError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("missing axis category"));
    }
}

} // namespace

namespace
{

// Assigning copies the action's state; an image-file source also hands over its
// picture, which the target's listener loads at once. A plain action keeps the file.
TEST_F(ActionTypes, AssignTakesThePictureOfAnImageFileAction)
{
    TImageFileAction source;
    source.setText(QStringLiteral("Bohren"));
    source.SetImageFile(QStringLiteral("/pics/drill.png"));
    source.SetImageIndex(4);
    source.setChecked(false);

    TEditableAction target;
    QStringList loaded;
    target.SetOnImageFileChanged(
        [&loaded](TImageFileAction *Sender) { loaded << Sender->ImageFile(); });
    // Drops whatever attaching the listener reported, so that the list shows the effect of Assign
    // alone.
    loaded.clear();
    target.Assign(source);
    EXPECT_EQ(target.text(), QStringLiteral("Bohren"));
    EXPECT_EQ(target.ImageFile(), QStringLiteral("/pics/drill.png"));
    EXPECT_EQ(target.ImageIndex(), 4);
    EXPECT_EQ(loaded, QStringList { QStringLiteral("/pics/drill.png") });

    QAction plain;
    plain.setText(QStringLiteral("Fräsen"));
    target.Assign(plain);
    EXPECT_EQ(target.text(), QStringLiteral("Fräsen"));
    EXPECT_EQ(target.ImageFile(), QStringLiteral("/pics/drill.png"));
}

} // namespace
