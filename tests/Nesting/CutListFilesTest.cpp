// The files of nesting: value texts, part lists and cut plans written and read back the
// same, elements at their defaults left out, part programs relative to the file and the
// external-path confirmation for one outside it, the cut-list CSV and the stock rows.

#include "Common/OvCountLimits.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Nesting/OvCutListFiles.h"
#include "Nesting/OvNestingHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// A file that cannot be opened reads as an empty array, the same as an empty file, so the caller's
// check on the contents has to notice it.
QByteArray CutFileBytes(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE leaves its function with a plain return. A failed open
// therefore ends only this helper, and the calling test runs on. The QFile destructor closes the
// file, so the bytes are on disk before the caller loads it.
void CutFileWriteText(const QString &Name, const QByteArray &Bytes)
{
    QFile f(Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// Material and thickness are fixed, so parts made here land under one material entry unless a test
// changes them before adding. The caller owns the part and hands it on with std::move. Needed
// defaults to 1, the value the part list file leaves out.
std::unique_ptr<TCutPart> CutFilePart(const QString &Name, Extended Leng, Extended Width, int Needed = 1)
{
    auto p = std::make_unique<TCutPart>();
    p->SetName(Name);
    p->SetMaterial("Spanplatte");
    p->SetThickness(19);
    p->SetLeng(Leng);
    p->SetWidth(Width);
    p->SetNeeded(Needed);
    return p;
}

// The confirmation set by SetExternalPathConfirm outlives the test that sets it. The destructor
// clears it on each way out, also when an ASSERT returns early, so no later test calls a lambda
// holding a reference to a dead local.
struct TConfirmGuard {
    ~TConfirmGuard() { SetExternalPathConfirm(nullptr); }
};

} // namespace

TEST(CutListFiles, FloatTexts)
{
    // The rows pin the text form: at most six significant digits (1234.5678 gives 1234.57,
    // 2147483647 gives 2.14748E9), no zero before the point, and an exponent without plus sign or
    // padding. Small values change form between 0.01, still written .01, and 0.004, written 4E-3.
    const struct {
        double Value;
        const char *Text;
    } cases[] = { { 0, "0" }, { 0.5, ".5" }, { -0.25, "-.25" }, { 0.004, "4E-3" }, { 1e8, "1E8" },
        { 720, "720" }, { 1234.5678, "1234.57" }, { 19.05, "19.05" }, { 0.01, ".01" }, { 2147483647, "2.14748E9" } };
    for (const auto &c : cases)
        EXPECT_EQ(CutXmlFloatText(c.Value), QString::fromLatin1(c.Text)) << c.Value;
    // A comma is taken as decimal mark too. The second argument is the fallback, returned when the
    // text is no number, as "abc" shows below; 7 is used because neither valid text could yield
    // it.
    EXPECT_EQ(CutXmlFloatValue("1,5", 7), 1.5L);
    // 0.004 is a double literal widened to Extended, so the value read must be exactly the nearest
    // double. Comparing with 0.004L would fail wherever Extended holds more digits than double.
    EXPECT_EQ(CutXmlFloatValue("4E-3", 7), static_cast<Extended>(0.004));
    EXPECT_EQ(CutXmlFloatValue("abc", 7), 7);
}

TEST(CutListFiles, PartListRoundTrip)
{
    QTemporaryDir dir;
    // Only the folder is made. Tuer.ldf itself never exists, so saving and loading must work on
    // the path alone.
    ASSERT_TRUE(QDir(dir.path()).mkpath("prog"));
    const QString file = dir.filePath("Kitchen.xprt");
    TCutPartList parts;
    auto plainPart = CutFilePart("Plain", 600, 400); // every default: few elements
    // Undefined is the grain direction the file leaves out. It is set here explicitly, so that the
    // single <GrainDirection> counted below can come only from the other part.
    plainPart->SetGrainDirection(TGrainDirection::gdUndefined);
    parts.AddPart(std::move(plainPart));
    // The umlaut, the ampersand and the angle brackets make the name depend on both the UTF-8
    // encoding and the XML escaping.
    auto full = CutFilePart("Tür & <Seite>", 720.5, 560, 3);
    full->SetRotated(true);
    full->SetGrainDirection(TGrainDirection::gdGrainX);
    full->SetEdgeL1(0.4);
    full->SetEdgeW2(2);
    // The part holds the full path in memory. The file gets it relative to its own folder, in the
    // Comment element, and loading joins the two again.
    full->SetPartProgram(dir.filePath("prog/Tuer.ldf"));
    parts.AddPart(std::move(full));
    SaveCutPartListToFile(parts, file);
    const QByteArray text = CutFileBytes(file);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(text.contains("<Comment>prog/Tuer.ldf</Comment>"));
    // Two parts but one element: the 3 of the second part is written, the 1 of the plain part is
    // left out. The counts below work the same way, and EdgeL2, set on neither part, must not
    // appear.
    EXPECT_EQ(text.count("<Needed>"), 1);
    EXPECT_EQ(text.count("<Rotated>"), 1);
    EXPECT_EQ(text.count("<GrainDirection>"), 1);
    EXPECT_EQ(text.count("<EdgeL2>"), 0);

    TCutPartList back;
    LoadCutPartListFromFile(back, file);
    ASSERT_EQ(back.Count(), 2);
    const TCutPart *plain = back.GetParts(0);
    EXPECT_EQ(plain->Needed(), 1);
    EXPECT_EQ(plain->GrainDirection(), TGrainDirection::gdUndefined);
    EXPECT_FALSE(plain->Rotated());
    EXPECT_EQ(plain->PartProgram(), QString());
    const TCutPart *f = back.GetParts(1);
    EXPECT_EQ(f->Name(), "Tür & <Seite>");
    // 720.5 has an exact binary form, so Extended can be compared directly. 0.4 has none, which is
    // why EdgeL1 is compared as double further down.
    EXPECT_EQ(f->Leng(), 720.5L);
    EXPECT_TRUE(f->Rotated());
    EXPECT_EQ(f->GrainDirection(), TGrainDirection::gdGrainX);
    EXPECT_EQ(f->Needed(), 3);
    EXPECT_EQ(static_cast<double>(f->EdgeL1()), 0.4);
    EXPECT_EQ(f->EdgeW2(), 2);
    EXPECT_EQ(f->PartProgram(), dir.filePath("prog/Tuer.ldf"));
    // The same file again, byte for byte.
    SaveCutPartListToFile(back, dir.filePath("again.xprt"));
    // The second file lies in the same folder as the first, so the program path shortens to the
    // same relative text. Elsewhere the Comment element would differ.
    EXPECT_EQ(CutFileBytes(dir.filePath("again.xprt")), text);

    // A bare part list, and a file with something else.
    CutFileWriteText(dir.filePath("bare.xprt"), "<PartList><part><partname>A</partname></part></PartList>");
    // Here the list is the root element and is spelled PartList, while the tests below use
    // partlist inside root. Both are read, so neither the wrapper nor the case of the name
    // matters.
    TCutPartList bare;
    LoadCutPartListFromFile(bare, dir.filePath("bare.xprt"));
    EXPECT_EQ(bare.Count(), 1);
    CutFileWriteText(dir.filePath("other.xprt"), "<root><solution/></root>");
    // A well-formed file without a part list is no error and does not clear the target: the one
    // part from the load before is still there.
    LoadCutPartListFromFile(bare, dir.filePath("other.xprt"));
    EXPECT_EQ(bare.Count(), 1);
    CutFileWriteText(dir.filePath("broken.xprt"), "<root><partlist>");
    // Written as try and catch, not EXPECT_THROW, because the message must name the file. FAIL
    // returns from the test, so a load that does not throw cannot pass unnoticed.
    try {
        LoadCutPartListFromFile(bare, dir.filePath("broken.xprt"));
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(dir.filePath("broken.xprt")));
    }
}

TEST(CutListFiles, PartProgramsOutsideTheFolderNeedConfirmation)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("list.xprt");
    CutFileWriteText(file,
        "<root><partlist><part><partname>A</partname><Comment>../../etc/passwd</Comment></part></partlist></root>");
    TConfirmGuard guard;
    QString asked;
    // Returning false refuses the path. The lambda keeps what it was asked, so the test can also
    // check which form of the path is put to the confirmation.
    SetExternalPathConfirm([&asked](const QString &Name) {
        asked = Name;
        return false;
    });
    TCutPartList parts;
    // One refused program fails the whole load, and the target list stays empty rather than
    // holding the part without its program.
    EXPECT_THROW(LoadCutPartListFromFile(parts, file), Exception);
    // The question shows the resolved path, joined to the folder of the list and with the ".."
    // steps folded, not the text as it stands in the file.
    EXPECT_EQ(asked, QDir::cleanPath(dir.path() + "/../../etc/passwd"));
    EXPECT_EQ(parts.Count(), 0);
    // The same file with the confirmation granted: the load goes through and the part gets the
    // cleaned absolute path.
    SetExternalPathConfirm([](const QString &) { return true; });
    LoadCutPartListFromFile(parts, file);
    ASSERT_EQ(parts.Count(), 1);
    EXPECT_EQ(parts.GetParts(0)->PartProgram(), QDir::cleanPath(dir.path() + "/../../etc/passwd"));
}

