#pragma once
// The interfaces through which tools, tool places, aggregates and magazines are seen:
// the tool and its hosts, the cutting tools, the aggregates, and the single properties
// that the flat tool information, the machine drawing and the editor read.

#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include "Common/OvAxisTypes.h"
#include "Geometry/EkVectorTypes.h"

#include <optional>

class ICfgToolHost;

// The selection class of a tool kind, as documents ask for tools.
enum TToolSelectClass { tsNone = 0, tsSaw = 1, tsDrill = 2, tsRouter = 3, tsDiskRouter = 4 };

class IToolSelectInfo : public virtual IInterface
{
public:
    virtual QString GetDescription() const = 0;
    virtual Extended GetDiameter() = 0;
    virtual QString GetIdentifier() = 0;
    virtual TToolSelectClass GetToolSelectClass() = 0;
    virtual QString GetToolType() = 0;
    virtual bool IsHosted() = 0;
};

// The tools of the register as documents see them.
class IToolSelector : public virtual IInterface
{
public:
    virtual IToolSelectInfo *FindTool(const QString &Identifier) = 0;
    // No list (empty optional) for tsNone.
    virtual std::optional<QList<IInterface *>> LoadToolList(TToolSelectClass ToolClass) = 0;
    virtual std::optional<QList<IInterface *>> LoadToolList(TToolSelectClass ToolClass, bool Hosted) = 0;
};

class IAbstractTool : public virtual IInterface
{
public:
    virtual ICfgToolHost *GetAktHost() const = 0;
    virtual QString GetDescription() const = 0;
    virtual int GetDustControlPos() const = 0;
    virtual QString GetIdentifier() = 0;
    virtual bool GetIsSingleton() const = 0;
    virtual QString GetToolClassName() const = 0;
    virtual QString GetToolId() const = 0;
    virtual void AddHost(ICfgToolHost *Host) = 0;
    virtual void SetAktHost(ICfgToolHost *Host) = 0;
    virtual void SetDescription(const QString &Value) = 0;
    virtual void SetDustControlPos(int Value) = 0;
    virtual void RemoveHost(ICfgToolHost *Host) = 0;
    virtual bool IsInHost(ICfgToolHost *Host) = 0;
    virtual void SetToolId(const QString &Value) = 0;
};

class IToolSpeed : public virtual IInterface
{
public:
    virtual double GetSpeed() const = 0;
    virtual double GetSpeedMax() const = 0;
    virtual double GetSpeedMin() const = 0;
    virtual void SetSpeed(double Value) = 0;
    virtual void SetSpeedMax(double Value) = 0;
    virtual void SetSpeedMin(double Value) = 0;
};

class IToolFeed : public virtual IInterface
{
public:
    virtual double GetFeed() const = 0;
    virtual double GetFeedMax() const = 0;
    virtual double GetFeedMin() const = 0;
    virtual void SetFeed(double Value) = 0;
    virtual void SetFeedMax(double Value) = 0;
    virtual void SetFeedMin(double Value) = 0;
};

class IDustControlPos : public virtual IInterface
{
public:
    virtual int GetDustControlPos() const = 0;
    virtual void SetDustControlPos(int Value) = 0;
};

class INotifyToolIdChange : public virtual IInterface
{
public:
    virtual void ToolIdChanged(IInterface *Sender) = 0;
};

class INotifyToolChange : public virtual IInterface
{
public:
    virtual void ToolChanged(IInterface *Sender) = 0;
};

class INotifyPlaceDataChange : public virtual IInterface
{
public:
    virtual void PlaceDataChanged(IInterface *Sender) = 0;
};

// --- Hosts ---------------------------------------------------------------------------------

class ICfgToolSupport : public virtual IInterface
{
public:
    virtual IAbstractTool *GetAbstractTool() const = 0;
    virtual bool GetToolLocked() const = 0;
    virtual void SetAbstractTool(IAbstractTool *Value) = 0;
    virtual void SetToolLocked(bool Value) = 0;
};

class ICfgToolHost : public virtual ICfgToolSupport
{
public:
    virtual bool CanAcceptTool(IAbstractTool *Tool) = 0;
    virtual bool HoldsTool(IInterface *Obj) = 0;
    virtual void ReleaseTool(IAbstractTool *Tool) = 0;
};

