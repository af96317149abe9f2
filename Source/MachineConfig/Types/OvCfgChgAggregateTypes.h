#pragma once
// Places of the units that carry several tools: the tool place (edge number, tool
// tip data, gear ratio, turning direction relative to its host), the cloned tool
// place that mirrors another place of its collection, and the fixed drilling spindle
// of multi-drill units; with their typed collections.

#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include <QObject>

// --- Tool places ---------------------------------------------------------------------------------

// A place for one exchangeable cutting tool. Its host is the owner of its collection;
// the turning directions follow from the host's and Reverse.
class TCustomToolPlace : public TAbstractPlace,
                         public virtual IRotationSense,
                         public virtual IToolEdgeNr,
                         public virtual ITransmission,
                         public virtual IToolPlaceData
{
    Q_OBJECT
    Q_PROPERTY(bool Reverse READ GetReverse WRITE SetReverse)
    Q_PROPERTY(double ToolTipBaseOffset READ GetToolTipBaseOffset WRITE SetToolTipBaseOffset)
    Q_PROPERTY(double ToolTipLength READ GetToolTipLength WRITE SetToolTipLength)
    Q_PROPERTY(QString ToolEdgeNr READ GetToolEdgeNr WRITE SetToolEdgeNr)
    Q_PROPERTY(double Transmission READ GetTransmission WRITE SetTransmission)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)
    Q_PROPERTY(bool TurnRight READ GetTurnRight WRITE SetTurnRight)

public:
    TCustomToolPlace();

    // "D" and the edge number; a name set from outside is not kept.
    QString StoredDisplayName() const override;
    void SetDisplayName(const QString &Value) override;
    void SetEditCaption(const QString &Value) override { SetDisplayName(Value); }

    QString GetToolEdgeNr() const override { return ToolEdgeNr(); }
    bool GetTurnLeft() const override;
    void SetTurnLeft(bool Value) override;
    bool GetTurnRight() const override;
    void SetTurnRight(bool Value) override;
    bool GetReverse() const override { return FReverse; }
    void SetReverse(bool Value) override;
    double GetTransmission() const override { return FTransmission; }
    void SetTransmission(double Value) override;
    double GetToolTipBaseOffset() const override { return FToolTipBaseOffset; }
    void SetToolTipBaseOffset(double Value) override;
    double GetToolTipLength() const override { return FToolTipLength; }
    void SetToolTipLength(double Value) override;

    // The held tool as a cutting tool; EIntfCastError when it is none.
    ICustomTool *GetTool() const;
    void SetTool(ICustomTool *Value) { SetAbstractTool(Value); }
    // Fitting also sets the tool tip length from the tool (0 for none).
    void SetAbstractTool(IAbstractTool *Value) override;
    bool AcceptsTool(IAbstractTool *Tool) override;

    // The base data, then (from a TToolPlace only) tool tip data and edge number.
    void Assign(const TAbstractPlace &Source) override;
    QString FriendlyName() const override { return QStringLiteral("Werkzeugplatz"); }

protected:
    void ToolEdgeNrChanged() override;
    IRotationSense *HostSense() const;

private:
    bool FReverse = false;
    double FToolTipBaseOffset = 0;
    double FToolTipLength = 0;
    double FTransmission = 1.0;
};

// The item class of the places of multi-tool and horizontal aggregates.
class TToolPlace : public TCustomToolPlace
{
    Q_OBJECT

public:
    Q_INVOKABLE TToolPlace() = default;
};

// A place that mirrors another place of its collection (its master): while linked,
// the tool, Reverse, Transmission and ToolTipLength are the master's.
class TClonedToolPlace : public TCustomToolPlace
{
    Q_OBJECT
    Q_PROPERTY(int MasterPlaceIndex READ MasterPlaceIndex WRITE SetMasterPlaceIndex)
    Q_CLASSINFO("EkDefault:MasterPlaceIndex", "-1")

public:
    Q_INVOKABLE TClonedToolPlace() = default;
    ~TClonedToolPlace() override;

