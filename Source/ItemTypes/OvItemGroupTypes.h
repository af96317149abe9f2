#pragma once
// Items that hold other items: the group with its own frame (two reference corners, a
// rotation, parameter variables), the contour group of one milled path, the board (the
// root of a workpiece) with its panel, the loop that repeats its children for every
// value of a loop variable, and the external group whose children come from another
// document file.
//
// Ownership: a group owns its children (TItemBaseList) and its parameter objects; the
// board owns its panel, which is not one of its children.

#include "Common/OvZelvDocVariables.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemVisitorAbstract.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

class TKontur;
class TItemKonturElement;

// ----- Exceptions ---------------------------------------------------------------------------

// A file already loaded by an enclosing external group, or a chain of external group
// files that leads back to itself.
class EExternalFile : public EFileChainError
{
public:
    EExternalFile();
    using EFileChainError::EFileChainError;
};

// External groups whose files call one another more often or deeper than a workpiece
// can hold; the message names the chain of files.
class EExternalGroupLimit : public EFileChainError
{
public:
    using EFileChainError::EFileChainError;
};

// A loop that would run more passes than a workpiece can sensibly hold (a tiny step, an
// endless range); the message names the loop.
class ELoopLimit : public Exception
{
public:
    using Exception::Exception;
};

// ----- TItemGruppe --------------------------------------------------------------------------

class TItemGruppe;

// Evaluates the parameter variables of a group in the group's context.
class TGroupEvaluator : public TEkInterfacedObject, public virtual IEvaluator
{
public:
    explicit TGroupEvaluator(TItemGruppe *AParent)
        : FParent(AParent)
    {
    }
    void Evaluate(IInterface *Sender, const QString &Expression, QVariant &Result) override;

private:
    TItemGruppe *FParent;
};

class TItemGruppe : public TItemBaseList
{
public:
    explicit TItemGruppe(TBaseObject *AParent = nullptr);
    ~TItemGruppe() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TPointRef &P0() const { return *FP0; }
    TPointRef &P1() const { return *FP1; }
    virtual TPointRef &GetRef0() { return *FP0; }
    virtual TPointRef &GetRef1() { return *FP1; }
    TPointRef &RotPunkt() const { return *FRotPunkt; }
    TExpExtended &RotGrad() const { return *FRotGrad; }
    const TVektor &RotAxis() const { return FRotAxis; }
    void SetRotAxis(const TVektor &V) { FRotAxis = V; }
    TVariableList &ParamVariables() const { return *FParamVariables; }
    // The parameter text as stored.
    const QStringList &Params() const { return FParams; }
    void SetParams(const QStringList &Lines);
    bool InvalidateVariables() const { return FInvalidateVariables; }
    void SetInvalidateVariables(bool V) { FInvalidateVariables = V; }

    TVektor PRef0();
    TVektor PRef1();
    void InvalidateMinMax();

    // Loads the group stored in a document file and takes its variables and children.
    virtual void LoadGroupFile(const QString &FileName);

    bool HasVariable(const QString &Name) override;
    void GetVariable(const QString &Name, QVariant &Value) override;
    void SetVariable(const QString &Name, const QVariant &Value) override;
    void GetLocalVarValue(int Id, QVariant &Value) override;

    Extended GetMax(TBaseObject *Sender, int Axis) override;
    Extended GetMin(TBaseObject *Sender, int Axis) override;
    TVektor DoTransformation(const TVektor &P) override;
    TVektor DoInversTransformation(const TVektor &P) override;
    void TurnAround(int Code) override;
    void Invalidate() override;

    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

protected:
    // The variables of Lines (variables text) appended, existing names kept.
    void AppendParamText(const QStringList &Lines);

private:
    Extended CachedExtent(int Slot, int Axis);

    std::array<int, 9> FLocalVarId {};
    std::array<Extended, 6> FAktMinMax {};
    bool FInvalidateVariables = true;
    std::unique_ptr<TPointRef> FP0;
    std::unique_ptr<TPointRef> FP1;
    QStringList FParams;
    std::shared_ptr<TGroupEvaluator> FEvaluator;
    std::unique_ptr<TVariableList> FParamVariables;
    TVektor FRotAxis { 0, 0, 1 };
    std::unique_ptr<TExpExtended> FRotGrad;
    std::unique_ptr<TPointRef> FRotPunkt;
    std::array<bool, 6> FValidMinMax {};
};

