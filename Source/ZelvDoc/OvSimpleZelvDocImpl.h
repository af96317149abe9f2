#pragma once
// The workpiece document without editing model: one workpiece item tree (a board with its
// panel), the document's variables (the global list, the default list of system
// variables and the workpiece's own list stacked in one evaluation context), a snapshot
// undo manager, the link to a display list, and the file operations, which reach every
// format through the file-filter registry.
//
// Change signals are collected while an update bracket is open and run once, in a fixed
// order, when the outermost bracket closes: however many edits a bracket holds, the
// workpiece is evaluated and redrawn once.

#include "Common/EkUndoManager.h"
#include "Common/OvZelvDocVariables.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QObject>
#include <functional>

class TItemGruppe;

// Shown around long file operations (the hourglass of the desktop program); Busy true
// starts, false ends a busy stretch. Without a handler nothing is shown.
using TBusyIndicator = std::function<void(bool Busy)>;
void SetZelvDocBusyIndicator(TBusyIndicator Handler);

// Tells the user what a document could not do on its own, for example keep a global
// variable he defined because the installation's file cannot be written. Without a
// handler the text goes to the log.
using TDocumentNotice = std::function<void(const QString &Text)>;
void SetZelvDocNotice(TDocumentNotice Handler);

class TSimpleZelvDoc : public QObject,
                       public TEkInterfacedObject,
                       public virtual INotifySystemChange,
                       public virtual IEvaluator,
                       public virtual INotifierList,
                       public virtual ISimpleZelvDoc,
                       public virtual IFunctionsChangeListener,
                       public virtual IVariableListChangeListener
{
public:
    // An owned document (its owner frees it).
    explicit TSimpleZelvDoc(QObject *AOwner = nullptr);
    // A document that lives by its interface references.
    static std::shared_ptr<TSimpleZelvDoc> CreateInterfaced();
    ~TSimpleZelvDoc() override;

    // ---- brackets
    void BeginUpdate() override;
    void EndUpdate() override;
    bool IsUpdating() const { return FUpdateCount > 0; }
    void DisableDrawing() override;
    void EnableDrawing() override;
    void DisableCalcScale() { ++FCalcScaleDisableCount; }
    void EnableCalcScale();
    bool CalcScaleEnabled() const { return FCalcScaleDisableCount < 1; }
    void CalcScale();

    // ---- change signals (collected while updating)
    virtual void DisplayChanged();
    void LayersChanged();
    virtual void StructureChanged();
    void RecalcItems();
    void RecalcDisplay() override;
    virtual void RedrawPlatte();
    void PanelChanged() override;
    void SavePanelChanged();
    void DrawItemToDispList(TItemBase *Item);
    void DispDeleteItem(TItemBase *Item);
    virtual void Modified();
    virtual void ClearModified();
    bool IsModified() const { return FIsModified; }

    // ---- workpiece and items
    TItemPlatte *ItemPlatte() const override { return FItemPlatte.get(); }
    void SetItemPlatte(std::unique_ptr<TItemPlatte> Value) override;
    TItemPanel *ItemPanel() const override;
    // Replaces the workpiece's panel (null removes it).
    void SetItemPanel(std::unique_ptr<TItemPanel> Value);
    // Inside one undo step: a panel replaces the panel; any other item is appended to
    // ATargetList, else to the active list, else to the workpiece. Answers the item.
    TItemBase *AddItem(std::unique_ptr<TItemBase> Item, TItemBaseList *ATargetList = nullptr);
    int AddLayer(const QString &LayerName);
    QStringList *Layers() const;
    int SelectedLayer() const;
    void SetSelectedLayer(int Value);
    int Anschlag() const { return FAnschlag; }
    void SetAnschlag(int Value);
    bool DoDrawOrigin() const { return FDoDrawOrigin; }
    void SetDoDrawOrigin(bool Value);
    void TurnOrigin() override;
    void EvaluateAll(bool Resolve) override;
    void AddComment(const QStringList &AComment);
    QStringList Params() const;
    TItemBaseList *ActiveItemList() const override { return FActiveItemList; }
    void SetActiveItemList(TItemBaseList *Value) override { FActiveItemList = Value; }
    std::shared_ptr<IDispList> DispList() const override { return FDispList; }
    void SetDispList(std::shared_ptr<IDispList> Value) override;
    QString AktFileName() const override { return FAktFileName; }
    void SetAktFileName(const QString &Value) override;
    TVektor CalcOffset() const override { return GetCalcOffset(); }
    bool IsReadOnly() const override;
    int MaxVersion() const override;
    bool CanWrite() const { return FCanWrite; }
    void SetCanWrite(bool Value) { FCanWrite = Value; }
    bool GlobalReadOnly() const { return FGlobalReadOnly; }
    void SetGlobalReadOnly(bool Value) { FGlobalReadOnly = Value; }
    bool CanImportFile(const QString &AFileName) const override;
    void PrepareDelete() override;
    virtual void ClearData() override;
    // The name made absolute against the configured document folder.
    static QString MakeFullLdfFileName(const QString &Value);

    // ---- variables
    TVariables &Variables() const { return *FVariables; }
    TVariableList &VarGlobal() const { return *FVarGlobal; }
    TVariableList &VarDefault() const { return *FVarDefault; }
    // The workpiece's own list; null without workpiece.
    TVariableList *VarLocal() const;
    void Evaluate(IInterface *Sender, const QString &Expression, QVariant &Value) override;
    // The variable found from the innermost list outwards; empty or 0 when none. Writing
    // a name that no list holds adds it to the workpiece's list.
    QString VarExpression(const QString &Name) const;
    void SetVarExpression(const QString &Name, const QString &Value);
    QString VarComment(const QString &Name) const;
    void SetVarComment(const QString &Name, const QString &Value);
    QVariant VarValue(const QString &Name) const;
    void SetVarValue(const QString &Name, const QVariant &Value);
    void DisableAutoCreation();
    void EnableAutoCreation();
    // Variables text appended to the workpiece's list.
    void AddParams(const QStringList &AParams);
    // The variables of another list, names already present skipped.
    void AddParams(const TVariableList &AParams);
    void ClearParams();
    // Reloads the global variables and functions files.
    void LoadGlobals();

    // ---- undo
    bool UndoEnabled() const { return FUndoManager.Enabled(); }
    void SetUndoEnabled(bool Value) { FUndoManager.SetEnabled(Value); }
    virtual bool UndoAvailable() const { return FUndoManager.UndoAvailable(); }
    virtual bool RedoAvailable() const { return FUndoManager.RedoAvailable(); }
    virtual void Undo();
    virtual void Redo();
    virtual void UndoReset();
    virtual void UndoStart();
    virtual void UndoEnd();
    virtual void UndoCancel();

    // ---- files
    bool LoadFromFile(QString &AFileName) override;
    bool LoadFromFile(const QString &AFileName, QStringList &LoadedFiles) override;
    // The document as LoadFromFile reads it, from what the file's reader gave for the file
    // of that (full) name: a reading taken more than once (a copy of it each time) gives
    // the same document as reading the file again. False for no item.
    bool TakeReadDocument(std::unique_ptr<TItemBase> Item, const QString &FileName);
    bool InsertFromFile(QString &AFileName, bool Grouped) override;
    TItemGruppe *InsertFromFileGrouped(QString &AFileName) override;
    bool SaveToFile(const QString &AFileName) override;
    // The items the last SaveToFile left out of its file (empty: none).
    const TExportOmissions &LastExportOmissions() const { return FLastOmissions; }
    void DropFiles(const QStringList &Files) override;

    // ---- clients
    void RegisterNotify(IInterface *Value) override;
    void DeregisterNotify(IInterface *Value) override;
    TInterfaceNotifier &Notifier() const { return *FNotifier; }

    void SystemChanged(TGlbCfgSystem *Sender) override;
    void FunctionsChanged(TVariables *Variables) override;
    void VariableListChanged(TVariableList *List) override;

protected:
    virtual TVektor GetCalcOffset() const { return NullVektor; }
    virtual void ClearDocument();
    virtual void FileNameChanged();
    virtual void FlushChanges();
    virtual void ModifiedChanged() { }
    virtual void DoDisplayChanged();
    virtual void DoLayersChanged() { }
    virtual void DoPanelChanged() { }
    virtual void DoStructureChanged() { }

    IInterface *AsInterface() { return static_cast<ISimpleZelvDoc *>(this); }
    // What an export written through another document (a selection) left out.
    void SetLastExportOmissions(TExportOmissions Value) { FLastOmissions = std::move(Value); }

private:
    class TPlatteSnapshot;

    template <class Fn> void InUpdate(Fn &&Body);
    static bool Postponed(bool Busy, bool &Pending);
    void EndUpdateAfterError() noexcept;
    void UpdateSystemVariables();
    void UpdateDefaultVariables();
    // Closes the bracket a read document was taken in and evaluates it.
    void EvaluateReadDocument();
    void ProcessVariableChanges();
    // Writes Content into the global variables or functions file (Kind names it for the
    // user) unless this document may not: a file another program changed since it was
    // read is not overwritten, a missing one is made. True when written; what could not
    // be written is told once for each reason.
    bool WriteGlobalFile(const QString &FileName, const QString &Kind, QByteArray &Digest,
        const std::function<QByteArray()> &Content);
    void TellGlobalNotWritten(const QString &Text);
    void AttachPlatte();
    void DetachPlatte();
    void RunPanelChanged();
    void RunRecalcItems();
    void RunRedrawPlatte();
    bool LoadItemFile(QString &AFileName, bool AsInsert, TItemGruppe *&AGroup, bool Grouped);
    // Inserts a group file as one undo step; on success AFileName becomes the full name.
    bool InsertItemFile(QString &AFileName, bool Grouped, TItemGruppe *&AGroup);
    void TakeItem(std::unique_ptr<TItemBase> AItem, const QString &AFileName, TItemGruppe *&AGroup,
        bool Grouped, bool AsInsert);
    void RestoreSnapshot(bool Forward);

    TItemBaseList *FActiveItemList = nullptr;
    std::unique_ptr<TInterfaceNotifier> FNotifier;
    QString FAktFileName;
    TExportOmissions FLastOmissions;
    int FAnschlag = 0;
    int FCalcScaleDisableCount = 0;
    bool FCanWrite = true;
    int FDisableDrawingCnt = 0;
    bool FDoDrawOrigin = false;
    std::unique_ptr<TItemPlatte> FItemPlatte;
    bool FIsModified = false;
    int FUpdateCount = 0;
    std::unique_ptr<TVariableList> FVarDefault;
    std::unique_ptr<TVariableList> FVarGlobal;
    std::unique_ptr<TVariables> FVariables;
    bool FVarGlobalChanged = false;
    bool FVarLocalChanged = false;
    bool FVarDefaultChanged = false;
    bool FFunctionsChanged = false;
    TUndoManager FUndoManager;
    std::unique_ptr<TPlatteSnapshot> FSnapshot;
    std::shared_ptr<IDispList> FDispList;
    bool FPanelChanged = false;
    bool FDisplayChanged = false;
    bool FGlobalReadOnly = false;
    bool FLayersChanged = false;
    bool FRecalcDisplay = false;
    bool FRecalcItems = false;
    bool FRedrawPlatte = false;
    bool FStructureChanged = false;
    bool FVariablesChanged = false;
    // The name under which the workpiece's list is stacked while it is attached.
    QString FLocalListName;
    // Set while the pending steps run: signals raised by them are collected for the same
    // run instead of starting a nested one.
    bool FFlushing = false;
    bool FDestroying = false;
    bool FInPanelChanged = false;
    // The content digests of the global variables and functions files as this document
    // last read or wrote them: a file that another program changed since is not
    // overwritten.
    QByteArray FGlobalVarsDigest;
    QByteArray FGlobalFuncsDigest;
    // What was last told about a global file not written: a failing file is told once,
    // not at every keystroke in the variables grid.
    QString FGlobalNotWrittenTold;
};
