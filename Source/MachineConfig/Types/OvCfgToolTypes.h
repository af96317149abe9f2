/*
 * Declares two families of streamable objects that refer to each other: cutting tools, which store
 * cutting data and sizes, and holders, which are tools to the machine but also act as host for one
 * cutting tool. Values arrive by name through the Q_PROPERTY lists, are kept in private fields by
 * the setters, and are handed out again through the interfaces each class implements. The two
 * families meet in the internal holder: a tool makes it on demand and can then be seen as a
 * changeable aggregate itself. Intermediate classes keep the fields and shared code, while the
 * concrete ones mostly choose which properties are published. RegisterCfgToolClasses has to run
 * before a file that names these classes is read.
 */
#pragma once
// The cutting tools (drills, drill templates, routers, saw blades) and the changeable
// aggregates with one tool (vertical tool holders, the hidden HSK holder of drills and
// routers, and the angle heads). Their published properties are the keys of the
// machine and tool files.

#include "MachineConfig/Types/OvCfgBaseToolTypes.h"

// Forward declarations suffice because this header uses both classes only through pointers until
// they are defined. Code that deletes such an object, or converts its pointer to QObject, needs
// the full definition and so belongs in the source file.
class TImageFileData;
class TInternalToolHolder;

// An object handed to a holder that is no cutting tool.
class EIntfCastError : public Exception
{
public:
    using Exception::Exception;
};

// --- Cutting tools --------------------------------------------------------------------------------

class TCustomTool : public TAbstractTool,
                    public virtual ICustomTool,
                    public virtual IRotationSense,
                    public virtual ISafetyDistZ,
                    public virtual IOemData,
                    public virtual IToolUserData
{
    Q_OBJECT

public:
    // AAutoCreateToolHolder decides whether the tool takes an internal holder of its own. The
    // cylinder and disk classes inherit this constructor with both arguments; the concrete tools
    // declare one with the owner alone, so there the choice is fixed by the class and not by the
    // caller.
    explicit TCustomTool(QObject *AOwner = nullptr, bool AAutoCreateToolHolder = false);
    // Defined in the source file because TInternalToolHolder is still incomplete at this point,
    // and deleting an object through an incomplete type would not run its virtual destructor.
    ~TCustomTool() override;

    double GetAxialFeed() const override { return FAxialFeed; }
    void SetAxialFeed(double V) { if (V != FAxialFeed) FAxialFeed = V; }
    int GetCutEdges() const override { return FCutEdges; }
    void SetCutEdges(int V) { FCutEdges = V; }
    double GetCuttingSpeed() const override { return FCuttingSpeed; }
    void SetCuttingSpeed(double V) { FCuttingSpeed = V; }
    double GetEdgeAngle() const { return FEdgeAngle; }
    void SetEdgeAngle(double V) { FEdgeAngle = V; }
    double GetEdgeFeed() const override { return FEdgeFeed; }
    void SetEdgeFeed(double V) { FEdgeFeed = V; }
    double GetEdgeOverlap() const { return FEdgeOverlap; }
    void SetEdgeOverlap(double V) { FEdgeOverlap = V; }
    double GetMaxDepth() const override { return FMaxDepth; }
    void SetMaxDepth(double V) { FMaxDepth = V; }
    double GetMaxStepWidth() const { return FMaxStepWidth; }
    void SetMaxStepWidth(double V) { FMaxStepWidth = V; }
    double GetOverlap() const override { return FOverlap; }
    void SetOverlap(double V) { FOverlap = V; }
    double GetPocketWidth() const { return FPocketWidth; }
    void SetPocketWidth(double V) { FPocketWidth = V; }
    double GetSafetyDist() const override { return FSafetyDist; }
    void SetSafetyDist(double V) { FSafetyDist = V; }
    // The tool has one general safety distance and reports it as the Z distance as well; there is
    // no separate Z field. With SafetyDist 5 and SafetyDistXY 8 this returns 5. Changing
    // SafetyDist therefore also changes what ISafetyDistZ users see.
    double GetSafetyDistZ() const override { return FSafetyDist; }
    double GetSafetyDistXY() const { return FSafetyDistXY; }
    void SetSafetyDistXY(double V) { FSafetyDistXY = V; }
    // Reads the same field as GetToolType below. This const version serves the ToolType property,
    // the non-const one fulfils a different interface signature, so both have to keep returning
    // the same text.
    QString GetToolTypeText() const override { return FToolType; }
    void SetToolTypeText(const QString &V) { FToolType = V; }
    // The two senses of rotation are independent flags, not one choice: neither setter touches the
    // other flag, so both may be set or both clear. Code that needs exactly one direction has to
    // test both.
    bool GetTurnLeft() const override { return FTurnLeft; }
    void SetTurnLeft(bool V) override { FTurnLeft = V; }
    bool GetTurnRight() const override { return FTurnRight; }
    void SetTurnRight(bool V) override { FTurnRight = V; }
    QString GetToolType() override { return FToolType; }

    // These six overrides tie the OEM and user data interfaces to the storage in TAbstractTool.
    // The class name in front of each call is needed: without it the call would find this override
    // again and recurse without end.
    int OemDataCount() const override { return TAbstractTool::OemDataCount(); }
    int OemData(int Index) const override { return TAbstractTool::OemData(Index); }
    int UserDataCount() const override { return TAbstractTool::UserDataCount(); }
    double UserData(int Index) const override { return TAbstractTool::UserData(Index); }
    void SetUserDataCount(int V) override { TAbstractTool::SetUserDataCount(V); }
    void SetUserData(int Index, double V) override { TAbstractTool::SetUserData(Index, V); }

    // The internal holder, created on first read when the tool takes one and sits in
    // no place; null otherwise. The stream stores it when this read yields one.
    TInternalToolHolder *ToolHolder();
    // Untyped view of the internal holder for the ToolHolder property. That property has no WRITE
    // part, so a reader cannot replace the holder and can only fill the object it gets from here.
    QObject *ToolHolderComponent();
    // The holder carries the tool (no holder is made by this test).
    bool HolderCarriesTool() const;
    // The tool as the changeable aggregate formed by its holder, or null.
    ICustomChangeableAggregate *AsChangeableAggregate();

    void SetAktHost(ICfgToolHost *Host) override;
    void ResetIdentifier() override;
    bool MatchIdentifier(const QString &Value) override;
    QStringList MatchKeys() override;
    void RegisterTool() override;
    bool IsHosted() override;
    // Source may be of another tool class, for example a drill being turned into a router. Each
    // level must therefore check the type of Source before it reads fields of its own, and a new
    // field has to be added to the Assign of the class that declares it or it is lost in the copy.
    void Assign(const TAbstractTool &Source) override;

protected:
    // Hook for tools that have something to pass on to a fresh holder. TCylinderTool overrides it;
    // disk tools keep this empty body.
    virtual void ToolHolderCreated() { }
    void NotifyGraphics();

private:
    void FitIntoToolHolder();

    // Has no default value here, unlike the fields below it, so a constructor must set it before
    // ToolHolder() can be read.
    bool FAutoCreateToolHolder;
    double FAxialFeed = 0;
    int FCutEdges = 0;
    double FCuttingSpeed = 0;
    double FEdgeAngle = 0;
    double FEdgeFeed = 0;
    double FEdgeOverlap = 0;
    double FMaxDepth = 0;
    double FMaxStepWidth = 0;
    double FOverlap = 0;
    double FPocketWidth = 0;
    double FSafetyDist = 0;
    double FSafetyDistXY = 0;
    TInternalToolHolder *FToolHolder = nullptr; // owned (Qt child), freed first
    // The type is kept as text, and a new tool starts with the text "0", not with an empty string.
    // Comparisons have to be made with strings.
    QString FToolType = QStringLiteral("0");
    bool FTurnLeft = false;
    bool FTurnRight = false;
};