TEST(CutListFiles, SolutionRoundTrip)
{
    QTemporaryDir dir;
    TCutPartList parts;
    parts.AddPart(CutFilePart("Seite", 720, 560, 4));
    // At 5000 this part and the next are longer than either side of the 2800 by 2070 sheet, so
    // turning them does not help. They end up as the two ignored parts checked below, while the
    // four "Seite" parts fit.
    parts.AddPart(CutFilePart("Riese", 5000, 716, 1));
    parts.AddPart(CutFilePart("Riese 2", 5000, 700, 1));
    TCutConfig config;
    config.DefDimX = 2800;
    config.DefDimY = 2070;
    config.CutWidth = 4;
    config.OptimizationLevel = 3;
    config.RandomSeed = 4;
    TCutSolution solution;
    TNestingHandler::HandlePartList(config, nullptr, parts, solution);
    // A node with a left child only.
    TCutPlanList *extra = solution.AddMaterial(MaterialKey("Dekor", 8));
    // This plan is built by hand because its tree shape is the point: a root with a left child and
    // no right one. Its material and thickness repeat the key of the entry it goes into.
    auto plan = std::make_unique<TCutPlan>();
    plan->SetLeng(1000);
    plan->SetMaterial("Dekor");
    plan->SetThickness(8);
    plan->SetWidth(500);
    // CreateCutTree has to come first, as the lines below reach through CutTree() to its root
    // node. The child is made by the tree's own CreateNode.
    plan->CreateCutTree();
    plan->CutTree()->RootNode()->SetCutDirection(TCutDirection::cdCutInX);
    plan->CutTree()->RootNode()->SetLeftNode(plan->CutTree()->CreateNode());
    plan->CutTree()->SetConPosCount(2);
    extra->AddPart(std::move(plan));

    const QString file = dir.filePath("Kitchen.xpln");
    SaveCutSolutionToFile(solution, file);
    const QByteArray text = CutFileBytes(file);
    // One Ignored element holds both oversized parts of the first material, which is why the count
    // is 1 here and IgnoredCount is 2 after loading. The Dekor entry has no ignored parts and
    // writes none.
    EXPECT_EQ(text.count("<Ignored>"), 1);
    // Both come from the SetConPosCount(2) above, so the plans made by the nesting contribute
    // none.
    EXPECT_EQ(text.count("<conpos>"), 2);
    TCutSolution back;
    LoadCutSolutionFromFile(back, file);
    ASSERT_EQ(back.MaterialCount(), 2);
    EXPECT_EQ(back.GetMaterial(0)->IgnoredCount(), 2);
    EXPECT_EQ(back.GetMaterial(0)->Count(), solution.GetMaterial(0)->Count());
    EXPECT_EQ(back.GetMaterial(0)->OptInfo(), "nested 4");
    const TCutNode *root = back.GetMaterial(1)->GetPlans(0)->CutTree()->RootNode();
    // ASSERT, not EXPECT, since the node is dereferenced below. The missing right child must come
    // back as null, and the left child must not slip to the other side. The IDs run from the root:
    // 1, then 2 for the child.
    ASSERT_NE(root->LeftNode(), nullptr);
    EXPECT_EQ(root->RightNode(), nullptr);
    EXPECT_EQ(root->ID(), 1);
    EXPECT_EQ(root->LeftNode()->ID(), 2);
    SaveCutSolutionToFile(back, dir.filePath("again.xpln"));
    EXPECT_EQ(CutFileBytes(dir.filePath("again.xpln")).toStdString(), text.toStdString());
}

