#include "MachineConfigTestDoubles.h"

#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "MachineConfig/Types/OvStableXmlText.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
TCfgBaseToolAction *PaletteAddDrill(TToolPaletteStorage &Storage, int Item, const QString &Id, double Diameter)
{
    auto *action = qobject_cast<TCfgBaseToolAction *>(Storage.CreateItem(QStringLiteral("TCfgBaseToolAction")));
    auto drill = std::make_unique<TDrillTool>();
    drill->SetIdentifier(Id);
    drill->SetDescription(QStringLiteral("Bohrer %1").arg(Diameter));
    drill->SetDiameter(Diameter);
    drill->SetLength(57);
    action->SetTool(std::move(drill));
    Storage.StorePageItem(0, Item, action);
    return action;
}

QByteArray PaletteReadFile(const QString &Name)
{
    QFile f(Name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
} // namespace

TEST(OvToolPaletteStorage, ToolFileRoundTripInUtf16)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tools.OvTLS"));
    {
        QObject owner;
        TToolPaletteStorage storage(&owner);
        storage.SetPageCount(1);
        storage.SetPageItemCount(0, 2);
        PaletteAddDrill(storage, 0, QStringLiteral("ID_D5"), 5);
        TCfgBaseToolAction *second = PaletteAddDrill(storage, 1, QStringLiteral("ID_D8"), 8);
        EXPECT_EQ(second->Hint(), QStringLiteral("Bohrer 8"));
        second->Tool()->RegisterTool();
        storage.SaveStorage(name);
        EXPECT_EQ(ToolRegister().FindTool(QStringLiteral("ID_D8")), second->Tool());
    }
    EXPECT_EQ(ToolRegister().FindTool(QStringLiteral("ID_D8")), nullptr); // entries free their tools
    const QByteArray data = PaletteReadFile(name);
    ASSERT_GT(data.size(), 2);
    EXPECT_EQ(data.left(2), QByteArray("\xFF\xFE"));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData() + 2), (data.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<links")));
    EXPECT_FALSE(text.contains(QStringLiteral("<palette>\n  <palette")));
    EXPECT_TRUE(text.contains(QStringLiteral("Name=\"ID_D5\"")));

    QObject owner;
    TToolPaletteStorage storage(&owner);
    storage.LoadStorage(name);
    auto *tool = qobject_cast<TDrillTool *>(ToolRegister().FindTool(QStringLiteral("id_d8")));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetDiameter(), 8);
    EXPECT_EQ(tool->parent()->objectName(), QStringLiteral("ID_D8"));
    EXPECT_TRUE(storage.Warnings().isEmpty());
}

TEST(OvToolPaletteStorage, ASecondEntryOfTheSameToolIsKeptUnderANewIdentifier)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("twice.OvTLS"));
    {
        QObject owner;
        TToolPaletteStorage storage(&owner);
        storage.SetPageCount(1);
        storage.SetPageItemCount(0, 2);
        PaletteAddDrill(storage, 0, QStringLiteral("ID_SAME"), 5);
        PaletteAddDrill(storage, 1, QStringLiteral("ID_OTHER"), 8);
        storage.SaveStorage(name);
    }
    // Make the second entry name the first's tool.
    QByteArray data = PaletteReadFile(name);
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData() + 2), (data.size() - 2) / 2);
    text.replace(QStringLiteral("ID_OTHER"), QStringLiteral("ID_SAME"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    f.close();

    QObject owner;
    TToolPaletteStorage storage(&owner);
    storage.LoadStorage(name);
    ASSERT_EQ(storage.Warnings().size(), 1);
    EXPECT_TRUE(storage.Warnings().at(0).contains(QStringLiteral("ID_SAME"))) << storage.Warnings().at(0).toStdString();
    auto *first = qobject_cast<TDrillTool *>(ToolRegister().FindTool(QStringLiteral("ID_SAME")));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDiameter(), 5);
    int drills = 0;
    for (QObject *child : owner.children())
        if (auto *action = qobject_cast<TCfgBaseToolAction *>(child))
            drills += action->Tool() != nullptr;
    EXPECT_EQ(drills, 2); // the second tool is not lost
}

TEST(OvToolPaletteStorage, LinksAreReadWhateverTheirCase)
{
    QObject owner;
    TToolPaletteStorage storage(&owner);
    QBuffer buffer;
    buffer.setData("<root><palette><pages count=\"0\"/><Links><Link>ID_P=ID_T/</Link><link>ID_Q=</link></Links></palette></root>");
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    storage.LoadFromStream(buffer);
    EXPECT_EQ(storage.LinkLines(), QStringList({ "ID_P=ID_T/", "ID_Q=" }));
}

