#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkExceptions.h"
#include "Common/EkGlobalUtilities.h"
#include "Geometry/EkGeometryObjects.h"

#include <QChildEvent>
#include <QFile>
#include <cmath>

namespace
{
// Counts read from files that enlarge arrays: each entry takes at least two bytes.
void CheckAggregateStreamCount(TEkReader &Reader, qint64 Count)
{
    if (Count < 0 || Count > Reader.Binary().Remaining() / 2)
        throw EReadError(QStringLiteral("Invalid property value"));
}

bool SameWorkOffset(const TVektor &A, const TVektor &B)
{
    return std::fabs(A.x - B.x) < 0.001 && std::fabs(A.y - B.y) < 0.001 && std::fabs(A.z - B.z) < 0.001;
}
} // namespace

// --- TCustomAggregate ---------------------------------------------------------------------------

TCustomAggregate::TCustomAggregate(QObject *AOwner)
    : TComponentListComponent(nullptr)
    , FImage(std::make_unique<TImageFileData>(this))
    , FGeoObject(std::make_unique<TEkGeoObject>(this))
    , FRotImageData(std::make_unique<TImageFileData>(this))
{
    if (AOwner) {
        setParent(AOwner);
        LinkToOwner();
    }
    FCaption = FriendlyName();
}

TCustomAggregate::~TCustomAggregate()
{
    BeforeDestruction();
}

void TCustomAggregate::LinkToOwner()
{
    if (IGeoObject *ownerGeo = GeoObjectOf(dynamic_cast<IInterface *>(parent())))
        FGeoObject->SetParent(ownerGeo);
}

void TCustomAggregate::ReadFinished()
{
    LinkToOwner();
}

void TCustomAggregate::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    Notifier().NotifyDisplayCaption(this);
}

bool TCustomAggregate::GetAxisControl(int Category)
{
    if (Category < 0 || Category > 15)
        return false;
    return (FAxes.toInt() & (1 << Category)) != 0;
}

void TCustomAggregate::SetAxisControl(int Category, bool Value)
{
    if (Category < 0 || Category > 15)
        return;
    const auto bit = static_cast<OvCfgAxes::TAxisSetElement>(1u << Category);
    FAxes.setFlag(bit, Value);
}

QObject *TCustomAggregate::ImageComponent() const
{
    return FImage.get();
}

QObject *TCustomAggregate::GeoObjectComponent() const
{
    return FGeoObject.get();
}

IGeoObject *TCustomAggregate::GetGeoObject()
{
    return FGeoObject.get();
}

TKontur *TCustomAggregate::GetKontur()
{
    return FImage->GetKontur();
}

double TCustomAggregate::GetOffsetX() const { return FGeoObject->OffsetX() + GetWorkOffsetActive().x; }
double TCustomAggregate::GetOffsetY() const { return FGeoObject->OffsetY() + GetWorkOffsetActive().y; }
double TCustomAggregate::GetOffsetZ() const { return FGeoObject->OffsetZ() + GetWorkOffsetActive().z; }
void TCustomAggregate::SetOffsetX(double Value) { FGeoObject->SetOffsetX(Value - GetWorkOffsetActive().x); }
void TCustomAggregate::SetOffsetY(double Value) { FGeoObject->SetOffsetY(Value - GetWorkOffsetActive().y); }
void TCustomAggregate::SetOffsetZ(double Value) { FGeoObject->SetOffsetZ(Value - GetWorkOffsetActive().z); }
double TCustomAggregate::GetRotation() const { return FGeoObject->Rotation(); }
void TCustomAggregate::SetRotation(double Value) { FGeoObject->SetRotation(Value); }
double TCustomAggregate::GetSlope() const { return FGeoObject->Slope(); }
void TCustomAggregate::SetSlope(double Value) { FGeoObject->SetSlope(Value); }

TVektor TCustomAggregate::GetWorkOffset(int Index)
{
    return FWorkOffset.at(static_cast<size_t>(Index - 1));
}