    int MasterPlaceIndex() const { return FMasterPlaceIndex; }
    // Stores the index (-1 for its own) and links. An index that names no place or a
    // master that is (through other clones) a clone of this place leaves the place
    // unlinked; LinkProblem() tells why, naming the place.
    void SetMasterPlaceIndex(int Value);
    bool IsCloned() const { return FMasterPlaceIndex >= 0; }
    bool IsLinked() const { return FIsLinked; }
    TCustomToolPlace *LinkedPlace() const { return FLinkedPlace; }
    const QString &LinkProblem() const { return FLinkProblem; }
    // Links again when cloned and not linked (after the whole collection is read).
    void Relink();

    IAbstractTool *GetAbstractTool() const override;
    void SetAbstractTool(IAbstractTool *Value) override;
    bool GetReverse() const override;
    void SetReverse(bool Value) override;
    double GetTransmission() const override;
    void SetTransmission(double Value) override;
    double GetToolTipLength() const override;
    void SetToolTipLength(double Value) override;

    void Deleted(IInterface *Sender) override;
    void DisplayCaptionChanged(IInterface *Sender) override;
    void SubStructureChanged(IInterface *Sender) override;
    void ToolChanged(IInterface *Sender) override;

private:
    bool Forwarding() const { return IsCloned() && FIsLinked && FLinkedPlace; }
    void Link();
    void Unlink();

    int FMasterPlaceIndex = -1;
    TCustomToolPlace *FLinkedPlace = nullptr;
    bool FIsLinked = false;
    QString FLinkProblem;
};

// --- Drilling spindles -------------------------------------------------------------------------

// The place of one drill in a multi-drill unit, numbered in its collection.
class TCustomDrillingSpindle : public TAbstractPlace, public virtual IToolSpindleNr
{
    Q_OBJECT

public:
    TCustomDrillingSpindle() = default;

    // " T<place> D<edge>", trimmed; "#<spindle number>" when both are empty.
    QString StoredDisplayName() const override;
    int GetToolSpindleNr() const override { return FToolSpindleNr; }
    void SetToolSpindleNr(int Value);
    bool GetReverseValue() const { return FReverse; }
    void SetReverseValue(bool Value) { FReverse = Value; }
    double GetTransmissionValue() const { return FTransmission; }
    void SetTransmissionValue(double Value) { FTransmission = Value; }
    // The held tool as a drill; EIntfCastError when it is none.
    IDrillTool *GetTool() const;
    bool AcceptsTool(IAbstractTool *Tool) override;

protected:
    void ToolPlaceNrChanged() override { SpindleNrChanged(); }
    void ToolEdgeNrChanged() override { SpindleNrChanged(); }
    virtual void SpindleNrChanged();

private:
    int FToolSpindleNr = 0;
    bool FReverse = false;
    double FTransmission = 1.0;
};

class TFixedDrillingSpindle : public TCustomDrillingSpindle,
                              public virtual ITransmission,
                              public virtual IToolEdgeNr,
                              public virtual IToolPlaceNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)
    Q_PROPERTY(QString ToolEdgeNr READ GetToolEdgeNr WRITE SetToolEdgeNr)
    Q_PROPERTY(bool Reverse READ GetReverse WRITE SetReverse)
    Q_PROPERTY(double Transmission READ GetTransmission WRITE SetTransmission)

public:
    Q_INVOKABLE TFixedDrillingSpindle() = default;

    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }
    QString GetToolEdgeNr() const override { return ToolEdgeNr(); }
    bool GetReverse() const override { return GetReverseValue(); }
    void SetReverse(bool Value) override { SetReverseValue(Value); }
    double GetTransmission() const override { return GetTransmissionValue(); }
    void SetTransmission(double Value) override { SetTransmissionValue(Value); }
    QString FriendlyName() const override { return QStringLiteral("Feste Bohrspindel"); }
};

// --- Collections ----------------------------------------------------------------------------------

class TCustomToolPlaces : public TAbstractPlaces
{
    Q_OBJECT

public:
    using TAbstractPlaces::TAbstractPlaces;
    TCustomToolPlace *ToolPlace(int Index) const { return static_cast<TCustomToolPlace *>(Items(Index)); }
};

