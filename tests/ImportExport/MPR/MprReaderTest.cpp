// The MPR text reader: sections, key lookup (first line wins, any case), unquoting,
// numeric reads, the stop rules and the refusals with their lines.

#include "MprTestSupport.h"

#include "Common/OvCountLimits.h"
#include "ImportExport/MPR/MprKeyBlock.h"

#include <gtest/gtest.h>

namespace
{

// The returned reference points into the item list of Root, so the caller has to keep the root
// pointer alive while using it.
TBaseItem &FirstItem(const TBaseItemPtr &Root)
{
    return *Root->List("Items").at(0);
}

} // namespace

TEST(MprReader, EmptyFileGivesAnEmptyWorkpiece)
{
    TBaseItemPtr root = MprReadText(QString());
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->List("Items").empty());
    EXPECT_TRUE(root->List("Contours").empty());
    EXPECT_TRUE(root->Part("Header").Text("VERSION").isEmpty());
}

TEST(MprReader, TopLevelLinesWithoutSectionAreSkippedOneByOne)
{
    int skipped = 0;
    TBaseItemPtr root = MprReadText(QStringLiteral("hello\n[X\n$E0\n\\ comment\n\n"
                                                   "<100 \\Werkstck\\\nLA=\"5\""),
                                    &skipped);
    // Five lines precede the item but only three count as skipped. None of them stops the reading,
    // so the workpiece behind them is still found.
    EXPECT_EQ(skipped, 3);
    EXPECT_EQ(FirstItem(root).Text("DimX"), QStringLiteral("5"));
}

TEST(MprReader, KeyLookupFirstLineWinsAnyCase)
{
    // The raw text holds a repeated key in another case, a blank before "=", an empty value, a
    // doubled quote inside quotes and a value without quotes, one key for each rule checked below.
    TBaseItemPtr root = MprReadText(QStringLiteral("<102 \\BohrVert\\\nxa=\"1\"\nXA=\"2\"\n"
                                                   "YA = \"3\"\nTI=\"\"\nDU=\"a\"\"b\"\n"
                                                   "BM=plain\nEN=\"0\"\nMI=\"2\""));
    TBaseItem &d = FirstItem(root);
    EXPECT_EQ(d.Text("PositionX"), QStringLiteral("1"));
    // The key is the text before "=" as written: "YA " is no YA.
    EXPECT_TRUE(d.Text("PositionY").isEmpty());
    EXPECT_TRUE(d.Text("Tiefe").isEmpty());
    // The outer quotes go and the doubled one inside becomes a single quote: "a""b" is read as
    // a"b.
    EXPECT_EQ(d.Text("Durchmesser"), QStringLiteral("a\"b"));
    EXPECT_EQ(d.Text("Bohrmodus"), QStringLiteral("plain"));
    EXPECT_FALSE(d.Bool("Enable"));
    EXPECT_FALSE(d.Bool("Zentriert")); // only the integer 1 is true
    // A new object has 0 here, so the 1 comes from the reader and not from the model.
    EXPECT_EQ(d.Int("Drehzahl"), 1);   // S_ missing: its default
}

TEST(MprReader, NumbersUseThePointAndFallBackToTheirDefault)
{
    struct Case {
        const char *Text;
        double Expected;
    };
    // The fallback -1 differs from every valid result in the table, so a refused text can't be
    // mistaken for a parsed one. Blanks around a number are accepted, while a comma is refused
    // both as decimal sign and as thousands separator: "1,000" is neither 1 nor 1000.
    const Case cases[] = { { "12.5", 12.5 }, { " 7 ", 7 }, { "1,5", -1 },
                           { "1,000", -1 }, { "", -1 },  { "x", -1 } };
    for (const Case &c : cases)
        EXPECT_EQ(TMprKeyBlock::ToFloat(QString::fromLatin1(c.Text), -1), c.Expected) << c.Text;
    EXPECT_EQ(TMprKeyBlock::ToInt(QStringLiteral("12"), 3), 12);
    // A fraction is not cut to 1; the whole text fails as an integer and the default 3 is
    // returned.
    EXPECT_EQ(TMprKeyBlock::ToInt(QStringLiteral("1.5"), 3), 3);
    EXPECT_TRUE(TMprKeyBlock::ToBool(QStringLiteral("1"), false));
    EXPECT_FALSE(TMprKeyBlock::ToBool(QStringLiteral("0"), true));
    // Any integer other than 1 is false, whatever the default says. The default counts only when
    // the text is no integer, as with "x" in the next check.
    EXPECT_FALSE(TMprKeyBlock::ToBool(QStringLiteral("5"), true));
    EXPECT_TRUE(TMprKeyBlock::ToBool(QStringLiteral("x"), true));
}

