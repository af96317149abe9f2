/*
 * Runs the picker chain that turns clicks and snap keys into points and elements. Input enters at
 * the root and goes to the deepest picker; its result climbs back through Done and the parent's
 * ChildDone, which computes the snapped point or moves on to a second step. The current point is
 * shared along the chain: SetAkt pushes it down and Akt fetches it from below. Since a parent may
 * free its child during SetMode, SetChild or ChildDone, code after such calls must not touch the
 * child. Previews take the same snap rules without changing any mode.
 */
#include "CAD/OvCadSelections.h"

#include "CAD/OvCadManager.h"
#include "Common/EkBaseTypes.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkRealWorldTypes.h"

#include <cmath>

TPickBase::TPickBase(TPickBase *AParent)
    : FPickParent(AParent)
{
    if (AParent)
        FAkt = AParent->Akt();
}

TPickBase::~TPickBase() = default;

TCadManager &TPickBase::CadManager() const
{
    // Climbs to the nearest picker that has a manager, so a child needs no pointer of its own; a
    // chain without one is a programming error.
    const TPickBase *p = this;
    while (p && !p->FCadManager)
        p = p->FPickParent;
    EK_ASSERT(p != nullptr);
    return *p->FCadManager;
}

TPickBase &TPickBase::Deepest()
{
    TPickBase *p = this;
    while (p->FChild)
        p = p->FChild.get();
    return *p;
}

IRealWorld *TPickBase::World() const
{
    return CadManager().RealWorld();
}

TVektor TPickBase::Akt()
{
    if (FChild)
        FAkt = FChild->Akt();
    return FAkt;
}

void TPickBase::SetAkt(const TVektor &V)
{
    FAkt = V;
    if (FChild)
        FChild->SetAkt(V);
}

void TPickBase::Click(const TVektor &P)
{
    try {
        Deepest().SetPunkt(P);
    } catch (const ECadException &) {
        // A click that found nothing is dropped without a message.
    }
}

void TPickBase::Key(int I)
{
    try {
        Deepest().SetMode(I);
    } catch (const ECadException &) {
    }
}

void TPickBase::Draw(TVektor P)
{
    if (FChild)
        FChild->Draw(P);
    MakeFangPunkt(P);
    // Adjusted once more because snapping inside MakeFangPunkt may have moved the point off the
    // constraint.
    AdjustPoint(P);
    DrawPreview(P);
}

void TPickBase::MakeFangPunkt(TVektor &P)
{
    if (FChild)
        FChild->MakeFangPunkt(P);
    AdjustPoint(P);
    SnapPoint(P);
}

void TPickBase::SnapPoint(TVektor &) { }

int TPickBase::GetMode() const
{
    // Passes down until a point picker answers with its own mode, so the end-point mode is
    // reported and not the mode of the element picker below it.
    return FChild ? FChild->GetMode() : FMode;
}

void TPickBase::DrawPreview(const TVektor &) { }

void TPickBase::AdjustPoint(TVektor &) { }

void TPickBase::ChildDone(TPickBase *Picker)
{
    // Null or a picker that is not the current child leaves the chain unchanged.
    if (Picker && Picker == FChild.get())
        FChild.reset();
}

void TPickBase::DoHintChange(const QString *Text)
{
    CadManager().DoHintChange(Text ? *Text : FHint);
}

void TPickBase::DoModeChange(int AMode)
{
    CadManager().DoModeChange(AMode);
}

void TPickBase::Done()
{
    if (!FPickParent)
        return;
    TPickBase *parent = FPickParent;
    // The current point goes up first, because ChildDone may read it and may free this picker.
    parent->SetAkt(Akt());
    // The parent usually frees this picker here: nothing of it is used afterwards.
    parent->ChildDone(this);
}

void TPickBase::SetChild(std::unique_ptr<TPickBase> AChild)
{
    FChild = std::move(AChild);
    if (FChild)
        FChild->SetAkt(FAkt);
}

void TPickBase::SetHint(const QString &Text)
{
    FHint = Text;
    DoHintChange(&FHint);
}

void TPickBase::SetMode(int AMode)
{
    FMode = AMode;
}

void TPickBase::SetPunkt(const TVektor &P)
{
    FPunkt = P;
    SetAkt(P);
}

// ----- point pickers ------------------------------------------------------------------------

void TPickPointAbstract::SetMode(int AMode)
{
    // The field is set before the switch because ChildDone, called from it for modes 6, 7, 8 and
    // 11, chooses its step by Mode(). Those modes need no further click and finish at once. Modes
    // 104 and 105 reach the default branch, which keeps the existing child so that it takes the
    // second element or point.
    SetModeField(AMode);
    DoModeChange(AMode);
    switch (AMode) {
    case 1:
        SetChild(nullptr);
        break;
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
        SetChild(std::make_unique<TPickObject>(this));
        break;
    case 5:
    case 12:
        SetChild(std::make_unique<TPickPoint>(this));
        break;
    case 6:
    case 7:
    case 8:
    case 11:
        ChildDone(nullptr);
        break;
    default:
        break;
    }
}

