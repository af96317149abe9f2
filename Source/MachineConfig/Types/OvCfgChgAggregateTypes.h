#pragma once
// Places of the units that carry several tools: the tool place (edge number, tool
// tip data, gear ratio, turning direction relative to its host), the cloned tool
// place that mirrors another place of its collection, and the fixed drilling spindle
// of multi-drill units; with their typed collections.

#include "MachineConfig/Types/OvCfgBaseToolTypes.h"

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

// The link problems of the cloned places of Root's subtree (one line each).
QStringList ClonedPlaceProblems(IInterface *Root);

// Registers the place classes and the multi-tool aggregates for streaming.
void RegisterCfgChgAggregateClasses();
