#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkComponentStream.h"
#include "Geometry/EkGeometryObjects.h"
#include "Geometry/EkKonturen.h"

// --- TCustomTool ----------------------------------------------------------------------------------

TCustomTool::TCustomTool(QObject *AOwner, bool AAutoCreateToolHolder)
    : TAbstractTool(AOwner)
    , FAutoCreateToolHolder(AAutoCreateToolHolder)
{
}

TCustomTool::~TCustomTool()
{
    BeforeDestruction();
    delete FToolHolder; // a Qt child of the tool; it goes before the tool's own parts
    FToolHolder = nullptr;
}

TInternalToolHolder *TCustomTool::ToolHolder()
{
    if (FToolHolder || GetAktHost() || !FAutoCreateToolHolder || Destroying())
        return FToolHolder;
    auto holder = std::make_unique<TInternalToolHolder>(this);
    if (!holder->CanAcceptTool(this))
        return nullptr;
    FToolHolder = holder.release(); // owned by this tool as its Qt child
    FitIntoToolHolder();
    ToolHolderCreated();
    return FToolHolder;
}

QObject *TCustomTool::ToolHolderComponent()
{
    return ToolHolder();
}

bool TCustomTool::HolderCarriesTool() const
{
    return FToolHolder && FToolHolder->GetTool() != nullptr;
}

ICustomChangeableAggregate *TCustomTool::AsChangeableAggregate()
{
    if (ToolHolder() && HolderCarriesTool())
        return FToolHolder;
    return nullptr;
}

void TCustomTool::FitIntoToolHolder()
{
    FToolHolder->SetAbstractTool(this);
    FToolHolder->SetToolLocked(true);
}

void TCustomTool::SetAktHost(ICfgToolHost *Host)
{
    ICfgToolHost *old = GetAktHost();
    TAbstractTool::SetAktHost(Host);
    if (!FToolHolder)
        return;
    if (old && SameObject(old, static_cast<ICfgToolHost *>(FToolHolder))) {
        if (old != Host)
            FToolHolder->PlaceNotifier().NotifyDeletion(FToolHolder);
    } else if (!GetAktHost() && !Destroying())
        FitIntoToolHolder();
}

void TCustomTool::ResetIdentifier()
{
    TAbstractTool::ResetIdentifier();
    if (FToolHolder)
        FToolHolder->ResetIdentifier();
}

bool TCustomTool::MatchIdentifier(const QString &Value)
{
    if (TAbstractTool::MatchIdentifier(Value))
        return true;
    return ToolHolder() && FToolHolder->MatchIdentifier(Value);
}

QStringList TCustomTool::MatchKeys()
{
    QStringList keys = TAbstractTool::MatchKeys();
    if (ToolHolder())
        keys += FToolHolder->MatchKeys();
    return keys;
}

void TCustomTool::RegisterTool()
{
    TAbstractTool::RegisterTool();
    if (!FToolHolder)
        return;
    TAbstractTool *other = ToolRegister().FindTool(FToolHolder->GetIdentifier());
    if (other && other != this)
        FToolHolder->ResetIdentifier();
}

bool TCustomTool::IsHosted()
{
    if (HolderCarriesTool())
        return FToolHolder->IsHosted();
    return TAbstractTool::IsHosted();
}

void TCustomTool::NotifyGraphics()
{
    Notifier().NotifyDisplayGraphics(this);
}

