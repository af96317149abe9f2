/*
 * Checks how work lists and their entries are read, named, saved and tied to a file name. A
 * TWorkListManager holds the entries and the lists, and a list refers to its entries by pointer,
 * so renaming and deleting go through the manager. TGlbCfgWorkListManager puts a file behind such
 * a manager: it takes the name from the folders page until one is picked, and saves when it is
 * destroyed. The tests write small files under the fixture's Path(), load them, and compare both
 * the objects and the text saved again.
 */
#include "GlobalConfig/OvGlbCfgWorkListManager.h"

#include "Common/EkGlobalUtilities.h"
#include "GlobalConfigTestEnv.h"

#include <QDateTime>
#include <unistd.h>

TEST_F(GlobalConfigTest, WorkListFileDefaultsAndValues)
{
    // Sections in braces become entries, the section with a number becomes a list. The list's
    // steps name sections, not the Name values: 1={S2} leads to the entry called Second. A list
    // may also stand before entries that follow it in the file.
    WriteFile(Path("WorkList.dat"),
        "[{S1}]\r\nDiameter=6.35\r\nOffsetZ=0.0001\r\n"
        "Tooltype=4\r\n"
        "[{S2}]\r\nName=Second\r\n"
        "[12]\r\nCount=3\r\nDescription=List\r\n"
        "1={S2}\r\n2={GONE}\r\n3={S1}\r\n"
        "[{S3}]\r\nPriority=7\r\n");
    TWorkListManager manager;
    manager.LoadFromFile(Path("WorkList.dat"));
    auto &entries = manager.WorkListEntryList();
    ASSERT_EQ(entries.Count(), 3);
    struct Case {
        int index;
        const char *name;
        int priority;
    };
    // {S1} has no Name and takes that of its section. Neither {S1} nor {S2} stores a Priority, yet
    // they read as -1 and 0, so the fallback is not one fixed value for all entries.
    const Case cases[] = { { 0, "{S1}", -1 }, { 1, "Second", 0 }, { 2, "{S3}", 7 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entries.Entries(c.index)->Name(), c.name);
        EXPECT_EQ(entries.NameAt(c.index), c.name);
        EXPECT_EQ(entries.Entries(c.index)->Priority(), c.priority);
        // Filling an entry from the file must not count as a change to it.
        EXPECT_FALSE(entries.Entries(c.index)->Modified());
    }
    const TWorkListEntry *first = entries.Entries(0);
    EXPECT_EQ(first->Diameter(), 6.35);
    EXPECT_EQ(first->OffsetZ(), 0.0001);
    EXPECT_EQ(first->Tooltype(), 4);
    EXPECT_EQ(entries.Entries(1)->Diameter(), -1.0);
    EXPECT_EQ(entries.Entries(1)->ZOverride(), -1);
    EXPECT_EQ(entries.Entries(1)->Feed(), -1);

    ASSERT_EQ(manager.WorkListList().Count(), 1);
    const TWorkList *list = manager.WorkListList().Lists(0);
    EXPECT_EQ(list->Description(), "List");
    ASSERT_EQ(list->EntryList().size(), 2u); // the unknown step adds nothing
    EXPECT_EQ(list->Entries(0)->Name(), "Second");

    manager.SaveToFile(Path("out/WorkList.dat"));
    TWorkListManager again;
    again.LoadFromFile(Path("out/WorkList.dat"));
    EXPECT_EQ(again.WorkListEntryList().Entries(0)->OffsetZ(), 0.0001); // not cut to 0
    EXPECT_EQ(again.WorkListEntryList().Entries(0)->Diameter(), 6.35);
    const TMemIniFile written(Path("out/WorkList.dat"));
    // Entries are written before lists, so 12 moves from third place to last. The entries keep
    // their section names even where Name differs, which keeps the steps' references valid.
    EXPECT_EQ(written.ReadSections(), (QStringList { "{S1}", "{S2}", "{S3}", "12" }));
    // Every key is written in a fixed order, although the file read had only three of them for
    // {S1}.
    EXPECT_EQ(written.ReadSection("{S1}"),
        (QStringList { "ZOverride", "Priority", "Tooltype", "Diameter", "OffsetXY", "OffsetZ",
            "FixedZ", "Feed", "ToolIdentifier", "Name", "Stop0", "Stop1", "" }));
    // Count and the step numbers are made anew from the steps held: of 1={S2}, 2={GONE}, 3={S1}
    // two are left, and {S1} moves from 3 to 2.
    EXPECT_EQ(written.ReadSectionValues("12"),
        (QStringList { "Count=2", "Description=List", "1={S2}", "2={S1}", "" }));
}

