// The native document stream: every header form from hand-made bytes, written files read
// back, version gating of the item-base fields and damaged input.

#include "ByteFixtures.h"
#include "Common/EkStreamUtils.h"
#include "Geometry/EkRefLists.h"
#include "ItemTypes/EkCompress.h"
#include "ItemTypes/EkCrypto.h"
#include "ItemTypesTestItems.h"
#include "TFullDisk.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Little-endian building blocks of hand-made files.
QByteArray Double(double V)
{
    // Copies the eight bytes as they lie in memory, which gives the little-endian form of the file
    // on a little-endian machine.
    return QByteArray(reinterpret_cast<const char *>(&V), 8);
}

// A parameter record: version 0, value, expression.
QByteArray DoubleParam(double V, const QByteArray &Expression = {})
{
    // Takes 16 bytes plus the expression: version 4, value 8, length of the expression 4. The
    // sizes matter where a test works with offsets.
    return Int32(0) + Double(V) + Int32(qint32(Expression.size())) + Expression;
}

QByteArray BoolParam(bool V)
{
    // The same layout with a single byte as the value and an empty expression, 9 bytes in all.
    return Int32(0) + QByteArray(1, V ? '\1' : '\0') + Int32(0);
}

QByteArray PosRef(double Offset, qint32 RefType)
{
    // A parameter for the offset followed by the reference type, 20 bytes; a position consists of
    // three of these.
    return DoubleParam(Offset) + Int32(RefType);
}

// A test item of store version 47 with priority 3, side 0, position (1, 2, 3) and the
// length given.
QByteArray TestItemRecord(double Len)
{
    // The id stands at offset 0 and the store version at offset 4. The record is 127 bytes long
    // with its four-letter name, and the length parameter comes last.
    return Int32(cTestItemId) + Int32(47) + BoolParam(true) + Int32(4) + QByteArray("Fach")
        + Int32(3) + Int32(0) + QByteArray(1, '\1') + Int32(0) + Int32(0) + PosRef(1, 0)
        + PosRef(2, 0) + PosRef(3, 0) + BoolParam(false) + DoubleParam(Len);
}

// Registers the test item types, without which the reader could not create an item from its id,
// and offers a temporary folder that is removed with the fixture.
class StreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestItems();
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that does not exist.
        ASSERT_TRUE(FDir.isValid());
    }

    // Opens the bytes under the name test.ldf, which the error tests expect in their messages, and
    // reads one root item. The streamer belongs to the caller, who can then ask it for the version
    // or the end of the data.
    std::unique_ptr<TItemBase> ReadData(const QByteArray &Data, TStreamer &S)
    {
        S.OpenData(Data, QStringLiteral("test.ldf"));
        return S.ReadItem(nullptr);
    }

    QString Path(const QString &Name) const { return FDir.filePath(Name); }

    QByteArray ReadAll(const QString &Name) const
    {
        QFile f(Name);
        // Only a non-fatal check is possible here, because the ASSERT macros return without a
        // value and the method returns bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir FDir;
};

// Checks the fixed values of TestItemRecord and the length given. A fatal check ends only this
// helper; the calling test goes on.
void ExpectTestItem(const TItemBase *Item, double Len)
{
    ASSERT_NE(Item, nullptr);
    const auto *t = dynamic_cast<const TTestItem *>(Item);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Info(), QStringLiteral("Fach"));
    EXPECT_EQ(t->Priority(), 3);
    EXPECT_EQ(t->Position().Ref().y, 2);
    EXPECT_EQ(t->Len().Value(), Len);
}

} // namespace

TEST_F(StreamTest, PlainHeader)
{
    TStreamer s;
    auto item = ReadData(Int32(4098) + TestItemRecord(12.5), s);
    EXPECT_EQ(s.Version(), 4098);
    ExpectTestItem(item.get(), 12.5);
    // The record must be used up to its last byte; a field too many or too few would show here.
    // Reading on at the end gives no item and no error.
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(s.ReadItem(nullptr), nullptr);
}

