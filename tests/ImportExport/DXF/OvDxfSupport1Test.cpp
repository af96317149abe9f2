// The DXF file filter in the file-filter list, and what an export does to the document.

#include "DxfImportFixtures.h"
#include "ZelvDocTestEnv.h"

#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

namespace
{

// Writes a file and reports one omission; claims to hold the whole document.
class TOmittingExporter : public TCustomFileFilter, public virtual IExporter
{
public:
    QString GetDescription() const override { return QStringLiteral("Test"); }
    void GetExtensions(QStringList &List) const override { List.append(QStringLiteral("omt")); }
    bool MatchesExt(const QString &Ext) const override { return Ext == QStringLiteral("omt"); }
    bool Export(QString &AFileName, TItemBase *AItem) override
    {
        TExportOmissions o;
        return ExportListed(AFileName, AItem, o);
    }
    bool ExportListed(QString &AFileName, TItemBase *AItem, TExportOmissions &Omitted) override
    {
        QFile f(AFileName);
        f.open(QIODevice::WriteOnly);
        Omitted = { ExportOmission(*AItem, QStringLiteral("test")) };
        return true;
    }
    bool IsDocumentFormat() const override { return true; }
};

class DxfFileFilterTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        static const bool registered = [] {
            RegisterDxfFileFilter(FileFilterList());
            FileFilterList().Add(std::make_shared<TOmittingExporter>());
            return true;
        }();
        (void)registered;
    }
};

} // namespace

TEST_F(DxfFileFilterTest, DescriptionAndExtensions)
{
    EXPECT_EQ(TDxfFileFilter1::Description(0), QStringLiteral("DXF Dateien"));
    EXPECT_EQ(TDxfFileFilter1::Description(2), QStringLiteral("DXF Dateien (woodWOP)"));
    EXPECT_EQ(TDxfFileFilter1::Description(7), QStringLiteral("DXF Dateien"));
    EXPECT_NE(FileFilterList().FindSingleImporter(QStringLiteral("/x/PART.DXF")), nullptr);
    EXPECT_EQ(FileFilterList().FindSingleImporter(QStringLiteral("/x/part.dxf.bak")), nullptr);
    EXPECT_NE(FileFilterList().FindExporter(QStringLiteral("/x/part.dxf")), nullptr);
}

TEST_F(DxfFileFilterTest, UnknownTypeImportsAsStandard)
{
    TDxfFixture f;
    f.Circle({ 20, 20, 0 }, 4, { QStringLiteral("0"), 5, -10 });
    auto standard = ImportDxfFixture(f, DxfDialect(0));
    auto seven = ImportDxfFixture(f, DxfDialect(7));
    ASSERT_EQ(seven->Count(), 1);
    EXPECT_EQ(standard->Count(), seven->Count());
    EXPECT_NE(DxfChild<TItemBohrung>(seven.get(), 0), nullptr);
}

TEST_F(DxfFileFilterTest, ExportsLeaveTheDocumentsNameAndModifiedFlagAlone)
{
    TSimpleZelvDoc doc;
    const QString own = Path("own.ldf");
    ASSERT_TRUE(doc.SaveToFile(own));
    doc.AddItem(std::make_unique<TItemKT>());
    ASSERT_TRUE(doc.IsModified());

    ASSERT_TRUE(doc.SaveToFile(Path("copy.dxf")));
    EXPECT_TRUE(QFileInfo::exists(Path("copy.dxf")));
    EXPECT_EQ(doc.AktFileName(), own);
    EXPECT_TRUE(doc.IsModified());

    // A format that holds the document but left something out is not taken either.
    ASSERT_TRUE(doc.SaveToFile(Path("lossy.omt")));
    EXPECT_EQ(doc.LastExportOmissions().size(), 1u);
    EXPECT_EQ(doc.AktFileName(), own);
    EXPECT_TRUE(doc.IsModified());
}
