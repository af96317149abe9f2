// The DIN code importer: ".zlv" text files become a workpiece with one ISO-code item,
// sized by an optional ";#PANEL" line; encodings, bad sizes and empty files.

#include "ZelvDoc/OvDinCodeSupport.h"

#include "Common/EkCodePage.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

namespace
{

struct TDinCase {
    const char *Name;
    QByteArray Bytes;
    // The panel size, or no panel at all.
    std::optional<TVektor> Size;
    QStringList Code;
};

// In an expected size, a negative component stands for the new panel's default.
constexpr Extended cDefault = -1;

std::vector<TDinCase> DinCases()
{
    return {
        { "panel line separated by blanks after an empty line",
            "\r\n;#PANEL X800 Y600 Z19\r\nG0 X0 Y0\r\n", TVektor { 800, 600, 19 },
            { ";#PANEL X800 Y600 Z19", "G0 X0 Y0" } },
        { "commas, blanks around them and lower-case letters",
            ";#PANEL, x1200.5 ,y400,   z16\nG1 X10\n", TVektor { 1200.5, 400, 16 },
            { ";#PANEL, x1200.5 ,y400,   z16", "G1 X10" } },
        { "three fields are no panel line", ";#PANEL,X800,Y600\r\nG0\r\n", std::nullopt,
            { ";#PANEL,X800,Y600", "G0" } },
        { "another first letter leaves that size", ";#PANEL X800 Q5 Z19\r\n",
            TVektor { 800, cDefault, 19 }, { ";#PANEL X800 Q5 Z19" } },
        // An unreadable size keeps that component (with a warning naming file and line).
        { "letters after the Y keep the width", "\r\n\r\n;#PANEL X800 Yabc Z19\r\nG0\r\n",
            TVektor { 800, cDefault, 19 }, { ";#PANEL X800 Yabc Z19", "G0" } },
        { "a letter without number keeps the length", ";#PANEL X Y600 Z19\r\n",
            TVektor { cDefault, 600, 19 }, { ";#PANEL X Y600 Z19" } },
        { "leading blanks make the panel line code", "  ;#PANEL X800 Y600 Z19\r\n", std::nullopt,
            { "  ;#PANEL X800 Y600 Z19" } },
        { "lower-case tag is code", ";#panel X800 Y600 Z19\r\n", std::nullopt,
            { ";#panel X800 Y600 Z19" } },
        { "no panel line", "N10 G0 X0\rN20 G1 Y5 ; Fr\xe4sen\r", std::nullopt,
            { "N10 G0 X0", QStringLiteral("N20 G1 Y5 ; Fräsen") } },
        { "Windows-1252 without byte-order mark", "(T\xfcr \xe4\x80)\r\n", std::nullopt,
            { QStringLiteral("(Tür ä€)") } },
        { "UTF-8 with byte-order mark", "\xef\xbb\xbf;#PANEL X10 Y20 Z30\r\n(T\xc3\xbcr)\r\n",
            TVektor { 10, 20, 30 }, { ";#PANEL X10 Y20 Z30", QStringLiteral("(Tür)") } },
    };
}

class DinCodeTest : public ZelvDocEnvTest
{
};

} // namespace

TEST_F(DinCodeTest, FilesBecomeAWorkpieceWithOneIsoCodeItem)
{
    TDinCodeImporter importer;
    for (const TDinCase &c : DinCases()) {
        SCOPED_TRACE(c.Name);
        const QString file = Path("case.zlv");
        WriteFile(file, c.Bytes);
        QString name = file;
        std::unique_ptr<TItemBase> item = importer.Import(name);
        EXPECT_EQ(name, file);
        auto *board = dynamic_cast<TItemPlatte *>(item.get());
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->Count(), 1);
        auto *din = dynamic_cast<TItemDIN *>(board->Items(0));
        ASSERT_NE(din, nullptr);
        EXPECT_EQ(din->Lines(), c.Code);
        if (!c.Size) {
            EXPECT_EQ(board->Panel(), nullptr);
            continue;
        }
        ASSERT_NE(board->Panel(), nullptr);
        const TItemPanel fresh;
        const auto expected
            = [](Extended V, double Default) { return V == cDefault ? Default : double(V); };
        EXPECT_DOUBLE_EQ(board->Panel()->DX(), expected(c.Size->x, fresh.DX()));
        EXPECT_DOUBLE_EQ(board->Panel()->DY(), expected(c.Size->y, fresh.DY()));
        EXPECT_DOUBLE_EQ(board->Panel()->DZ(), expected(c.Size->z, fresh.DZ()));
    }
}

TEST_F(DinCodeTest, FilesWithoutCodeAndMissingFilesAreRefusedWithTheirName)
{
    struct TBad {
        const char *Name;
        QByteArray Bytes;
        QString Expected; // after the file name
    };
    const TBad cases[] = {
        { "only blank lines", " \r\n\t\r\n", QStringLiteral(": keine DIN-Code-Zeilen") },
        { "an empty file", "", QStringLiteral(": keine DIN-Code-Zeilen") },
    };
    TDinCodeImporter importer;
    for (const TBad &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Path("bad.zlv");
        WriteFile(file, c.Bytes);
        QString name = file;
        try {
            importer.Import(name);
            ADD_FAILURE() << "no error";
        } catch (const EDinCodeError &e) {
            EXPECT_EQ(e.Message(), file + c.Expected);
        }
    }
    QString missing = Path("missing.zlv");
    EXPECT_THROW(importer.Import(missing), EDinCodeError);
}

