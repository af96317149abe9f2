#pragma once
// What every client of a workpiece document sees: the document interfaces (simple,
// placed, editable), the editor and view interfaces, the document and edge factories
// with their listeners, the notifications a document sends to its clients, the module
// handler through which clients obtain the current factories, and the placement of a
// workpiece at a table zero point.
//
// Documents are reference counted: a factory hands out std::shared_ptr and the last
// reference frees the document. Factories are owned by the document module and handed
// out as raw pointers (not counted). In every notification the sender is the document
// itself as IInterface*; a client asks it for the document interface it needs.

#include "Common/EkNotifyBaseTypes.h"
#include "Geometry/EkVectorTypes.h"
#include "ZelvDoc/OvPartPlacement.h"

#include <QStringList>
#include <memory>

class IEdge;
class TItemBase;
class TItemBaseList;
class TItemGruppe;
class TItemPanel;
class TItemPlatte;
class TKontur;
class TSelectList;
class IDispList;

// ----- Documents ------------------------------------------------------------------------------

// The workpiece document without editing model: its item tree, display list link,
// update brackets and file operations.
class ISimpleZelvDoc : public virtual IInterface
{
public:
    virtual QString AktFileName() const = 0;
    virtual void SetAktFileName(const QString &Value) = 0;
    virtual TVektor CalcOffset() const = 0;
    virtual TItemPanel *ItemPanel() const = 0;
    virtual TItemPlatte *ItemPlatte() const = 0;
    // Takes the workpiece; the previous one is freed.
    virtual void SetItemPlatte(std::unique_ptr<TItemPlatte> Value) = 0;
    virtual std::shared_ptr<IDispList> DispList() const = 0;
    virtual void SetDispList(std::shared_ptr<IDispList> Value) = 0;
    virtual void BeginUpdate() = 0;
    virtual bool CanImportFile(const QString &AFileName) const = 0;
    virtual void EndUpdate() = 0;
    virtual void DisableDrawing() = 0;
    virtual void EnableDrawing() = 0;
    virtual void ClearData() = 0;
    virtual void PanelChanged() = 0;
    virtual void RecalcDisplay() = 0;
    virtual bool LoadFromFile(QString &AFileName) = 0;
    // For formats that produce several documents.
    virtual bool LoadFromFile(const QString &AFileName, QStringList &LoadedFiles) = 0;
    // On success AFileName receives the absolute name that was read.
    virtual bool InsertFromFile(QString &AFileName, bool Grouped) = 0;
    // The group that received the content; null on failure.
    virtual TItemGruppe *InsertFromFileGrouped(QString &AFileName) = 0;
    virtual bool SaveToFile(const QString &AFileName) = 0;
    virtual void DropFiles(const QStringList &Files) = 0;
    virtual void EvaluateAll(bool Resolve) = 0;
    virtual TItemBaseList *ActiveItemList() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void TurnOrigin() = 0;
    virtual int MaxVersion() const = 0;
    virtual void PrepareDelete() = 0;
    virtual void SetActiveItemList(TItemBaseList *Value) = 0;
};

// A document that can be placed at a table edge (job list, control link).
class IZelvDoc : public virtual ISimpleZelvDoc
{
public:
    virtual QStringList TraversenPositionen() const = 0;
    virtual QStringList SaugerPositionen() const = 0;
    virtual bool PosMirrorX() const = 0;
    virtual void SetPosMirrorX(bool Value) = 0;
    virtual bool PosMirrorY() const = 0;
    virtual void SetPosMirrorY(bool Value) = 0;
    virtual int EdgeTag() const = 0;
    virtual void SetEdgeTag(int Value) = 0;
    virtual bool ShowTraverse() const = 0;
    virtual void SetShowTraverse(bool Value) = 0;
    virtual bool ShowSauger() const = 0;
    virtual void SetShowSauger(bool Value) = 0;
    virtual int Anschlag() const = 0;
    virtual void SetAnschlag(int Value) = 0;
    virtual std::shared_ptr<IEdge> Edge() const = 0;
    virtual void SetEdge(std::shared_ptr<IEdge> Value) = 0;
    // A new contour of the workpiece, owned by the caller.
    virtual std::unique_ptr<TKontur> GetAsKontur() = 0;
    virtual int ID() const = 0;
    virtual void ReloadSauger() = 0;
    virtual void SetID(int Value) = 0;
};

class IZelvDocEditor;