class TClonedToolPlaces : public TCustomToolPlaces
{
    Q_OBJECT

public:
    explicit TClonedToolPlaces(QObject *AOwner);
    // Places of a kind derived from TClonedToolPlace.
    TClonedToolPlaces(QObject *AOwner, TPlaceCreator ACreator)
        : TCustomToolPlaces(AOwner, std::move(ACreator))
    {
    }
    TClonedToolPlace *ClonedPlace(int Index) const;
    // Links the clones that are not linked yet (a master read after its clone) and
    // answers one line per clone that still cannot be linked.
    QStringList LinkClones();
};

// Numbers each new spindle by its index.
class TCustomDrillingSpindles : public TAbstractPlaces
{
    Q_OBJECT

public:
    TCustomDrillingSpindles(QObject *AOwner, TPlaceCreator ACreator);
    TCustomDrillingSpindle *Spindle(int Index) const { return static_cast<TCustomDrillingSpindle *>(Items(Index)); }

protected:
    // Called for every new spindle (also while loading) with its index.
    virtual void NumberNewSpindle(TCustomDrillingSpindle *Spindle, int Index);
};

// Also gives each new spindle the edge number of its position ("1" for the first).
class TFixedDrillingSpindles : public TCustomDrillingSpindles
{
    Q_OBJECT

public:
    explicit TFixedDrillingSpindles(QObject *AOwner);
    TFixedDrillingSpindle *FixedSpindle(int Index) const { return static_cast<TFixedDrillingSpindle *>(Items(Index)); }

protected:
    void NumberNewSpindle(TCustomDrillingSpindle *Spindle, int Index) override;
};

// --- Changeable multi-tool aggregates --------------------------------------------------------------

// A changeable aggregate (a tool fitted into a spindle) that carries several places.
class TCustomMultiToolAggregate : public TCustomChangeableAggregate,
                                  public virtual ICheckSubStructure,
                                  public virtual IRotationSense,
                                  public virtual IGeoRotation,
                                  public virtual IMagRotation,
                                  public virtual ITransmission,
                                  public virtual IRotImageKontur,
                                  public virtual ILiftRestriction,
                                  public virtual IChangeableSubStructure,
                                  public virtual IToolUserData,
                                  public virtual IOemData
{
    Q_OBJECT
    Q_PROPERTY(double Feed READ GetFeed WRITE SetFeed)
    Q_PROPERTY(double FeedMax READ GetFeedMax WRITE SetFeedMax)
    Q_PROPERTY(double FeedMin READ GetFeedMin WRITE SetFeedMin)
    Q_PROPERTY(double MagRotation READ GetMagRotation WRITE SetMagRotation)
    Q_PROPERTY(QObject *RotImageData READ RotImageComponent)
    Q_PROPERTY(bool Reverse READ GetReverse WRITE SetReverse)
    Q_PROPERTY(double Speed READ GetSpeed WRITE SetSpeed)
    Q_PROPERTY(double SpeedMax READ GetSpeedMax WRITE SetSpeedMax)
    Q_PROPERTY(double SpeedMin READ GetSpeedMin WRITE SetSpeedMin)
    Q_PROPERTY(double Transmission READ GetTransmission WRITE SetTransmission)
    Q_PROPERTY(QString ToolId READ GetToolId WRITE SetToolId)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)
    Q_PROPERTY(bool TurnRight READ GetTurnRight WRITE SetTurnRight)

