/*
 * Implements the places that hold tools inside multi-tool units, the collections that create and
 * number them, and the aggregates that own such a collection. A place works out its turning
 * direction from the collection's owner and its own Reverse flag; a linked clone passes most of
 * its state through to a master place in the same collection. Changes travel upward as
 * notifications: the collection reports to its aggregate, which either passes the report on or,
 * while it edits the places itself, suppresses it and sends one at the end. Clones may be read
 * before their masters, so linking is tried on setting the index and again by LinkClones() once
 * the collection is complete.
 */
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"

#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "Common/EkComponentRegistry.h"

#include <QScopedValueRollback>

// --- TCustomToolPlace ---------------------------------------------------------------------------

TCustomToolPlace::TCustomToolPlace()
{
    SetToolEdgeNr(QStringLiteral("1"));
}

QString TCustomToolPlace::StoredDisplayName() const
{
    return QStringLiteral("D") + ToolEdgeNr();
}

// The name is derived from the edge number, so the value is dropped. The caption notification
// still goes out, so that listeners can read the unchanged name again in place of the one just
// entered.
void TCustomToolPlace::SetDisplayName(const QString &Value)
{
    Q_UNUSED(Value);
    Notifier().NotifyDisplayCaption(this);
}

void TCustomToolPlace::ToolEdgeNrChanged()
{
    TAbstractPlace::ToolEdgeNrChanged();
    Notifier().NotifyDisplayCaption(this);
}

// The host is the QObject parent of the collection, not the collection itself. A place outside a
// collection, or under a parent without a rotation sense, gets null; the getters then answer false
// and the setters do nothing.
IRotationSense *TCustomToolPlace::HostSense() const
{
    if (!Collection())
        return nullptr;
    return Supports<IRotationSense>(dynamic_cast<IInterface *>(Collection()->parent()));
}

// With Reverse set, the host's two directions swap: under a host that turns left only, a reversed
// place answers false here and true in GetTurnRight(). GetReverse() is virtual, so a linked clone
// uses its master's flag.
bool TCustomToolPlace::GetTurnLeft() const
{
    IRotationSense *host = HostSense();
    if (!host)
        return false;
    return GetReverse() ? host->GetTurnRight() : host->GetTurnLeft();
}

bool TCustomToolPlace::GetTurnRight() const
{
    IRotationSense *host = HostSense();
    if (!host)
        return false;
    return GetReverse() ? host->GetTurnLeft() : host->GetTurnRight();
}

// No direction is stored; the setter looks for the Reverse value that makes GetTurnLeft() answer
// Value, trying the unreversed state first. For a host that turns left only, true gives Reverse =
// false and false gives Reverse = true. If neither state yields Value, as with false under a host
// that turns both ways, Reverse stays as it was.
void TCustomToolPlace::SetTurnLeft(bool Value)
{
    IRotationSense *host = HostSense();
    if (!host)
        return;
    if (Value) {
        if (host->GetTurnLeft())
            SetReverse(false);
        else if (host->GetTurnRight())
            SetReverse(true);
    } else {
        if (!host->GetTurnLeft())
            SetReverse(false);
        else if (!host->GetTurnRight())
            SetReverse(true);
    }
}

// Mirror image of SetTurnLeft(). Both write the same Reverse flag, so setting one direction can
// also change what the other one reads.
void TCustomToolPlace::SetTurnRight(bool Value)
{
    IRotationSense *host = HostSense();
    if (!host)
        return;
    if (Value) {
        if (host->GetTurnRight())
            SetReverse(false);
        else if (host->GetTurnLeft())
            SetReverse(true);
    } else {
        if (!host->GetTurnRight())
            SetReverse(false);
        else if (!host->GetTurnLeft())
            SetReverse(true);
    }
}

// Stores without notifying, as SetTransmission() does; only the two tool tip values below announce
// a data change.
void TCustomToolPlace::SetReverse(bool Value)
{
    if (Value != FReverse)
        FReverse = Value;
}

void TCustomToolPlace::SetTransmission(double Value)
{
    if (Value != FTransmission)
        FTransmission = Value;
}

void TCustomToolPlace::SetToolTipBaseOffset(double Value)
{
    if (Value == FToolTipBaseOffset)
        return;
    FToolTipBaseOffset = Value;
    Notifier().NotifyPlaceDataChange(this);
}