// The document the CAD/CAM editor edits.
class IEditableZelvDoc : public virtual IZelvDoc
{
public:
    virtual TItemBase *AktItem() const = 0;
    virtual TItemBase *EdItem() const = 0;
    virtual bool IsModified() const = 0;
    virtual void SetAktItem(TItemBase *Value) = 0;
    // Takes the item; ATargetList null: the active list, else the workpiece.
    virtual TItemBase *AddItem(std::unique_ptr<TItemBase> Item, TItemBaseList *ATargetList) = 0;
    virtual int AddLayer(const QString &LayerName) = 0;
    virtual void CallMacro(const QString &AFileName, const QString &AProcName) = 0;
    virtual void CancelEdItem() = 0;
    virtual bool CanUngroup() = 0;
    virtual void ChangePriority(int Delta) = 0;
    virtual void ClearErrors() = 0;
    virtual void DispDeleteItem(TItemBase *Item) = 0;
    virtual void DisplayChanged() = 0;
    virtual void DrawItemToDispList(TItemBase *Item) = 0;
    virtual void EditAktItem() = 0;
    virtual void PickItem(TItemBase *Item, bool AltPick, bool MultPick) = 0;
    virtual void RedrawPlatte() = 0;
    virtual void SelectItem(TItemBase *Item) = 0;
    virtual void UnSelectItem(TItemBase *Item) = 0;
    virtual void UndoCancel() = 0;
    virtual void UndoEnd() = 0;
    virtual void UndoStart() = 0;
    virtual void Modified() = 0;
    virtual void ClearModified() = 0;
    virtual void CloneEdItem() = 0;
    virtual void DeleteItem(TItemBase *Item) = 0;
    virtual void DeleteSelected() = 0;
    virtual void EnableSelected(bool Value) = 0;
    virtual void ExportSelection(const QString &AFileName) = 0;
    virtual void ExtractSelection(const QString &AFileName) = 0;
    virtual bool CanWrite() const = 0;
    virtual IZelvDocEditor *Editor() const = 0;
    virtual QString Layer(int Index) const = 0;
    virtual int LayerCount() const = 0;
    virtual bool NcInvalid() const = 0;
    virtual int PosEdgeX() const = 0;
    virtual int PosEdgeY() const = 0;
    virtual int SelectedLayer() const = 0;
    virtual TSelectList &SelectList() = 0;
    virtual void GruppeAufloesen() = 0;
    virtual void Gruppieren() = 0;
    virtual void MoveSelectedToLayer(int Value) = 0;
    virtual void PostEdItem() = 0;
    virtual void Redo() = 0;
    virtual bool RedoAvailable() const = 0;
    virtual void ReverseItem() = 0;
    virtual void SetEditor(IZelvDocEditor *Value) = 0;
    virtual void SetNcInvalid(bool Value) = 0;
    virtual void SetPosEdgeX(int Value) = 0;
    virtual void SetPosEdgeY(int Value) = 0;
    virtual void SetSelectedLayer(int Value) = 0;
    virtual void TurnAround(int Axis, bool DoCopy) = 0;
    virtual void Undo() = 0;
    virtual bool UndoAvailable() const = 0;
    virtual void SetCanWrite(bool Value) = 0;
};

// The editor attached to an editable document; each call receives the document.
class IZelvDocEditor : public virtual IInterface
{
public:
    virtual void DocDisplayChanged(IInterface *ADoc) = 0;
    virtual void DocEdItemChanged(IInterface *ADoc) = 0;
    virtual void DocLayersChanged(IInterface *ADoc) = 0;
    virtual void DocNcInvalid(IInterface *ADoc) = 0;
    virtual void DocPanelChanged(IInterface *ADoc) = 0;
    virtual void DocStructureChanged(IInterface *ADoc) = 0;
};

// ----- Factories and their listeners ------------------------------------------------------------

class IZelvDocFactory : public virtual IInterface
{
public:
    virtual std::shared_ptr<IEditableZelvDoc> CreateEditableZelvDoc() = 0;
    virtual std::shared_ptr<ISimpleZelvDoc> CreateSimpleZelvDoc() = 0;
    virtual std::shared_ptr<IZelvDoc> CreateZelvDoc() = 0;
};

// A view is given the document it shows (by the editor).
class IZelvDocClient : public virtual IInterface
{
public:
    virtual void SetZelvDoc(const std::shared_ptr<ISimpleZelvDoc> &ADoc) = 0;
};

class IZelvDocFactoryListener : public virtual IInterface
{
public:
    // Null when the factory goes away.
    virtual void ZelvDocFactoryChanged(IZelvDocFactory *AFactory) = 0;
};

