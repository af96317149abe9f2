// Sheet documents from a cut solution: one ".ldf" per sheet numbered across materials,
// the board the full sheet, every part a group from its part program with its sizes and
// reference points, turned parts turned, and the saw cuts as contours of the cut tool in
// a last group "Nesting"; a sheet that cannot be saved is reported by its name.

#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Nesting/OvCutListFiles.h"
#include "Nesting/OvCutPlanImportFilter.h"
#include "Nesting/OvCutPlanResolver.h"
#include "Nesting/OvNestingHandler.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

namespace
{

class CutPlanResolverTest : public ZelvDocEnvTest
{
protected:
    // A part program: a board with one variable, "_Nesting" when asked for.
    QString PartProgram(const QString &Name, bool WithNesting)
    {
        TSimpleZelvDoc doc;
        auto board = std::make_unique<TItemPlatte>();
        board->SetSize(600, 400, 19);
        board->ParamVariables().Add(QStringLiteral("Griff"), 32.0);
        if (WithNesting)
            board->ParamVariables().Add(QStringLiteral("_Nesting"), 0.0);
        doc.SetItemPlatte(std::move(board));
        const QString file = Path(Name);
        EXPECT_TRUE(doc.SaveToFile(file));
        return file;
    }

    // A sheet of 2800 x 2070 with 10 mm trims holding the parts at their places.
    static std::unique_ptr<TCutPlan> Sheet(int ToolType, const std::vector<std::pair<TCutPart *, TCutPos>> &Parts)
    {
        auto plan = std::make_unique<TCutPlan>();
        plan->SetLeng(2800);
        plan->SetWidth(2070);
        plan->SetTrimX(10);
        plan->SetTrimY(10);
        plan->SetThickness(19);
        plan->SetCutWidth(4);
        plan->SetTooltype(ToolType);
        plan->CreateCutTree();
        TCutNode *root = plan->CutTree()->RootNode();
        TCutNestedParts nested;
        nested.SetDimX(root->DimX());
        nested.SetDimY(root->DimY());
        for (const auto &[part, pos] : Parts)
            nested.AddPart(pos.X, pos.Y, part);
        root->SetPart(&nested);
        return plan;
    }
};

TItemGruppe *GroupAt(TSimpleZelvDoc &Doc, int Index)
{
    return dynamic_cast<TItemGruppe *>(Doc.ItemPlatte()->Items(Index));
}

} // namespace

