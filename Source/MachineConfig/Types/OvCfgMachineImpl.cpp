/*
 * Implements the machine data: a machine owns axes, a background picture and tables, a table owns
 * zero points, fields, consoles and a grid, and the aggregates are QObject children of the
 * machine. Parts find their table or machine through the owner of their collection, so those links
 * are set in the owners' constructors. Setters store a value and report it through a notifier, and
 * structural changes are reported once the new order is complete. Consoles and grids refer to a
 * zero point by its temporary id and look up its index when asked. Zero points are numbered across
 * the tables before clients hear of a changed or loaded machine.
 */
#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"

#include "Common/EkClasses.h"
#include "Common/EkCommon.h"
#include "Common/EkComponentRegistry.h"
#include "Common/EkExceptions.h"
#include "Common/OvCountLimits.h"

#include <QCoreApplication>

namespace
{
// Zero points created in this program run, whatever machine they belong to.
int gMachineEdgeRunCounter = 0;

[[noreturn]] void MachineImplInvalidCast()
{
    throw EInvalidCast();
}
} // namespace

// --- TDisplayCollectionItem ---------------------------------------------------------------

TDisplayCollectionItem::TDisplayCollectionItem() = default;

// Without a notifier nobody has registered, so there is nobody to tell. The derived part is
// already destroyed at this point, so clients may use the sender for identification but not for
// its data.
TDisplayCollectionItem::~TDisplayCollectionItem()
{
    if (FNotifier)
        FNotifier->NotifyDeletion(this);
}

// A name set earlier is kept; otherwise it is built from stem and id, so a table with id 3 becomes
// "Tisch3".
void TDisplayCollectionItem::Attach(TDisplayCollection *ACollection, int AID)
{
    FCollection = ACollection;
    FID = AID;
    if (FDisplayName.isEmpty())
        FDisplayName = ACollection->Stem() + QString::number(AID);
}

void TDisplayCollectionItem::SetDisplayName(const QString &Value)
{
    if (Value == FDisplayName)
        return;
    FDisplayName = Value;
    if (FNotifier)
        FNotifier->NotifyDisplayCaption(this);
}

// Skips the collection: the parent of a zero point is its table, that of a table its machine. An
// item not yet attached has none.
IInterface *TDisplayCollectionItem::GetParent()
{
    return FCollection ? FCollection->OwnerIntf() : nullptr;
}

// Created on first use, so items nobody listens to carry no proxy. The setters that test FNotifier
// directly avoid creating one just to tell no one.
TNotifyProxy &TDisplayCollectionItem::Notifier()
{
    if (!FNotifier)
        FNotifier = std::make_unique<TNotifyProxy>(this);
    return *FNotifier;
}

// The name goes through its setter so that clients hear of it. Id and collection stay those of the
// target.
void TDisplayCollectionItem::Assign(const TDisplayCollectionItem &Source)
{
    SetDisplayName(Source.DisplayName());
}

// --- TDisplayCollection -------------------------------------------------------------------------

TDisplayCollection::TDisplayCollection(TItemFactory Factory, QString Stem, QString Plural)
    : TEkCollection(
          [this, Factory]() -> std::unique_ptr<TEkCollectionItem> {
              // Runs whenever the base class needs an item. It uses FNextId and FStem, so the base
              // constructor must not call it, and it captures this, so the collection must stay at
              // its address. The id comes from a counter and not from Count, so deleting an item
              // does not make its id available again.
              std::unique_ptr<TDisplayCollectionItem> item = Factory();
              item->Attach(this, FNextId++);
              return item;
          },
          nullptr)
    , FStem(std::move(Stem))
    , FPlural(std::move(Plural))
{
}

qint64 TDisplayCollection::ReadBound() const
{
    return cMaxMachinePartCount;
}

TDisplayCollection::~TDisplayCollection()
{
    // Items are removed while the collection can still answer for their owner, and before the
    // collection reports its own end.
    Clear();
    if (FNotifier)
        FNotifier->NotifyDeletion(this);
}

TDisplayCollectionItem *TDisplayCollection::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    // The cast holds because the factory passed to the constructor produces TDisplayCollectionItem
    // objects.
    return static_cast<TDisplayCollectionItem *>(Item(Index));
}

// Source must be a different collection, because this one is emptied first. The new items get
// fresh ids from this collection, and each copies its data through its own Assign.
void TDisplayCollection::AssignItems(const TDisplayCollection &Source)
{
    Clear();
    for (int i = 0; i < Source.Count(); ++i)
        AddItem()->Assign(*Source.Items(i));
}

void TDisplayCollection::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    if (FNotifier)
        FNotifier->NotifyDisplayCaption(this);
}

int TDisplayCollection::IndexOfSubItem(IInterface *Item)
{
    // Item may be any interface of the object, so its address need not equal that of the stored
    // item; SameObject compares identity.
    for (int i = 0; i < Count(); ++i)
        if (SameObject(Items(i), Item))
            return i;
    return -1;
}