TEST(CutListFiles, CutListCsv)
{
    QTemporaryDir dir;
    TCutPartList parts;
    // The name contains a semicolon, one of the two separators the loader accepts, so it must be
    // written in a way that reads back as a single field.
    auto p = CutFilePart("Seite; links", 720, 560, 2);
    p->SetGrainDirection(TGrainDirection::gdGrainY);
    p->SetEdgeL1(0.4);
    p->SetPartProgram("prog/Seite.ldf");
    parts.AddPart(std::move(p));
    const QString file = dir.filePath("parts.csv");
    SaveCutPartListToCsv(parts, file);
    std::unique_ptr<TCutPartList> back = LoadCutPartListFromCsv(file);
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->GetParts(0)->Name(), "Seite; links");
    EXPECT_EQ(back->GetParts(0)->GrainDirection(), TGrainDirection::gdGrainY);
    EXPECT_EQ(static_cast<double>(back->GetParts(0)->EdgeL1()), 0.4);
    // The CSV keeps the program path as it was given. It is not resolved against the folder of the
    // file, unlike in the XML part list.
    EXPECT_EQ(back->GetParts(0)->PartProgram(), "prog/Seite.ldf");

    const QString commas = dir.filePath("commas.csv");
    // The first three lines are heading, units and an empty row; the part stands on the fourth.
    // Counting fields from 0, material is 5, grain is 6 and the edges L1, L2, W1 are 9, 10, 11.
    // The empty field 11 reads as 0, and the blank line at the end adds no part.
    CutFileWriteText(commas, "Teil,Menge\r\n,,mm\r\n,,,,,,,,,,,,\r\n"
                             "Seite,2,720,560,19,Eiche,X,,,0.4,0.4,,\r\n\r\n");
    back = LoadCutPartListFromCsv(commas);
    ASSERT_EQ(back->Count(), 1);
    const TCutPart *s = back->GetParts(0);
    EXPECT_EQ(s->Name(), "Seite");
    EXPECT_EQ(s->Needed(), 2);
    EXPECT_EQ(s->Leng(), 720);
    EXPECT_EQ(s->Thickness(), 19);
    EXPECT_EQ(s->Material(), "Eiche");
    EXPECT_EQ(s->GrainDirection(), TGrainDirection::gdGrainX);
    EXPECT_EQ(static_cast<double>(s->EdgeL2()), 0.4);
    EXPECT_EQ(s->EdgeW1(), 0);

    const QString shortFile = dir.filePath("short.csv");
    // A file with nothing but a heading line is an error that names the file, not an empty list.
    CutFileWriteText(shortFile, "Teil;Menge\r\n");
    try {
        LoadCutPartListFromCsv(shortFile);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(shortFile));
    }
}