// Adds the round sizes shared by drills, drill templates and routers. Nominal sizes and their wear
// are separate fields, so a correction for wear never overwrites the catalogue value. The size
// setters are defined in the source file, in contrast to the plain stores of the feeds in
// TCustomTool.
class TCylinderTool : public TCustomTool, public virtual ICylinderTool
{
    Q_OBJECT

public:
    using TCustomTool::TCustomTool;

    double Diameter() const override { return FDiameter; }
    void SetDiameter(double V);
    double DiameterWear() const override { return FDiameterWear; }
    void SetDiameterWear(double V) override;
    double Length() const override { return FLength; }
    void SetLength(double V) override;
    double LengthWear() const override { return FLengthWear; }
    void SetLengthWear(double V) override;
    // Gives the nominal diameter without wear. For a Diameter of 20 and a DiameterWear of 0.1 the
    // answer is 20; a caller that wants the worn size has to read DiameterWear and combine the two
    // itself.
    Extended GetDiameter() override { return FDiameter; }
    void Assign(const TAbstractTool &Source) override;

protected:
    // Replaces the empty hook of TCustomTool, as a cylinder tool has a length and diameter that a
    // disk tool lacks.
    void ToolHolderCreated() override;

private:
    double FDiameter = 0;
    double FDiameterWear = 0;
    double FLength = 0;
    double FLengthWear = 0;
};

// The three properties that the drill, router and saw lists have in common. Qt numbers properties
// in the order of declaration, and the lists are alphabetical, which is why the macro stands after
// AxialFeed and before Diameter in the router. The class that uses it must have the named getters
// and setters among its members or bases.
#define OV_CUSTOM_TOOL_COMMON_PROPERTIES                                                     \
    Q_PROPERTY(int CutEdges READ GetCutEdges WRITE SetCutEdges)                              \
    Q_PROPERTY(double CuttingSpeed READ GetCuttingSpeed WRITE SetCuttingSpeed)               \
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)

// The sizes of a tool that cannot be negative (a negative diameter turns the radius
// correction into the part): a file giving one is refused.
#define OV_CYLINDER_TOOL_SIZES_NOT_NEGATIVE                                                  \
    Q_CLASSINFO("EkMinimum:Diameter", "0")                                                   \
    Q_CLASSINFO("EkMinimum:Length", "0")

// Common base of the real drill and the drill template. It publishes what both share and leaves
// out the holder and the tool id, which TDrillTool adds. Inherited values such as EdgeAngle,
// AxialFeed or PocketWidth exist in the object but are not published here, so they are no property
// of a drill. The minimum of 0 covers Diameter and Length only; the wear values carry no such
// mark.
class TCustomDrillTool : public TCylinderTool, public virtual IDrillTool
{
    Q_OBJECT
    OV_CYLINDER_TOOL_SIZES_NOT_NEGATIVE
    OV_CUSTOM_TOOL_COMMON_PROPERTIES
    Q_PROPERTY(double Diameter READ Diameter WRITE SetDiameter)
    Q_PROPERTY(double DiameterWear READ DiameterWear WRITE SetDiameterWear)
    Q_PROPERTY(int DustControlPos READ GetDustControlPos WRITE SetDustControlPos)
    Q_PROPERTY(double EdgeFeed READ GetEdgeFeed WRITE SetEdgeFeed)
    Q_PROPERTY(double Feed READ GetFeed WRITE SetFeed)
    Q_PROPERTY(double FeedMax READ GetFeedMax WRITE SetFeedMax)
    Q_PROPERTY(double FeedMin READ GetFeedMin WRITE SetFeedMin)
    Q_PROPERTY(QString Identifier READ StoredIdentifierForStream WRITE SetIdentifier)
    Q_PROPERTY(double Length READ Length WRITE SetLength)
    Q_PROPERTY(double LengthWear READ LengthWear WRITE SetLengthWear)
    Q_PROPERTY(double MaxDepth READ GetMaxDepth WRITE SetMaxDepth)
    Q_PROPERTY(double Overlap READ GetOverlap WRITE SetOverlap)
    Q_PROPERTY(double SafetyDist READ GetSafetyDist WRITE SetSafetyDist)
    Q_PROPERTY(double Speed READ GetSpeed WRITE SetSpeed)
    Q_PROPERTY(double SpeedMax READ GetSpeedMax WRITE SetSpeedMax)
    Q_PROPERTY(double SpeedMin READ GetSpeedMin WRITE SetSpeedMin)
    Q_PROPERTY(QString ToolType READ GetToolTypeText WRITE SetToolTypeText)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)
    Q_PROPERTY(bool TurnRight READ GetTurnRight WRITE SetTurnRight)