TVektor TCustomAggregate::GetWorkOffsetActive() const
{
    if (FWorkOffsetCount <= 0 || FWorkOffsetSelected <= 0 || FWorkOffsetSelected > FWorkOffsetCount)
        return TVektor {};
    return FWorkOffset[static_cast<size_t>(FWorkOffsetSelected - 1)];
}

void TCustomAggregate::SetWorkOffsetCount(int Value)
{
    if (Value == FWorkOffsetCount)
        return;
    FWorkOffsetCount = std::max(0, Value);
    FWorkOffset.resize(static_cast<size_t>(FWorkOffsetCount), TVektor {});
}

void TCustomAggregate::SetWorkOffset(int Index, const TVektor &Value)
{
    TVektor &stored = FWorkOffset.at(static_cast<size_t>(Index - 1));
    if (SameWorkOffset(stored, Value))
        return;
    stored = Value;
    if (Index == FWorkOffsetSelected)
        Notifier().NotifyGeometry(this);
}

void TCustomAggregate::SetWorkOffsetSelected(int Value)
{
    if (Value == FWorkOffsetSelected)
        return;
    FWorkOffsetSelected = Value;
    Notifier().NotifyGeometry(this);
}

void TCustomAggregate::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Notifier().NotifyEnabled(this);
    Notifier().NotifyVisible(this);
}

QString TCustomAggregate::GetEditClassName()
{
    return FEditClassName.isEmpty() ? ClassName(*this) : FEditClassName;
}

IInterface *TCustomAggregate::GetParent()
{
    return dynamic_cast<IInterface *>(parent());
}

void TCustomAggregate::GeometryChanged(IInterface *Sender)
{
    if (SameInterface<IGeoObject>(Sender, static_cast<IGeoObject *>(FGeoObject.get())))
        Notifier().NotifyGeometry(this);
}

void TCustomAggregate::DisplayGraphicsChanged(IInterface *Sender)
{
    if (SameInterface<IImageData>(Sender, static_cast<IImageData *>(FImage.get()))
        || SameInterface<IImageData>(Sender, static_cast<IImageData *>(FRotImageData.get())))
        Notifier().NotifyDisplayGraphics(this);
}

IInterface *TCustomAggregate::AddItemType(const void *TypeToken)
{
    EK_ASSERT_MSG(TypeToken != nullptr, QStringLiteral("TCustomAggregate.AddItemType: TypeToken nil not allowed!"));
    return DoInsertItemType(TypeToken, -1);
}

IInterface *TCustomAggregate::InsertItemType(const void *TypeToken, int Index)
{
    EK_ASSERT_MSG(TypeToken != nullptr, QStringLiteral("TCustomAggregate.InsertItemType: TypeToken nil not allowed"));
    return DoInsertItemType(TypeToken, Index);
}

IInterface *TCustomAggregate::CreateSubItem(const void *TypeToken)
{
    Q_UNUSED(TypeToken);
    return nullptr;
}

IInterface *TCustomAggregate::DoInsertItemType(const void *TypeToken, int Index)
{
    IInterface *item = CreateSubItem(TypeToken);
    auto *component = dynamic_cast<QObject *>(item);
    if (!component)
        return nullptr;
    component->setParent(this);
    LinkGeoObject(this, item, true);
    if (Index >= 0) {
        // Qt keeps children in insertion order: re-append the ones that follow.
        QList<QObject *> children;
        GetChildren(children);
        children.removeAll(component);
        for (int i = static_cast<int>(Index); i < children.size(); ++i) {
            children[i]->setParent(nullptr);
            children[i]->setParent(this);
        }
    }
    Notifier().NotifySubStructure(this);
    return item;
}

bool TCustomAggregate::IsOwnPart(const QObject *Child) const
{
    Q_UNUSED(Child);
    return false;
}

bool TCustomAggregate::GetChildren(QList<QObject *> &Children) const
{
    Children.clear();
    for (QObject *child : children())
        if (!IsOwnPart(child))
            Children.append(child);
    return true;
}

