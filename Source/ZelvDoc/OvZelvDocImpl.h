#pragma once
// The document the CAD/CAM editor edits and the job list places on a table edge: the
// simple document plus the editing model (active item, item under edit with its own undo
// step, selection, picking, grouping and dissolving, deleting, enabling, priorities,
// layers, turning), the attached editor, the placement on an edge, the console and cup
// position lists, NC invalidity, macros and error display.
//
// With an editor attached it is the editor's working copy (undo on, origin, consoles
// and cups drawn, placement ignored); without one it is a placed part (placement used
// for its offset, undo off).

#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <QStringList>

#include <functional>

// Raised by CallMacro for a macro file that does not exist.
class EFileNotFound : public Exception
{
public:
    using Exception::Exception;
};

// Raised by CallMacro for a macro file that the document's variables do not run.
class EMacroFileNotRun : public Exception
{
public:
    using Exception::Exception;
};

class TItemEnableChanger : public TItemVisitorBase
{
public:
    explicit TItemEnableChanger(bool AEnabled) : FEnabled(AEnabled) { }
    void VisitItemBase(TItemBase *Item) override;

private:
    bool FEnabled;
};

class TItemPriorityChanger : public TItemVisitorBase
{
public:
    explicit TItemPriorityChanger(int ADelta) : FDelta(ADelta) { }
    void VisitItemBase(TItemBase *Item) override;

private:
    int FDelta;
};

class TItemLayerChanger : public TItemVisitorBase
{
public:
    explicit TItemLayerChanger(int ALayer) : FLayer(ALayer) { }
    void VisitItemBase(TItemBase *Item) override;

private:
    int FLayer;
};

// Turns the visited items; groups and planes turn as a whole.
class TItemTurner : public TItemVisitorBase
{
public:
    explicit TItemTurner(int AAxis) : FAxis(AAxis) { }
    void VisitItemBase(TItemBase *Item) override;
    void VisitItemBaseList(TItemBaseList *List) override;

private:
    int FAxis;
};

class TZelvDoc : public TSimpleZelvDoc, public virtual IEditableZelvDoc
{
public:
    explicit TZelvDoc(QObject *AOwner = nullptr);
    static std::shared_ptr<TZelvDoc> CreateInterfaced();
    ~TZelvDoc() override;

    // ---- editor
    IZelvDocEditor *Editor() const override { return FEditor; }
    void SetEditor(IZelvDocEditor *Value) override;

    // ---- NC validity
    bool NcInvalid() const override { return FNcInvalid; }
    // True announces, also when it was true already.
    void SetNcInvalid(bool Value) override;
    void BeginNcUpdate() { ++FNcUpdateCnt; }
    void EndNcUpdate();

    // ---- placement
    std::shared_ptr<IEdge> Edge() const override { return FEdge; }
    void SetEdge(std::shared_ptr<IEdge> Value) override;
    const TVektor &PosOffset() const { return FPosOffset; }
    // Equal within 0.001 in X and Y (Z not compared): nothing.
    void SetPosOffset(const TVektor &Value);
    int PosEdgeX() const override;
    int PosEdgeY() const override;
    void SetPosEdgeX(int Value) override;
    void SetPosEdgeY(int Value) override;
    bool PosMirrorX() const override { return FPosMirrorX; }
    void SetPosMirrorX(bool Value) override;
    bool PosMirrorY() const override { return FPosMirrorY; }
    void SetPosMirrorY(bool Value) override;
    int PosRotate() const { return FPosRotate; }
    void SetPosRotate(int Value);
    // Only while no editor is attached.
    bool PosUseIt() const { return FPosUseIt && !FEditor; }
    void SetPosUseIt(bool Value);
    int ID() const override { return FID; }
    void SetID(int Value) override;
    int EdgeTag() const override { return FEdgeTag; }
    void SetEdgeTag(int Value) override { FEdgeTag = Value; }
    int PickMode() const { return FPickMode; }
    void SetPickMode(int Value) { FPickMode = Value; }
    bool ShowSauger() const override { return FShowSauger; }
    void SetShowSauger(bool Value) override;
    bool ShowSaugerPos() const { return FShowSaugerPos; }
    void SetShowSaugerPos(bool Value);
    bool ShowTraverse() const override { return FShowTraverse; }
    void SetShowTraverse(bool Value) override;
    bool DoDrawAnschlag() const { return FDoDrawAnschlag; }
    void SetDoDrawAnschlag(bool Value);
    int Anschlag() const override { return TSimpleZelvDoc::Anschlag(); }
    void SetAnschlag(int Value) override { TSimpleZelvDoc::SetAnschlag(Value); }
    QStringList TraversenPositionen() const override { return FTraversenPositionen; }
    QStringList SaugerPositionen() const override { return FSaugerPositionen; }
    void SetSaugerPositionen(const QStringList &Value) { FSaugerPositionen = Value; }
    void ReloadSauger() override;
    std::unique_ptr<TKontur> GetAsKontur() override;

    // ---- active item, selection, picking
    TItemBase *AktItem() const override { return FAktItem; }
    void SetAktItem(TItemBase *Value) override;
    TItemBase *EdItem() const override { return FEdItem; }
    TSelectList &SelectList() override { return FSelectList; }
    void SelectItem(TItemBase *Item) override;
    void UnSelectItem(TItemBase *Item) override;
    void PickItem(TItemBase *Item, bool AltPick, bool MultPick) override;
    static bool CanPreview(const QString &FileName);