void TCustomToolPlace::SetToolTipLength(double Value)
{
    if (Value == FToolTipLength)
        return;
    FToolTipLength = Value;
    Notifier().NotifyPlaceDataChange(this);
}

// An empty place answers null, but a held tool that is no cutting tool throws, so callers must be
// ready for both outcomes.
ICustomTool *TCustomToolPlace::GetTool() const
{
    IAbstractTool *tool = GetAbstractTool();
    if (!tool)
        return nullptr;
    auto *result = Supports<ICustomTool>(tool);
    if (!result)
        throw EIntfCastError(QStringLiteral("Interface not supported"));
    return result;
}

void TCustomToolPlace::SetAbstractTool(IAbstractTool *Value)
{
    TAbstractPlace::SetAbstractTool(Value);
    // The length is taken from the tool the place holds after the base call, not from Value, so it
    // matches what was really fitted. A cylinder tool gives its length, a disk tool its edge
    // width, and anything else resets the length to 0.
    IAbstractTool *held = GetAbstractTool();
    if (auto *cylinder = Supports<ICylinderTool>(held))
        SetToolTipLength(cylinder->Length());
    else if (auto *disk = Supports<IDiskTool>(held))
        SetToolTipLength(disk->GetEdgeWidth());
    else
        SetToolTipLength(0);
}

// Beyond being a cutting tool, the candidate's turning directions must fit those of this place, so
// the answer depends on the host and on Reverse.
bool TCustomToolPlace::AcceptsTool(IAbstractTool *Tool)
{
    auto *tool = Supports<ICustomTool>(Tool);
    if (!tool)
        return false;
    return RotationSenseFits(this, tool->GetTurnLeft(), tool->GetTurnRight());
}

void TCustomToolPlace::Assign(const TAbstractPlace &Source)
{
    TAbstractPlace::Assign(Source);
    // The tip values are set after the base copy, so the source's length wins over any length that
    // fitting a tool has set. TClonedToolPlace does not derive from TToolPlace, so a clone as
    // source supplies the base data only.
    if (auto *source = qobject_cast<const TToolPlace *>(&Source)) {
        SetToolTipLength(source->GetToolTipLength());
        SetToolTipBaseOffset(source->GetToolTipBaseOffset());
        SetToolEdgeNr(source->ToolEdgeNr());
    }
}

// --- TClonedToolPlace ---------------------------------------------------------------------------

TClonedToolPlace::~TClonedToolPlace()
{
    // The master keeps this place in its notification list while linked, so it must be taken out
    // before the object goes.
    Unlink();
}

void TClonedToolPlace::SetMasterPlaceIndex(int Value)
{
    if (Value != FMasterPlaceIndex) {
        Unlink();
        // A place cannot be its own master: index 2 given to the place at index 2 is stored as -1,
        // which means not cloned.
        const int own = Collection() ? Collection()->IndexOfSubItem(this) : -1;
        FMasterPlaceIndex = (Value == own) ? -1 : Value;
    }
    // Also runs when the index is unchanged, so setting the same value again retries a link that
    // failed before.
    Link();
}

void TClonedToolPlace::Relink()
{
    Link();
}

// Does nothing when already linked. Otherwise the old problem text is cleared first, so that
// LinkProblem() describes the latest attempt only.
void TClonedToolPlace::Link()
{
    if (FIsLinked)
        return;
    FLinkProblem.clear();
    if (FMasterPlaceIndex < 0 || !Collection())
        return;
    const QString name = QStringLiteral("\"%1\" (%2)").arg(DisplayName(), GetIdentifier());
    // While a collection is being read this can be a passing state: a clone at index 0 with master
    // 1 fails while Count() is 1 and succeeds on a later Relink().
    if (FMasterPlaceIndex >= Collection()->Count()) {
        FLinkProblem = QStringLiteral("Tool place %1: master place index %2 names no place of its unit; the place is not cloned")
                           .arg(name)
                           .arg(FMasterPlaceIndex);
        return;
    }
    auto *master = dynamic_cast<TCustomToolPlace *>(Collection()->Items(FMasterPlaceIndex));
    if (!master)
        return;
    // A master that is, through its own masters, a clone of this place would make
    // every forwarded value ask itself.
    for (TCustomToolPlace *step = master; step;) {
        // Example: place 0 is linked to place 1, and place 1 now asks for master 0. The walk
        // starts at place 0, follows its link to place 1, finds this place and refuses. It comes
        // to an end because every existing link passed the same check.
        if (step == this) {
            FLinkProblem = QStringLiteral("Tool place %1: master place index %2 closes a cycle of cloned places; the place is not cloned")
                               .arg(name)
                               .arg(FMasterPlaceIndex);
            return;
        }
        auto *clone = qobject_cast<TClonedToolPlace *>(step);
        step = (clone && clone->Forwarding()) ? clone->FLinkedPlace : nullptr;
    }
    // From here on the master's changes arrive in the handlers below, which pass them on as
    // changes of this clone.
    master->RegisterNotify(this);
    FLinkedPlace = master;
    FIsLinked = true;
}