void TCustomAggregate::childEvent(QChildEvent *Event)
{
    TComponentListComponent::childEvent(Event);
    // A child unit's placement is relative to this unit while it belongs here.
    if (Event->added()) {
        if (IGeoObject *geo = GeoObjectOf(dynamic_cast<IInterface *>(Event->child())))
            if (FGeoObject && geo != FGeoObject.get())
                geo->SetParent(FGeoObject.get());
    } else if (Event->removed()) {
        if (IGeoObject *geo = GeoObjectOf(dynamic_cast<IInterface *>(Event->child())))
            if (FGeoObject && geo->GetParent() == FGeoObject.get())
                geo->SetParent(nullptr);
    }
}

bool TCustomAggregate::CopyTo(IInterface *Sink, int Index, bool Perform)
{
    auto *sink = Supports<IComponentSink>(Sink);
    if (!sink)
        return false;
    if (!Perform)
        return sink->AcceptComponent(this, Index, false);
    std::unique_ptr<QObject> copy = CloneComponent(this);
    if (!sink->AcceptComponent(copy.get(), Index, true))
        return false; // the refused copy is freed here
    (void)copy.release(); // the sink owns it now
    return true;
}

bool TCustomAggregate::MoveTo(IInterface *Sink, int Index, bool Perform)
{
    auto *sink = Supports<IComponentSink>(Sink);
    return sink && sink->AcceptComponent(this, Index, Perform);
}

QByteArray TCustomAggregate::SaveToData()
{
    return ComponentToData(*this);
}

void TCustomAggregate::Assign(QObject *Source)
{
    auto *source = dynamic_cast<TCustomAggregate *>(Source);
    if (!source)
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                                .arg(Source ? QString::fromLatin1(Source->metaObject()->className())
                                            : QStringLiteral("nil"),
                                    QString::fromLatin1(metaObject()->className())));
    SetCaption(source->FCaption);
    FImage->Assign(*source->FImage);
    FGeoObject->Assign(source->FGeoObject.get());
    FEnabled = source->FEnabled;
    FAxes = source->FAxes;
    FDustControlPos = source->FDustControlPos;
    SetWorkOffsetCount(source->FWorkOffsetCount);
    for (int i = 1; i <= FWorkOffsetCount; ++i)
        SetWorkOffset(i, source->FWorkOffset[static_cast<size_t>(i - 1)]);
}

bool TCustomAggregate::IsPropertyStored(const QString &Name) const
{
    // The dust-control position belongs to driven units.
    return Name != QLatin1String("DustControlPos");
}

void TCustomAggregate::DefineProperties(TEkFiler &Filer)
{
    Filer.DefineProperty(
        QStringLiteral("WorkOffset"),
        [this](TEkReader &Reader) {
            const int selected = FWorkOffsetSelected;
            FWorkOffsetSelected = 0;
            try {
                SetWorkOffsetCount(0);
                Reader.ReadListBegin();
                while (!Reader.EndOfList()) {
                    Reader.ReadListBegin();
                    TVektor value;
                    value.x = Reader.ReadFloat();
                    value.y = Reader.ReadFloat();
                    value.z = Reader.ReadFloat();
                    Reader.ReadListEnd();
                    SetWorkOffsetCount(FWorkOffsetCount + 1);
                    FWorkOffset.back() = value;
                }
                Reader.ReadListEnd();
            } catch (...) {
                FWorkOffsetSelected = selected;
                throw;
            }
            FWorkOffsetSelected = selected;
        },
        [this](TEkWriter &Writer) {
            Writer.WriteListBegin();
            for (const TVektor &value : FWorkOffset) {
                Writer.WriteListBegin();
                Writer.WriteFloat(value.x);
                Writer.WriteFloat(value.y);
                Writer.WriteFloat(value.z);
                Writer.WriteListEnd();
            }
            Writer.WriteListEnd();
        },
        FWorkOffsetCount > 0);
    const bool hasOem = std::any_of(FOemData.begin(), FOemData.end(), [](int v) { return v != 0; });
    Filer.DefineProperty(
        QStringLiteral("OemData"),
        [this](TEkReader &Reader) {
            Reader.ReadListBegin();
            const qint64 count = Reader.ReadInteger();
            CheckAggregateStreamCount(Reader, count);
            // The list never shrinks on reading.
            if (static_cast<size_t>(count) > FOemData.size())
                FOemData.resize(static_cast<size_t>(count));
            for (qint64 i = 0; i < count; ++i)
                FOemData[static_cast<size_t>(i)] = static_cast<int>(Reader.ReadInteger());
            Reader.ReadListEnd();
        },
        [this](TEkWriter &Writer) {
            Writer.WriteListBegin();
            Writer.WriteInteger(static_cast<qint64>(FOemData.size()));
            for (int value : FOemData)
                Writer.WriteInteger(value);
            Writer.WriteListEnd();
        },
        hasOem);
}