// A row of a cut list whose quantity or sizes do not read is named with its line, the
// field and why, not dropped (a part that vanishes from the list is not cut) nor taken
// as a part of length 0; blank rows are passed over.
TEST(CutListFiles, CsvRowsThatDoNotReadAreNamedWithTheirLine)
{
    QTemporaryDir dir;
    const QString head = QStringLiteral("Teil;Menge;Länge;Breite;Stärke\r\n;;mm;mm;mm\r\n;;;;;;;;;;;;\r\n"
                                        "Boden;1;600;400;19\r\n");
    // Each row breaks one field. "720,5" is no number here, although CutXmlFloatValue accepts a
    // comma. "1e400" is beyond the range of a double and is reported as out of range, while "nan"
    // and "inf" are reported as not finite. A quantity must be whole, so "2,5" fails with its own
    // wording.
    const struct {
        const char *Row;
        const char *Named; // after "FILE, Zeile 5: "
    } cases[] = {
        { "Seite;2;720,5;560;19", "Teil \"Seite\": Länge \"720,5\": keine Zahl" },
        { "Seite;2;abc;560;19", "Teil \"Seite\": Länge \"abc\": keine Zahl" },
        { "Seite;2;720;1e400;19", "Teil \"Seite\": Breite \"1e400\": Wert außerhalb von 0 bis 20000" },
        { "Seite;2;720;560;nan", "Teil \"Seite\": Stärke \"nan\": keine endliche Zahl" },
        { "Seite;2;-720;560;19", "Teil \"Seite\": Länge \"-720\": Wert außerhalb von 0 bis 20000" },
        { "Seite;2,5;720;560;19", "Teil \"Seite\": Menge \"2,5\": keine ganze Zahl" },
        { "Seite;2;720;560;19;Eiche;;;;inf", "Teil \"Seite\": Kante L1 \"inf\": keine endliche Zahl" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Row);
        const QString file = dir.filePath("parts.csv");
        // Latin-1 turns the umlauts of the heading into single bytes that are not valid UTF-8, so
        // the loader has to cope with such a heading as well.
        CutFileWriteText(file, (head + QString::fromUtf8(c.Row) + QStringLiteral("\r\n")).toLatin1());
        try {
            LoadCutPartListFromCsv(file);
            // ADD_FAILURE notes the failure and goes on, so the remaining rows are still tried.
            // FAIL would leave the test at the first one.
            ADD_FAILURE() << "taken";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), file + QStringLiteral(", Zeile 5: ") + QString::fromUtf8(c.Named));
        }
    }
    const QString stock = dir.filePath("stock.csv");
    for (const char *row : { "Kaputt,abc,2000,19", "Kaputt,nan,2000,19", "Kaputt,1e400,2000,19" }) {
        SCOPED_TRACE(row);
        CutFileWriteText(stock, QByteArray("Material,DimX\r\nStandard,3000,2000,19\r\n") + row);
        TCutStockList list;
        try {
            LoadCutStockListFromCsv(list, stock);
            ADD_FAILURE() << "taken";
        } catch (const Exception &e) {
            // Only the start is compared, up to the quote before the value, because the value and
            // the reason differ between the three rows.
            EXPECT_TRUE(e.Message().startsWith(stock + QStringLiteral(", Zeile 3: Rohplatte \"Kaputt\": DimX \"")))
                << e.Message().toStdString();
        }
    }
}

