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

// An external group that names a document beside the XML file is inside the document's
// folder, as for the native and the MPR reader: read without asking (it used to be taken
// as outside, with the warning "Externe Gruppe ausserhalb des Dokumentordners").
TEST_F(XmlFileFilterTest, ExternalGroupsResolveAgainstTheFilesOwnFolder)
{
    ASSERT_TRUE(QDir().mkpath(Path("job")));
    {
        auto part = std::make_unique<TItemPlatte>();
        part->SetSize(100, 50, 19);
        part->AddElement(std::make_unique<TItemKT>());
        QString name = Path("job/teil.ldf");
        ASSERT_TRUE(FileFilterList().FindExporter(name)->Export(name, part.get()));
    }
    {
        auto board = std::make_unique<TItemPlatte>();
        board->SetSize(800, 600, 19);
        auto group = std::make_unique<TItemExternalGroup>();
        group->SetFileName(QStringLiteral("teil.ldf"));
        board->AddElement(std::move(group));
        QString name = Path("job/plan.OvLdx");
        ASSERT_TRUE(FileFilterList().FindExporter(name)->Export(name, board.get()));
    }
    QStringList asked;
    SetExternalPathConfirm([&asked](const QString &Full) {
        asked.append(Full);
        return false;
    });
    QString name = Path("job/plan.OvLdx");
    const std::unique_ptr<TItemBase> item = FileFilterList().FindSingleImporter(name)->Import(name);
    SetExternalPathConfirm(nullptr);
    auto *board = dynamic_cast<TItemPlatte *>(item.get());
    ASSERT_TRUE(board);
    ASSERT_EQ(board->Count(), 1);
    auto *group = dynamic_cast<TItemExternalGroup *>(board->Items(0));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Count(), 1); // the contour of teil.ldf
    EXPECT_TRUE(asked.isEmpty()) << asked.join(' ').toStdString();
}