TEST(MprReader, HeaderVariablesAndCoordinateSystems)
{
    // One text holds all the sections in turn, so it also checks that each one ends where the next
    // begins: the last coordinate system must stop at the workpiece item, which then counts as an
    // item of its own.
    TBaseItemPtr root = MprReadText(QStringLiteral(
        "[H\nVERSION=\"4.0\"\n_BSX=800.000000\nR03=\"x\"\n\n"
        "[001\nKM=\"first\"\nA=\"1\"\nKM=\"comment of A\"\nB=\"\"\nC=_BSX/2\n"
        "[K\n<00\\Koordinatensystem\\\nXP=\"5\"\n<00\\Koordinatensystem\\\nNR=\" 2\"\n"
        "<00\\Koordinatensystem\\\nNR=\"0C\"\n"
        "<100 \\Werkstck\\\nLA=\"1\"\n!"));
    const TBaseItem &h = root->Part("Header");
    EXPECT_EQ(h.Text("VERSION"), QStringLiteral("4.0"));
    EXPECT_EQ(h.Text("_BSX"), QStringLiteral("800.000000"));
    EXPECT_EQ(h.IndexedText("R", 3), QStringLiteral("x"));
    ASSERT_EQ(root->List("Variables").size(), 1u);
    const TBaseItem &vars = *root->List("Variables")[0];
    EXPECT_EQ(vars.Int("Nr"), 1);
    const TMprList &v = vars.List("Items");
    // Five lines give four variables: the second KM follows A and becomes its comment instead of
    // an entry.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0]->Text("Name"), QStringLiteral("KM")); // a KM first is a variable
    EXPECT_EQ(v[1]->Text("Name"), QStringLiteral("A"));
    EXPECT_EQ(v[1]->Text("Comment"), QStringLiteral("comment of A"));
    EXPECT_TRUE(v[2]->Text("Expression").isEmpty());
    EXPECT_EQ(v[3]->Text("Expression"), QStringLiteral("_BSX/2"));
    const TMprList &cs = root->List("CoordinateSystems");
    ASSERT_EQ(cs.size(), 3u);
    // The first system has no NR, which gives -1. The blank in " 2" of the second doesn't prevent
    // the number from being read.
    EXPECT_EQ(cs[0]->Int("Nr"), -1);
    EXPECT_EQ(cs[0]->Text("XP"), QStringLiteral("5"));
    EXPECT_EQ(cs[1]->Int("Nr"), 2);
    // A number past 09 written with letters is no decimal number; its text is kept.
    EXPECT_EQ(cs[2]->Int("Nr"), -1);
    EXPECT_EQ(cs[2]->Text("NrText"), QStringLiteral("0C"));
    EXPECT_EQ(root->List("Items").size(), 1u);
}

