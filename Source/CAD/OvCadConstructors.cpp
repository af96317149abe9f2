/*
 * Builds the constructions behind the CAD commands: each collects picked points or elements step
 * by step and then adds or changes items in the document. A child picker delivers input; ChildDone
 * takes it with TakeInput, stores it and advances CMode, while DrawPreview draws the state of the
 * current step. Finishing returns CMode to 0, which starts the same construction over. Depth, feed
 * and widths come from the panel values shared by type. Init must follow construction, because it
 * makes the first picker.
 */
#include "CAD/OvCadConstructors.h"

#include "CAD/OvCadActualValues.h"
#include "CAD/OvCadManager.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkFillets.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkRealWorldTypes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvPointRefs.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QCoreApplication>

#include <cmath>

// Compares X and Y separately and ignores Z. (0, 0) and (0.0009, 0.0009) count as equal although
// they are about 0.0013 apart. The constructions use it to refuse elements of no length.
bool CadSamePoint(const TVektor &A, const TVektor &B)
{
    return std::fabs(double(A.x - B.x)) <= 0.001 && std::fabs(double(A.y - B.y)) <= 0.001;
}

TConstructor::TConstructor(TCadManager &ACadManager)
    : TPickBase(nullptr)
{
    FCadManager = &ACadManager;
    for (auto &p : FPRef) {
        p = std::make_unique<TPointRef>();
        p->SetOnEvaluate(ACadManager.EvaluateEvent());
    }
}

TConstructor::~TConstructor()
{
    // The child goes first: it must not report to a half-destroyed construction.
    SetChild(nullptr);
    if (TCadActualValues *panel = Aktuell())
        panel->SetEvaluate({});
    CadManager().DoModeChange(0);
    DoHintChange(nullptr);
}

// Separate from the constructor because GetFormType, ModeHint and Start are virtual: while the
// base part is being constructed, the derived versions would not be called.
void TConstructor::Init()
{
    if (TCadActualValues *panel = Aktuell())
        panel->SetEvaluate(CadManager().EvaluateEvent());
    SetHint(ModeHint(0));
    Start();
}

// The panel evaluates expressions only while its construction is enabled. When one construction
// replaces another of the same type, the old one has to be disabled before the new one is enabled,
// or the shared panel would lose its evaluator.
void TConstructor::SetEnabled(bool V)
{
    if (TCadActualValues *panel = Aktuell())
        panel->SetEvaluate(V ? CadManager().EvaluateEvent() : TEvaluateEvent {});
    if (TCadAction *a = CadManager().Action())
        a->Checked = V;
    FEnabled = V;
}

// The manager keeps the panel, so values typed for one construction are still there for the next
// of the same type. The result can be null, and the base class methods check for it.
TCadActualValues *TConstructor::Aktuell() const
{
    return CadManager().FindOrCreateForm(GetFormType());
}

TPointRef &TConstructor::PRef(int I) const
{
    EK_ASSERT(I >= 1 && I <= 3);
    return *FPRef[std::size_t(I - 1)];
}

TVektor TConstructor::Pnkt(int I) const
{
    return PRef(I).Ref();
}

void TConstructor::ShowPanel(bool Visible)
{
    TCadActualValues *panel = Aktuell();
    if (!panel || panel->Visible() == Visible)
        return;
    panel->SetVisible(Visible);
}

void TConstructor::SetCMode(int Value)
{
    FCMode = Value;
    SetHint(ModeHint(Value));
}

QString TConstructor::ModeHint(int) const
{
    return QString();
}

TItemBase *TConstructor::AddItem(std::unique_ptr<TItemBase> Item, TItemBaseList *List)
{
    // The step is reset before anything else, so AddItem(nullptr) serves as a plain restart after
    // an unusable pick. The document takes ownership of the item; the result is null when there
    // was no item or no document.
    SetCMode(0);
    IEditableZelvDoc *doc = CadManager().ZelvDoc();
    if (!Item || !doc)
        return nullptr;
    Item->SetLayer(doc->SelectedLayer());
    return doc->AddItem(std::move(Item), List);
}

void TConstructor::SetP(int I, TVektor V)
{
    // Must run before the step is advanced, because the orthogonal correction finds its previous
    // point through CMode. The corrected point becomes the current point as well.
    AdjustPoint(V);
    SetAkt(V);
    TPointRef &p = PRef(I);
    p.SetRef(V);
    if (TCadActualValues *panel = Aktuell()) {
        // Z comes from the panel and not from the pick. An expression is handed over as text with
        // 0.0 beside it and computed by Recalculate; a plain value such as -5 is passed directly
        // with an empty expression.
        p.ChangeRefAll(panel->AktRefX(), panel->AktRefY(), panel->AktRefZ());
        const TExpDouble &z = panel->AktZ();
        p.PosZ().SetPosRef(panel->AktRefZ(), z.HasExpression() ? z.Expression() : QString(),
            z.HasExpression() ? 0.0 : z.Value());
        if (z.HasExpression())
            p.PosZ().Recalculate();
    }
}

int TConstructor::Feed() const
{
    const TCadActualValues *panel = Aktuell();
    return panel ? panel->AktF() : 100;
}

void TConstructor::TakeInput(TVektor &P, TCadElementPtr &E)
{
    // Point and element are read before Clear, which empties the picker for the next pick. Without
    // a picker the current point is used and no element is delivered.
    P = Child() ? Child()->Punkt() : Akt();
    E = Child() ? Child()->Disp() : nullptr;
    if (Child())
        Child()->Clear();
}