namespace
{
QStringList RegisteredToolIds()
{
    QStringList ids;
    for (int i = 0; i < ToolRegister().ToolCount(); ++i)
        ids << ToolRegister().GetTool(i)->GetIdentifier();
    return ids;
}

int ToolEntries(const QObject &Owner)
{
    int count = 0;
    for (const QObject *child : Owner.children())
        count += qobject_cast<const TCfgBaseToolAction *>(child) != nullptr;
    return count;
}
} // namespace

TEST(OvToolPaletteStorage, EntriesAskedForAgainAreTheLoadedEntries)
{
    // A palette frame builds its pages by asking for every entry; a second frame on the
    // same storage (the configuration window opened again) gets the same entries, not
    // second copies under new identifiers.
    QObject owner;
    TToolPaletteStorage storage(&owner);
    storage.LoadStorage(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvTLS"));
    ASSERT_TRUE(storage.Warnings().isEmpty()) << storage.Warnings().join('\n').toStdString();
    const QStringList ids = RegisteredToolIds();
    const int entries = ToolEntries(owner);
    ASSERT_GE(entries, 3);
    int warnings = 0;
    storage.OnWarning = [&warnings](const QString &) { ++warnings; };
    for (int pass = 0; pass < 3; ++pass) {
        QList<QObject *> items;
        for (int page = 0; page < storage.PageCount(); ++page)
            for (int item = 0; item < storage.GetPageItemCount(page); ++item)
                items << storage.LoadPageItem(page, item);
        EXPECT_EQ(items.size(), entries);
        EXPECT_EQ(QSet<QObject *>(items.begin(), items.end()).size(), entries) << "pass " << pass;
        for (QObject *item : items)
            EXPECT_EQ(item->parent(), &owner);
    }
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(ToolEntries(owner), entries);
    EXPECT_EQ(RegisteredToolIds(), ids);
}

TEST(OvToolPaletteStorage, ClearItemsFreesEveryEntryOfTheSampleTools)
{
    // Freeing entries changes the owner's list of children while they are freed; every
    // entry must go, and no freed one may be read (the sample holds far more than two).
    const int registered = ToolRegister().ToolCount();
    QObject owner;
    TToolPaletteStorage storage(&owner);
    storage.LoadStorage(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvTLS"));
    ASSERT_GE(ToolEntries(owner), 3);
    auto *other = new QObject(&owner); // not an entry: stays
    storage.ClearItems();
    EXPECT_EQ(ToolEntries(owner), 0);
    EXPECT_EQ(ToolRegister().ToolCount(), registered);
    EXPECT_EQ(owner.children(), (QObjectList { &storage, other }));
    // The same file loads again after the clear, under its own identifiers.
    storage.LoadStorage(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvTLS"));
    EXPECT_TRUE(storage.Warnings().isEmpty()) << storage.Warnings().join('\n').toStdString();
    storage.ClearItems();
    EXPECT_EQ(ToolEntries(owner), 0);
}

// A damaged tool file loads at once (its counts are bounded by the elements present),
// and an entry of an unknown class names file, page and entry.
TEST(OvToolPaletteStorage, DamagedCountsLoadAtOnceAndAnUnknownClassIsNamed)
{
    QTemporaryDir dir;
    const struct {
        const char *Name;
        const char *Xml;
        const char *Message;
    } cases[] = {
        { "huge.OvTLS", "<root><palette><pages count=\"200000000\"><page0 count=\"50000000\"/></pages></palette></root>", nullptr },
        { "counting.OvTLS", "<root><palette><pages><x/></pages></palette></root>", nullptr },
        { "unknown.OvTLS", "<root><palette><pages count=\"1\"><page0 count=\"1\"><item0><object class=\"TNoSuchTool\"/>"
                           "</item0></page0></pages></palette></root>", ": Seite 1, Eintrag 1: " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = dir.filePath(QString::fromLatin1(c.Name));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Xml);
        file.close();
        QObject owner;
        TToolPaletteStorage storage(&owner);
        QElapsedTimer watch;
        watch.start();
        try {
            storage.LoadStorage(name);
            EXPECT_EQ(c.Message, nullptr) << "no error";
        } catch (const Exception &e) {
            ASSERT_NE(c.Message, nullptr) << e.what();
            EXPECT_TRUE(e.Message().startsWith(name + QString::fromLatin1(c.Message))) << e.what();
            EXPECT_TRUE(e.Message().contains("TNoSuchTool")) << e.what();
        }
        EXPECT_LT(watch.elapsed(), 5000);
        EXPECT_LE(storage.PageCount(), 1);
    }
}

TEST(OvToolLoader, FileLoaderFillsTheFlatMachineFromFilesAndLeavesNoMachine)
{
    QTemporaryDir dir;
    const QString tools = dir.filePath(QStringLiteral("m.OvTLS"));
    const QString machineFile = dir.filePath(QStringLiteral("m.OvMDF"));
    const QString fitting = dir.filePath(QStringLiteral("m.OvTCF"));
    {
        QObject owner;
        TToolPaletteStorage storage(&owner);
        storage.SetPageCount(1);
        storage.SetPageItemCount(0, 1);
        PaletteAddDrill(storage, 0, QStringLiteral("ID_D5"), 5);
        storage.SaveStorage(tools);
    }
    {
        TStandardMachine machine;
        for (int c = 0; c < 3; ++c)
            machine.Axes()->AddAxis()->SetTypeID(c);
        TMachineTable *table = machine.Tables()->AddTable();
        table->Edges()->AddEdge();
        table->Fields()->AddField();
        auto unit = std::make_unique<TTestUnit>();
        TTestPlace *place = unit->AddPlace();
        place->SetToolPlaceNr(QStringLiteral("3"));
        place->SetIdentifier(QStringLiteral("ID_PLACE"));
        machine.InsertUnit(std::move(unit));
        SaveMachineFile(machineFile, machine, true);
        QFile f(fitting);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID_PLACE=ID_D5\r\n");
    }
    ASSERT_EQ(MachineHandler().Machine(), nullptr);
    TMachineConfig config;
    {
        TToolFileLoader loader;
        loader.LoadConfiguration(machineFile, tools, fitting);
        EXPECT_EQ(MachineHandler().Machine(), loader.Machine());
        loader.LoadMachineConfig(config);
    }
    EXPECT_EQ(MachineHandler().Machine(), nullptr);
    EXPECT_EQ(ToolRegister().FindTool(QStringLiteral("ID_D5")), nullptr);
    EXPECT_EQ(config.TableCount(), 1);
    EXPECT_EQ(config.EdgeCount(), 1);
    EXPECT_EQ(config.FieldCount(), 1);
    ASSERT_EQ(config.ToolCount(), 1);
    EXPECT_EQ(config.Tool(1).Durchmesser, 5);
    EXPECT_EQ(config.Tool(1).WerkzeugNr, 3);

    TToolFileLoader broken;
    EXPECT_THROW(broken.LoadConfiguration(dir.filePath(QStringLiteral("none/x.OvMDF")), tools, {}), Exception);
    EXPECT_EQ(MachineHandler().Machine(), nullptr);
    EXPECT_EQ(ToolRegister().FindTool(QStringLiteral("ID_D5")), nullptr);
}

TEST(OvCfgToolActions, TheEntryIsItsToolsParentAction)
{
    TCfgBaseToolAction action;
    action.SetImageIndex(4);
    auto drill = std::make_unique<TDrillTool>();
    drill->SetDescription(QStringLiteral("Bohrer"));
    TDrillTool *tool = drill.get();
    action.SetTool(std::move(drill));
    EXPECT_EQ(tool->ParentAction(), &action);
    EXPECT_EQ(action.Hint(), QStringLiteral("Bohrer"));
    EXPECT_EQ(tool->GetImageIndex(), 4);
    EXPECT_EQ(tool->ToolHolder()->GetImageIndex(), 4); // the internal holder shows its tool's symbol
    tool->SetDescription(QStringLiteral("Bohrer 5"));
    EXPECT_EQ(action.Hint(), QStringLiteral("Bohrer 5"));
    std::unique_ptr<TAbstractTool> removed = action.RemoveTool();
    EXPECT_EQ(removed->ParentAction(), nullptr);
    EXPECT_EQ(removed->GetImageIndex(), -1);
}

TEST(StableXmlText, AttributesInAFixedOrderWhateverTheirInsertion)
{
    // Two elements with the same attributes set in opposite orders are written alike;
    // the streaming names come first, the rest by name; texts and values escaped.
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);
    const QStringList names { "zeta", "flags", "Name", "class", "alpha", "name", "type", "count" };
    for (int pass = 0; pass < 2; ++pass) {
        QDomElement element = document.createElement(QStringLiteral("object"));
        for (int i = 0; i < names.size(); ++i) {
            const QString &attribute = pass == 0 ? names[i] : names[names.size() - 1 - i];
            element.setAttribute(attribute, attribute == QLatin1String("zeta") ? QStringLiteral("a\"<&>\nb") : attribute);
        }
        root.appendChild(element);
    }
    QDomElement prop = document.createElement(QStringLiteral("prop"));
    prop.appendChild(document.createTextNode(QStringLiteral("x < y & \"z\"")));
    root.appendChild(prop);
    root.appendChild(document.createElement(QStringLiteral("links")));
    const QString object = QStringLiteral(
        "  <object class=\"class\" name=\"name\" type=\"type\" flags=\"flags\" count=\"count\" Name=\"Name\" "
        "alpha=\"alpha\" zeta=\"a&quot;&lt;&amp;&gt;&#xa;b\"/>\n");
    const QString expected = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<root>\n") + object + object
        + QStringLiteral("  <prop>x &lt; y &amp; \"z\"</prop>\n  <links/>\n</root>\n");
    EXPECT_EQ(StableXmlText(document, QStringLiteral("UTF-16")), expected);

    // What it writes reads back to the same document.
    const QByteArray bytes = StableXmlUtf16Bytes(document);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    QDomDocument again;
    ASSERT_TRUE(again.setContent(bytes));
    EXPECT_EQ(StableXmlUtf16Bytes(again), bytes);
    EXPECT_EQ(again.documentElement().firstChildElement().attribute(QStringLiteral("zeta")), QStringLiteral("a\"<&>\nb"));
}

namespace
{
QStringList PaletteTextLines(const QByteArray &Utf16)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(Utf16.constData() + 2), (Utf16.size() - 2) / 2)
        .split(QLatin1Char('\n'));
}
} // namespace