TEST_F(CutPlanResolverTest, SheetsBecomeDocuments)
{
    TCutPart door;
    door.SetName("Tuer");
    door.SetLeng(600);
    door.SetWidth(400);
    door.SetRotated(true);
    door.SetPartProgram(PartProgram("Tuer.ldf", true));
    TCutPart side;
    side.SetName("Seite");
    side.SetLeng(500);
    side.SetWidth(300);
    side.SetPartProgram(PartProgram("Seite.ldf", false));

    TCutSolution solution;
    TCutPlanList *span = solution.AddMaterial(MaterialKey("Spanplatte", 19));
    span->AddPart(Sheet(-1, { { &door, { 10, 10 } }, { &side, { 1000, 10 } } }));
    auto empty = std::make_unique<TCutPlan>(); // no tree: skipped, not counted
    span->AddPart(std::move(empty));
    span->AddPart(Sheet(5, { { &side, { 10, 10 } } }));
    TCutPlanList *dekor = solution.AddMaterial(MaterialKey("Dekor", 19));
    dekor->AddPart(Sheet(-1, { { &side, { 10, 10 } } }));

    QStringList files { "stale" };
    TNestingHandler::HandleSolution(solution, 7, Path("Kitchen"), files);
    EXPECT_EQ(files, QStringList({ Path("Kitchen1.ldf"), Path("Kitchen2.ldf"), Path("Kitchen3.ldf") }));

    TSimpleZelvDoc doc;
    QString name = Path("Kitchen1.ldf");
    ASSERT_TRUE(doc.LoadFromFile(name));
    ASSERT_EQ(doc.ItemPlatte()->Count(), 3);
    ASSERT_NE(doc.ItemPanel(), nullptr); // the full sheet, trims included
    EXPECT_DOUBLE_EQ(doc.ItemPanel()->DX(), 2800.0);
    EXPECT_DOUBLE_EQ(doc.ItemPanel()->DY(), 2070.0);
    EXPECT_DOUBLE_EQ(doc.ItemPanel()->DZ(), 19.0);
    // The sheet's material, as the material list names it.
    EXPECT_EQ(doc.ItemPlatte()->Material(), QStringLiteral("Spanplatte"));

    TItemGruppe *turned = GroupAt(doc, 0);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->ParamVariables().VarByName("DX")->Value().toDouble(), 600.0);
    EXPECT_EQ(turned->ParamVariables().VarByName("DY")->Value().toDouble(), 400.0);
    EXPECT_EQ(turned->ParamVariables().VarByName("DZ")->Value().toDouble(), 19.0);
    EXPECT_EQ(turned->ParamVariables().VarByName("_Nesting")->Value().toInt(), 1);
    EXPECT_NE(turned->ParamVariables().VarByName("Griff"), nullptr);
    EXPECT_EQ(turned->P0().PosX().RefType(), 0);
    EXPECT_DOUBLE_EQ(turned->P0().PosX().Offset(), 10.0);
    EXPECT_DOUBLE_EQ(turned->P0().PosY().Offset(), 10.0);
    EXPECT_DOUBLE_EQ(turned->P1().PosX().Offset(), 410.0);
    EXPECT_DOUBLE_EQ(turned->P1().PosY().Offset(), 610.0);

    TItemGruppe *plain = GroupAt(doc, 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->ParamVariables().VarByName("_Nesting"), nullptr);
    EXPECT_DOUBLE_EQ(plain->P1().PosX().Offset(), 1500.0);

    TItemGruppe *cuts = GroupAt(doc, 2);
    ASSERT_NE(cuts, nullptr);
    EXPECT_EQ(cuts->Info(), "Nesting");
    ASSERT_GT(cuts->Count(), 0);
    for (int i = 0; i < cuts->Count(); ++i) {
        auto *kontur = dynamic_cast<TItemKontur *>(cuts->Items(i));
        ASSERT_NE(kontur, nullptr);
        EXPECT_EQ(kontur->Tooltype().Value(), 7); // the sheet has none of its own
        EXPECT_DOUBLE_EQ(kontur->Diameter().Value(), 4.0);
        EXPECT_EQ(kontur->Priority(), 99);
        EXPECT_EQ(kontur->P0().PosZ().RefType(), 2);
        ASSERT_GT(kontur->Count(), 0);
        for (int l = 0; l < kontur->Count(); ++l)
            EXPECT_NE(dynamic_cast<TItemLine *>(kontur->Items(l)), nullptr);
    }

    TSimpleZelvDoc second;
    name = Path("Kitchen2.ldf");
    ASSERT_TRUE(second.LoadFromFile(name));
    EXPECT_EQ(second.ItemPlatte()->Material(), QStringLiteral("Spanplatte"));
    TSimpleZelvDoc third;
    name = Path("Kitchen3.ldf");
    ASSERT_TRUE(third.LoadFromFile(name));
    EXPECT_EQ(third.ItemPlatte()->Material(), QStringLiteral("Dekor"));
    auto *secondCuts = GroupAt(second, second.ItemPlatte()->Count() - 1);
    ASSERT_NE(secondCuts, nullptr);
    auto *kontur = dynamic_cast<TItemKontur *>(secondCuts->Items(0));
    ASSERT_NE(kontur, nullptr);
    EXPECT_EQ(kontur->Tooltype().Value(), 5);
}

TEST_F(CutPlanResolverTest, ASheetThatCannotBeSavedIsNamed)
{
    TCutPart side;
    side.SetLeng(500);
    side.SetWidth(300);
    TCutSolution solution;
    TCutPlanList *span = solution.AddMaterial(MaterialKey("Spanplatte", 19));
    span->AddPart(Sheet(-1, { { &side, { 10, 10 } } }));
    span->AddPart(Sheet(-1, { { &side, { 10, 10 } } }));
    // The second sheet's name is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(Path("Kitchen2.ldf")));
    QStringList files;
    try {
        TNestingHandler::HandleSolution(solution, 7, Path("Kitchen"), files);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(Path("Kitchen2.ldf"))) << e.Message().toStdString();
    }
    EXPECT_EQ(files, QStringList({ Path("Kitchen1.ldf") }));
}