void TPointConstructor::Start()
{
    SetChild(std::make_unique<TPickPoint>(this));
}

// Steps 1 to 3 have their previous point under the same number. The larger offset keeps its axis:
// from (10, 10) to (14, 30) the offsets are 4 and 20, so X returns to 10 and the result is (10,
// 30). Equal offsets give a horizontal line.
void TPointConstructor::AdjustPoint(TVektor &P)
{
    if (!Orthogonal() || CMode() <= 0 || CMode() > 3)
        return;
    const TVektor prev = Pnkt(CMode());
    if (std::fabs(double(prev.y - P.y)) > std::fabs(double(prev.x - P.x)))
        P.x = prev.x;
    else
        P.y = prev.y;
}

// True only when both points are stored and the item can be built. The first pick advances the
// step; an end equal to the start is ignored and the step stays at 1, waiting for another.
bool TPointConstructor::TakeStartAndEnd()
{
    TVektor p;
    TCadElementPtr e;
    TakeInput(p, e);
    if (CMode() == 0) {
        SetP(1, p);
        SetCMode(1);
        return false;
    }
    AdjustPoint(p);
    if (CadSamePoint(p, Pnkt(1)))
        return false;
    SetP(2, p);
    return true;
}

void TObjectConstructor::Start()
{
    SetChild(std::make_unique<TPickObject>(this));
}

namespace
{

IRealWorld *CadConsWorld(TPickBase &P)
{
    return P.CadManager().RealWorld();
}

// The sweep in degrees, positive.
double CadConsDegrees(Extended S)
{
    // The sign is dropped here; the direction of turn travels separately as the clock flag of the
    // arc. A sweep of -pi/2 gives 90.
    return double(std::fabs(S) * 180 / M_PI);
}

// ----- line -----------------------------------------------------------------------------------

class TLinePPConstructor : public TPointConstructor
{
public:
    using TPointConstructor::TPointConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Element; }
    QString ModeHint(int Step) const override
    {
        return Step == 0 ? QCoreApplication::translate("TConstructor", "Linie: Startpunkt") : QCoreApplication::translate("TConstructor", "Linie: Endpunkt");
    }
    void ChildDone(TPickBase *) override
    {
        if (!TakeStartAndEnd())
            return;
        auto line = std::make_unique<TItemLine>();
        line->P0().Assign(PRef(1));
        line->P1().Assign(PRef(2));
        line->Feed().SetValue(Feed());
        AddItem(std::move(line));
    }
    void DrawPreview(const TVektor &P) override
    {
        IRealWorld *w = CadConsWorld(*this);
        if (!w || CMode() != 1)
            return;
        w->Marker(Pnkt(1));
        w->Line(Pnkt(1), P);
    }
};

// ----- arc through three points ---------------------------------------------------------------

class TArcPPPConstructor : public TPointConstructor
{
public:
    using TPointConstructor::TPointConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Element; }
    QString ModeHint(int Step) const override
    {
        switch (Step) {
        case 0:
            return QCoreApplication::translate("TConstructor", "Bogen: Startpunkt");
        case 1:
            return QCoreApplication::translate("TConstructor", "Bogen: Bogenpunkt");
        default:
            return QCoreApplication::translate("TConstructor", "Bogen: Endpunkt");
        }
    }
    void ChildDone(TPickBase *) override
    {
        TVektor p;
        TCadElementPtr e;
        TakeInput(p, e);
        AdjustPoint(p);
        switch (CMode()) {
        case 0:
            SetP(1, p);
            SetCMode(1);
            break;
        case 1:
            if (CadSamePoint(p, Pnkt(1)))
                return;
            SetP(2, p);
            SetCMode(2);
            break;
        default: {
            // The end must differ from both earlier points. The corrected point is compared: with
            // start (0, 0) and second point (10, 0), a click at (0, 3) becomes (0, 0) in
            // orthogonal mode and is ignored.
            if (CadSamePoint(p, Pnkt(1)) || CadSamePoint(p, Pnkt(2)))
                return;
            SetP(3, p);
            auto arc = std::make_unique<TItemArc>();
            TArcDef3 &def = arc->ArcDef3();
            def.PStart().Assign(PRef(1));
            def.PMid().Assign(PRef(2));
            def.PEnd().Assign(PRef(3));
            def.Tiefe1().Assign(PRef(3).PosZ());
            arc->Feed().SetValue(Feed());
            AddItem(std::move(arc));
            break;
        }
        }
    }
    void DrawPreview(const TVektor &P) override
    {
        IRealWorld *w = CadConsWorld(*this);
        if (!w || CMode() == 0)
            return;
        w->Marker(Pnkt(1));
        if (CMode() == 1) {
            w->Line(Pnkt(1), P);
            return;
        }
        w->Marker(Pnkt(2));
        w->Arc3P(Pnkt(1), Pnkt(2), P);
    }
};

// ----- arc from centre, start and angle point -------------------------------------------------

