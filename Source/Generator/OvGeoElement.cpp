#include "Generator/OvGeoElement.h"

#include "Common/EkExceptions.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <cmath>

TGeoElement::TGeoElement() = default;

void TGeoElement::Init(int ASide, const TVektor &A, const TVektor &B, Extended Z0, Extended Z1)
{
    SetSide(ASide);
    FP0 = A;
    FP1 = B;
    FTiefe0 = Z0;
    FTiefe1 = Z1;
    CalcDepthPoints();
    SaveOldPoints();
}

std::unique_ptr<TRefNode> TGeoElement::NewInstance() const
{
    return std::make_unique<TGeoElement>();
}

void TGeoElement::Assign(const TRefNode &Source)
{
    const auto *s = dynamic_cast<const TGeoElement *>(&Source);
    if (!s) {
        TRefNode::Assign(Source);
        return;
    }
    FDP0 = s->FDP0;
    FDP1 = s->FDP1;
    FTransOrigin = s->FTransOrigin;
    FTransRotation = s->FTransRotation;
    FTransSlope = s->FTransSlope;
    FTiefe0 = s->FTiefe0;
    FTiefe1 = s->FTiefe1;
    FWPDataId = s->FWPDataId;
    FAxis = s->FAxis;
    FDeltaCount = s->FDeltaCount;
    FDeltaTiefe = s->FDeltaTiefe;
    FECS = s->FECS;
    FLfdNr = s->FLfdNr;
    FItemId = s->FItemId;
    FOldP0 = s->FOldP0;
    FOldP1 = s->FOldP1;
    FP0 = s->FP0;
    FP1 = s->FP1;
    FSide = s->FSide;
    FStartTiefe = s->FStartTiefe;
}

void TGeoElement::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitGeoElement>(Visitor))
        v->VisitGeoElement(this);
    else
        TRefNode::Accept(Visitor);
}

void TGeoElement::Reverse()
{
    TRefNode::Reverse();
    std::swap(FP0, FP1);
    std::swap(FDP0, FDP1);
    std::swap(FOldP0, FOldP1);
}

void TGeoElement::SaveOldPoints()
{
    FOldP0 = FP0;
    FOldP1 = FP1;
}

void TGeoElement::AddDepth(Extended Delta)
{
    FTiefe0 += Delta;
    FTiefe1 += Delta;
}

bool TGeoElement::IsWPValid(const TGeoElement *El) const
{
    return El && El->FWPDataId == FWPDataId;
}

void TGeoElement::MoveAxis(int AAxis, Extended Delta)
{
    switch (AAxis) {
    case 1: MoveDelta({ Delta, 0, 0 }); break;
    case 2: MoveDelta({ 0, Delta, 0 }); break;
    case 3: MoveDelta({ 0, 0, Delta }); break;
    default: break;
    }
}

void TGeoElement::MoveDelta(const TVektor &Delta)
{
    FP0 = FP0 + Delta;
    FP1 = FP1 + Delta;
    FDP0 = FDP0 + Delta;
    FDP1 = FDP1 + Delta;
    FOldP0 = FOldP0 + Delta;
    FOldP1 = FOldP1 + Delta;
}

TVektor TGeoElement::Transform(const TVektor &P) const
{
    return DreheVektor(DreheUmAchse(1, P, FTransSlope), FTransRotation) + FTransOrigin;
}

bool TGeoElement::IsRotated() const
{
    return std::fabs(FTransRotation * 180 / Pi) >= 1e-12L;
}

bool TGeoElement::IsSloped() const
{
    return std::fabs(FTransSlope * 180 / Pi) >= 1e-12L;
}

TVektor TGeoElement::TnP0() const
{
    return TransformVektor(FAxis, FP0);
}

TVektor TGeoElement::TnP1() const
{
    return TransformVektor(FAxis, FP1);
}

TVektor TGeoElement::TnOldP0() const
{
    return TransformVektor(FAxis, FOldP0);
}

TVektor TGeoElement::TnOldP1() const
{
    return TransformVektor(FAxis, FOldP1);
}

void TGeoElement::SetTiefe0(Extended Value)
{
    FTiefe0 = Value;
    FDP0 = VersetzeSeite(FSide, FP0, FTiefe0);
}

void TGeoElement::SetTiefe1(Extended Value)
{
    FTiefe1 = Value;
    FDP1 = VersetzeSeite(FSide, FP1, FTiefe1);
}

void TGeoElement::SetSide(int Value)
{
    FSide = Value;
    FAxis = SeiteZuTransformCode(Value);
}

void TGeoElement::CalcDepthPoints()
{
    FDP0 = VersetzeSeite(FSide, FP0, FTiefe0);
    FDP1 = VersetzeSeite(FSide, FP1, FTiefe1);
}