IInterface *TDisplayCollection::AddSubItem()
{
    TDisplayCollectionItem *item = AddItem();
    Notifier().NotifySubStructure(this);
    return item;
}

// Appends and then moves into place. With 3 items and Index 1 the new one is created at 3 and
// moved to 1; a negative Index or one at or past the end leaves it last. Clients are told once,
// after the move, and so see the final order.
IInterface *TDisplayCollection::InsertSubItem(int Index)
{
    TDisplayCollectionItem *item = AddItem();
    if (Index >= 0 && Index < Count() - 1)
        Move(Count() - 1, Index);
    Notifier().NotifySubStructure(this);
    return item;
}

void TDisplayCollection::ClearSubItems()
{
    Clear();
    Notifier().NotifySubStructure(this);
}

void TDisplayCollection::DeleteSubItem(int Index)
{
    // Called for its range check: it throws EListError before anything is changed or reported.
    Items(Index); // in range
    Delete(Index);
    Notifier().NotifySubStructure(this);
}

void TDisplayCollection::MoveSubItem(int Index, int NewIndex)
{
    Items(Index);
    Items(NewIndex); // both in range
    Move(Index, NewIndex);
    Notifier().NotifySubStructure(this);
}

TNotifyProxy &TDisplayCollection::Notifier()
{
    if (!FNotifier)
        FNotifier = std::make_unique<TNotifyProxy>(this);
    return *FNotifier;
}

// Throws instead of returning null, so callers can use the result directly. Code that may run on
// an axis or table outside a machine has to test the owner first, as SetDefPos does.
TAbstractMachine *TMachineCollectionItem::Machine() const
{
    auto *machine = Collection() ? dynamic_cast<TAbstractMachine *>(Collection()->OwnerIntf()) : nullptr;
    if (!machine)
        MachineImplInvalidCast();
    return machine;
}

// The counterpart for parts of a table; it throws EInvalidCast if the collection is missing or is
// not owned by a table.
TMachineTable *TMachineTableCollectionItem::Table() const
{
    auto *table = Collection() ? dynamic_cast<TMachineTable *>(Collection()->OwnerIntf()) : nullptr;
    if (!table)
        MachineImplInvalidCast();
    return table;
}

// --- Axes ---------------------------------------------------------------------------------------

void TMachineAxis::SetDefPos(double Value)
{
    if (Value == FDefPos)
        return;
    FDefPos = Value;
    // An axis can be set up outside a machine. The owner is tested first because Machine would
    // throw there.
    if (Collection() && dynamic_cast<TAbstractMachine *>(Collection()->OwnerIntf()))
        Machine()->AxisValueChanged();
}

bool TMachineAxis::GetIsChgAxis()
{
    const int category = AxisCategory();
    // Relies on cAxisChg1 to cAxisChg4 being consecutive.
    return category >= cAxisChg1 && category <= cAxisChg4;
}

void TMachineAxis::Assign(const TDisplayCollectionItem &Source)
{
    TDisplayCollectionItem::Assign(Source);
    // Values are copied directly and not through SetDefPos, so copying a list of axes does not
    // send the axis values once per axis. A source of another class contributes its name only.
    if (const auto *axis = dynamic_cast<const TMachineAxis *>(&Source)) {
        FMinPos = axis->FMinPos;
        FMaxPos = axis->FMaxPos;
        FDefPos = axis->FDefPos;
        FOfsPos = axis->FOfsPos;
        FIsRot = axis->FIsRot;
        FIsModulo = axis->FIsModulo;
        FTypeID = axis->FTypeID;
    }
}

TMachineAxes::TMachineAxes()
    : TDisplayCollection(FactoryOf<TMachineAxis>(), QStringLiteral("Achse"), QStringLiteral("Achsen"))
{
}

// --- Pictures -----------------------------------------------------------------------------------

// --- Grid ---------------------------------------------------------------------------------------

TMachineGridData::TMachineGridData(TMachineTable *ATable)
    : TChangeNotifier(ATable)
    , FTable(ATable)
{
}

TMachineTable *TMachineGridData::Table() const
{
    // The table may be absent, which RefEdgeIdx answers with -1 while this accessor throws.
    if (!FTable)
        MachineImplInvalidCast();
    return FTable;
}

// FRefEdge holds a temporary id, not an index, so the answer follows the zero point when the list
// is reordered. It is -1 if no zero point has that id.
int TMachineGridData::RefEdgeIdx() const
{
    return FTable ? FTable->Edges()->FindEdgeIdxByTempId(FRefEdge) : -1;
}

// The update bracket joins the assignments into one change. FTable is left alone, so the grid
// stays with its own table.
void TMachineGridData::Assign(const TMachineGridData &Source)
{
    BeginUpdate();
    FDistX = Source.FDistX;
    FDistY = Source.FDistY;
    FModX = Source.FModX;
    FModY = Source.FModY;
    FMinX = Source.FMinX;
    FMinY = Source.FMinY;
    FMaxX = Source.FMaxX;
    FMaxY = Source.FMaxY;
    FRefEdge = Source.FRefEdge;
    EndUpdate();
}