class IAbstractPlace : public virtual IInterface
{
public:
    virtual IAbstractTool *GetAbstractTool() const = 0;
    virtual void SetAbstractTool(IAbstractTool *Value) = 0;
};

// --- Cutting tools -----------------------------------------------------------------------

class ICustomTool : public virtual IAbstractTool
{
public:
    virtual int GetCutEdges() const = 0;
    virtual double GetCuttingSpeed() const = 0;
    virtual double GetEdgeFeed() const = 0;
    virtual double GetMaxDepth() const = 0;
    virtual double GetOverlap() const = 0;
    virtual double GetSafetyDist() const = 0;
    virtual QString GetToolTypeText() const = 0;
    virtual bool GetTurnLeft() const = 0;
    virtual bool GetTurnRight() const = 0;
    virtual double GetAxialFeed() const = 0;
};

class ICylinderTool : public virtual ICustomTool
{
public:
    virtual double Diameter() const = 0;
    virtual double DiameterWear() const = 0;
    virtual double Length() const = 0;
    virtual double LengthWear() const = 0;
    virtual void SetLength(double Value) = 0;
    // Tool measurement corrects the wear.
    virtual void SetDiameterWear(double Value) = 0;
    virtual void SetLengthWear(double Value) = 0;
};

class IDrillTool : public virtual ICylinderTool
{
};

class IRouterTool : public virtual ICylinderTool
{
public:
    virtual double GetEdgeAngle() const = 0;
    virtual double GetEdgeOverlap() const = 0;
    virtual double GetMaxStepWidth() const = 0;
    virtual double GetPocketWidth() const = 0;
    virtual double GetSafetyDistXY() const = 0;
    virtual Extended GetUnterschneiden() const = 0;
};

class IDiskTool : public virtual ICustomTool
{
public:
    virtual double GetBladeDiameter() const = 0;
    virtual double GetBladeDiameterWear() const = 0;
    virtual double GetBladeWidth() const = 0;
    virtual double GetEdgeWidth() const = 0;
    virtual double GetEdgeWidthWear() const = 0;
    virtual double GetMaxStepWidth() const = 0;
    virtual double GetPocketWidth() const = 0;
    virtual double GetSafetyDistXY() const = 0;
    // Tool measurement corrects the wear.
    virtual void SetBladeDiameterWear(double Value) = 0;
    virtual void SetEdgeWidthWear(double Value) = 0;
};

class ISawTool : public virtual IDiskTool
{
};

// --- Aggregates ----------------------------------------------------------------------------

class ICustomChangeableAggregate : public virtual IAbstractTool
{
public:
    virtual double GetMagRotation() const = 0;
    virtual void SetMagRotation(double Value) = 0;
};

class ICustomSingleToolAggregate : public virtual ICustomChangeableAggregate
{
public:
    virtual ICustomTool *GetTool() const = 0;
    virtual void SetTool(ICustomTool *Value) = 0;
};

class IToolHolder : public virtual ICustomSingleToolAggregate
{
};

class ICustomHorizontalToolHolder : public virtual ICustomSingleToolAggregate
{
};

class IRotatedToolHolder : public virtual ICustomHorizontalToolHolder
{
};

class ISlopedToolHolder : public virtual ICustomHorizontalToolHolder
{
};

class IDynamicSlopedToolHolder : public virtual ICustomHorizontalToolHolder
{
};

// Aggregates with several tools of the machine's other classes.
class ICustomHorizontalAggregate : public virtual ICustomChangeableAggregate
{
};

class IDrillingUnit : public virtual IInterface
{
};

class IMultiDrillAggregate : public virtual IInterface
{
public:
    virtual int SpindleCount() = 0;
    // Each spindle offers IEnabled.
    virtual IInterface *Spindle(int Index) = 0;
    virtual IAbstractTool *SpindleTool(int Index) = 0;
};

// --- Places and magazines -------------------------------------------------------------------

class IMagazinePlace : public virtual IInterface
{
public:
    virtual IAbstractTool *GetAggregate() = 0;
    virtual void SetAggregate(IAbstractTool *Value) = 0;
};

class IMagazine : public virtual IInterface
{
public:
    virtual int PlaceCount() = 0;
    virtual IMagazinePlace *Place(int Index) = 0;
    virtual int GetMagazineNr() = 0;
};

