#include "ItemTypes/OvItem3dPlaneTypes.h"

#include "Geometry/EkPlaneGeometry.h"

#include <cmath>
#include <utility>

namespace
{

Extended PlaneCornerDistance(const TVektor &A, const TVektor &B)
{
    const TVektor d = B - A;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

// ----- TItemCustomPlane ---------------------------------------------------------------------

TItemCustomPlane::TItemCustomPlane(TBaseObject *AParent)
    : TItemBaseList(AParent)
{
    FMatrix = IdentityMatrix4e;
    FInversMatrix = IdentityMatrix4e;
}

TItemCustomPlane::~TItemCustomPlane() = default;

TItemClass TItemCustomPlane::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemCustomPlane"), 0, 55, {}, {}, {},
        QStringLiteral("3D Ebene"), nullptr };
    return &info;
}

void TItemCustomPlane::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemCustomPlaneVisitor>(Visitor))
        v->VisitItemCustomPlane(this);
    else
        TItemBaseList::Accept(Visitor);
}

TVektor TItemCustomPlane::Rotate(const TVektor &V) const
{
    TVektor r = DreheUmAchse(3, V, GetGeoTurn());
    r = DreheUmAchse(1, r, GetGeoSlope());
    return DreheUmAchse(3, r, GetGeoRotation());
}

TVektor TItemCustomPlane::InvRotate(const TVektor &V) const
{
    TVektor r = DreheUmAchse(3, V, -GetGeoRotation());
    r = DreheUmAchse(1, r, -GetGeoSlope());
    return DreheUmAchse(3, r, -GetGeoTurn());
}

TVektor TItemCustomPlane::DoTransformation(const TVektor &P)
{
    return ParentTransformation(Transform(P));
}

TVektor TItemCustomPlane::DoInversTransformation(const TVektor &P)
{
    return InversTransform(ParentInversTransformation(P));
}

bool TItemCustomPlane::BuildMatrix()
{
    TMatrix4e m;
    MatrixMul(RotMatrixZ(GetGeoTurn()), RotMatrixX(GetGeoSlope()), m);
    MatrixMul(m, RotMatrixZ(GetGeoRotation()), m);
    MatrixMul(m, TranslationMatrix(VektorToVector3e(GetGeoOrigin())), m);
    FMatrix = m;
    const bool invertible = std::fabs(MatrixDeterminant(m)) > 1e-16L;
    FInversMatrix = m;
    MatrixInvertieren(FInversMatrix);
    return invertible;
}

// ----- TItem3dPlane -------------------------------------------------------------------------

TItem3dPlane::TItem3dPlane(TBaseObject *AParent)
    : TItemCustomPlane(AParent)
    , FPRef(std::make_unique<TPointRef>(this))
{
    FPRef->SetOnChange({});
}

TItem3dPlane::~TItem3dPlane() = default;

TItemClass TItem3dPlane::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItem3dPlane"), 32, 55,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> { return std::make_unique<TItem3dPlane>(P); },
        [](int) { return QStringLiteral("3.2.1"); }, [](int) { return QStringLiteral("3D Ebene"); },
        QStringLiteral("3D Ebene"), TItemCustomPlane::Class() };
    return &info;
}

void TItem3dPlane::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItem3dPlaneVisitor>(Visitor))
        v->VisitItem3dPlane(this);
    else
        TItemCustomPlane::Accept(Visitor);
}

void TItem3dPlane::SwitchRef(int Axis, int RefType)
{
    FPRef->Pos(Axis).SetPosRef(RefType, QString(), 0);
}

TVektor TItem3dPlane::AxisPoint(int Axis)
{
    TPosRef &r = FPRef->Pos(Axis);
    r.SetPosRef(r.RefType(), QString(), Position().Pos(Axis).Offset());
    const TVektor p = FPRef->Ref();
    r.SetPosRef(r.RefType(), QString(), 0);
    return p;
}