TEST_F(StreamTest, CompressedAndEncipheredHeader)
{
    // The packed image starts with a reserved word ahead of the version. The plain form, in which
    // the version comes first, does not have it.
    const QByteArray image = Int32(0) + Int32(4098) + TestItemRecord(7);
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // Compressed first and enciphered second, so the reader has to undo the steps in reverse
    // order. The 16 key bytes stand in the file between the header word and the body.
    const QByteArray body = EncryptBuffer(CompressBuffer(image), key, { 1, 2, 3, 4 });
    TStreamer s;
    auto item = ReadData(Int32(0x40C0) + key + body, s);
    EXPECT_EQ(s.Version(), 4098);
    ExpectTestItem(item.get(), 7);

    // Deflated only.
    TStreamer d;
    // The header word differs from 0x40C0 only in the bit 0x80, so that bit marks the enciphering.
    // The key is still present in this form and has to be passed over.
    item = ReadData(Int32(0x4040) + key + CompressBuffer(image), d);
    ExpectTestItem(item.get(), 7);
}

TEST_F(StreamTest, SkipHeader)
{
    TStreamer s;
    // The low part of the header word is the number of bytes to pass over: 0x8008 skips eight and
    // finds the version after them.
    auto item = ReadData(Int32(0x8008) + QByteArray(8, 'x') + Int32(4098) + TestItemRecord(2), s);
    EXPECT_EQ(s.Version(), 4098);
    ExpectTestItem(item.get(), 2);

    // A skip beyond the end is a read error, not a jump into nowhere.
    TStreamer bad;
    // Asks for 16 bytes to be skipped where only 4 follow; OpenData itself must refuse this,
    // before an item is read.
    EXPECT_THROW(bad.OpenData(Int32(0x8010) + QByteArray(4, 'x')), EReadError);
}

TEST_F(StreamTest, OldHeaderlessFileIsReadFromTheStart)
{
    // Version 0: no record versions; the test item's old record is the length only.
    const QByteArray old = Int32(cTestItemId) + Double(44.5);
    TStreamer s;
    auto item = ReadData(old, s);
    EXPECT_EQ(s.Version(), 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(static_cast<TTestItem *>(item.get())->Len().Value(), 44.5);

    // Version 4097: record versions and the priority of the item base.
    TStreamer v;
    // The group carries record version 1, priority 6 and one child; the child carries its own id,
    // record version 1, priority 8 and length 3.
    item = ReadData(Int32(4097) + Int32(cTestGroupId) + Int32(1) + Int32(6) + Int32(1)
            + Int32(cTestItemId) + Int32(1) + Int32(8) + Double(3),
        v);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Priority(), 6);
    auto *group = dynamic_cast<TTestGroup *>(item.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Count(), 1);
    EXPECT_EQ(group->Items(0)->Priority(), 8);

    // Old ids lie in 1..26.
    TStreamer bad;
    try {
        // Id 27 is the first one above the permitted range, which tests the upper limit itself.
        ReadData(Int32(4097) + Int32(27) + Int32(1), bad);
        // FAIL returns from the test and does not throw, so the handler below can't swallow it.
        FAIL();
    } catch (const EItemStreamError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("test.ldf: ungültiger Typ-ID 27"));
    }
}

// A child with an unknown id ends the load, since its record's length is not known and reading
// can't resume behind it. The offset adds up: 4 bytes of version, 107 of group record, 4 of child
// count, so the id 77 starts at 115.
TEST_F(StreamTest, AnUnknownTypeIdStopsTheLoadNamingIdAndOffset)
{
    TStreamer s;
    try {
        ReadData(Int32(4098) + Int32(cTestGroupId) + Int32(47) + BoolParam(true) + Int32(0)
                + Int32(0) + Int32(0) + QByteArray(1, '\1') + Int32(0) + Int32(0) + PosRef(0, 0)
                + PosRef(0, 0) + PosRef(0, 0) + BoolParam(false) + Int32(1) + Int32(77),
            s);
        FAIL();
    } catch (const EItemStreamError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("test.ldf: ")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("77")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Position 115")));
    }
}