// --- TCustomDrive -------------------------------------------------------------------------------

TCustomDrive::TCustomDrive(QObject *AOwner)
    : TCustomAggregate(AOwner)
{
    SetAxes(Axes() | OvCfgAxes::cAxisX1 | OvCfgAxes::cAxisY1 | OvCfgAxes::cAxisZ1);
}

bool TCustomDrive::IsPropertyStored(const QString &Name) const
{
    Q_UNUSED(Name);
    return true;
}

// --- Factories -----------------------------------------------------------------------------------

TAggregateFactory::TAggregateFactory(const QMetaObject *AClass, TCreator ACreator)
    : FClass(AClass)
    , FCreator(std::move(ACreator))
{
    EK_ASSERT(FClass != nullptr && FCreator);
}

QString TAggregateFactory::GetFriendlyName() const
{
    const std::unique_ptr<TCustomAggregate> sample(FCreator(nullptr));
    return sample->FriendlyName();
}

QString TAggregateFactory::GetName() const
{
    return QString::fromLatin1(FClass->className());
}

QObject *TAggregateFactory::CreateComponent(QObject *AOwner)
{
    return FCreator(AOwner); // owned by AOwner (Qt parent) or by the caller
}

TAggregateFactoryList::~TAggregateFactoryList()
{
    for (const auto &factory : FOwned)
        UnregisterFactory(factory.get());
}

void TAggregateFactoryList::RegisterAggregateFactory(std::unique_ptr<TAggregateFactory> AFactory)
{
    UnregisterAggregateClass(AFactory->AggregateClass());
    RegisterFactory(AFactory.get());
    FOwned.push_back(std::move(AFactory));
}

void TAggregateFactoryList::UnregisterAggregateClass(const QMetaObject &AClass)
{
    const auto found = std::find_if(FOwned.begin(), FOwned.end(), [&AClass](const auto &f) {
        return f->GetName() == QLatin1String(AClass.className());
    });
    if (found == FOwned.end())
        return;
    UnregisterFactory(found->get());
    FOwned.erase(found);
}

bool TAggregateFactoryList::CanCreate(const QMetaObject &AClass) const
{
    return std::any_of(FOwned.begin(), FOwned.end(), [&AClass](const auto &f) { return f->CanCreate(AClass); });
}

TAggregateFactoryList &AggregateFactoryList()
{
    static TAggregateFactoryList instance;
    return instance;
}

// --- Magazine register ---------------------------------------------------------------------------

void TMagazineList::AddMagazine(IMagazine *Magazine)
{
    FMagazines.push_back(Magazine);
}

void TMagazineList::RemoveMagazine(IMagazine *Magazine)
{
    const auto found = std::find(FMagazines.begin(), FMagazines.end(), Magazine);
    if (found != FMagazines.end())
        FMagazines.erase(found);
}

void TMagazineList::InsertMagazine(int Index, IMagazine *Magazine)
{
    if (Index < 0 || Index > MagazineCount())
        throw EListError(Index);
    FMagazines.insert(FMagazines.begin() + Index, Magazine);
}

IMagazine *TMagazineList::GetMagazine(int Index) const
{
    if (Index < 0 || Index >= MagazineCount())
        throw EListError(Index);
    return FMagazines[static_cast<size_t>(Index)];
}

int TMagazineList::IndexOf(IMagazine *Magazine) const
{
    const auto found = std::find(FMagazines.begin(), FMagazines.end(), Magazine);
    return found == FMagazines.end() ? -1 : static_cast<int>(found - FMagazines.begin());
}

TMagazineRegister::TMagazineRegister()
    : FNotifier(nullptr, QStringLiteral("TMagazineRegister"))
{
}

