/*
 * Tests the palette storage, which keeps pages and their items as XML elements and streams
 * components into and out of them. Items go from component to element to file and back, and older
 * RS02 files, built here byte by byte, are converted on loading. Two slots, a static and a
 * temporary one, each have their own document and file name, and SetUseTemp chooses which one the
 * calls work on. Further tests damage files or alter the document directly and check that counts,
 * error messages and lookups still agree with the elements present.
 */
#include "Common/OvCustomPaletteStorage.h"

#include "EkComponentStreamTest.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Records the two hooks that the base class calls, so that tests can see whether a load was
// completed and which items came and went.
class TCountingStorage : public TCustomPaletteStorage
{
public:
    using TCustomPaletteStorage::TCustomPaletteStorage;
    // Goes up for a missing file too, which loads as an empty document, but stays 0 when a load
    // throws.
    int AfterLoadCalls = 0;
    QStringList Notifications;

protected:
    void AfterLoad() override { ++AfterLoadCalls; }
    // Logs the name the item has at the moment of the call: a loaded item gives "insert Drill", a
    // newly created one without a name just "insert ".
    void ItemNotification(QObject *Item, TItemOperation Operation) override
    {
        Notifications.append((Operation == TItemOperation::opInsert ? QStringLiteral("insert ")
                                                                    : QStringLiteral("remove "))
            + Item->objectName());
    }
};

// Writes an old store: sections (key, name), then values (key, name, type, payload).
class TRs02Builder
{
public:
    struct TValue {
        // Refers to a section by its key and not by its position, so values of several sections
        // may be mixed in any order.
        quint16 Key;
        QByteArray Name;
        // Decides how the payload is laid out: the tests use 1 for text, 2 for a component in text
        // form and 3 for a 32-bit number. 4 is rejected as unknown.
        quint16 Type;
        QByteArray Payload; // already in its stored form
    };
    std::vector<std::pair<quint16, QByteArray>> Sections;
    std::vector<TValue> Values;

    // The prefix counts bytes, so "S\xe4ge" gives the number 4 followed by four bytes.
    static QByteArray Text(const QByteArray &text) { return Int32(text.size()) + text; }
    // Copies the number in the byte order of the machine running the test.
    static QByteArray Int32(qint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }
    static QByteArray UInt16(quint16 v)
    {
        return QByteArray(reinterpret_cast<const char *>(&v), 2);
    }

    // Puts the mark and two 16-bit counts in front, 8 bytes in all, then all sections, then all
    // values. Name lengths take a single byte, so names have to stay below 256 bytes. The counts
    // come from the vectors, so a store with a wrong count must be written by hand.
    QByteArray Build() const
    {
        QByteArray data("RS02");
        data += UInt16(quint16(Sections.size())) + UInt16(quint16(Values.size()));
        for (const auto &[key, name] : Sections)
            data += UInt16(key) + UInt16(0) + char(name.size()) + name;
        for (const TValue &v : Values)
            data += UInt16(v.Key) + char(v.Name.size()) + v.Name + UInt16(v.Type) + v.Payload;
        return data;
    }
};

