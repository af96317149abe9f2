// Printing a workpiece with its NC text to a PDF file: the page count follows the text.

#include "ZelvDoc/Gui/OvPanelPrinting.h"

#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

int PdfPageCount(const QString &Name)
{
    QFile f(Name);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString pdf = QString::fromLatin1(f.readAll());
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

class PanelPrintingTest : public ::testing::Test
{
protected:
    int Print(const QStringList *Lines)
    {
        const QString name = FDir.filePath(QStringLiteral("p%1.pdf").arg(++FCount));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
        PrintPlatte(printer, QStringLiteral("Seitenwand"), FBoard, Lines);
        return PdfPageCount(name);
    }
    QTemporaryDir FDir;
    TItemPlatte FBoard;
    int FCount = 0;
};

} // namespace

TEST_F(PanelPrintingTest, TheTextContinuesOnAsManyPagesAsItNeeds)
{
    FBoard.SetSize(720, 560, 19);
    auto *line = static_cast<TItemLine *>(FBoard.AddElement(std::make_unique<TItemLine>()));
    line->P1().SetRef({ 700, 500, 0 });
    EXPECT_EQ(Print(nullptr), 1);
    const QStringList few { QStringLiteral("N10 G0 X0 Y0"), QStringLiteral("N20 M30") };
    EXPECT_EQ(Print(&few), 1);
    QStringList many;
    for (int i = 0; i < 400; ++i)
        many << QStringLiteral("N%1 G1 X%2 Y0 F5000").arg(i * 10).arg(i);
    const int pages = Print(&many);
    EXPECT_GE(pages, 4);
    QStringList more = many + many;
    EXPECT_GT(Print(&more), pages);
}