bool TItem3dPlane::ComputeCorners()
{
    TPointRef &pos = Position();
    const int rx = pos.PosX().RefType();
    const int ry = pos.PosY().RefType();
    const int rz = pos.PosZ().RefType();
    const int n = (rx == 1) + (ry == 1) + (rz == 1);
    if (n == 3)
        return false;
    for (int a = 1; a <= 3; ++a)
        SwitchRef(a, pos.Pos(a).RefType());
    auto &c = FRectArr;
    const bool oneFromMin = (rx == 0) != (ry == 0);
    if (n == 0) {
        if (rz != 0) {
            c[0] = AxisPoint(2);
            c[1] = AxisPoint(1);
            if (oneFromMin)
                std::swap(c[0], c[1]);
            const TVektor q = AxisPoint(3);
            const TVektor f = LotPunktGerade(q, c[0], c[1]);
            const TVektor d = q - f;
            c[3] = c[0] + d;
            c[2] = c[1] + d;
        } else {
            c[3] = AxisPoint(2);
            c[2] = AxisPoint(1);
            const TVektor q = AxisPoint(3);
            TVektor q0 = q;
            q0.z = 0;
            const TVektor f = LotPunktGerade(q0, c[2], c[3]);
            const TVektor d = q - f;
            c[0] = c[3] + d;
            c[1] = c[2] + d;
            if (oneFromMin) {
                std::swap(c[0], c[1]);
                std::swap(c[2], c[3]);
            }
        }
        return true;
    }
    if (n == 1) {
        if (rz == 1) {
            SwitchRef(3, 0);
            c[2] = AxisPoint(1);
            c[3] = AxisPoint(2);
            SwitchRef(3, 2);
            c[1] = AxisPoint(1);
            c[0] = AxisPoint(2);
            SwitchRef(3, 1);
            if (oneFromMin) {
                std::swap(c[0], c[1]);
                std::swap(c[2], c[3]);
            }
        } else if (ry == 1) {
            SwitchRef(2, 0);
            c[1] = AxisPoint(3);
            c[2] = AxisPoint(1);
            SwitchRef(2, 2);
            c[0] = AxisPoint(3);
            c[3] = AxisPoint(1);
            SwitchRef(2, 1);
            if (rz == 2) {
                std::swap(c[0], c[3]);
                std::swap(c[1], c[2]);
            }
            if (rx == 2) {
                std::swap(c[0], c[1]);
                std::swap(c[2], c[3]);
            }
        } else {
            SwitchRef(1, 0);
            c[3] = AxisPoint(2);
            c[0] = AxisPoint(3);
            SwitchRef(1, 2);
            c[2] = AxisPoint(2);
            c[1] = AxisPoint(3);
            SwitchRef(1, 1);
            if (rz == 2) {
                std::swap(c[0], c[3]);
                std::swap(c[1], c[2]);
            }
            if (ry == 2) {
                std::swap(c[0], c[1]);
                std::swap(c[2], c[3]);
            }
        }
        return true;
    }
    // n == 2
    if (rx == 1 && ry == 1) {
        SwitchRef(1, 0);
        SwitchRef(2, 0);
        c[0] = AxisPoint(3);
        SwitchRef(1, 2);
        c[1] = AxisPoint(3);
        SwitchRef(2, 2);
        c[2] = AxisPoint(3);
        SwitchRef(1, 0);
        c[3] = AxisPoint(3);
        SwitchRef(1, 1);
        SwitchRef(2, 1);
        if (rz == 2) {
            std::swap(c[1], c[2]);
            std::swap(c[0], c[3]);
        }
    } else if (ry == 1 && rz == 1) {
        SwitchRef(3, 2);
        SwitchRef(2, 0);
        c[0] = AxisPoint(1);
        SwitchRef(2, 2);
        c[1] = AxisPoint(1);
        SwitchRef(3, 0);
        c[2] = AxisPoint(1);
        SwitchRef(2, 0);
        c[3] = AxisPoint(1);
        SwitchRef(2, 1);
        SwitchRef(3, 1);
        if (rx == 0) {
            std::swap(c[0], c[1]);
            std::swap(c[2], c[3]);
        }
    } else {
        SwitchRef(3, 2);
        SwitchRef(1, 0);
        c[0] = AxisPoint(2);
        SwitchRef(1, 2);
        c[1] = AxisPoint(2);
        SwitchRef(3, 0);
        c[2] = AxisPoint(2);
        SwitchRef(1, 0);
        c[3] = AxisPoint(2);
        SwitchRef(1, 1);
        SwitchRef(3, 1);
        if (ry == 2) {
            std::swap(c[0], c[1]);
            std::swap(c[2], c[3]);
        }
    }
    return true;
}

