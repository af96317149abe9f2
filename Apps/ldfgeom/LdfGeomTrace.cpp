#include "LdfGeomTrace.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemSizeCheck.h"
#include "ItemTypes/OvItemVisitorTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvFailedEvaluations.h"

#include <QTextStream>
#include <array>
#include <cmath>

namespace
{

QString Num(Extended V)
{
    // Rounding noise and negative zero would make equal geometry print differently.
    double v = double(V);
    if (std::fabs(v) < 5e-10)
        v = 0;
    return QString::number(v, 'g', 10);
}

QString Pt(const TVektor &P)
{
    return QStringLiteral("%1,%2,%3").arg(Num(P.x), Num(P.y), Num(P.z));
}

QString Who(TItemBase *Item, int Side)
{
    return QStringLiteral("%1 #%2 Seite %3")
        .arg(Item->ItemClass()->ClassName)
        .arg(Item->GetItemId())
        .arg(Side);
}

class TPrintVisitor : public TItemVisitor
{
public:
    TPrintVisitor(QTextStream &Out, TFailureFilter Told)
        : FOut(Out)
        , FTold(std::move(Told))
    {
    }
    void VisitChildren(TItemBaseList *List) override
    {
        if (auto *loop = dynamic_cast<TItemLoop *>(List); loop && loop->LoopValue())
            FOut << "Durchlauf " << loop->ItemClass()->ClassName << " #" << loop->GetItemId()
                  << " " << loop->VariableName() << "=" << Num(*loop->LoopValue()) << "\n";
        TItemVisitor::VisitChildren(List);
    }
    // An item with a size that cannot be cut (a width below 0 from a variable), or with a
    // value that could not be evaluated (a variable that refers to itself), is left out
    // by generation: the trace names it and why instead of drawing some other shape.
    void VisitItem(TItemBase *Instance) override
    {
        if (Instance) {
            QString why;
            if (const QString failed = FailingExpression(*Instance);
                !failed.isEmpty() && (!FTold || FTold(failed, QString())))
                why = QStringLiteral("Ausdruck \"%1\" nicht auswertbar").arg(failed);
            else
                why = ItemSizeRefusal(*Instance);
            if (!why.isEmpty()) {
                FOut << "Nicht gefertigt " << Who(Instance, Instance->Side()) << ": " << why << "\n";
                return;
            }
        }
        TItemVisitor::VisitItem(Instance);
    }
    // A text as the generator mills it: its outline contour, named as the text.
    void VisitItemText(TItemText *Item) override
    {
        FText = Item;
        VisitItemKontur(&Item->Kontur());
        FText = nullptr;
    }
    // A rectangular pocket as generation mills its wall: the sides between the corner
    // arcs, each arc a quarter turn of the corner radius.
    void VisitItemRT(TItemRT *Item) override
    {
        const Extended r = std::min<Extended>(
            Item->Radius().Value(), std::min(Item->Width().Value(), Item->Height().Value()) / 2);
        if (!(r > 0.0005L)) {
            TItemVisitor::VisitItemRT(Item);
            return;
        }
        const std::array<TVektor, 4> c = GetRTCorners(Item, true);
        const int code = SeiteZuTransformCode(Item->Side());
        // The turning sense in the face's own frame, seen from outside.
        const TVektor a = TransformVektor(code, c[1] - c[0]);
        const TVektor b = TransformVektor(code, c[2] - c[1]);
        const Extended sweep = (a.x * b.y - a.y * b.x) > 0 ? Pi / 2 : -Pi / 2;
        const Extended depth = Item->Depth().Value();
        int number = 1;
        for (size_t i = 0; i < 4; ++i) {
            const TVektor &p = c[i];
            const TVektor &q = c[(i + 1) % 4];
            const TVektor along = Normiere(q - p);
            Line(Item, Item->Side(), p + along * r, q - along * r, number++);
            const TVektor after = Normiere(c[(i + 2) % 4] - q);
            AddArc(Item, Item->Side(), q - along * r + after * r, q - along * r, q + after * r,
                depth, depth, r, sweep, number++, 0);
        }
    }
    // A circular pocket as the circle of its wall, once round from the point at +X of its
    // face.
    void VisitItemKT(TItemKT *Item) override
    {
        const Extended r = Item->Diameter().Value() / 2;
        const int code = SeiteZuTransformCode(Item->Side());
        TVektor centre = TransformVektor(code, Item->GetRefPoint(Item->P0()));
        centre.z += Item->Depth().Value();
        const TVektor start = TransformVektor(-code, centre + TVektor { r, 0, 0 });
        const Extended depth = Item->Depth().Value();
        AddArc(Item, Item->Side(), TransformVektor(-code, centre), start, start, depth, depth, r,
            2 * Pi, 1, 0);
    }
    void AddLine(
        TItemBase *Item, int Side, const TVektor &A, const TVektor &B, int Number, int) override
    {
        Line(Item, Side, A, B, Number);
    }
    void OutLine(
        TItemBase *Item, int Side, const TVektor &A, const TVektor &B, int Number, int) override
    {
        Line(Item, Side, A, B, Number);
    }
    void AddArc(TItemBase *Item, int Side, const TVektor &C, const TVektor &S, const TVektor &E,
        Extended T0, Extended T1, Extended R, Extended Sweep, int Number, int) override
    {
        // An arc's points lie at its end's depth: a helical arc starts at the depth it
        // starts from (on the top and the underside, whose depth is Z).
        TVektor start = S;
        if ((Side == 0 || Side == 5) && std::fabs(double(E.z - T1)) <= 1e-6)
            start.z += T0 - T1;
        FOut << "Bogen " << Who(FText ? FText : Item, Side) << " Nr " << Number << ": M "
              << Pt(Item->DoTransformation(C)) << " S " << Pt(Item->DoTransformation(start)) << " E "
              << Pt(Item->DoTransformation(E)) << " R " << Num(R) << " W " << Num(Sweep) << " T "
              << Num(T0) << "," << Num(T1) << "\n";
    }
    void OutDrilling(TItemBohrung *Item, int Side, const TVektor &P, const TVektor &D, int Index,
        Extended Diameter, Extended Depth, bool Through) override
    {
        const TVektor p = Item->DoTransformation(P);
        FOut << "Bohrung " << Who(Item, Side) << " Index " << Index << ": P " << Pt(p) << " R "
              << Pt(Item->DoTransformation(P + D) - p) << " D " << Num(Diameter) << " T "
              << Num(Depth) << (Through ? " durch" : "") << "\n";
    }
    void OutPriority(TItemBase *Item, int Side, Extended X, Extended Y) override
    {
        const TVektor p = Item->DoTransformation(TVektor { X, Y, 0 });
        FOut << "Prioritaet " << Who(Item, Side) << ": " << Num(p.x) << "," << Num(p.y) << " "
              << Item->Priority() << "\n";
    }

private:
    QTextStream &FOut;
    TFailureFilter FTold;
    TItemText *FText = nullptr;

    void Line(TItemBase *Item, int Side, const TVektor &A, const TVektor &B, int Number)
    {
        FOut << "Linie " << Who(FText ? FText : Item, Side) << " Nr " << Number << ": "
              << Pt(Item->DoTransformation(A)) << " -> " << Pt(Item->DoTransformation(B)) << "\n";
    }
};

} // namespace

void TraceLdfGeometry(TItemBase &Item, QTextStream &Out)
{
    TPrintVisitor v(Out, OwnEvaluationFilter(Item));
    v.VisitItem(&Item);
}

void TraceLdfGeometryFile(const QString &FileName, QTextStream &Out)
{
    TEvaluatedDocumentReader reader(FileName);
    reader.ForEachItem([&Out](TItemBase &Item) { TraceLdfGeometry(Item, Out); }, false);
}
