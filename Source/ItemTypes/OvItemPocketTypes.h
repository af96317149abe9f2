/*
 * Declares machining items whose values are expression objects: each item owns them through
 * unique_ptr and hands them out by reference, so callers read and edit in place. TItemTasche holds
 * what both pocket kinds share, and TItemKT and TItemRT add the sizes of their outline. TItemNut
 * stands apart from the pockets and repeats members such as feed, tool and correction for itself.
 * Visitors enter through Accept, while ItemSizeRefusal reads the sizes through the same accessors
 * and names the first one that cannot be cut.
 */
#pragma once
// Pockets and grooves: the circular and the rectangular pocket, placed by the item's
// position (P0), with depth, infeed, tool, feed and correction, cleared or only
// outlined; and the groove or saw cut between two points with a width, an optional
// slope and corrections at both ends.
//
// Geometry for visitors: a pocket's reference point is GetRefPoint(P0()) in the item's
// frame; a groove runs from GetRefPoint(P0()) to GetRefPoint(P1()).

#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemVisitorAbstract.h"

#include <array>

class TItemTasche;

// Lets a visitor handle both pocket kinds in one method. TItemVisitorAbstract does not implement
// it and has separate visits for KT and RT instead. The virtual base keeps a single IInterface in
// a visitor that combines several of these interfaces.
class IItemTascheVisitor : public virtual IInterface
{
public:
    virtual void VisitItemTasche(TItemTasche *Item) = 0;
};

// Common part of the pockets. It declares no Class or ItemClass, which the derived kinds supply.
// ItemSizeRefusal checks tool diameter, step width and step count for every TItemTasche, but
// outline sizes only for the kinds it names, so a further kind needs its own branch there.
class TItemTasche : public TItemBase
{
public:
    explicit TItemTasche(TBaseObject *AParent = nullptr);
    ~TItemTasche() override;
    void Accept(IInterface *Visitor) override;

    // The start point is the position kept by the base class, so moving the item and editing P0
    // change the same object.
    TPointRef &P0() const { return Position(); }
    // Like the accessors below, this is const but returns a modifiable reference: a const item can
    // still have its values changed. None tests its pointer, so the constructor must fill them
    // all.
    TExpInteger &Correct() const { return *FCorrect; }
    // The size check accepts 0 here, meaning that the depth is taken in steps of DeltaDepth; a
    // value such as -1 is refused.
    TExpInteger &DeltaCount() const { return *FDeltaCount; }
    TExpDouble &DeltaDepth() const { return *FDeltaDepth; }
    TExpDouble &Depth() const { return *FDepth; }
    TExpFeed &Feed() const { return *FFeed; }
    TExpInteger &Option() const { return *FOption; }
    TExpBoolean &Pocket() const { return *FPocket; }
    TExpDouble &ToolDiam() const { return *FToolDiam; }
    TExpString &ToolId() const { return *FToolId; }
    TExpInteger &Tooltype() const { return *FTooltype; }

    void GetLocalVarValue(int Id, QVariant &Value) override;
    // Neither TItemKT nor TItemRT overrides this, so both are stored under the version set here,
    // and a change to the stored form of either concerns both.
    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

private:
    // Private, so the array of the same name in TItemRT is a separate one and derived classes
    // cannot reach these ids directly.
    std::array<int, 3> FLocalVarId {};
    std::unique_ptr<TExpBoolean> FPocket;
    std::unique_ptr<TExpInteger> FTooltype;
    std::unique_ptr<TExpDouble> FToolDiam;
    std::unique_ptr<TExpFeed> FFeed;
    std::unique_ptr<TExpInteger> FCorrect;
    std::unique_ptr<TExpInteger> FOption;
    std::unique_ptr<TExpDouble> FDepth;
    std::unique_ptr<TExpDouble> FDeltaDepth;
    std::unique_ptr<TExpInteger> FDeltaCount;
    std::unique_ptr<TExpString> FToolId;
};

class TItemKT : public TItemTasche
{
public:
    explicit TItemKT(TBaseObject *AParent = nullptr);
    ~TItemKT() override;
    static TItemClass Class();
    // Forwards to the static Class, so the class can be asked for with or without an object and
    // both answers agree.
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    // Must be above 0: ItemSizeRefusal refuses a circle of diameter 0, although it accepts a tool
    // diameter of 0.
    TExpDouble &Diameter() const { return *FDiameter; }

