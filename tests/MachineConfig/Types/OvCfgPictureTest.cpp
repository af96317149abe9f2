#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include "Geometry/EkKonturen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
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
    TImageFileData::SetPictureFolder({});
}
