// The file-filter registry: lookups by extension, masks and dialog filter strings, and
// the native filter's import and export.

#include "ZelvDoc/OvFileFilters.h"

#include "Common/EkAppUtils.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A reader of one extension that may be switched off.
class TFakeImporter : public TCustomFileFilter, public virtual ISingleImporter
{
public:
    explicit TFakeImporter(QString Ext)
        : FExt(std::move(Ext))
    {
    }
    QString GetDescription() const override { return QStringLiteral("Fake"); }
    void GetExtensions(QStringList &List) const override { List.append(FExt); }
    // Ignores case, so a file named in capitals finds this filter too.
    bool MatchesExt(const QString &Ext) const override
    {
        return Ext.compare(FExt, Qt::CaseInsensitive) == 0;
    }
    // Yields nothing because the fake is only looked up and listed here, not used to read a file.
    std::unique_ptr<TItemBase> Import(QString &) override { return nullptr; }

private:
    QString FExt;
};

// Gives each test a fresh registry holding just the native filter, which is why whole filter
// strings and masks can be compared exactly.
class FileFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGroupItemTypes();
        FList.Add(std::make_shared<TLdfFileFilter>());
    }
    TFileFilterList FList;
};

} // namespace

// A name without an extension counts as native, while an unknown extension finds no filter.
// CanExport takes the bare extension, without name or dot.
TEST_F(FileFilterTest, NativeFilterFoundByCapitalsAndWithoutExtension)
{
    EXPECT_NE(FList.FindImporter(QStringLiteral("a.LDF")), nullptr);
    EXPECT_NE(FList.FindImporter(QStringLiteral("a")), nullptr);
    EXPECT_NE(FList.FindExporter(QStringLiteral("/x/y.ldf")), nullptr);
    EXPECT_EQ(FList.FindImporter(QStringLiteral("a.dxf")), nullptr);
    EXPECT_TRUE(FList.CanExport(QStringLiteral("ldf")));
    EXPECT_FALSE(FList.CanExport(QStringLiteral("zlv")));
}

// Each entry reads "description (mask)|mask", and entries are joined by another bar. The second
// argument appends the entry for all files, which stands alone when no filter is of the wanted
// kind.
TEST_F(FileFilterTest, FilterStringsAndMasks)
{
    const QString desc = QStringLiteral("%1 Dateien").arg(TVersionInfo::ProductName());
    EXPECT_EQ(FList.FilterList(TFilterKind::Importer, true),
        desc + QStringLiteral(" (*.ldf)|*.ldf|Alle Dateien(*.*)|*.*"));
    EXPECT_EQ(FList.FilterList(TFilterKind::MultiImporter, false), QString());
    EXPECT_EQ(FList.FilterList(TFilterKind::MultiImporter, true),
        QStringLiteral("Alle Dateien(*.*)|*.*"));
    // The pointer is kept beside the list's copy so that the filter can be switched off after it
    // was added. Being an importer only, it shows up in the import mask but not in the export
    // mask.
    auto fake = std::make_shared<TFakeImporter>(QStringLiteral("zlv"));
    FList.Add(fake);
    EXPECT_EQ(FList.ImportMask(), QStringLiteral("*.ldf;*.zlv"));
    EXPECT_EQ(FList.ExportMask(), QStringLiteral("*.ldf"));
    EXPECT_EQ(FList.FilterList(TFilterKind::Importer, false),
        desc + QStringLiteral(" (*.ldf)|*.ldf|Fake (*.zlv)|*.zlv"));
    // An empty extension is skipped along with its separator, so three entries give a mask of two.
    EXPECT_EQ(TFileFilterList::CreateMask(
                  QStringList { QStringLiteral("a"), QString(), QStringLiteral("b") }),
        QStringLiteral("*.a;*.b"));
    // A disabled filter is invisible everywhere.
    fake->SetEnabled(false);
    EXPECT_EQ(FList.ImportMask(), QStringLiteral("*.ldf"));
    EXPECT_EQ(FList.FindImporter(QStringLiteral("x.zlv")), nullptr);
}