// Keeps FMasterPlaceIndex, so Relink() can link again later. Until then the getters answer the
// clone's own stored values, not the last ones of the master.
void TClonedToolPlace::Unlink()
{
    if (!FIsLinked)
        return;
    if (FLinkedPlace)
        FLinkedPlace->DeregisterNotify(this);
    FLinkedPlace = nullptr;
    FIsLinked = false;
}

IAbstractTool *TClonedToolPlace::GetAbstractTool() const
{
    return Forwarding() ? FLinkedPlace->GetAbstractTool() : TCustomToolPlace::GetAbstractTool();
}

void TClonedToolPlace::SetAbstractTool(IAbstractTool *Value)
{
    if (!Forwarding()) {
        TCustomToolPlace::SetAbstractTool(Value);
        return;
    }
    // The tool goes into the master, which also sets its own tip length. The clone then notifies
    // its own listeners, since what they read through it has changed.
    FLinkedPlace->SetAbstractTool(Value);
    Notifier().NotifyDisplayCaption(this);
    Notifier().NotifySubStructure(this);
    Notifier().NotifyToolChange(this);
}

bool TClonedToolPlace::GetReverse() const
{
    return Forwarding() ? FLinkedPlace->GetReverse() : TCustomToolPlace::GetReverse();
}

void TClonedToolPlace::SetReverse(bool Value)
{
    if (Forwarding())
        FLinkedPlace->SetReverse(Value);
    else
        TCustomToolPlace::SetReverse(Value);
}

double TClonedToolPlace::GetTransmission() const
{
    return Forwarding() ? FLinkedPlace->GetTransmission() : TCustomToolPlace::GetTransmission();
}

void TClonedToolPlace::SetTransmission(double Value)
{
    if (Forwarding())
        FLinkedPlace->SetTransmission(Value);
    else
        TCustomToolPlace::SetTransmission(Value);
}

// The tip length follows the master, but the base offset and the edge number are not forwarded and
// stay the clone's own.
double TClonedToolPlace::GetToolTipLength() const
{
    return Forwarding() ? FLinkedPlace->GetToolTipLength() : TCustomToolPlace::GetToolTipLength();
}

void TClonedToolPlace::SetToolTipLength(double Value)
{
    if (Forwarding())
        FLinkedPlace->SetToolTipLength(Value);
    else
        TCustomToolPlace::SetToolTipLength(Value);
}

// Only the loss of the master breaks the link; any other sender is left to the base class. The
// same sender test decides in the three handlers that follow.
void TClonedToolPlace::Deleted(IInterface *Sender)
{
    if (Forwarding() && SameObject(Sender, FLinkedPlace)) {
        Unlink();
        return;
    }
    TCustomToolPlace::Deleted(Sender);
}

void TClonedToolPlace::DisplayCaptionChanged(IInterface *Sender)
{
    if (Forwarding() && SameObject(Sender, FLinkedPlace))
        Notifier().NotifyDisplayCaption(this);
    else
        TCustomToolPlace::DisplayCaptionChanged(Sender);
}

void TClonedToolPlace::SubStructureChanged(IInterface *Sender)
{
    if (Forwarding() && SameObject(Sender, FLinkedPlace))
        Notifier().NotifySubStructure(this);
    else
        TCustomToolPlace::SubStructureChanged(Sender);
}