// A part program that gives nothing would leave its part empty on the sheet: the nesting
// fails naming it.
TEST_F(CutPlanResolverTest, APartProgramThatCannotBeLoadedIsAnError)
{
    TCutPart side;
    side.SetLeng(500);
    side.SetWidth(300);
    side.SetPartProgram(Path("Fehlt.ldf"));
    TCutSolution solution;
    solution.AddMaterial(MaterialKey("Spanplatte", 19))->AddPart(Sheet(-1, { { &side, { 10, 10 } } }));
    QStringList files;
    try {
        TNestingHandler::HandleSolution(solution, 7, Path("Kitchen"), files);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(Path("Fehlt.ldf"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path("Kitchen1.ldf")));
}

// Opening a cut plan writes its sheets beside it; a plan that cannot be read gives none.
TEST_F(CutPlanResolverTest, OpeningACutPlanWritesItsSheets)
{
    TCutPart side;
    side.SetLeng(500);
    side.SetWidth(300);
    TCutSolution solution;
    TCutPlanList *span = solution.AddMaterial(MaterialKey("Spanplatte", 19));
    span->AddPart(Sheet(-1, { { &side, { 10, 10 } } }));
    span->AddPart(Sheet(-1, { { &side, { 10, 10 } } }));
    SaveCutSolutionToFile(solution, Path("Plan.xpln"));

    RegisterCutPlanImportFilter();
    IFileFilter *filter = FileFilterList().FindByExt(TFilterKind::MultiImporter, "XPLN");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetDescription(), "Schnittpläne");
    auto *importer = dynamic_cast<IMultiImporter *>(filter);
    ASSERT_NE(importer, nullptr);
    QStringList files { "before" };
    EXPECT_TRUE(importer->ImportFiles(Path("Plan.xpln"), files));
    EXPECT_EQ(files, QStringList({ "before", Path("Plan1.ldf"), Path("Plan2.ldf") }));

    WriteFile(Path("Broken.xpln"), "<root><solution>");
    QStringList none;
    EXPECT_FALSE(importer->ImportFiles(Path("Broken.xpln"), none));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("Broken1.ldf")));
    FileFilterList().Remove(filter);
}

namespace
{

// A door program of 896 x 396 (its own size after a resize): two hinge cups, one at a
// fixed X from the left, one measured from the door's right end through DX.
QString DoorProgram(const QString &File, bool FixedCup)
{
    TSimpleZelvDoc doc;
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(896, 396, 19);
    const auto cup = [&board](double X, const QString &Expression) {
        auto *d = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
        d->Pos().SetRef(TVektor { X, 22.5, 0 });
        if (!Expression.isEmpty())
            d->Pos().PosX().SetExpression(Expression);
        d->Diameter().SetValue(35);
        d->Depth().SetValue(13);
    };
    cup(100, QString());
    cup(796, FixedCup ? QString() : QStringLiteral("DX-100"));
    doc.SetItemPlatte(std::move(board));
    EXPECT_TRUE(doc.SaveToFile(File));
    return File;
}

// Where each part's drillings lie on a sheet document: per part group, the smallest and
// largest X and Y of its bores' centres.
std::vector<std::array<double, 4>> PartDrillingExtents(const QString &Sheet)
{
    TSimpleZelvDoc doc;
    QString name = Sheet;
    EXPECT_TRUE(doc.LoadFromFile(name));
    std::vector<std::array<double, 4>> extents;
    for (int i = 0; i < doc.ItemPlatte()->Count(); ++i) {
        auto *group = dynamic_cast<TItemGruppe *>(doc.ItemPlatte()->Items(i));
        if (!group || group->Info() == QStringLiteral("Nesting"))
            continue;
        std::array<double, 4> e { 1e9, 1e9, -1e9, -1e9 };
        for (int k = 0; k < group->Count(); ++k)
            if (auto *d = dynamic_cast<TItemBohrung *>(group->Items(k))) {
                const TVektor p = d->DoTransformation(d->GetRefPoint(d->Pos()));
                e = { std::min(e[0], double(p.x)), std::min(e[1], double(p.y)), std::max(e[2], double(p.x)),
                    std::max(e[3], double(p.y)) };
            }
        extents.push_back(e);
    }
    return extents;
}

} // namespace

