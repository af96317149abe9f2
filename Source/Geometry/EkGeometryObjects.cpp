/*
 * Implements observable coordinates and the geometry object that uses them for its position and
 * axes. A coordinate setter stores its value and calls Change, DoChanged passes this to the owner,
 * and the object's GeometryChanged then adjusts its other parts and signals its own change. The
 * object writes those adjustments with SetDirectVector, which notifies nobody, so they do not
 * re-enter GeometryChanged. Matrices are computed on each read by walking up the parents, so a
 * moved parent needs no message to its children.
 */
#include "Geometry/EkGeometryObjects.h"

#include "Common/EkComponentRegistry.h"
#include "Geometry/EkBasicGeometry.h"

#include <cmath>

namespace
{

constexpr Extended ObjectsGradProRad = 180 / Pi;

// Angles agreeing within this are the same absolute slope.
constexpr Extended TolAbsoluteSlope = 0.001L;

// Must not return: TEkGeoObject::Assign uses its converted pointer right after this call without a
// further null check.
[[noreturn]] void CannotAssign(IInterface *Source, const QObject &Target)
{
    const QString quelle = Source ? ClassName(*Source) : QStringLiteral("nil");
    throw Exception(QStringLiteral("Cannot assign a %1 to a %2")
                        .arg(quelle, QString::fromLatin1(Target.metaObject()->className())));
}

bool IstNull4e(const TVector4e &V)
{
    return VektorEqual3e({ V[0], V[1], V[2] }, { 0, 0, 0 });
}

// Component streams create these classes by name.
[[maybe_unused]] const bool Registriert = [] {
    auto &registry = TEkComponentRegistry::Instance();
    registry.RegisterClass<TEkCoordinatePoint>();
    registry.RegisterClass<TEkCoordinateVector>();
    registry.RegisterClass<TEkGeoObject>();
    return true;
}();

} // namespace

// --- TEkGeoChanging ------------------------------------------------------------------------

void TEkGeoChanging::DoChanged()
{
    TEkChangingPersistent::DoChanged();
    if (auto *owner = Supports<IGeometryChanged>(Owner()))
        owner->GeometryChanged(this);
}

// --- TEkCoordinate ---------------------------------------------------------------------------

TEkCoordinate::TEkCoordinate(IInterface *AOwner)
    : TEkGeoChanging(AOwner)
{
}

void TEkCoordinate::SetKomponente(int Index, double Value)
{
    // Compared at Extended precision against the stored value. A NaN never compares equal, so
    // writing one signals a change each time.
    if (FVector[Index] == Extended(Value))
        return;
    FVector[Index] = Value;
    Change();
}

void TEkCoordinate::SetX(double Value)
{
    SetKomponente(0, Value);
}

void TEkCoordinate::SetY(double Value)
{
    SetKomponente(1, Value);
}

void TEkCoordinate::SetZ(double Value)
{
    SetKomponente(2, Value);
}

void TEkCoordinate::SetAsVector(const TVector4e &Value)
{
    // The bracket spans all three setters because each may signal. An axis must not be made
    // orthonormal by its owner while only X has its new value.
    BeginUpdate();
    SetX(double(Value[0]));
    SetY(double(Value[1]));
    SetZ(double(Value[2]));
    EndUpdate();
}

void TEkCoordinate::SetAsVektor(const TVektor &Value)
{
    SetAsVector(ToVector4e(Value));
}

double TEkCoordinate::Length() const
{
    return double(Vector3eLength({ FVector[0], FVector[1], FVector[2] }));
}

void TEkCoordinate::SetDirectVector(const TVector4e &Value)
{
    FVector[0] = Value[0];
    FVector[1] = Value[1];
    FVector[2] = Value[2];
}

void TEkCoordinate::Assign(IInterface *Source)
{
    if (auto *coordinate = Supports<ICoordinate>(Source)) {
        SetAsVector(coordinate->AsVector());
        return;
    }
    CannotAssign(Source, *this);
}