void TMagazineRegister::TellAdded(IMagazine *Magazine)
{
    FNotifier.IterateClients([Magazine](IInterface *Client) {
        if (auto *client = Supports<INotifyMagazine>(Client))
            client->MagazineAdded(Magazine);
    });
}

void TMagazineRegister::AddMagazine(IMagazine *Magazine)
{
    TMagazineList::AddMagazine(Magazine);
    TellAdded(Magazine);
}

void TMagazineRegister::InsertMagazine(int Index, IMagazine *Magazine)
{
    TMagazineList::InsertMagazine(Index, Magazine);
    TellAdded(Magazine);
}

void TMagazineRegister::RemoveMagazine(IMagazine *Magazine)
{
    FNotifier.IterateClients([Magazine](IInterface *Client) {
        if (auto *client = Supports<INotifyMagazine>(Client))
            client->MagazineRemoved(Magazine);
    });
    TMagazineList::RemoveMagazine(Magazine);
}

TMagazineRegister &MagazineRegister()
{
    static TMagazineRegister instance;
    return instance;
}

// --- TCustomSpindle -----------------------------------------------------------------------------

TCustomSpindle::TCustomSpindle(QObject *AOwner)
    : TCustomDrive(AOwner)
    , FIdentifier(NewIdentifier())
{
}

TCustomSpindle::~TCustomSpindle()
{
    SetAbstractTool(nullptr);
}

std::unique_ptr<TNotifyProxy> TCustomSpindle::CreateNotifier()
{
    return std::make_unique<TNotifyToolPlaceProxy>(this);
}

TNotifyToolPlaceProxy &TCustomSpindle::ToolNotifier()
{
    return static_cast<TNotifyToolPlaceProxy &>(Notifier());
}

QString TCustomSpindle::GetIdentifier()
{
    if (FIdentifier.isEmpty())
        FIdentifier = NewIdentifier();
    return FIdentifier;
}

bool TCustomSpindle::HoldsTool(IInterface *Obj)
{
    return SameObject(Obj, FAbstractTool);
}

void TCustomSpindle::ReleaseTool(IAbstractTool *Tool)
{
    if (HoldsTool(Tool))
        SetAbstractTool(nullptr);
}

void TCustomSpindle::InstanceChanged(IInterface *Sender, IInterface *NewInstance)
{
    if (SameObject(Sender, FAbstractTool))
        if (auto *tool = Supports<IAbstractTool>(NewInstance))
            SetAbstractTool(tool);
}

void TCustomSpindle::DisplayCaptionChanged(IInterface *Sender)
{
    if (SameObject(Sender, FAbstractTool))
        Notifier().NotifyDisplayCaption(this);
}

void TCustomSpindle::Deleted(IInterface *Sender)
{
    if (SameObject(Sender, FAbstractTool))
        SetAbstractTool(nullptr);
}

QString TCustomSpindle::GetDisplayCaption()
{
    if (auto *caption = Supports<IDisplayCaption>(FAbstractTool))
        return Caption().isEmpty() ? caption->GetDisplayCaption()
                                   : Caption() + QStringLiteral(": ") + caption->GetDisplayCaption();
    return Caption();
}

void TCustomSpindle::DoSetTool(IAbstractTool *Tool)
{
    if (Tool == FAbstractTool)
        return;
    IAbstractTool *old = FAbstractTool;
    FAbstractTool = Tool;
    if (old) {
        if (IGeoObject *geo = GeoObjectOf(old))
            geo->SetParent(nullptr);
        old->RemoveHost(this);
        SetNotifyRegistration(old, this, false);
    }
    if (Tool) {
        SetNotifyRegistration(Tool, this, true);
        Tool->AddHost(this);
        if (IGeoObject *geo = GeoObjectOf(Tool))
            geo->SetParent(GeoObject());
    }
    ToolNotifier().NotifyDisplayCaption(this);
    ToolNotifier().NotifySubStructure(this);
    ToolNotifier().NotifyToolChange(this);
}

bool TCustomSpindle::CanHostTool(IAbstractTool *Tool)
{
    Q_UNUSED(Tool);
    return false;
}