TEST_F(DinCodeTest, RegisteredAfterTheNativeFilterForItsExtensionOnly)
{
    TFileFilterList &list = FileFilterList();
    EXPECT_NE(dynamic_cast<TDinCodeImporter *>(list.FindSingleImporter(QStringLiteral("a.ZLV"))),
        nullptr);
    // A name without extension belongs to the native filter.
    EXPECT_NE(
        dynamic_cast<TLdfFileFilter *>(list.FindSingleImporter(QStringLiteral("a"))), nullptr);
    EXPECT_FALSE(list.CanExport(QStringLiteral("zlv")));
    EXPECT_TRUE(list.FilterList(TFilterKind::Importer, false)
                    .endsWith(QStringLiteral("|DIN-Code (*.zlv)|*.zlv")));
    TDinCodeImporter importer;
    EXPECT_FALSE(importer.MatchesExt(QString()));
}

TEST_F(DinCodeTest, ADocumentOpensACodeFileAsItsWorkpiece)
{
    WriteFile(Path("prog.zlv"), ";#PANEL X500 Y300 Z18\r\nG0 X0 Y0\r\n");
    TSimpleZelvDoc doc;
    QString name = Path("prog.zlv");
    ASSERT_TRUE(doc.LoadFromFile(name));
    ASSERT_NE(doc.ItemPanel(), nullptr);
    EXPECT_DOUBLE_EQ(doc.ItemPanel()->DX(), 500.0);
    EXPECT_DOUBLE_EQ(doc.VarValue(QStringLiteral("DY")).toDouble(), 300.0);
    ASSERT_EQ(doc.ItemPlatte()->Count(), 1);
    EXPECT_NE(dynamic_cast<TItemDIN *>(doc.ItemPlatte()->Items(0)), nullptr);
    EXPECT_EQ(doc.AktFileName(), name);
    EXPECT_FALSE(doc.IsModified());
    // Saving it as a native document keeps the code.
    ASSERT_TRUE(doc.SaveToFile(Path("prog.ldf")));
    TSimpleZelvDoc again;
    QString ldf = Path("prog.ldf");
    ASSERT_TRUE(again.LoadFromFile(ldf));
    auto *din = dynamic_cast<TItemDIN *>(again.ItemPlatte()->Items(0));
    ASSERT_NE(din, nullptr);
    EXPECT_EQ(din->Lines().last(), QStringLiteral("G0 X0 Y0"));
}

namespace
{
QStringList gWarnings;
void CollectWarning(QtMsgType Type, const QMessageLogContext &, const QString &Msg)
{
    if (Type == QtWarningMsg)
        gWarnings << Msg;
}
} // namespace

TEST_F(DinCodeTest, AnUnreadableSizeIsReportedWithFileAndLine)
{
    const QString file = Path("warn.zlv");
    WriteFile(file, "\r\n\r\n;#PANEL X800 Yabc Z19\r\nG0\r\n");
    gWarnings.clear();
    struct TCollect {
        QtMessageHandler Previous = qInstallMessageHandler(CollectWarning);
        ~TCollect() { qInstallMessageHandler(Previous); }
    };
    QString name = file;
    const std::unique_ptr<TItemBase> item = [&] {
        const TCollect collect;
        return TDinCodeImporter().Import(name);
    }();
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(gWarnings.size(), 1);
    EXPECT_EQ(gWarnings.first(),
        file + QStringLiteral(", Zeile 3: ungültige Plattengröße \"YABC\" übergangen: keine Zahl"));
}

// A size that is no finite number within the readers' bound is no size either: it keeps
// the panel's size as an unreadable one does, and is told with the file and the line.
TEST_F(DinCodeTest, SizesThatAreNoFiniteNumbersAreToldAndNotTaken)
{
    const struct {
        const char *Field;
        const char *Told;
    } cases[] = {
        { "Ynan", "\"YNAN\" übergangen: keine endliche Zahl" },
        { "Yinf", "\"YINF\" übergangen: keine endliche Zahl" },
        { "Y-inf", "\"Y-INF\" übergangen: keine endliche Zahl" },
        { "Y1e308", "\"Y1E308\" übergangen: Wert außerhalb von ±1e9" },
        { "Y1e400", "\"Y1E400\" übergangen: Wert außerhalb von ±1e9" },
        { "Ybreite", "\"YBREITE\" übergangen: keine Zahl" },
    };
    const TItemPanel defaults;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        const QString file = Path("sizes.zlv");
        WriteFile(file, QByteArray(";#PANEL X800 ") + c.Field + " Z19\r\nG0\r\n");
        gWarnings.clear();
        struct TCollect {
            QtMessageHandler Previous = qInstallMessageHandler(CollectWarning);
            ~TCollect() { qInstallMessageHandler(Previous); }
        };
        QString name = file;
        const std::unique_ptr<TItemBase> item = [&] {
            const TCollect collect;
            return TDinCodeImporter().Import(name);
        }();
        auto *board = dynamic_cast<TItemPlatte *>(item.get());
        ASSERT_NE(board, nullptr);
        EXPECT_DOUBLE_EQ(board->Panel()->DX(), 800);
        EXPECT_DOUBLE_EQ(board->Panel()->DY(), defaults.DY());
        EXPECT_DOUBLE_EQ(board->Panel()->DZ(), 19);
        ASSERT_EQ(gWarnings.size(), 1);
        EXPECT_EQ(gWarnings.first(), file + QStringLiteral(", Zeile 1: ungültige Plattengröße ") + QString::fromUtf8(c.Told));
    }
}
