#include "OvCutPlanResolver.h"

#include "ItemTypes/OvItemContourTypes.h"
#include "Nesting/OvCutListGenerator.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

namespace
{

void CutPlanSetPoint(TPointRef &Point, Extended X, Extended Y, Extended Z, int RefTypeZ = 0)
{
    Point.PosX().SetPosRef(0, QString(), static_cast<double>(X));
    Point.PosY().SetPosRef(0, QString(), static_cast<double>(Y));
    Point.PosZ().SetPosRef(RefTypeZ, QString(), static_cast<double>(Z));
}

// The part program's items and variables go into Group. A program that gives nothing (no
// file, a form no filter reads, or a program started without the file filters) would
// leave the part's group empty on the sheet: that is an error of the nesting.
void LoadPartProgram(TItemGruppe &Group, const QString &FileName)
{
    const std::unique_ptr<TItemBase> item = TItemBase::LoadFromFile(FileName);
    auto *program = dynamic_cast<TItemGruppe *>(item.get());
    if (!program)
        throw Exception(QStringLiteral("Teileprogramm kann nicht geladen werden: %1").arg(FileName));
    InUpdate(Group, [&] {
        Group.ParamVariables().AppendFrom(program->ParamVariables());
        Group.AppendList(*program);
    });
}

} // namespace

// ----- Cut contours --------------------------------------------------------------------------

TNestedCutConverter::TNestedCutConverter(TItemGruppe *ATarget, int ACutToolType, Extended ACutWidth)
    : FCutToolType(ACutToolType)
    , FCutWidth(ACutWidth)
    , FTarget(ATarget)
{
}

void TNestedCutConverter::StartCut(Extended X, Extended Y)
{
    auto kontur = std::make_unique<TItemKontur>();
    // The depth is measured from the board's underside: the saw cuts through.
    CutPlanSetPoint(kontur->P0(), X, Y, 0, 2);
    // The caption names the tool the cut needs: a machine without it reports the cut
    // under this caption, beside what the machine lacks.
    kontur->SetInfo(QStringLiteral("Schnitt (Werkzeugtyp %1, Schnittbreite %2 mm)")
                        .arg(FCutToolType)
                        .arg(static_cast<double>(FCutWidth)));
    kontur->Tooltype().SetValue(FCutToolType);
    kontur->Diameter().SetValue(static_cast<double>(FCutWidth));
    kontur->ZOverride().SetValue(1);
    kontur->SetPriority(99);
    FKontur = static_cast<TItemKontur *>(FTarget->AddElement(std::move(kontur)));
    FStartPos = TVektor::Create(X, Y, 0);
    FLastPos = FStartPos;
}

void TNestedCutConverter::MakeCut(Extended X, Extended Y)
{
    if (!FKontur)
        return;
    // The elements of a contour are measured from the contour's start point.
    auto line = std::make_unique<TItemLine>();
    CutPlanSetPoint(line->P0(), FLastPos.x - FStartPos.x, FLastPos.y - FStartPos.y, 0);
    CutPlanSetPoint(line->P1(), X - FStartPos.x, Y - FStartPos.y, 0);
    FKontur->AddElement(std::move(line));
    FLastPos = TVektor::Create(X, Y, 0);
}

void TNestedCutConverter::EndCut(Extended X, Extended Y)
{
    MakeCut(X, Y);
    FKontur = nullptr;
}

// ----- Solution to documents -----------------------------------------------------------------

TCutSolutionResolver::TCutSolutionResolver() = default;
TCutSolutionResolver::~TCutSolutionResolver() = default;

void TCutSolutionResolver::HandleSolution(TCutSolution &Instance)
{
    for (int m = 0; m < Instance.MaterialCount(); ++m) {
        const TCutPlanList *list = Instance.GetMaterial(m);
        for (int s = 0; s < list->Count(); ++s) {
            const TCutPlan *plan = list->GetPlans(s);
            if (!plan->CutTree())
                continue;
            FToolType = plan->Tooltype();
            FCutWidth = plan->CutWidth();
            FDimZ = plan->Thickness();
            // The sheet's document is of the sheet's material (the list files it under
            // material and thickness): the editor shows it and the nesting finds it.
            Extended thickness = 0;
            SplitMaterialKey(plan->Material().isEmpty() ? list->Material() : plan->Material(), FMaterial, thickness);
            ConvertTree(*plan->CutTree());
        }
    }
}

void TCutSolutionResolver::PlacePart(TItemPlatte &Board, const TCutPart &Part, Extended X, Extended Y) const
{
    auto group = std::make_unique<TItemGruppe>();
    if (!Part.PartProgram().isEmpty())
        LoadPartProgram(*group, Part.PartProgram());
    // The part's name on the sheet: the editor lists it, and generation names the part
    // of an operation it cannot make.
    if (!Part.Name().isEmpty())
        group->SetInfo(Part.Name());
    group->ParamVariables().Add(QStringLiteral("DX"), static_cast<double>(Part.Leng()));
    group->ParamVariables().Add(QStringLiteral("DY"), static_cast<double>(Part.Width()));
    group->ParamVariables().Add(QStringLiteral("DZ"), static_cast<double>(FDimZ));
    if (TVariable *nesting = group->ParamVariables().VarByName(QStringLiteral("_Nesting")))
        nesting->SetValue(QVariant(1));
    if (Part.Rotated())
        group->TurnAround(3);
    group->P0().PosX().SetPosRef(0, QString(), static_cast<double>(X));
    group->P0().PosY().SetPosRef(0, QString(), static_cast<double>(Y));
    group->P1().PosX().SetPosRef(0, QString(), static_cast<double>(X + Part.DimX()));
    group->P1().PosY().SetPosRef(0, QString(), static_cast<double>(Y + Part.DimY()));
    Board.AddElement(std::move(group));
}

void TCutSolutionResolver::ConvertTree(TCutTree &Tree)
{
    ++FPartCounter;
    const QString fileName = FTargetName + QString::number(FPartCounter) + QStringLiteral(".ldf");
    TSimpleZelvDoc doc;
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(static_cast<double>(Tree.DimX()), static_cast<double>(Tree.DimY()), static_cast<double>(FDimZ));
    board->SetMaterial(FMaterial);
    TItemPlatte &target = *board;
    doc.SetItemPlatte(std::move(board));
    auto converter = std::make_shared<TCutTreeConverter>(
        [this, &target](TCutPart *Part, Extended X, Extended Y) { PlacePart(target, *Part, X, Y); });
    converter->Visit(&Tree);

    auto cuts = std::make_unique<TItemGruppe>();
    cuts->SetInfo(QStringLiteral("Nesting"));
    auto cutter = std::make_shared<TNestedCutConverter>(cuts.get(), ToolType(), FCutWidth);
    TNestedCutResolver::Execute(FCutWidth / 2, &Tree, cutter.get());
    doc.ItemPlatte()->AddElement(std::move(cuts));

    bool saved = false;
    QString reason;
    try {
        saved = doc.SaveToFile(fileName);
    } catch (const Exception &e) {
        saved = false;
        reason = e.Message();
    }
    if (saved) {
        FFiles.append(fileName);
        return;
    }
    FFailedFiles.append(fileName);
    FFailures.append(reason.isEmpty() ? QStringLiteral("Datei kann nicht gespeichert werden: %1").arg(fileName) : reason);
}