class TArcMPPConstructor : public TPointConstructor
{
public:
    using TPointConstructor::TPointConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Element; }
    QString ModeHint(int Step) const override
    {
        switch (Step) {
        case 0:
            return QCoreApplication::translate("TConstructor", "Bogen: Mittelpunkt");
        case 1:
            return QCoreApplication::translate("TConstructor", "Bogen: Startpunkt");
        default:
            return QCoreApplication::translate("TConstructor", "Bogen: Winkelpunkt");
        }
    }
    // The sweep from the start to P about the centre; once past a quarter turn the arc
    // keeps its direction until it comes back below a quarter turn.
    Extended Sweep(const TVektor &P)
    {
        const TVektor m = Pnkt(1);
        const TVektor s = Pnkt(2);
        Extended w;
        // FDir is 0 while the sweep is small, and then either direction is open. At 100 degrees it
        // becomes 1, so a pointer moved on to 200 degrees is measured the same way round and not
        // as 160 degrees backwards. Each call can change FDir, so the preview calls shape the
        // final arc.
        if (FDir == 0) {
            w = BogenWinkelPi(s, P, m);
            if (w > M_PI / 2)
                FDir = 1;
            else if (w < -M_PI / 2)
                FDir = -1;
        } else {
            w = BogenWinkel(s, P, m, FDir < 0);
            if (std::fabs(w) < M_PI / 2)
                FDir = 0;
        }
        return w;
    }
    void ChildDone(TPickBase *) override
    {
        TVektor p;
        TCadElementPtr e;
        TakeInput(p, e);
        AdjustPoint(p);
        switch (CMode()) {
        case 0:
            SetP(1, p);
            SetCMode(1);
            break;
        case 1:
            if (CadSamePoint(p, Pnkt(1)))
                return;
            SetP(2, p);
            SetCMode(2);
            break;
        default: {
            if (CadSamePoint(p, Pnkt(1)) || CadSamePoint(p, Pnkt(2)))
                return;
            SetP(3, p);
            const Extended s = Sweep(Pnkt(3));
            // Below a quarter turn no direction is held yet, so the sign of the sweep decides; a
            // sweep of 0 counts as counter-clockwise.
            if (FDir == 0)
                FDir = s < 0 ? -1 : 1;
            auto arc = std::make_unique<TItemArc>();
            TArcDef1 &def = arc->ArcDef1();
            def.PCenter().Assign(PRef(1));
            def.PStart().Assign(PRef(2));
            def.Tiefe1().Assign(PRef(2).PosZ());
            def.Grad().SetValue(CadConsDegrees(s));
            def.SetClock(FDir < 0);
            arc->Feed().SetValue(Feed());
            // Cleared for the next arc, which would otherwise begin with this one's direction.
            FDir = 0;
            AddItem(std::move(arc));
            break;
        }
        }
    }
    void DrawPreview(const TVektor &P) override
    {
        if (CMode() == 0)
            return;
        // Called before the world is checked, so the direction is followed even when nothing can
        // be drawn.
        const Extended s = CMode() == 2 ? Sweep(P) : 0;
        IRealWorld *w = CadConsWorld(*this);
        if (!w)
            return;
        w->Marker(Pnkt(1));
        if (CMode() == 1) {
            w->Circle(Pnkt(1), Abstand2D(Pnkt(1), P));
            return;
        }
        w->Marker(Pnkt(2));
        w->Arc(Pnkt(1), Pnkt(2), s);
    }

private:
    int FDir = 0;
};

// ----- tangent arc from an element end ---------------------------------------------------------