TEST(CutListFiles, StockRows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("stock.csv");
    // The first column is the material, and the sheet is named "Rohplatte" by the loader. "Ohne
    // Maße" has its size fields empty and is passed over, so two sheets remain; a size that is
    // present but unreadable is an error instead.
    CutFileWriteText(file, "Material,DimX\r\nStandard,3000,2000,19,2,2,2,2,X,,\r\nKlein,1000,500,8,,,,,x,5,3.2\r\n"
                           "Ohne Maße,,,\r\n");
    TCutStockList stock;
    LoadCutStockListFromCsv(stock, file);
    ASSERT_EQ(stock.Count(), 2);
    const TCutStockItem *a = stock.GetParts(0);
    EXPECT_EQ(a->Name(), "Rohplatte");
    EXPECT_EQ(a->Leng(), 3000);
    EXPECT_EQ(a->Width(), 2000);
    EXPECT_EQ(a->TrimX(), 2);
    EXPECT_EQ(a->MarginY(), 2);
    EXPECT_EQ(a->GrainDirection(), TGrainDirection::gdGrainX);
    // Empty fields do not become 0: the tool type is -1 and the cut width NaN. NaN is unequal to
    // itself, hence std::isnan. Available is -1 as well.
    EXPECT_EQ(a->Tooltype(), -1);
    EXPECT_TRUE(std::isnan(a->CutWidth()));
    EXPECT_EQ(a->Available(), -1);
    const TCutStockItem *b = stock.GetParts(1);
    // The grain letter is matched by case: "X" in the first row gives gdGrainX, the "x" in this
    // one leaves the direction undefined.
    EXPECT_EQ(b->GrainDirection(), TGrainDirection::gdUndefined);
    EXPECT_EQ(b->Tooltype(), 5);
    EXPECT_DOUBLE_EQ(b->CutWidth(), 3.2);
}