TEST(MprReader, ContourElementsKeepTheirTextsAndDottedValues)
{
    // In a contour element a key with a leading dot is stored under an underscore, so ".X" goes to
    // "_X" and stays apart from the plain "X". The type line "kl " is accepted in small letters
    // and with a trailing blank.
    TBaseItemPtr root = MprReadText(QStringLiteral(
        "]3\n$E0\nKP\nX=\"q\"\n.X=1.5\n\n$E1\nkl \nX=5\n.WZ=90\n\n$E2\nKR\nR=4\n.DS=2\n"
        " $E3\nKL\n<100 \\Werkstck\\\nLA=\"1\""));
    const TMprList &contours = root->List("Contours");
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0]->Int("Nr"), 3);
    const TMprList &e = contours[0]->List("Items");
    // The indented "$E3" ends the contour.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0]->ClassName(), "TMprContourStart");
    EXPECT_EQ(e[0]->Text("X"), QStringLiteral("\"q\"")); // not unquoted
    EXPECT_EQ(e[0]->Float("_X"), 1.5);
    // A dotted value that is missing reads as NaN, which compares unequal even to itself, so only
    // isnan can check it.
    EXPECT_TRUE(std::isnan(e[0]->Float("_Y")));
    EXPECT_EQ(e[1]->ClassName(), "TMprContourLine");
    EXPECT_EQ(e[1]->Int("Nr"), 1);
    EXPECT_EQ(e[1]->Float("_WZ"), 90.0);
    EXPECT_EQ(e[2]->ClassName(), "TMprContourFillet");
    EXPECT_EQ(e[2]->Int("_DS"), 2);
    EXPECT_EQ(root->List("Items").size(), 1u);
}

TEST(MprReader, BadContoursAreRefusedWithTheirLine)
{
    struct Case {
        const char *Text;
        int Line;
        const char *Message;
    };
    const Case cases[] = {
        { "]1\n$E0\n\n]2", 2, "invalid contour element format" },
        { "]1\n$E0\nKX\nX=1", 3, "invalid contour element" },
        { "\n]x\n$E0\nKP", 2, "invalid number \"x\"" },
        { "]1\n$Ey\nKP", 2, "invalid number \"y\"" },
    };
    for (const Case &c : cases) {
        try {
            MprReadText(QString::fromLatin1(c.Text));
            // Without this an accepted text would pass unnoticed, as the checks stand in the catch
            // block.
            ADD_FAILURE() << c.Text;
        } catch (const EMprReadError &e) {
            EXPECT_EQ(e.Line(), c.Line) << c.Text;
            EXPECT_EQ(e.Text(), QString::fromLatin1(c.Message)) << c.Text;
        }
    }
}

TEST(MprReader, AFileCutOffIsReadToItsEndOrRefusedInsideAValue)
{
    struct Case {
        const char *Text;
        bool EndMarker;
        int RefusedLine; // 0: read
    };
    // A missing "!" alone is no reason to refuse: the second text is read and only EndMarker tells
    // the difference. What counts is whether the last value is complete, and the line reported is
    // that of the broken key, even when empty lines follow it.
    const Case cases[] = {
        { "<102 \\BohrVert\\\nXA=\"1\"\n\n!\n", true, 0 },
        { "<102 \\BohrVert\\\nXA=\"1\"\n", false, 0 }, // ends after a whole key
        { "<102 \\BohrVert\\\nXA=\"1\"\nYA=\"2", false, 3 }, // inside a value
        { "<102 \\BohrVert\\\nXA=\"1\"\nYA=\n\n", false, 3 }, // a key without value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        RegisterMprModelClasses();
        // The test drives the reader directly because EndMarker has to be asked after loading. The
        // factory is handed over by address and declared first, so it is destroyed after the
        // reader.
        TMprInterfaceFactory factory;
        TMprReader reader;
        reader.SetItemFactory(&factory);
        try {
            TBaseItemPtr root = reader.LoadFromStrings(QString::fromLatin1(c.Text).split(u'\n'));
            // Reaching this line means the text was read, so a case that expects a refusal fails
            // here.
            EXPECT_EQ(c.RefusedLine, 0);
            EXPECT_EQ(reader.EndMarker(), c.EndMarker);
            EXPECT_EQ(root->List("Items").size(), 1u);
        } catch (const EMprReadError &e) {
            EXPECT_EQ(e.Line(), c.RefusedLine);
            EXPECT_EQ(e.Text(), QStringLiteral("Datei endet mitten in einem Block"));
        }
    }
}