void TClonedToolPlace::ToolChanged(IInterface *Sender)
{
    if (Forwarding() && SameObject(Sender, FLinkedPlace))
        Notifier().NotifyToolChange(this);
    else
        TCustomToolPlace::ToolChanged(Sender);
}

// --- Drilling spindles --------------------------------------------------------------------------

QString TCustomDrillingSpindle::StoredDisplayName() const
{
    QString result;
    const QString place = ToolPlaceNr().trimmed();
    if (!place.isEmpty())
        result = (result + QStringLiteral(" T") + place).trimmed();
    const QString edge = ToolEdgeNr().trimmed();
    if (!edge.isEmpty())
        result = (result + QStringLiteral(" D") + edge).trimmed();
    if (result.isEmpty())
        result = QStringLiteral("#%1").arg(FToolSpindleNr);
    return result;
}

void TCustomDrillingSpindle::SetToolSpindleNr(int Value)
{
    if (Value == FToolSpindleNr)
        return;
    FToolSpindleNr = Value;
    SpindleNrChanged();
}

// Common hook for changes of spindle, place and edge number, because all three can appear in the
// display name.
void TCustomDrillingSpindle::SpindleNrChanged()
{
    Notifier().NotifyDisplayCaption(this);
}

IDrillTool *TCustomDrillingSpindle::GetTool() const
{
    IAbstractTool *tool = GetAbstractTool();
    if (!tool)
        return nullptr;
    auto *result = Supports<IDrillTool>(tool);
    if (!result)
        throw EIntfCastError(QStringLiteral("Interface not supported"));
    return result;
}

bool TCustomDrillingSpindle::AcceptsTool(IAbstractTool *Tool)
{
    return Supports<IDrillTool>(Tool) != nullptr;
}

// --- Collections ----------------------------------------------------------------------------------

TClonedToolPlaces::TClonedToolPlaces(QObject *AOwner)
    : TCustomToolPlaces(AOwner, CreatorOf<TClonedToolPlace>())
{
}

TClonedToolPlace *TClonedToolPlaces::ClonedPlace(int Index) const
{
    auto *place = qobject_cast<TClonedToolPlace *>(Items(Index));
    EK_ASSERT(place != nullptr);
    return place;
}

// One pass is enough even for chains, because a link needs only that the master exists, not that
// it is linked already. If two clones name each other, the first one links and the later one
// reports the cycle.
QStringList TClonedToolPlaces::LinkClones()
{
    QStringList problems;
    for (int i = 0; i < Count(); ++i) {
        TClonedToolPlace *place = ClonedPlace(i);
        place->Relink();
        if (!place->LinkProblem().isEmpty())
            problems.append(place->LinkProblem());
    }
    return problems;
}

TCustomDrillingSpindles::TCustomDrillingSpindles(QObject *AOwner, TPlaceCreator ACreator)
    : TAbstractPlaces(AOwner, [this, ACreator]() {
        std::unique_ptr<TAbstractPlace> place = ACreator();
        // Count() is read when the place is created, before it joins the collection, so it equals
        // the new zero-based index. The call is virtual, which lets a derived collection extend
        // the numbering.
        if (auto *spindle = dynamic_cast<TCustomDrillingSpindle *>(place.get()))
            NumberNewSpindle(spindle, Count());
        return place;
    })
{
}

void TCustomDrillingSpindles::NumberNewSpindle(TCustomDrillingSpindle *Spindle, int Index)
{
    Spindle->SetToolSpindleNr(Index);
}

TFixedDrillingSpindles::TFixedDrillingSpindles(QObject *AOwner)
    : TCustomDrillingSpindles(AOwner, CreatorOf<TFixedDrillingSpindle>())
{
}

void TFixedDrillingSpindles::NumberNewSpindle(TCustomDrillingSpindle *Spindle, int Index)
{
    TCustomDrillingSpindles::NumberNewSpindle(Spindle, Index);
    // Spindle numbers start at 0 and edge numbers at 1: the spindle at index 2 gets number 2 and
    // edge "3".
    Spindle->SetToolEdgeNr(QString::number(Index + 1));
}

// --- Changeable multi-tool aggregates --------------------------------------------------------------

