// The XML workpiece format: write and read of the sample documents, the document's
// structure and number forms, the reader's defaults and unknown elements.

#include "ImportExport/XML/OvItemVisitorXml.h"
#include "ImportExport/XML/OvXmlDictionary.h"
#include "ImportExport/XML/OvXmlImport.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

namespace
{

class XmlFormatTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterOvItemTypes(); }
};

QByteArray XmlOf(TItemBase &Item, TExportOmissions *Omitted = nullptr)
{
    TItemVisitorXml w(-1);
    w.VisitItem(&Item);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    w.SaveToDevice(b);
    if (Omitted)
        *Omitted = w.Omissions();
    return b.data();
}

std::unique_ptr<TItemPlatte> ReadXml(const QByteArray &Text)
{
    QBuffer b;
    b.setData(Text);
    b.open(QIODevice::ReadOnly);
    TXmlPanelLoader loader;
    return loader.LoadFromDevice(b, QStringLiteral("test.OvLdx"));
}

// The native stream form of an item: equal trees give equal bytes.
QByteArray StreamOf(TItemBase &Item)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    Item.StoreData(b, Item.MaxVersion());
    return b.data();
}

std::unique_ptr<TItemPlatte> LoadSample(const QString &Path)
{
    TDocumentFileScope scope(Path);
    TStreamer s;
    s.OpenFile(Path);
    std::unique_ptr<TItemBase> item = s.ReadItem(nullptr);
    auto *b = dynamic_cast<TItemPlatte *>(item.get());
    if (!b)
        return nullptr;
    item.release();
    return std::unique_ptr<TItemPlatte>(b);
}

// Compares item by item (class and stream form), children in order.
void ExpectSameTree(TItemBase &A, TItemBase &B, const QString &Where)
{
    ASSERT_EQ(A.ItemClass(), B.ItemClass()) << Where.toStdString();
    auto *la = dynamic_cast<TItemBaseList *>(&A);
    auto *lb = dynamic_cast<TItemBaseList *>(&B);
    if (la && lb) {
        ASSERT_EQ(la->Count(), lb->Count()) << Where.toStdString();
        for (int i = 0; i < la->Count(); ++i)
            ExpectSameTree(*la->Items(i), *lb->Items(i),
                Where + "/" + la->Items(i)->ItemClass()->ClassName + QString::number(i));
        return;
    }
    EXPECT_EQ(StreamOf(A), StreamOf(B)) << Where.toStdString();
}

} // namespace

TEST_F(XmlFormatTest, SampleDocumentsSurviveWriteAndRead)
{
    const QDir dir(QStringLiteral(OV_TESTDATA_DIR "/sample/documents"));
    for (const QString &name : dir.entryList({ "*.ldf" }, QDir::Files)) {
        auto board = LoadSample(dir.filePath(name));
        ASSERT_NE(board, nullptr) << name.toStdString();
        TExportOmissions omitted;
        const QByteArray xml = XmlOf(*board, &omitted);
        auto back = ReadXml(xml);
        ASSERT_NE(back, nullptr) << name.toStdString();
        // Polylines are the one kind the format does not hold.
        for (const TExportOmission &o : omitted)
            EXPECT_EQ(o.ClassName, QStringLiteral("TItemPolyline")) << name.toStdString();
        if (!omitted.empty())
            continue;
        ExpectSameTree(*board, *back, name);
        ASSERT_NE(back->Panel(), nullptr);
        EXPECT_EQ(StreamOf(*board->Panel()), StreamOf(*back->Panel())) << name.toStdString();
    }
}