public:
    using TCylinderTool::TCylinderTool;
    // Templates inherit this answer too, so the select class alone does not tell a template from a
    // drill; the object's class does.
    TToolSelectClass GetToolSelectClass() override { return tsDrill; }
    // READ accessor of the Identifier property. It passes on GetIdentifier unchanged and is not
    // const, so it cannot be called through a const pointer to the tool.
    QString StoredIdentifierForStream() { return GetIdentifier(); }
};

// The drill that can sit in a machine: it adds the two properties that a template does without,
// its internal holder and its tool id.
class TDrillTool : public TCustomDrillTool
{
    Q_OBJECT
    Q_PROPERTY(QObject *ToolHolder READ ToolHolderComponent)
    Q_PROPERTY(QString ToolId READ GetToolId WRITE SetToolId)

public:
    // Q_INVOKABLE makes the constructor known to the meta-object, so that QMetaObject::newInstance
    // can build the object from its class alone. Such a call matches the argument types exactly,
    // so the owner has to be passed as a QObject pointer.
    Q_INVOKABLE explicit TDrillTool(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("Bohrer"); }
};

// Adds no data to TCustomDrillTool. It exists as a class of its own so that templates have their
// own class name and display name, and it publishes neither ToolHolder nor ToolId.
class TDrillTemplate : public TCustomDrillTool
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDrillTemplate(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("Bohrermuster"); }
};

// The router publishes the widest set of the cylinder tools: besides the drill's values also axial
// feed, edge angle and overlap, step and pocket width, the XY safety distance and Unterschneiden.
// Its list repeats the shared sizes because TCylinderTool itself publishes none; a new size must
// be added to both the drill and the router list if both are to store it.
class TRouterTool : public TCylinderTool, public virtual IRouterTool
{
    Q_OBJECT
    OV_CYLINDER_TOOL_SIZES_NOT_NEGATIVE
    Q_PROPERTY(double AxialFeed READ GetAxialFeed WRITE SetAxialFeed)
    OV_CUSTOM_TOOL_COMMON_PROPERTIES
    Q_PROPERTY(double Diameter READ Diameter WRITE SetDiameter)
    Q_PROPERTY(double DiameterWear READ DiameterWear WRITE SetDiameterWear)
    Q_PROPERTY(int DustControlPos READ GetDustControlPos WRITE SetDustControlPos)
    Q_PROPERTY(double EdgeAngle READ GetEdgeAngle WRITE SetEdgeAngle)
    Q_PROPERTY(double EdgeFeed READ GetEdgeFeed WRITE SetEdgeFeed)
    Q_PROPERTY(double EdgeOverlap READ GetEdgeOverlap WRITE SetEdgeOverlap)
    Q_PROPERTY(double Feed READ GetFeed WRITE SetFeed)
    Q_PROPERTY(double FeedMax READ GetFeedMax WRITE SetFeedMax)
    Q_PROPERTY(double FeedMin READ GetFeedMin WRITE SetFeedMin)
    Q_PROPERTY(QString Identifier READ StoredIdentifierForStream WRITE SetIdentifier)
    Q_PROPERTY(double Length READ Length WRITE SetLength)
    Q_PROPERTY(double LengthWear READ LengthWear WRITE SetLengthWear)
    Q_PROPERTY(double MaxDepth READ GetMaxDepth WRITE SetMaxDepth)
    Q_PROPERTY(double MaxStepWidth READ GetMaxStepWidth WRITE SetMaxStepWidth)
    Q_PROPERTY(double Overlap READ GetOverlap WRITE SetOverlap)
    Q_PROPERTY(double PocketWidth READ GetPocketWidth WRITE SetPocketWidth)
    Q_PROPERTY(double SafetyDist READ GetSafetyDist WRITE SetSafetyDist)
    Q_PROPERTY(double SafetyDistXY READ GetSafetyDistXY WRITE SetSafetyDistXY)
    Q_PROPERTY(double Speed READ GetSpeed WRITE SetSpeed)
    Q_PROPERTY(double SpeedMax READ GetSpeedMax WRITE SetSpeedMax)
    Q_PROPERTY(double SpeedMin READ GetSpeedMin WRITE SetSpeedMin)
    Q_PROPERTY(QObject *ToolHolder READ ToolHolderComponent)
    Q_PROPERTY(QString ToolId READ GetToolId WRITE SetToolId)
    Q_PROPERTY(QString ToolType READ GetToolTypeText WRITE SetToolTypeText)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)
    Q_PROPERTY(bool TurnRight READ GetTurnRight WRITE SetTurnRight)
    Q_PROPERTY(long double Unterschneiden READ GetUnterschneiden WRITE SetUnterschneiden)