void TCustomTool::Assign(const TAbstractTool &Source)
{
    BeginUpdate();
    TAbstractTool::Assign(Source);
    if (const auto *source = dynamic_cast<const TCustomTool *>(&Source)) {
        SetCutEdges(source->FCutEdges);
        SetCuttingSpeed(source->FCuttingSpeed);
        SetEdgeFeed(source->FEdgeFeed);
        SetFeed(source->GetFeed());
        SetFeedMax(source->GetFeedMax());
        SetFeedMin(source->GetFeedMin());
        SetMaxDepth(source->FMaxDepth);
        SetOverlap(source->FOverlap);
        SetPocketWidth(source->FPocketWidth);
        SetSafetyDist(source->FSafetyDist);
        SetSafetyDistXY(source->FSafetyDistXY);
        SetSpeed(source->GetSpeed());
        SetSpeedMax(source->GetSpeedMax());
        SetSpeedMin(source->GetSpeedMin());
        SetToolTypeText(source->FToolType);
        SetTurnLeft(source->FTurnLeft);
        SetTurnRight(source->FTurnRight);
        SetEdgeAngle(source->FEdgeAngle);
        SetEdgeOverlap(source->FEdgeOverlap);
        SetMaxStepWidth(source->FMaxStepWidth);
    }
    EndUpdate();
}

// --- TCylinderTool -----------------------------------------------------------------------------

void TCylinderTool::SetDiameter(double V)
{
    if (V == FDiameter)
        return;
    FDiameter = V;
    Change();
    NotifyGraphics();
}

void TCylinderTool::SetDiameterWear(double V)
{
    if (V == FDiameterWear)
        return;
    FDiameterWear = V;
    Change();
}

void TCylinderTool::SetLength(double V)
{
    if (V == FLength)
        return;
    FLength = V;
    Change();
    NotifyGraphics();
}

void TCylinderTool::SetLengthWear(double V)
{
    if (V == FLengthWear)
        return;
    FLengthWear = V;
    Change();
}

void TCylinderTool::ToolHolderCreated()
{
    // The holder carries this tool and so gives its length already: set only when it
    // differs, so that a holder made while the tool is read keeps no length of its own
    // that the file did not give.
    if (ToolHolder()->GetToolTipLength() != FLength)
        ToolHolder()->SetToolTipLength(FLength);
}

void TCylinderTool::Assign(const TAbstractTool &Source)
{
    BeginUpdate();
    TCustomTool::Assign(Source);
    if (auto *source = dynamic_cast<const TCylinderTool *>(&Source)) {
        SetDiameter(source->FDiameter);
        SetDiameterWear(source->FDiameterWear);
        SetLength(source->FLength);
        SetLengthWear(source->FLengthWear);
    }
    EndUpdate();
}

TDrillTool::TDrillTool(QObject *AOwner)
    : TCustomDrillTool(AOwner, true)
{
    SetIsSingleton(true);
}

TDrillTemplate::TDrillTemplate(QObject *AOwner)
    : TCustomDrillTool(AOwner, false)
{
    SetIsSingleton(false);
}

TRouterTool::TRouterTool(QObject *AOwner)
    : TCylinderTool(AOwner, true)
{
    SetIsSingleton(true);
}

void TRouterTool::Assign(const TAbstractTool &Source)
{
    BeginUpdate();
    TCylinderTool::Assign(Source);
    if (auto *source = dynamic_cast<const TRouterTool *>(&Source))
        FUnterschneiden = source->FUnterschneiden;
    EndUpdate();
}

// --- TDiskTool ---------------------------------------------------------------------------------

void TDiskTool::SetBladeDiameter(double V)
{
    if (V == FBladeDiameter)
        return;
    FBladeDiameter = V;
    Change();
    NotifyGraphics();
}

void TDiskTool::SetBladeDiameterWear(double V)
{
    if (V == FBladeDiameterWear)
        return;
    FBladeDiameterWear = V;
    Change();
}

void TDiskTool::SetBladeWidth(double V)
{
    if (V == FBladeWidth)
        return;
    FBladeWidth = V;
    Change();
    NotifyGraphics();
}

void TDiskTool::SetEdgeWidth(double V)
{
    if (V == FEdgeWidth)
        return;
    FEdgeWidth = V;
    Change();
    NotifyGraphics();
}

void TDiskTool::SetEdgeWidthWear(double V)
{
    if (V == FEdgeWidthWear)
        return;
    FEdgeWidthWear = V;
    Change();
}

