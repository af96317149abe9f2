// What an MPR import makes is bounded as the document reader counts it: every item, each
// element of a contour, and each copy of a contour milled again (the document holds one
// contour per milling). A program whose millings would make more than a workpiece may
// hold is refused where it is imported, naming the file and the milling, before a copy
// is made; what the import makes is written as a document and read back.

#include "MprTestSupport.h"

#include "Common/OvCountLimits.h"
#include "ImportExport/MPR/MprSupport.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A program of one contour of Elements elements (a start point and lines) milled
// Millings times along its whole length.
QByteArray MilledContour(int Elements, int Millings)
{
    QByteArray text = "[H\nVERSION=\"4.0\"\n\n]1\n$E0\nKP\nX=0\nY=0\nZ=0\n\n";
    for (int i = 1; i < Elements; ++i)
        text += QStringLiteral("$E%1\nKL\nX=%2\nY=%3\nZ=0\n\n").arg(i).arg(10 + 10 * (i % 2)).arg(i * 0.01).toLatin1();
    text += "<100 \\Werkstck\\\nLA=\"2000\"\nBR=\"1000\"\nDI=\"19\"\n\n";
    for (int m = 0; m < Millings; ++m)
        text += QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:%1\"\nRI=\"1\"\n\n").arg(Elements - 1).toLatin1();
    return text + "!\n";
}

QString WriteFile(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Bytes)
{
    const QString path = Dir.filePath(Name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
    return path;
}

} // namespace

TEST(MprDocumentBound, AContourMilledPastTheBoundIsRefusedWhereItIsImported)
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    QTemporaryDir dir;
    // 50,000 elements milled three times make 150,001 items: refused at the third
    // milling, at once, without a copy made.
    const QString thrice = WriteFile(dir, QStringLiteral("dreimal.mpr"), MilledContour(50000, 3));
    QString told;
    try {
        QString name = thrice;
        FileFilterList().FindSingleImporter(name)->Import(name);
    } catch (const Exception &e) {
        told = e.Message();
    }
    EXPECT_EQ(told, QStringLiteral("%1: TMprItemKonturFraesen: %2").arg(thrice, DocumentItemsTooManyText()));

    // Milled twice, the copies stay within the bound: made, written as a document, and
    // read back with every item.
    const QString twice = WriteFile(dir, QStringLiteral("zweimal.mpr"), MilledContour(2000, 2));
    QString name = twice;
    const std::unique_ptr<TItemBase> made = FileFilterList().FindSingleImporter(name)->Import(name);
    ASSERT_TRUE(made);
    EXPECT_EQ(DocumentItemCount(*made), 1 + 2 * (1 + 1999));
    QString ldf = dir.filePath(QStringLiteral("zweimal.ldf"));
    ASSERT_TRUE(FileFilterList().FindExporter(ldf)->Export(ldf, made.get()));
    const std::unique_ptr<TItemBase> back = FileFilterList().LoadFromFile(ldf);
    ASSERT_TRUE(back);
    EXPECT_EQ(DocumentItemCount(*back), DocumentItemCount(*made));
}
