#include "OvCutPlanResolver.h"

#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemVisitorTypes.h"
#include "Nesting/OvCutListGenerator.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <cmath>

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

// Where the machining of the visited items lies on the board: the lines and arcs of
// contours, grooves and pockets, and the bores, in the board's frame.
class TMachiningExtent : public TItemVisitor
{
public:
    bool Empty() const { return !FAny; }
    const TVektor &Min() const { return FMin; }
    const TVektor &Max() const { return FMax; }

    void VisitItem(TItemBase *Item) override
    {
        if (Item && Item->Enabled() && Item->Existance().Value())
            TItemVisitor::VisitItem(Item);
    }
    // A text as it is milled: the outline of its letters.
    void VisitItemText(TItemText *Item) override { VisitItemKontur(&Item->Kontur()); }
    void VisitItemKT(TItemKT *Item) override
    {
        const Extended r = Item->Diameter().Value() / 2;
        const TVektor c = Item->GetRefPoint(Item->P0());
        for (const TVektor &d : { TVektor { r, 0, 0 }, TVektor { -r, 0, 0 }, TVektor { 0, r, 0 }, TVektor { 0, -r, 0 } })
            Take(Item, c + d);
    }
    void AddLine(TItemBase *Item, int, const TVektor &A, const TVektor &B, int, int) override
    {
        Take(Item, A);
        Take(Item, B);
    }
    void OutLine(TItemBase *Item, int, const TVektor &A, const TVektor &B, int, int) override
    {
        Take(Item, A);
        Take(Item, B);
    }
    void AddArc(TItemBase *Item, int Side, const TVektor &C, const TVektor &S, const TVektor &E, Extended,
        Extended, Extended, Extended Sweep, int, int) override
    {
        Take(Item, S);
        Take(Item, E);
        if (Side != 0 && Side != 5)
            return;
        // Around the centre in the face: its points between start and end.
        const Extended dx = S.x - C.x;
        const Extended dy = S.y - C.y;
        constexpr int steps = 32;
        for (int i = 1; i < steps; ++i) {
            const Extended a = Sweep * i / steps;
            Take(Item, TVektor { C.x + dx * std::cos(a) - dy * std::sin(a), C.y + dx * std::sin(a) + dy * std::cos(a), S.z });
        }
    }
    // A bore where it enters: one into an end or an edge runs into the part (its
    // direction is the face's, pointing out of it), one from the face stays at its X and Y.
    void OutDrilling(TItemBohrung *Item, int, const TVektor &P, const TVektor &, int, Extended, Extended,
        bool) override
    {
        Take(Item, P);
    }

private:
    void Take(TItemBase *Item, const TVektor &P)
    {
        const TVektor p = Item->DoTransformation(P);
        if (!FAny) {
            FMin = FMax = p;
            FAny = true;
            return;
        }
        FMin = TVektor { std::min(FMin.x, p.x), std::min(FMin.y, p.y), std::min(FMin.z, p.z) };
        FMax = TVektor { std::max(FMax.x, p.x), std::max(FMax.y, p.y), std::max(FMax.z, p.z) };
    }

    bool FAny = false;
    TVektor FMin {};
    TVektor FMax {};
};

QString MillimetreText(Extended V)
{
    return QString::number(std::round(double(V) * 10) / 10 + 0.0);
}

// Every sheet of the solution that has a cut tree, material by material, with its list.
template <typename F>
void ForEachSheet(TCutSolution &Solution, F &&Visit)
{
    for (int m = 0; m < Solution.MaterialCount(); ++m) {
        const TCutPlanList *list = Solution.GetMaterial(m);
        for (int s = 0; s < list->Count(); ++s)
            if (const TCutPlan *plan = list->GetPlans(s); plan->CutTree())
                Visit(*list, *plan);
    }
}

} // namespace

std::unique_ptr<TItemGruppe> NewPartGroup(const TCutPart &Part, Extended DimZ)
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
    group->ParamVariables().Add(QStringLiteral("DZ"), static_cast<double>(DimZ));
    if (TVariable *nesting = group->ParamVariables().VarByName(QStringLiteral("_Nesting")))
        nesting->SetValue(QVariant(1));
    return group;
}

