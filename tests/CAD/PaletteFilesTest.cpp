// The editor palette's files and actions: the old ".pal" form and the XML form through
// the palette tool, the template clean-up after loading, the three actions on a fake
// editor, the procedure lister of the macro dialog.

#include "Common/OvCustomPaletteStorage.h"
#include "Editor/OvEditorPaletteStorage.h"
#include "Editor/OvPaletteActionTypes.h"
#include "Editor/OvPaletteLegacyFile.h"
#include "Editor/OvPaletteTool.h"
#include "Editor/OvProcedureLister.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "Parser/EkParserBase.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace
{

const QString PaletteFixtures = QStringLiteral(OV_TESTDATA_DIR "/ovpal/");

struct TPaletteToolRun {
    int Code = 0;
    QStringList Out;
    QString Err;
};

TPaletteToolRun RunPaletteToolCase(const QStringList &Args)
{
    QString out, err;
    TPaletteToolRun run;
    {
        QTextStream o(&out), e(&err);
        run.Code = RunPaletteTool(Args, o, e);
    }
    run.Out = out.split(u'\n', Qt::SkipEmptyParts);
    run.Err = err;
    return run;
}

class PaletteFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        RegisterOvItemTypes();
        RegisterPaletteActionTypes();
    }
    QString Temp(const QString &Name) const { return FDir.filePath(Name); }
    QTemporaryDir FDir;
};

TEST_F(PaletteFilesTest, OldFormListsEveryButtonKind)
{
    // Page0-2 (Itemtype 0) and Page0-6 (Itemtype -5) give no button, the sections after
    // them are still read; every "&" of a caption is gone; keys match in any case; the
    // file is Windows-1252.
    const TPaletteToolRun run = RunPaletteToolCase({ "dump", PaletteFixtures + "Beispiel.pal" });
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QStringList expected {
        R"(page "Bohren")",
        R"(  item 19 "Bohrung 8" "Bohrung 8 mm" bohr8.bmp)",
        R"(  file Gruppen/Nut.ldf group "Nut  Feder" "Nut und Feder" nut.bmp)",
        R"(  macro Rahmen.pas "" "Rahmen" "Rahmen fräsen" "")",
        R"(  macro "" KanteOben "Kante" "" "")",
        R"(page "Dateien")",
        R"(  file Regal.ldf nogroup "Regal" "Regal einfügen" regal.bmp)",
    };
    EXPECT_EQ(run.Out, expected);
}

TEST_F(PaletteFilesTest, ConversionKeepsWhatEachFormHolds)
{
    struct TCase {
        const char *Source;
        const char *Via; // extension of the intermediate file
        const char *MacroLine; // the macro button after the round trip
    };
    const TCase cases[] = {
        // The old form holds a file or a macro name: the file wins, the name is lost.
        { "MakroBeide.plt", "pal", R"(  macro Rahmen.pas "" "Rahmen" "Rahmen fräsen" rahmen.bmp)" },
        { "MakroBeide.plt", "plt", R"(  macro Rahmen.pas Aussen "Rahmen" "Rahmen fräsen" rahmen.bmp)" },
        { "Beispiel.pal", "plt", R"(  macro Rahmen.pas "" "Rahmen" "Rahmen fräsen" "")" },
        { "Beispiel.pal", "pal", R"(  macro Rahmen.pas "" "Rahmen" "Rahmen fräsen" "")" },
    };
    for (const TCase &c : cases) {
        const QString via = Temp(QStringLiteral("via.") + c.Via);
        const TPaletteToolRun convert = RunPaletteToolCase({ "convert", PaletteFixtures + c.Source, via });
        ASSERT_EQ(convert.Code, 0) << c.Source << " " << convert.Err.toStdString();
        const TPaletteToolRun original = RunPaletteToolCase({ "dump", PaletteFixtures + c.Source });
        const TPaletteToolRun back = RunPaletteToolCase({ "dump", via });
        ASSERT_EQ(back.Code, 0) << c.Source << " via " << c.Via << " " << back.Err.toStdString();
        ASSERT_EQ(back.Out.size(), original.Out.size()) << c.Source << " via " << c.Via;
        EXPECT_TRUE(back.Out.contains(QString::fromUtf8(c.MacroLine)))
            << c.Source << " via " << c.Via << ": " << back.Out.join(u'|').toStdString();
        // Everything but the macro line survives unchanged.
        for (int i = 0; i < original.Out.size(); ++i) {
            if (!original.Out[i].startsWith(QLatin1String("  macro Rahmen"))) {
                EXPECT_EQ(back.Out[i], original.Out[i]) << c.Source << " via " << c.Via;
            }
        }
    }
}