TEST(CutListFiles, CutListsOfPartsAndOfGroups)
{
    QTemporaryDir dir;
    // A cut list files parts under material and thickness: the entry is "Spanplatte 19.0 mm",
    // so every part names its material, and reading gives the pieces the entry's split
    // name and thickness as defaults.
    TCutList list;
    list.AddPart(CutFilePart("A", 600, 400, 2));
    auto thin = CutFilePart("B", 300, 200);
    // The thickness must be changed before AddPart, which files the part by it. That gives two
    // entries, one for 19 and one for 8.
    thin->SetThickness(8);
    list.AddPart(std::move(thin));
    const QString file = dir.filePath("list.xml");
    SaveCutListToFile(list, file);
    const QByteArray bytes = CutFileBytes(file);
    EXPECT_TRUE(bytes.contains("<root>\n  <cutlist>\n    <material>\n      <matname>"));
    EXPECT_EQ(bytes.count("<material>"), 2 + 2); // two entries, each part names its own

    TCutList back;
    // This entry has the same key as that of part A. Loading does not merge into it, so it stays
    // empty and the loaded entries start at index 1, hence the m + 1 below.
    back.AddMaterial(MaterialKey("Spanplatte", 19)); // entries are always added anew
    LoadCutListFromFile(back, file);
    ASSERT_EQ(back.MaterialCount(), 3);
    EXPECT_EQ(back.GetMaterial(0)->Count(), 0);
    for (int m = 0; m < list.MaterialCount(); ++m) {
        EXPECT_EQ(back.GetMaterialName(m + 1), list.GetMaterialName(m));
        ASSERT_EQ(back.GetMaterial(m + 1)->Count(), 1);
        const TCutPart *a = list.GetMaterial(m)->GetParts(0);
        const TCutPart *b = back.GetMaterial(m + 1)->GetParts(0);
        EXPECT_EQ(b->Name(), a->Name());
        EXPECT_EQ(b->Material(), a->Material());
        EXPECT_EQ(b->Thickness(), a->Thickness());
        EXPECT_EQ(b->Needed(), a->Needed());
        EXPECT_EQ(b->Leng(), a->Leng());
    }

    // A hand-written entry: pieces without "material" and "thickness" take the entry's.
    const QString hand = dir.filePath("hand.xml");
    // The entry name is split for the defaults: "Buche 22.0 mm" gives the material Buche and the
    // thickness 22.
    CutFileWriteText(hand, "<root><cutlist><material><matname>Buche 22.0 mm</matname>"
                           "<part><partname>P</partname><length>500</length></part>"
                           "</material></cutlist></root>");
    TCutList handList;
    LoadCutListFromFile(handList, hand);
    ASSERT_EQ(handList.MaterialCount(), 1);
    const TCutPart *p = handList.GetMaterial(0)->GetParts(0);
    EXPECT_EQ(p->Material(), "Buche");
    EXPECT_EQ(p->Thickness(), 22);

    // Grouped: the tolerance and the groups as stored; a part directly under the entry is
    // filed by the group list into a matching group.
    TCutListGrouped grouped;
    // The tolerance is set before the parts so that it governs the grouping. With 50, the 1030
    // part joins the group of the 1000 part, as they differ by 30; the 400 part is too far off and
    // opens a second group.
    grouped.SetTolerance(50);
    grouped.AddPart(CutFilePart("L1", 1000, 300));
    grouped.AddPart(CutFilePart("L2", 1030, 300));
    grouped.AddPart(CutFilePart("S", 400, 300));
    ASSERT_EQ(grouped.GetMaterial(0)->Count(), 2);
    const QString groupedFile = dir.filePath("grouped.xml");
    SaveCutListGroupedToFile(grouped, groupedFile);
    EXPECT_TRUE(CutFileBytes(groupedFile).contains("<tolerance>50</tolerance>"));
    EXPECT_TRUE(CutFileBytes(groupedFile).contains("<minlength>1000</minlength>"));
    TCutListGrouped groupedBack;
    LoadCutListGroupedFromFile(groupedBack, groupedFile);
    ASSERT_EQ(groupedBack.MaterialCount(), 1);
    const TCutGroupList *groups = groupedBack.GetMaterial(0);
    EXPECT_EQ(groups->Tolerance(), 50);
    ASSERT_EQ(groups->Count(), 2);
    EXPECT_EQ(groups->GetGroups(0)->Count(), 2);
    // The length range of a group follows its parts: 1000 and 1030 after the load, as before the
    // save.
    EXPECT_EQ(groups->GetGroups(0)->MinLeng(), 1000);
    EXPECT_EQ(groups->GetGroups(0)->MaxLeng(), 1030);
    EXPECT_EQ(groups->GetGroups(1)->GetParts(0)->Name(), "S");

    const QString loose = dir.filePath("loose.xml");
    // With a tolerance of 10, "Near" at 705 is 5 away from the stored 700 and joins that group.
    // "Far" at 900 fits no group and gets a new one, so two groups result.
    CutFileWriteText(loose, "<root><cutlist><material><matname>Spanplatte</matname><tolerance>10</tolerance>"
                            "<group><part><partname>G</partname><length>700</length></part></group>"
                            "<part><partname>Near</partname><length>705</length></part>"
                            "<part><partname>Far</partname><length>900</length></part>"
                            "</material></cutlist></root>");
    TCutListGrouped looseBack;
    LoadCutListGroupedFromFile(looseBack, loose);
    const TCutGroupList *looseGroups = looseBack.GetMaterial(0);
    ASSERT_EQ(looseGroups->Count(), 2);
    EXPECT_EQ(looseGroups->GetGroups(0)->Count(), 2);
    EXPECT_EQ(looseGroups->GetGroups(1)->GetParts(0)->Name(), "Far");
}

