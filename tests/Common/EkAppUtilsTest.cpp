#include "Common/EkAppUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QByteArray Block(const QByteArray &lines)
{
    return QByteArray("\x01OvVerRes\x02") + lines + QByteArray("\x01OvVerEnd\x02");
}

const QByteArray cSample = "CompanyName=Orvano\n"
                           "ProductName=Orvano CAM\n"
                           "ProductVersion=11.2\n"
                           "FileDescription=Orvano Maschinensteuerung\n"
                           "FileVersion=11.2.63.1051\n"
                           "Comments=www.orvano.example\n"
                           "FileVersionNumber=11.2.63.1051\n"
                           "ProductVersionNumber=11.2.0.0\n"
                           "FileFlags=2\n"
                           "Translation=0407:04E4\n";

TEST(VersionInfo, ReadsNumbersAndStringsOfAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prog"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, '\x7f') + Block(cSample) + QByteArray(50, '\0'));
    file.close();

    TStVersionInfo info;
    info.SetFileName(path);
    EXPECT_EQ(info.FileVerMajor(), 11);
    EXPECT_EQ(info.FileVerMinor(), 2);
    EXPECT_EQ(info.FileVerRelease(), 63);
    EXPECT_EQ(info.FileVerBuild(), 1051);
    EXPECT_EQ(info.ProductVerMajor(), 11);
    EXPECT_TRUE(info.PreRelease());
    EXPECT_EQ(info.CompanyName(), QStringLiteral("Orvano"));
    EXPECT_EQ(info.FileVersion(), QStringLiteral("11.2.63.1051"));
    EXPECT_EQ(info.TranslationValue(), 0x04E40407u);
    EXPECT_EQ(info.LanguageCount(), 1);
}

TEST(VersionInfo, WithoutTranslationOnlyNumbers)
{
    TStVersionInfo info;
    info.ReadBlock(QByteArray("FileVersionNumber=1.2.3.4\nCompanyName=X\n"));
    EXPECT_EQ(info.FileVerBuild(), 4);
    EXPECT_TRUE(info.CompanyName().isEmpty());
}

TEST(VersionInfo, MissingNamedFileRaisesAndFileWithoutBlockKeepsFields)
{
    TStVersionInfo info;
    EXPECT_THROW(info.SetFileName(QStringLiteral("/nonexistent/prog")), EStVersionInfoError);
    info.ReadBlock(cSample);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no version here");
    file.close();
    info.SetFileName(file.fileName());
    EXPECT_EQ(info.ProductName(), QStringLiteral("Orvano CAM"));
}

TEST(VersionInfo, ProgramVersionIsReadOnceAndCached)
{
    static const QByteArray own = Block(cSample);
    SetOwnVersionResource(own.constData());
    TVersionInfo::Reset();
    EXPECT_EQ(TVersionInfo::MajorVersion(), 11);
    const int reads = TVersionInfo::ReadCount();
    EXPECT_EQ(TVersionInfo::FileDescription(), QStringLiteral("Orvano Maschinensteuerung"));
    EXPECT_TRUE(TVersionInfo::CheckAppStrings());
    EXPECT_EQ(TVersionInfo::ReadCount(), reads);
    SetOwnVersionResource(nullptr);
    TVersionInfo::Reset();
}

} // namespace