TCustomMultiToolAggregate::TCustomMultiToolAggregate(QObject *AOwner)
    : TCustomMultiToolAggregate(AOwner, [](QObject *owner) {
        return new TCustomToolPlaces(owner, TAbstractPlaces::CreatorOf<TToolPlace>());
    })
{
}

TCustomMultiToolAggregate::TCustomMultiToolAggregate(QObject *AOwner, const TCollectionCreator &ACreator)
    : TCustomChangeableAggregate(AOwner)
    , FAbstractPlaces(nullptr)
    , FRotImageData(std::make_unique<TImageFileData>(this))
{
    // The pointer is null until the creator returns; NotifyChange() checks for that, so a report
    // arriving during construction goes to the base class.
    FAbstractPlaces = ACreator(this);
    SetDustControlPos(-2);
}

TCustomMultiToolAggregate::~TCustomMultiToolAggregate()
{
    ++FPlacesChanging; // no notification from an aggregate that goes
    FAbstractPlaces->Clear(); // each place releases its tool
    BeforeDestruction();
    // Deleting the collection here also detaches it from its Qt parent, so the QObject destructor
    // does not delete it a second time.
    delete FAbstractPlaces;
}

QObject *TCustomMultiToolAggregate::PlacesComponent() const
{
    return FAbstractPlaces;
}

QObject *TCustomMultiToolAggregate::RotImageComponent() const
{
    return FRotImageData.get();
}

TKontur *TCustomMultiToolAggregate::GetRotKontur()
{
    return FRotImageData->GetKontur();
}

TAbstractPlace *TCustomMultiToolAggregate::AddPlace()
{
    TAbstractPlace *place = nullptr;
    {
        // The rollback restores the counter at the end of the block, even on an exception. A
        // counter instead of a flag lets such blocks nest without an inner one ending the silence
        // early.
        const QScopedValueRollback<int> quiet(FPlacesChanging, FPlacesChanging + 1);
        place = FAbstractPlaces->AddPlace();
    }
    Notifier().NotifySubStructure(this);
    return place;
}

// Appends and then moves: with three places and Index 1, the new place arrives at 3 and moves to
// 1. Index goes to Move() unchecked; InsertSubItem() does the range test for its callers.
TAbstractPlace *TCustomMultiToolAggregate::InsertPlace(int Index)
{
    TAbstractPlace *place = nullptr;
    {
        const QScopedValueRollback<int> quiet(FPlacesChanging, FPlacesChanging + 1);
        place = FAbstractPlaces->AddPlace();
        FAbstractPlaces->Move(FAbstractPlaces->Count() - 1, Index);
    }
    Notifier().NotifySubStructure(this);
    return place;
}

void TCustomMultiToolAggregate::ClearPlaces()
{
    {
        const QScopedValueRollback<int> quiet(FPlacesChanging, FPlacesChanging + 1);
        FAbstractPlaces->Clear();
    }
    Notifier().NotifySubStructure(this);
}

void TCustomMultiToolAggregate::DeletePlace(int Index)
{
    {
        const QScopedValueRollback<int> quiet(FPlacesChanging, FPlacesChanging + 1);
        FAbstractPlaces->Delete(Index);
    }
    Notifier().NotifySubStructure(this);
}

void TCustomMultiToolAggregate::MovePlace(int Index, int NewIndex)
{
    {
        const QScopedValueRollback<int> quiet(FPlacesChanging, FPlacesChanging + 1);
        FAbstractPlaces->Move(Index, NewIndex);
    }
    Notifier().NotifySubStructure(this);
}

// A negative Count empties the collection: the clamp to 0 stops the first loop at an empty
// collection, and the second loop is not entered.
void TCustomMultiToolAggregate::SetPlaceCountTo(int Count)
{
    // Sends nothing itself: the collection reports each place that comes or goes.
    while (FAbstractPlaces->Count() > std::max(0, Count))
        FAbstractPlaces->Delete(FAbstractPlaces->Count() - 1);
    while (FAbstractPlaces->Count() < Count)
        FAbstractPlaces->AddPlace();
}