class TArcTPPConstructor : public TObjectConstructor
{
public:
    using TObjectConstructor::TObjectConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Element; }
    QString ModeHint(int Step) const override
    {
        return Step == 0 ? QStringLiteral("tang. Bogen: Element/Startpunkt")
                         : QStringLiteral("tang. Bogen: Endpunkt");
    }
    // The picker is exchanged only when the step really changes: an object picker for step 0, a
    // point picker for step 1. The handler's StepBack also comes through here and so gets the
    // matching picker again.
    void SetCMode(int Value) override
    {
        const bool changed = Value != CMode();
        TObjectConstructor::SetCMode(Value);
        if (!changed)
            return;
        if (Value == 0)
            SetChild(std::make_unique<TPickObject>(this));
        else if (Value == 1)
            SetChild(std::make_unique<TPickPoint>(this));
    }
    // Orthogonal mode rounds the sweep of the arc to multiples of 45 degrees instead of aligning
    // to an axis. A sweep of 50 becomes 45 and the end moves along the circle; 20 rounds to 0, and
    // the point is placed straight ahead along the tangent at the same distance.
    void AdjustPoint(TVektor &P) override
    {
        if (!Orthogonal() || CMode() != 1)
            return;
        const TVektor p1 = Pnkt(1);
        TVektor m;
        Extended r = 0;
        Extended w = 0;
        if (BogenTangential(p1, P, FTangPhi, m, r, w) != 1)
            return;
        const Extended q = M_PI / 4;
        const Extended rounded = std::round(w / q) * q;
        if (std::fabs(rounded) > 1e-9)
            P = DrehePunkt(p1, m, rounded);
        else
            P = AddPolar(p1, Abstand2D(p1, P), FTangPhi);
    }
    void ChildDone(TPickBase *) override
    {
        TVektor p;
        TCadElementPtr e;
        TakeInput(p, e);
        if (CMode() == 0) {
            if (!e)
                return;
            TVektor p1;
            // The start is the end nearest to the click, and the tangent is taken at that same
            // end, since it decides which way the arc leaves. If either raises ECadException, the
            // pick is dropped and the construction keeps waiting at step 0.
            try {
                p1 = ElementNearestEndPoint(e.get(), p);
                FTangPhi = ElementTangentAngle(e.get(), p1);
            } catch (const ECadException &) {
                return;
            }
            SetP(1, p1);
            SetCMode(1);
            return;
        }
        AdjustPoint(p);
        if (CadSamePoint(p, Pnkt(1)))
            return;
        TVektor m;
        Extended r = 0;
        Extended w = 0;
        if (BogenTangential(Pnkt(1), p, FTangPhi, m, r, w) == 1) {
            SetOrthogonal(false);
            // The centre is stored with SetRef and not SetP, so it does not pass through
            // AdjustPoint or become the current point. SetRef takes no Z from the panel, so the
            // centre's Z is copied from the start below.
            PRef(2).SetRef(m);
            auto arc = std::make_unique<TItemArc>();
            TArcDef1 &def = arc->ArcDef1();
            def.PStart().Assign(PRef(1));
            def.PCenter().Assign(PRef(2));
            def.PCenter().PosZ().Assign(PRef(1).PosZ());
            def.Tiefe1().Assign(PRef(1).PosZ());
            def.Grad().SetValue(CadConsDegrees(w));
            def.SetClock(w < 0);
            arc->Feed().SetValue(Feed());
            AddItem(std::move(arc));
            return;
        }
        // Without a usable circle, as when the end lies straight ahead, the result is a line
        // between the two points.
        SetP(2, p);
        auto line = std::make_unique<TItemLine>();
        line->P0().Assign(PRef(1));
        line->P1().Assign(PRef(2));
        line->Feed().SetValue(Feed());
        AddItem(std::move(line));
    }
    void DrawPreview(const TVektor &P) override
    {
        IRealWorld *w = CadConsWorld(*this);
        if (!w || CMode() != 1)
            return;
        const TVektor p1 = Pnkt(1);
        w->Marker(p1);
        TVektor m;
        Extended r = 0;
        Extended s = 0;
        if (BogenTangential(p1, P, FTangPhi, m, r, s) == 1)
            w->Arc(m, p1, s);
        else
            w->Line(p1, P);
    }

private:
    Extended FTangPhi = 0;
};

// ----- tangent line between two arcs ------------------------------------------------------------

class TLineTTConstructor : public TObjectConstructor
{
public:
    using TObjectConstructor::TObjectConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Element; }
    QString ModeHint(int Step) const override
    {
        return Step == 0 ? QStringLiteral("tang. Linie: 1. Element")
                         : QStringLiteral("tang. Linie: 2. Element");
    }
    void ChildDone(TPickBase *) override
    {
        TVektor p;
        TCadElementPtr e;
        TakeInput(p, e);
        TVektor m;
        Extended r = 0;
        // Only picks that give a circle count; others are ignored without leaving the step.
        if (!e || !CadElementCircle(e.get(), m, r))
            return;
        if (CMode() == 0) {
            M1 = m;
            R1 = r;
            SetP(1, p);
            SetCMode(1);
            return;
        }
        // Circles around one centre have no single common tangent, so such a second element is
        // ignored and the pick can be repeated.
        if (CadSamePoint(m, M1))
            return;
        M2 = m;
        R2 = r;
        SetP(2, p);
        // Both variables go in holding the picked points and come back as the tangent points,
        // which then replace the picks in the references. If no tangent is found, the step stays
        // at 1 and the first element is kept.
        TVektor t1 = Pnkt(1);
        TVektor t2 = Pnkt(2);
        if (TangenteKreisKreis(M1, M2, R1, R2, t1, t2) != 1)
            return;
        SetP(1, t1);
        SetP(2, t2);
        auto line = std::make_unique<TItemLine>();
        line->P0().Assign(PRef(1));
        line->P1().Assign(PRef(2));
        line->Feed().SetValue(Feed());
        AddItem(std::move(line));
    }
    void DrawPreview(const TVektor &) override
    {
        IRealWorld *w = CadConsWorld(*this);
        if (!w || CMode() != 1)
            return;
        w->Marker(M1);
        w->Marker(Pnkt(1));
    }

private:
    TVektor M1 {};
    TVektor M2 {};
    Extended R1 = 0;
    Extended R2 = 0;
};

// ----- groove ----------------------------------------------------------------------------------

class TGroovePPConstructor : public TPointConstructor
{
public:
    using TPointConstructor::TPointConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Groove; }
    QString ModeHint(int Step) const override
    {
        return Step == 0 ? QCoreApplication::translate("TConstructor", "Nut: Startpunkt") : QCoreApplication::translate("TConstructor", "Nut: Endpunkt");
    }
    void ChildDone(TPickBase *) override
    {
        if (!TakeStartAndEnd())
            return;
        const TCadActualValues &panel = *Aktuell();
        auto nut = std::make_unique<TItemNut>();
        nut->P0().Assign(PRef(1));
        nut->P1().Assign(PRef(2));
        nut->Feed().SetValue(Feed());
        nut->Width().Assign(panel.AktD());
        nut->Tooltype().SetValue(panel.AktT());
        nut->Correct().SetValue(panel.AktK());
        AddItem(std::move(nut));
    }
    void DrawPreview(const TVektor &P) override
    {
        IRealWorld *w = CadConsWorld(*this);
        if (!w || CMode() != 1)
            return;
        const TVektor p1 = Pnkt(1);
        w->Marker(p1);
        const Extended width = Aktuell()->AktD().Value();
        // Both sides start half a width from the axis. Width 10 gives offsets 5 and -5; correction
        // 1 gives 10 and 0, correction 2 gives 0 and -10, so the groove then lies entirely on one
        // side of the picked line.
        Extended left = width / 2;
        Extended right = -width / 2;
        if (Aktuell()->AktK() == 1) {
            left = width;
            right = 0;
        } else if (Aktuell()->AktK() == 2) {
            left = 0;
            right = -width;
        }
        TVektor a1 = p1, a2 = P, b1 = p1, b2 = P;
        ParalleleStrecke(a1, a2, left);
        ParalleleStrecke(b1, b2, right);
        // The second edge is entered in reverse and the first corner repeated, so the outline
        // closes without crossing.
        const TVektor corners[5] { a1, a2, b2, b1, a1 };
        w->Polyline(corners);
    }
};