class PaletteStorage : public ComponentStream
{
protected:
    // Each test gets its own directory, removed with the fixture, so equal file names in different
    // tests don't meet.
    QTemporaryDir Dir;
    // The file object is closed on return, so the data is complete on disk before the caller uses
    // the path.
    QString Write(const char *name, const QByteArray &data)
    {
        const QString path = Dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
};

TEST_F(PaletteStorage, NewStorageReadsDefaultsAndCreatesWhatItReads)
{
    TCountingStorage storage;
    EXPECT_EQ(storage.PageCount(), 0);
    // Asking for the caption of a page that doesn't exist yields the default text and also adds
    // the element, as the next check shows. The count has to be read before this call.
    EXPECT_EQ(storage.GetPageCaption(0), QStringLiteral("Page 0"));
    EXPECT_FALSE(storage.PagesNode().firstChildElement(QStringLiteral("page0")).isNull());
    // A missing file is no error: the document becomes empty, dropping the page0 element made
    // above, and AfterLoad still runs.
    storage.LoadStorage(Dir.filePath(QStringLiteral("missing.xml")));
    EXPECT_EQ(storage.AfterLoadCalls, 1);
    EXPECT_TRUE(storage.Document().documentElement().firstChildElement().isNull());
    storage.SetFileName(QStringLiteral("tools"));
    EXPECT_EQ(storage.FileName(), QStringLiteral("tools.xml"));
}

TEST_F(PaletteStorage, CountsRemoveSurplusElementsAndSkipDefaults)
{
    // PageNode creates page0 to page3; lowering the count to 2 must then delete page2 and page3
    // from the document, not just change the number.
    TCountingStorage storage;
    for (int i = 0; i < 4; ++i)
        storage.PageNode(i);
    storage.SetPageCount(2);
    EXPECT_EQ(storage.PageCount(), 2);
    EXPECT_TRUE(storage.PagesNode().firstChildElement(QStringLiteral("page2")).isNull());
    EXPECT_TRUE(storage.PagesNode().firstChildElement(QStringLiteral("page3")).isNull());
    EXPECT_FALSE(storage.PagesNode().firstChildElement(QStringLiteral("page1")).isNull());

    storage.ClearStorage();
    // Zero is the default and is expressed by leaving the attribute out.
    storage.SetPageItemCount(0, 0);
    EXPECT_FALSE(storage.PageNode(0).hasAttribute(QStringLiteral("count")));
    EXPECT_EQ(storage.GetPageItemCount(0), 0);
}

TEST_F(PaletteStorage, StoringTwiceKeepsTheLastObjectAndFileRoundTrips)
{
    TCountingStorage storage;
    // Both components have the same name and differ in speed, so the 2 read back later proves that
    // the second replaced the first.
    TTestChild first, second;
    first.setObjectName(QStringLiteral("Drill"));
    first.SetSpeed(1);
    second.setObjectName(QStringLiteral("Drill"));
    second.SetSpeed(2);
    storage.SetPageCount(1);
    storage.SetPageCaption(0, QStringLiteral("Bohren"));
    storage.SetPageItemCount(0, 1);
    storage.StorePageItem(0, 0, &first);
    storage.StorePageItem(0, 0, &second);
    EXPECT_EQ(storage.PageItemNode(0, 0).elementsByTagName(QStringLiteral("object")).size(), 1);

    const QString path = Dir.filePath(QStringLiteral("pal.xml"));
    storage.SaveStorage(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE<\0?\0x\0m\0l\0"));
    // Skips the two bytes of the byte order mark and halves the rest, since each UTF-16 unit takes
    // two bytes.
    EXPECT_TRUE(QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                    .startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")));

    // Loaded items become children of this object, so it is declared before the storage and
    // outlives it.
    QObject owner;
    TCountingStorage loaded(&owner);
    loaded.LoadStorage(path);
    EXPECT_EQ(loaded.GetPageCaption(0), QStringLiteral("Bohren"));
    QObject *item = loaded.LoadPageItem(0, 0);
    ASSERT_NE(qobject_cast<TTestChild *>(item), nullptr);
    EXPECT_EQ(item->parent(), &owner);
    EXPECT_EQ(static_cast<TTestChild *>(item)->Speed(), 2);
    EXPECT_EQ(loaded.Notifications, QStringList({ QStringLiteral("insert Drill") }));
    // The owner already holds a component of that name.
    EXPECT_THROW(loaded.LoadPageItem(0, 0), Exception);
    loaded.ReleaseItem(item);
    EXPECT_EQ(loaded.Notifications.last(), QStringLiteral("remove Drill"));
}

TEST_F(PaletteStorage, OldStoreConvertsIntoThePalette)
{
    TTestChild tool;
    tool.setObjectName(QStringLiteral("Saw"));
    tool.SetSpeed(3000);
    TRs02Builder store;
    // Key 1 stands for page index 3, key 2 for the general section, whose values end up at the
    // root or, for Count, as the number of pages.
    store.Sections = { { 1, "Page3" }, { 2, "General" } };
    // Item0 occurs twice on purpose: the text value becomes the Name attribute of the item
    // element, the component value its object.
    store.Values = {
        { 1, "Item0", 1, TRs02Builder::Text("S\xe4ge") },
        { 1, "Caption", 1, TRs02Builder::Text("Sägen") },
        { 2, "Links", 1, TRs02Builder::Text("first\r\nsecond\nthird") },
        { 1, "Item0", 2, TRs02Builder::Text(ComponentToData(tool)) },
        { 2, "Count", 3, TRs02Builder::Int32(4) },
        { 1, "Count", 3, TRs02Builder::Int32(1) },
    };
    // Replaces the caption with one that holds ä as the single byte E4, the form in which the
    // converter has to read it.
    store.Values[1].Payload = TRs02Builder::Text("S\xe4gen");
    const QString path = Write("old.pal", store.Build());
    ASSERT_TRUE(TRStoXMLConverter::CheckFormat(path));

    QObject owner;
    TCountingStorage storage(&owner);
    storage.LoadStorage(path);
    EXPECT_EQ(
        storage.PageItemNode(3, 0).attribute(QStringLiteral("Name")), QStringLiteral("S\u00e4ge"));
    EXPECT_EQ(storage.GetPageCaption(3), QStringLiteral("S\u00e4gen"));
    // The 4 comes from Count in the general section and covers page index 3, although the store
    // has a section for that page alone.
    EXPECT_EQ(storage.PageCount(), 4);
    EXPECT_EQ(storage.GetPageItemCount(3), 1);
    const QDomElement links = storage.RootNode().firstChildElement(QStringLiteral("links"));
    // Both \r\n and a bare \n end a line, so the text yields three child elements.
    ASSERT_EQ(links.childNodes().size(), 3);
    EXPECT_EQ(links.childNodes().at(1).toElement().text(), QStringLiteral("second"));
    QObject *item = storage.LoadPageItem(3, 0);
    ASSERT_NE(qobject_cast<TTestChild *>(item), nullptr);
    EXPECT_EQ(static_cast<TTestChild *>(item)->Speed(), 3000);
}

TEST_F(PaletteStorage, BrokenOldStoresFailAndAreNeverReadAsXml)
{
    TRs02Builder good;
    good.Sections = { { 1, "Page0" } };
    good.Values = { { 1, "Count", 3, TRs02Builder::Int32(1) } };
    // Each broken store is a copy of the good one with one thing changed, so the error can be
    // traced to that change.
    TRs02Builder badType = good;
    badType.Values[0].Type = 4;
    TRs02Builder huge = good;
    // Announces 2147483632 bytes of text with none following; the reader must report a read error.
    huge.Values = { { 1, "Item0", 1, TRs02Builder::Int32(0x7FFFFFF0) } };
    TRs02Builder missingKey = good;
    missingKey.Values[0].Key = 9;
    // The good store has 32 bytes: 8 for the header, 10 for the section and 14 for the value. Cut
    // to 10 bytes, it ends right after the section's key, so reading fails in the middle of an
    // entry.
    const struct {
        const char *Name;
        QByteArray Data;
        const char *Message;
    } cases[] = {
        { "trailing", good.Build() + "x", "Ungültige Daten nach dem letzten Eintrag" },
        { "type4", badType.Build(), "ungültiger Datentyp" },
        { "hugeLength", huge.Build(), "Stream-Lesefehler" },
        { "missingKey", missingKey.Build(), "Abschnittsschlüssel 9 fehlt" },
        { "truncated", good.Build().left(10), "Stream-Lesefehler" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Write(c.Name, c.Data);
        TCountingStorage storage;
        try {
            storage.LoadStorage(path);
            ADD_FAILURE() << "no error";
        } catch (const Exception &error) {
            // The message has to start with the path, so that the user learns which file is
            // damaged.
            EXPECT_EQ(error.Message(), path + QStringLiteral(": ") + QString::fromUtf8(c.Message));
        }
        EXPECT_EQ(storage.AfterLoadCalls, 0);
    }
    // Three bytes can't hold the four-byte mark, so the file isn't taken for an old store.
    EXPECT_FALSE(TRStoXMLConverter::CheckFormat(Write("short", "RS0")));
    // Digits are read up to the first other character, giving 12 here. The prefix is matched with
    // regard to case, and a name without digits gives -1.
    EXPECT_EQ(
        TRStoXMLConverter::IndexOfName(QStringLiteral("Page12x"), QStringLiteral("Page")), 12);
    EXPECT_EQ(TRStoXMLConverter::IndexOfName(QStringLiteral("page1"), QStringLiteral("Page")), -1);
    EXPECT_EQ(TRStoXMLConverter::IndexOfName(QStringLiteral("Page"), QStringLiteral("Page")), -1);
}

TEST_F(PaletteStorage, StreamRoundTripAndTempSlot)
{
    TCountingStorage storage;
    storage.SetPageCount(2);
    storage.SetPageCaption(1, QStringLiteral("Fräsen"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    storage.SaveToStream(buffer);
    // Saving left the position at the end; without going back, the load would find nothing to
    // read.
    buffer.seek(0);
    storage.SetUseTemp(true);
    EXPECT_EQ(storage.PageCount(), 0); // the temporary slot is its own document
    storage.LoadFromStream(buffer);
    EXPECT_EQ(storage.GetPageCaption(1), QStringLiteral("Fräsen"));
    storage.SetUseTemp(false);
    // Loading into the temporary slot must leave the static document and its two pages as they
    // were.
    EXPECT_EQ(storage.PageCount(), 2);
}

} // namespace

namespace
{

// The file name takes the storage's extension when it has none; the static load works
// on the static slot and gives the temporary one back, also when the file is broken;
// flushing writes every item's current state under the slot's file name.
TEST_F(PaletteStorage, FileNamesStaticLoadAndFlush)
{
    QObject owner;
    TCountingStorage storage(&owner);
    storage.SetFileName(Dir.filePath(QStringLiteral("pal")));
    EXPECT_EQ(storage.FileName(), Dir.filePath(QStringLiteral("pal.xml")));
    storage.SetUseTemp(true);
    // A name that has an extension keeps it; .xml is added only where there is none.
    storage.SetFileName(Dir.filePath(QStringLiteral("page.OvPal")));
    EXPECT_EQ(storage.FileName(), Dir.filePath(QStringLiteral("page.OvPal")));
    EXPECT_EQ(storage.StaticFileName(), Dir.filePath(QStringLiteral("pal.xml")));

    // The explicit length is needed because the data contains zero bytes. The header announces one
    // section and no values, but the file ends there, so loading throws.
    const QString broken = Write("broken.dat", QByteArray("RS02\x01\x00\x00\x00", 8));
    EXPECT_THROW(storage.StaticLoadStorage(broken), Exception);
    EXPECT_TRUE(storage.UseTemp()); // given back after the failure
    // From here on the calls work on the static slot, whose file name is pal.xml.
    storage.SetUseTemp(false);

    QObject *created = storage.CreateItem(QStringLiteral("TTestChild"));
    ASSERT_NE(qobject_cast<TTestChild *>(created), nullptr);
    EXPECT_EQ(created->parent(), &owner);
    EXPECT_EQ(storage.Notifications.last(), QStringLiteral("insert "));
    auto *tool = static_cast<TTestChild *>(created);
    tool->SetSpeed(4);
    storage.SetPageCount(1);
    storage.SetPageItemCount(0, 1);
    storage.StorePageItem(0, 0, tool);
    // The component is released before flushing, so the speed of 4 read back later must come from
    // what StorePageItem put into the document.
    storage.ReleaseItem(tool);

    storage.FlushItems();
    TCountingStorage reread;
    reread.LoadStorage(Dir.filePath(QStringLiteral("pal.xml")));
    // This storage was made without an owner, so the test takes over the loaded item and deletes
    // it itself.
    const std::unique_ptr<QObject> item(reread.LoadPageItem(0, 0));
    ASSERT_NE(qobject_cast<TTestChild *>(item.get()), nullptr);
    EXPECT_EQ(static_cast<TTestChild *>(item.get())->Speed(), 4);
    EXPECT_EQ(reread.GetPageItemCount(0), 1);
}

} // namespace

// Damaged counts in the XML form are bounded by the elements present: unbounded, they
// built 2e8 pages, or (without a count) every page looked up added one more.
TEST_F(PaletteStorage, CountsAreBoundedByTheElementsPresent)
{
    // Claimed counts above the elements present are cut down to them, and a count that can't be
    // read gives way to the number of children: "many" with two children reads as 2. A negative
    // count gives 0. A note is expected only above 1000 pages or 65535 items, so 5 claimed items
    // with one present are corrected silently. Notes number pages from 1, so page0 is "Seite 1".
    const struct {
        const char *Name;
        const char *Xml;
        int Pages;
        int FirstPageItems;
        // What the load tells of the damage (a claim far above what the file holds).
        QStringList Notes;
    } cases[] = {
        { "huge", "<root><palette><pages count=\"200000000\"><page0 count=\"50000000\"><item0/></page0>"
                  "</pages></palette></root>", 1, 1,
            { "die Seitenliste nennt 200000000 Einträge, mehr als 1000; gelesen werden die 1 vorhandenen",
                "Seite 1 nennt 50000000 Einträge, mehr als 65535; gelesen werden die 1 vorhandenen" } },
        { "beyondInt", "<root><palette><pages count=\"1\"><page0 count=\"99999999999\"><item0/></page0>"
                       "</pages></palette></root>", 1, 1,
            { "Seite 1 nennt 99999999999 Einträge, mehr als 65535; gelesen werden die 1 vorhandenen" } },
        { "emptyPlaces", "<root><palette><pages count=\"1\"><page0 count=\"5\"><item0/></page0>"
                         "</pages></palette></root>", 1, 1, {} },
        { "noCount", "<root><palette><pages><x/></pages></palette></root>", 1, 0, {} },
        { "negative", "<root><palette><pages count=\"-5\"><page0/></pages></palette></root>", 0, 0, {} },
        { "junk", "<root><palette><pages count=\"many\"><page0 count=\"2\"><a/><b/></page0><y/>"
                  "</pages></palette></root>", 2, 2, {} },
        { "sound", "<root><palette><pages count=\"2\"><page1 count=\"1\"><item0/></page1><page0/>"
                   "</pages></palette></root>", 2, 0, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TCountingStorage storage;
        const QString file = Write(c.Name, c.Xml);
        storage.LoadStorage(file);
        QStringList expected;
        for (const QString &note : c.Notes)
            expected << QStringLiteral("Palettendatei \"%1\": ").arg(file) + note;
        EXPECT_EQ(storage.LoadNotes(), expected);
        int items = 0;
        // Both conditions ask for the count again on every pass, so if looking up a page added one
        // to the count, this loop would go on growing.
        for (int page = 0; page < storage.PageCount(); ++page)
            for (int item = 0; item < storage.GetPageItemCount(page); ++item)
                ++items; // what every reader of the storage does
        EXPECT_EQ(storage.PageCount(), c.Pages);
        // With no pages there is no first page to ask about, and asking could create one.
        if (c.Pages > 0) {
            EXPECT_EQ(storage.GetPageItemCount(0), c.FirstPageItems);
        }
        EXPECT_LE(items, 4);
    }
}

TEST_F(PaletteStorage, EmptyPagesBelowTheCountSurviveASaveAndLoad)
{
    const QString path = Dir.filePath("sparse.plt");
    {
        TCountingStorage storage;
        // Pages 0 and 1 get no content of their own. Because a load limits the count to the
        // elements present, they must still be saved as elements, or fewer than 3 pages would come
        // back.
        storage.SetPageCount(3);
        storage.SetPageCaption(2, "Last");
        storage.SaveStorage(path);
    }
    TCountingStorage back;
    back.LoadStorage(path);
    EXPECT_EQ(back.PageCount(), 3);
    EXPECT_EQ(back.GetPageCaption(2), "Last");
}

TEST_F(PaletteStorage, AnItemOfAnUnknownClassNamesFilePageAndItem)
{
    const QString path = Write("unknown.plt",
        "<root><palette><pages count=\"2\"><page0/><page1 count=\"2\"><item0/><item1>"
        "<object class=\"TNoSuchTool\" name=\"X\"/></item1></page1></pages></palette></root>");
    TCountingStorage storage;
    storage.LoadStorage(path);
    try {
        // Loading the file succeeds, as the class is not needed until the item is created. The
        // indices count from 0, while the message counts from 1: (1, 1) is reported as "Seite 2,
        // Eintrag 2".
        storage.LoadPageItem(1, 1);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(path + ": Seite 2, Eintrag 2: ")) << e.what();
        EXPECT_TRUE(e.Message().contains("TNoSuchTool")) << e.what();
    }
}

// Pages and items are found through an index of each parent's children: it must find
// what a walk finds (the first of names equal without regard to case) also after the
// document was changed behind its back.
TEST_F(PaletteStorage, LookupsFindWhatAWalkFindsAfterEveryChange)
{
    // One change to a prepared page and the lookup that follows it.
    struct TCase {
        const char *Name;
        std::function<void(TCustomPaletteStorage &)> Change;
        int Item; // looked up on page 0
        QString Mark; // the "m" of the element found; empty: a new element
        // Shows whether the lookup added an element: a hit leaves the number alone, a miss raises
        // it by one.
        int Elements; // the page's item elements afterwards
    };
    // Appends straight to the document, without the storage's item methods, so the index isn't
    // told of the new element.
    const auto element = [](TCustomPaletteStorage &s, const QString &tag, const QString &mark) {
        QDomElement e = s.Document().createElement(tag);
        e.setAttribute(QStringLiteral("m"), mark);
        s.PageNode(0).appendChild(e);
    };
    // Each case starts with four marked elements: item0 a, ITEM0 b, Item1 c and item1 d. Lookup 0
    // gives a and lookup 1 gives c, being the first of their names; lookup 7 finds nothing and
    // appends a fifth. Setting the count to 0 removes the first match of each name, a and c, which
    // leaves b and d, so lookup 0 then gives b.
    const std::vector<TCase> cases {
        { "first of equal names", [](TCustomPaletteStorage &) {}, 0, QStringLiteral("a"), 4 },
        { "name in other case", [](TCustomPaletteStorage &) {}, 1, QStringLiteral("c"), 4 },
        { "missing item appended", [](TCustomPaletteStorage &) {}, 7, QString(), 5 },
        { "first removed by the count reveals the second",
            [](TCustomPaletteStorage &s) { s.SetPageItemCount(0, 0); }, 0, QStringLiteral("b"), 2 },
        { "appended behind the index's back",
            [&](TCustomPaletteStorage &s) {
                // The name differs in case from the one the storage creates, yet lookup 7 must
                // find it and not append another.
                element(s, QStringLiteral("Item7"), QStringLiteral("x"));
            },
            7, QStringLiteral("x"), 5 },
        { "removed behind the index's back",
            [](TCustomPaletteStorage &s) {
                // A QDomElement is a handle to a shared node, so removing the child here alters
                // the storage's own document.
                QDomElement page = s.PageNode(0);
                page.removeChild(page.firstChildElement());
            },
            0, QStringLiteral("b"), 3 },
        { "renamed behind the index's back",
            [](TCustomPaletteStorage &s) {
                // The renamed element stays in the page, so the number remains 4, but it must no
                // longer answer to its former name.
                s.PageNode(0).firstChildElement().setTagName(QStringLiteral("old"));
            },
            0, QStringLiteral("b"), 4 },
        { "document replaced",
            [](TCustomPaletteStorage &s) {
                QDomDocument other;
                other.setContent(QStringLiteral("<root><palette><pages><page0><item0 m=\"z\"/>"
                                                "</page0></pages></palette></root>"));
                // Document returns a reference, so this replaces the whole tree; anything the
                // index remembers belongs to the old one.
                s.Document() = other;
            },
            0, QStringLiteral("z"), 1 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TCountingStorage storage;
        element(storage, QStringLiteral("item0"), QStringLiteral("a"));
        element(storage, QStringLiteral("ITEM0"), QStringLiteral("b"));
        element(storage, QStringLiteral("Item1"), QStringLiteral("c"));
        element(storage, QStringLiteral("item1"), QStringLiteral("d"));
        storage.PageItemNode(0, 0); // the index is built before the change
        storage.PageItemNode(0, 1);
        c.Change(storage);
        const QDomElement found = storage.PageItemNode(0, c.Item);
        // A new element has no mark, and a missing attribute reads as an empty string, which
        // equals the empty Mark of that case.
        EXPECT_EQ(found.attribute(QStringLiteral("m")), c.Mark);
        // An element still held from a replaced document would have another parent and fail here.
        EXPECT_EQ(found.parentNode(), storage.PageNode(0));
        EXPECT_EQ(storage.PageNode(0).childNodes().count(), c.Elements);
        // A second lookup finds the same element and adds none.
        EXPECT_EQ(storage.PageItemNode(0, c.Item), found);
        EXPECT_EQ(storage.PageNode(0).childNodes().count(), c.Elements);
    }
}