void TDiskTool::Assign(const TAbstractTool &Source)
{
    BeginUpdate();
    TCustomTool::Assign(Source);
    if (auto *source = dynamic_cast<const TDiskTool *>(&Source)) {
        SetBladeDiameter(source->FBladeDiameter);
        SetBladeDiameterWear(source->FBladeDiameterWear);
        SetBladeWidth(source->FBladeWidth);
        SetEdgeWidth(source->FEdgeWidth);
        SetEdgeWidthWear(source->FEdgeWidthWear);
    }
    EndUpdate();
}

TSawTool::TSawTool(QObject *AOwner)
    : TDiskTool(AOwner, false)
{
}

bool TCylinderToolFactory::IsCompatibleTo(TAbstractTool *ATool) const
{
    return dynamic_cast<TCylinderTool *>(ATool) != nullptr;
}

// --- TCustomChangeableAggregate --------------------------------------------------------------

TCustomChangeableAggregate::TCustomChangeableAggregate(QObject *AOwner)
    : TAbstractTool(AOwner)
    , FGeoObject(std::make_unique<TEkGeoObject>(this))
    , FImage(std::make_unique<TImageFileData>(this))
{
    SetIsSingleton(true);
}

TCustomChangeableAggregate::~TCustomChangeableAggregate()
{
    BeforeDestruction();
}

QObject *TCustomChangeableAggregate::ImageComponent() const
{
    return FImage.get();
}

TKontur *TCustomChangeableAggregate::GetKontur()
{
    return FImage->GetKontur();
}

IGeoObject *TCustomChangeableAggregate::GetGeoObject()
{
    return FGeoObject.get();
}

double TCustomChangeableAggregate::GetOffsetX() const { return FGeoObject->OffsetX(); }
void TCustomChangeableAggregate::SetOffsetX(double Value) { FGeoObject->SetOffsetX(Value); }
double TCustomChangeableAggregate::GetOffsetY() const { return FGeoObject->OffsetY(); }
void TCustomChangeableAggregate::SetOffsetY(double Value) { FGeoObject->SetOffsetY(Value); }
double TCustomChangeableAggregate::GetOffsetZ() const { return FGeoObject->OffsetZ(); }
void TCustomChangeableAggregate::SetOffsetZ(double Value) { FGeoObject->SetOffsetZ(Value); }
double TCustomChangeableAggregate::Rotation() const { return FGeoObject->Rotation(); }
void TCustomChangeableAggregate::SetRotation(double Value) { FGeoObject->SetRotation(Value); }
double TCustomChangeableAggregate::Slope() const { return FGeoObject->Slope(); }
void TCustomChangeableAggregate::SetSlope(double Value) { FGeoObject->SetSlope(Value); }

void TCustomChangeableAggregate::SetMagRotation(double Value)
{
    if (Value == FMagRotation)
        return;
    FMagRotation = Value;
    Notifier().NotifyGeometry(this);
}

void TCustomChangeableAggregate::Assign(const TAbstractTool &Source)
{
    BeginUpdate();
    TAbstractTool::Assign(Source);
    if (auto *source = dynamic_cast<const TCustomChangeableAggregate *>(&Source)) {
        FImage->Assign(*source->FImage);
        FGeoObject->Assign(source->FGeoObject.get());
        FMagRotation = source->FMagRotation;
    }
    EndUpdate();
}

void TCustomChangeableAggregate::BeginEdit()
{
    EK_ASSERT(FSaveHost == nullptr);
    FSaveHost = GetAktHost();
    if (FSaveHost)
        FSaveHost->SetAbstractTool(nullptr);
}

void TCustomChangeableAggregate::EndEdit()
{
    if (!FSaveHost)
        return;
    ICfgToolHost *host = FSaveHost;
    FSaveHost = nullptr;
    host->SetAbstractTool(this);
}

void TCustomChangeableAggregate::DisplayGraphicsChanged(IInterface *Sender)
{
    if (SameInterface<IImageData>(Sender, static_cast<IImageData *>(FImage.get())))
        Notifier().NotifyDisplayGraphics(this);
}

