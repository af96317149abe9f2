#pragma once
// The display elements of the simulation: lines and arcs in panel coordinates (the tool
// tip relative to the panel zero point, Z = 0 at the panel zero), each with the
// outlines of the tools that work along it.

#include "Common/EkClasses.h"
#include "Geometry/EkPackedExtended.h"
#include "Geometry/EkVectorTypes.h"

#include <memory>
#include <vector>

class ISimToolShape : public virtual IInterface
{
public:
    // The profile: X the distance from the tool axis, Y the distance from the tip.
    virtual int GetCount() = 0;
    virtual TVektor GetVertex(int Index) = 0;
    virtual int GetToolClass() const = 0;
    virtual TVektor GetToolDir() const = 0;
    virtual double GetToolLength() const = 0;
    // The offset of this tool's tip from the element's path.
    virtual TVektor GetToolOffset() const = 0;
    virtual double GetToolWidth() const = 0;
    virtual void SetToolClass(int Value) = 0;
    virtual void SetToolDir(const TVektor &Value) = 0;
    virtual void SetToolOffset(const TVektor &Value) = 0;
};

// A profile that is recomputed on first use after a change.
class TSimToolShape : public TEkInterfacedObject, public virtual ISimToolShape
{
public:
    int GetCount() override;
    TVektor GetVertex(int Index) override;
    int GetToolClass() const override { return FToolClass; }
    TVektor GetToolDir() const override { return FToolDir; }
    TVektor GetToolOffset() const override { return FToolOffset; }
    void SetToolClass(int Value) override { FToolClass = Value; }
    void SetToolDir(const TVektor &Value) override { FToolDir = Value; }
    void SetToolOffset(const TVektor &Value) override { FToolOffset = Value; }

protected:
    virtual void Recalc() { }
    void SetCount(int Value) { FVertex.resize(size_t(std::max(0, Value))); }
    void SetVertex(int Index, const TVektor &Value) { FVertex.at(size_t(Index)) = Value; }
    void Invalidate() { FInvalid = true; }

private:
    void Validate();

    bool FInvalid = true;
    int FToolClass = 0;
    TVektor FToolDir;
    TVektor FToolOffset;
    std::vector<TVektor> FVertex;
};

// A cylinder with a conical tip; a tip angle outside (0, 180) degrees is a flat end.
class TSimCylToolShape : public TSimToolShape
{
public:
    TSimCylToolShape(double Width, double Length, double TipAngle);

    double GetToolLength() const override { return FToolLength; }
    double GetToolWidth() const override { return FToolWidth; }
    double ToolTipAngle() const { return FToolTipAngle; }
    void SetToolLength(double Value);
    void SetToolWidth(double Value);
    void SetToolTipAngle(double Value);

protected:
    void Recalc() override;

private:
    double FToolLength;
    double FToolTipAngle;
    double FToolWidth;
};

// The tools along an element (ISimToolShape): a list shared by the elements of a run of
// moves with the same tools, copied when one of them adds a tool.
class TSimToolShapeList
{
public:
    int Count() const { return FShapes ? int(FShapes->size()) : 0; }
    IInterface *Get(int Index) const { return FShapes->at(size_t(Index)).get(); }
    void Add(std::shared_ptr<IInterface> Shape);
    // Takes Shapes as they are, shared.
    void Share(std::shared_ptr<const std::vector<std::shared_ptr<IInterface>>> Shapes)
    {
        FShapes = std::move(Shapes);
    }

private:
    std::shared_ptr<const std::vector<std::shared_ptr<IInterface>>> FShapes;
};

class TSimLine;
class TSimArc;

class ISimLineVisitor : public virtual IInterface
{
public:
    virtual void VisitLine(TSimLine *Line) = 0;
};

class ISimArcVisitor : public virtual IInterface
{
public:
    virtual void VisitArc(TSimArc *Arc) = 0;
};

class TSimElement : public TEkInterfacedObject, public virtual IVisited
{
public:
    explicit TSimElement(int AId)
        : Id(AId)
    {
    }

    // The programmed path holds an element for every move: the Extended values are kept
    // in the ten bytes that hold them, exactly as computed.
    bool Fast = false; // a rapid move
    int Id;
    TPackedPoint PosEnd;
    TPackedPoint PosStart;
    TPackedFloat TangEnd = 0; // direction of travel, degrees
    TPackedFloat TangStart = 0;
    // The tools along this path (ISimToolShape), first the programmed one.
    TSimToolShapeList ToolList;
};

class TSimLine : public TSimElement
{
public:
    using TSimElement::TSimElement;
    void Accept(IInterface *Visitor) override;
};

class TSimArc : public TSimElement
{
public:
    using TSimElement::TSimElement;
    void Accept(IInterface *Visitor) override;

    TPackedFloat Angle = 0; // signed sweep, degrees, beyond +-360 for extra turns
    TPackedPoint Center;
    TPackedPoint BaseX; // the axes of the arc plane, each as long as the radius
    TPackedPoint BaseY;
};

class TNckState;

// Gives the element the tools of the state: a cylinder per active tool with its
// diameter and length, offset from the first tool. Elements of states with one setup
// share the shapes (they are made once per setup and never changed).
void AddToolShapes(TSimElement &Element, const TNckState &State);