// ----- vertical drilling and contour start -------------------------------------------------------

class TVBConstructor : public TPointConstructor
{
public:
    using TPointConstructor::TPointConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Drill; }
    QString ModeHint(int) const override { return QCoreApplication::translate("TConstructor", "Bohrung: Position bestimmen"); }
    void ChildDone(TPickBase *) override
    {
        TVektor p;
        TCadElementPtr e;
        TakeInput(p, e);
        SetP(1, p);
        const TCadActualValues &panel = *Aktuell();
        auto drill = std::make_unique<TItemBohrung>();
        drill->Pos().Assign(PRef(1));
        // SetP has written the panel's Z into the point, but for drillings that field is the
        // depth. The position therefore goes back to Z 0 on the same reference, and the value is
        // used for Depth instead.
        drill->Pos().PosZ().SetPosRef(drill->Pos().PosZ().RefType(), QString(), 0);
        drill->Depth().Assign(panel.AktZ());
        drill->Feed().SetValue(Feed());
        drill->Diameter().Assign(panel.AktD());
        drill->Tooltype().SetValue(panel.AktT());
        drill->Cycle().SetValue(panel.AktC());
        AddItem(std::move(drill));
    }
    void DrawPreview(const TVektor &P) override
    {
        if (IRealWorld *w = CadConsWorld(*this))
            w->Circle(P, Aktuell()->AktD().Value() / 2);
    }
};

class TStartPConstructor : public TPointConstructor
{
public:
    using TPointConstructor::TPointConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Start; }
    QString ModeHint(int) const override { return QCoreApplication::translate("TConstructor", "Startpunkt: Position bestimmen"); }
    void Start() override
    {
        // The base Start makes the picker, which must exist before Key(2) can switch it to the end
        // point snap.
        TPointConstructor::Start();
        Key(2);
    }
    void ChildDone(TPickBase *) override
    {
        TVektor p;
        TCadElementPtr e;
        TakeInput(p, e);
        SetP(1, p);
        IEditableZelvDoc *doc = CadManager().ZelvDoc();
        ICadHelper *helper = CadManager().CadHelper();
        auto *element
            = dynamic_cast<TItemKonturElement *>(helper && e ? helper->ItemOf(e.get()) : nullptr);
        // Only an element held by a list other than a contour is taken over. One already inside a
        // TItemKontur stays where it is, and the new contour is then added without elements.
        auto *holder = element ? dynamic_cast<TItemBaseList *>(element->ParentItem()) : nullptr;
        if (!holder || dynamic_cast<TItemKontur *>(holder))
            element = nullptr;
        // The contour begins at the picked point. If the element ends there, it is turned round so
        // that it starts there.
        if (element && CadSamePoint(element->PEnd().Ref(), Pnkt(1)))
            element->Swap();
        const TCadActualValues &panel = *Aktuell();
        auto kontur = std::make_unique<TItemKontur>();
        kontur->Position().Assign(PRef(1));
        kontur->Feed().SetValue(Feed());
        kontur->Korrekt().SetValue(panel.AktK());
        kontur->Diameter().Assign(panel.AktD());
        kontur->Tooltype().SetValue(panel.AktT());
        if (element && doc) {
            kontur->SetFloating(true);
            // The display is told while the element still has its old parent. ExtractElement then
            // takes it out of the holder and hands it to the contour; AddItem comes last, so the
            // document gets the contour already filled.
            doc->DispDeleteItem(element);
            kontur->AddElement(holder->ExtractElement(element));
        }
        AddItem(std::move(kontur));
        Key(2);
    }
    void DrawPreview(const TVektor &P) override
    {
        if (IRealWorld *w = CadConsWorld(*this))
            w->Circle(P, Aktuell()->AktD().Value() / 2);
    }
};

// ----- trim, fillet, parallel ------------------------------------------------------------------

// The same element picked again: drawn for the same item at the same place.
bool CadConsSameElement(const TCadElement *A, const TCadElement *B)
{
    // The ends are compared in the same order: an element with start and end exchanged is not a
    // match.
    return A && B && A->ItemId() == B->ItemId() && CadSamePoint(A->P0(), B->P0())
        && CadSamePoint(A->P1(), B->P1());
}