QString PartProgramSizeProblem(const TCutPart &Part, Extended DimZ)
{
    if (Part.PartProgram().isEmpty())
        return QString();
    // The part alone on a board of its size, where the sheet would put it unturned.
    TSimpleZelvDoc doc;
    doc.SetGlobalReadOnly(true);
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(static_cast<double>(Part.Leng()), static_cast<double>(Part.Width()), static_cast<double>(DimZ));
    TItemPlatte &target = *board;
    doc.SetItemPlatte(std::move(board));
    std::unique_ptr<TItemGruppe> group = NewPartGroup(Part, DimZ);
    group->P0().PosX().SetPosRef(0, QString(), 0);
    group->P0().PosY().SetPosRef(0, QString(), 0);
    group->P1().PosX().SetPosRef(0, QString(), static_cast<double>(Part.Leng()));
    group->P1().PosY().SetPosRef(0, QString(), static_cast<double>(Part.Width()));
    auto *placed = static_cast<TItemGruppe *>(target.AddElement(std::move(group)));
    doc.EvaluateAll(false);
    TMachiningExtent extent;
    extent.VisitItem(placed);
    // Machining on the part's edges is fine (an outline, a bore into an end); beyond them
    // it reaches the neighbour, which lies a cut's width away.
    constexpr Extended tolerance = 0.05L;
    if (extent.Empty()
        || (extent.Min().x >= -tolerance && extent.Min().y >= -tolerance
            && extent.Max().x <= Part.Leng() + tolerance && extent.Max().y <= Part.Width() + tolerance))
        return QString();
    return QCoreApplication::translate("TCutSolutionResolver",
        "Teil \"%1\": das Teileprogramm %2 bearbeitet von X %3 bis %4 mm und Y %5 bis %6 mm, die "
        "Teileliste gibt ihm %7 × %8 mm (sein Dokument nimmt diese Größe nicht an)")
        .arg(Part.Name(), QDir::toNativeSeparators(Part.PartProgram()), MillimetreText(extent.Min().x),
            MillimetreText(extent.Max().x), MillimetreText(extent.Min().y), MillimetreText(extent.Max().y),
            MillimetreText(Part.Leng()), MillimetreText(Part.Width()));
}

namespace
{
// The size problems of parts, each part program measured once for a name, size and
// thickness (a list names the same part many times).
class TPartSizeCheck
{
public:
    void Check(const TCutPart &Part, Extended DimZ)
    {
        if (Part.PartProgram().isEmpty())
            return;
        const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(Part.Name(), Part.PartProgram())
                                .arg(double(Part.Leng()))
                                .arg(double(Part.Width()))
                                .arg(double(DimZ));
        if (FMeasured.contains(key))
            return;
        FMeasured.insert(key);
        if (const QString problem = PartProgramSizeProblem(Part, DimZ); !problem.isEmpty())
            FProblems << problem;
    }
    const QStringList &Problems() const { return FProblems; }

private:
    QSet<QString> FMeasured;
    QStringList FProblems;
};
} // namespace

QStringList PartProgramSizeProblems(const TCutPartList &Parts, Extended DimZ)
{
    TPartSizeCheck check;
    for (int i = 0; i < Parts.Count(); ++i)
        if (const TCutPart *part = Parts.GetParts(i))
            check.Check(*part, DimZ > 0 ? DimZ : part->Thickness());
    return check.Problems();
}

QString PartProgramSizeRefusal(const QStringList &Problems)
{
    return QCoreApplication::translate("TCutSolutionResolver",
        "Nicht verschachtelt: diese Teile würden über ihre Größe hinaus und damit in das Nachbarteil bearbeitet:\n%1")
        .arg(Problems.join(QLatin1Char('\n')));
}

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
    // Every part as its sheet gives it, before a sheet is written: a program that
    // machines beyond its part would cut into the one beside it.
    TPartSizeCheck check;
    ForEachSheet(Instance, [&check](const TCutPlanList &, const TCutPlan &Plan) {
        auto collect = std::make_shared<TCutTreeConverter>(
            [&](TCutPart *Part, Extended, Extended) { check.Check(*Part, Plan.Thickness()); });
        collect->Visit(Plan.CutTree());
    });
    if (!check.Problems().isEmpty())
        throw Exception(PartProgramSizeRefusal(check.Problems()));
    ForEachSheet(Instance, [this](const TCutPlanList &List, const TCutPlan &Plan) {
        FToolType = Plan.Tooltype();
        FCutWidth = Plan.CutWidth();
        FDimZ = Plan.Thickness();
        // The sheet's grain is its material's (as the stock sheet gives it): the
        // editor's panel data shows it and the parts were turned to follow it.
        FGrain = Plan.StoredGrainDirection();
        // The sheet's document is of the sheet's material (the list files it under
        // material and thickness): the editor shows it and the nesting finds it.
        Extended thickness = 0;
        SplitMaterialKey(Plan.Material().isEmpty() ? List.Material() : Plan.Material(), FMaterial, thickness);
        ConvertTree(*Plan.CutTree());
    });
}

void TCutSolutionResolver::PlacePart(TItemPlatte &Board, const TCutPart &Part, Extended X, Extended Y) const
{
    std::unique_ptr<TItemGruppe> group = NewPartGroup(Part, FDimZ);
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
    if (FGrain == TGrainDirection::gdGrainX || FGrain == TGrainDirection::gdGrainY)
        board->SetGrainDirection(static_cast<int>(FGrain));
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