TEST(MprReader, ItemsCodesAndTheirKeyBlocks)
{
    int skipped = 0;
    // Blanks around the code are allowed, and so is a suffix such as "#7" behind it. The drilling
    // after "!" must not be read, which is why four items are expected and not five.
    TBaseItemPtr root = MprReadText(
        QStringLiteral("<  102  \\BohrVert\\\nXA=\"1\"\n<abc \\x\\\nXA=\"2\"\n<137 \\N\\\nXA=\"3\"\n"
                       "<123#7 \\HTasc\\\nWI=\"45\"\n<105 \\Konturfraesen\\\nSM=\"1\"\nS_=\"1\"\n"
                       "S_A=\"2\"\n<101 \\Kommentar\\\nKM=\"a\"\nkm=\"\"\nXX=\"b\"\nKM=\"c\"\n!\n"
                       "<102 \\BohrVert\\\n"),
        &skipped);
    const TMprList &items = root->List("Items");
    ASSERT_EQ(items.size(), 4u);
    // Two blocks are skipped, "<abc" and "<137", each counted once together with its key line.
    // Top-level lines without a section count singly instead.
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(items[0]->Text("PositionX"), QStringLiteral("1"));
    EXPECT_EQ(items[1]->ClassName(), "TMprItemHTasc");
    EXPECT_EQ(items[1]->Text("Drehung"), QStringLiteral("45")); // WI read into Drehung
    EXPECT_TRUE(items[1]->Text("C_Winkel").isEmpty());
    EXPECT_EQ(items[2]->Int("Richtung"), 1);
    // With SM at 1 the speed is taken from S_A, here 2, although S_ is present with 1.
    EXPECT_EQ(items[2]->Text("Drehzahl"), QStringLiteral("2")); // SM 1: S_A
    // Here a repeated key is no duplicate to ignore: each KM line adds an entry in file order, in
    // any case, and an empty one is kept so that blank comment lines survive. XX adds nothing.
    EXPECT_EQ(items[3]->Lines("Lines"),
              QStringList({ QStringLiteral("a"), QString(), QStringLiteral("c") }));
}

TEST(MprReader, ReadAsymmetriesOfTheKeyTables)
{
    // Each item carries a key or value that its own table treats differently from its neighbours,
    // so a table can't be replaced by another one without failing here.
    TBaseItemPtr root = MprReadText(QStringLiteral(
        "<103 \\BohrHoriz\\\nTNO=\"1\"\nT_=\"2\"\n"
        "<104 \\BohrUniv\\\nXM=\"5\"\nXA=\"6\"\nMI=\"1\"\nTNO=\"9\"\n"
        "<109 \\Nuten\\\nRK=\"wrkr\"\nEM=\"MOD9\"\nMN=\"GGL\"\n"
        "<139 \\Komponente\\\nIN=\"C:\\x\\teil.mpr\"\nEM=\"1\"\nPR=\" 1\"\nVA=\"L 500\"\n"
        "VA=\"B\"\nVA=\"D d\"\nva=\"X 1\"\nVA=\"T 3\"\nVA=\"T 4\"\n"));
    const TMprList &items = root->List("Items");
    ASSERT_EQ(items.size(), 4u);
    // BohrHoriz takes its tool from T_ and ignores the TNO before it, whereas BohrUniv below takes
    // it from TNO.
    EXPECT_EQ(items[0]->Text("Werkzeug"), QStringLiteral("2"));
    EXPECT_EQ(items[1]->Text("PositionX"), QStringLiteral("6"));
    EXPECT_TRUE(items[1]->Bool("Zentriert"));
    EXPECT_EQ(items[1]->Text("Werkzeug"), QStringLiteral("9"));
    EXPECT_EQ(items[2]->Int("WkzKorrektur"), 2);
    // An unknown mode text gives -1, while the known "wrkr" and "GGL" are turned into their
    // numbers.
    EXPECT_EQ(items[2]->Int("EinsetzModus"), -1);
    EXPECT_EQ(items[2]->Int("ModusNuten"), 1);
    // The ending .mpr is replaced by .ldf on reading; the path before it stays as written.
    EXPECT_EQ(items[3]->Text("Name"), QStringLiteral("C:\\x\\teil.ldf"));
    EXPECT_TRUE(items[3]->Bool("Einbetten"));
    EXPECT_FALSE(items[3]->Bool("Privat")); // "1" exactly
    // A blank between name and value becomes "=", as in "L 500" to "L=500". The second T replaces
    // the first, so the last value wins, contrary to the usual key lookup. The lines "B", "D d"
    // and "X 1" leave no entry.
    EXPECT_EQ(items[3]->Lines("VariablenWerte"),
              QStringList({ QStringLiteral("L=500"), QStringLiteral("T=4") }));
}