// Moves the end of Item nearer to Near (the end on a tie) to X, keeping that end's Z.
void CadConsTrimEnd(TItemKonturElement &Item, const TVektor &Near, const TVektor &X)
{
    const TVektor s = Item.PStart().Ref();
    const TVektor e = Item.PEnd().Ref();
    // SaveParams has to precede the change and ItemChanged to follow it. For an item from (0, 0)
    // to (100, 0), a pick near (90, 5) and X at (80, 0), the end moves and the item becomes 80
    // long.
    Item.SaveParams();
    if (Abstand2D(s, Near) < Abstand2D(e, Near))
        Item.ChangeStart(TVektor { X.x, X.y, s.z });
    else
        Item.ChangeEnd(TVektor { X.x, X.y, e.z });
    Item.ItemChanged(&Item);
}

// One class serves both trim commands: with FDoubleMode false the second element is only the
// boundary, with true its end is moved to the intersection as well.
class TTrimConstructor : public TObjectConstructor
{
public:
    TTrimConstructor(TCadManager &M, bool ADoubleMode)
        : TObjectConstructor(M)
        , FDoubleMode(ADoubleMode)
    {
    }
    QString ModeHint(int Step) const override
    {
        return Step == 0 ? QStringLiteral("trimmen: 1. Elementt")
                         : QStringLiteral("trimmen: 2. Element");
    }
    void ChildDone(TPickBase *) override
    {
        TVektor p;
        TCadElementPtr e;
        TakeInput(p, e);
        if (!e)
            return;
        if (CMode() == 0) {
            FEl1 = e;
            // Point 1 keeps the end nearest the click. It is later passed to the intersection
            // search and names the end that moves.
            PRef(1).SetRef(ElementNearestEndPoint(e.get(), p));
            SetCMode(1);
            return;
        }
        if (CadConsSameElement(e.get(), FEl1.get()))
            return;
        FEl2 = e;
        PRef(2).SetRef(ElementNearestEndPoint(e.get(), p));
        TVektor x;
        bool found = true;
        // An exception from the search means no intersection: nothing is changed and the
        // construction starts over.
        try {
            x = ElementIntersectPoint(FEl1.get(), FEl2.get(), Pnkt(1));
        } catch (...) {
            found = false;
        }
        IEditableZelvDoc *doc = CadManager().ZelvDoc();
        ICadHelper *helper = CadManager().CadHelper();
        if (found && doc && helper) {
            // Both changes form one undo step, and UndoEnd is reached on an exception too, so the
            // step is closed either way.
            doc->UndoStart();
            try {
                // Elements without a contour item behind them are left as they are and serve only
                // for the intersection.
                if (auto *i1 = dynamic_cast<TItemKonturElement *>(helper->ItemOf(FEl1.get())))
                    CadConsTrimEnd(*i1, Pnkt(1), x);
                if (FDoubleMode)
                    if (auto *i2 = dynamic_cast<TItemKonturElement *>(helper->ItemOf(FEl2.get())))
                        CadConsTrimEnd(*i2, Pnkt(2), x);
            } catch (...) {
                doc->UndoEnd();
                throw;
            }
            doc->UndoEnd();
        }
        FEl1.reset();
        FEl2.reset();
        SetCMode(0);
    }
    void DrawPreview(const TVektor &) override
    {
        IRealWorld *w = CadConsWorld(*this);
        if (w && CMode() == 1)
            w->Marker(Pnkt(1));
    }

private:
    bool FDoubleMode;
    TCadElementPtr FEl1;
    TCadElementPtr FEl2;
};

// Clockwise for an arc element (a full circle counts as counter-clockwise).
bool CadConsClockwise(const TCadElement *E)
{
    const auto *a = dynamic_cast<const TCadArcElement *>(E);
    return a && a->GetPhi() < 0;
}

// Joins two elements with an arc of the panel's radius. The geometry routines expect the first to
// run into the corner and the second to leave it, so much of the work is bringing ends, turning
// directions and results into that one order.
class TFilletConstructor : public TObjectConstructor
{
public:
    using TObjectConstructor::TObjectConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Radius; }
    QString ModeHint(int Step) const override
    {
        return Step == 0 ? QStringLiteral("ausrunden: 1. Element")
                         : QStringLiteral("ausrunden: 2. Element");
    }
    void ChildDone(TPickBase *) override
    {
        TVektor p;
        TCadElementPtr e;
        TakeInput(p, e);
        if (!e)
            return;
        if (CMode() == 0) {
            FEl1 = e;
            FPnkt1 = ElementNearestEndPoint(e.get(), p);
            SetCMode(1);
            return;
        }
        if (CadConsSameElement(e.get(), FEl1.get()))
            return;
        FEl2 = e;
        FPnkt2 = ElementNearestEndPoint(e.get(), p);
        IEditableZelvDoc *doc = CadManager().ZelvDoc();
        if (doc)
            doc->BeginUpdate();
        // Moved ends, new arc and notifications fall into one document update, which is closed on
        // an exception as well.
        try {
            Fillet();
        } catch (...) {
            if (doc)
                doc->EndUpdate();
            throw;
        }
        if (doc)
            doc->EndUpdate();
        FEl1.reset();
        FEl2.reset();
        SetCMode(0);
    }
    void DrawPreview(const TVektor &) override
    {
        IRealWorld *w = CadConsWorld(*this);
        if (w && CMode() == 1)
            w->Marker(FPnkt1);
    }