public:
    Q_INVOKABLE explicit TRouterTool(QObject *AOwner = nullptr);
    // The text holds a non-ASCII letter that is turned into a string at compile time, so the file
    // must stay in the encoding the compiler expects, or the displayed name is garbled.
    QString FriendlyName() const override { return QStringLiteral("Fräser"); }
    TToolSelectClass GetToolSelectClass() override { return tsRouter; }
    // The getters of the same name in TCustomTool are not virtual and so do not fulfil IRouterTool
    // by themselves. These five overrides join the two. The qualified names keep them from calling
    // themselves, and the values stay in the private fields of TCustomTool.
    double GetEdgeAngle() const override { return TCustomTool::GetEdgeAngle(); }
    double GetEdgeOverlap() const override { return TCustomTool::GetEdgeOverlap(); }
    double GetMaxStepWidth() const override { return TCustomTool::GetMaxStepWidth(); }
    double GetPocketWidth() const override { return TCustomTool::GetPocketWidth(); }
    double GetSafetyDistXY() const override { return TCustomTool::GetSafetyDistXY(); }
    // Kept in extended precision, unlike the other sizes, and published as long double. That is
    // not one of Qt's built-in meta types, so code that handles property values type by type needs
    // a case for it.
    Extended GetUnterschneiden() const override { return FUnterschneiden; }
    void SetUnterschneiden(Extended V) { FUnterschneiden = V; }
    QString StoredIdentifierForStream() { return GetIdentifier(); }
    // Needed for the one field the router adds; a Source that is a drill has no such value to
    // give.
    void Assign(const TAbstractTool &Source) override;

private:
    Extended FUnterschneiden = 0;
};

// Base for tools with a blade. It takes the place that TCylinderTool has for drills and routers,
// with blade diameter, blade width and edge width instead of diameter and length. Wear exists for
// the blade diameter and the edge width, not for the blade width.
class TDiskTool : public TCustomTool, public virtual IDiskTool
{
    Q_OBJECT

public:
    using TCustomTool::TCustomTool;

    double GetBladeDiameter() const override { return FBladeDiameter; }
    void SetBladeDiameter(double V);
    double GetBladeDiameterWear() const override { return FBladeDiameterWear; }
    void SetBladeDiameterWear(double V) override;
    double GetBladeWidth() const override { return FBladeWidth; }
    void SetBladeWidth(double V);
    double GetEdgeWidth() const override { return FEdgeWidth; }
    void SetEdgeWidth(double V);
    double GetEdgeWidthWear() const override { return FEdgeWidthWear; }
    void SetEdgeWidthWear(double V) override;
    // Same bridge as in the router, with only the three values that also apply to a blade; edge
    // angle and edge overlap remain plain TCustomTool getters here.
    double GetMaxStepWidth() const override { return TCustomTool::GetMaxStepWidth(); }
    double GetPocketWidth() const override { return TCustomTool::GetPocketWidth(); }
    double GetSafetyDistXY() const override { return TCustomTool::GetSafetyDistXY(); }
    // The general diameter question is answered with the blade width, not with the blade diameter.
    // For a blade of 300 in diameter and 4 in width the result is 4; code that needs the 300 has
    // to ask GetBladeDiameter.
    Extended GetDiameter() override { return FBladeWidth; }
    void Assign(const TAbstractTool &Source) override;

private:
    double FBladeDiameter = 0;
    double FBladeDiameterWear = 0;
    double FBladeWidth = 0;
    double FEdgeWidth = 0;
    double FEdgeWidthWear = 0;
};

// Publishes the blade sizes in place of Diameter and Length, so those two keys do not belong to a
// saw. The minimum of 0 is set for the three nominal sizes, while the two wear values have none.
class TSawTool : public TDiskTool, public virtual ISawTool
{
    Q_OBJECT
    Q_CLASSINFO("EkMinimum:BladeDiameter", "0")
    Q_CLASSINFO("EkMinimum:BladeWidth", "0")
    Q_CLASSINFO("EkMinimum:EdgeWidth", "0")
    Q_PROPERTY(double AxialFeed READ GetAxialFeed WRITE SetAxialFeed)
    Q_PROPERTY(double BladeDiameter READ GetBladeDiameter WRITE SetBladeDiameter)
    Q_PROPERTY(double BladeDiameterWear READ GetBladeDiameterWear WRITE SetBladeDiameterWear)
    Q_PROPERTY(double BladeWidth READ GetBladeWidth WRITE SetBladeWidth)
    OV_CUSTOM_TOOL_COMMON_PROPERTIES
    Q_PROPERTY(int DustControlPos READ GetDustControlPos WRITE SetDustControlPos)
    Q_PROPERTY(double EdgeFeed READ GetEdgeFeed WRITE SetEdgeFeed)
    Q_PROPERTY(double EdgeWidth READ GetEdgeWidth WRITE SetEdgeWidth)
    Q_PROPERTY(double EdgeWidthWear READ GetEdgeWidthWear WRITE SetEdgeWidthWear)
    Q_PROPERTY(double Feed READ GetFeed WRITE SetFeed)
    Q_PROPERTY(double FeedMax READ GetFeedMax WRITE SetFeedMax)
    Q_PROPERTY(double FeedMin READ GetFeedMin WRITE SetFeedMin)
    Q_PROPERTY(QString Identifier READ StoredIdentifierForStream WRITE SetIdentifier)
    Q_PROPERTY(double MaxDepth READ GetMaxDepth WRITE SetMaxDepth)
    Q_PROPERTY(double MaxStepWidth READ GetMaxStepWidth WRITE SetMaxStepWidth)
    Q_PROPERTY(double Overlap READ GetOverlap WRITE SetOverlap)
    Q_PROPERTY(double PocketWidth READ GetPocketWidth WRITE SetPocketWidth)
    Q_PROPERTY(double SafetyDist READ GetSafetyDist WRITE SetSafetyDist)
    Q_PROPERTY(double SafetyDistXY READ GetSafetyDistXY WRITE SetSafetyDistXY)
    Q_PROPERTY(double Speed READ GetSpeed WRITE SetSpeed)
    Q_PROPERTY(double SpeedMax READ GetSpeedMax WRITE SetSpeedMax)
    Q_PROPERTY(double SpeedMin READ GetSpeedMin WRITE SetSpeedMin)
    Q_PROPERTY(QObject *ToolHolder READ ToolHolderComponent)
    Q_PROPERTY(QString ToolId READ GetToolId WRITE SetToolId)
    Q_PROPERTY(QString ToolType READ GetToolTypeText WRITE SetToolTypeText)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)
    Q_PROPERTY(bool TurnRight READ GetTurnRight WRITE SetTurnRight)

