/*
 * Checks the list of recently used files: its order and limit, the captions of its entries, and
 * its ties to a menu and a settings file. A file added to the list reaches the menu behind the
 * entries already there, and a click on an entry comes back as the Clicked signal with the file's
 * name. The last test is about the frame base class and its focus policy.
 */
#include "Common/Gui/EkMRU.h"

#include "Common/EkInifilesExt.h"
#include "Common/Gui/RBaseFrame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include "OvOffscreenApp.h"

// Stands in the global namespace, where QString is, because gtest finds PrintTo through the
// namespace of its argument. A failed comparison then prints readable text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

namespace
{

OV_OFFSCREEN_APP(QApplication, "test_common_gui");

// Measures a caption as one unit a character, so that the widths in the caption table are plain
// character counts and depend on no font.
int Chars(const QString &s)
{
    return int(s.size());
}

} // namespace

TEST(MRUTest, NewestFirstCaseKeptAndCut)
{
    TEkMRU mru;
    mru.SetMaxItems(3);
    for (const char *name : { "/a/one", "/a/two", "/a/three" })
        mru.AddItem(name);
    mru.AddItem("/A/TWO"); // the second entry moves up, with its own letter case
    EXPECT_EQ(mru.Items(), QStringList({ "/a/two", "/a/three", "/a/one" }));
    mru.AddItem("/a/four");
    EXPECT_EQ(mru.Items(), QStringList({ "/a/four", "/a/two", "/a/three" }));
    mru.AddItem("   ");
    EXPECT_EQ(mru.Items().size(), 3);
    // A limit of 0 still leaves the newest entry: the list is cut to one, not emptied.
    mru.SetMaxItems(0);
    EXPECT_EQ(mru.Items(), QStringList({ "/a/four" }));
    EXPECT_TRUE(mru.RemoveItem("/A/FOUR"));
    EXPECT_FALSE(mru.RemoveItem("/a/four"));
}

TEST(MRUTest, Captions)
{
    // Index 0 to 8 give the keys 1 to 9 and 9 to 34 give A to Z, so 35 is the first entry without
    // a key. An ampersand in the name is doubled to show as itself, and width 0 means no limit.
    // The long path has 29 characters; at 28 "work" gives way to "...", which makes 15 + 4 + 9 =
    // 28. At 10 even "/.../file.txt" with its 13 is too long, so the name is cut as well.
    const struct {
        int Index;
        const char *File;
        bool Full, Acc;
        int Width;
        const char *Expected;
    } cases[] = {
        { 0, "/x/a&b.txt", true, true, 0, "&1 /x/a&&b.txt" },
        { 9, "/x/f", true, true, 0, "&A /x/f" },
        { 34, "/x/f", true, true, 0, "&Z /x/f" },
        { 35, "/x/f", true, true, 0, "/x/f" },
        { 0, "/x/f", false, false, 0, "f" },
        // Too wide: the folder loses steps from its end.
        { 0, "/home/user/docs/work/file.txt", true, false, 29, "/home/user/docs/work/file.txt" },
        { 0, "/home/user/docs/work/file.txt", true, false, 28, "/home/user/docs/.../file.txt" },
        { 0, "/home/user/docs/work/file.txt", true, false, 25, "/home/user/.../file.txt" },
        { 0, "/home/user/docs/work/file.txt", true, false, 18, "/home/.../file.txt" },
        { 0, "/home/user/docs/work/file.txt", true, false, 13, "/.../file.txt" },
        { 0, "/home/user/docs/work/file.txt", true, false, 10, "/.../fi..." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(TEkMRU::Caption(c.Index, c.File, c.Full, c.Acc, c.Width, Chars), c.Expected);
    }
}

TEST(MRUTest, MenuAndSettingsFile)
{
    QObject owner;
    owner.setObjectName("FormEditor");
    TMemIniFile ini("app.cfg");
    ini.SetStrings({ "[FormEditor.MRU.Items]", "Count=2", "0=/d/new.ldf", "1=/d/old.ldf" });
    QMenu menu;
    menu.addAction("other entry");
    {
        // The section name starts with the owner's object name, so the owner is named before the
        // list loads. The list goes out of scope before owner, ini and menu, whose addresses it
        // holds or was given.
        TEkMRU mru(&owner);
        mru.SetMenu(&menu);
        ASSERT_TRUE(mru.LoadFromIni(&ini));
        EXPECT_EQ(mru.Items(), QStringList({ "/d/new.ldf", "/d/old.ldf" }));
        ASSERT_EQ(menu.actions().size(), 3);
        EXPECT_EQ(menu.actions()[1]->text(), "&1 /d/new.ldf");
        QString clicked;
        QObject::connect(&mru, &TEkMRU::Clicked, [&](const QString &f) { clicked = f; });
        menu.actions()[2]->trigger();
        EXPECT_EQ(clicked, "/d/old.ldf");
        mru.AddItem("/d/third.ldf");
        EXPECT_EQ(menu.actions().size(), 4);
        EXPECT_EQ(menu.actions()[0]->text(), "other entry");
    }
    // Nothing above calls for a save, yet once the list is gone the settings hold all three files,
    // the newest under 0.
    EXPECT_EQ(ini.ReadInteger("FormEditor.MRU.Items", "Count", 0), 3);
    EXPECT_EQ(ini.ReadString("FormEditor.MRU.Items", "0", ""), "/d/third.ldf");
    TEkMRU without;
    EXPECT_FALSE(without.LoadFromIni(nullptr));
}

TEST(MRUTest, OwnerAdjustsEntriesAndHearsOfAMissingSettingsFile)
{
    QMenu menu;
    TEkMRU mru;
    QStringList seen;
    QObject::connect(&mru, &TEkMRU::AdjustMenuItem, [&](QAction *entry) {
        // Not in the menu yet: the owner sees it before it is appended.
        EXPECT_FALSE(menu.actions().contains(entry));
        seen << entry->text();
        entry->setToolTip(QStringLiteral("adjusted"));
    });
    mru.SetMenu(&menu);
    mru.AddItem("/d/a.ldf");
    mru.AddItem("/d/b.ldf");
    // Adding b offers the entry of a to the owner again, now as number 2: the owner must expect an
    // entry for the same file more than once.
    EXPECT_EQ(seen.last(), "&2 /d/a.ldf");
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->toolTip(), "adjusted");

    QString message;
    QObject::connect(&mru, &TEkMRU::LoadFailed, [&](const QString &m) { message = m; });
    EXPECT_FALSE(mru.LoadFromIni(nullptr));
    EXPECT_EQ(message, "Kann MRU-Liste nicht laden ");
}

TEST(EkFrameTest, NeverATabStop)
{
    TEkFrame frame;
    // StrongFocus includes the tab bit, so the check below fails unless the frame takes that bit
    // out again by the time it is shown.
    frame.setFocusPolicy(Qt::StrongFocus);
    frame.show();
    EXPECT_FALSE(frame.focusPolicy() & Qt::TabFocus);
}
