#pragma once
// The geometry of the machine drawing: a tree of nodes mirroring the configuration
// tree (machine, units, spindles, aggregates, places, tools), each with its pictures,
// its placement relative to its parent, the tool body when it is a tool, and the axis
// categories that move it. The tree gives the drawing contour of a subtree in one pass
// and places the moving parts from axis values.

#include "MachineConfig/Types/OvCfgBaseToolTypes.h"

#include "Geometry/EkGeometryObjects.h"
#include "Geometry/EkKonturen.h"

#include <bitset>

class TRealWorld;
class TRealWorldKonturDrawer;

// The drawing below the implementer changed.
class INotifyDisplayChange : public virtual IInterface
{
public:
    virtual void DisplayChanged() = 0;
};

// The plain node, loaded once from a configuration object.
class TGeoKontur : public TEkGeoObject, public virtual IAxisControl
{
    Q_OBJECT

public:
    explicit TGeoKontur(IInterface *AOwner = nullptr);
    ~TGeoKontur() override;

    void AddChild(std::unique_ptr<TGeoKontur> Value);
    std::unique_ptr<TGeoKontur> RemoveChild(TGeoKontur *Value);
    virtual void ClearChilds();
    TGeoKontur *Child(int Index) const;
    int ChildCount() const { return static_cast<int>(FChilds.size()); }
    TGeoKontur *ParentKontur() const { return FParentKontur; }

    bool GetAxisControl(int Index) override;
    void SetAxisControl(int Index, bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    double ToolDiam() const { return FToolDiam; }
    double ToolLeng() const { return FToolLeng; }
    double BaseOffset() const { return FBaseOffset; }
    void SetBaseOffset(double Value) { FBaseOffset = Value; }
    double ToolBase() const { return FToolBase; }
    bool IsMagPlace() const { return FIsMagPlace; }

    virtual void LoadData(IInterface *Intf);
    // A new contour of the subtree in the parent's frame, owned by the caller.
    std::unique_ptr<TKontur> MakeKontur(bool OnlyTools);
    virtual void AdjustPosition(IAxisValueProvider *AxValues, const TVektor &Offset);

protected:
    virtual TGeoKontur *AddChildFor(IInterface *Obj);
    void LoadKontur(IInterface *Obj);
    void LoadVisible(IInterface *Obj);
    void LoadChilds(IInterface *Obj);
    void LoadToolPlaceData(IInterface *Obj);
    void LoadPlacement(IInterface *Obj);
    virtual std::unique_ptr<TKontur> GetToolKontur(double Slope);
    // The top view of the tool body: outline (grey) or filled (red, black outline).
    std::unique_ptr<TKontur> MakeToolKontur(bool Filled, double Slope) const;

private:
    std::vector<std::unique_ptr<TGeoKontur>> FChilds;
    TVektor FPosition;
    double FRotation = 0;
    double FMagRotation = 0;
    double FSlope = 0;
    std::unique_ptr<TKontur> FKontur;
    std::unique_ptr<TKontur> FRotKontur;
    double FToolDiam = 0;
    double FToolLeng = 0;
    double FBaseOffset = 0;
    std::bitset<16> FAxisSet;
    bool FIsMagPlace = false;
    Extended FPivotPunkt = 0;
    bool FKardanik = false;
    TGeoKontur *FParentKontur = nullptr;
    bool FSloping = false;
    double FToolBase = 0;
    bool FVisible = true;
};

// A node linked to its configuration object: it follows the object's notifications,
// reloads the affected part and tells its parent that the drawing changed.
class TDisplayKontur : public TGeoKontur,
                       public virtual INotifyToolChange,
                       public virtual INotifyVisible,
                       public virtual INotifyPlaceDataChange,
                       public virtual INotifyDisplayGraphics,
                       public virtual INotifyStateChange,
                       public virtual INotifySubStructure,
                       public virtual INotifyDisplayChange,
                       public virtual INotifyAxisValues
{
    Q_OBJECT

public:
    // AParent: the parent node, or for a root the object told of changes (a frame).
    TDisplayKontur(IInterface *AParent, IInterface *ALink);
    ~TDisplayKontur() override;

    IInterface *Link() const { return FLink; }
    void SetLink(IInterface *Value);
    IAxisValueProvider *AxisValueProvider();
    void SetAxisValueProvider(IAxisValueProvider *Value);
    virtual void Reload();
    void ClearChilds() override;
    void AdjustPosition(IAxisValueProvider *AxValues, const TVektor &Offset) override;
    TDisplayKontur *DisplayChild(int Index) const;

    // The tool host nearest to APos in X and Y, closer than Distance (strictly).
    void FindNearestToolHost(const TVektor &APos, Extended &Distance, ICfgToolHost *&Nearest);

    void Deleted(IInterface *Sender) override;
    void DisplayGraphicsChanged(IInterface *Sender) override;
    void PlaceDataChanged(IInterface *Sender) override;
    void StateChanged(IInterface *Sender) override;
    void SubStructureChanged(IInterface *Sender) override;
    void VisibleChanged(IInterface *Sender) override;
    void ToolChanged(IInterface *Sender) override;
    void GeometryChanged(IInterface *Sender) override;
    void DisplayChanged() override;
    // The axes moved (a machine's default positions): the moving parts follow.
    void AxisValuesChanged(const TAxisSet &Changed, const TAxisValues &Values) override;

protected:
    TGeoKontur *AddChildFor(IInterface *Obj) override;
    std::unique_ptr<TKontur> GetToolKontur(double Slope) override;

private:
    bool IsLink(IInterface *Sender) const { return SameObject(Sender, FLink); }

    IInterface *FLink = nullptr;
    IInterface *FParent;
    IAxisValueProvider *FAxisValueProvider = nullptr;
};

// A drawable root node.
class TDisplayItem : public TDisplayKontur
{
    Q_OBJECT

public:
    TDisplayItem(IInterface *AParent, IInterface *ALink);
    ~TDisplayItem() override;

    void Draw(TRealWorld &Target);
    TFRect MinMax();
};