// ----- TItemKontur --------------------------------------------------------------------------

// The contour group: the elements of one milled path with its tool data.
class TItemKontur : public TItemGruppe, public virtual IItemDragging
{
public:
    explicit TItemKontur(TBaseObject *AParent = nullptr);
    ~TItemKontur() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TExpDouble &Diameter() const { return *FDiameter; }
    TExpInteger &Korrekt() const { return *FKorrekt; }
    TExpFeed &Feed() const { return *FFeed; }
    TExpInteger &Tooltype() const { return *FTooltype; }
    TExpInteger &Option() const { return *FOption; }
    TAttach &Anfahr() const { return *FAnfahr; }
    TAttach &Abfahr() const { return *FAbfahr; }
    TExpInteger &ZOverride() const { return *FZOverride; }
    TExpBoolean &Reversible() const { return *FReversible; }
    TExpBoolean &Stop0() const { return *FStop0; }
    TExpBoolean &Stop1() const { return *FStop1; }
    TExpDouble &DeltaDepth() const { return *FDeltaDepth; }
    TExpInteger &DeltaCount() const { return *FDeltaCount; }
    TExpBoolean &IsTasche() const { return *FIsTasche; }
    TExpString &ToolId() const { return *FToolId; }
    TItemList &Profil() const { return *FProfil; }
    bool Floating() const { return FFloating; }
    void SetFloating(bool V) { FFloating = V; }
    int Nr() const { return FNr; }
    void SetNr(int V) { FNr = V; }
    const TVektor &Direction() const { return FDirection; }
    void SetDirection(const TVektor &V);
    bool DrehungDyn() const { return FDrehungDyn; }
    void SetDrehungDyn(bool V) { FDrehungDyn = V; }
    bool NeigungDyn() const { return FNeigungDyn; }
    void SetNeigungDyn(bool V) { FNeigungDyn = V; }
    double Drehung() const;
    void SetDrehung(double V);
    double Neigung() const;
    void SetNeigung(double V);
    TItemBase *RefItem() const { return FRefItem; }
    // The reference element: the start point follows it (through a change link).
    void SetRefItem(TItemBase *Value);
    int RefItemMode() const { return FRefItemMode; }
    void SetRefItemMode(int V) { FRefItemMode = V; }

    // The geometry of the children that are contour elements, chained, in the children's
    // frame; a closed one starts at the reference element's start point (while dragging
    // at the position saved when the drag began, else at the contour's position).
    virtual std::unique_ptr<TKontur> GetKontur();
    // The tool-centre point for Default by the contour's correction, taken on the first
    // child; Default while dragging or when the first child is no contour element.
    TVektor GetKorrPunkt(const TVektor &Default);
    // Appends a profile item, lifting the start point's depth to the profile.
    void AddProfil(std::unique_ptr<TItemBase> Item);
    // Puts the children in chain order, each running from the previous one's end.
    void SortElements();
    // Chains the children in reverse order; a left or right correction changes sides.
    void Swap() override;
    // The group's turn; a mirror also changes the correction's side.
    void TurnAround(int Code) override;
    // The child whose snap point lies at Pos (within 0.001 on the side's plane); null
    // when none.
    TItemKonturElement *FindElementAt(const TVektor &Pos);
    // The start point moved to P (workpiece frame) in X and Y; Z stays.
    void SetAktPosition(const TVektor &P) override;

    bool IsGroovable() const;
    bool RemoveAfterUngroup() override { return false; }

    bool CanDrag() override { return true; }
    bool CanSnapTo(TItemBase *Item, const TVektor &Pos, TVektor &SnapPos) override;
    // Only its own elements.
    bool MaySnapTo(TItemBase *Item) override;
    void SnapInTo(TItemBase *Item, const TVektor &Pos, const TVektor &SnapPos) override;

