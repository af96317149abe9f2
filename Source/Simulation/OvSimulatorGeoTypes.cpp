#include "Simulation/OvSimulatorGeoTypes.h"

#include "Simulation/OvNckState.h"

#include <cmath>

void TSimToolShape::Validate()
{
    if (!FInvalid)
        return;
    Recalc();
    FInvalid = false;
}

int TSimToolShape::GetCount()
{
    Validate();
    return int(FVertex.size());
}

TVektor TSimToolShape::GetVertex(int Index)
{
    Validate();
    return FVertex.at(size_t(Index));
}

TSimCylToolShape::TSimCylToolShape(double Width, double Length, double TipAngle)
    : FToolLength(Length)
    , FToolTipAngle(TipAngle)
    , FToolWidth(Width)
{
}

void TSimCylToolShape::SetToolLength(double Value)
{
    if (Value != FToolLength) {
        FToolLength = Value;
        Invalidate();
    }
}

void TSimCylToolShape::SetToolWidth(double Value)
{
    if (Value != FToolWidth) {
        FToolWidth = Value;
        Invalidate();
    }
}

void TSimCylToolShape::SetToolTipAngle(double Value)
{
    if (Value != FToolTipAngle) {
        FToolTipAngle = Value;
        Invalidate();
    }
}

void TSimCylToolShape::Recalc()
{
    const double r = FToolWidth / 2;
    const double l = FToolLength;
    const double halfDeg = FToolTipAngle > 0 && FToolTipAngle < 180 ? FToolTipAngle / 2 : 90;
    const double h = halfDeg * M_PI / 180;
    if (h > std::atan2(r, l)) {
        SetCount(4);
        SetVertex(0, TVektor::Create(0, 0, 0));
        SetVertex(1, TVektor::Create(r, halfDeg == 90 ? 0 : r / std::tan(h), 0));
        SetVertex(2, TVektor::Create(r, l, 0));
        SetVertex(3, TVektor::Create(0, l, 0));
    } else {
        SetCount(3);
        SetVertex(0, TVektor::Create(0, 0, 0));
        SetVertex(1, TVektor::Create(l * std::tan(h), l, 0));
        SetVertex(2, TVektor::Create(0, l, 0));
    }
}

void TSimLine::Accept(IInterface *Visitor)
{
    if (auto *visitor = Supports<ISimLineVisitor>(Visitor))
        visitor->VisitLine(this);
}

void TSimArc::Accept(IInterface *Visitor)
{
    if (auto *visitor = Supports<ISimArcVisitor>(Visitor))
        visitor->VisitArc(this);
}

void TSimToolShapeList::Add(std::shared_ptr<IInterface> Shape)
{
    auto shapes = FShapes ? std::make_shared<std::vector<std::shared_ptr<IInterface>>>(*FShapes)
                          : std::make_shared<std::vector<std::shared_ptr<IInterface>>>();
    shapes->push_back(std::move(Shape));
    FShapes = std::move(shapes);
}

void AddToolShapes(TSimElement &Element, const TNckState &State)
{
    Element.ToolList.Share(State.ToolShapes([&State] {
        TNckToolShapes made;
        if (State.ActiveToolsCount() == 0)
            return made;
        const TVektor first = State.ActiveToolsData().front().ToolOffset;
        for (const TSimToolRec &tool : State.ActiveToolsData()) {
            auto shape = std::make_shared<TSimCylToolShape>(double(tool.ToolDiameter), double(tool.ToolLength), 0);
            shape->SetToolClass(tool.ToolClass);
            shape->SetToolOffset(tool.ToolOffset - first);
            shape->SetToolDir(tool.ToolOrientation);
            made.push_back(shape);
        }
        return made;
    }));
}