void TCustomMultiToolAggregate::Assign(const TAbstractTool &Source)
{
    BeginUpdate();
    TCustomChangeableAggregate::Assign(Source);
    if (auto *source = dynamic_cast<const TCustomMultiToolAggregate *>(&Source)) {
        {
            // One notification for the whole copy, not one per place.
            const QScopedValueRollback<int> quiet(FPlacesChanging, FPlacesChanging + 1);
            // The places are rebuilt by this aggregate's own collection, so they have its kind of
            // place whatever the source holds. A source that is no multi-tool aggregate leaves the
            // present places untouched.
            FAbstractPlaces->Clear();
            for (int i = 0; i < source->FAbstractPlaces->Count(); ++i)
                FAbstractPlaces->AddPlace()->Assign(*source->FAbstractPlaces->Items(i));
        }
        Notifier().NotifySubStructure(this);
    }
    EndUpdate();
}

void TCustomMultiToolAggregate::DisplayGraphicsChanged(IInterface *Sender)
{
    if (SameInterface<IImageData>(Sender, static_cast<IImageData *>(FRotImageData.get())))
        Notifier().NotifyDisplayGraphics(this);
    else
        TCustomChangeableAggregate::DisplayGraphicsChanged(Sender);
}

// Reports from the places collection become sub-structure changes of the aggregate, unless one of
// its own edits is running and will report once itself.
void TCustomMultiToolAggregate::NotifyChange(IInterface *Sender)
{
    if (!FAbstractPlaces || Sender != static_cast<IInterface *>(FAbstractPlaces)) {
        TCustomChangeableAggregate::NotifyChange(Sender);
        return;
    }
    if (FPlacesChanging == 0)
        Notifier().NotifySubStructure(this);
}

// Relies on the default collection of TToolPlace items; Place() casts to that type without a
// check.
TMultiToolAggregate::TMultiToolAggregate(QObject *AOwner)
    : TCustomMultiToolAggregate(AOwner)
{
}

TCustomHorizontalAggregate::TCustomHorizontalAggregate(QObject *AOwner)
    : TCustomMultiToolAggregate(AOwner)
{
}

THorizontalAggregate::THorizontalAggregate(QObject *AOwner)
    : TCustomHorizontalAggregate(AOwner)
{
}

TSlopedHorizontalAggregate::TSlopedHorizontalAggregate(QObject *AOwner)
    : TCustomHorizontalAggregate(AOwner)
{
}

// Spindles() and FixedSpindle() cast without a check, so the creator must supply a
// TFixedDrillingSpindles collection.
TCustomMultiDrillAggregate::TCustomMultiDrillAggregate(QObject *AOwner)
    : TCustomMultiToolAggregate(AOwner, [](QObject *owner) { return new TFixedDrillingSpindles(owner); })
{
}

TMultiDrillAggregate::TMultiDrillAggregate(QObject *AOwner)
    : TCustomMultiDrillAggregate(AOwner)
{
}

TSlopedMultiDrillAggregate::TSlopedMultiDrillAggregate(QObject *AOwner)
    : TCustomMultiDrillAggregate(AOwner)
{
}

// Only gathers the texts stored by the last link attempts and links nothing itself, so
// LinkClones() has to run first for an up-to-date answer.
QStringList ClonedPlaceProblems(IInterface *Root)
{
    QStringList problems;
    ForEachInTree(Root, [&problems](IInterface *Item) {
        if (auto *place = dynamic_cast<TClonedToolPlace *>(Item))
            if (!place->LinkProblem().isEmpty())
                problems.append(place->LinkProblem());
    });
    return problems;
}

void RegisterCfgChgAggregateClasses()
{
    TEkComponentRegistry &registry = TEkComponentRegistry::Instance();
    registry.RegisterClass<TToolPlace>();
    registry.RegisterClass<TClonedToolPlace>();
    registry.RegisterClass<TCustomMultiToolAggregate>();
    registry.RegisterClass<TMultiToolAggregate>();
    registry.RegisterClass<TCustomHorizontalAggregate>();
    registry.RegisterClass<THorizontalAggregate>();
    registry.RegisterClass<TSlopedHorizontalAggregate>();
    registry.RegisterClass<TCustomMultiDrillAggregate>();
    registry.RegisterClass<TMultiDrillAggregate>();
    registry.RegisterClass<TSlopedMultiDrillAggregate>();
}