bool TCustomSpindle::TurnFits(bool ToolLeft, bool ToolRight) const
{
    const bool left = GetTurnLeft();
    const bool right = GetTurnRight();
    return left == right || ToolLeft == ToolRight || (left && ToolLeft) || (right && ToolRight);
}

// --- TCustomFixedSpindle ------------------------------------------------------------------------

TCustomFixedSpindle::TCustomFixedSpindle(QObject *AOwner)
    : TCustomSpindle(AOwner)
{
    InitCaption();
}

void TCustomFixedSpindle::DoSetTool(IAbstractTool *Tool)
{
    IAbstractTool *hosted = Tool;
    if (auto *custom = Supports<ICustomTool>(Tool))
        hosted = custom;
    TCustomSpindle::DoSetTool(hosted);
    if (auto *cylinder = Supports<ICylinderTool>(GetAbstractTool()))
        SetToolTipLength(cylinder->Length());
    else
        SetToolTipLength(0);
}

bool TCustomFixedSpindle::CanHostTool(IAbstractTool *Tool)
{
    if (GetAbstractTool() && GetToolLocked())
        return false;
    auto *tool = Supports<ICustomTool>(Tool);
    return tool && TurnFits(tool->GetTurnLeft(), tool->GetTurnRight());
}

double TCustomFixedSpindle::GetToolTipLength() const
{
    if (auto *cylinder = Supports<ICylinderTool>(GetAbstractTool()))
        return cylinder->Length();
    return FToolTipLength;
}

void TCustomFixedSpindle::SetToolTipLength(double Value)
{
    if (auto *cylinder = Supports<ICylinderTool>(GetAbstractTool())) {
        // Only a tool that exists once takes the length of the spindle it sits in.
        if (cylinder->GetIsSingleton() && cylinder->Length() != Value) {
            cylinder->SetLength(Value);
            ToolNotifier().NotifyPlaceDataChange(this);
        }
        return;
    }
    if (Value == FToolTipLength)
        return;
    FToolTipLength = Value;
    ToolNotifier().NotifyPlaceDataChange(this);
}

void TCustomFixedSpindle::SetToolTipBaseOffset(double Value)
{
    if (Value == FToolTipBaseOffset)
        return;
    FToolTipBaseOffset = Value;
    ToolNotifier().NotifyPlaceDataChange(this);
}

void TCustomFixedSpindle::Assign(QObject *Source)
{
    TCustomAggregate::Assign(Source);
    if (auto *source = qobject_cast<TCustomFixedSpindle *>(Source)) {
        FToolPlaceNr = source->FToolPlaceNr;
        FToolTipBaseOffset = source->FToolTipBaseOffset;
        FToolTipLength = source->FToolTipLength;
    }
}

TFixedSpindle::TFixedSpindle(QObject *AOwner)
    : TCustomFixedSpindle(AOwner)
{
    GeoObject()->SetSlope(90);
}

TSlopedFixedSpindle::TSlopedFixedSpindle(QObject *AOwner)
    : TCustomFixedSpindle(AOwner)
{
    InitCaption();
}

// --- TChgSpindle --------------------------------------------------------------------------------

TChgSpindle::TChgSpindle(QObject *AOwner)
    : TCustomSpindle(AOwner)
{
    InitCaption();
    MagazineRegister().AddClient(this);
}

TChgSpindle::~TChgSpindle()
{
    MagazineRegister().RemoveClient(this);
    FMagazines.clear();
    FMagazineIds.clear();
}

QString TChgSpindle::GetToolPlaceNr() const
{
    if (auto *number = Supports<IToolPlaceNr>(FPlaceProxy))
        return number->GetToolPlaceNr();
    return {};
}

void TChgSpindle::SetToolPlaceNr(const QString &Value)
{
    if (auto *place = dynamic_cast<TAbstractPlace *>(FPlaceProxy))
        place->SetToolPlaceNr(Value);
}

IAbstractTool *TChgSpindle::GetAggregate()
{
    return Supports<ICustomChangeableAggregate>(GetAbstractTool());
}