public:
    Q_INVOKABLE explicit TSawTool(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("Sägeblatt"); }
    TToolSelectClass GetToolSelectClass() override { return tsSaw; }
    QString StoredIdentifierForStream() { return GetIdentifier(); }
};

// Drills, drill templates and routers can be turned into each other.
class TCylinderToolFactory : public TToolFactory
{
public:
    using TToolFactory::TToolFactory;
    bool IsCompatibleTo(TAbstractTool *ATool) const override;
};

// --- Changeable aggregates ------------------------------------------------------------------------

class TCustomChangeableAggregate : public TAbstractTool,
                                   public virtual ICustomChangeableAggregate,
                                   public virtual IParentLink,
                                   public virtual IHasGeoObject,
                                   public virtual IImageKontur,
                                   public virtual IGeoOffset,
                                   public virtual INotifyDisplayGraphics,
                                   public virtual INotifyChange,
                                   public virtual IGeometryChanged
{
    Q_OBJECT

public:
    // Base of everything that can be exchanged as a unit in a place of the machine. It keeps the
    // geometry object, the image and the lifting data, and takes part in the change notices. It
    // does not implement IRotationSense: it only stores the two flags, and derived classes that
    // have a sense of rotation connect them.
    explicit TCustomChangeableAggregate(QObject *AOwner = nullptr);
    // Must be defined where TImageFileData is complete, because std::unique_ptr deletes FImage
    // there. A default destructor in this header would not compile. The same goes for the
    // constructor, which may have to destroy the members if it fails.
    ~TCustomChangeableAggregate() override;

    QObject *ImageComponent() const;
    // Lends the image; the aggregate stays the owner, so the caller must neither delete the
    // pointer nor keep it longer than the aggregate lives.
    TImageFileData *Image() const { return FImage.get(); }
    TKontur *GetKontur() override;
    IGeoObject *GetGeoObject() override;
    // The parent is always the current host and is not stored a second time, so moving the
    // aggregate to another host changes the parent at once.
    IInterface *GetParent() override { return GetAktHost(); }

    // This class declares no number field for the offsets, rotation and slope, in contrast to
    // MagRotation and LiftingAngle below. Their setters are therefore no plain stores, and a
    // derived class should go through them and not add a copy of its own.
    double GetOffsetX() const override;
    void SetOffsetX(double Value) override;
    double GetOffsetY() const override;
    void SetOffsetY(double Value) override;
    double GetOffsetZ() const override;
    void SetOffsetZ(double Value) override;
    double Rotation() const;
    void SetRotation(double Value);
    double Slope() const;
    void SetSlope(double Value);

    double GetMagRotation() const override { return FMagRotation; }
    void SetMagRotation(double Value) override;
    double LiftingAngle() const { return FLiftingAngle; }
    void SetLiftingAngle(double Value) { FLiftingAngle = Value; }
    int LiftMode() const { return FLiftMode; }
    void SetLiftMode(int Value) { FLiftMode = Value; }
    bool TurnLeft() const { return FTurnLeft; }
    // The suffix Value keeps this plain setter apart from the virtual SetTurnLeft of
    // IRotationSense, which TToolHolder and the angle heads implement by calling it.
    void SetTurnLeftValue(bool Value) { FTurnLeft = Value; }
    bool TurnRight() const { return FTurnRight; }
    void SetTurnRightValue(bool Value) { FTurnRight = Value; }

    void Assign(const TAbstractTool &Source) override;
    // BeginEdit and EndEdit belong together. A class that changes one must change the other as
    // well, as the vertical holders do by emptying both.
    void BeginEdit() override;
    void EndEdit() override;

    void DisplayGraphicsChanged(IInterface *Sender) override;
    void NotifyChange(IInterface *Sender) override;
    void GeometryChanged(IInterface *Sender) override;

private:
    // Members are destroyed in reverse order, so unless the destructor releases them earlier, the
    // image goes before the geometry object.
    std::unique_ptr<TEkGeoObject> FGeoObject;
    std::unique_ptr<TImageFileData> FImage;
    double FLiftingAngle = 0;
    int FLiftMode = 0;
    double FMagRotation = 0;
    ICfgToolHost *FSaveHost = nullptr;
    bool FTurnLeft = false;
    bool FTurnRight = false;
};