// --- Zero points --------------------------------------------------------------------------------

TMachineEdge::TMachineEdge()
    : FEdgeId(++gMachineEdgeRunCounter)
    , FImageData(std::make_unique<TImageFileData>(this))
    , FPosition(std::make_unique<TEkCoordinateVector>(this))
{
}

TMachineEdge::~TMachineEdge() = default;

int TMachineEdge::RunEdgeIdCounter()
{
    return gMachineEdgeRunCounter;
}

// A negative id means none has been assigned. It is then drawn from the machine on first request
// and kept: if the machine's last id was 7, this becomes 8. Both owners are tested beforehand
// because Table and Machine throw; without a complete chain the id stays negative.
int TMachineEdge::EdgeId()
{
    if (FEdgeId < 0)
        if (Collection() && dynamic_cast<TMachineTable *>(Collection()->OwnerIntf())) {
            TMachineTable *table = Table();
            if (table->Collection() && dynamic_cast<TAbstractMachine *>(table->Collection()->OwnerIntf()))
                FEdgeId = table->Machine()->GetNextEdgeId();
        }
    return FEdgeId;
}

// Gives a number to refer to even while no edge id exists: with edge id -1 and item id 3 the
// result is 3. Asking may assign an edge id, as EdgeId does.
int TMachineEdge::GetTempId()
{
    const int id = EdgeId();
    return id < 0 ? ID() : id;
}

void TMachineEdge::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Notifier().NotifyEnabled(this);
}

// Reports without comparing, so setting an equal picture also notifies the clients.
void TMachineEdge::SetImageData(const TImageFileData &Value)
{
    FImageData->Assign(Value);
    Notifier().NotifyDisplayGraphics(this);
}

int TMachineEdge::GetTableId()
{
    // This is the table's position in its list, so it changes when tables are moved and must not
    // be stored as a lasting key.
    return Table()->TableIndex();
}

void TMachineEdge::DisplayGraphicsChanged(IInterface *)
{
    // Passes on the change with the zero point as sender. Clients such as TDisplayKontur ignore a
    // sender that is not the object they are linked to.
    Notifier().NotifyDisplayGraphics(this);
}

void TMachineEdge::GeometryChanged(IInterface *)
{
    Notifier().NotifyGeometry(this);
}

// Uses the setters so that they can report what changes. The edge id is not copied: the target
// keeps its own.
void TMachineEdge::Assign(const TDisplayCollectionItem &Source)
{
    const auto *edge = dynamic_cast<const TMachineEdge *>(&Source);
    if (!edge) {
        TDisplayCollectionItem::Assign(Source);
        return;
    }
    SetDisplayName(edge->DisplayName());
    SetCodeId(edge->FCodeId);
    SetDefMirrorX(edge->FDefMirrorX);
    SetDefMirrorZ(edge->FDefMirrorZ);
    SetDefMirrorY(edge->FDefMirrorY);
    SetDefRotated(edge->FDefRotated);
    SetEdgeX(edge->FEdgeX);
    SetEdgeY(edge->FEdgeY);
    SetEnabled(edge->FEnabled);
    SetImageData(*edge->FImageData);
    FPosition->Assign(edge->FPosition.get());
    SetSymbolDrawing(edge->FSymbolDrawing);
}

TMachineEdges::TMachineEdges()
    : TDisplayCollection(
          FactoryOf<TMachineEdge>(), QStringLiteral("Anschlag"), QStringLiteral("Anschläge"))
{
}

// Returns the first match or -1. GetTempId may assign missing edge ids during the search.
int TMachineEdges::FindEdgeIdxByTempId(int Value) const
{
    for (int i = 0; i < Count(); ++i)
        if (Edge(i)->GetTempId() == Value)
            return i;
    return -1;
}

// --- Fields -------------------------------------------------------------------------------------

TMachineField::TMachineField()
    : FImageData(std::make_unique<TImageFileData>(this))
    , FMaxPos(std::make_unique<TEkCoordinateVector>(this))
    , FMinPos(std::make_unique<TEkCoordinateVector>(this))
{
}

TMachineField::~TMachineField() = default;

void TMachineField::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Notifier().NotifyEnabled(this);
}

void TMachineField::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    // Visibility has its own notification, so a linked drawing node can update its flag without
    // reloading pictures.
    Notifier().NotifyVisible(this);
}

int TMachineField::GetTableId()
{
    return Table()->TableIndex();
}

void TMachineField::DisplayGraphicsChanged(IInterface *)
{
    Notifier().NotifyDisplayGraphics(this);
}

void TMachineField::GeometryChanged(IInterface *)
{
    // Like the graphics change above, this is sent on in the field's own name.
    Notifier().NotifyGeometry(this);
}