// A door listed at 716 x 396 whose document is 896 long: with a hinge cup at a fixed X
// of 796 its program would drill into the door beside it on the sheet. The nesting names
// the part, the program and both sizes before it writes any sheet (also when a cut plan
// holding it is opened later). A program whose machining follows DX is placed at the
// listed size: every part's drillings lie on its own place, none on a neighbour's.
TEST_F(CutPlanResolverTest, APartWhoseProgramTakesAnotherSizeIsNamedOrCutAtTheListedSize)
{
    const auto sheet = [](TCutSolution &Solution, TCutPart &Door) {
        TCutPlanList *span = Solution.AddMaterial(MaterialKey("Spanplatte", 19));
        // Two doors side by side, 720 apart (4 mm cut between them).
        span->AddPart(Sheet(-1, { { &Door, { 10, 10 } }, { &Door, { 730, 10 } } }));
    };
    TCutPart fixed;
    fixed.SetName("Tuer");
    fixed.SetLeng(716);
    fixed.SetWidth(396);
    fixed.SetThickness(19);
    fixed.SetPartProgram(DoorProgram(Path("Tuer.ldf"), true));
    EXPECT_FALSE(PartProgramSizeProblem(fixed, 19).isEmpty());
    // Bores into both ends and dowels near the edges of a part of the listed size stay on
    // it: a bore into an end is measured where it enters.
    TCutPart side;
    side.SetName("Seitenwand");
    side.SetLeng(720);
    side.SetWidth(560);
    side.SetThickness(19);
    side.SetPartProgram(QStringLiteral(OV_SOURCE_DIR "/testdata/sample/documents/Seitenwand.ldf"));
    EXPECT_EQ(PartProgramSizeProblem(side, 19), QString());
    TCutPartList list;
    auto listed = std::make_unique<TCutPart>();
    listed->Assign(fixed);
    list.AddPart(std::move(listed));
    const QStringList problems = PartProgramSizeProblems(list);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0],
        QStringLiteral("Teil \"Tuer\": das Teileprogramm %1 bearbeitet von X 100 bis 796 mm und Y 22.5 bis 22.5 mm, "
                       "die Teileliste gibt ihm 716 × 396 mm (sein Dokument nimmt diese Größe nicht an)")
            .arg(QDir::toNativeSeparators(Path("Tuer.ldf"))));
    {
        TCutSolution solution;
        sheet(solution, fixed);
        QStringList files;
        try {
            TNestingHandler::HandleSolution(solution, 7, Path("Tueren"), files);
            FAIL() << "no error";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nicht verschachtelt"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(problems[0])) << e.Message().toStdString();
        }
        EXPECT_TRUE(files.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Path("Tueren1.ldf")));
    }

    TCutPart following;
    following.Assign(fixed);
    following.SetPartProgram(DoorProgram(Path("TuerDX.ldf"), false));
    EXPECT_EQ(PartProgramSizeProblem(following, 19), QString());
    TCutSolution solution;
    sheet(solution, following);
    QStringList files;
    TNestingHandler::HandleSolution(solution, 7, Path("Tueren"), files);
    ASSERT_EQ(files, QStringList { Path("Tueren1.ldf") });
    const std::vector<std::array<double, 4>> extents = PartDrillingExtents(files[0]);
    ASSERT_EQ(extents.size(), 2u);
    const double places[2] = { 10, 730 };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(extents[i][0], places[i] + 100, 1e-6);
        EXPECT_NEAR(extents[i][2], places[i] + 616, 1e-6);
        EXPECT_GE(extents[i][0], places[i]);
        EXPECT_LE(extents[i][2], places[i] + 716);
    }
    EXPECT_LT(extents[0][2], extents[1][0]);
}

// A sheet's grain is its material's: the sheet document's panel data shows it.
TEST_F(CutPlanResolverTest, ASheetKeepsTheGrainOfItsMaterial)
{
    TCutPart side;
    side.SetLeng(500);
    side.SetWidth(300);
    const struct {
        TGrainDirection Grain;
        int Board;
    } cases[] = { { TGrainDirection::gdNone, 0 }, { TGrainDirection::gdGrainX, 1 }, { TGrainDirection::gdGrainY, 2 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Board);
        TCutSolution solution;
        std::unique_ptr<TCutPlan> plan = Sheet(-1, { { &side, { 10, 10 } } });
        plan->SetGrainDirection(c.Grain);
        solution.AddMaterial(MaterialKey("Eiche", 19))->AddPart(std::move(plan));
        QStringList files;
        TNestingHandler::HandleSolution(solution, 7, Path("Eiche"), files);
        ASSERT_EQ(files.size(), 1);
        TSimpleZelvDoc doc;
        QString name = files[0];
        ASSERT_TRUE(doc.LoadFromFile(name));
        EXPECT_EQ(doc.ItemPlatte()->GrainDirection(), c.Board);
    }
}