// Holds one cutting tool. It has two roles at once: towards the machine it is an abstract tool
// that is placed in a host, towards its cutting tool it is the host. The notification interfaces
// let the carried tool report its replacement, a changed caption or its deletion, so that the
// reference in FTool can follow.
class TCustomSingleToolAggregate : public TCustomChangeableAggregate,
                                   public virtual ICustomSingleToolAggregate,
                                   public virtual ICfgToolHost,
                                   public virtual IToolEdgeNr,
                                   public virtual IToolPlaceData,
                                   public virtual INotifyInstanceChange,
                                   public virtual INotifyDisplayCaption,
                                   public virtual INotifyDeletion
{
    Q_OBJECT

public:
    explicit TCustomSingleToolAggregate(QObject *AOwner = nullptr);
    ~TCustomSingleToolAggregate() override;

    ICustomTool *GetTool() const override { return FTool; }
    void SetTool(ICustomTool *Value) override;
    // Same object as GetTool, seen through the more general interface; without a tool both return
    // null.
    IAbstractTool *GetAbstractTool() const override { return FTool; }
    // Accepts any abstract tool, whereas FTool can only refer to a cutting tool, so the argument
    // has to be narrowed before it is stored. Another holder is an abstract tool too, but not a
    // cutting tool.
    void SetAbstractTool(IAbstractTool *Value) override;
    bool GetToolLocked() const override { return FToolLocked; }
    void SetToolLocked(bool Value) override { FToolLocked = Value; }
    bool CanAcceptTool(IAbstractTool *Tool) override;
    bool HoldsTool(IInterface *Obj) override;
    void ReleaseTool(IAbstractTool *Tool) override;

    // The edge number is text, not an integer, and starts as "1". It is published by the angle
    // heads only; the other holders keep it without a property.
    QString GetToolEdgeNr() const override { return FToolEdgeNr; }
    void SetToolEdgeNr(const QString &Value) { FToolEdgeNr = Value; }
    double GetToolTipBaseOffset() const override { return FToolTipBaseOffset; }
    void SetToolTipBaseOffset(double Value) override;
    double GetToolTipLength() const override;
    void SetToolTipLength(double Value) override;

    QString GetDisplayCaption() override;
    void Assign(const TAbstractTool &Source) override;
    // None of the classes declared here overrides this, so they all answer false.
    virtual bool HasToolData() { return false; }

    void InstanceChanged(IInterface *Sender, IInterface *NewInstance) override;
    void DisplayCaptionChanged(IInterface *Sender) override;
    void Deleted(IInterface *Sender) override;

    // The carried tool is not in any of the Q_PROPERTY lists of the holders. Keys without a
    // property have to be handled through this hook, and an override has to call the inherited
    // version to keep them.
    void DefineProperties(TEkFiler &Filer) override;
    TNotifyToolPlaceProxy &PlaceNotifier();

protected:
    std::unique_ptr<TNotifyToolProxy> CreateNotifier() override;
    // Extra test of the tool's sense of rotation. The vertical holders use this version, the angle
    // heads replace it, since they have a gear that can reverse the direction.
    virtual bool RotationFits(ICustomTool *Tool) const;
    // The bare field for derived classes. GetToolTipLength is virtual and may give another value,
    // as TInternalToolHolder overrides it, so a derived class that needs the stored number has to
    // use this function.
    double StoredToolTipLength() const { return FToolTipLength; }
    // The aggregate is being read from a stream (its "Tool" key, its own properties, or,
    // for a tool's own holder, its tool's).
    bool BeingRead() const;

private:
    // A raw pointer that does not become null by itself when the tool is destroyed. Each path that
    // deletes, swaps or removes the tool has to update it before it is used again.
    ICustomTool *FTool = nullptr;
    QString FToolEdgeNr = QStringLiteral("1");
    bool FToolLocked = false;
    double FToolTipBaseOffset = 0;
    double FToolTipLength = 0;
    bool FReadingTool = false;
};

// Shared by the visible tool holder and the internal one. It adds no data and only cancels the
// edit steps of the base class.
class TCustomVerticalToolHolder : public TCustomSingleToolAggregate
{
    Q_OBJECT

public:
    explicit TCustomVerticalToolHolder(QObject *AOwner = nullptr);
    // Vertical holders stay in their place while they are edited.
    void BeginEdit() override { }
    void EndEdit() override { }
};

// The ordinary holder that stands on its own in the files. It publishes no offsets, rotation,
// feeds or speeds, although it inherits members for them, so those are not among its keys.
class TToolHolder : public TCustomVerticalToolHolder,
                    public virtual IRotationSense,
                    public virtual IToolHolder
{
    Q_OBJECT
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(int DustControlPos READ GetDustControlPos WRITE SetDustControlPos)
    Q_PROPERTY(QString Identifier READ StoredIdentifierForStream WRITE SetIdentifier)
    Q_PROPERTY(QObject *Image READ ImageComponent)
    Q_PROPERTY(QString ToolId READ GetToolId WRITE SetToolId)
    Q_PROPERTY(double ToolTipBaseOffset READ GetToolTipBaseOffset WRITE SetToolTipBaseOffset)
    Q_PROPERTY(double ToolTipLength READ GetToolTipLength WRITE SetToolTipLength)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)
    Q_PROPERTY(bool TurnRight READ GetTurnRight WRITE SetTurnRight)

public:
    Q_INVOKABLE explicit TToolHolder(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("Werkzeugaufnahme"); }
    // Joins IRotationSense to the flags kept in TCustomChangeableAggregate, so the property, the
    // interface and the base class work on the same two values.
    bool GetTurnLeft() const override { return TurnLeft(); }
    void SetTurnLeft(bool V) override { SetTurnLeftValue(V); }
    bool GetTurnRight() const override { return TurnRight(); }
    void SetTurnRight(bool V) override { SetTurnRightValue(V); }
    QString StoredIdentifierForStream() { return GetIdentifier(); }
};