// In each of these cases the reader must raise the program's own exception. Record, key and body
// end too early or hold nonsense, and the two huge counts must be recognised as impossible: a
// memory allocation error would not be an Exception and would fail the test.
TEST_F(StreamTest, DamagedInputGivesClearErrors)
{
    const QByteArray key(16, 'k');
    struct TCase {
        const char *Name;
        QByteArray Data;
    };
    const TCase cases[] = {
        { "truncated record", Int32(4098) + TestItemRecord(1).left(30) },
        { "key cut short", Int32(0x40C0) + QByteArray(10, 'k') },
        { "enciphered body under two blocks", Int32(0x40C0) + key + QByteArray(20, 'x') },
        { "deflate garbage", Int32(0x4040) + key + QByteArray(20, '\xff') },
        { "huge string length",
            Int32(4098) + Int32(cTestItemId) + Int32(47) + BoolParam(true) + Int32(0x7FFFFFF0) },
        { "huge child count",
            Int32(4098) + Int32(cTestGroupId) + Int32(47) + BoolParam(true) + Int32(0) + Int32(0)
                + Int32(0) + QByteArray(1, '\1') + Int32(0) + Int32(0) + PosRef(0, 0) + PosRef(0, 0)
                + PosRef(0, 0) + BoolParam(false) + Int32(0x10000000) },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TStreamer s;
        EXPECT_THROW(ReadData(c.Data, s), Exception);
    }
}

TEST_F(StreamTest, ANewerItemVersionIsRefused)
{
    QByteArray record = TestItemRecord(1);
    // Overwrites the store version, which follows the four bytes of the id, with 64; the reader
    // must not guess at the layout of a version newer than its own.
    record.replace(4, 4, Int32(64));
    TStreamer s;
    EXPECT_THROW(ReadData(Int32(4098) + record, s), EInvalidFileVersion);
}

// Writes one group in the plain and in the compressed form and reads both back. Values, an
// expression and a disabled item are spread over the children, so a shift by one item would be
// noticed.
TEST_F(StreamTest, WrittenFilesReadBackInBothForms)
{
    TTestGroup root;
    root.SetInfo(QStringLiteral("Platte"));
    for (int i = 0; i < 20; ++i) {
        auto item = std::make_unique<TTestItem>();
        item->Len().SetValue(i * 1.5);
        item->SetInfo(QStringLiteral("Teil %1").arg(i));
        root.AddElement(std::move(item));
    }
    static_cast<TTestItem *>(root.Items(3))->Len().SetExpression(QStringLiteral("L/2"));
    root.Items(4)->SetEnabled(false);

    for (const bool compressed : { false, true }) {
        SCOPED_TRACE(compressed);
        const QString name = Path(compressed ? "c.ldf" : "p.ldf");
        TStreamer w;
        w.SetSaveCompressed(compressed);
        w.CreateFile(name);
        w.WriteItem(&root);
        // Fetched before CloseFile, while the document is still held in memory; the cast relies on
        // the writer working on a QBuffer until then.
        const QByteArray image = static_cast<QBuffer &>(w.Stream()).data();
        w.CloseFile();
        const QByteArray file = ReadAll(name);
        if (compressed) {
            EXPECT_EQ(file.left(4), Int32(0x40C0));
        } else {
            // The memory image without its reserved word.
            EXPECT_EQ(file, image.mid(4));
            EXPECT_EQ(file.left(4), Int32(4098));
        }

        TStreamer r;
        r.OpenFile(name);
        std::unique_ptr<TItemBase> back = r.ReadItem(nullptr);
        auto *g = dynamic_cast<TTestGroup *>(back.get());
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->Count(), 20);
        EXPECT_EQ(g->Info(), QStringLiteral("Platte"));
        // Child 7 was given 7 * 1.5 = 10.5.
        EXPECT_EQ(static_cast<TTestItem *>(g->Items(7))->Len().Value(), 10.5);
        EXPECT_EQ(static_cast<TTestItem *>(g->Items(3))->Len().Expression(), QStringLiteral("L/2"));
        EXPECT_FALSE(g->Items(4)->Enabled());
        EXPECT_TRUE(g->Items(5)->Enabled());
    }
}