bool TItem3dPlane::ComputeGeometry()
{
    if (!ComputeCorners())
        return false;
    FGeoOrigin = FRectArr[0];
    const TVektor v = FRectArr[1] - FRectArr[0];
    FGeoRotation = std::atan2(v.y, v.x);
    const TVektor w = DreheVektor(FRectArr[3] - FRectArr[0], -FGeoRotation);
    FGeoSlope = std::atan2(w.z, w.y);
    return true;
}

std::vector<TVektor> TItem3dPlane::CalcArrayAbsolute()
{
    EK_ASSERT_MSG(ComputeGeometry(), QStringLiteral("TItem3dPlane: keine Ebene"));
    TPointRef &pos = Position();
    const bool anyCentred
        = pos.PosX().RefType() == 1 || pos.PosY().RefType() == 1 || pos.PosZ().RefType() == 1;
    if (anyCentred)
        return { FRectArr.begin(), FRectArr.end() };
    for (int a = 1; a <= 3; ++a)
        SwitchRef(a, pos.Pos(a).RefType());
    return { AxisPoint(1), AxisPoint(2), AxisPoint(3) };
}

Extended TItem3dPlane::GetMax(TBaseObject *Sender, int Axis)
{
    if (Sender == &Position() || Sender == FPRef.get() || FComputing)
        return TItemCustomPlane::GetMax(this, Axis);
    FComputing = true;
    const bool ok = ComputeCorners();
    FComputing = false;
    if (!ok)
        return 0;
    if (Axis == 1)
        return PlaneCornerDistance(FRectArr[0], FRectArr[1]);
    if (Axis == 2)
        return PlaneCornerDistance(FRectArr[0], FRectArr[3]);
    return 0;
}

Extended TItem3dPlane::GetMin(TBaseObject *Sender, int Axis)
{
    if (Sender == &Position() || Sender == FPRef.get() || FComputing)
        return TItemCustomPlane::GetMin(this, Axis);
    return 0;
}

void TItem3dPlane::RecalcHook()
{
    FComputing = true;
    ComputeGeometry();
    FComputing = false;
    BuildMatrix();
}

void TItem3dPlane::ChildChanged(TBaseObject *Child)
{
    if (Child == &Position())
        Recalc();
    TItemCustomPlane::ChildChanged(Child);
}

void TItem3dPlane::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        TItemBase::TurnAround(Code);
        const int a = std::abs(Code);
        if (Position().PosX().RefType() == 1 && Position().PosY().RefType() == 1)
            TurnAroundElements(Code);
        else if (a == 11 || a == 12)
            TurnAroundElements(12);
        else if (a == 13)
            TurnAroundElements(11);
        Recalc();
    });
}

void TItem3dPlane::LoadData(QIODevice &Stream, int V)
{
    TItemBase::LoadData(Stream, V);
    Recalc();
    Elements().Load(Stream);
    for (int i = 0; i < Count(); ++i)
        AdoptElement(Items(i));
}

void TItem3dPlane::StoreData(QIODevice &Stream, int V) const
{
    TItemBase::StoreData(Stream, V);
    Elements().Store(Stream);
}

void RegisterOvItem3dPlaneTypes()
{
    ItemRegistry().RegisterItem(0, TItem3dPlane::Class());
}
