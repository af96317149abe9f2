// Sheet documents from a cut solution: one ".ldf" per sheet numbered across materials,
// the board the full sheet, every part a group from its part program with its sizes and
// reference points, turned parts turned, and the saw cuts as contours of the cut tool in
// a last group "Nesting"; a sheet that cannot be saved is reported by its name.

#include "ItemTypes/OvItemContourTypes.h"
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