TEST_F(StreamTest, AnEmptyRootWritesTheTypeIdZeroOnly)
{
    TStreamer w;
    w.CreateMemory();
    w.WriteItem(nullptr);
    // CreateMemory puts no reserved word in front: the stream holds just the version and the id 0,
    // which stands for no item.
    EXPECT_EQ(static_cast<QBuffer &>(w.Stream()).data(), Int32(4098) + Int32(0));
    // Goes back to the start for reading; the version must be known again before the first item is
    // read.
    w.ResetMemory();
    EXPECT_EQ(w.Version(), 4098);
    EXPECT_EQ(w.ReadItem(nullptr), nullptr);
}

// An item stored as version 49 leaves out fields that came later, and these come back with their
// defaults: the layer 4 is lost and reads as 0, while the laser flag survives.
TEST_F(StreamTest, ItemBaseFieldsAreGatedByTheStoreVersion)
{
    TTestOldVersionItem item;
    item.SetLayer(4);
    item.UseZLaser().SetValue(true);
    item.SetEnabled(false);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteItemToStream(buffer, &item);
    // This function writes no file header, so the id comes first and the version at offset 4 is
    // the item's own.
    EXPECT_EQ(buffer.data().mid(4, 4), Int32(49));
    // Reading continues from the buffer's current position, which is at the end after writing.
    buffer.seek(0);
    std::unique_ptr<TItemBase> back = ReadItemFromStream(buffer, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Layer(), 0);
    EXPECT_TRUE(back->UseZLaser().Value());
    // Below version 52 the enabled state travels in the existence parameter.
    EXPECT_FALSE(back->Enabled());
    EXPECT_TRUE(back->Existance().Value());

    // Version 47 without existence and layer: a plain item.
    TStreamer s;
    auto plain = ReadData(Int32(4098) + TestItemRecord(1), s);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->Enabled());
}

TEST_F(StreamTest, FindItemByIdAnswersItemsOnly)
{
    TTestItem item;
    EXPECT_EQ(FindItemById(item.Id()), &item);
    TExpDouble parameter;
    // Parameters have ids of their own in the same lookup. Such an id is found but is not an item,
    // which is reported as an error, whereas the id 0 simply gives null.
    EXPECT_THROW(FindItemById(parameter.Id()), EInvalidCast);
    EXPECT_EQ(FindItemById(0), nullptr);
}

// A save that fails must leave the earlier document byte for byte as it was and raise an error
// with the file's path.
TEST_F(StreamTest, OnAFullDiskADocumentKeepsItsOriginalAndTheErrorNamesIt)
{
    TFullDisk disk;
    if (!disk.Ready())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    const QByteArray original = Int32(4098) + QByteArray("the document before");
    // The original is written before the disk is filled; afterwards there would be no room for it.
    disk.Put("w.ldf", original);
    disk.Fill();
    TTestGroup root;
    root.SetInfo(QStringLiteral("Platte"));
    TStreamer w;
    w.SetSaveCompressed(false);
    w.CreateFile(disk.FilePath("w.ldf"));
    w.WriteItem(&root);
    try {
        // The error is expected on closing, not on creating or writing, as both of those calls
        // stand outside the try block.
        w.CloseFile();
        FAIL() << "the save on a full disk reported success";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(disk.FilePath("w.ldf"))) << e.what();
    }
    EXPECT_EQ(disk.Get("w.ldf"), original);
    // The folder may hold nothing but the document, so a failed save leaves no partial file
    // behind.
    EXPECT_EQ(disk.Files(), QStringList { "w.ldf" });
}

TEST_F(StreamTest, AFileShorterThanItsHeaderIsRefusedNamingTheFile)
{
    // Such a file is what a lost save leaves: it never loads as an empty document.
    for (const QByteArray &data : { QByteArray(), QByteArray("\x02", 1), QByteArray("\x02\x10\0", 3) }) {
        SCOPED_TRACE(data.size());
        TStreamer s;
        try {
            s.OpenData(data, QStringLiteral("/x/short.ldf"));
            ADD_FAILURE() << "no error";
        } catch (const EReadError &e) {
            EXPECT_TRUE(e.Message().startsWith("/x/short.ldf: ")) << e.what();
        }
    }
}