TEST(CutListFiles, StockListRoundTripAndOtherForms)
{
    QTemporaryDir dir;
    TCutStockList stock;
    auto sheet = std::make_unique<TCutStockItem>();
    sheet->SetName("Rohplatte");
    sheet->SetMaterial("Spanplatte");
    sheet->SetLeng(2800);
    sheet->SetWidth(2070);
    sheet->SetThickness(19);
    sheet->SetAvailable(5);
    sheet->SetUsed(2);
    sheet->SetTooltype(3);
    stock.AddPart(std::move(sheet));
    auto unlimited = std::make_unique<TCutStockItem>(); // the defaults: no elements for them
    // -1 is the tool type that is left out of the file. Available is not set and is -1 too, so
    // each of the two elements counted below comes from the first sheet alone.
    unlimited->SetTooltype(-1);
    unlimited->SetLeng(1000);
    unlimited->SetWidth(500);
    stock.AddPart(std::move(unlimited));
    const QString file = dir.filePath("stock.xml");
    SaveCutStockListToFile(stock, file);
    const QByteArray bytes = CutFileBytes(file);
    EXPECT_EQ(bytes.count("<available>"), 1);
    EXPECT_EQ(bytes.count("<tooltype>"), 1);

    TCutStockList back;
    LoadCutStockListFromFile(back, file);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetParts(0)->Material(), "Spanplatte");
    EXPECT_EQ(back.GetParts(0)->Available(), 5);
    EXPECT_EQ(back.GetParts(0)->Used(), 2);
    EXPECT_EQ(back.GetParts(0)->Tooltype(), 3);
    EXPECT_EQ(back.GetParts(0)->Leng(), 2800);
    EXPECT_EQ(back.GetParts(1)->Available(), -1);
    EXPECT_EQ(back.GetParts(1)->Tooltype(), -1);

    // A file of another form adds nothing; the form may also be the root element itself.
    TCutList none;
    // This is the stock file written above, read as a cut list: no error and no entries.
    LoadCutListFromFile(none, file);
    EXPECT_EQ(none.MaterialCount(), 0);
    const QString bare = dir.filePath("bare.xml");
    CutFileWriteText(bare, "<CutStockList><cutstockitem><length>10</length></cutstockitem></CutStockList>");
    TCutStockList bareBack;
    LoadCutStockListFromFile(bareBack, bare);
    EXPECT_EQ(bareBack.Count(), 1);

    // A damaged file is an error naming it.
    const QString broken = dir.filePath("broken.xml");
    CutFileWriteText(broken, "<root><cutstocklist>");
    TCutStockList brokenBack;
    try {
        LoadCutStockListFromFile(brokenBack, broken);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains("broken.xml")) << e.Message().toStdString();
    }
}