void TCustomChangeableAggregate::NotifyChange(IInterface *Sender)
{
    if (Sender == static_cast<IInterface *>(FImage.get()))
        Notifier().NotifyDisplayGraphics(this);
}

void TCustomChangeableAggregate::GeometryChanged(IInterface *Sender)
{
    if (SameInterface<IGeoObject>(Sender, static_cast<IGeoObject *>(FGeoObject.get())))
        Notifier().NotifyGeometry(this);
}

// --- TCustomSingleToolAggregate --------------------------------------------------------------

TCustomSingleToolAggregate::TCustomSingleToolAggregate(QObject *AOwner)
    : TCustomChangeableAggregate(AOwner)
{
    SetDescription(QStringLiteral("HSK"));
}

TCustomSingleToolAggregate::~TCustomSingleToolAggregate()
{
    SetTool(nullptr);
    BeforeDestruction();
}

std::unique_ptr<TNotifyToolProxy> TCustomSingleToolAggregate::CreateNotifier()
{
    return std::make_unique<TNotifyToolPlaceProxy>(this);
}

TNotifyToolPlaceProxy &TCustomSingleToolAggregate::PlaceNotifier()
{
    return static_cast<TNotifyToolPlaceProxy &>(Notifier());
}

void TCustomSingleToolAggregate::SetTool(ICustomTool *Value)
{
    if (Value == FTool)
        return;
    ICustomTool *old = FTool;
    FTool = Value;
    if (old) {
        old->RemoveHost(this);
        SetNotifyRegistration(old, this, false);
    }
    if (Value) {
        SetNotifyRegistration(Value, this, true);
        Value->AddHost(this);
        if (!BeingRead()) {
            auto *cylinder = Supports<ICylinderTool>(Value);
            FToolTipLength = cylinder ? cylinder->Length() : 0;
        }
    }
    Change();
    PlaceNotifier().NotifyDisplayCaption(this);
    PlaceNotifier().NotifyToolChange(this);
}

void TCustomSingleToolAggregate::SetAbstractTool(IAbstractTool *Value)
{
    if (Value && !Supports<ICustomTool>(Value))
        throw EIntfCastError(QStringLiteral("Interface not supported"));
    SetTool(Supports<ICustomTool>(Value));
}

bool TCustomSingleToolAggregate::RotationFits(ICustomTool *Tool) const
{
    return ToolRotationFits(Tool, TurnLeft(), TurnRight());
}

bool TCustomSingleToolAggregate::CanAcceptTool(IAbstractTool *Tool)
{
    if (FTool && FToolLocked)
        return false;
    auto *tool = Supports<ICustomTool>(Tool);
    return tool && RotationFits(tool);
}

bool TCustomSingleToolAggregate::HoldsTool(IInterface *Obj)
{
    return SameObject(Obj, FTool);
}

void TCustomSingleToolAggregate::ReleaseTool(IAbstractTool *Tool)
{
    if (HoldsTool(Tool))
        SetTool(nullptr);
}

void TCustomSingleToolAggregate::SetToolTipBaseOffset(double Value)
{
    if (Value == FToolTipBaseOffset)
        return;
    FToolTipBaseOffset = Value;
    PlaceNotifier().NotifyPlaceDataChange(this);
    Change();
}

double TCustomSingleToolAggregate::GetToolTipLength() const
{
    if (auto *cylinder = Supports<ICylinderTool>(FTool))
        return cylinder->Length();
    return FToolTipLength;
}

bool TCustomSingleToolAggregate::BeingRead() const
{
    // A tool's own holder is read with its tool (its keys are the tool's "ToolHolder."
    // keys), and it is made during that read.
    return FReadingTool || IsComponentLoading(this) || IsComponentLoading(parent());
}