// Both calls take the name by reference and write back the one really used: "doc.txt" is saved as
// "doc.ldf", and "doc" is read as "doc.ldf". A caller that goes on with the name must use the
// changed one.
TEST_F(FileFilterTest, NativeImportAddsTheExtensionAndExportReplacesIt)
{
    QTemporaryDir dir;
    TItemPlatte board;
    board.SetSize(300, 200, 16);
    TLdfFileFilter filter;
    filter.SetSaveCompressed(0);
    QString name = dir.filePath(QStringLiteral("doc.txt"));
    ASSERT_TRUE(filter.Export(name, &board));
    EXPECT_EQ(name, dir.filePath(QStringLiteral("doc.ldf")));
    QString in = dir.filePath(QStringLiteral("doc"));
    std::unique_ptr<TItemBase> item = filter.Import(in);
    EXPECT_EQ(in, dir.filePath(QStringLiteral("doc.ldf")));
    // The cast gives null for a failed import as well as for a wrong item type, so the check below
    // covers both.
    auto *b = dynamic_cast<TItemPlatte *>(item.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Panel()->DX(), 300);
    // A file that does not exist gives a null result instead of an exception.
    QString missing = dir.filePath(QStringLiteral("none"));
    EXPECT_EQ(filter.Import(missing), nullptr);
}

// A name already ending in the native extension keeps its case: on this system "PART1.LDF"
// and "PART1.ldf" are two files, and the save must reach the one the document came from.
TEST_F(FileFilterTest, ExportKeepsTheNativeExtensionAsWrittenAndReplacesAnyOther)
{
    struct TCase {
        const char *Given;
        const char *Written;
    };
    // Only the part after the last dot counts, as "my.part.LDF" shows, and it must match
    // completely: "LDX" is replaced like any foreign extension. What gets replaced or added is
    // always written in small letters.
    const TCase cases[] = {
        { "PART1.LDF", "PART1.LDF" },
        { "part1.Ldf", "part1.Ldf" },
        { "part1.ldf", "part1.ldf" },
        { "part1.txt", "part1.ldf" },
        { "part1.LDX", "part1.ldf" },
        { "part1", "part1.ldf" },
        { "my.part.LDF", "my.part.LDF" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Given);
        // A new directory for each case, so that the listing below can contain only the file this
        // case wrote.
        QTemporaryDir dir;
        TItemPlatte board;
        board.SetSize(410, 220, 19);
        TLdfFileFilter filter;
        filter.SetSaveCompressed(0);
        QString name = dir.filePath(QString::fromLatin1(c.Given));
        ASSERT_TRUE(filter.Export(name, &board));
        EXPECT_EQ(name, dir.filePath(QString::fromLatin1(c.Written)));
        // Exactly one file, under that name, and it reads back as the board written.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QString::fromLatin1(c.Written) });
        // Import may change the name it is given, so it gets a copy.
        QString in = name;
        std::unique_ptr<TItemBase> item = filter.Import(in);
        auto *b = dynamic_cast<TItemPlatte *>(item.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Panel()->DX(), 410);
        EXPECT_EQ(b->Panel()->DY(), 220);
    }
}

// The group's "self" has no extension or directory; completed with both, it is the very file being
// saved. A document containing itself could not be resolved when read.
TEST_F(FileFilterTest, SavingADocumentThatRefersToItsOwnFileIsRefused)
{
    QTemporaryDir dir;
    TItemPlatte board;
    board.SetDefaultPath(dir.path());
    auto *e = static_cast<TItemExternalGroup *>(
        board.AddElement(std::make_unique<TItemExternalGroup>()));
    e->SetFileName(QStringLiteral("self"));
    TLdfFileFilter filter;
    QString name = dir.filePath(QStringLiteral("self.ldf"));
    EXPECT_THROW(filter.Export(name, &board), EExternalFile);
    // The refusal comes before anything is written, so no partial file is left behind.
    EXPECT_FALSE(QFile::exists(name));
    // The same check can be asked for without saving: it answers false for the document's own
    // reference and true for another name in the same directory.
    EXPECT_FALSE(TFileFilterList::CheckFileName(name, &board));
    EXPECT_TRUE(TFileFilterList::CheckFileName(dir.filePath(QStringLiteral("other.ldf")), &board));
}