private:
    void Fillet()
    {
        ICadHelper *helper = CadManager().CadHelper();
        IEditableZelvDoc *doc = CadManager().ZelvDoc();
        if (!helper || !doc)
            return;
        const Extended r = Aktuell()->AktD().Value();
        auto *item1 = dynamic_cast<TItemKonturElement *>(helper->ItemOf(FEl1.get()));
        auto *item2 = dynamic_cast<TItemKonturElement *>(helper->ItemOf(FEl2.get()));
        TVektor a0 = FEl1->P0(), a1 = FEl1->P1(), b0 = FEl2->P0(), b1 = FEl2->P1();
        // Element 1 runs into the corner, element 2 out of it.
        bool s1 = Abstand2D(a0, FPnkt1) < Abstand2D(a1, FPnkt1);
        bool s2 = Abstand2D(b1, FPnkt2) < Abstand2D(b0, FPnkt2);
        if (!item1)
            s1 = !s1;
        if (!item2)
            s2 = !s2;
        // A set flag exchanges the ends to fit that order. A first line item from (0, 0) to (100,
        // 0) picked near (0, 0) has the corner at its start, so s1 is true and a1 becomes (0, 0).
        // For an element without an item the flag was inverted above; it then affects only the
        // calculation, as no end of it is moved later.
        if (s1)
            std::swap(a0, a1);
        if (s2)
            std::swap(b0, b1);
        const TCadElementKind k1 = FEl1->Kind();
        const TCadElementKind k2 = FEl2->Kind();
        const bool arc1 = k1 == TCadElementKind::Arc || k1 == TCadElementKind::Circle;
        const bool arc2 = k2 == TCadElementKind::Arc || k2 == TCadElementKind::Circle;
        TVektor m1, m2, mf, t1, t2;
        Extended r1 = 0, r2 = 0;
        bool rechts = false;
        int ok = 0;
        if (k1 == TCadElementKind::Line && k2 == TCadElementKind::Line) {
            ok = VerrundungGeradeGerade(a0, a1, b0, b1, r, mf, t1, t2, rechts);
        } else if (k1 == TCadElementKind::Line && arc2) {
            CadElementCircle(FEl2.get(), m2, r2);
            // Exchanging the ends reverses the direction of travel, so a clockwise arc with s2 set
            // is passed as counter-clockwise.
            ok = VerrundungGeradeKreis(
                a0, a1, b0, b1, m2, CadConsClockwise(FEl2.get()) != s2, r, mf, t1, t2, rechts);
        } else if (arc1 && k2 == TCadElementKind::Line) {
            CadElementCircle(FEl1.get(), m1, r1);
            // Arc before line is solved as line before arc by walking the corner backwards: the
            // ends are passed in reverse, the arc's direction is negated, and t1 and t2 change
            // places. The turn found for the backward walk is then negated to fit the forward one.
            const bool dir1 = !(CadConsClockwise(FEl1.get()) != s1);
            ok = VerrundungGeradeKreis(b1, b0, a1, a0, m1, dir1, r, mf, t2, t1, rechts);
            rechts = !rechts;
        } else if (arc1 && arc2) {
            CadElementCircle(FEl1.get(), m1, r1);
            CadElementCircle(FEl2.get(), m2, r2);
            ok = VerrundungKreisKreis(a0, a1, b0, b1, m1, m2, CadConsClockwise(FEl1.get()) != s1,
                CadConsClockwise(FEl2.get()) != s2, r, mf, t1, t2, rechts);
        }
        // Nothing has been changed so far, so an impossible fillet leaves neither a modified item
        // nor an undo step.
        if (ok != 1)
            return;
        doc->UndoStart();
        try {
            TItemBaseList *target = nullptr;
            int f1 = 0;
            int f2 = 0;
            // These references stand for elements without an item. Where an item exists, its moved
            // end replaces them below, which brings the item's own Z into the arc.
            PRef(1).SetRef(t1);
            PRef(2).SetRef(t2);
            if (item1) {
                target = dynamic_cast<TItemBaseList *>(item1->ParentItem());
                item1->SaveParams();
                f1 = item1->Feed().Value();
                const TVektor old = s1 ? item1->PStart().Ref() : item1->PEnd().Ref();
                const TVektor to { t1.x, t1.y, old.z };
                if (s1)
                    item1->ChangeStart(to);
                else
                    item1->ChangeEnd(to);
                PRef(1).Assign(s1 ? item1->PStart() : item1->PEnd());
            }
            if (item2) {
                // The arc goes into the list that holds the first item; the second item's list is
                // used only if the first gave none.
                if (!target)
                    target = dynamic_cast<TItemBaseList *>(item2->ParentItem());
                item2->SaveParams();
                f2 = item2->Feed().Value();
                const TVektor old = s2 ? item2->PEnd().Ref() : item2->PStart().Ref();
                const TVektor to { t2.x, t2.y, old.z };
                if (s2)
                    item2->ChangeEnd(to);
                else
                    item2->ChangeStart(to);
                PRef(2).Assign(s2 ? item2->PEnd() : item2->PStart());
            }
            if (r > 0) {
                auto arc = std::make_unique<TItemArc>();
                TArcDef0 &def = arc->ArcDef0();
                def.PStart().Assign(PRef(1));
                def.PEnd().Assign(PRef(2));
                def.Tiefe0().Assign(PRef(1).PosZ());
                def.Tiefe1().Assign(PRef(2).PosZ());
                def.Radius().SetValue(double(r));
                def.Large().SetValue(false);
                def.SetClock(rechts);
                // With two items the slower feed is used: 200 and 150 give 150, 100 and 150 give
                // 100.
                arc->Feed().SetValue(f1 > 0 && f2 < f1 ? f2 : f1);
                AddItem(std::move(arc), target);
            }
            // Reported after the arc is in place, so that a reaction to the change finds the
            // finished corner.
            if (item1)
                item1->ItemChanged(item1);
            if (item2)
                item2->ItemChanged(item2);
        } catch (...) {
            doc->UndoEnd();
            throw;
        }
        doc->UndoEnd();
    }

    TVektor FPnkt1 {};
    TVektor FPnkt2 {};
    TCadElementPtr FEl1;
    TCadElementPtr FEl2;
};