void TMachineField::Assign(const TDisplayCollectionItem &Source)
{
    TDisplayCollectionItem::Assign(Source);
    if (const auto *field = dynamic_cast<const TMachineField *>(&Source)) {
        FMaxPos->Assign(field->FMaxPos.get());
        FMinPos->Assign(field->FMinPos.get());
        SetVisible(field->FVisible);
    }
}

TMachineFields::TMachineFields()
    : TDisplayCollection(FactoryOf<TMachineField>(), QStringLiteral("Feld"), QStringLiteral("Felder"))
{
}

// --- Consoles -----------------------------------------------------------------------------------

namespace
{
// Resolves a temporary id to index, position and reference sides of the zero point. It takes the
// collection and not a console, so that a console and the console list can share it. Without a
// table or a matching zero point the positions keep their defaults.
TConsoleReference MachineConsoleReference(const TDisplayCollection *Collection, int RefEdge)
{
    TConsoleReference ref;
    auto *table = Collection ? dynamic_cast<TMachineTable *>(Collection->OwnerIntf()) : nullptr;
    if (!table)
        return ref;
    ref.EdgeIdx = table->Edges()->FindEdgeIdxByTempId(RefEdge);
    // An unknown id leaves a negative index here, which RefEdgeIdx hands on to its caller.
    if (ref.EdgeIdx < 0)
        return ref;
    TMachineEdge *edge = table->Edges()->Edge(ref.EdgeIdx);
    ref.PosX = edge->Position()->X();
    ref.PosY = edge->Position()->Y();
    ref.RefX = edge->GetEdgeX();
    ref.RefY = edge->GetEdgeY();
    return ref;
}
} // namespace

TMachineConsole::TMachineConsole()
    : FImageData(std::make_unique<TImageDataList>(this))
{
}

TMachineConsole::~TMachineConsole() = default;

void TMachineConsole::SetDefPosX(double Value)
{
    if (Value == FDefPosX)
        return;
    FDefPosX = Value;
    Notifier().NotifyDisplayGraphics(this);
}

TConsoleReference TMachineConsole::Reference() const
{
    // Looked up on every call, so a console follows a zero point that has been moved or edited.
    return MachineConsoleReference(Collection(), FRefEdge);
}

// Converts the index to the temporary id, which survives reordering. A negative index clears the
// reference with 0, a value below the first number the run counter gives out, which is 1.
void TMachineConsole::SetRefEdgeIdx(int Value)
{
    if (Value < 0) {
        FRefEdge = 0;
        return;
    }
    FRefEdge = Table()->Edges()->Edge(Value)->GetTempId();
}

IMachineTable *TMachineConsole::GetTable()
{
    return Table();
}

// With reference side 2 the default position counts backwards from the zero point. For PosX 3000
// and FDefPosX 200 the result is 2800, and 3200 for any other side.
double TMachineConsole::GetOffsetX() const
{
    const TConsoleReference ref = Reference();
    return ref.RefX == 2 ? ref.PosX - FDefPosX : ref.PosX + FDefPosX;
}

double TMachineConsole::GetOffsetY() const
{
    return Reference().PosY;
}

namespace
{
// Presents a console as IConsole by forwarding each call. It holds a reference, so it must not
// outlive the console, which owns it through FConsoleView.
class TMachineConsoleView : public virtual IConsole
{
public:
    explicit TMachineConsoleView(TMachineConsole &Console)
        : FConsole(Console)
    {
    }
    Extended GetRangeXMin() override { return FConsole.GetRangeXMin(); }
    Extended GetRangeXMax() override { return FConsole.GetRangeXMax(); }
    Extended GetMaxX() override { return FConsole.GetMaxX(); }
    Extended GetMinX() override { return FConsole.GetMinX(); }
    TKontur *GetKontur() override { return FConsole.GetKontur(); }
    Extended GetMinXPos() override { return FConsole.GetMinXPos(); }
    Extended GetMaxXPos() override { return FConsole.GetMaxXPos(); }
    Extended GetDispOffsetX() override { return FConsole.GetDispOffsetX(); }
    // Narrowed because the console stores a double; digits beyond that precision are lost.
    void SetDispOffsetX(Extended Value) override { FConsole.SetDispOffsetX(static_cast<double>(Value)); }

private:
    TMachineConsole &FConsole;
};
} // namespace

// Created on first request and reused, so the pointer stays the same while the console lives. The
// caller does not own it.
IConsole *TMachineConsole::Console()
{
    if (!FConsoleView)
        FConsoleView = std::make_unique<TMachineConsoleView>(*this);
    return FConsoleView.get();
}

TKontur *TMachineConsole::GetKontur()
{
    // The pictures together are the console's outline; none without a picture.
    if (FImageData->Count() == 0)
        return nullptr;
    return FImageData->GetKontur();
}

void TMachineConsole::DisplayGraphicsChanged(IInterface *)
{
    Notifier().NotifyDisplayGraphics(this);
}