TEST_F(StreamTest, ATruncatedDocumentNamesFileAndPositionInGerman)
{
    TTestGroup root;
    for (int i = 0; i < 3; ++i)
        root.AddElement(std::make_unique<TTestItem>());
    TStreamer w;
    w.CreateMemory();
    w.WriteItem(&root);
    const QByteArray whole = static_cast<QBuffer &>(w.Stream()).data();
    // The version, the group and the first items remain intact, so the error arises while reading
    // items and not in the header.
    const QByteArray cut = whole.left(whole.size() - 5); // the version first, as in a file
    TStreamer r;
    r.OpenData(cut, QStringLiteral("/x/cut.ldf"));
    try {
        r.ReadItem(nullptr);
        FAIL() << "no error";
    } catch (const EReadError &e) {
        // Where it ended, and that it ends early: a cut file, not a damaged one.
        EXPECT_EQ(e.Message(), QStringLiteral("/x/cut.ldf: Stream-Lesefehler an Position %1: die Datei endet vorzeitig "
                                              "(abgeschnitten)")
                                   .arg(cut.size()));
    }
}

// Wherever a document is cut off (inside its header, inside a value, between two items)
// the reader says that the file ends early, naming the file and where it ends.
TEST_F(StreamTest, ADocumentCutAtAnyPositionIsToldToEndEarly)
{
    TTestGroup root;
    for (int i = 0; i < 2; ++i)
        root.AddElement(std::make_unique<TTestItem>());
    TStreamer w;
    w.CreateMemory();
    w.WriteItem(&root);
    const QByteArray whole = static_cast<QBuffer &>(w.Stream()).data();
    // Makes sure that the loop really covers a document with several records.
    ASSERT_GT(whole.size(), 100);
    QStringList wrong;
    // Starts with an empty file and ends one byte short of the whole; a new reader each time keeps
    // one attempt from affecting the next.
    for (qsizetype at = 0; at < whole.size(); ++at) {
        TStreamer r;
        QString told;
        try {
            r.OpenData(whole.left(at), QStringLiteral("/x/cut.ldf"));
            r.ReadItem(nullptr);
        } catch (const Exception &e) {
            told = e.Message();
        }
        // The position in the middle of the message changes with each cut, so only the beginning
        // and the end are compared. An empty text means that nothing was thrown, and is listed as
        // (read).
        if (!told.startsWith(QStringLiteral("/x/cut.ldf: "))
            || !told.endsWith(QStringLiteral(": die Datei endet vorzeitig (abgeschnitten)")))
            wrong << QStringLiteral("%1: %2").arg(at).arg(told.isEmpty() ? QStringLiteral("(read)") : told);
    }
    // All positions that went wrong are reported together, which shows a pattern that a stop at
    // the first one would hide.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    // The whole document reads.
    TStreamer r;
    r.OpenData(whole, QStringLiteral("/x/whole.ldf"));
    EXPECT_NE(r.ReadItem(nullptr), nullptr);
}

// A text file given a document's name is told as such, naming the file, whatever its
// first bytes make of the header (a skip form past the end, a skip form inside a long
// text, a negative word read as the old format), instead of a bare stream read error.
TEST_F(StreamTest, ATextFileIsToldToBeNoDocument)
{
    const struct {
        const char *Name;
        QByteArray Data;
    } cases[] = {
        { "short text", QByteArray("Einkaufsliste\nHolz, Leim, Schrauben\n") },
        { "long text", QByteArray("Zeile mit Text\r\n").repeated(3000) },
        { "umlaut in the first word", QByteArray("Tür\tgriff\n") },
        { "four characters", QByteArray("abcd") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TStreamer s;
        try {
            s.OpenData(c.Data, QStringLiteral("/x/liste.ldf"));
            // Depending on the first bytes, the error may come from opening or from reading; both
            // calls are in the try block, and the message must be the same.
            s.ReadItem(nullptr);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("/x/liste.ldf: keine Dokumentdatei, sondern eine Textdatei"));
        }
    }
}
