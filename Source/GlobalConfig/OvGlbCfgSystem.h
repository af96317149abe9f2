/*
 * Declares the option page as two arrays indexed by TSystemKey, with typed accessors on top. The
 * enum value is the link between an accessor, its array slot and its row in the key table of the
 * implementation. Most setters only store the value, so a caller who wants clients to know of a
 * change puts the calls between BeginUpdate and EndUpdate. Only the unit and the two options with
 * setters declared at the end do more than store.
 */
#pragma once
// The system page: the general program options of section `System` (editing, display,
// units, files, generation). Readers take the values directly; clients that must react
// to changes register for INotifySystemChange, sent at the end of the outermost update
// bracket (every load is one).

#include "GlobalConfig/OvGlbCfgBase.h"

// Declared ahead because the interface below names the page as sender before the class is defined.
class TGlbCfgSystem;

// The virtual base lets a client implement several notification interfaces and still contain a
// single IInterface.
class INotifySystemChange : public virtual IInterface
{
public:
    // The call does not say which option changed; a client reads the values it depends on from
    // Sender and compares them itself.
    virtual void SystemChanged(TGlbCfgSystem *Sender) = 0;
};

// The options in the order they are read and written.
enum TSystemKey {
    // Values start at 0 and run without gaps, because they serve directly as array indexes. A new
    // option goes in at the same position here and in the key table.
    skTempName,
    skUnitId,
    skTransparent,
    skAnimated,
    skOnlyTools,
    skPerspectiveView,
    skSwapX,
    skSwapY,
    skShowPriority,
    skAutoShowNc,
    skPlaceEdit,
    // The INI key is spelled `FullScreen`, unlike the enum and the accessors; KeyOf gives the
    // stored spelling.
    skFullscreen,
    skDispPlaceNr,
    skToolPlaceRadius,
    skScaling,
    skCapture,
    skMaxUserBtn,
    skMaxToolBtn,
    skMaxUndoCount,
    skDefPriority,
    skFilter,
    skNewToolClassIdx,
    skPostOnEdItemChange,
    skStoreAsText,
    skShowSplash,
    skEditor3D,
    skLangExt,
    skConfigPage,
    // Stored under the key `HKNGroove`, without the `Group` of the enum name.
    skGroupHKNGroove,
    skNcGeneratorThreaded,
    skToolLogging,
    skSaveCompressed,
    skDefaultSaveXML,
    skFeedRateUnit,
    skFlyingDockTabs,
    skJoblistConsoleDragging,
    skJoblistFileMask,
    skTestRecording,
    skFileVersionStore,
    // Stored as `AskForNcPath`, with a small c.
    skAskForNCPath,
    skNoRotFix,
    skShowPreview,
    skInvertScroll,
    skInvertFastScroll,
    skStorePriorityToIni,
    skEnterAsTab,
    skInsertExternalGroup,
    skCloneToGroup,
    // Not an option but the number of options; it sizes the key table and both value arrays and
    // must stay last.
    skCount
};

// The INI text is read only in LoadFromIni; after that the accessors work purely on memory, and
// changed values reach the file only through SaveToIni.
class TGlbCfgSystem : public TGlbCfgBase
{
public:
    explicit TGlbCfgSystem(TGlbCfgList *ACfgList);
    ~TGlbCfgSystem() override;

    QString Kennung() const override { return QStringLiteral("System"); }
    // Replaces every option, by the stored value or else by its default, and sets the global
    // length unit on the way.
    void LoadFromIni(TCustomIniFile &Ini) override;
    // Writes the options, then section `VersionInfo` (never read).
    void SaveToIni(TCustomIniFile &Ini) override;
    // Acts only when Updating is false, that is when the bracket closes; the opening is ignored.
    void UpdateStateChanged(bool Updating) override;

    // The INI key of an option.
    static QString KeyOf(TSystemKey Key);

