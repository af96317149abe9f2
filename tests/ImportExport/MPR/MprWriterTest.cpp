// The MPR text writer: the file's shape, number and quote forms, the left-out system
// variables, components after "!", and read -> write -> read of every item code with the
// format's asymmetries kept.

#include "MprTestSupport.h"

#include "ImportExport/MPR/MprItemKeys.h"

#include "Common/EkCodePage.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace
{

TBaseItemPtr MprSmallWorkpiece()
{
    TBaseItemPtr root = MprCreate("IMprWorkpiece");
    root->Part("Header").SetText("VERSION", QStringLiteral("4.0"));
    root->Part("Header").SetText("_BSX", QStringLiteral("800"));
    TBaseItemPtr vars = MprCreate("IBaseVariableList");
    vars->SetInt("Nr", 1);
    for (const char *name : { "L", "_BSX", "_bsy", "E" }) {
        TBaseItemPtr v = MprCreate("IBaseVariable");
        v->SetText("Name", QString::fromLatin1(name));
        v->SetText("Expression", QStringLiteral("800"));
        vars->List("Items").push_back(v);
    }
    vars->List("Items")[0]->SetText("Comment", QStringLiteral("Laenge"));
    vars->List("Items")[3]->SetText("Expression", QString());
    root->List("Variables").push_back(vars);
    TBaseItemPtr contour = MprCreate("IMprContour");
    contour->SetInt("Nr", 1);
    TBaseItemPtr start = MprCreate("IMprContourStart");
    start->SetText("X", QStringLiteral("0"));
    start->SetText("KO", QStringLiteral("00"));
    TBaseItemPtr fillet = MprCreate("IMprContourFillet");
    fillet->SetInt("Nr", 1);
    fillet->SetFloat("_X", 12.5);
    fillet->SetFloat("_Y", std::nan(""));
    fillet->SetInt("_DS", 2);
    contour->List("Items") = { start, fillet };
    root->List("Contours").push_back(contour);
    TBaseItemPtr drilling = MprCreate("IMprItemBohrVert");
    drilling->SetText("PositionX", QStringLiteral("32"));
    drilling->SetText("Condition", QStringLiteral("_ok"));
    root->List("Items").push_back(drilling);
    return root;
}

} // namespace

// Read against the rules of the format before it was committed: header keys quoted,
// the system size unquoted, "[%.3d", KM after its variable, system variables and empty
// variables left out, "[K" with an empty line, "$E" and kind lines, "%1.6f" for dotted
// values, .DS unquoted, a NaN left out, the item's own keys then the common keys.
TEST(MprWriter, GoldenLinesOfASmallWorkpiece)
{
    const QStringList expected = {
        "[H", "VERSION=\"4.0\"", "_BSX=800", "",
        "[001", "L=\"800\"", "KM=\"Laenge\"", "",
        "[K", "",
        "]1", "$E0", "KP", "X=0", "KO=00", "",
        "$E1", "KR", ".X=12.500000", ".Z=0.000000", ".I=0.000000", ".J=0.000000", ".DS=2",
        ".R=0.000000", ".WI=0.000000", ".WO=0.000000", ".WAZ=0.000000", "",
        "", "<102 \\BohrVert\\", "XA=\"32\"", "MI=\"0\"", "S_=\"0\"",
        "HP=\"0\"", "SP=\"0\"", "ASG=\"0\"", "MX=\"0\"", "MY=\"0\"", "MZ=\"0\"", "?\?=\"_ok\"",
        "EN=\"1\"", "!",
    };
    TBaseItemPtr root = MprSmallWorkpiece();
    EXPECT_EQ(MprWriteLines(*root), expected);
    // Twice the same, whatever the locale's decimal separator.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(MprWriteLines(*root), expected);
    QLocale::setDefault(old);
}