void TEkCoordinate::Normalize()
{
    TVector4e v = FVector;
    NormalizeVector4e(v);
    // All four components are compared and stored, so a difference in W alone also counts as a
    // change.
    if (v == FVector)
        return;
    FVector = v;
    Change();
}

TEkCoordinateVector::TEkCoordinateVector(IInterface *AOwner)
    : TEkCoordinate(AOwner)
{
}

TEkCoordinatePoint::TEkCoordinatePoint(IInterface *AOwner)
    : TEkCoordinate(AOwner)
{
    // With W = 1 the point picks up the translation row when multiplied by a matrix, and it
    // completes the fourth row of LocalMatrix.
    FVector[3] = 1;
}

// --- TEkGeoObject ------------------------------------------------------------------------------

TEkGeoObject::TEkGeoObject(IInterface *AOwner)
    : TEkGeoChanging(AOwner)
    , FPosition(std::make_unique<TEkCoordinatePoint>(this))
    , FAbsolutePosition(std::make_unique<TEkCoordinatePoint>(this))
    , FLocalAxisX(std::make_unique<TEkCoordinateVector>(this))
    , FLocalAxisY(std::make_unique<TEkCoordinateVector>(this))
    , FLocalAxisZ(std::make_unique<TEkCoordinateVector>(this))
{
    // These are the axes UpdateAxes would give for rotation 0 and slope 0, written silently
    // because the object is still being constructed.
    FLocalAxisX->SetDirectVector({ 1, 0, 0, 0 });
    FLocalAxisY->SetDirectVector({ 0, 1, 0, 0 });
    FLocalAxisZ->SetDirectVector({ 0, 0, 1, 0 });
}

TEkGeoObject::~TEkGeoObject()
{
    // The parent's notifier list holds this object weakly.
    SetNotifyRegistration(FParent, this, false);
}

void TEkGeoObject::SetPosition(ICoordinate *Value)
{
    FPosition->Assign(Value);
}

void TEkGeoObject::SetParent(IGeoObject *Value)
{
    // Position and axes stay as they are, so the object moves in absolute space: at local X 10,
    // under an unturned root parent at X 100, it lies at X 110. A null Value skips the walk and
    // makes it a root.
    if (Value == FParent)
        return;
    // A cycle would make every matrix read recurse without end.
    for (IGeoObject *p = Value; p; p = p->GetParent())
        EK_ASSERT(p != static_cast<IGeoObject *>(this));
    SetNotifyRegistration(FParent, this, false);
    SetNotifyRegistration(Value, this, true);
    FParent = Value;
    Change();
}

void TEkGeoObject::Deleted(IInterface *Sender)
{
    // Notices from senders other than the parent are ignored.
    if (SameInterface<IGeoObject>(Sender, FParent))
        SetParent(nullptr);
}

void TEkGeoObject::SetRotation(double Value)
{
    const double r = double(WinkelGradBereich(Value, -360, 360));
    if (r == FRotation)
        return;
    // Change is called before the axes are recomputed, so both belong inside the bracket: a
    // listener must not see the new rotation with the old axes.
    BeginUpdate();
    FRotation = r;
    Change();
    UpdateAxes();
    EndUpdate();
}

void TEkGeoObject::SetSlope(double Value)
{
    BeginUpdate();
    const double a = double(WinkelGrad180(Value));
    bool geaendert = true;
    // Beyond 90 degrees the tilt is folded back: 100 becomes slope 80 and -100 becomes -80, each
    // with the rotation turned by 180. The X axis keeps the direction of the requested tilt, while
    // Y and Z come out reversed.
    if (a < -90) {
        FSlope = -a - 180;
        FRotation = double(WinkelGradBereich(Extended(FRotation) + 180, -360, 360));
    } else if (a > 90) {
        FSlope = 180 - a;
        FRotation = double(WinkelGradBereich(Extended(FRotation) + 180, -360, 360));
    } else if (a != FSlope) {
        FSlope = a;
    } else {
        geaendert = false;
    }
    if (geaendert) {
        Change();
        UpdateAxes();
    }
    EndUpdate();
}

