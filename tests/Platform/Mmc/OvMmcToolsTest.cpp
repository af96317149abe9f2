/*
 * Checks how the operator software's folders are derived, how one INI file is merged from several
 * folders, and how panel key codes are translated. The INI tests work on real files: the fixture
 * writes four MMC.INI files below a temporary directory, and TMmcInifile lays them over each other
 * in the order base, add-on, OEM, user. The access level decides which layers are read and which
 * one is written. Changes are saved with UpdateFile before a second object reads them from disk.
 */
#include "Platform/Mmc/OvMmcTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates missing folders and replaces an existing file. The text is on disk on return, because
// the QFile closes when it leaves scope. A failed ASSERT_TRUE ends only this helper; the calling
// test runs on.
void WriteFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(MmcFolders, DefaultsAreBuiltFromTheRoot)
{
    const TMmcFolders defaults;
    // The default root already ends in a separator, which must not be doubled in the folders below
    // it. A root such as /srv/mmc gets a slash added.
    EXPECT_EQ(defaults.MMCRoot, QStringLiteral("F:\\"));
    EXPECT_EQ(defaults.MMCPath, QStringLiteral("F:\\MMC2"));
    EXPECT_EQ(defaults.DhPath, QStringLiteral("F:\\DH"));
    EXPECT_EQ(defaults.HmiPath, QStringLiteral("F:\\HMI_ADV"));
    EXPECT_EQ(TMmcFolders(QStringLiteral("/srv/mmc")).UserPath, QStringLiteral("/srv/mmc/USER"));

    QTemporaryDir dir;
    const QString mmc = dir.filePath(QStringLiteral("OvOPCSin.MMC"));
    WriteFile(mmc, "[Global]\r\nMMCRoot=/srv/hmi\r\nOemPath=/srv/oem\r\n[System]\r\nOP15=1\r\nOP15Width=800\r\n");
    const TMmcFolders read = ReadMmcFolders(mmc);
    // Not in the file itself: it is derived from the MMCRoot that was read, whereas OemPath is
    // taken as written. OP15Height is absent and keeps its default, and a missing file leaves the
    // default root.
    EXPECT_EQ(read.MMCPath, QStringLiteral("/srv/hmi/MMC2"));
    EXPECT_EQ(read.OemPath, QStringLiteral("/srv/oem"));
    EXPECT_TRUE(read.OP15);
    EXPECT_EQ(read.OP15Width, 800);
    EXPECT_EQ(read.OP15Height, 768);
    EXPECT_EQ(ReadMmcFolders(dir.filePath(QStringLiteral("missing.MMC"))).MMCRoot, QStringLiteral("F:\\"));
}

class MmcInifile : public ::testing::Test
{
protected:
    // Each key shows which layer wins: A exists only in the base, B ends in the add-on file, C in
    // the OEM file, D in the user file, and E starts in the OEM file. The spellings [global] and
    // "c" differ on purpose, as names must match in any case.
    void SetUp() override
    {
        Folders = TMmcFolders(Dir.path());
        WriteFile(Folders.MMCPath + QStringLiteral("/MMC.INI"),
                  "[GLOBAL]\r\nNcddeServiceName=ncdde\r\nA=base\r\nB=base\r\nC=base\r\nD=base\r\n");
        WriteFile(Folders.AddOnPath + QStringLiteral("/MMC.INI"), "[global]\r\nB=addon\r\nC=addon\r\nD=addon\r\n");
        WriteFile(Folders.OemPath + QStringLiteral("/MMC.INI"), "[GLOBAL]\r\nc=oem\r\nD=oem\r\nE=oem\r\n");
        WriteFile(Folders.UserPath + QStringLiteral("/MMC.INI"), "[GLOBAL]\r\nD=user\r\n");
    }
    // Each test gets its own directory, removed with its contents afterwards, so what one test
    // writes cannot reach another.
    QTemporaryDir Dir;
    TMmcFolders Folders;
};