TEST_F(GlobalConfigTest, WorkListNamesAndRenames)
{
    TWorkListManager manager;
    const auto &lists = manager.WorkListList();
    const auto &entries = manager.WorkListEntryList();
    manager.AddWorkList("12");
    manager.AddWorkListEntry("STEP");
    EXPECT_TRUE(TWorkListManager::IsValidName("34", lists));
    // These are the Arabic-Indic digits one and two: a list's name must consist of digits, but not
    // just of 0 to 9.
    EXPECT_TRUE(TWorkListManager::IsValidName(QStringLiteral("\u0661\u0662"), lists));
    EXPECT_FALSE(TWorkListManager::IsValidName("3a", lists));
    EXPECT_FALSE(TWorkListManager::IsValidName("12", lists));
    EXPECT_FALSE(TWorkListManager::IsValidName("", entries));
    EXPECT_TRUE(TWorkListManager::IsValidName("step", entries)); // case matters here
    EXPECT_FALSE(TWorkListManager::IsValidName("STEP", entries));
    // MakeUnique ignores case, unlike IsValidName: step clashes with STEP and gets a 0. Once STEP0
    // exists, step0 clashes as well and the number goes on to 1.
    EXPECT_EQ(TWorkListManager::MakeUnique("step", entries), "step0");
    manager.AddWorkListEntry("STEP0");
    EXPECT_EQ(TWorkListManager::MakeUnique("step", entries), "step1");

    TWorkListEntry *step = entries.Entries(0);
    EXPECT_TRUE(manager.Rename(step, "Drill"));
    EXPECT_EQ(entries.NameAt(0), "Drill");
    // A rename keeps to the same rule as a new name, so a list refuses x1; a null item is refused
    // too.
    EXPECT_FALSE(manager.Rename(lists.Lists(0), "x1"));
    EXPECT_FALSE(manager.Rename(static_cast<TWorkList *>(nullptr), "1"));

    // The list holds the bare pointer. Deleting the entry has to take it out of every list, or the
    // list would keep a pointer to an entry that is gone.
    lists.Lists(0)->EntryList().push_back(step);
    manager.DeleteWorkListEntry(step);
    EXPECT_TRUE(lists.Lists(0)->EntryList().empty());
    // The look-up ignores case, so -1 means that Drill is really gone. STEP0 is found as step0 and
    // has moved up from index 1 to 0.
    EXPECT_EQ(manager.EntryByName("drill"), -1);
    EXPECT_EQ(manager.EntryByName("step0"), 0);
}

TEST_F(GlobalConfigTest, WorkListFileFollowsTheFoldersPageUntilTheUserPicksAnother)
{
    WriteFile(Path("A/bin/Prog.ini"), "[System]\r\n");
    WriteFile(Path("A/Conf/Other.dat"), "[{X}]\r\nName=FromOther\r\n");
    TGlbCfgList list(Path("A/bin/Prog"));
    TGlbCfgPathes pathes(&list, "Orvano");
    {
        TGlbCfgWorkListManager page(&list, &pathes);
        EXPECT_EQ(page.WorklistFileName(), Path("A/Conf/WorkList.dat"));
        EXPECT_EQ(page.DefaultFileName(), page.WorklistFileName());
        // The page follows at once: it takes the new name and also loads that file, as the entry
        // FromOther shows.
        pathes.SetValue(pfWorkListName, "Other.dat");
        EXPECT_EQ(page.WorklistFileName(), Path("A/Conf/Other.dat"));
        EXPECT_EQ(page.WorkListManager().WorkListEntryList().Entries(0)->Name(), "FromOther");

        // From here on the folders page moves only DefaultFileName. No picked.dat exists yet, and
        // the entries loaded from Other.dat stay in memory; they are what the page writes there at
        // the end.
        page.SetWorklistFileName(Path("picked.dat"));
        pathes.SetValue(pfWorkListName, "Third.dat");
        EXPECT_EQ(page.WorklistFileName(), Path("picked.dat"));
        EXPECT_EQ(page.DefaultFileName(), Path("A/Conf/Third.dat"));
        EXPECT_EQ(page.GetInterfaceName(), "TGlbCfgWorkListManager");
    } // the page writes its file when it goes
    EXPECT_TRUE(ReadFile(Path("picked.dat")).contains("Name=FromOther"));
}

TEST_F(GlobalConfigTest, ReadOnlyWorkListFileIsNotWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    WriteFile(Path("ro.dat"), "[{X}]\r\n");
    QFile::setPermissions(Path("ro.dat"), QFile::ReadOwner);
    TWorkListManager manager;
    manager.AddWorkListEntry("New");
    // The manager holds an entry the file lacks, so there is something to write; only the missing
    // write permission keeps the old text.
    manager.SaveToFile(Path("ro.dat"));
    EXPECT_EQ(ReadFile(Path("ro.dat")), "[{X}]\r\n");
}

// The lists are written at every end of the program: a file that already holds them is
// not written again (its time stays), one that differs is; no lists make no file.
TEST_F(GlobalConfigTest, UnchangedWorkListsAreNotWrittenAgain)
{
    TWorkListManager manager;
    manager.SaveToFile(Path("lists.dat"));
    EXPECT_FALSE(QFileInfo::exists(Path("lists.dat")));
    // Nor is a folder made for a file not written; it is made for one that is.
    manager.SaveToFile(Path("Conf/lists.dat"));
    EXPECT_FALSE(QFileInfo::exists(Path("Conf")));
    manager.AddWorkListEntry("Bohren");
    manager.SaveToFile(Path("Conf/lists.dat"));
    EXPECT_TRUE(QFileInfo(Path("Conf/lists.dat")).isFile());
    manager.SaveToFile(Path("lists.dat"));
    // An hour back sets the old time well apart from now, so a second write could not go unnoticed
    // even where file times are coarse.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    QFile file(Path("lists.dat"));
    // ReadWrite opens without emptying the file. Its text must stay as saved, or the next save
    // would find a difference and write.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    manager.SaveToFile(Path("lists.dat"));
    EXPECT_EQ(QFileInfo(Path("lists.dat")).lastModified(), old);
    manager.AddWorkListEntry("Fräsen");
    manager.SaveToFile(Path("lists.dat"));
    EXPECT_NE(QFileInfo(Path("lists.dat")).lastModified(), old);
    TWorkListManager read;
    read.LoadFromFile(Path("lists.dat"));
    EXPECT_EQ(read.WorkListEntryList().Count(), 2);
}