void TEkGeoObject::UpdateAxes()
{
    // Axes set directly before are overwritten here. Rotation 90 with slope 0 gives X = (0, 1, 0)
    // and Y = (-1, 0, 0); rotation 0 with slope 90 gives X = (0, 0, -1) and Z = (1, 0, 0).
    Extended sr, cr, ss, cs;
    SinCosGrad(WinkelGrad180(FRotation), sr, cr);
    SinCosGrad(WinkelGrad180(FSlope), ss, cs);
    constexpr Extended eps = 1e-15L;
    sr = SnapValue(sr, eps);
    cr = SnapValue(cr, eps);
    ss = SnapValue(ss, eps);
    cs = SnapValue(cs, eps);
    // Turned by the rotation about the parent's Z axis, then tilted by the slope
    // about its own Y axis: Z leans toward the turned X direction.
    BeginUpdate();
    FLocalAxisX->SetDirectVector({ cs * cr, cs * sr, -ss, 0 });
    FLocalAxisY->SetDirectVector({ -sr, cr, 0, 0 });
    FLocalAxisZ->SetDirectVector({ ss * cr, ss * sr, cs, 0 });
    EndUpdate();
}

TMatrix4e TEkGeoObject::LocalMatrix() const
{
    return { FLocalAxisX->AsVector(), FLocalAxisY->AsVector(), FLocalAxisZ->AsVector(),
        FPosition->AsVector() };
}

TMatrix4e TEkGeoObject::AbsoluteMatrix() const
{
    // Vectors are rows, so the local matrix stands to the left of the parent's: a point passes
    // through this object's axes first, then up the chain.
    TMatrix4e m = LocalMatrix();
    if (FParent)
        MatrixMulTo(m, FParent->AbsoluteMatrix(), m);
    return m;
}

TMatrix4e TEkGeoObject::InvAbsoluteMatrix() const
{
    // Exact: the axes are orthonormal.
    TMatrix4e inv;
    // The inverse takes the factors in reverse order, parent first. With the parent at X 100 and
    // this object at X 10, absolute X 115 becomes 15 and then 5.
    InvertRigidMatrix(LocalMatrix(), inv);
    if (FParent)
        MatrixMulTo(FParent->InvAbsoluteMatrix(), inv, inv);
    return inv;
}

ICoordinate *TEkGeoObject::AbsolutePosition()
{
    TVector4e p = FPosition->AsVector();
    p[3] = 1;
    if (FParent)
        p = VectorMulMatrix(p, FParent->AbsoluteMatrix());
    // Written silently, since a notification would make a mere read move Position. The same
    // coordinate is returned each time and holds the state of the last call, so read it again
    // before changing a single component.
    FAbsolutePosition->SetDirectVector(p);
    return FAbsolutePosition.get();
}

void TEkGeoObject::SetAbsolutePosition(ICoordinate *Value)
{
    // Bring the held absolute position up to date first: it changes (and moves
    // Position) exactly when Value differs from where the object really is, not from
    // where it was at the last read.
    AbsolutePosition();
    FAbsolutePosition->Assign(Value);
}

double TEkGeoObject::AbsoluteSlope() const
{
    // The sum of slopes holds only while the tilts share a plane, so it is checked against the
    // slope of the X axis in the matrix. Parent 30 and child 20 give 50 both ways; with the child
    // rotated by 180 the matrix gives -10, which is returned.
    const Extended parent = FParent ? FParent->AbsoluteSlope() : 0;
    const Extended c = WinkelGrad180(parent + FSlope);
    const TVector4e x = AbsoluteMatrix()[0]; // image of the X axis
    const Extended g
        = WinkelGrad180(std::atan2(-x[2], std::sqrt(x[0] * x[0] + x[1] * x[1])) * ObjectsGradProRad);
    return double(std::fabs(c - g) <= TolAbsoluteSlope ? c : g);
}