public:
    Q_INVOKABLE explicit TCustomMultiToolAggregate(QObject *AOwner = nullptr);
    ~TCustomMultiToolAggregate() override;

    TAbstractPlaces *AbstractPlaces() const { return FAbstractPlaces; }
    QObject *PlacesComponent() const;
    QObject *RotImageComponent() const;
    TImageFileData *RotImageData() const { return FRotImageData.get(); }
    TKontur *GetRotKontur() override;

    bool GetTurnLeft() const override { return TurnLeft(); }
    void SetTurnLeft(bool Value) override { SetTurnLeftValue(Value); }
    bool GetTurnRight() const override { return TurnRight(); }
    void SetTurnRight(bool Value) override { SetTurnRightValue(Value); }
    double GetRotation() const override { return Rotation(); }
    void SetRotation(double Value) override { TCustomChangeableAggregate::SetRotation(Value); }
    double GetMagRotation() const override { return TCustomChangeableAggregate::GetMagRotation(); }
    double GetTransmission() const override { return FTransmission; }
    void SetTransmission(double Value) override { FTransmission = Value; }
    bool GetReverse() const override { return FReverse; }
    void SetReverse(bool Value) override { FReverse = Value; }
    int GetLiftMode() const override { return LiftMode(); }
    void SetLiftMode(int Value) override { TCustomChangeableAggregate::SetLiftMode(Value); }
    double GetLiftingAngle() const override { return LiftingAngle(); }
    void SetLiftingAngle(double Value) override { TCustomChangeableAggregate::SetLiftingAngle(Value); }
    double GetSafetyDistZValue() const { return FSafetyDistZ; }
    void SetSafetyDistZ(double Value) { FSafetyDistZ = Value; }
    int OemDataCount() const override { return TAbstractTool::OemDataCount(); }
    int OemData(int Index) const override { return TAbstractTool::OemData(Index); }
    int UserDataCount() const override { return TAbstractTool::UserDataCount(); }
    double UserData(int Index) const override { return TAbstractTool::UserData(Index); }
    void SetUserDataCount(int V) override { TAbstractTool::SetUserDataCount(V); }
    void SetUserData(int Index, double V) override { TAbstractTool::SetUserData(Index, V); }
    QString StoredIdentifierForStream() { return GetIdentifier(); }

    // The places, each followed by a sub-structure notification.
    int SubItemCount() override { return FAbstractPlaces->Count(); }
    IInterface *GetSubItem(int Index) override { return FAbstractPlaces->Items(Index); }
    int IndexOfSubItem(IInterface *Item) override { return FAbstractPlaces->IndexOfSubItem(Item); }
    TAbstractPlace *AddPlace();
    TAbstractPlace *InsertPlace(int Index);
    void ClearPlaces();
    void DeletePlace(int Index);
    void MovePlace(int Index, int NewIndex);
    // The readable name of the kind of place that can be added.
    virtual QString QueryType() const { return QStringLiteral("Werkzeugplatz"); }
    // Deletes from the end, then adds at the end; no notification.
    void SetPlaceCountTo(int Count);
    IInterface *AddSubItem() override { return AddPlace(); }
    IInterface *InsertSubItem(int Index) override
    {
        return Index >= 0 && Index < SubItemCount() ? InsertPlace(Index) : AddPlace();
    }
    void ClearSubItems() override { ClearPlaces(); }
    void DeleteSubItem(int Index) override { DeletePlace(Index); }
    void MoveSubItem(int Index, int NewIndex) override { MovePlace(Index, NewIndex); }
    QString SubItemTypeName() override { return QueryType(); }

    IAbstractTool *GetAbstractToolAt(int Index) const { return FAbstractPlaces->Items(Index)->GetAbstractTool(); }
    void SetAbstractToolAt(int Index, IAbstractTool *Tool) { FAbstractPlaces->Items(Index)->SetAbstractTool(Tool); }

    // The changeable aggregate's data and the places; feeds, speeds, tool id, gear,
    // safety distance, turning directions, lift restriction and rotating picture stay.
    void Assign(const TAbstractTool &Source) override;
    void DisplayGraphicsChanged(IInterface *Sender) override;
    // A change the places collection reports is a change of the sub-structure.
    void NotifyChange(IInterface *Sender) override;

protected:
    using TCollectionCreator = std::function<TAbstractPlaces *(QObject *)>;
    TCustomMultiToolAggregate(QObject *AOwner, const TCollectionCreator &ACreator);

private:
    TAbstractPlaces *FAbstractPlaces; // owned (Qt child); freed by this class
    // Above 0 while the aggregate changes its places itself and tells so once at the
    // end (or goes, and tells nothing).
    int FPlacesChanging = 0;
    double FSafetyDistZ = 0;
    std::unique_ptr<TImageFileData> FRotImageData;
    bool FReverse = false;
    double FTransmission = 1.0;
};

#define OV_MULTI_AGGREGATE_HEAD_PROPERTIES                                                      \
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)                 \
    Q_PROPERTY(int DustControlPos READ GetDustControlPos WRITE SetDustControlPos)            \
    Q_PROPERTY(QString Identifier READ StoredIdentifierForStream WRITE SetIdentifier)        \
    Q_PROPERTY(QObject *Image READ ImageComponent)