    void GetLocalVarValue(int Id, QVariant &Value) override;
    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

protected:
    void DoSetSide(int V) override;
    void ElementInserted(TItemBase *Item) override;
    void ElementExtracting(TItemBase *Item) override;
    void ClearElements() override;
    void SetDragging(bool Active) override;

private:
    // The start point follows the reference element (called by its change link).
    void AdjustToChild(TBaseObject *Sender);
    void Chain(bool Reverse);
    // Ref takes P in the side's plane; its coordinate on the side's depth axis stays.
    void SetRefKeepingDepth(const TVektor &P);
    // 0 without correction or for no element, 2 when P lies right of the element, else 1.
    int CorrectionSide(TItemBase *Item, const TVektor &P);
    TVektor CorrectionPoint(TItemBase *Item, const TVektor &SnapPos, int CorrSide);
    void ReleaseRefLink();
    // The machining values of the early forms: bare values, only Ref and Diameter versioned.
    void LoadBareValues(QIODevice &S);
    // Fixed record of the oldest documents (item versions 0 to 15).
    void ReadOldRecord(TStreamer &Streamer, int Ver);
    // After loading, a floating contour with children takes its first child as the
    // reference element again (keeping Mode) and follows it.
    void RestoreRefItem(int Mode);

    std::array<int, 3> FLocalVarIdK {};
    std::unique_ptr<TAttach> FAbfahr;
    bool FAdjusting = false;
    std::unique_ptr<TAttach> FAnfahr;
    std::unique_ptr<TExpInteger> FDeltaCount;
    std::unique_ptr<TExpDouble> FDeltaDepth;
    std::unique_ptr<TExpDouble> FDiameter;
    TVektor FDirection { 0, 0, -1 };
    bool FDrehungDyn = false;
    std::unique_ptr<TExpFeed> FFeed;
    bool FFloating = true;
    std::unique_ptr<TExpBoolean> FIsTasche;
    std::unique_ptr<TExpInteger> FKorrekt;
    bool FNeigungDyn = false;
    int FNr = 0;
    std::unique_ptr<TExpInteger> FOption;
    std::unique_ptr<TItemList> FProfil;
    bool FDragValid = false;
    TItemBase *FRefItem = nullptr;
    int FRefItemMode = -1;
    // The change link held by the reference element (which owns it).
    TUpdateObj *FRefUpdate = nullptr;
    std::unique_ptr<TExpBoolean> FReversible;
    TVektor FSavePosition;
    std::unique_ptr<TExpBoolean> FStop0;
    std::unique_ptr<TExpBoolean> FStop1;
    std::unique_ptr<TExpString> FToolId;
    std::unique_ptr<TExpInteger> FTooltype;
    std::unique_ptr<TExpInteger> FZOverride;
};

// ----- TItemPanel ---------------------------------------------------------------------------

class TItemPanel : public TItemBase
{
public:
    explicit TItemPanel(TBaseObject *AParent = nullptr);
    ~TItemPanel() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TExpInteger &Anschlag() const { return *FAnschlag; }
    TExpVektor &Dim() const { return *FDim; }
    TExpVektor &Ofs() const { return *FOfs; }
    TExpVektor &Fin() const { return *FFin; }
    TExpInteger &GutSeite() const { return *FGutSeite; }
    TExpDouble &Maserung() const { return *FMaserung; }
    TExpString &Felder() const { return *FFelder; }
    TExpDouble &SafetyDist(int I) const { return *FSafetyDist.at(size_t(I)); }

    double DX() const { return FDim->X().Value(); }
    double DY() const { return FDim->Y().Value(); }
    double DZ() const { return FDim->Z().Value(); }
    void SetDX(double V) { FDim->X().SetValue(V); }
    void SetDY(double V) { FDim->Y().SetValue(V); }
    void SetDZ(double V) { FDim->Z().SetValue(V); }
    double OX() const { return FOfs->X().Value(); }
    double OY() const { return FOfs->Y().Value(); }
    double OZ() const { return FOfs->Z().Value(); }
    void SetOX(double V) { FOfs->X().SetValue(V); }
    void SetOY(double V) { FOfs->Y().SetValue(V); }
    // Also switches UseDefOfsZ off.
    void SetOZ(double V);
    bool UseDefOfsZ() const { return FUseDefOfsZ; }
    void SetUseDefOfsZ(bool V);
    bool UseFin(int Axis) const { return FUseFin.at(size_t(Axis - 1)); }
    void SetUseFin(int Axis, bool V);
    bool DoDrawOrigin() const { return FDoDrawOrigin; }
    void SetDoDrawOrigin(bool V);
    bool Mirror(int Axis) const { return FMirror.at(size_t(Axis - 1)); }
    void SetMirror(int Axis, bool V);
    int WorkPanelID() const { return FWorkPanelID; }
    void SetWorkPanelID(int V) { FWorkPanelID = V; }
    int GetPosEdge(int Axis) override { return FRef.at(size_t(Axis - 1)); }
    void SetPosEdge(int Axis, int V) { FRef.at(size_t(Axis - 1)) = V; }