// The sample installation ships the editor's palette as the programs load it (the
// product's name in the configuration folder), made from its source in the old form:
// both list the same pages and buttons, every button creates an item.
TEST_F(PaletteFilesTest, SampleInstallationShipsItsPalette)
{
    const QString sample = QStringLiteral(OV_TESTDATA_DIR "/sample/");
    const TPaletteToolRun shipped = RunPaletteToolCase({ "dump", sample + "config/Orvano.plt" });
    const TPaletteToolRun source = RunPaletteToolCase({ "dump", sample + "palette/Orvano.pal" });
    ASSERT_EQ(shipped.Code, 0) << shipped.Err.toStdString();
    ASSERT_EQ(source.Code, 0) << source.Err.toStdString();
    EXPECT_EQ(shipped.Out, source.Out);
    int pages = 0;
    int buttons = 0;
    for (const QString &line : shipped.Out) {
        pages += line.startsWith(QLatin1String("page ")) ? 1 : 0;
        buttons += line.startsWith(QLatin1String("  item ")) ? 1 : 0;
    }
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(buttons, 9) << shipped.Out.join(u'|').toStdString();
}

// The sample palette's pockets are what their captions say, made with a router that
// fits them: "Kreis 60" is a round pocket of 60 mm with the 20 mm router (a pocket's
// "Diameter" is its tool's; its own size is "KTDiameter").
TEST_F(PaletteFilesTest, SamplePocketsAreTheSizeTheirCaptionsSay)
{
    TCustomPaletteStorage storage;
    ReadLegacyPalette(storage, QStringLiteral(OV_TESTDATA_DIR "/sample/palette/Orvano.pal"), {});
    struct TPocket {
        double Size; // diameter, or the smaller side
        double Tool;
        double Depth;
    };
    QMap<QString, TPocket> pockets;
    for (int page = 0; page < storage.PageCount(); ++page)
        for (int i = 0; i < storage.GetPageItemCount(page); ++i) {
            std::unique_ptr<QObject> object(storage.LoadPageItem(page, i));
            auto *action = qobject_cast<TCreateItemAction *>(object.get());
            ASSERT_NE(action, nullptr);
            std::unique_ptr<TItemBase> item = ItemRegistry().CreateFromStrings(action->Data());
            ASSERT_NE(item, nullptr) << action->text().toStdString();
            if (auto *round = dynamic_cast<TItemKT *>(item.get()))
                pockets.insert(action->text(), { double(round->Diameter().Value()),
                    double(round->ToolDiam().Value()), double(round->Depth().Value()) });
            else if (auto *box = dynamic_cast<TItemRT *>(item.get()))
                pockets.insert(action->text(),
                    { double(std::min(box->Width().Value(), box->Height().Value())),
                        double(box->ToolDiam().Value()), double(box->Depth().Value()) });
        }
    ASSERT_TRUE(pockets.contains("Kreis 60"));
    EXPECT_DOUBLE_EQ(pockets["Kreis 60"].Size, 60);
    EXPECT_DOUBLE_EQ(pockets["Kreis 60"].Tool, 20);
    EXPECT_DOUBLE_EQ(pockets["Kreis 60"].Depth, 10);
    for (auto it = pockets.cbegin(); it != pockets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_LT(it->Tool, it->Size);
    }
}