TEST(MprWriter, CoordinateSystemsAndEmptyContours)
{
    TBaseItemPtr root = MprCreate("IMprWorkpiece");
    // A number read as text: the lettered ones ("0A") go back as read, a decimal one
    // as its number.
    const std::pair<int, const char *> systems[] = { { 3, "" }, { 12, "" }, { -1, "0A" },
                                                     { 7, "07" } };
    for (const auto &[nr, text] : systems) {
        TBaseItemPtr cs = MprCreate("IMprCoordinateSystem");
        cs->SetInt("Nr", nr);
        cs->SetText("NrText", QString::fromLatin1(text));
        root->List("CoordinateSystems").push_back(cs);
    }
    root->List("Contours").push_back(MprCreate("IMprContour"));
    const QStringList lines = MprWriteLines(*root);
    EXPECT_TRUE(lines.contains(QStringLiteral("NR=\" 3\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("NR=\"12\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("NR=\"0A\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("NR=\" 7\"")));
    EXPECT_EQ(lines.count(QStringLiteral("XP=\"\"")), 4);
    const qsizetype c = lines.indexOf(QStringLiteral("]0"));
    ASSERT_GE(c, 0);
    EXPECT_EQ(lines[c + 1], QString());
    EXPECT_EQ(lines[c + 2], QStringLiteral("!"));
}

TEST(MprWriter, DoubledQuotesAreEscapedAndReported)
{
    TBaseItemPtr root = MprCreate("IMprWorkpiece");
    TBaseItemPtr comment = MprCreate("IMprItemKommentar");
    comment->SetLines("Lines", { QStringLiteral("say \"\"hi\"\" \"now\""),
                                 QStringLiteral("one \" quote") });
    root->List("Items").push_back(comment);
    QStringList warnings;
    const QStringList lines = MprWriteLines(*root, &warnings);
    EXPECT_TRUE(lines.contains(QStringLiteral("KM=\"say \"\"\"\"hi\"\"\"\" \"\"now\"\"\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("KM=\"one \" quote\"")));
    EXPECT_EQ(warnings.size(), 1);
    TBaseItemPtr back = MprReadText(lines.join(u'\n'));
    EXPECT_EQ(back->List("Items")[0]->Lines("Lines"), comment->Lines("Lines"));
}

TEST(MprWriter, NaNDottedValuesReadBackAsNaN)
{
    TBaseItemPtr root = MprSmallWorkpiece();
    TBaseItemPtr back = MprReadText(MprWriteLines(*root).join(u'\n'));
    const TBaseItem &fillet = *back->List("Contours")[0]->List("Items")[1];
    EXPECT_EQ(fillet.Float("_X"), 12.5);
    EXPECT_TRUE(std::isnan(fillet.Float("_Y")));
}

TEST(MprWriter, ComponentsFollowTheEndLineEachOnce)
{
    TBaseItemPtr root = MprCreate("IMprWorkpiece");
    TBaseItemPtr inner = MprCreate("IMprWorkpiece");
    inner->Part("Header").SetText("VERSION", QStringLiteral("inner"));
    for (int i = 0; i < 2; ++i) {
        TBaseItemPtr k = MprCreate("IMprItemKomponente");
        k->SetBool("Einbetten", true);
        k->SetRef("Data", inner);
        root->List("Items").push_back(k);
    }
    // A component that holds its parent is written once all the same.
    TBaseItemPtr back = MprCreate("IMprItemKomponente");
    back->SetBool("Einbetten", true);
    back->SetRef("Data", root);
    inner->List("Items").push_back(back);
    const QStringList lines = MprWriteLines(*root);
    EXPECT_EQ(lines.count(QStringLiteral("!")), 2);
    EXPECT_EQ(lines.count(QStringLiteral("VERSION=\"inner\"")), 1);
    EXPECT_GT(lines.indexOf(QStringLiteral("VERSION=\"inner\"")), lines.indexOf(QStringLiteral("!")));
    inner->List("Items").clear(); // no cycle left behind
}