// A zero point of a machine table with the part documents placed at it.
class IEdge : public virtual IInterface
{
public:
    virtual int TableIndex() const = 0;
    virtual TVektor Position() const = 0;
    virtual int EdgeX() const = 0;
    virtual int EdgeY() const = 0;
    virtual int Counter() const = 0;
    virtual void SetCounter(int Value) = 0;
    virtual bool MirrorX() const = 0;
    virtual void SetMirrorX(bool Value) = 0;
    virtual bool MirrorY() const = 0;
    virtual void SetMirrorY(bool Value) = 0;
    virtual std::shared_ptr<IZelvDoc> GetPart(int Index) const = 0;
    // Another document in the slot of part Index leaves it without placement.
    virtual void SetPart(int Index, std::shared_ptr<IZelvDoc> Value) = 0;
    // What placing part Index gave it (empty outside 1..PartCount).
    virtual TPartPlacement Placement(int Index) const = 0;
    virtual void SetPlacement(int Index, const TPartPlacement &Value) = 0;
    virtual int PartCount() const = 0;
    virtual void SetPartCount(int Value) = 0;
    virtual int Id() const = 0;
    virtual QString Name() const = 0;
    // Owned by the edge.
    virtual const TKontur &Kontur() const = 0;
    virtual bool Visible() const = 0;
    virtual int Code() const = 0;
    virtual int EdgeIndex() const = 0;
    virtual TFRect MakeRect(Extended OX, Extended OY, Extended DX, Extended DY) const = 0;
};

class IEdgeFactory : public virtual IInterface
{
public:
    virtual std::shared_ptr<IEdge> GetEdge(int AIndex) = 0;
    virtual int EdgeCount() const = 0;
    virtual void AddClient(IInterface *AClient) = 0;
    virtual void RemoveClient(IInterface *AClient) = 0;
};

class IEdgeFactoryListener : public virtual IInterface
{
public:
    // Null when the factory goes away.
    virtual void EdgeFactoryChanged(IEdgeFactory *AFactory) = 0;
};

class IEdgeFactoryClient : public virtual IInterface
{
public:
    // The edge factory's list of edges was rebuilt.
    virtual void EdgesChanged() = 0;
};

// ----- Notifications a document sends its clients -----------------------------------------------

// The document's picture changed; views repaint.
class INotifyDisplayChanged : public virtual IInterface
{
public:
    virtual void NotifyDisplayChanged(IInterface *ASender) = 0;
};

// Views recompute their scale (the panel size changed).
class INotifyCalcScale : public virtual IInterface
{
public:
    virtual void NotifyCalcScale(IInterface *ASender) = 0;
};

// The document's generated NC code is no longer valid.
class INotifyNcInvalid : public virtual IInterface
{
public:
    virtual void NotifyNcInvalid(IInterface *ASender) = 0;
};

// The NC code of part APart of an edge became invalid.
class INotifyEdgeNcInvalid : public virtual IInterface
{
public:
    virtual void NotifyEdgeNcInvalid(IEdge *AEdge, int APart) = 0;
};

// The document's active item changed.
class INotifyAktItemChanged : public virtual IInterface
{
public:
    virtual void NotifyAktItemChanged(IInterface *ASender) = 0;
};

// The document's file name changed.
class INotifyAktFileName : public virtual IInterface
{
public:
    virtual void AktFileNameChanged(IInterface *ASender, const QString &AFileName) = 0;
};

// ----- Module handler ---------------------------------------------------------------------------

// Hands the current document and edge factories to its clients: a client that registers
// is told both at once, one that leaves is told null for both, and every client hears
// of a change (clients implementing IZelvDocFactoryListener or IEdgeFactoryListener).
class TZelvDocModuleHandler : public TInterfaceNotifier
{
public:
    TZelvDocModuleHandler();

    IZelvDocFactory *ZelvDocFactory() const { return FZelvDocFactory; }
    IEdgeFactory *EdgeFactory() const { return FEdgeFactory; }
    void SetZelvDocFactory(IZelvDocFactory *Value);
    void SetEdgeFactory(IEdgeFactory *Value);

    int AddClient(IInterface *Value) override;
    int RemoveClient(IInterface *Value) override;

private:
    static void AnnounceZelvDocFactory(IInterface *Client, IZelvDocFactory *Factory);
    static void AnnounceEdgeFactory(IInterface *Client, IEdgeFactory *Factory);

    IZelvDocFactory *FZelvDocFactory = nullptr;
    IEdgeFactory *FEdgeFactory = nullptr;
};

// The one module handler; it exists before any document module and client.
TZelvDocModuleHandler &ZelvDocModule();

// New documents from the installed factory (which must exist: the document module is
// created before every client).
std::shared_ptr<IEditableZelvDoc> CreateEditableZelvDoc();
std::shared_ptr<ISimpleZelvDoc> CreateSimpleZelvDoc();

// The origin of a workpiece placed against a table zero point with the direction codes
// CodeX and CodeY: 0 adds the offset, 1 goes back by half of offset plus size, 2 by the
// whole; other codes leave the axis as it is. Z is never changed.
TVektor AlignPlacement(const TVektor &Position, int CodeX, int CodeY, Extended OX, Extended OY,
    Extended DX, Extended DY);