class TMultiToolAggregate : public TCustomMultiToolAggregate
{
    Q_OBJECT
    OV_MULTI_AGGREGATE_HEAD_PROPERTIES
    Q_PROPERTY(QObject *Places READ PlacesComponent)

public:
    Q_INVOKABLE explicit TMultiToolAggregate(QObject *AOwner = nullptr);
    TToolPlace *Place(int Index) const { return static_cast<TToolPlace *>(AbstractPlaces()->Items(Index)); }
    QString FriendlyName() const override { return QStringLiteral("Mehrfachaggregat"); }
};

// Angle aggregates with several places. Their X and Y offsets are published but not
// kept in files (the file layout has always been so).
class TCustomHorizontalAggregate : public TCustomMultiToolAggregate,
                                   public virtual ICustomHorizontalAggregate,
                                   public virtual ISafetyDistZ
{
    Q_OBJECT
    Q_PROPERTY(int PlaceCount READ PlaceCount WRITE SetPlaceCount STORED false)
    Q_PROPERTY(double PlaceOffset READ PlaceOffset WRITE SetPlaceOffset STORED false)

public:
    Q_INVOKABLE explicit TCustomHorizontalAggregate(QObject *AOwner = nullptr);
    int PlaceCount() const { return FPlaceCount; }
    void SetPlaceCount(int Value) { FPlaceCount = Value; }
    double PlaceOffset() const { return FPlaceOffset; }
    void SetPlaceOffset(double Value) { FPlaceOffset = Value; }
    double GetSafetyDistZ() const override { return GetSafetyDistZValue(); }
    TToolPlace *Place(int Index) const { return static_cast<TToolPlace *>(AbstractPlaces()->Items(Index)); }

private:
    double FPlaceOffset = 0;
    int FPlaceCount = -1;
};

class THorizontalAggregate : public TCustomHorizontalAggregate
{
    Q_OBJECT
    OV_MULTI_AGGREGATE_HEAD_PROPERTIES
    Q_PROPERTY(double LiftingAngle READ GetLiftingAngle WRITE SetLiftingAngle)
    Q_PROPERTY(int LiftMode READ GetLiftMode WRITE SetLiftMode)
    Q_PROPERTY(double OffsetX READ GetOffsetX WRITE SetOffsetX STORED false)
    Q_PROPERTY(double OffsetY READ GetOffsetY WRITE SetOffsetY STORED false)
    Q_PROPERTY(double OffsetZ READ GetOffsetZ WRITE SetOffsetZ)
    Q_PROPERTY(double Rotation READ GetRotation WRITE SetRotation)
    Q_PROPERTY(QObject *Places READ PlacesComponent)
    Q_PROPERTY(double SafetyDistZ READ GetSafetyDistZ WRITE SetSafetyDistZ)

public:
    Q_INVOKABLE explicit THorizontalAggregate(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("Winkelaggregat (mehrfach)"); }
};

class TSlopedHorizontalAggregate : public TCustomHorizontalAggregate, public virtual IGeoSlope
{
    Q_OBJECT
    OV_MULTI_AGGREGATE_HEAD_PROPERTIES
    Q_PROPERTY(double LiftingAngle READ GetLiftingAngle WRITE SetLiftingAngle)
    Q_PROPERTY(int LiftMode READ GetLiftMode WRITE SetLiftMode)
    Q_PROPERTY(double OffsetX READ GetOffsetX WRITE SetOffsetX STORED false)
    Q_PROPERTY(double OffsetY READ GetOffsetY WRITE SetOffsetY STORED false)
    Q_PROPERTY(double OffsetZ READ GetOffsetZ WRITE SetOffsetZ)
    Q_PROPERTY(QObject *Places READ PlacesComponent)
    Q_PROPERTY(double Rotation READ GetRotation WRITE SetRotation)
    Q_PROPERTY(double SafetyDistZ READ GetSafetyDistZ WRITE SetSafetyDistZ)
    Q_PROPERTY(double Slope READ GetSlope WRITE SetSlope)

public:
    Q_INVOKABLE explicit TSlopedHorizontalAggregate(QObject *AOwner = nullptr);
    double GetSlope() const override { return Slope(); }
    void SetSlope(double Value) override { TCustomChangeableAggregate::SetSlope(Value); }
    QString FriendlyName() const override { return QStringLiteral("neigbares Winkelaggregat (mehrfach)"); }
};