    bool AcceptsLayer(int L) const override { return L == 0; }
    bool IsVisibleOnLayer(int) const override { return true; }
    QString GetInfoPriority() const override { return QString(); }
    void Notify() override;
    void Invalidate() override;
    void GetLocalVarValue(int Id, QVariant &Value) override;
    void TurnAround(int Code) override;

    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

private:
    std::array<int, 3> FLocalVarId {};
    std::unique_ptr<TExpVektor> FDim;
    std::unique_ptr<TExpVektor> FOfs;
    std::unique_ptr<TExpVektor> FFin;
    std::unique_ptr<TExpInteger> FGutSeite;
    std::unique_ptr<TExpDouble> FMaserung;
    std::unique_ptr<TExpString> FFelder;
    std::unique_ptr<TExpInteger> FAnschlag;
    std::array<std::unique_ptr<TExpDouble>, 6> FSafetyDist;
    bool FDoDrawOrigin = false;
    bool FMirrorUsed = false;
    std::array<bool, 3> FMirror {};
    std::array<int, 3> FRef {};
    bool FUseDefOfsZ = false;
    std::array<bool, 3> FUseFin {};
    int FWorkPanelID = 0;
};

// ----- TItemPlatte --------------------------------------------------------------------------

struct TPlatteRec {
    qint32 FNr = 0;
    QString FName, FTyp, FMaterial, FPosNr, FCoutedTop, FCoutedDown;
    void Clear() { *this = TPlatteRec(); }
};

// The board: the root of a workpiece's item tree; owns the panel.
class TItemPlatte : public TItemGruppe, public virtual IStandalone
{
public:
    using TPanelEvent = std::function<void(TItemBase *Sender)>;

    explicit TItemPlatte(TBaseObject *AParent = nullptr);
    ~TItemPlatte() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TItemPanel *Panel() const { return FPanel.get(); }
    // Takes the panel (null removes it).
    void SetPanel(std::unique_ptr<TItemPanel> Value);
    std::unique_ptr<TItemPanel> TakePanel();
    const QStringList &Comment() const { return FComment; }
    void SetComment(const QStringList &Value);
    QString ShortComment() const { return FComment.isEmpty() ? QString() : FComment.first(); }
    void SetShortComment(const QString &V);
    QString Material() const { return FPar.FMaterial; }
    void SetMaterial(const QString &V);
    int GrainDirection() const { return FGrainDirection; }
    void SetGrainDirection(int V);
    QStringList &Layers() { return FLayers; }
    const TVektor &Orientation() const { return FOrientation; }
    QString DefaultPath() const { return FDefaultPath; }
    // The external groups of the board keep referring to the same files: their names are
    // stored anew against the new folder (not when the board had none yet: then they are
    // as read from its file).
    void SetDefaultPath(const QString &V);
    TPlatteRec &Par() { return FPar; }
    const TPanelEvent &OnPanelChanged() const { return FOnPanelChanged; }
    void SetOnPanelChanged(TPanelEvent V) { FOnPanelChanged = std::move(V); }

    void SetSize(double AX, double AY, double AZ);
    void TurnOrigin();
    TItemKontur *FindKontur(int Nr) const;
    bool HasAsChild(const TItemBase *Item) const { return IndexOf(Item) >= 0; }

    Extended GetMax(TBaseObject *Sender, int Axis) override;
    Extended GetMin(TBaseObject *, int) override { return 0; }
    Extended GetPanelD(int Axis) override;
    Extended GetPanel0(int Axis) override;
    int GetPosEdge(int Axis) override;
    bool AcceptsLayer(int) const override { return true; }
    void SetLayer(int) override { }
    QString GetInfoPriority() const override { return QString(); }
    QString GetDefaultPath() const override { return FDefaultPath; }
    bool CanUngroup() override { return false; }
    void GetNeededVersion(int &V) const override;
    void TurnAround(int Code) override;
    void Invalidate() override;
    void EvaluateInvalidated(bool Resolve) override;

