// The XML filters in the file-filter list and what an export does to the document.

#include "ZelvDocTestEnv.h"

#include "ImportExport/XML/OvXmlSupport.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

namespace
{

class XmlFileFilterTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        static const bool registered = [] {
            RegisterXmlFileFilters(FileFilterList());
            return true;
        }();
        (void)registered;
    }
};

} // namespace

TEST_F(XmlFileFilterTest, ExtensionDescriptionAndDocumentFile)
{
    EXPECT_NE(FileFilterList().FindSingleImporter(QStringLiteral("/x/part.ovldx")), nullptr);
    EXPECT_NE(FileFilterList().FindExporter(QStringLiteral("/x/part.OvLdx")), nullptr);
    EXPECT_EQ(FileFilterList().FindSingleImporter(QStringLiteral("/x/part.xml")), nullptr);
    EXPECT_TRUE(TXmlImportFilter().GetDescription().endsWith(QStringLiteral(" XML-Dateien")));

    TSimpleZelvDoc doc;
    doc.AddItem(std::make_unique<TItemKT>());
    ASSERT_TRUE(doc.IsModified());
    const QString whole = Path("whole.OvLdx");
    ASSERT_TRUE(doc.SaveToFile(whole));
    EXPECT_EQ(doc.AktFileName(), whole);
    EXPECT_FALSE(doc.IsModified());

    // A polyline cannot be written: the file is not taken as the document's own.
    doc.AddItem(std::make_unique<TItemPolyline>());
    ASSERT_TRUE(doc.SaveToFile(Path("lossy.OvLdx")));
    EXPECT_EQ(doc.AktFileName(), whole);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.LastExportOmissions().size(), 1u);
    EXPECT_EQ(doc.LastExportOmissions()[0].ClassName, QStringLiteral("TItemPolyline"));

    TSimpleZelvDoc again;
    QString name = whole;
    ASSERT_TRUE(again.LoadFromFile(name));
    EXPECT_EQ(again.ItemPlatte()->Count(), 1);
}