// Saving a change of one tool writes that change and nothing else: the sample's routers,
// fitted in holders of the palette, keep their entries as the file has them, with or
// without a clamping length of their own taper.
TEST(OvToolPaletteStorage, SavingAChangedToolWritesOnlyThatChange)
{
    const QString sample = QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvTLS");
    const QStringList sampleLines = PaletteTextLines(PaletteReadFile(sample));
    // The sample as it is, and with a taper length written for the router FR_01.
    QStringList withLength = sampleLines;
    const qsizetype holder = withLength.indexOf(
        QRegularExpression(QStringLiteral(".*ToolHolder.Identifier.*>FR_01_A<.*")));
    ASSERT_GT(holder, 0);
    withLength.insert(holder + 1,
        QString(withLength[holder]).replace(QRegularExpression(QStringLiteral("<prop .*")),
            QStringLiteral("<prop name=\"ToolHolder.ToolTipLength\" type=\"vaExtended\">65</prop>")));
    for (const QStringList &before : { sampleLines, withLength }) {
        SCOPED_TRACE(before.size());
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("Sample.OvTLS"));
        {
            const QString text = before.join(QLatin1Char('\n'));
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("\xFF\xFE");
            file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        }
        QObject owner;
        TToolPaletteStorage storage(&owner);
        storage.SetFileName(copy);
        storage.LoadStorage(copy);
        auto *router = dynamic_cast<TRouterTool *>(ToolRegister().FindTool(QStringLiteral("FR_02")));
        ASSERT_NE(router, nullptr);
        ASSERT_EQ(router->GetDiameter(), 12);
        router->SetDiameter(13);
        storage.FlushItems(); // every entry into the document, which is written

        const QStringList after = PaletteTextLines(PaletteReadFile(copy));
        QStringList changed;
        if (after.size() == before.size()) {
            for (qsizetype i = 0; i < before.size(); ++i)
                if (before[i] != after[i])
                    changed << before[i].trimmed() + QStringLiteral(" -> ") + after[i].trimmed();
        } else {
            QStringList gone = before;
            for (const QString &line : after)
                if (!gone.removeOne(line))
                    changed << QStringLiteral("+ ") + line.trimmed();
            for (const QString &line : gone)
                changed << QStringLiteral("- ") + line.trimmed();
        }
        EXPECT_EQ(changed, QStringList({ "<prop name=\"Diameter\" type=\"vaExtended\">12</prop> -> "
                                         "<prop name=\"Diameter\" type=\"vaExtended\">13</prop>" }));
        storage.ClearItems();
    }
}