    int IndexOfLocalVar(const QString &Name) const override;
    void GetLocalVarValue(int Id, QVariant &Value) override;
    bool HasVariable(const QString &Name) override;
    void GetVariable(const QString &Name, QVariant &Value) override;

    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;

protected:
    TItemBase *DoInsertElement(std::unique_ptr<TItemBase> Item, int Before) override;
    void ClearElements() override;
    void LayerChanged() override;

private:
    void RaisePanelChanged(TItemBase *Sender);
    void HookPanel();

    QStringList FComment;
    QString FDefaultPath;
    int FGrainDirection = 0;
    QStringList FLayers;
    TPanelEvent FOnPanelChanged;
    TVektor FOrientation { 1, 2, 3 };
    std::unique_ptr<TItemPanel> FPanel;
    TPlatteRec FPar;
};

// The turn codes that bring a board turned into Orientation back to (1, 2, 3).
std::vector<int> TurnOriginCodes(const TVektor &Orientation);

// ----- TItemLoop ----------------------------------------------------------------------------

class TItemLoop : public TItemGruppe
{
public:
    explicit TItemLoop(TBaseObject *AParent = nullptr);
    ~TItemLoop() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TExpDouble &InitialValue() const { return *FInitialValue; }
    TExpDouble &FinalValue() const { return *FFinalValue; }
    TExpDouble &StepValue() const { return *FStepValue; }
    bool Reversed() const { return FReversed; }
    void SetReversed(bool V);
    const QString &VariableName() const { return FVariableName; }
    void SetVariableName(const QString &V);
    // The current loop value while iterating, else unset.
    std::optional<double> LoopValue() const;

    // Every pass evaluates (and, when resolving, copies) the loop's children, so a loop
    // together with the loops around it may run at most this many passes.
    static constexpr qint64 MaxPasses = 10'000;

    void LoopStart();
    void LoopFinish();
    void LoopReset();
    // Raises ELoopLimit for a pass beyond MaxPasses.
    bool LoopNext();
    bool InLoop() const { return FInLoop; }

    bool HasVariable(const QString &Name) override;
    void GetVariable(const QString &Name, QVariant &Value) override;
    // Nothing while an iteration runs (an item of the loop asked for it).
    void EvaluateAll(bool Resolve) override;
    void EvaluateInvalidated(bool Resolve) override;

    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

private:
    void ValueParamChanged();
    bool IsLoopVariable(const QString &Name) const;
    // Passes of the loops around this one that have begun, multiplied.
    qint64 EnclosingPasses() const;

    bool FInLoop = false;
    bool FReversed = false;
    QString FVariableName = QStringLiteral("idx");
    std::unique_ptr<TExpDouble> FInitialValue;
    std::unique_ptr<TExpDouble> FFinalValue;
    std::unique_ptr<TExpDouble> FStepValue;
    // The running iteration: pass index, start, end and step.
    std::optional<qint64> FPass;
    double FLoopStart = 0;
    double FLoopEnd = 0;
    double FLoopStep = 0;
};

// ----- TItemExternalGroup -------------------------------------------------------------------

// Asked before a document refers to a file outside its folder (an absolute name or one
// that leaves the folder with ".."): true to allow it. Without a handler such a name is
// allowed and reported as a warning.
using TExternalPathConfirm = std::function<bool(const QString &FullName)>;
void SetExternalPathConfirm(TExternalPathConfirm Handler);
// The handler set, empty without one (to put it back after asking through another).
const TExternalPathConfirm &ExternalPathConfirm();
// Asks the handler about a file outside the folder it should be in; without a handler
// the name is allowed and reported as a warning. Other files that a document names (the
// macro files it calls) take the same answer.
bool ConfirmExternalPath(const QString &FullName);
// The dialog that asks for a group file (registered by the document file dialogs).
using TRequestGroupFileName = std::function<bool(QString &Name)>;
void SetRequestGroupFileName(TRequestGroupFileName Handler);