TMachineConsoles::TMachineConsoles()
    : TDisplayCollection(
          FactoryOf<TMachineConsole>(), QStringLiteral("Konsole"), QStringLiteral("Konsolen"))
{
}

int TMachineConsoles::RefEdgeIdx() const
{
    // Resolves the reference kept by the list itself, independently of those of its consoles.
    return MachineConsoleReference(this, FRefEdge).EdgeIdx;
}

// --- Tables -------------------------------------------------------------------------------------

TMachineTable::TMachineTable()
    : FMaxPos(std::make_unique<TEkCoordinateVector>(this))
    , FMinPos(std::make_unique<TEkCoordinateVector>(this))
    , FEdges(std::make_unique<TMachineEdges>())
    , FFields(std::make_unique<TMachineFields>())
    , FConsoles(std::make_unique<TMachineConsoles>())
    , FGridData(std::make_unique<TMachineGridData>(this))
    , FImageData(std::make_unique<TImageFileData>(this))
{
    // Items reach the table through this owner, so it must be set before one of them calls Table.
    FEdges->SetOwnerIntf(this);
    FFields->SetOwnerIntf(this);
    FConsoles->SetOwnerIntf(this);
}

TMachineTable::~TMachineTable()
{
    // Parts refer back to the table, so they are released here in a fixed order and not in the one
    // that the member declarations would give.
    FImageData.reset();
    FEdges.reset();
    FFields.reset();
    FConsoles.reset();
    FGridData.reset();
}

void TMachineTable::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    Notifier().NotifyVisible(this);
}

// Searches by identity; a table outside a collection or not found in it gives -1.
int TMachineTable::TableIndex() const
{
    if (!Collection())
        return -1;
    for (int i = 0; i < Collection()->Count(); ++i)
        if (Collection()->Item(i) == this)
            return i;
    return -1;
}

IMachineEdge *TMachineTable::GetEdge(int Index)
{
    return FEdges->Edge(Index);
}

IMachineField *TMachineTable::GetField(int Index)
{
    return FFields->Field(Index);
}

IMachineConsole *TMachineTable::GetConsole(int Index)
{
    return FConsoles->Console(Index);
}

// The indexes are fixed: 0 fields, 1 zero points, 2 consoles. IndexOfSubItem counts on exactly
// these three, so a new part needs a change in both.
IInterface *TMachineTable::GetSubItem(int Index)
{
    switch (Index) {
    case 0:
        return FFields.get();
    case 1:
        return FEdges.get();
    case 2:
        return FConsoles.get();
    default:
        return nullptr;
    }
}

int TMachineTable::IndexOfSubItem(IInterface *Item)
{
    for (int i = 0; i < 3; ++i)
        if (SameObject(GetSubItem(i), Item))
            return i;
    return -1;
}

void TMachineTable::NotifyChange(IInterface *)
{
    // A change in a part is shown to clients as a change of the table's graphics.
    Notifier().NotifyDisplayGraphics(this);
}

void TMachineTable::GeometryChanged(IInterface *)
{
    Notifier().NotifyGeometry(this);
}

// The three collections are emptied and refilled, so pointers to the table's former zero points,
// fields and consoles become invalid.
void TMachineTable::Assign(const TDisplayCollectionItem &Source)
{
    TDisplayCollectionItem::Assign(Source);
    const auto *table = dynamic_cast<const TMachineTable *>(&Source);
    if (!table)
        return;
    FMaxPos->Assign(table->FMaxPos.get());
    FMinPos->Assign(table->FMinPos.get());
    SetVisible(table->FVisible);
    FEdges->AssignItems(*table->FEdges);
    FFields->AssignItems(*table->FFields);
    FConsoles->AssignItems(*table->FConsoles);
    FGridData->Assign(*table->FGridData);
}

TMachineTables::TMachineTables()
    : TDisplayCollection(FactoryOf<TMachineTable>(), QStringLiteral("Tisch"), QStringLiteral("Tische"))
{
}

// --- TNotifyMachineProxy --------------------------------------------------------------------------

void TNotifyMachineProxy::DoNotifyMachine(IInterface *Target, IInterface *Sender)
{
    // With a Target only that client is told, and one without the interface is skipped; null means
    // all clients. RegisterNotify uses the single form to bring a newcomer up to date. The other
    // methods of this class follow the same rule.
    if (Target) {
        if (auto *client = Supports<INotifyMachine>(Target))
            client->MachineDataChanged(Sender);
        return;
    }
    NotifyAll<INotifyMachine>([Sender](auto *c) { c->MachineDataChanged(Sender); });
}

void TNotifyMachineProxy::DoNotifyMachineEdges(IInterface *Target, IInterface *Sender)
{
    if (Target) {
        if (auto *client = Supports<INotifyMachineEdges>(Target))
            client->MachineEdgesChanged(Sender);
        return;
    }
    NotifyAll<INotifyMachineEdges>([Sender](auto *c) { c->MachineEdgesChanged(Sender); });
}