TVektor TPickPointAbstract::SnapResult(int M, TCadElement *E, const TVektor &V)
{
    switch (M) {
    case 2:
        return ElementNearestEndPoint(E, V);
    case 3:
        return ElementCenterPoint(E);
    case 9:
        return ElementTangentPoint(E, Punkt(), V);
    case 10:
        return ElementLotPoint(E, Punkt());
    case 104:
        return ElementIntersectPoint(E, Disp().get(), V);
    default:
        return V;
    }
}

void TPickPointAbstract::ChildDone(TPickBase *Picker)
{
    // Copies are taken because SetMode(1) further down frees the child they come from.
    TCadElementPtr e;
    TVektor v;
    if (Picker) {
        e = Picker->Disp();
        v = Picker->Punkt();
    } else {
        v = Akt();
    }
    // Keeps the first element. In mode 104 it is the partner that SnapResult intersects with the
    // second one.
    if (!Disp())
        SetDisp(e);
    const int m = Mode();
    bool have = false;
    TVektor result {};
    try {
        switch (m) {
        case 1:
            result = Punkt();
            have = true;
            break;
        case 2:
        case 3:
        case 9:
        case 10:
            if (!e)
                throw ENoObjectFound();
            result = SnapResult(m, e.get(), v);
            have = true;
            break;
        case 4:
            SetDisp(e);
            SetMode(104);
            break;
        case 5:
            // Only the field is written: SetPunkt of a TPickPoint would call Done and deliver the
            // first point as the result.
            SetPunktField(v);
            SetMode(105);
            break;
        case 6:
            result = Akt();
            have = true;
            break;
        case 7:
        case 8:
        case 11: {
            // Starting from Punkt() keeps its z, as the dialog fills in only x and y.
            TVektor p = Punkt();
            // Mode 8 asks for absolute, 7 for relative and 11 for polar values. With the current
            // point at (100, 50), the entries 20 and -10 give (120, 40) in mode 7; in mode 11 the
            // second entry is an angle in degrees.
            const int kind = m == 8 ? 0 : m == 7 ? 1 : 2;
            if (!CadManager().CoordinateDialog(kind, p)) {
                SetMode(1);
                break;
            }
            const TVektor akt = Akt();
            if (m == 8)
                result = p;
            else if (m == 7)
                result = akt + TVektor { p.x, p.y, Punkt().z };
            else
                result = AddPolar(akt, p.x, p.y * M_PI / 180);
            have = true;
            break;
        }
        case 12:
            // Moves only the reference point and goes back to direct mode; no result is delivered,
            // so the picker still waits for its point.
            SetAkt(v);
            SetPunktField(v);
            SetMode(1);
            break;
        case 104:
            if (!e)
                throw ENoObjectFound();
            result = SnapResult(m, e.get(), v);
            have = true;
            break;
        case 105:
            // The first point (0, 0) and the second (10, 4) give (5, 2).
            result = (Punkt() + v) * 0.5L;
            have = true;
            break;
        default:
            SetMode(1);
            break;
        }
    } catch (const ECadException &ex) {
        // Mode and child stay as they are after a failed snap, so the next click tries the same
        // step again.
        CadManager().ShowMessage(ex.Message());
        return;
    }
    if (!have)
        return;
    // The mode is reset first because SetPunkt may finish this picker and let the parent free it;
    // nothing may follow that call.
    SetMode(1);
    SetPunkt(result);
}

void TPickPointAbstract::SnapPoint(TVektor &P)
{
    const int m = Mode();
    if (m != 2 && m != 3 && m != 9 && m != 10 && m != 104 && m != 105)
        return;
    ICadHelper *helper = CadManager().CadHelper();
    if (!helper)
        return;
    const TCadElementPtr e = helper->PickOne(P);
    if (!e)
        return;
    // During a mouse move a snap that cannot be computed just leaves P where it is, without a
    // message.
    try {
        if (m == 105)
            P = (Punkt() + P) * 0.5L;
        else
            P = SnapResult(m, e.get(), P);
    } catch (const ECadException &) {
    }
}

void TPickPointAbstract::DrawPreview(const TVektor &P)
{
    IRealWorld *w = World();
    if (!w)
        return;
    const int m = Mode();
    // Marks the first point of the midpoint while the second is being chosen.
    if (m == 105)
        w->Marker(Punkt());
    if (m == 2 || m == 3 || m == 9 || m == 10 || m == 104 || m == 105)
        w->Marker(P);
}

void TPickPoint::SetPunkt(const TVektor &P)
{
    TPickBase::SetPunkt(P);
    Done();
}

void TPickObject::SetMode(int AMode)
{
    if (TPickBase *parent = PickParent()) {
        // The parent usually frees this picker here.
        parent->SetMode(AMode);
        return;
    }
    TPickPointAbstract::SetMode(AMode);
}

void TPickObject::SetPunkt(const TVektor &P)
{
    TPickBase::SetPunkt(P);
    ICadHelper *helper = CadManager().CadHelper();
    TCadElementPtr e = helper ? helper->PickOne(P) : nullptr;
    if (!e) {
        // In a point picker's chain this sets the parent to direct mode and frees this picker, so
        // only the throw may follow, and it uses no member.
        SetMode(1);
        throw ENoObjectFound();
    }
    SetDisp(std::move(e));
    Done();
}