// The hidden HSK taper of a drill or router; made only by its tool.
class TInternalToolHolder : public TCustomVerticalToolHolder
{
    Q_OBJECT
    Q_PROPERTY(QString Identifier READ StoredIdentifierForStream WRITE SetIdentifier)
    Q_PROPERTY(double ToolTipBaseOffset READ GetToolTipBaseOffset WRITE SetToolTipBaseOffset)
    Q_PROPERTY(double ToolTipLength READ GetToolTipLength WRITE SetToolTipLength)

public:
    // Without Q_INVOKABLE, in contrast to the other holders, so the meta-object cannot build one;
    // it comes into being through the tool's ToolHolder().
    explicit TInternalToolHolder(QObject *AOwner = nullptr);
    // Empty on purpose of the interface: a caller that shows names must be ready for an empty
    // string.
    QString FriendlyName() const override { return {}; }
    // The base offset of the internal holder is fixed at 0. The property still has the inherited
    // setter, so a file may give a value such as 5 without error, but reading it back gives 0.
    double GetToolTipBaseOffset() const override { return 0; }
    // Replaces the base version for the hidden holder, while the private field remains reachable
    // through StoredToolTipLength.
    double GetToolTipLength() const override;
    QString StoredIdentifierForStream() { return GetIdentifier(); }
    // The symbol is that of the carried tool.
    int GetImageIndex() override;
    void SetImageIndex(int Value) override;
    // The carried tool's edit class (the editor edits the tool when the holder is
    // chosen); empty, "not answered", without a tool.
    QString GetEditClassName() override;
};

// Common part of the angle heads. In addition to a carried tool they have a gear, lifting data,
// limits for feed and speed and a second image. The properties here are shared by the three
// concrete heads and come first in Qt's numbering; the head and tail macros below add the rest in
// each concrete class.
class TCustomHorizontalToolHolder : public TCustomSingleToolAggregate,
                                    public virtual IRotationSense,
                                    public virtual ITransmission,
                                    public virtual IMagRotation,
                                    public virtual IGeoRotation,
                                    public virtual ISafetyDistZ,
                                    public virtual IRotImageKontur,
                                    public virtual ILiftRestriction,
                                    public virtual IOemData,
                                    public virtual IToolUserData,
                                    public virtual ICustomHorizontalToolHolder
{
    Q_OBJECT
    Q_PROPERTY(double Feed READ GetFeed WRITE SetFeed)
    Q_PROPERTY(double FeedMax READ GetFeedMax WRITE SetFeedMax)
    Q_PROPERTY(double FeedMin READ GetFeedMin WRITE SetFeedMin)
    Q_PROPERTY(double MagRotation READ GetMagRotation WRITE SetMagRotation)
    Q_PROPERTY(bool Reverse READ GetReverse WRITE SetReverse)
    Q_PROPERTY(QObject *RotImageData READ RotImageComponent)
    Q_PROPERTY(double SafetyDistZ READ GetSafetyDistZ WRITE SetSafetyDistZ)
    Q_PROPERTY(double Speed READ GetSpeed WRITE SetSpeed)
    Q_PROPERTY(double SpeedMax READ GetSpeedMax WRITE SetSpeedMax)
    Q_PROPERTY(double SpeedMin READ GetSpeedMin WRITE SetSpeedMin)
    Q_PROPERTY(QString ToolEdgeNr READ GetToolEdgeNr WRITE SetToolEdgeNr)
    Q_PROPERTY(QString ToolId READ GetToolId WRITE SetToolId)
    Q_PROPERTY(double Transmission READ GetTransmission WRITE SetTransmission)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)
    Q_PROPERTY(bool TurnRight READ GetTurnRight WRITE SetTurnRight)

public:
    explicit TCustomHorizontalToolHolder(QObject *AOwner = nullptr);
    // Out of line for the same reason as in the base class: FRotImageData owns an object whose
    // type is incomplete in this header.
    ~TCustomHorizontalToolHolder() override;

    QObject *RotImageComponent() const;
    TImageFileData *RotImageData() const { return FRotImageData.get(); }
    TKontur *GetRotKontur() override;
    bool GetTurnLeft() const override { return TurnLeft(); }
    void SetTurnLeft(bool V) override { SetTurnLeftValue(V); }
    bool GetTurnRight() const override { return TurnRight(); }
    void SetTurnRight(bool V) override { SetTurnRightValue(V); }
    double GetTransmission() const override { return FTransmission; }
    void SetTransmission(double V) override { FTransmission = V; }
    bool GetReverse() const override { return FReverse; }
    void SetReverse(bool V) override { FReverse = V; }
    // One answer for both the base class and IMagRotation. As with the setters for rotation and
    // lifting below, the qualified call avoids endless recursion, because the name without it
    // would mean this function.
    double GetMagRotation() const override { return TCustomChangeableAggregate::GetMagRotation(); }
    double GetRotation() const override { return Rotation(); }
    void SetRotation(double V) override { TCustomChangeableAggregate::SetRotation(V); }
    // The angle head has a Z safety distance of its own, unlike a cutting tool, which derives it
    // from SafetyDist. Changing one does not affect the other.
    double GetSafetyDistZ() const override { return FSafetyDistZ; }
    void SetSafetyDistZ(double V) { FSafetyDistZ = V; }
    int GetLiftMode() const override { return LiftMode(); }
    void SetLiftMode(int V) override { TCustomChangeableAggregate::SetLiftMode(V); }
    double GetLiftingAngle() const override { return LiftingAngle(); }
    void SetLiftingAngle(double V) override { TCustomChangeableAggregate::SetLiftingAngle(V); }
    int OemDataCount() const override { return TAbstractTool::OemDataCount(); }
    int OemData(int Index) const override { return TAbstractTool::OemData(Index); }
    int UserDataCount() const override { return TAbstractTool::UserDataCount(); }
    double UserData(int Index) const override { return TAbstractTool::UserData(Index); }
    void SetUserDataCount(int V) override { TAbstractTool::SetUserDataCount(V); }
    void SetUserData(int Index, double V) override { TAbstractTool::SetUserData(Index, V); }
    QString StoredIdentifierForStream() { return GetIdentifier(); }

    void Assign(const TAbstractTool &Source) override;
    void DisplayGraphicsChanged(IInterface *Sender) override;