TEST_F(MmcInifile, LayersOverrideInOrderAndAccessHidesTheLowerOnes)
{
    TMmcInifile ini(QStringLiteral("MMC.INI"), Folders);
    const QString g = QStringLiteral("GLOBAL");
    EXPECT_EQ(ini.ReadString(g, QStringLiteral("A"), QString()), QStringLiteral("base"));
    EXPECT_EQ(ini.ReadString(g, QStringLiteral("B"), QString()), QStringLiteral("addon"));
    EXPECT_EQ(ini.ReadString(g, QStringLiteral("C"), QString()), QStringLiteral("oem"));
    EXPECT_EQ(ini.ReadString(g, QStringLiteral("D"), QString()), QStringLiteral("user"));
    EXPECT_EQ(ini.ReadString(g, QStringLiteral("E"), QStringLiteral("x")), QStringLiteral("oem"));
    // Base names come first in file order, and names new in a higher layer follow. "c" appears in
    // the spelling of the OEM file, the last layer to set it.
    EXPECT_EQ(ini.ReadSection(g), (QStringList{QStringLiteral("NcddeServiceName"), QStringLiteral("A"),
                                               QStringLiteral("B"), QStringLiteral("c"),
                                               QStringLiteral("D"), QStringLiteral("E")}));
    const QStringList values = ini.ReadSectionValues(g);
    EXPECT_TRUE(values.contains(QStringLiteral("D=user")));
    EXPECT_TRUE(values.contains(QStringLiteral("E=oem")));

    ini.SetAccess(2); // the user layer is neither read nor written
    EXPECT_EQ(ini.ReadString(g, QStringLiteral("D"), QString()), QStringLiteral("oem"));
    // Goes to layer 2, the OEM file, the highest one still visible at this level. With access 0
    // the same call writes to layer 1, the user file.
    ini.WriteString(g, QStringLiteral("F"), QStringLiteral("new"));
    EXPECT_EQ(ini.Layer(2).ReadString(g, QStringLiteral("F"), QString()), QStringLiteral("new"));
    EXPECT_EQ(ini.Layer(1).ReadString(g, QStringLiteral("F"), QString()), QString());
    ini.SetAccess(0);
    ini.WriteString(g, QStringLiteral("G"), QStringLiteral("u"));
    EXPECT_EQ(ini.Layer(1).ReadString(g, QStringLiteral("G"), QString()), QStringLiteral("u"));
    ini.SetAccess(4);
    ini.WriteString(g, QStringLiteral("H"), QStringLiteral("b"));
    // Saves what was written at other access levels too: F went in at level 2, and the new object
    // finds it although the level is 4 now.
    ini.UpdateFile();
    TMmcInifile reread(QStringLiteral("MMC.INI"), Folders);
    reread.SetAccess(4);
    EXPECT_EQ(reread.ReadString(g, QStringLiteral("H"), QString()), QStringLiteral("b"));
    EXPECT_EQ(reread.Layer(2).ReadString(g, QStringLiteral("F"), QString()), QStringLiteral("new"));
}

TEST_F(MmcInifile, AbsoluteNamesAreUsedUnchanged)
{
    const QString own = Dir.filePath(QStringLiteral("elsewhere/MMC.INI"));
    WriteFile(own, "[GLOBAL]\r\nA=own\r\n");
    TMmcInifile ini(own, Folders);
    EXPECT_EQ(ini.FileName(), own);
    EXPECT_EQ(ini.ReadString(QStringLiteral("GLOBAL"), QStringLiteral("A"), QString()), QStringLiteral("own"));
    // Only the base file is replaced by the absolute name. The user layer still applies, so D
    // comes from there.
    EXPECT_EQ(ini.ReadString(QStringLiteral("GLOBAL"), QStringLiteral("D"), QString()), QStringLiteral("user"));
    TMmcInifile relative(QStringLiteral("sub\\X.INI"), Folders);
    EXPECT_EQ(relative.FileName(), Folders.MMCPath + QStringLiteral("/sub/X.INI"));
}

TEST(PanelKeys, VerticalSoftKeysBecomeFunctionKeys)
{
    const int F1 = 1000, ShiftOnly = 1;
    // The position in this list selects the function key, not the distance between codes, because
    // 96, 97 and 104 are gaps. Code 98 is third and becomes F1 + 2, or 1002. A translated key
    // loses its incoming state 6 and gets ShiftOnly; the others keep both values.
    const int codes[] = {94, 95, 98, 99, 100, 101, 102, 103, 105, 106};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(TranslatePanelKey(codes[i], 6, F1, ShiftOnly), (TPanelKey{F1 + i, ShiftOnly}));
    for (const int untouched : {96, 97, 104, 65})
        EXPECT_EQ(TranslatePanelKey(untouched, 6, F1, ShiftOnly), (TPanelKey{untouched, 6}));
}

} // namespace

// Long layers merge in time proportional to their length: a damaged or grown INI file
// of the operator software must not stall the programs that read it at start.
TEST_F(MmcInifile, LongLayersMergeQuickly)
{
    QByteArray base = "[Big]\r\n";
    QByteArray user = "[big]\r\n";
    for (int i = 0; i < 20000; ++i) {
        base += "Key" + QByteArray::number(i) + "=base\r\n";
        // Shifted by 10000, so keys 10000 to 19999 occur in both files: 40000 lines merge into
        // 30000 names.
        user += "key" + QByteArray::number(i + 10000) + "=user\r\n";
    }
    WriteFile(Folders.MMCPath + QStringLiteral("/BIG.INI"), base);
    WriteFile(Folders.UserPath + QStringLiteral("/BIG.INI"), user);
    TMmcInifile ini(QStringLiteral("BIG.INI"), Folders);
    QElapsedTimer watch;
    // Started after the constructor, so the limit covers the two section reads.
    watch.start();
    const QStringList values = ini.ReadSectionValues(QStringLiteral("Big"));
    const QStringList names = ini.ReadSection(QStringLiteral("Big"));
    EXPECT_LT(watch.elapsed(), 3000);
    // An ASSERT, because the fixed indexes below would be out of range in a shorter list.
    ASSERT_EQ(values.size(), 30000);
    EXPECT_EQ(values[0], QStringLiteral("Key0=base"));
    EXPECT_EQ(values[10000], QStringLiteral("Key10000=user")); // the base's name, the layer's value
    EXPECT_EQ(values[29999], QStringLiteral("key29999=user"));
    ASSERT_EQ(names.size(), 30000);
    EXPECT_EQ(names[10000], QStringLiteral("key10000")); // a listed name takes the layer's form
}
