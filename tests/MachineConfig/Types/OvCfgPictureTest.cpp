/*
 * Checks how a picture's file name leads to a contour: through a folder set for the class, or else
 * through the DXF folder in the global path settings. Small DXF files in temporary folders stand
 * for the pictures, and the number of contour elements tells whether the file was found.
 */
#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include "Geometry/EkKonturen.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Writes a drawing with a single line from (0,0) to (10,0), which loads as a contour of size 1.
void WriteLineDxf(const QString &FileName)
{
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n"
               "0\nENDSEC\n0\nEOF\n");
}
} // namespace

TEST(TImageFileDataTest, RelativeNameWithoutExtensionIsFoundInThePictureFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteLineDxf(QDir(folder.path()).filePath(QStringLiteral("head.dxf")));

    TImageFileData::SetPictureFolder(folder.path());
    TImageFileData picture;
    picture.SetImageFileName(QStringLiteral("head"));
    ASSERT_NE(picture.GetKontur(), nullptr);
    EXPECT_EQ(picture.GetKontur()->Size(), 1);

    // A missing file gives an empty contour, never none.
    picture.SetImageFileName(QStringLiteral("missing"));
    ASSERT_NE(picture.GetKontur(), nullptr);
    EXPECT_EQ(picture.GetKontur()->Size(), 0);
    // The folder is shared by all pictures, so it is emptied again; the next test needs the path
    // settings to decide.
    TImageFileData::SetPictureFolder({});
}

TEST(TImageFileDataTest, WithoutAFolderOfItsOwnTheConfigurationDxfFolderOfThePathSettings)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("A/bin")) && dir.mkpath(QStringLiteral("pictures")));
    {
        QFile ini(dir.filePath(QStringLiteral("A/bin/Prog.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    }
    WriteLineDxf(dir.filePath(QStringLiteral("pictures/Table.DXF")));
    // The test sets up the global configuration itself and finalizes it at the end, so none may
    // exist yet.
    ASSERT_FALSE(GlobalConfigInitialized());
    GlobalConfigInitialize(dir.filePath(QStringLiteral("A/bin/Prog")));
    ASSERT_NE(GlbCfgPathes(), nullptr);
    GlbCfgPathes()->SetValue(pfConfDxfDir, dir.filePath(QStringLiteral("pictures")));

    TImageFileData picture;
    picture.SetImageFileName(QStringLiteral("table")); // extension added, case as on disk
    EXPECT_EQ(picture.GetKontur()->Size(), 1);
    // The settings are asked again for every new contour: a changed folder counts.
    GlbCfgPathes()->SetValue(pfConfDxfDir, dir.filePath(QStringLiteral("elsewhere")));
    // Changing the offset makes the next GetKontur build a new contour, which now looks in a
    // folder that doesn't exist.
    picture.SetImageOffsetX(5);
    EXPECT_EQ(picture.GetKontur()->Size(), 0);
    GlobalConfigFinalize();
    EXPECT_EQ(GlbCfgPathes(), nullptr);
}