TEST_F(PaletteFilesTest, UnreadableFilesNameFileAndSection)
{
    struct TCase {
        QStringList Args;
        int Code;
        QStringList InError;
    };
    const QString broken = PaletteFixtures + "UnbekannterTyp.pal";
    // Texts of another kind: any text reads as INI, well-formed XML may hold no palette.
    const auto write = [this](const char *Name, const QByteArray &Bytes) {
        QFile file(Temp(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return file.fileName();
    };
    const QString textAsPal = write("text.pal", "just some words\nand more\n");
    const QString zerosAsPal = write("zeros.pal", QByteArray(64, '\0'));
    const QString otherXml = write("other.plt", "<?xml version=\"1.0\"?>\n<root><list/></root>\n");
    const TCase cases[] = {
        { { "dump", textAsPal }, 1, { textAsPal, "keine Palette" } },
        { { "dump", zerosAsPal }, 1,
            { zerosAsPal, "Zeile 1: Steuerzeichen (0x00), keine Textdatei" } },
        { { "dump", otherXml }, 1, { otherXml, "keine Palette" } },
        { { "dump", broken }, 1, { broken, "[Page0-2]", "4711" } },
        { { "dump", Temp("fehlt.plt") }, 1, { Temp("fehlt.plt") } },
        { { "dump", Temp("fehlt.pal") }, 1, { Temp("fehlt.pal") } },
        { { "convert", PaletteFixtures + "Beispiel.pal", Temp("kein/ordner.plt") }, 1,
            { Temp("kein/ordner.plt") } },
        { { "dump" }, 2, { "Usage" } },
        { { "show", broken }, 2, { "Usage" } },
    };
    for (const TCase &c : cases) {
        const TPaletteToolRun run = RunPaletteToolCase(c.Args);
        EXPECT_EQ(run.Code, c.Code) << c.Args.join(u' ').toStdString();
        for (const QString &part : c.InError)
            EXPECT_TRUE(run.Err.contains(part))
                << c.Args.join(u' ').toStdString() << ": " << run.Err.toStdString();
    }
    EXPECT_EQ(RunPaletteToolCase({ "--help" }).Code, 0);
}

TEST_F(PaletteFilesTest, ReadingStopsAtAnUnknownItemKeepingWhatCameBefore)
{
    TCustomPaletteStorage storage;
    EXPECT_THROW(ReadLegacyPalette(storage, PaletteFixtures + "UnbekannterTyp.pal", {}),
        EPaletteFileError);
    ASSERT_EQ(storage.PageCount(), 1);
    ASSERT_EQ(storage.GetPageItemCount(0), 1);
    std::unique_ptr<QObject> first(storage.LoadPageItem(0, 0));
    EXPECT_EQ(qobject_cast<TInsertFileAction *>(first.get())->FileName(), "a.ldf");
}

TEST_F(PaletteFilesTest, ReadingMakesStoredNamesRelativeToTheirFolders)
{
    QFile file(Temp("abs.pal"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Pages]\r\nCount=2\r\n[Page0]\r\nCount=3\r\n"
               "[Page0-1]\r\nItemtype=-1\r\nFileName=/grp/Sub/Tuer.ldf\r\nGlyph=/bmp/tuer.bmp\r\n"
               "[Page0-2]\r\nItemtype=-2\r\nMakroName=/mak/Lib.pas\r\n"
               "[Page0-3]\r\nItemtype=-2\r\nMakroName=/anders/Lib.pas\r\n"
               // A count no palette has is refused instead of walking absent sections.
               "[Page1]\r\nCount=2000000000\r\n");
    file.close();
    TCustomPaletteStorage storage;
    EXPECT_THROW(ReadLegacyPalette(storage, file.fileName(), { "/bmp", "/mak", "/grp" }),
        EPaletteFileError);
    ASSERT_EQ(storage.GetPageItemCount(0), 3);
    std::unique_ptr<QObject> insert(storage.LoadPageItem(0, 0));
    std::unique_ptr<QObject> inside(storage.LoadPageItem(0, 1));
    std::unique_ptr<QObject> outside(storage.LoadPageItem(0, 2));
    EXPECT_EQ(qobject_cast<TInsertFileAction *>(insert.get())->FileName(), "Sub/Tuer.ldf");
    EXPECT_EQ(qobject_cast<TInsertFileAction *>(insert.get())->ImageFile(), "tuer.bmp");
    EXPECT_EQ(qobject_cast<TCallMacroAction *>(inside.get())->FileName(), "Lib.pas");
    EXPECT_EQ(qobject_cast<TCallMacroAction *>(outside.get())->FileName(), "/anders/Lib.pas");
}

// The reader takes the button sections the file holds, in the order of their numbers
// up to the page's count, however many buttons the page claims: the first of sections
// with the same name counts, a number written otherwise ("Page01-1") is no button.
TEST_F(PaletteFilesTest, ButtonsAreTheSectionsHeldUpToTheClaimedCount)
{
    QFile file(Temp("sparse.pal"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Pages]\r\nCount=3\r\n"
               "[Page0]\r\nCaption=Erste\r\nCount=65535\r\n"
               "[Page0-40000]\r\nItemtype=-1\r\nFileName=c.ldf\r\n"
               "[page0-7]\r\nItemtype=-1\r\nFileName=b.ldf\r\n"
               "[Page0-2]\r\nItemtype=-1\r\nFileName=a.ldf\r\n"
               "[PAGE0-7]\r\nItemtype=-1\r\nFileName=zweiter.ldf\r\n"
               "[Page00-3]\r\nItemtype=-1\r\nFileName=null.ldf\r\n"
               "[Page1]\r\nCount=2\r\n"
               "[Page1-3]\r\nItemtype=-1\r\nFileName=hinter.ldf\r\n"
               "[Page1-1]\r\nItemtype=-1\r\nFileName=d.ldf\r\n"
               "[Page2]\r\nCaption=Leer\r\nCount=65535\r\n");
    file.close();
    TCustomPaletteStorage storage;
    ReadLegacyPalette(storage, file.fileName(), {});
    const auto names = [&storage](int Page) {
        QStringList list;
        for (int i = 0; i < storage.GetPageItemCount(Page); ++i) {
            std::unique_ptr<QObject> item(storage.LoadPageItem(Page, i));
            list.append(qobject_cast<TInsertFileAction *>(item.get())->FileName());
        }
        return list;
    };
    ASSERT_EQ(storage.PageCount(), 3);
    EXPECT_EQ(storage.GetPageCaption(0), "Erste");
    EXPECT_EQ(names(0), (QStringList { "a.ldf", "b.ldf", "c.ldf" }));
    EXPECT_EQ(names(1), (QStringList { "d.ldf" }));
    EXPECT_EQ(storage.GetPageCaption(2), "Leer");
    EXPECT_EQ(names(2), QStringList());
}

// More buttons than a palette shows, in all its pages together, or more pages, are
// refused naming the file: each is made in the storage.
TEST_F(PaletteFilesTest, TooManyButtonsOrPagesAreRefused)
{
    QByteArray buttons = "[Pages]\r\nCount=2\r\n";
    for (int page = 0; page < 2; ++page) {
        buttons += QStringLiteral("[Page%1]\r\nCount=65535\r\n").arg(page).toLatin1();
        for (int j = 1; j <= 2100; ++j)
            buttons += QStringLiteral("[Page%1-%2]\r\nItemtype=-1\r\n").arg(page).arg(j).toLatin1();
    }
    // A hundred thousand sections of nothing a palette reads: refused while they are told
    // apart, before each is made an INI file of its own.
    QByteArray sections = "[Pages]\r\nCount=1\r\n[Page0]\r\nCount=1\r\n";
    for (int i = 0; i < 100000; ++i)
        sections += QStringLiteral("[Notiz%1]\r\nText=x\r\n").arg(i).toLatin1();
    const struct {
        const char *Name;
        QByteArray Text;
        const char *Message;
    } cases[] = {
        { "voll.pal", buttons, "mehr als 4096 Schaltflächen" },
        { "seiten.pal", "[Pages]\r\nCount=1001\r\n", "Abschnitt [Pages]: Anzahl 1001 ist ungültig" },
        { "abschnitte.pal", sections, "mehr als 5097 Abschnitte" },
    };
    for (const auto &c : cases) {
        QFile file(Temp(c.Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Text);
        file.close();
        TCustomPaletteStorage storage;
        try {
            ReadLegacyPalette(storage, file.fileName(), {});
            ADD_FAILURE() << c.Name;
        } catch (const EPaletteFileError &error) {
            EXPECT_TRUE(error.Message().contains(file.fileName())) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.Message))) << error.Message().toStdString();
        }
    }
    // A thousand pages, each claiming 65535 buttons, are read.
    QByteArray pages = "[Pages]\r\nCount=1000\r\n";
    for (int page = 0; page < 1000; ++page)
        pages += QStringLiteral("[Page%1]\r\nCount=65535\r\n").arg(page).toLatin1();
    QFile file(Temp("seiten.pal"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pages);
    file.close();
    TCustomPaletteStorage storage;
    ReadLegacyPalette(storage, file.fileName(), {});
    EXPECT_EQ(storage.PageCount(), 1000);
}

// The editor's palette file holds no more buttons in all its pages, nor more pages, than
// its old form: a file of more is refused naming the file, the line and the column before
// its tree (and a button) is made; a file at the bounds is read.
TEST_F(PaletteFilesTest, APaletteFileOfTooManyButtonsOrPagesIsRefused)
{
    const auto palette = [](int Pages, int Buttons) {
        QByteArray text = "<?xml version=\"1.0\"?>\n<root>\n<palette>\n<pages count=\"" + QByteArray::number(Pages) + "\">\n";
        for (int p = 0; p < Pages; ++p) {
            const int here = Buttons / Pages + (p < Buttons % Pages ? 1 : 0);
            text += "<page" + QByteArray::number(p) + " count=\"" + QByteArray::number(here) + "\">\n";
            for (int i = 0; i < here; ++i)
                text += "<item" + QByteArray::number(i) + "/>\n";
            text += "</page" + QByteArray::number(p) + ">\n";
        }
        return text + "</pages>\n</palette>\n</root>\n";
    };
    const struct {
        const char *Name;
        QByteArray Text;
        const char *Message;
    } cases[] = {
        { "knoepfe.plt", palette(2, cMaxEditorPaletteButtons + 1), "mehr als 4096 Schaltflächen" },
        { "viele.plt", palette(40, 160000), "mehr als 4096 Schaltflächen" },
        { "seiten.plt", palette(1001, 0), "mehr als 1000 Seiten" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile file(Temp(c.Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Text);
        file.close();
        TEditorPaletteStorage storage;
        storage.StoreUserPalette = nullptr;
        try {
            storage.LoadStorage(file.fileName());
            ADD_FAILURE();
        } catch (const Exception &error) {
            for (const QString &part : { file.fileName(), QStringLiteral("(Zeile "), QString::fromUtf8(c.Message) })
                EXPECT_TRUE(error.Message().contains(part)) << error.Message().toStdString();
        }
    }
    QFile file(Temp("grenze.plt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(palette(1000, cMaxEditorPaletteButtons));
    file.close();
    TEditorPaletteStorage storage;
    storage.StoreUserPalette = nullptr;
    storage.LoadStorage(file.fileName());
    EXPECT_EQ(storage.PageCount(), 1000);
    int buttons = 0;
    for (int page = 0; page < storage.PageCount(); ++page)
        buttons += storage.GetPageItemCount(page);
    EXPECT_EQ(buttons, cMaxEditorPaletteButtons);
}

TEST_F(PaletteFilesTest, StoredTemplateLosesItsSectionFrame)
{
    struct TCase {
        QStringList Data;
        QStringList Cleaned;
        bool Modified;
    };
    const TCase cases[] = {
        { { "; kopiert", "[X]", "ItemType=19", "DiameterVal=5", "", "[Y]", "ItemType=20" },
            { "ItemType=19", "DiameterVal=5" }, true },
        { { "[X]", "ItemType=19" }, { "ItemType=19" }, true },
        // Without a header the data stays, also past an empty line.
        { { "ItemType=19", "", "Info=x" }, { "ItemType=19", "", "Info=x" }, false },
    };
    for (const TCase &c : cases) {
        TCreateItemAction action;
        action.SetData(c.Data);
        action.Loaded();
        EXPECT_EQ(action.Data(), c.Cleaned) << c.Data.join(u'|').toStdString();
        EXPECT_EQ(action.DataModified(), c.Modified) << c.Data.join(u'|').toStdString();
    }
    // The XML storage runs the clean-up when it recreates the button.
    TCustomPaletteStorage storage;
    storage.LoadStorage(PaletteFixtures + "MakroBeide.plt");
    std::unique_ptr<QObject> item(storage.LoadPageItem(0, 1));
    auto *create = qobject_cast<TCreateItemAction *>(item.get());
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->Data(), QStringList({ "ItemType=19", "DiameterVal=5" }));
    EXPECT_TRUE(create->DataModified());
}

// The editor as the palette buttons see it: records every call.
class TFakePaletteEditor : public QObject, public virtual IEditorPaletteEventHandler
{
public:
    void AddItem(std::unique_ptr<TItemBase> Item) override
    {
        Calls << QStringLiteral("AddItem %1 checked=%2").arg(Item->GetItemId()).arg(CheckedNow());
    }
    TItemBase *EditNewItem(IEditItemSource *Source, std::unique_ptr<TItemBase> Item) override
    {
        Calls << QStringLiteral("EditNewItem %1").arg(Item->GetItemId());
        LastSource = Source;
        Edited = std::move(Item);
        return Edited.get();
    }
    void CancelEditItem() override
    {
        Calls << QStringLiteral("CancelEditItem");
        if (LastSource)
            LastSource->Clear();
        Edited.reset();
    }
    void ReleaseEditSource() override
    {
        Calls << QStringLiteral("ReleaseEditSource");
        LastSource = nullptr;
    }
    void CallMacro(const QString &FileName, const QString &MakroName) override
    {
        Calls << QStringLiteral("CallMacro %1 %2 checked=%3").arg(FileName, MakroName).arg(CheckedNow());
    }
    void InsertFile(const QString &FileName, bool Group, const QString &Button) override
    {
        Calls << QStringLiteral("InsertFile %1 %2 %3 checked=%4").arg(FileName).arg(Group).arg(Button).arg(CheckedNow());
    }
    bool CheckedNow() const { return Running && Running->isChecked(); }

    QStringList Calls;
    IEditItemSource *LastSource = nullptr;
    std::unique_ptr<TItemBase> Edited;
    QAction *Running = nullptr;
};

TEST_F(PaletteFilesTest, CreateButtonEditsOnFirstPressAndCancelsOnSecond)
{
    TFakePaletteEditor editor;
    TCreateItemAction action;
    action.SetData({ "ItemType=19", "DiameterVal=8" });
    ASSERT_TRUE(action.HandlesTarget(&editor));
    QObject plain;
    EXPECT_FALSE(action.HandlesTarget(&plain));

    action.ExecuteTarget(&editor);
    EXPECT_EQ(editor.Calls, QStringList({ "EditNewItem 19" }));
    EXPECT_TRUE(action.isChecked());
    EXPECT_TRUE(action.HasItem());
    // "Vorgabe": the edited values become the button's template.
    editor.Edited->SetInfo(QStringLiteral("neu"));
    action.SaveItemData();
    EXPECT_TRUE(action.Data().contains(QStringLiteral("Info=neu")));
    EXPECT_TRUE(action.DataModified());

    action.ExecuteTarget(&editor);
    EXPECT_EQ(editor.Calls,
        QStringList({ "EditNewItem 19", "CancelEditItem", "ReleaseEditSource" }));
    EXPECT_FALSE(action.isChecked());
    EXPECT_FALSE(action.HasItem());

    // The editor frees the item while the button still holds it: the button lets go.
    action.ExecuteTarget(&editor);
    editor.Edited.reset();
    EXPECT_FALSE(action.HasItem());
    action.SaveItemData(); // nothing to save, nothing touched
    action.Clear();
    EXPECT_FALSE(action.isChecked());
}

TEST_F(PaletteFilesTest, ButtonsAreCheckedWhileTheEditorWorks)
{
    TFakePaletteEditor editor;
    TCreateItemAction autoOk;
    autoOk.SetData({ "ItemType=19" });
    autoOk.SetAutoOK(true);
    TInsertFileAction insert;
    insert.SetFileName(QStringLiteral("Regal.ldf"));
    insert.SetGroup(true);
    insert.setText(QStringLiteral("Regal"));
    TCallMacroAction macro;
    macro.SetFileName(QStringLiteral("Lib.pas"));
    macro.SetMakroName(QStringLiteral("A"));
    TCreateItemAction empty; // no template: nothing happens
    for (QAction *a : std::initializer_list<QAction *> { &autoOk, &insert, &macro, &empty }) {
        editor.Running = a;
        static_cast<TEditorPaletteAction *>(a)->ExecuteTarget(&editor);
        EXPECT_FALSE(a->isChecked());
    }
    EXPECT_EQ(editor.Calls,
        QStringList({ "AddItem 19 checked=1", "InsertFile Regal.ldf 1 Regal checked=1",
            "CallMacro Lib.pas A checked=1" }));
}

TEST(ProcedureListerTest, ListsParameterlessProceduresOnly)
{
    const QString text = QStringLiteral(
        "procedure A;\nbegin\nend;\n"
        "procedure B();\nbegin\nend;\n"
        "procedure C(X: Integer);\nbegin\nend;\n"
        "function D: Integer;\nbegin\n  Result := 1;\nend;\n"
        "function E(): Integer;\nbegin\n  Result := 2;\nend;\n");
    TProcedureLister lister;
    EXPECT_EQ(lister.List(text), QStringList({ "A", "B" }));
    EXPECT_THROW(lister.List(QStringLiteral("procedure ;")), EParseError);
}

} // namespace