// Aggregates with several fixed drilling spindles.
class TCustomMultiDrillAggregate : public TCustomMultiToolAggregate, public virtual IMultiDrillAggregate
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomMultiDrillAggregate(QObject *AOwner = nullptr);
    TFixedDrillingSpindles *Spindles() const { return static_cast<TFixedDrillingSpindles *>(AbstractPlaces()); }
    TFixedDrillingSpindle *FixedSpindle(int Index) const { return Spindles()->FixedSpindle(Index); }
    IDrillTool *GetDrill(int Index) const { return FixedSpindle(Index)->GetTool(); }
    void SetDrill(int Index, IDrillTool *Drill) { FixedSpindle(Index)->SetAbstractTool(Drill); }

    int SpindleCount() override { return AbstractPlaces()->Count(); }
    IInterface *Spindle(int Index) override { return AbstractPlaces()->Items(Index); }
    IAbstractTool *SpindleTool(int Index) override { return GetAbstractToolAt(Index); }
    QString QueryType() const override { return QStringLiteral("Feste Bohrspindel"); }
};

class TMultiDrillAggregate : public TCustomMultiDrillAggregate
{
    Q_OBJECT
    OV_MULTI_AGGREGATE_HEAD_PROPERTIES
    Q_PROPERTY(double LiftingAngle READ GetLiftingAngle WRITE SetLiftingAngle)
    Q_PROPERTY(int LiftMode READ GetLiftMode WRITE SetLiftMode)
    Q_PROPERTY(double OffsetX READ GetOffsetX WRITE SetOffsetX)
    Q_PROPERTY(double OffsetY READ GetOffsetY WRITE SetOffsetY)
    Q_PROPERTY(double OffsetZ READ GetOffsetZ WRITE SetOffsetZ)
    Q_PROPERTY(double Rotation READ GetRotation WRITE SetRotation)
    Q_PROPERTY(QObject *Spindles READ PlacesComponent)

public:
    Q_INVOKABLE explicit TMultiDrillAggregate(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("Mehrfachbohraggregat"); }
};

class TSlopedMultiDrillAggregate : public TCustomMultiDrillAggregate,
                                   public virtual ISafetyDistZ,
                                   public virtual IGeoSlope
{
    Q_OBJECT
    OV_MULTI_AGGREGATE_HEAD_PROPERTIES
    Q_PROPERTY(double LiftingAngle READ GetLiftingAngle WRITE SetLiftingAngle)
    Q_PROPERTY(int LiftMode READ GetLiftMode WRITE SetLiftMode)
    Q_PROPERTY(double OffsetX READ GetOffsetX WRITE SetOffsetX)
    Q_PROPERTY(double OffsetY READ GetOffsetY WRITE SetOffsetY)
    Q_PROPERTY(double OffsetZ READ GetOffsetZ WRITE SetOffsetZ)
    Q_PROPERTY(double Rotation READ GetRotation WRITE SetRotation)
    Q_PROPERTY(double SafetyDistZ READ GetSafetyDistZ WRITE SetSafetyDistZ)
    Q_PROPERTY(QObject *Spindles READ PlacesComponent)
    Q_PROPERTY(double Slope READ GetSlope WRITE SetSlope)

public:
    Q_INVOKABLE explicit TSlopedMultiDrillAggregate(QObject *AOwner = nullptr);
    double GetSafetyDistZ() const override { return GetSafetyDistZValue(); }
    double GetSlope() const override { return Slope(); }
    void SetSlope(double Value) override { TCustomChangeableAggregate::SetSlope(Value); }
    QString FriendlyName() const override { return QStringLiteral("neigbares Mehrfachbohraggregat"); }
};

// The link problems of the cloned places of Root's subtree (one line each).
QStringList ClonedPlaceProblems(IInterface *Root);

// Registers the place classes and the multi-tool aggregates for streaming.
void RegisterCfgChgAggregateClasses();