void TChgSpindle::DoSetTool(IAbstractTool *Tool)
{
    IAbstractTool *hosted = Tool;
    if (auto *aggregate = Supports<ICustomChangeableAggregate>(Tool))
        hosted = aggregate;
    TCustomSpindle::DoSetTool(hosted);
}

bool TChgSpindle::CanHostTool(IAbstractTool *Tool)
{
    if (GetAbstractTool() && GetToolLocked())
        return false;
    auto *sense = Supports<IRotationSense>(Supports<ICustomChangeableAggregate>(Tool));
    return sense && TurnFits(sense->GetTurnLeft(), sense->GetTurnRight());
}

void TChgSpindle::AddMagazine(IMagazine *Value)
{
    FMagazines.push_back(Value);
}

void TChgSpindle::RemoveMagazine(IMagazine *Value)
{
    std::erase(FMagazines, Value);
}

void TChgSpindle::InsertMagazine(int Index, IMagazine *Value)
{
    if (Index < 0 || Index > MagazineCount())
        throw EListError(Index);
    FMagazines.insert(FMagazines.begin() + Index, Value);
}

void TChgSpindle::MagazineAdded(IMagazine *Magazine)
{
    if (std::find(FMagazines.begin(), FMagazines.end(), Magazine) != FMagazines.end())
        return;
    if (!FMagazineIds.isEmpty()) {
        auto *identifier = Supports<IIdentifier>(Magazine);
        if (!identifier)
            return;
        const QString id = identifier->GetIdentifier();
        for (int i = 0; i < FMagazineIds.size(); ++i)
            if (FMagazineIds[i].compare(id, Qt::CaseInsensitive) == 0) {
                FMagazineIds.removeAt(i);
                AddMagazine(Magazine);
                return;
            }
        return;
    }
    if (FMagazines.empty())
        AddMagazine(Magazine);
}

void TChgSpindle::MagazineRemoved(IMagazine *Magazine)
{
    RemoveMagazine(Magazine);
}

void TChgSpindle::ReadMagazines(TEkReader &Reader)
{
    FMagazines.clear();
    FMagazineIds.clear();
    Reader.ReadListBegin();
    while (!Reader.EndOfList())
        FMagazineIds.append(Reader.ReadString());
    Reader.ReadListEnd();
    TMagazineRegister &magazines = MagazineRegister();
    for (int i = 0; i < magazines.MagazineCount(); ++i)
        MagazineAdded(magazines.GetMagazine(i));
}

void TChgSpindle::DefineProperties(TEkFiler &Filer)
{
    TCustomSpindle::DefineProperties(Filer);
    Filer.DefineProperty(
        QStringLiteral("Magazines"), [this](TEkReader &Reader) { ReadMagazines(Reader); },
        [this](TEkWriter &Writer) {
            Writer.WriteListBegin();
            for (IMagazine *magazine : FMagazines)
                if (auto *identifier = Supports<IIdentifier>(magazine))
                    Writer.WriteString(identifier->GetIdentifier());
            Writer.WriteListEnd();
        },
        true);
}

// --- Aggregate file ------------------------------------------------------------------------------

void ExportAggregate(TCustomAggregate &Aggregate, const QString &FileName)
{
    SaveComponentToFile(FileName, &Aggregate, false);
}

bool ImportAggregate(const QString &FileName, IInterface *Target, int Index)
{
    auto *sink = Supports<IComponentSink>(Target);
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
    std::unique_ptr<QObject> component = ComponentFromData(file.readAll(), FileName);
    if (!sink || !sink->AcceptComponent(component.get(), Index, true))
        return false;
    (void)component.release(); // the target owns it now
    return true;
}

// --- Registration --------------------------------------------------------------------------------

void RegisterCfgAggregateClasses()
{
    TEkComponentRegistry &registry = TEkComponentRegistry::Instance();
    registry.RegisterClass<TCustomAggregate>();
    registry.RegisterClass<TCustomSpindle>();
    registry.RegisterClass<TCustomFixedSpindle>();
    registry.RegisterClass<TChgSpindle>();
    registry.RegisterClass<TFixedSpindle>();
    registry.RegisterClass<TSlopedFixedSpindle>();
}