class IChgSpindle : public virtual IInterface
{
public:
    virtual IAbstractTool *GetAggregate() = 0;
    virtual void SetAggregate(IAbstractTool *Value) = 0;
    virtual int MagazineCount() = 0;
    virtual IMagazine *Magazine(int Index) = 0;
    virtual IMagazinePlace *GetMagazinePlace() = 0;
    virtual void SetMagazinePlace(IMagazinePlace *Value) = 0;
    virtual bool GetIsKardanKopf() = 0;
    virtual Extended GetPivotPunkt() = 0;
};

class IToolPlaceData : public virtual IInterface
{
public:
    virtual double GetToolTipBaseOffset() const = 0;
    virtual double GetToolTipLength() const = 0;
    virtual void SetToolTipBaseOffset(double Value) = 0;
    virtual void SetToolTipLength(double Value) = 0;
};

// --- Single properties -------------------------------------------------------------------------

class IRotImageKontur : public virtual IInterface
{
public:
    virtual TKontur *GetRotKontur() = 0;
};

class ILiftRestriction : public virtual IInterface
{
public:
    virtual int GetLiftMode() const = 0;
    virtual void SetLiftMode(int Value) = 0;
    virtual double GetLiftingAngle() const = 0;
    virtual void SetLiftingAngle(double Value) = 0;
};

class IRotationSense : public virtual IInterface
{
public:
    virtual bool GetTurnLeft() const = 0;
    virtual void SetTurnLeft(bool Value) = 0;
    virtual bool GetTurnRight() const = 0;
    virtual void SetTurnRight(bool Value) = 0;
};

class ITransmission : public virtual IInterface
{
public:
    virtual double GetTransmission() const = 0;
    virtual void SetTransmission(double Value) = 0;
    virtual bool GetReverse() const = 0;
    virtual void SetReverse(bool Value) = 0;
};

class ISafetyDistZ : public virtual IInterface
{
public:
    virtual double GetSafetyDistZ() const = 0;
};

class IMagRotation : public virtual IInterface
{
public:
    virtual double GetMagRotation() const = 0;
};

class IGeoOffset : public virtual IInterface
{
public:
    virtual double GetOffsetX() const = 0;
    virtual void SetOffsetX(double Value) = 0;
    virtual double GetOffsetY() const = 0;
    virtual void SetOffsetY(double Value) = 0;
    virtual double GetOffsetZ() const = 0;
    virtual void SetOffsetZ(double Value) = 0;
};

class IGeoRotation : public virtual IInterface
{
public:
    virtual double GetRotation() const = 0;
    virtual void SetRotation(double Value) = 0;
};

class IGeoSlope : public virtual IInterface
{
public:
    virtual double GetSlope() const = 0;
    virtual void SetSlope(double Value) = 0;
};

class IGeoSlopeMinMax : public virtual IInterface
{
public:
    virtual double GetSlopeMax() const = 0;
    virtual double GetSlopeMin() const = 0;
};

class IWorkOffset : public virtual IInterface
{
public:
    // Index from 1.
    virtual TVektor GetWorkOffset(int Index) = 0;
    virtual int WorkOffsetCount() = 0;
    virtual int WorkOffsetDefault() = 0;
};

class IToolHeadNr : public virtual IInterface
{
public:
    virtual QString GetToolHeadNr() const = 0;
};

class IToolPlaceNr : public virtual IInterface
{
public:
    virtual QString GetToolPlaceNr() const = 0;
};

class IToolEdgeNr : public virtual IInterface
{
public:
    virtual QString GetToolEdgeNr() const = 0;
};

class IToolSpindleNr : public virtual IInterface
{
public:
    virtual int GetToolSpindleNr() const = 0;
};

class IAxisControl : public virtual IInterface
{
public:
    virtual bool GetAxisControl(int Category) = 0;
};

class IOemData : public virtual IInterface
{
public:
    virtual int OemDataCount() const = 0;
    virtual int OemData(int Index) const = 0;
};

class IToolUserData : public virtual IInterface
{
public:
    virtual int UserDataCount() const = 0;
    virtual double UserData(int Index) const = 0;
    // The control's operating data are taken over: the count grows first.
    virtual void SetUserDataCount(int Value) = 0;
    virtual void SetUserData(int Index, double Value) = 0;
};