// Every item and contour element becomes an item of the workpiece: a file listing more
// than a workpiece holds is refused at the line of the first one too many, naming the
// contour or the item (a contour of a million elements took 34 s and 3.8 GB); a file at
// the bound is read.
TEST(MprReader, MoreItemsAndContourElementsThanAWorkpieceHoldsAreRefused)
{
    // Builds one contour with the given number of elements. The start element is written
    // separately, so the loop begins at 1, and every element takes six lines including the empty
    // one. X alternates between 0 and 1 so that neighbouring points differ.
    const auto contour = [](qint64 Elements) {
        QString text = QStringLiteral("[H\nVERSION=\"4.0\"\n]7\n$E0\nKP\nX=0\nY=0\nZ=0\n\n");
        for (qint64 i = 1; i < Elements; ++i)
            text += QStringLiteral("$E%1\nKL\nX=%2\nY=0\nZ=0\n\n").arg(i).arg(i % 2);
        return text;
    };
    // Each drilling takes two lines after the two header lines.
    const auto drillings = [](qint64 Count) {
        QString text = QStringLiteral("[H\nVERSION=\"4.0\"\n");
        for (qint64 i = 0; i < Count; ++i)
            text += QStringLiteral("<102 \\BohrVert\\\nXA=\"5\"\n");
        return text;
    };
    struct TCase {
        QString Text;
        int Line; // of the first one too many
        const char *What;
    };
    const int contourLine = 4 + 6 * int(cMaxDocumentItems);
    const int drillingLine = 2 + 2 * int(cMaxDocumentItems) + 1;
    // Four times the bound must fail at the same line as one too many, which shows that reading
    // stops there instead of counting to the end. The last case mixes both kinds, half the bound
    // each plus one drilling, and proves that they share one count; mid(17) cuts the second header
    // of 17 characters, line breaks included.
    const TCase cases[] = {
        { contour(cMaxDocumentItems + 1), contourLine, "Kontur 7" },
        { contour(4 * cMaxDocumentItems), contourLine, "Kontur 7" },
        { drillings(cMaxDocumentItems + 1), drillingLine, "BohrVert" },
        { contour(cMaxDocumentItems / 2) + drillings(cMaxDocumentItems / 2 + 1).mid(17),
          4 + 6 * int(cMaxDocumentItems / 2) + 2 * int(cMaxDocumentItems / 2), "BohrVert" },
    };
    for (const TCase &c : cases) {
        try {
            MprReadText(c.Text);
            ADD_FAILURE() << c.What;
        } catch (const EMprReadError &e) {
            EXPECT_EQ(e.Line(), c.Line) << c.What;
            EXPECT_EQ(e.Text(), QStringLiteral("%1: %2").arg(QLatin1String(c.What), DocumentItemsTooManyText()));
        }
    }
    // Exactly the bound is still accepted. The contour that holds the elements isn't counted
    // itself, otherwise this text would be one over.
    const TBaseItemPtr atBound = MprReadText(contour(cMaxDocumentItems));
    ASSERT_EQ(atBound->List("Contours").size(), 1U);
    EXPECT_EQ(qint64(atBound->List("Contours")[0]->List("Items").size()), cMaxDocumentItems);
}