class TItemExternalGroup : public TItemGruppe
{
public:
    explicit TItemExternalGroup(TBaseObject *AParent = nullptr);
    // Creates the group for a file (it reads the file).
    TItemExternalGroup(TBaseObject *AParent, const QString &FileName);
    ~TItemExternalGroup() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &Value);
    bool AutoReload() const { return FAutoReload; }
    void SetAutoReload(bool V);
    const TVektor &Orientation() const { return FOrientation; }
    QString FullFileName() const;
    bool IsSameFileName(const QString &Name) const;
    bool CanReloadFile(const QString &Name) const;
    bool CanReloadFile() const { return CanReloadFile(FullFileName()); }
    void ReloadFile();
    // Once the group's stored fields are read (after its children): reloads the external
    // groups among its children that waited (those its own reload did not replace), all
    // but when the group is itself such a waiting child.
    void ReloadWaitingChildren();
    static bool RequestFileName(QString &Name);
    // The file looked for when the group's file could not be found on its last reading;
    // empty when it was read (or names none).
    const QString &MissingFile() const { return FMissingFile; }
    // The name a document in Folder stores for the group's file: relative where the file
    // lies below Folder, otherwise the whole name.
    QString FileNameFor(const QString &Folder) const;

    bool AcceptItem(TItemBase *) override { return false; }
    void LoadGroupFile(const QString &Name) override { SetFileName(Name); }
    void EvaluateInvalidated(bool Resolve) override;
    void DoChange() override;
    QString GetDefaultCaption() const override;
    void TurnAround(int Code) override;

    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

protected:
    void ParentItemChanging() override;
    void ParentItemChanged() override;

    QString GetDefaultPath() const override;

private:
    friend class TItemPlatte;
    friend class TGroupFileNamesFor;
    QString StoredName(const QString &Name) const;
    // True when the file's children replaced the group's.
    bool DoReloadFile();
    // Reloads the waiting external groups in List's tree.
    static void ReloadWaitingIn(TItemBaseList &List);

    bool FAutoReload = true;
    QString FFileName;
    QString FLastFullName;
    bool FNeedsReload = false;
    // Read as a stored child of another external group, it waits with its reload.
    bool FReloadWaiting = false;
    TVektor FOrientation { 1, 2, 3 };
    QString FMissingFile;
};

// Marks a document file as being read while it lives: external groups read from it
// resolve their names against its folder, one that refers back to it is a cycle, and the
// group files it reads count together against the bounds of one load.
class TDocumentFileScope
{
public:
    explicit TDocumentFileScope(const QString &FileName);
    ~TDocumentFileScope();
    TDocumentFileScope(const TDocumentFileScope &) = delete;
    TDocumentFileScope &operator=(const TDocumentFileScope &) = delete;

private:
    // False when the file is the group file being read already (an external group's
    // file read through its format's importer): it is named once in the chain.
    bool FEntered = false;
};

// While it lives, the children of an external group are read from a stored form (a
// document stream, an XML file): the external groups among them wait with their reloads
// until the enclosing group's own fields are read, for its reload replaces them (a stored
// chain of groups would read every file again at every level above it).
class TStoredExternalChildren
{
public:
    TStoredExternalChildren();
    ~TStoredExternalChildren();
    TStoredExternalChildren(const TStoredExternalChildren &) = delete;
    TStoredExternalChildren &operator=(const TStoredExternalChildren &) = delete;
};

// Every external group in Root's tree, those inside other groups included.
std::vector<TItemExternalGroup *> ExternalGroupsOf(TItemBase &Root);

// While it lives, the external groups of a tree store their names as a document written
// into Folder refers to their files; afterwards they store them as before. A document
// written into another folder than its own thus still finds its groups.
class TGroupFileNamesFor
{
public:
    TGroupFileNamesFor(TItemBase &Root, const QString &Folder);
    ~TGroupFileNamesFor();
    TGroupFileNamesFor(const TGroupFileNamesFor &) = delete;
    TGroupFileNamesFor &operator=(const TGroupFileNamesFor &) = delete;

private:
    std::vector<std::pair<TItemExternalGroup *, QString>> FKept;
};

// ----- TCheckFileNameVisitor ----------------------------------------------------------------

class TCheckFileNameVisitor : public TItemVisitorBase, public virtual IItemExternalGroupVisitor
{
public:
    // True when Item's tree holds an external group that refers to FileName.
    bool IsExternalFileName(const QString &FileName, TItemBase *Item);
    void VisitItemExternalGroup(TItemExternalGroup *Item) override;

private:
    QString FFileName;
    bool FResult = false;
};

// Registers the classes of this unit with the item registry (once).
void RegisterGroupItemTypes();