class TParallelConstructor : public TObjectConstructor
{
public:
    using TObjectConstructor::TObjectConstructor;
    TCadActualType GetFormType() const override { return TCadActualType::Distance; }
    QString ModeHint(int) const override { return QCoreApplication::translate("TConstructor", "Parallele: Element/Seite auswählen"); }
    void ChildDone(TPickBase *) override
    {
        TVektor p;
        TCadElementPtr e;
        TakeInput(p, e);
        if (!e) {
            AddItem(nullptr);
            return;
        }
        ICadHelper *helper = CadManager().CadHelper();
        TItemBase *item = helper ? helper->ItemOf(e.get()) : nullptr;
        auto *element = dynamic_cast<TItemKonturElement *>(item);
        // An item supplies its own geometry. Other drawn elements are rebuilt from their points,
        // an arc from centre, start and signed sweep; kinds that are neither line nor arc leave
        // geom null and are refused.
        std::unique_ptr<TElement> geom;
        if (element)
            geom = element->KonturElement();
        else if (e->Kind() == TCadElementKind::Line)
            geom = std::make_unique<TGerade>(e->P0(), e->P1());
        else if (const auto *a = dynamic_cast<const TCadArcElement *>(e.get()))
            geom = std::make_unique<TBogen>(a->M(), a->P0(), a->GetPhi());
        if (!geom) {
            AddItem(nullptr);
            return;
        }
        Extended d = Aktuell()->AktD().Value();
        // Distance 0 makes a copy in place. No side is needed, so this comes before the side test,
        // which refuses a click exactly on the element.
        if (std::fabs(d) < 0.001) {
            if (element)
                AddItem(Clone(*element));
            else
                AddItem(ItemOfGeometry(*geom));
            return;
        }
        // The distance takes the sign of the clicked side: 5 on the negative side becomes -5. Side
        // 0 leaves the direction open, so nothing is added.
        const int side = geom->GetSide(p);
        if (side == 0) {
            AddItem(nullptr);
            return;
        }
        if (side < 0)
            d = -d;
        if (element) {
            // The shift is tried on a clone, so the original is untouched when MakeParallel fails;
            // the clone is then dropped and nothing is added.
            std::unique_ptr<TItemBase> copy = Clone(*element);
            auto *c = dynamic_cast<TItemKonturElement *>(copy.get());
            AddItem(c && c->MakeParallel(double(d)) ? std::move(copy) : nullptr);
            return;
        }
        if (!geom->Parallele(d)) {
            AddItem(nullptr);
            return;
        }
        AddItem(ItemOfGeometry(*geom));
    }

private:
    std::unique_ptr<TItemBase> ItemOfGeometry(TElement &G)
    {
        if (auto *b = dynamic_cast<TCustomBogen *>(&G)) {
            auto arc = std::make_unique<TItemArc>();
            // The sweep is split into direction and positive degrees: -pi/2 becomes clockwise and
            // 90.
            arc->SetData1(b->P0(), b->PM(), b->Phi() < 0, double(std::fabs(b->Phi()) * 180 / M_PI));
            arc->Feed().SetValue(Feed());
            return arc;
        }
        auto line = std::make_unique<TItemLine>();
        // The points are taken from the geometry, without the panel's reference corner. The feed
        // keeps its default of 100 unless SetAktF sets it, because the Distance panel shows no
        // feed field.
        line->P0().SetRef(G.P0());
        line->P1().SetRef(G.P1());
        line->Feed().SetValue(Feed());
        return line;
    }
};

} // namespace

// The ids are the tags of the construction actions, and an unlisted id gives null. The object
// returned has no picker or hint yet: Init has to be called on it first.
std::unique_ptr<TConstructor> MakeCadConstructor(TCadManager &M, int Id)
{
    switch (Id) {
    case 1:
        return std::make_unique<TLinePPConstructor>(M);
    case 2:
        return std::make_unique<TArcPPPConstructor>(M);
    case 3:
        return std::make_unique<TArcMPPConstructor>(M);
    case 4:
        return std::make_unique<TArcTPPConstructor>(M);
    case 5:
        return std::make_unique<TLineTTConstructor>(M);
    case 6:
        return std::make_unique<TGroovePPConstructor>(M);
    case 7:
        return std::make_unique<TVBConstructor>(M);
    case 8:
        return std::make_unique<TStartPConstructor>(M);
    case 21:
        return std::make_unique<TTrimConstructor>(M, false);
    case 22:
        return std::make_unique<TTrimConstructor>(M, true);
    case 23:
        return std::make_unique<TFilletConstructor>(M);
    case 24:
        return std::make_unique<TParallelConstructor>(M);
    default:
        return nullptr;
    }
}