// Every item code: a text with a value for every key the reader takes is read, written
// and read again; the second model equals the first. The written-only and placeholder
// kinds are written from a model and checked for their header line.
TEST(MprWriter, EveryItemCodeReadsBackThroughTheWriter)
{
    for (const TMprItemKeys &keys : MprItemKeyTables()) {
        QStringList text = { keys.IsPlaceholder()
                                 ? QStringLiteral("<%1 \\x\\").arg(keys.Code)
                                 : keys.HeaderLine() };
        for (const TMprKeyRow &row : keys.Rows) {
            const QString key = QString::fromLatin1(row.Key);
            switch (row.Read) {
            case TMprReadAs::Text: text << key + QStringLiteral("=\"v%1\"").arg(key); break;
            case TMprReadAs::Int:
            case TMprReadAs::Bool:
            case TMprReadAs::One: text << key + QStringLiteral("=\"1\""); break;
            case TMprReadAs::Enum: text << key + u'=' + row.EnumList().last(); break;
            default: break;
            }
        }
        if (keys.Code == 101)
            text << QStringLiteral("KM=\"a\"") << QStringLiteral("KM=\"\"");
        if (keys.Code == 139)
            text << QStringLiteral("VA=\"L 5\"");
        if (keys.HasCommonKeys)
            text << QStringLiteral("HP=\"2\"") << QStringLiteral("?\?=\"_ok\"")
                 << QStringLiteral("EN=\"0\"") << QStringLiteral("MXF=\"3\"");
        TBaseItemPtr first = MprReadText(text.join(u'\n'));
        ASSERT_EQ(first->List("Items").size(), 1u) << keys.Code;
        const QStringList written = MprWriteLines(*first);
        EXPECT_TRUE(written.contains(keys.HeaderLine())) << keys.Code;
        if (keys.IsPlaceholder()) {
            // "< \\" has no code: reading it back makes nothing.
            EXPECT_TRUE(MprReadText(written.join(u'\n'))->List("Items").empty()) << keys.Code;
            continue;
        }
        TBaseItemPtr second = MprReadText(written.join(u'\n'));
        ASSERT_EQ(second->List("Items").size(), 1u) << keys.Code;
        const TBaseItem &a = *first->List("Items")[0];
        const TBaseItem &b = *second->List("Items")[0];
        QString diff = MprModelDiff(a, b);
        // The keys read under another key than they are written keep their difference:
        // BohrHoriz T_ (written TNO), BohrUniv TNO/MI/AB (not written), Nuten AD (not
        // written), HTasc WI (read into Drehung, written from C_Winkel). Komponente VA
        // reads back: written as "name value", as it is read.
        if (keys.Code == 103 || keys.Code == 104 || keys.Code == 109 || keys.Code == 123)
            EXPECT_FALSE(diff.isEmpty()) << keys.Code;
        else
            EXPECT_EQ(diff, QString()) << keys.Code;
    }
}

TEST(MprWriter, KeptAsymmetriesOfTheKeyTables)
{
    TBaseItemPtr root = MprReadText(QStringLiteral(
        "<103 \\BohrHoriz\\\nT_=\"7\"\n<104 \\BohrUniv\\\nXA=\"5\"\nMI=\"1\"\n"
        "<123 \\HTasc\\\nWI=\"45\"\n<105 \\Konturfraesen\\\nSM=\"2\"\nS_=\"9\"\n"));
    const QStringList w = MprWriteLines(*root);
    EXPECT_TRUE(w.contains(QStringLiteral("TNO=\"7\"")));  // read as T_, written as TNO
    EXPECT_FALSE(w.contains(QStringLiteral("T_=\"7\"")));
    EXPECT_TRUE(w.contains(QStringLiteral("XM=\"5\"")));   // centred: XM
    EXPECT_FALSE(w.contains(QStringLiteral("WI=\"45\""))); // Drehung is not written
    EXPECT_FALSE(w.contains(QStringLiteral("S_=\"9\"")));  // speed mode 2: no speed
    TBaseItemPtr again = MprReadText(w.join(u'\n'));
    EXPECT_EQ(again->List("Items")[0]->Text("Werkzeug"), QString());
    EXPECT_EQ(again->List("Items")[1]->Text("PositionX"), QString());
}