    QString GetDefaultCaption() const override;
    void GetLocalVarValue(int Id, QVariant &Value) override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

private:
    // Starts at -1, whereas the id arrays of the other classes start filled with 0.
    int FLocalVarDiameter = -1;
    std::unique_ptr<TExpDouble> FDiameter;
};

class TItemRT : public TItemTasche
{
public:
    explicit TItemRT(TBaseObject *AParent = nullptr);
    ~TItemRT() override;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TExpDouble &Angle() const { return *FAngle; }
    TExpDouble &Height() const { return *FHeight; }
    // May be 0, unlike Width and Height, which the size check requires to be above 0.
    TExpDouble &Radius() const { return *FRadius; }
    TExpDouble &Width() const { return *FWidth; }
    // Read-only, unlike the expressions beside it: outside code has to change the vector through
    // SetAngleV.
    const TVektor &AngleV() const { return FAngleV; }
    void SetAngleV(const TVektor &V);

    QString GetDefaultCaption() const override;
    void ChildChanged(TBaseObject *Child) override;
    void GetLocalVarValue(int Id, QVariant &Value) override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void TurnAround(int Code) override;

private:
    std::array<int, 4> FLocalVarId {};
    std::unique_ptr<TExpDouble> FWidth;
    std::unique_ptr<TExpDouble> FHeight;
    std::unique_ptr<TExpDouble> FRadius;
    std::unique_ptr<TExpDouble> FAngle;
    TVektor FAngleV;
};

// A groove derives from TItemBase directly, so code that handles TItemTasche does not reach it. Of
// its values the size check looks only at Width.
class TItemNut : public TItemBase
{
public:
    explicit TItemNut(TBaseObject *AParent = nullptr);
    ~TItemNut() override;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    // Both end points are objects of the groove itself, not the Position() that a pocket uses for
    // its P0.
    TPointRef &P0() const { return *FP0; }
    TPointRef &P1() const { return *FP1; }
    TExpInteger &Correct() const { return *FCorrect; }
    TExpInteger &CorrP0() const { return *FCorrP0; }
    TExpInteger &CorrP1() const { return *FCorrP1; }
    TExpFeed &Feed() const { return *FFeed; }
    TExpInteger &Option() const { return *FOption; }
    TExpDouble &Slope() const { return *FSlope; }
    TExpString &ToolId() const { return *FToolId; }
    TExpInteger &Tooltype() const { return *FTooltype; }
    // The size check accepts a width of 0 and refuses only negative or non-finite values.
    TExpDouble &Width() const { return *FWidth; }
    // The two slope flags are plain bools without an expression, returned by value and changed
    // from outside through their setters.
    bool SlopeInvert() const { return FSlopeInvert; }
    void SetSlopeInvert(bool V);
    bool SlopeRefBottom() const { return FSlopeRefBottom; }
    void SetSlopeRefBottom(bool V);
    // Not const, so it cannot be called on a const groove.
    TVektor HintPosition();

    QString GetDefaultCaption() const override;
    void GetLocalVarValue(int Id, QVariant &Value) override;
    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void Swap() override;
    void TurnAround(int Code) override;

private:
    std::array<int, 8> FLocalVarId {};
    std::unique_ptr<TPointRef> FP0;
    std::unique_ptr<TPointRef> FP1;
    std::unique_ptr<TExpDouble> FWidth;
    std::unique_ptr<TExpFeed> FFeed;
    std::unique_ptr<TExpInteger> FTooltype;
    std::unique_ptr<TExpInteger> FCorrect;
    std::unique_ptr<TExpInteger> FOption;
    std::unique_ptr<TExpInteger> FCorrP0;
    std::unique_ptr<TExpInteger> FCorrP1;
    std::unique_ptr<TExpDouble> FSlope;
    std::unique_ptr<TExpString> FToolId;
    bool FSlopeInvert = false;
    bool FSlopeRefBottom = false;
};

void RegisterOvItemPocketTypes();