protected:
    bool RotationFits(ICustomTool *Tool) const override;

private:
    std::unique_ptr<TImageFileData> FRotImageData;
    bool FReverse = false;
    double FSafetyDistZ = 0;
    // Starts at 1.0 and not at 0 like the other numbers, so a head whose file gives no
    // Transmission has a neutral ratio. The direction is kept apart in FReverse.
    double FTransmission = 1.0;
};

// First half of the properties of the concrete heads. The list is split after Rotation so that a
// class with a slope can put its Slope properties between the halves and stay in alphabetical
// order. The getters named here come from TCustomHorizontalToolHolder, so the macro works only in
// classes derived from it.
#define OV_HORIZONTAL_HOLDER_HEAD_PROPERTIES                                                   \
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)                 \
    Q_PROPERTY(int DustControlPos READ GetDustControlPos WRITE SetDustControlPos)            \
    Q_PROPERTY(QString Identifier READ StoredIdentifierForStream WRITE SetIdentifier)        \
    Q_PROPERTY(QObject *Image READ ImageComponent)                                           \
    Q_PROPERTY(double LiftingAngle READ GetLiftingAngle WRITE SetLiftingAngle)               \
    Q_PROPERTY(int LiftMode READ GetLiftMode WRITE SetLiftMode)                              \
    Q_PROPERTY(double OffsetX READ GetOffsetX WRITE SetOffsetX)                              \
    Q_PROPERTY(double OffsetY READ GetOffsetY WRITE SetOffsetY)                              \
    Q_PROPERTY(double OffsetZ READ GetOffsetZ WRITE SetOffsetZ)                              \
    Q_PROPERTY(double Rotation READ GetRotation WRITE SetRotation)

// Second half, placed after Slope where there is one. A head that uses only the first macro would
// lose both tool tip values from its files.
#define OV_HORIZONTAL_HOLDER_TAIL_PROPERTIES                                                   \
    Q_PROPERTY(double ToolTipBaseOffset READ GetToolTipBaseOffset WRITE SetToolTipBaseOffset) \
    Q_PROPERTY(double ToolTipLength READ GetToolTipLength WRITE SetToolTipLength)

// Head with a fixed angle: the two halves of the list follow each other directly. Slope() exists
// in the base class but is neither published nor offered through IGeoSlope here.
class TRotatedToolHolder : public TCustomHorizontalToolHolder, public virtual IRotatedToolHolder
{
    Q_OBJECT
    OV_HORIZONTAL_HOLDER_HEAD_PROPERTIES
    OV_HORIZONTAL_HOLDER_TAIL_PROPERTIES

public:
    Q_INVOKABLE explicit TRotatedToolHolder(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("Winkelaggregat (einfach)"); }
    void Assign(const TAbstractTool &Source) override;
};

// Adds one adjustable slope to the rotation. The value lives in the base class; this class only
// publishes it and offers it through IGeoSlope.
class TSlopedToolHolder : public TCustomHorizontalToolHolder,
                          public virtual IGeoSlope,
                          public virtual ISlopedToolHolder
{
    Q_OBJECT
    OV_HORIZONTAL_HOLDER_HEAD_PROPERTIES
    Q_PROPERTY(double Slope READ GetSlope WRITE SetSlope)
    OV_HORIZONTAL_HOLDER_TAIL_PROPERTIES

public:
    Q_INVOKABLE explicit TSlopedToolHolder(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("neigbares Winkelaggregat (einfach)"); }
    double GetSlope() const override { return Slope(); }
    void SetSlope(double V) override { TCustomChangeableAggregate::SetSlope(V); }
};

// Head whose slope can vary between two limits. Besides the current slope it stores a minimum and
// a maximum, which are its only fields of its own.
class TDynamicSlopedToolHolder : public TCustomHorizontalToolHolder,
                                 public virtual IGeoSlope,
                                 public virtual IGeoSlopeMinMax,
                                 public virtual IDynamicSlopedToolHolder
{
    Q_OBJECT
    OV_HORIZONTAL_HOLDER_HEAD_PROPERTIES
    Q_PROPERTY(double Slope READ GetSlope WRITE SetSlope)
    Q_PROPERTY(double SlopeMax READ GetSlopeMax WRITE SetSlopeMax)
    Q_PROPERTY(double SlopeMin READ GetSlopeMin WRITE SetSlopeMin)
    OV_HORIZONTAL_HOLDER_TAIL_PROPERTIES

public:
    Q_INVOKABLE explicit TDynamicSlopedToolHolder(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("dynamisch neigbares Winkelaggregat"); }
    double GetSlope() const override { return Slope(); }
    // Passes the value on without comparing it with the limits. Slope stands before SlopeMax and
    // SlopeMin in the list, so when keys are read in that order the limits are still 0; a test
    // here would turn down a slope of 45 although the limits that follow are 0 and 90.
    void SetSlope(double V) override { TCustomChangeableAggregate::SetSlope(V); }
    double GetSlopeMax() const override { return FSlopeMax; }
    void SetSlopeMax(double V) { FSlopeMax = V; }
    double GetSlopeMin() const override { return FSlopeMin; }
    void SetSlopeMin(double V) { FSlopeMin = V; }
    // Carries over the two limits, which the base classes know nothing about.
    void Assign(const TAbstractTool &Source) override;

private:
    double FSlopeMax = 0;
    double FSlopeMin = 0;
};

// The aggregate interface of Obj; a drill or router answers with the aggregate formed
// by its internal holder when the holder carries it.
ICustomChangeableAggregate *ChangeableAggregateOf(IInterface *Obj);

// Registers the streamable tool and holder classes with the class registry.
void RegisterCfgToolClasses();