void TCustomSingleToolAggregate::SetToolTipLength(double Value)
{
    if (auto *cylinder = Supports<ICylinderTool>(FTool)) {
        // A length read from the file is kept as the file has it: it is what the holder
        // gives (and writes back) once its tool sits elsewhere.
        if (BeingRead())
            FToolTipLength = Value;
        if (!cylinder->GetIsSingleton() || Value == cylinder->Length())
            return;
        cylinder->SetLength(Value);
        PlaceNotifier().NotifyPlaceDataChange(this);
        Change();
        return;
    }
    if (Value == FToolTipLength)
        return;
    FToolTipLength = Value;
    PlaceNotifier().NotifyPlaceDataChange(this);
    Change();
}

QString TCustomSingleToolAggregate::GetDisplayCaption()
{
    return AppendDisplayCaption(TAbstractTool::GetDisplayCaption(), FTool);
}

void TCustomSingleToolAggregate::Assign(const TAbstractTool &Source)
{
    BeginUpdate();
    TCustomChangeableAggregate::Assign(Source);
    if (auto *source = dynamic_cast<const TCustomSingleToolAggregate *>(&Source)) {
        FToolTipBaseOffset = source->FToolTipBaseOffset;
        FToolTipLength = source->FToolTipLength;
    }
    EndUpdate();
}

void TCustomSingleToolAggregate::InstanceChanged(IInterface *Sender, IInterface *NewInstance)
{
    if (SameObject(Sender, FTool))
        if (auto *tool = Supports<ICustomTool>(NewInstance))
            SetTool(tool);
}

void TCustomSingleToolAggregate::DisplayCaptionChanged(IInterface *Sender)
{
    if (SameObject(Sender, FTool))
        PlaceNotifier().NotifyDisplayCaption(this);
}

void TCustomSingleToolAggregate::Deleted(IInterface *Sender)
{
    if (SameObject(Sender, FTool))
        SetTool(nullptr);
}

void TCustomSingleToolAggregate::DefineProperties(TEkFiler &Filer)
{
    TAbstractTool::DefineProperties(Filer);
    Filer.DefineProperty(
        QStringLiteral("Tool"),
        [this](TEkReader &Reader) {
            const QString id = Reader.ReadString();
            if (id.isEmpty())
                return;
            if (auto *tool = Supports<ICustomTool>(static_cast<IInterface *>(ToolRegister().FindTool(id)))) {
                FReadingTool = true;
                SetTool(tool);
                FReadingTool = false;
            }
        },
        {}, false);
}

TCustomVerticalToolHolder::TCustomVerticalToolHolder(QObject *AOwner)
    : TCustomSingleToolAggregate(AOwner)
{
    SetSlope(90);
}

TToolHolder::TToolHolder(QObject *AOwner)
    : TCustomVerticalToolHolder(AOwner)
{
}

TInternalToolHolder::TInternalToolHolder(QObject *AOwner)
    : TCustomVerticalToolHolder(AOwner)
{
    SetHidden(true);
    SetDescription(QStringLiteral("HSK"));
    Image()->SetImageFileName(QStringLiteral("HSK63.DXF"));
}

QString TInternalToolHolder::GetEditClassName()
{
    auto *edit = Supports<IEditClassName>(GetAbstractTool());
    return edit ? edit->GetEditClassName() : QString();
}

int TInternalToolHolder::GetImageIndex()
{
    auto *index = Supports<IImageIndex>(GetAbstractTool());
    return index ? index->GetImageIndex() : -1;
}

void TInternalToolHolder::SetImageIndex(int Value)
{
    if (auto *index = Supports<IImageIndex>(GetAbstractTool()))
        index->SetImageIndex(Value);
}

double TInternalToolHolder::GetToolTipLength() const
{
    if (auto *cylinder = Supports<ICylinderTool>(GetTool()))
        return cylinder->Length();
    if (Supports<IDiskTool>(GetTool()))
        return 0;
    return StoredToolTipLength();
}

// --- Horizontal holders ----------------------------------------------------------------------------

TCustomHorizontalToolHolder::TCustomHorizontalToolHolder(QObject *AOwner)
    : TCustomSingleToolAggregate(AOwner)
    , FRotImageData(std::make_unique<TImageFileData>(this))
{
}