    // Text options live in FTexts and all others in FValues. An accessor has to use the array that
    // fits the kind in the key table, otherwise it reads a slot that load and save never touch.
    QString TempName() const { return FTexts[skTempName]; }
    void SetTempName(const QString &Value) { FTexts[skTempName] = Value; }
    // The matching setter stands further down, since it does more than store the value.
    int UnitId() const { return FValues[skUnitId]; }
    bool Transparent() const { return FValues[skTransparent] != 0; }
    // Assigning a bool to the int slot stores 0 or 1, and the getter turns any nonzero value back
    // into true. The bool options below work the same way.
    void SetTransparent(bool Value) { FValues[skTransparent] = Value; }
    bool Animated() const { return FValues[skAnimated] != 0; }
    void SetAnimated(bool Value) { FValues[skAnimated] = Value; }
    bool OnlyTools() const { return FValues[skOnlyTools] != 0; }
    void SetOnlyTools(bool Value) { FValues[skOnlyTools] = Value; }
    bool PerspectiveView() const { return FValues[skPerspectiveView] != 0; }
    void SetPerspectiveView(bool Value) { FValues[skPerspectiveView] = Value; }
    bool SwapX() const { return FValues[skSwapX] != 0; }
    void SetSwapX(bool Value) { FValues[skSwapX] = Value; }
    bool SwapY() const { return FValues[skSwapY] != 0; }
    void SetSwapY(bool Value) { FValues[skSwapY] = Value; }
    bool ShowPriority() const { return FValues[skShowPriority] != 0; }
    void SetShowPriority(bool Value) { FValues[skShowPriority] = Value; }
    bool AutoShowNc() const { return FValues[skAutoShowNc] != 0; }
    void SetAutoShowNc(bool Value) { FValues[skAutoShowNc] = Value; }
    bool PlaceEdit() const { return FValues[skPlaceEdit] != 0; }
    void SetPlaceEdit(bool Value) { FValues[skPlaceEdit] = Value; }
    bool Fullscreen() const { return FValues[skFullscreen] != 0; }
    void SetFullscreen(bool Value) { FValues[skFullscreen] = Value; }
    bool DispPlaceNr() const { return FValues[skDispPlaceNr] != 0; }
    void SetDispPlaceNr(bool Value) { FValues[skDispPlaceNr] = Value; }
    // Starts at 15 when the file has no such key. Like the other int setters, the one below takes
    // any number, so limits have to be kept by the caller.
    int ToolPlaceRadius() const { return FValues[skToolPlaceRadius]; }
    void SetToolPlaceRadius(int Value) { FValues[skToolPlaceRadius] = Value; }
    int Scaling() const { return FValues[skScaling]; }
    void SetScaling(int Value) { FValues[skScaling] = Value; }
    int Capture() const { return FValues[skCapture]; }
    void SetCapture(int Value) { FValues[skCapture] = Value; }
    int MaxUserBtn() const { return FValues[skMaxUserBtn]; }
    void SetMaxUserBtn(int Value) { FValues[skMaxUserBtn] = Value; }
    int MaxToolBtn() const { return FValues[skMaxToolBtn]; }
    void SetMaxToolBtn(int Value) { FValues[skMaxToolBtn] = Value; }
    // Starts at 10; negative numbers are not rejected here or on load.
    int MaxUndoCount() const { return FValues[skMaxUndoCount]; }
    void SetMaxUndoCount(int Value) { FValues[skMaxUndoCount] = Value; }
    int DefPriority() const { return FValues[skDefPriority]; }
    void SetDefPriority(int Value) { FValues[skDefPriority] = Value; }
    int Filter() const { return FValues[skFilter]; }
    void SetFilter(int Value) { FValues[skFilter] = Value; }
    int NewToolClassIdx() const { return FValues[skNewToolClassIdx]; }
    void SetNewToolClassIdx(int Value) { FValues[skNewToolClassIdx] = Value; }
    bool PostOnEdItemChange() const { return FValues[skPostOnEdItemChange] != 0; }
    void SetPostOnEdItemChange(bool Value) { FValues[skPostOnEdItemChange] = Value; }
    bool StoreAsText() const { return FValues[skStoreAsText] != 0; }
    void SetStoreAsText(bool Value) { FValues[skStoreAsText] = Value; }
    bool ShowSplash() const { return FValues[skShowSplash] != 0; }
    void SetShowSplash(bool Value) { FValues[skShowSplash] = Value; }
    bool Editor3D() const { return FValues[skEditor3D] != 0; }
    void SetEditor3D(bool Value) { FValues[skEditor3D] = Value; }
    QString LangExt() const { return FTexts[skLangExt]; }
    void SetLangExt(const QString &Value) { FTexts[skLangExt] = Value; }
    int ConfigPage() const { return FValues[skConfigPage]; }
    void SetConfigPage(int Value) { FValues[skConfigPage] = Value; }
    bool GroupHKNGroove() const { return FValues[skGroupHKNGroove] != 0; }
    void SetGroupHKNGroove(bool Value) { FValues[skGroupHKNGroove] = Value; }
    bool NcGeneratorThreaded() const { return FValues[skNcGeneratorThreaded] != 0; }
    void SetNcGeneratorThreaded(bool Value) { FValues[skNcGeneratorThreaded] = Value; }
    bool ToolLogging() const { return FValues[skToolLogging] != 0; }
    void SetToolLogging(bool Value) { FValues[skToolLogging] = Value; }
    bool SaveCompressed() const { return FValues[skSaveCompressed] != 0; }
    void SetSaveCompressed(bool Value) { FValues[skSaveCompressed] = Value; }
    bool DefaultSaveXML() const { return FValues[skDefaultSaveXML] != 0; }
    void SetDefaultSaveXML(bool Value) { FValues[skDefaultSaveXML] = Value; }
    int FeedRateUnit() const { return FValues[skFeedRateUnit]; }
    void SetFeedRateUnit(int Value) { FValues[skFeedRateUnit] = Value; }
    bool FlyingDockTabs() const { return FValues[skFlyingDockTabs] != 0; }
    void SetFlyingDockTabs(bool Value) { FValues[skFlyingDockTabs] = Value; }
    bool JoblistConsoleDragging() const { return FValues[skJoblistConsoleDragging] != 0; }
    void SetJoblistConsoleDragging(bool Value) { FValues[skJoblistConsoleDragging] = Value; }
    // Starts as `*.ldf`, which also returns on a load when the key is missing.
    QString JoblistFileMask() const { return FTexts[skJoblistFileMask]; }
    void SetJoblistFileMask(const QString &Value) { FTexts[skJoblistFileMask] = Value; }
    bool TestRecording() const { return FValues[skTestRecording] != 0; }
    void SetTestRecording(bool Value) { FValues[skTestRecording] = Value; }
    int FileVersionStore() const { return FValues[skFileVersionStore]; }
    void SetFileVersionStore(int Value) { FValues[skFileVersionStore] = Value; }
    bool AskForNCPath() const { return FValues[skAskForNCPath] != 0; }
    void SetAskForNCPath(bool Value) { FValues[skAskForNCPath] = Value; }
    // Changed through SetNoRotFix below, which tells the clients.
    bool NoRotFix() const { return FValues[skNoRotFix] != 0; }
    bool ShowPreview() const { return FValues[skShowPreview] != 0; }
    void SetShowPreview(bool Value) { FValues[skShowPreview] = Value; }
    bool InvertScroll() const { return FValues[skInvertScroll] != 0; }
    void SetInvertScroll(bool Value) { FValues[skInvertScroll] = Value; }
    bool InvertFastScroll() const { return FValues[skInvertFastScroll] != 0; }
    void SetInvertFastScroll(bool Value) { FValues[skInvertFastScroll] = Value; }
    bool StorePriorityToIni() const { return FValues[skStorePriorityToIni] != 0; }
    void SetStorePriorityToIni(bool Value) { FValues[skStorePriorityToIni] = Value; }
    // On by default; changed through SetEnterAsTab below, which tells the clients.
    bool EnterAsTab() const { return FValues[skEnterAsTab] != 0; }
    bool InsertExternalGroup() const { return FValues[skInsertExternalGroup] != 0; }
    void SetInsertExternalGroup(bool Value) { FValues[skInsertExternalGroup] = Value; }
    bool CloneToGroup() const { return FValues[skCloneToGroup] != 0; }
    void SetCloneToGroup(bool Value) { FValues[skCloneToGroup] = Value; }

    // Also sets the global length unit (0 mm, 1 inch).
    void SetUnitId(int Value);
    // Changing these opens an update bracket of its own, so clients are told.
    void SetNoRotFix(bool Value);
    // Setting the value already held does nothing, so clients are not called. Inside an outer
    // bracket the call waits for the end of that bracket.
    void SetEnterAsTab(bool Value);

    // Calls the clients at once, without asking whether an update bracket is open; at the end of a
    // bracket UpdateStateChanged does this already.
    void NotifySystemChange();

private:
    // Both arrays have a slot for every option, though each option uses just one of them. The
    // spare slots cost little and let the enum value index either array without conversion.
    QString FTexts[skCount];
    // Zeroed first, then filled with the table defaults by the constructor.
    int FValues[skCount] = {};
};

// The program's file version number written to section `VersionInfo`.
constexpr int GlbCfgFileVersion = 63;