void TNotifyMachineProxy::DoNotifyAxisValues(
    IInterface *Target, const TAxisSet &Changed, const TAxisValues &Values)
{
    if (Target) {
        if (auto *client = Supports<INotifyAxisValues>(Target))
            client->AxisValuesChanged(Changed, Values);
        return;
    }
    NotifyAll<INotifyAxisValues>([&](auto *c) { c->AxisValuesChanged(Changed, Values); });
}

void TNotifyMachineProxy::DoReadUserData(IInterface *Target)
{
    if (Target) {
        if (auto *client = Supports<INotifyUserData>(Target))
            client->ReadUserData();
        return;
    }
    NotifyAll<INotifyUserData>([](auto *c) { c->ReadUserData(); });
}

void TNotifyMachineProxy::DoWriteUserData(IInterface *Target)
{
    if (Target) {
        if (auto *client = Supports<INotifyUserData>(Target))
            client->WriteUserData();
        return;
    }
    NotifyAll<INotifyUserData>([](auto *c) { c->WriteUserData(); });
}

// --- TAbstractMachine -----------------------------------------------------------------------------

TAbstractMachine::TAbstractMachine(QObject *AOwner)
    : TComponentListComponent(AOwner)
    , FAxes(std::make_unique<TMachineAxes>())
    , FBackImage(std::make_unique<TImageFileData>(this))
    , FTables(std::make_unique<TMachineTables>())
    , FProxy(this, QStringLiteral("TNotifyMachineProxy"))
{
    // Without these owners Machine would throw for every axis and table, and SetDefPos would
    // report nothing.
    FAxes->SetOwnerIntf(this);
    FTables->SetOwnerIntf(this);
}

TAbstractMachine::~TAbstractMachine()
{
    // Clients must have left; a destructor cannot raise, so a broken contract is reported.
    if (FProxy.ClientCount() > 0)
        qCritical("%s.Destroy: ClientCount > 0", metaObject()->className());
    // Clients are told while axes, picture and tables still exist. The aggregates go next, ahead
    // of the parts the machine holds itself.
    FProxy.NotifyDeletion(this);
    ClearItems();
    FAxes.reset();
    FBackImage.reset();
    FTables.reset();
}

void TAbstractMachine::SetMachineName(const QString &Value)
{
    if (Value == FMachineName)
        return;
    FMachineName = Value;
    FProxy.NotifyDisplayCaption(this);
}

// Raises the counter before returning it, so the same number is not given out twice in a row.
int TAbstractMachine::GetNextEdgeId()
{
    return ++FLastEdgeId;
}

// Numbers run on from table to table: 3 zero points on the first and 2 on the second get 1 to 3
// and 4 to 5. Adding, deleting or moving one can shift all later numbers, so Changed and Loaded
// renumber everything.
void TAbstractMachine::NumberOffsets()
{
    int counter = 0;
    for (int t = 0; t < FTables->Count(); ++t) {
        TMachineEdges *edges = FTables->Table(t)->Edges();
        for (int e = 0; e < edges->Count(); ++e)
            edges->Edge(e)->SetOffsetID(++counter);
    }
}

// Takes ownership of Unit. A negative Index, or one past the end, leaves it last. Index is applied
// to children(), so it counts all QObject children of the machine.
void TAbstractMachine::InsertUnit(std::unique_ptr<QObject> Unit, int Index)
{
    EK_ASSERT(Unit != nullptr);
    QObject *unit = Unit.get();
    // Done before the unit joins the machine, so that its identifiers are checked against those
    // already there.
    MakeIdentifiersUnique(dynamic_cast<IInterface *>(unit), this);
    AddComponent(std::move(Unit));
    if (Index >= 0) {
        // Qt keeps children in insertion order; re-parent the ones behind Index.
        const QList<QObject *> owned = children();
        // Works on a copy of the child list, since re-parenting changes the original. With A, B,
        // C, a new D and Index 1, B and C are appended again in turn, which gives A, D, B, C.
        for (qsizetype i = Index; i < owned.size(); ++i)
            if (owned[i] != unit) {
                owned[i]->setParent(nullptr);
                owned[i]->setParent(this);
            }
    }
    // Goes through the whole machine and therefore needs the unit in place. Clients are told last,
    // when identifiers and order are final.
    RenewDuplicatePlaceIdentifiers(this);
    FProxy.NotifySubStructure(this);
}

std::unique_ptr<QObject> TAbstractMachine::CreateSubItem(TEkComponentFactory *Factory)
{
    EK_ASSERT_MSG(Factory != nullptr, QStringLiteral("TAbstractMachine.CreateSubItem: TypeToke nil invalid!"));
    // Created without an owner, so the returned pointer alone holds the unit until InsertUnit
    // hands it to the machine.
    return std::unique_ptr<QObject>(Factory->CreateComponent(nullptr));
}