TCustomHorizontalToolHolder::~TCustomHorizontalToolHolder() = default;

QObject *TCustomHorizontalToolHolder::RotImageComponent() const
{
    return FRotImageData.get();
}

TKontur *TCustomHorizontalToolHolder::GetRotKontur()
{
    return FRotImageData->GetKontur();
}

bool TCustomHorizontalToolHolder::RotationFits(ICustomTool *Tool) const
{
    // A reversing gear turns the tool the other way.
    return FReverse ? ToolRotationFits(Tool, TurnRight(), TurnLeft())
                    : ToolRotationFits(Tool, TurnLeft(), TurnRight());
}

void TCustomHorizontalToolHolder::Assign(const TAbstractTool &Source)
{
    BeginUpdate();
    TCustomSingleToolAggregate::Assign(Source);
    if (auto *source = dynamic_cast<const TCustomHorizontalToolHolder *>(&Source)) {
        FRotImageData->Assign(*source->FRotImageData);
        FSafetyDistZ = source->FSafetyDistZ;
    }
    EndUpdate();
}

void TCustomHorizontalToolHolder::DisplayGraphicsChanged(IInterface *Sender)
{
    TCustomSingleToolAggregate::DisplayGraphicsChanged(Sender);
    if (SameInterface<IImageData>(Sender, static_cast<IImageData *>(FRotImageData.get())))
        Notifier().NotifyDisplayGraphics(this);
}

TRotatedToolHolder::TRotatedToolHolder(QObject *AOwner)
    : TCustomHorizontalToolHolder(AOwner)
{
}

void TRotatedToolHolder::Assign(const TAbstractTool &Source)
{
    TCustomHorizontalToolHolder::Assign(Source);
    SetSlope(0); // a rotated holder is never tilted
}

TSlopedToolHolder::TSlopedToolHolder(QObject *AOwner)
    : TCustomHorizontalToolHolder(AOwner)
{
}

TDynamicSlopedToolHolder::TDynamicSlopedToolHolder(QObject *AOwner)
    : TCustomHorizontalToolHolder(AOwner)
{
}

void TDynamicSlopedToolHolder::Assign(const TAbstractTool &Source)
{
    TCustomHorizontalToolHolder::Assign(Source);
    if (auto *source = dynamic_cast<const TDynamicSlopedToolHolder *>(&Source)) {
        FSlopeMin = source->FSlopeMin;
        FSlopeMax = source->FSlopeMax;
    }
}

// --- Routines -------------------------------------------------------------------------------------

ICustomChangeableAggregate *ChangeableAggregateOf(IInterface *Obj)
{
    if (auto *aggregate = Supports<ICustomChangeableAggregate>(Obj))
        return aggregate;
    if (auto *tool = dynamic_cast<TCustomTool *>(Obj))
        return tool->AsChangeableAggregate();
    return nullptr;
}

void RegisterCfgToolClasses()
{
    TEkComponentRegistry &registry = TEkComponentRegistry::Instance();
    registry.RegisterClass(TCustomTool::staticMetaObject, [] { return std::unique_ptr<QObject>(new TCustomTool()); });
    registry.RegisterClass(TCylinderTool::staticMetaObject, [] { return std::unique_ptr<QObject>(new TCylinderTool()); });
    registry.RegisterClass<TDrillTemplate>();
    registry.RegisterClass<TDrillTool>();
    registry.RegisterClass<TRouterTool>();
    registry.RegisterClass(TDiskTool::staticMetaObject, [] { return std::unique_ptr<QObject>(new TDiskTool()); });
    registry.RegisterClass<TSawTool>();
    // Machine and palette files may name the aggregate bases themselves.
    registry.RegisterClass<TCustomChangeableAggregate>();
    registry.RegisterClass<TCustomSingleToolAggregate>();
    registry.RegisterClass<TToolHolder>();
    registry.RegisterClass<TRotatedToolHolder>();
    registry.RegisterClass<TSlopedToolHolder>();
    registry.RegisterClass<TDynamicSlopedToolHolder>();
}