// A file that holds more parts, sheets or cut-tree nodes than nesting takes is refused
// while it is read, before its tree is built, naming the file and the line of the first
// element past the bound; a part list of as many parts as the optimiser takes is read.
TEST(CutListFiles, FilesPastTheirBoundsAreRefusedWhileRead)
{
    QTemporaryDir dir;
    // The bound is 100000, as the expected messages show, and cut-tree nodes are allowed eight
    // times that, 800000. Counts are qint64 and so is the size arithmetic below.
    const qint64 parts = cMaxRepeatCount;
    // The first four cases hold one element more than allowed and must be refused; the last holds
    // exactly the allowed number and must load. An empty Told marks that case, whose lambda also
    // checks the count.
    const struct {
        const char *Case;
        const char *Form;
        const char *Element;
        qint64 Count;
        const char *Told; // empty: read
        std::function<void(const QString &)> Load;
    } cases[] = {
        { "parts", "partlist", "<part><length>10</length></part>", parts + 1, "mehr als 100000 Teile",
          [](const QString &F) { TCutPartList l; LoadCutPartListFromFile(l, F); } },
        { "stock sheets", "cutstocklist", "<cutstockitem/>", parts + 1, "mehr als 100000 Rohplatten",
          [](const QString &F) { TCutStockList l; LoadCutStockListFromFile(l, F); } },
        { "sheets of a plan", "solution><material", "<plan/>", parts + 1, "mehr als 100000 Schnittpläne",
          [](const QString &F) { TCutSolution s; LoadCutSolutionFromFile(s, F); } },
        { "nodes of a cut tree", "solution><material><plan><cuttree", "<node/>", 8 * parts + 1,
          "mehr als 800000 Knoten von Schnittbäumen", [](const QString &F) { TCutSolution s; LoadCutSolutionFromFile(s, F); } },
        { "as many parts as nesting takes", "partlist", "<part/>", parts, "",
          [](const QString &F) {
              // The list is local to the lambda, so the count has to be checked here, where it
              // still exists.
              TCutPartList l;
              LoadCutPartListFromFile(l, F);
              EXPECT_EQ(l.Count(), cMaxRepeatCount);
          } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        // The cases share one file name. Opening with WriteOnly truncates, so nothing of the case
        // before is left over.
        const QString file = dir.filePath(QStringLiteral("gross.xml"));
        {
            // Line 1 the declaration, line 2 the opening elements, then one element a line.
            const QByteArray form(c.Form);
            QByteArray close;
            // Form holds the opening elements without the outermost brackets. Splitting
            // "solution><material" at '>' gives "solution" and "<material"; the leading '<' is cut
            // off and each closing tag is put in front of the earlier ones, giving
            // "</material></solution>".
            for (const QByteArray &name : form.split('>')) {
                const QByteArray plain = name.startsWith('<') ? name.mid(1) : name;
                close = "</" + plain + ">" + close;
            }
            QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><" + form + ">\n";
            const QByteArray line = QByteArray(c.Element) + "\n";
            // Reserved in one go because up to 800001 lines are appended. The enclosing block then
            // frees the text before the file is loaded.
            text.reserve(text.size() + line.size() * c.Count + 100);
            for (qint64 i = 0; i < c.Count; ++i)
                text += line;
            CutFileWriteText(file, text + close + "</root>\n");
        }
        QString told;
        try {
            c.Load(file);
        } catch (const Exception &e) {
            told = e.Message();
        }
        // For the case at the bound, no message at all is the pass condition, and the checks on
        // the wording below do not apply.
        if (QByteArray(c.Told).isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            continue;
        }
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.Told))) << told.toStdString();
        EXPECT_TRUE(told.contains(file)) << told.toStdString();
        // The element past the bound stands on line 2 + bound + 1.
        EXPECT_TRUE(told.contains(QStringLiteral("Zeile %1,").arg(c.Count + 2))) << told.toStdString();
    }
}
