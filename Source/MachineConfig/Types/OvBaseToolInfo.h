#pragma once
// The flat tool information: a walk over the whole configuration tree that collects
// one tool-data object per tool place (magazines reached through their change
// spindles, disabled subtrees left out). Descendants decide what to collect into
// (CreateToolInfo) and what to keep (AddTool).

#include "MachineConfig/Types/OvBaseMachineInfo.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgInterfaceCache.h"

// An object and its parents (IParentLink), nearest first: one walk up the tree for
// the many questions the flat tool information asks of a place's ancestors.
class TParentChain
{
public:
    explicit TParentChain(IInterface *Obj);
    template <class I> I *Find() const
    {
        for (IInterface *item : FItems)
            if (auto *found = CachedSupports<I>(item))
                return found;
        return nullptr;
    }
    const std::vector<IInterface *> &Items() const { return FItems; }

private:
    std::vector<IInterface *> FItems;
};

// The data of one tool place, filled down the carrier chain. Lengths in millimetres,
// angles in degrees.
class TToolInfoObj
{
public:
    virtual ~TToolInfoObj() = default;

    // Every value except ToolID and the four saw values.
    virtual void Assign(const TToolInfoObj &Source);
    virtual void LoadAxes(IInterface *Link);
    virtual void LoadPlace(IInterface *Place);
    virtual void LoadTool(IInterface *Place, IInterface *Link);
    // The base moves to the current place.
    void MakeBasePos();

    // Korrekt tilted by the place's slope and rotation, plus Position.
    TVektor LengKorrekt() const;
    TVektor LengWear() const;
    double Radius() const { return Durchmesser / 2; }
    double RadiusWear() const { return AbnutzungD / 2; }

    double AbnutzungD = 0;
    double AbnutzungL = 0;
    TVektor BasePosition;
    double Drehung = 0;
    double Durchmesser = 0;
    int HeadNr = 0;
    bool Kardanik = false;
    TVektor Korrekt;
    double Neigung = 0;
    TVektor Position;
    bool Rotating = false;
    int SchneidenNr = 0;
    int SpindleNr = 0;
    // 0 drill, 1 router, 2 saw, -1 none.
    int ToolClass = -1;
    int WerkzeugNr = 0;
    int MagazinNr = -1;
    double Laenge = 0;
    double NeigungMax = 0;
    double NeigungMin = 0;
    Extended PivotPunkt = 0;
    Extended SawDiameter = 0;
    Extended SawDiameterWear = 0;
    Extended SawEdgeWidth = 0;
    Extended SawEdgeWidthWear = 0;
    bool Is5Axis = false;
    QString Identifier;
    Extended MagPlaceRot = 0;
    QString ToolID;
    bool WechselSpindel = false;

private:
    TVektor Tilted(const TVektor &V) const;
};

// The tool number of Obj: the first non-empty tool place number at or above it, as an
// integer (0 when it is none or there is none).
int GetToolPlaceNr(IInterface *Obj);
int GetToolPlaceNr(const TParentChain &Chain);

class TBaseToolInfo : public TBaseMachineInfo
{
public:
    explicit TBaseToolInfo(bool Register = true);
    ~TBaseToolInfo() override;

protected:
    void LoadData() override;
    virtual std::unique_ptr<TToolInfoObj> CreateToolInfo();
    // Info lives only during the call.
    virtual void AddTool(TToolInfoObj &Info);

private:
    void LoadTools(IInterface *Node, const TToolInfoObj *Parent);
};