IInterface *TAbstractMachine::DoInsertItemType(TEkComponentFactory *Factory, int Index)
{
    std::unique_ptr<QObject> unit = CreateSubItem(Factory);
    // Taken before the unit is moved away. If the product offers no IInterface, the result is null
    // and the unit is destroyed on return.
    auto *item = dynamic_cast<IInterface *>(unit.get());
    if (!item) {
        FProxy.NotifySubStructure(this);
        return nullptr;
    }
    InsertUnit(std::move(unit), Index); // tells the clients
    return item;
}

IInterface *TAbstractMachine::AddItemType(TEkComponentFactory *Factory)
{
    EK_ASSERT_MSG(Factory != nullptr, QStringLiteral("TAbstractMachine.AddItemType: TypeToken nil invalid!"));
    return DoInsertItemType(Factory, -1);
}

IInterface *TAbstractMachine::InsertItemType(TEkComponentFactory *Factory, int Index)
{
    EK_ASSERT_MSG(Factory != nullptr, QStringLiteral("TAbstractMachine.InsertItemType: TypeToken nil invalid!"));
    return DoInsertItemType(Factory, Index);
}

std::vector<TFactoryEntry> TAbstractMachine::GetItemTypes() const
{
    std::vector<TFactoryEntry> types;
    AggregateFactoryList().FillStrings(types);
    return types;
}

// Offers the same types at every position. The factory pointer serves as the token that
// AddSubItemType and InsertSubItemType expect back.
std::vector<TSubItemType> TAbstractMachine::SubItemTypes(int Index)
{
    Q_UNUSED(Index);
    std::vector<TSubItemType> types;
    for (const TFactoryEntry &entry : GetItemTypes())
        types.push_back({ entry.Name, entry.Factory });
    return types;
}

IInterface *TAbstractMachine::AddSubItemType(const void *TypeToken)
{
    // TypeToken must come from SubItemTypes: it is turned back into a factory without a check, and
    // only null is caught, by the assertion in AddItemType.
    return AddItemType(static_cast<TEkComponentFactory *>(const_cast<void *>(TypeToken)));
}

IInterface *TAbstractMachine::InsertSubItemType(const void *TypeToken, int Index)
{
    return InsertItemType(static_cast<TEkComponentFactory *>(const_cast<void *>(TypeToken)), Index);
}

QString TAbstractMachine::QueryType() const
{
    return QCoreApplication::translate("TAbstractMachine", "Aggregat");
}

// NewIndex is the position after the unit has been taken out: moving index 0 of A, B, C, D to 2
// gives B, C, A, D.
void TAbstractMachine::MoveItem(int Index, int NewIndex)
{
    const int count = SubItemCount();
    EK_ASSERT(Index >= 0 && Index < count && NewIndex >= 0 && NewIndex < count);
    QObject *unit = Component(Index);
    QList<QObject *> order;
    // The full order is collected first, because Component(i) would give other results once
    // re-parenting has begun.
    for (int i = 0; i < count; ++i)
        if (i != Index)
            order.append(Component(i));
    order.insert(NewIndex, unit);
    // Qt keeps children in insertion order: re-append them in the new one.
    for (QObject *child : order) {
        child->setParent(nullptr);
        child->setParent(this);
    }
    FProxy.NotifySubStructure(this);
}

bool TAbstractMachine::CanAcceptComponent(QObject *Component) const
{
    EK_ASSERT_MSG(Component != nullptr, QStringLiteral("Assertion fehlgeschlagen"));
    // A unit already in the machine can be moved whatever the factories offer; one from elsewhere
    // must be of a class they can create.
    if (Component->parent() == this)
        return true;
    return AggregateFactoryList().CanCreate(*Component->metaObject());
}

// With Perform false this only answers whether the component would be taken. Otherwise it moves a
// unit of this machine or takes one over from its former owner.
bool TAbstractMachine::AcceptComponent(QObject *AComponent, int Index, bool Perform)
{
    if (!CanAcceptComponent(AComponent))
        return false;
    if (!Perform)
        return true;
    if (AComponent->parent() == this) {
        const int from = IndexOfSubItem(dynamic_cast<IInterface *>(AComponent));
        // A negative or too large Index means the end: with 4 units an Index of 9 becomes 3.
        const int to = Index < 0 || Index >= SubItemCount() ? SubItemCount() - 1 : Index;
        if (from >= 0 && from != to)
            MoveItem(from, to);
        return true;
    }
    QObject *oldOwner = AComponent->parent();
    AComponent->setParent(nullptr);
    // The component has left its old owner by now, so that owner's clients see the shorter list.
    // The machine is tested first because it is also a TComponentListComponent but reports through
    // its own proxy.
    if (auto *machine = dynamic_cast<TAbstractMachine *>(oldOwner))
        machine->MachineNotifier().NotifySubStructure(machine);
    else if (auto *list = dynamic_cast<TComponentListComponent *>(oldOwner))
        list->Notifier().NotifySubStructure(list);
    // The raw pointer may be wrapped because its parent was cleared above; InsertUnit then passes
    // ownership to this machine.
    InsertUnit(std::unique_ptr<QObject>(AComponent), Index);
    return true;
}