double TEkGeoObject::AbsoluteRotation() const
{
    // A plain sum of rotations up the chain; slopes do not enter it.
    Extended r = FRotation;
    if (FParent)
        r += FParent->AbsoluteRotation();
    return double(WinkelGrad180(r));
}

void TEkGeoObject::Assign(IInterface *Source)
{
    auto *quelle = Supports<IGeoObject>(Source);
    if (!quelle)
        CannotAssign(Source, *this);
    BeginUpdate();
    // Direct writes take over the source's axes as they are, without RebuildAxes running on them,
    // and leave one Change for the whole copy.
    FPosition->SetDirectVector(quelle->Position()->AsVector());
    FLocalAxisX->SetDirectVector(quelle->GetLocalAxisX()->AsVector());
    FLocalAxisY->SetDirectVector(quelle->GetLocalAxisY()->AsVector());
    FLocalAxisZ->SetDirectVector(quelle->GetLocalAxisZ()->AsVector());
    FRotation = quelle->Rotation();
    FSlope = quelle->Slope();
    Change();
    EndUpdate();
}

void TEkGeoObject::RebuildAxes(TEkCoordinate *Leading)
{
    // The changed axis leads; the next two in cyclic order follow it.
    TEkCoordinate *achsen[3] = { FLocalAxisX.get(), FLocalAxisY.get(), FLocalAxisZ.get() };
    static constexpr TVector4e Einheit[3] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } };
    int i = 0;
    // Leading must be one of the three axes, as the search has no other end.
    while (achsen[i] != Leading)
        ++i;
    TVector4e a = achsen[i]->AsVector();
    TVector4e b = achsen[(i + 1) % 3]->AsVector();
    TVector4e c = achsen[(i + 2) % 3]->AsVector();

    if (IstNull4e(a))
        a = Einheit[i];
    else
        NormalizeVector4e(a);
    // Cross products in cyclic order keep the system right-handed. Z set to (1, 0, 1) becomes
    // (0.707, 0, 0.707), Y stays (0, 1, 0) and X becomes (0.707, 0, -0.707).
    const TVector4e ca = CrossVector4e(c, a);
    if (!IstNull4e(ca)) {
        b = ca;
        NormalizeVector4e(b);
        c = CrossVector4e(a, b);
        NormalizeVector4e(c);
    } else {
        // The following axis lies along the new one: build from the other.
        c = CrossVector4e(a, b);
        NormalizeVector4e(c);
        b = CrossVector4e(c, a);
        NormalizeVector4e(b);
    }
    achsen[i]->SetDirectVector(a);
    achsen[(i + 1) % 3]->SetDirectVector(b);
    achsen[(i + 2) % 3]->SetDirectVector(c);
}

void TEkGeoObject::GeometryChanged(IInterface *Sender)
{
    if (!Sender)
        return;
    if (Sender == static_cast<IInterface *>(FPosition.get())) {
        // The position is read directly by every matrix: nothing to recompute.
    } else if (Sender == static_cast<IInterface *>(FAbsolutePosition.get())) {
        // Converts the absolute point into the parent's frame: under an unturned root parent at X
        // 100, absolute X 130 becomes Position X 30.
        TVector4e p = FAbsolutePosition->AsVector();
        p[3] = 1;
        if (FParent)
            p = VectorMulMatrix(p, FParent->InvAbsoluteMatrix());
        FPosition->SetDirectVector(p);
    } else if (Sender == static_cast<IInterface *>(FLocalAxisX.get())) {
        RebuildAxes(FLocalAxisX.get());
    } else if (Sender == static_cast<IInterface *>(FLocalAxisY.get())) {
        RebuildAxes(FLocalAxisY.get());
    } else if (Sender == static_cast<IInterface *>(FLocalAxisZ.get())) {
        RebuildAxes(FLocalAxisZ.get());
    } else {
        return;
    }
    // Reached only for the object's own five coordinates; any other sender has returned above
    // without a signal.
    Change();
}