TEST(MprWriter, WrittenOnlyItemsAndTheirSpecialKeys)
{
    TBaseItemPtr root = MprCreate("IMprWorkpiece");
    TBaseItemPtr glue = MprCreate("IMprItemKonturverleimen");
    TBaseItemPtr web = MprCreate("IMprItemStegkante");
    TBaseItemPtr web2 = MprCreate("IMprItemStegkante");
    web2->Part("Kante").SetInt("DrehungVerleimteil", -1);
    TBaseItemPtr poly = MprCreate("IMprItemGrafischerKommentar");
    poly->SetInt("LinienFarbe", 0x030201);
    poly->SetBool("Einbetten", true);
    poly->Lines("Data") = QStringList({ QStringLiteral("a"), QString() });
    TBaseItemPtr block = MprCreate("IMprItemBlock");
    block->List("Items").push_back(MprCreate("IMprItemTransport"));
    root->List("Items") = { glue, web, web2, poly, block };
    const QStringList w = MprWriteLines(*root);
    const qsizetype g = w.indexOf(QStringLiteral("<106 \\Konturverleimen\\"));
    ASSERT_GE(g, 0);
    const QStringList glueLines = w.mid(g, w.indexOf(QStringLiteral("<136 \\Stegkante\\")) - g);
    EXPECT_TRUE(glueLines.contains(QStringLiteral("S_=\"0\"")));
    EXPECT_FALSE(glueLines.contains(QStringLiteral("S_P=\"\"")));
    EXPECT_TRUE(glueLines.contains(QStringLiteral("DZ=\"0\"")));
    EXPECT_TRUE(glueLines.contains(QStringLiteral("RSP=\"0\"")));
    EXPECT_EQ(w.count(QStringLiteral("RSP=\"0\"")), 2); // the web edge with -1 has none
    EXPECT_TRUE(w.contains(QStringLiteral("ROT=\"1\"")));
    EXPECT_TRUE(w.contains(QStringLiteral("GRUEN=\"2\"")));
    EXPECT_TRUE(w.contains(QStringLiteral("BLAU=\"3\"")));
    const qsizetype s = w.indexOf(QStringLiteral("STARTLOCAL"));
    ASSERT_GE(s, 0);
    EXPECT_EQ(w.mid(s, 4), QStringList({ "STARTLOCAL", "a", "", "ENDLOCAL" }));
    EXPECT_TRUE(w.contains(QStringLiteral("DP=\"1\"")));
    EXPECT_GT(w.indexOf(QStringLiteral("< \\\\")), w.indexOf(QStringLiteral("DP=\"1\"")));
}

TEST(MprWriter, ObjectsWithoutAWriterRuleRaise)
{
    TBaseItemPtr root = MprCreate("IMprWorkpiece");
    root->List("Items").push_back(MprCreate("IMprItemBohrung"));
    EXPECT_THROW(MprWriteLines(*root), EMprException);
}

// The three kinds of file: read -> write -> read gives the same model, but for the
// system variables and the dotted values of start points, lines and arcs, which the
// format writes only for the other element kinds, and the horizontal drilling's tool
// (read as T_, written as TNO).
TEST(MprWriter, FixturesReadBackTheSame)
{
    for (const char *name : { "vendor.mpr", "expressions.mpr", "minimal.mpr" }) {
        QFile f(QStringLiteral(OV_TESTDATA_DIR "/ImportExport/MPR/%1").arg(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        TBaseItemPtr first = MprReadText(SplitTextLines(DecodeAnsiText(f.readAll())).join(u'\n'));
        const QStringList written = MprWriteLines(*first);
        EXPECT_EQ(MprWriteLines(*first), written) << name;
        TBaseItemPtr second = MprReadText(written.join(u'\n'));
        for (const TBaseItemPtr &list : first->List("Variables")) {
            TMprList &vars = list->List("Items");
            std::erase_if(vars, [](const TBaseItemPtr &v) {
                return TMprWriter::SystemVariableNames().contains(v->Text("Name"),
                                                                  Qt::CaseInsensitive);
            });
        }
        for (const TBaseItemPtr &contour : first->List("Contours"))
            for (const TBaseItemPtr &e : contour->List("Items")) {
                if (e->ClassName() != "TMprContourStart" && e->ClassName() != "TMprContourLine" &&
                    e->ClassName() != "TMprContourArc")
                    continue;
                // An arc's evaluated centre is written back; the other evaluated values are not.
                const bool arc = e->ClassName() == "TMprContourArc";
                for (const TMprPropertyInfo &p : e->Class().Properties())
                    if (arc && (p.Name == "_I" || p.Name == "_J"))
                        continue;
                    else if (p.Kind == TMprKind::Float)
                        e->SetFloat(p.Name, std::nan(""));
                    else if (p.Name.front() == '_')
                        e->SetInt(p.Name, 0);
            }
        for (const TBaseItemPtr &item : first->List("Items"))
            if (item->ClassName() == "TMprItemBohrHoriz")
                item->SetText("Werkzeug", QString());
        EXPECT_EQ(MprModelDiff(*first, *second), QString()) << name;
    }
}