// Copies axes, background picture, name, tables and standard tools, but no aggregates. Source must
// be another machine, since AssignItems empties the target first.
void TAbstractMachine::Assign(const TAbstractMachine &Source)
{
    FAxes->AssignItems(*Source.FAxes);
    FBackImage->Assign(*Source.FBackImage);
    SetMachineName(Source.FMachineName);
    FTables->AssignItems(*Source.FTables);
    FValidStandardTools = Source.FValidStandardTools;
}

void TAbstractMachine::ClearBeforeLoad()
{
    ClearItems();
    FTables->Clear();
    FAxes->Clear();
    FBackImage->Clear();
    SetMachineName(QString());
}

void TAbstractMachine::LoadFromData(const QByteArray &Data)
{
    // The old content is gone before reading starts, so a failure while reading does not bring it
    // back. Clients get one structure notification after all units are in.
    ClearBeforeLoad();
    ComponentFromData(Data, *this);
    FProxy.NotifySubStructure(this);
}

QByteArray TAbstractMachine::SaveToData()
{
    return ComponentToData(*this, false);
}

IMachineAxis *TAbstractMachine::GetAxis(int Index)
{
    return FAxes->Axis(Index);
}

IMachineTable *TAbstractMachine::GetTable(int Index)
{
    return FTables->Table(Index);
}

void TAbstractMachine::ReadUserData()
{
    FProxy.DoReadUserData(nullptr);
}

void TAbstractMachine::WriteUserData()
{
    FProxy.DoWriteUserData(nullptr);
}

void TAbstractMachine::Changed()
{
    NumberOffsets();
    FProxy.NotifyMachine(this);
}

// The first axis of the category counts. A category without an axis gives 0, the same as an axis
// standing at 0.
double TAbstractMachine::AxisValue(TAxisCategory Category)
{
    for (int i = 0; i < FAxes->Count(); ++i)
        if (FAxes->Axis(i)->AxisCategory() == static_cast<int>(Category))
            return FAxes->Axis(i)->GetDefPos();
    return 0;
}

// Sends the values of all categories and marks them all as changed, whichever axis was set, so a
// client can take over the set as a whole.
void TAbstractMachine::AxisValueChanged()
{
    TAxisSet changed;
    TAxisValues values;
    for (int c = 0; c < cAxisCategoryCount; ++c) {
        values.Values[c] = AxisValue(static_cast<TAxisCategory>(c));
        changed.set(static_cast<size_t>(c));
    }
    FProxy.DoNotifyAxisValues(nullptr, changed, values);
}

QString TAbstractMachine::GetFriendlyClassName()
{
    return QCoreApplication::translate("TAbstractMachine", "Maschinendaten");
}

void TAbstractMachine::SetConfigMode(bool Value)
{
    if (Value == FConfigMode)
        return;
    FConfigMode = Value;
    FProxy.NotifySubStructure(this);
}

void TAbstractMachine::DisplayGraphicsChanged(IInterface *Sender)
{
    // Other senders are ignored; only the machine's own background picture changes its graphics.
    if (SameObject(Sender, FBackImage.get()))
        FProxy.NotifyDisplayGraphics(this);
}

QString TAbstractMachine::GetDisplayCaption()
{
    return FMachineName.isEmpty() ? objectName() : FMachineName;
}

// The new client at once receives the machine and zero point notifications, addressed to it alone.
// It must therefore be ready for both calls before it registers.
void TAbstractMachine::RegisterNotify(IInterface *Client)
{
    FProxy.RegisterNotify(Client);
    FProxy.DoNotifyMachine(Client, this);
    FProxy.DoNotifyMachineEdges(Client, this);
}

// Clients have to call this before the machine is destroyed; the destructor reports any that
// remain.
void TAbstractMachine::DeregisterNotify(IInterface *Client)
{
    FProxy.DeregisterNotify(Client);
}

void TAbstractMachine::Loaded()
{
    // The base class finishes first, then the zero points are numbered, so clients told afterwards
    // find valid offset ids.
    TComponentListComponent::Loaded();
    NumberOffsets();
    FProxy.NotifyMachine(this);
    FProxy.NotifyMachineEdges(this);
}

TStandardMachine::TStandardMachine(QObject *AOwner)
    : TAbstractMachine(AOwner)
{
}

void RegisterCfgMachineClasses()
{
    // The base classes are registered first. A new part class of the machine needs its own line
    // below to be known to the registry.
    RegisterCfgBaseClasses();
    auto &registry = TEkComponentRegistry::Instance();
    registry.RegisterClass<TMachineAxis>();
    registry.RegisterClass<TMachineEdge>();
    registry.RegisterClass<TMachineField>();
    registry.RegisterClass<TMachineConsole>();
    registry.RegisterClass<TMachineTable>();
    registry.RegisterClass<TImageDataItem>();
    registry.RegisterClass<TStandardMachine>();
}