    // ---- editing one item
    // A new item of the type id from its defaults, active and under edit in its own undo
    // step; it stays outside the tree (owned by the document) until it is posted, which
    // adds it to the active list. Null for an unknown id.
    TItemBase *CreateItem(int Id);
    void EditAktItem() override;
    void PostEdItem() override;
    void CancelEdItem() override;
    void CloneEdItem() override;
    void ReverseItem() override;
    bool UndoAvailable() const override;
    bool RedoAvailable() const override;
    void Undo() override;
    void Redo() override;
    int MaxVersion() const override;

    // ---- the selection
    void DeleteItem(TItemBase *Item) override;
    void DeleteSelected() override;
    void EnableSelected(bool Value) override;
    void ChangePriority(int Delta) override;
    void MoveSelectedToLayer(int Value) override;
    void TurnAround(int Axis, bool DoCopy) override;
    void Gruppieren() override;
    void GruppeAufloesen() override;
    bool CanUngroup() override;
    void ExportSelection(const QString &AFileName) override;
    void ExtractSelection(const QString &AFileName) override;

    // ---- errors, layers, macros
    bool HasErrors() const { return FHasErrors; }
    void SetHasErrors(bool Value);
    void ClearErrors() override;
    QString Layer(int Index) const override;
    int LayerCount() const override;
    // A macro file resolves inside the macro folder; a name outside it (absolute or
    // leaving it) needs the same confirmation as an external group.
    void CallMacro(const QString &AFileName, const QString &AProcName) override;
    void ClearData() override;

    // ---- the simple document's operations the interface names
    TItemBase *AddItem(std::unique_ptr<TItemBase> Item, TItemBaseList *ATargetList) override
    {
        return TSimpleZelvDoc::AddItem(std::move(Item), ATargetList);
    }
    int AddLayer(const QString &LayerName) override { return TSimpleZelvDoc::AddLayer(LayerName); }
    void DispDeleteItem(TItemBase *Item) override { TSimpleZelvDoc::DispDeleteItem(Item); }
    void DisplayChanged() override { TSimpleZelvDoc::DisplayChanged(); }
    void DrawItemToDispList(TItemBase *Item) override { TSimpleZelvDoc::DrawItemToDispList(Item); }
    void RedrawPlatte() override;
    void UndoCancel() override { TSimpleZelvDoc::UndoCancel(); }
    void UndoEnd() override { TSimpleZelvDoc::UndoEnd(); }
    void UndoStart() override { TSimpleZelvDoc::UndoStart(); }
    void Modified() override;
    void ClearModified() override { TSimpleZelvDoc::ClearModified(); }
    bool IsModified() const override { return TSimpleZelvDoc::IsModified(); }
    bool CanWrite() const override { return TSimpleZelvDoc::CanWrite(); }
    void SetCanWrite(bool Value) override { TSimpleZelvDoc::SetCanWrite(Value); }
    int SelectedLayer() const override { return TSimpleZelvDoc::SelectedLayer(); }
    void SetSelectedLayer(int Value) override { TSimpleZelvDoc::SetSelectedLayer(Value); }

protected:
    TVektor GetCalcOffset() const override;
    void ClearDocument() override;
    void FileNameChanged() override;
    void FlushChanges() override;
    void DoDisplayChanged() override;
    void DoLayersChanged() override;
    void DoPanelChanged() override;
    void DoStructureChanged() override;

private:
    void AnnounceNcInvalid();
    void SetEdItem(TItemBase *Value);
    void EndEdit();
    void OpenEditUndo();
    void CloseEditUndo();
    void CancelEditUndo();
    void SetPosEdge(int Axis, int Value);
    void ShowFlagChanged();
    bool TryGroove();
    template <class F> void InUndoStep(F &&Body);
    // Runs an undo or redo of the item tree with the selection closed; it is empty after.
    void ReplaceTree(const std::function<void()> &Replace);

    TItemBase *FAktItem = nullptr;
    bool FDoDrawAnschlag = false;
    std::shared_ptr<IEdge> FEdge;
    int FEdgeTag = 0;
    TItemBase *FEdItem = nullptr;
    bool FHasErrors = false;
    bool FNcInvalid = false;
    int FPickMode = 0;
    bool FPosMirrorX = false;
    bool FPosMirrorY = false;
    TVektor FPosOffset {};
    int FPosRotate = 0;
    bool FPosUseIt = false;
    QStringList FSaugerPositionen;
    TSelectList FSelectList;
    // While undo or redo replaces the item tree: nothing is selected, since every item a
    // view could name then is about to be freed.
    bool FReplacingTree = false;
    bool FShowSauger = true;
    bool FShowSaugerPos = false;
    bool FShowTraverse = true;
    QStringList FTraversenPositionen;
    IZelvDocEditor *FEditor = nullptr;
    int FID = 0;
    int FNcUpdateCnt = 0;
    bool FOpenUndo = false;
    // An item CreateItem made, owned here while it is under edit outside the tree.
    std::unique_ptr<TItemBase> FNewItem;
};
