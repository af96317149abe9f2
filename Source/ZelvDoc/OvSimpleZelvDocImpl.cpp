/*
 * Implements the editable workpiece document, which owns one workpiece tree and keeps its
 * variables, undo steps, display and clients in step with it. Signals raised between BeginUpdate
 * and EndUpdate set flags, and closing the outermost bracket runs them through FlushChanges in a
 * fixed order. Expressions are evaluated against a stack of lists: global, default and the
 * workpiece's own. A workpiece is attached to that stack and to the callbacks, and has to be
 * detached before it is replaced, reloaded by undo or freed. Opening a file runs from LoadFromFile
 * through TakeReadDocument and TakeItem to one evaluation at the end.
 */
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDoc/OvSystemVariables.h"
#include "Common/OvFileRead.h"

#include "Common/EkCodePage.h"
#include "Common/EkDataStorage.h"
#include "Common/EkGlobalUtilities.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "Common/OvFileSave.h"
#include "Common/OvCountLimits.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// ----- Settings of the global configuration (defaults when there is none) -----------------------

QString DocumentFolder()
{
    return GlbCfgPathes() ? GlbCfgPathes()->FullLdfDir() : QString();
}

QString GroupFolder()
{
    return GlbCfgPathes() ? GlbCfgPathes()->FullGroupDir() : QString();
}

QString GlobalVariablesFile()
{
    return GlbCfgPathes() ? GlbCfgPathes()->FullGlobalVariablesName() : QString();
}

QString GlobalFunctionsFile()
{
    return GlbCfgPathes() ? GlbCfgPathes()->FullGlobalFunctionsName() : QString();
}

int MaxUndoCount()
{
    return GlbCfgSystem() ? GlbCfgSystem()->MaxUndoCount() : 5;
}

bool InsertExternalGroupSetting()
{
    return GlbCfgSystem() && GlbCfgSystem()->InsertExternalGroup();
}

bool GlobalConfigReadOnly()
{
    return GlbCfgList() && GlbCfgList()->ReadOnly();
}

TBusyIndicator &BusyIndicator()
{
    static TBusyIndicator handler;
    return handler;
}

TDocumentNotice &DocumentNotice()
{
    static TDocumentNotice handler;
    return handler;
}

// Reports busy at construction and idle at destruction, also when an error leaves the scope. No
// depth is counted here, so LoadFromFile ends its own object before TakeReadDocument creates the
// next one.
class TBusy
{
public:
    TBusy()
    {
        if (BusyIndicator())
            BusyIndicator()(true);
    }
    ~TBusy()
    {
        if (BusyIndicator())
            BusyIndicator()(false);
    }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;
};

// Drawing switched off for a scope.
class TDrawingOff
{
public:
    explicit TDrawingOff(ISimpleZelvDoc &Doc)
        : FDoc(Doc)
    {
        FDoc.DisableDrawing();
    }
    // Declared noexcept(false) because EnableDrawing may redraw and so may throw. While another
    // exception is unwinding, a second one leaving this destructor would end the program, so it is
    // swallowed then.
    ~TDrawingOff() noexcept(false)
    {
        if (std::uncaught_exceptions() > FExceptions) {
            try {
                FDoc.EnableDrawing();
            } catch (...) { // an error is already on its way out
            }
        } else
            FDoc.EnableDrawing();
    }
    TDrawingOff(const TDrawingOff &) = delete;
    TDrawingOff &operator=(const TDrawingOff &) = delete;

private:
    ISimpleZelvDoc &FDoc;
    // The number of exceptions unwinding at construction. Comparing with it, rather than with 0,
    // tells an error raised inside the scope from one that was already on its way when the scope
    // began.
    int FExceptions = std::uncaught_exceptions();
};

// Gives an empty digest for a missing or unreadable file. WriteGlobalFile relies on this: a file
// absent at loading and still absent at saving compares equal, so it can be created.
QByteArray FileDigest(const QString &FileName)
{
    QByteArray bytes;
    if (FileName.isEmpty() || !ReadFileContent(FileName, cMaxTextFileSize, bytes).isEmpty())
        return {};
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// The panel's parameter that a global variable of the same name drives (index 0..5).
TExpBase &PanelParameter(TItemPanel &Panel, int Index)
{
    // Index 4 is taken from Ofs, and 4 % 3 = 1 picks Y: the offset in Y.
    TExpVektor &v = Index < 3 ? Panel.Dim() : Panel.Ofs();
    switch (Index % 3) {
    case 0:
        return v.X();
    case 1:
        return v.Y();
    default:
        return v.Z();
    }
}

} // namespace

void SetZelvDocBusyIndicator(TBusyIndicator Handler)
{
    BusyIndicator() = std::move(Handler);
}

void SetZelvDocNotice(TDocumentNotice Handler)
{
    DocumentNotice() = std::move(Handler);
}

// The workpiece as the object whose stream image the undo manager keeps.
class TSimpleZelvDoc::TPlatteSnapshot : public virtual IStreamPersist
{
public:
    explicit TPlatteSnapshot(TSimpleZelvDoc &Doc)
        : FDoc(Doc)
    {
    }
    void SaveToStream(QIODevice &Stream) override
    {
        EK_ASSERT(FDoc.FItemPlatte != nullptr);
        FDoc.FItemPlatte->Store(Stream);
    }
    // Load fills the existing workpiece object, so FItemPlatte keeps pointing at the same object;
    // the links to its contents are taken off and put back by RestoreSnapshot.
    void LoadFromStream(QIODevice &Stream) override
    {
        EK_ASSERT(FDoc.FItemPlatte != nullptr);
        FDoc.FItemPlatte->Load(Stream);
    }

private:
    TSimpleZelvDoc &FDoc;
};

// ----- Construction and destruction -------------------------------------------------------------

TSimpleZelvDoc::TSimpleZelvDoc(QObject *AOwner)
    : QObject(AOwner)
    , FNotifier(
          std::make_unique<TInterfaceNotifier>(AsInterface(), QStringLiteral("TSimpleZelvDoc")))
    , FSnapshot(std::make_unique<TPlatteSnapshot>(*this))
{
    // The bracket is closed without running the collected steps: a new document has
    // nothing to tell anybody yet.
    ++FUpdateCount;
    FUndoManager.SetMaxDepth(MaxUndoCount());
    FVarGlobal = std::make_unique<TVariableList>();
    FVarGlobal->setObjectName(QStringLiteral("Global"));
    FVarDefault = std::make_unique<TVariableList>();
    FVarDefault->setObjectName(QStringLiteral("Default"));
    EK_ASSERT_MSG(VariablesFactory() != nullptr, QStringLiteral("No variable support"));
    // Needed before LoadGlobals, which hands it the functions. The lists are stacked in the order
    // global, default, and then the workpiece's own, which AttachPlatte pushes last.
    FVariables.reset(VariablesFactory()->CreateVariables(this));
    FVariables->PushVariables(FVarGlobal.get(), QStringLiteral("Global"));
    FVariables->PushVariables(FVarDefault.get(), QStringLiteral("Default"));
    // A broken global file raises here; nothing has registered this document anywhere
    // yet, so nothing is left pointing at the half-made object.
    LoadGlobals();
    FVarGlobal->RegisterNotify(AsInterface());
    FVarDefault->RegisterNotify(AsInterface());
    try {
        auto platte = std::make_unique<TItemPlatte>();
        platte->LoadFromIni(QString());
        // The workpiece has to be in place before ClearData, because ClearDocument gives it a
        // starting panel and SetItemPanel does nothing without a workpiece.
        SetItemPlatte(std::move(platte));
        SetAktFileName(QString());
        ClearData();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the registrations
        // made so far are undone here.
        FVarGlobal->DeregisterNotify(AsInterface());
        FVarDefault->DeregisterNotify(AsInterface());
        DetachPlatte();
        throw;
    }
    // What the steps collected here would tell nobody: there are no clients yet. The
    // system variables follow the panel the document starts with.
    UpdateSystemVariables();
    FPanelChanged = FDisplayChanged = FLayersChanged = FRecalcDisplay = FRecalcItems = false;
    FRedrawPlatte = FStructureChanged = FVariablesChanged = false;
    FVarGlobalChanged = FVarLocalChanged = FVarDefaultChanged = FFunctionsChanged = false;
    FIsModified = false;
    --FUpdateCount;
    // Comes last: once the constructor has finished, the destructor takes care of the
    // deregistration.
    if (GlbCfgSystem())
        GlbCfgSystem()->RegisterNotify(AsInterface());
}

std::shared_ptr<TSimpleZelvDoc> TSimpleZelvDoc::CreateInterfaced()
{
    return std::make_shared<TSimpleZelvDoc>();
}

TSimpleZelvDoc::~TSimpleZelvDoc()
{
    // Clients hear of the end first, while the workpiece and the lists still exist. The document
    // may be its own client and is left out.
    FNotifier->IterateClients([this](IInterface *Client) {
        if (auto *c = Supports<INotifyDeletion>(Client); c && Client != AsInterface())
            c->Deleted(AsInterface());
    });
    FDestroying = true;
    ++FUpdateCount; // never closed: nothing runs any more
    if (GlbCfgSystem())
        GlbCfgSystem()->DeregisterNotify(AsInterface());
    FVarGlobal->DeregisterNotify(AsInterface());
    FVarDefault->DeregisterNotify(AsInterface());
    // Detaching uses both the workpiece and FVariables, so it comes before either is freed.
    // FVariables then goes before the default and global lists it refers to.
    DetachPlatte();
    FItemPlatte.reset();
    FDispList.reset();
    FVariables.reset();
    FVarDefault.reset();
    FVarGlobal.reset();
}

// ----- Brackets ---------------------------------------------------------------------------------

template <class Fn> void TSimpleZelvDoc::InUpdate(Fn &&Body)
{
    BeginUpdate();
    try {
        Body();
    } catch (...) {
        EndUpdateAfterError();
        throw;
    }
    EndUpdate();
}

void TSimpleZelvDoc::BeginUpdate()
{
    ++FUpdateCount;
}

void TSimpleZelvDoc::EndUpdate()
{
    EK_ASSERT(FUpdateCount > 0);
    --FUpdateCount;
    // After two BeginUpdate calls the first EndUpdate brings the count from 2 to 1 and runs
    // nothing; the second reaches 0 and runs the collected steps.
    if (FUpdateCount == 0 && !FFlushing && !FDestroying)
        FlushChanges();
}

void TSimpleZelvDoc::EndUpdateAfterError() noexcept
{
    try {
        EndUpdate();
    } catch (...) { // the first error is the one the caller hears of
    }
}

void TSimpleZelvDoc::DisableDrawing()
{
    ++FDisableDrawingCnt;
}

void TSimpleZelvDoc::EnableDrawing()
{
    EK_ASSERT(FDisableDrawingCnt > 0);
    --FDisableDrawingCnt;
    // Makes up for a redraw asked for during the pause. Inside an update bracket RedrawPlatte sets
    // the flag again and leaves the work to FlushChanges.
    if (FDisableDrawingCnt == 0 && FRedrawPlatte)
        RedrawPlatte();
}

void TSimpleZelvDoc::EnableCalcScale()
{
    EK_ASSERT(FCalcScaleDisableCount > 0);
    // Nothing is made up for a CalcScale skipped meanwhile; RestoreSnapshot gets it from the
    // PanelChanged it raises afterwards.
    --FCalcScaleDisableCount;
}

void TSimpleZelvDoc::CalcScale()
{
    if (!CalcScaleEnabled())
        return;
    FNotifier->IterateClients([this](IInterface *Client) {
        if (auto *c = Supports<INotifyCalcScale>(Client))
            c->NotifyCalcScale(AsInterface());
    });
}

// The steps collected in the brackets, each once and in a fixed order. While they run the
// document counts as updating, so that a step which raises a later signal (a recalculation
// asks for a redraw) adds to this run instead of starting a nested one; a step that raises
// an earlier signal again (a client that changes the panel while it is told) is taken up
// by another round, of which there are only a few.
void TSimpleZelvDoc::FlushChanges()
{
    constexpr int cMaxRounds = 4;
    // Holds the drawing counter at 1 or more for the whole run, so that item changes during
    // evaluation do not draw one by one.
    TDrawingOff drawing(*this);
    FFlushing = true;
    ++FUpdateCount;
    // The flag is cleared before its step runs; a signal the step raises again therefore stays set
    // for a later check.
    const auto take = [](bool &Flag) {
        const bool was = Flag;
        Flag = false;
        return was;
    };
    try {
        for (int round = 0; round < cMaxRounds; ++round) {
            if (take(FPanelChanged)) {
                // RunPanelChanged and the variable step can call Modified or ClearModified
                // themselves. The state from before is put back, so that these two steps alone
                // change nothing about it.
                const bool modified = FIsModified;
                RunPanelChanged();
                // The variables the panel drives are part of the panel change.
                ProcessVariableChanges();
                if (modified)
                    Modified();
                else
                    ClearModified();
            } else
                ProcessVariableChanges();
            if (take(FStructureChanged))
                DoStructureChanged();
            if (take(FRecalcDisplay)) {
                UpdateDefaultVariables();
                ProcessVariableChanges();
                FRecalcItems = true;
            }
            if (take(FRecalcItems))
                RunRecalcItems();
            // A count of 1 is this function's own pause. With 2 or more somebody outside, such as
            // TakeReadDocument, has paused drawing too, and the redraw stays pending until
            // EnableDrawing. RunRedrawPlatte is called directly, since RedrawPlatte would only
            // postpone again.
            if (FRedrawPlatte && FDisableDrawingCnt <= 1) {
                FRedrawPlatte = false;
                RunRedrawPlatte();
            }
            if (take(FLayersChanged))
                DoLayersChanged();
            if (take(FDisplayChanged))
                DoDisplayChanged();
            // A pending redraw is left out of this test: an outside pause can hold it back, and
            // waiting for it would use up the rounds without work. Whatever is still set after the
            // fourth round waits for the next flush.
            if (!FPanelChanged && !FVariablesChanged && !FStructureChanged && !FRecalcDisplay
                && !FRecalcItems && !FLayersChanged && !FDisplayChanged)
                break;
        }
    } catch (...) {
        // Count and flag are put back before the error goes on, or later brackets would never run
        // their steps. Flags not yet taken stay pending.
        --FUpdateCount;
        FFlushing = false;
        throw;
    }
    --FUpdateCount;
    FFlushing = false;
}

// ----- Change signals ---------------------------------------------------------------------------

// A change signal raised while the document is busy only leaves its pending flag, which the
// outermost EndUpdate (or the end of the drawing pause) takes up; raised outside, it runs now and
// whatever was pending for it is covered.
bool TSimpleZelvDoc::Postponed(bool Busy, bool &Pending)
{
    Pending = Busy;
    return Busy;
}

void TSimpleZelvDoc::DisplayChanged()
{
    if (Postponed(IsUpdating(), FDisplayChanged))
        return;
    DoDisplayChanged();
}

void TSimpleZelvDoc::DoDisplayChanged()
{
    FNotifier->IterateClients([this](IInterface *Client) {
        if (auto *c = Supports<INotifyDisplayChanged>(Client))
            c->NotifyDisplayChanged(AsInterface());
    });
}

void TSimpleZelvDoc::LayersChanged()
{
    if (Postponed(IsUpdating(), FLayersChanged))
        return;
    DoLayersChanged();
}

void TSimpleZelvDoc::StructureChanged()
{
    if (Postponed(IsUpdating(), FStructureChanged))
        return;
    DoStructureChanged();
}

void TSimpleZelvDoc::RecalcItems()
{
    if (Postponed(IsUpdating(), FRecalcItems))
        return;
    // The bracket collects the redraw and the display signal raised inside, and sends each once
    // when it closes.
    InUpdate([this] { RunRecalcItems(); });
}

void TSimpleZelvDoc::RunRecalcItems()
{
    if (FItemPlatte) {
        FItemPlatte->Invalidate();
        FItemPlatte->EvaluateAll(false);
    }
    RedrawPlatte();
    DisplayChanged();
}

void TSimpleZelvDoc::RecalcDisplay()
{
    if (Postponed(IsUpdating(), FRecalcDisplay))
        return;
    InUpdate([this] {
        UpdateDefaultVariables();
        RecalcItems();
    });
}

void TSimpleZelvDoc::RedrawPlatte()
{
    if (Postponed(IsUpdating() || FDisableDrawingCnt > 0, FRedrawPlatte))
        return;
    RunRedrawPlatte();
}

void TSimpleZelvDoc::RunRedrawPlatte()
{
    if (!FDispList)
        return;
    FDispList->Clear();
    if (FItemPlatte)
        FDispList->DrawItem(FItemPlatte.get());
}

void TSimpleZelvDoc::PanelChanged()
{
    // The panel changes the document makes while it handles a panel change (the stop, the
    // parameters driven by global variables, the panel's own notification) are part of it.
    if (FInPanelChanged)
        return;
    if (Postponed(IsUpdating(), FPanelChanged))
        return;
    InUpdate([this] { RunPanelChanged(); });
}

void TSimpleZelvDoc::RunPanelChanged()
{
    FInPanelChanged = true;
    // Resets the flag on an error as well; if it stayed true, PanelChanged would return at once
    // from then on.
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset { FInPanelChanged };
    CalcScale();
    if (FDispList)
        FDispList->Clear();
    UpdateDefaultVariables();
    TItemPanel *panel = ItemPanel();
    if (panel) {
        FItemPlatte->Invalidate();
        if (FAnschlag > 0)
            panel->Anschlag().SetValue(FAnschlag);
        panel->SetDoDrawOrigin(FDoDrawOrigin);
        panel->Notify();
        RedrawPlatte();
    }
    DoPanelChanged();
    DisplayChanged();
    if (panel)
        Modified();
    else
        ClearModified();
}

// For changes that belong to the view, such as showing the origin: RunPanelChanged marks the
// document modified, and this puts the former state back. Inside a bracket the panel step runs
// later, and FlushChanges does the same there.
void TSimpleZelvDoc::SavePanelChanged()
{
    const bool modified = FIsModified;
    PanelChanged();
    if (modified)
        Modified();
    else
        ClearModified();
}

void TSimpleZelvDoc::DrawItemToDispList(TItemBase *Item)
{
    if (!Item || !FDispList)
        return;
    if (IsUpdating()) {
        FRedrawPlatte = true;
        return;
    }
    FDispList->DrawItem(Item);
}

void TSimpleZelvDoc::DispDeleteItem(TItemBase *Item)
{
    if (!Item || !FDispList)
        return;
    if (Postponed(IsUpdating(), FRedrawPlatte))
        return;
    // Depth first, each item before its children.
    std::function<void(TItemBase *)> remove = [&](TItemBase *I) {
        FDispList->DeleteItem(I);
        if (auto *list = dynamic_cast<TItemBaseList *>(I))
            for (int i = 0; i < list->Count(); ++i)
                remove(list->Items(i));
    };
    remove(Item);
}

void TSimpleZelvDoc::Modified()
{
    if (FIsModified)
        return;
    FIsModified = true;
    ModifiedChanged();
}

void TSimpleZelvDoc::ClearModified()
{
    if (!FIsModified)
        return;
    FIsModified = false;
    ModifiedChanged();
}

// ----- Workpiece --------------------------------------------------------------------------------

void TSimpleZelvDoc::AttachPlatte()
{
    if (!FItemPlatte)
        return;
    TVariableList &local = FItemPlatte->ParamVariables();
    // The name used for the push is kept, because DetachPlatte takes the list off by name and the
    // list's object name may have changed by then.
    FLocalListName = local.objectName().isEmpty() ? QStringLiteral("Local") : local.objectName();
    FVariables->PushVariables(&local, FLocalListName);
    local.RegisterNotify(AsInterface());
    FItemPlatte->SetInvalidateVariables(false);
    FItemPlatte->SetOnEvaluate([this](IInterface *Sender, const QString &Expression,
                                   QVariant &Result) { Evaluate(Sender, Expression, Result); });
    FItemPlatte->SetOnItemChanged([this](TItemBase *Item) {
        // Dropped, not noted: during the evaluation in FlushChanges a pause is in force, and
        // RunRecalcItems asks for a full redraw itself.
        if (FDisableDrawingCnt > 0)
            return;
        DispDeleteItem(Item);
        DrawItemToDispList(Item);
        DisplayChanged();
    });
    FItemPlatte->SetOnPanelChanged([this](TItemBase *) { PanelChanged(); });
}

// Takes back what AttachPlatte set up: the callbacks refer to this document, and FVariables refers
// to the list inside the workpiece. Call it before the workpiece is freed, replaced or loaded
// anew.
void TSimpleZelvDoc::DetachPlatte()
{
    if (!FItemPlatte)
        return;
    FItemPlatte->SetOnEvaluate(nullptr);
    FItemPlatte->SetOnChange(nullptr);
    FItemPlatte->SetOnItemChanged(nullptr);
    FItemPlatte->SetOnPanelChanged(nullptr);
    FItemPlatte->SetInvalidateVariables(true);
    FItemPlatte->ParamVariables().DeregisterNotify(AsInterface());
    if (FVariables->IndexOfList(FLocalListName) >= 0)
        FVariables->RemoveVariables(FLocalListName);
}

void TSimpleZelvDoc::SetItemPlatte(std::unique_ptr<TItemPlatte> Value)
{
    DetachPlatte();
    FItemPlatte = std::move(Value);
    AttachPlatte();
    UpdateDefaultVariables();
    LayersChanged();
}

TItemPanel *TSimpleZelvDoc::ItemPanel() const
{
    return FItemPlatte ? FItemPlatte->Panel() : nullptr;
}

// A null Value removes the panel, as ClearDocument does before it sets a new one. Without a
// workpiece the panel passed in is simply destroyed.
void TSimpleZelvDoc::SetItemPanel(std::unique_ptr<TItemPanel> Value)
{
    if (!FItemPlatte)
        return;
    InUpdate([&] {
        FItemPlatte->SetPanel(std::move(Value));
        PanelChanged();
    });
}

// Takes ownership of Item; the pointer returned refers to what the workpiece now owns and must not
// be freed. Null comes back for a null Item.
TItemBase *TSimpleZelvDoc::AddItem(std::unique_ptr<TItemBase> Item, TItemBaseList *ATargetList)
{
    if (!Item)
        return nullptr;
    TItemBase *added = nullptr;
    UndoStart();
    try {
        // A panel does not become a child of a list here: it replaces the workpiece's panel,
        // whatever ATargetList says.
        if (dynamic_cast<TItemPanel *>(Item.get())) {
            added = Item.get();
            SetItemPanel(std::unique_ptr<TItemPanel>(static_cast<TItemPanel *>(Item.release())));
        } else {
            TItemBaseList *target = ATargetList ? ATargetList
                : FActiveItemList               ? FActiveItemList
                                                : FItemPlatte.get();
            EK_ASSERT(target != nullptr);
            added = target->AddElement(std::move(Item));
        }
        DrawItemToDispList(added);
        StructureChanged();
        DisplayChanged();
        Modified();
    } catch (...) {
        UndoCancel();
        throw;
    }
    UndoEnd();
    return added;
}

int TSimpleZelvDoc::AddLayer(const QString &LayerName)
{
    QStringList *layers = Layers();
    if (!layers)
        return -1;
    // With two layers present an empty name becomes Layer 3, and the index returned is 2. Without
    // a workpiece the result is -1.
    const QString name
        = LayerName.isEmpty() ? QStringLiteral("Layer %1").arg(layers->size() + 1) : LayerName;
    layers->append(name);
    LayersChanged();
    return int(layers->size()) - 1;
}

QStringList *TSimpleZelvDoc::Layers() const
{
    return FItemPlatte ? &FItemPlatte->Layers() : nullptr;
}

int TSimpleZelvDoc::SelectedLayer() const
{
    return FItemPlatte ? FItemPlatte->SelectedLayer() : 0;
}

void TSimpleZelvDoc::SetSelectedLayer(int Value)
{
    if (!FItemPlatte || Value == FItemPlatte->SelectedLayer())
        return;
    FItemPlatte->SetSelectedLayer(Value);
    RecalcItems();
}

void TSimpleZelvDoc::SetAnschlag(int Value)
{
    if (Value == FAnschlag)
        return;
    // Remembered here as well, so that RunPanelChanged can give a stop above 0 to a panel that
    // comes later.
    FAnschlag = Value;
    if (TItemPanel *panel = ItemPanel())
        panel->Anschlag().SetValue(Value);
}

void TSimpleZelvDoc::SetDoDrawOrigin(bool Value)
{
    if (Value == FDoDrawOrigin)
        return;
    FDoDrawOrigin = Value;
    if (TItemPanel *panel = ItemPanel())
        InUpdate([&] {
            panel->SetDoDrawOrigin(Value);
            SavePanelChanged();
        });
}

void TSimpleZelvDoc::TurnOrigin()
{
    if (!FItemPlatte)
        return;
    FItemPlatte->TurnOrigin();
    PanelChanged();
}

void TSimpleZelvDoc::EvaluateAll(bool Resolve)
{
    if (!FItemPlatte)
        return;
    FItemPlatte->EvaluateAll(Resolve);
    if (Resolve)
        PanelChanged();
}

void TSimpleZelvDoc::AddComment(const QStringList &AComment)
{
    if (FItemPlatte)
        FItemPlatte->SetComment(FItemPlatte->Comment() + AComment);
}

QStringList TSimpleZelvDoc::Params() const
{
    return FItemPlatte ? FItemPlatte->ParamVariables().SaveToStrings() : QStringList();
}

void TSimpleZelvDoc::SetDispList(std::shared_ptr<IDispList> Value)
{
    if (Value == FDispList)
        return;
    FDispList = std::move(Value);
    RedrawPlatte();
}

void TSimpleZelvDoc::SetAktFileName(const QString &Value)
{
    // Clients are told of a real change, but the path below is set each time, because the
    // workpiece may be a new one under the same name.
    if (Value != FAktFileName) {
        FAktFileName = Value;
        FileNameChanged();
    }
    // Names stored in the workpiece (external groups) resolve against the document's
    // folder; an unnamed document uses the groups folder.
    if (FItemPlatte)
        FItemPlatte->SetDefaultPath(
            Value.isEmpty() ? GroupFolder() : QFileInfo(Value).absolutePath());
}

void TSimpleZelvDoc::FileNameChanged()
{
    FNotifier->IterateClients([this](IInterface *Client) {
        if (auto *c = Supports<INotifyAktFileName>(Client))
            c->AktFileNameChanged(AsInterface(), FAktFileName);
    });
}

bool TSimpleZelvDoc::IsReadOnly() const
{
    // An unnamed document and a name with no file behind it count as writable.
    const QFileInfo info(MakeFullLdfFileName(FAktFileName));
    return !FAktFileName.isEmpty() && info.exists() && !info.isWritable();
}

int TSimpleZelvDoc::MaxVersion() const
{
    return FItemPlatte ? FItemPlatte->MaxVersion() : 0;
}

bool TSimpleZelvDoc::CanImportFile(const QString &AFileName) const
{
    return FileFilterList().FindImporter(AFileName) != nullptr;
}

void TSimpleZelvDoc::PrepareDelete()
{
    FUndoManager.ForceClear();
}

QString TSimpleZelvDoc::MakeFullLdfFileName(const QString &Value)
{
    return AbsolutePath(DocumentFolder(), StoredToNativePath(Value));
}

// Empties the document and leaves its workpiece with a fresh panel. Undo is switched off
// meanwhile, so the clearing is not recorded, and goes back to its earlier state even on an error.
// UndoReset then drops older steps, which belong to the content just removed.
void TSimpleZelvDoc::ClearData()
{
    FCanWrite = true;
    InUpdate([this] {
        const bool undo = FUndoManager.Enabled();
        FUndoManager.SetEnabled(false);
        try {
            ClearDocument();
        } catch (...) {
            FUndoManager.SetEnabled(undo);
            throw;
        }
        FUndoManager.SetEnabled(undo);
        UndoReset();
        LayersChanged();
        StructureChanged();
        DisplayChanged();
    });
    // After the bracket, because the steps run at its close can mark the document modified.
    ClearModified();
}

void TSimpleZelvDoc::ClearDocument()
{
    if (FDispList)
        FDispList->Clear();
    if (FItemPlatte) {
        FItemPlatte->Clear();
        FItemPlatte->ParamVariables().Clear();
    }
    SetItemPanel(nullptr);
    SetAktFileName(QString());
    auto panel = std::make_unique<TItemPanel>();
    panel->LoadFromIni(QString());
    SetItemPanel(std::move(panel));
}

// ----- Variables --------------------------------------------------------------------------------

TVariableList *TSimpleZelvDoc::VarLocal() const
{
    return FItemPlatte ? &FItemPlatte->ParamVariables() : nullptr;
}

void TSimpleZelvDoc::Evaluate(IInterface *Sender, const QString &Expression, QVariant &Value)
{
    FVariables->Evaluate(Sender, Expression, Value);
}

QString TSimpleZelvDoc::VarExpression(const QString &Name) const
{
    const TVariable *v = FVariables->FindMostRecentVariable(Name);
    return v ? v->Expression() : QString();
}

QString TSimpleZelvDoc::VarComment(const QString &Name) const
{
    const TVariable *v = FVariables->FindMostRecentVariable(Name);
    return v ? v->Comment() : QString();
}

QVariant TSimpleZelvDoc::VarValue(const QString &Name) const
{
    TVariable *v = FVariables->FindMostRecentVariable(Name);
    // An unknown name reads as 0 here, while its expression and comment read as empty text.
    return v ? v->Value() : QVariant(0);
}

void TSimpleZelvDoc::SetVarExpression(const QString &Name, const QString &Value)
{
    // The variable is changed in whichever list holds it, so a global name changes the list shared
    // through the global file. An unknown name is added to the workpiece's own list.
    if (TVariable *v = FVariables->FindMostRecentVariable(Name))
        v->SetExpression(Value);
    else if (TVariableList *local = VarLocal())
        local->Add(Name, Value, QString());
}

void TSimpleZelvDoc::SetVarComment(const QString &Name, const QString &Value)
{
    if (TVariable *v = FVariables->FindMostRecentVariable(Name))
        v->SetComment(Value);
    else if (TVariableList *local = VarLocal())
        local->Add(Name, QString(), Value);
}

void TSimpleZelvDoc::SetVarValue(const QString &Name, const QVariant &Value)
{
    TVariable *v = FVariables->FindMostRecentVariable(Name);
    if (!v) {
        TVariableList *local = VarLocal();
        if (!local)
            return;
        v = local->Variable(local->Add(Name, QString(), QString()));
    }
    v->SetValue(Value);
}

// Pair it with EnableAutoCreation on the same workpiece: the local list is looked up anew in each
// call, so a workpiece exchanged in between would not match.
void TSimpleZelvDoc::DisableAutoCreation()
{
    FVarGlobal->DisableAutoCreation();
    FVarDefault->DisableAutoCreation();
    if (TVariableList *local = VarLocal())
        local->DisableAutoCreation();
}

void TSimpleZelvDoc::EnableAutoCreation()
{
    FVarGlobal->EnableAutoCreation();
    FVarDefault->EnableAutoCreation();
    if (TVariableList *local = VarLocal())
        local->EnableAutoCreation();
}

void TSimpleZelvDoc::AddParams(const QStringList &AParams)
{
    if (TVariableList *local = VarLocal())
        local->AppendFromStrings(AParams);
}

void TSimpleZelvDoc::AddParams(const TVariableList &AParams)
{
    if (TVariableList *local = VarLocal())
        local->AppendFrom(AParams);
}

void TSimpleZelvDoc::ClearParams()
{
    if (TVariableList *local = VarLocal())
        local->Clear();
}

void TSimpleZelvDoc::LoadGlobals()
{
    InUpdate([this] {
        const QString vars = GlobalVariablesFile();
        FVarGlobal->LoadFromFile(vars);
        // Remembers the file as it was read; WriteGlobalFile compares against this to notice a
        // change made by somebody else.
        FGlobalVarsDigest = FileDigest(vars);
        // Reading is no edit. If the flag stayed set, ProcessVariableChanges would write back the
        // file that was just read.
        FVarGlobalChanged = false;
        UpdateSystemVariables();
        FVarDefaultChanged = false;
        const QString funcs = GlobalFunctionsFile();
        QStringList lines;
        QByteArray bytes;
        if (!funcs.isEmpty() && ReadFileContent(funcs, cMaxTextFileSize, bytes).isEmpty())
            lines = SplitTextLines(DecodeAnsiText(bytes));
        FGlobalFuncsDigest = FileDigest(funcs);
        try {
            FVariables->SetFunctions(lines);
        } catch (Exception &e) {
            // A broken installation file: say which one.
            e.SetMessage(QStringLiteral("%1: %2").arg(funcs, e.Message()));
            throw;
        }
        FFunctionsChanged = false;
    });
}

// Decides for each system name which list supplies it. A global variable of that name wins: the
// default entry goes, and for indexes 0 to 5 the panel's parameter takes the name as its
// expression, so the panel follows the global value. Otherwise the default list gets the panel's
// present value.
void TSimpleZelvDoc::UpdateSystemVariables()
{
    TItemPanel *panel = ItemPanel();
    const QStringList &names = SystemVariableNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        if (FVarGlobal->IndexOf(name) >= 0) {
            if (FVarDefault->IndexOf(name) >= 0)
                FVarDefault->Remove(name);
            if (panel && i < 6) {
                TExpBase &p = PanelParameter(*panel, i);
                if (p.Expression() != name)
                    p.SetExpression(name);
            }
        } else
            FVarDefault->Add(name, SystemVariableValue(panel, i));
    }
}

void TSimpleZelvDoc::UpdateDefaultVariables()
{
    InUpdate([this] {
        FVarDefault->BeginUpdate();
        try {
            if (FItemPlatte)
                UpdateSystemVariables();
            else
                FVarDefault->Clear();
        } catch (...) {
            FVarDefault->EndUpdate();
            throw;
        }
        FVarDefault->EndUpdate();
        // Worked out after the list's own bracket has closed, as that close can come back through
        // VariableListChanged and set FVarDefaultChanged.
        FVariablesChanged
            = FVarGlobalChanged || FVarLocalChanged || FVarDefaultChanged || FFunctionsChanged;
    });
}

// Sorts a list's change signal into one of three flags. A global change leads to writing the
// global file and to a recalculation, a default change to a recalculation alone; a list that is
// none of the three is ignored.
void TSimpleZelvDoc::VariableListChanged(TVariableList *List)
{
    if (List != FVarGlobal.get() && List != FVarDefault.get() && List != VarLocal())
        return;
    // A change of the global list also changes the default list (the system variables it
    // takes over): both are handled as one change.
    InUpdate([&] {
        if (List == FVarGlobal.get()) {
            FVarGlobalChanged = true;
            UpdateSystemVariables();
        } else if (List == FVarDefault.get())
            FVarDefaultChanged = true;
        else
            FVarLocalChanged = true;
        ProcessVariableChanges();
    });
}

void TSimpleZelvDoc::FunctionsChanged(TVariables *)
{
    FFunctionsChanged = true;
    ProcessVariableChanges();
}

// Writes one of the two shared files if nothing stands against it. The checks form one chain with
// the write at its end, so Content is called after they have passed. Digest must come from this
// document's last read or write of the file. False means not written, and a message is given
// except in the silent cases at the top.
bool TSimpleZelvDoc::WriteGlobalFile(const QString &FileName, const QString &Kind, QByteArray &Digest,
    const std::function<QByteArray()> &Content)
{
    // A document made only to be read and written once (a preview, a nested sheet)
    // never writes the installation's files; without a configuration there is no file.
    if (FGlobalReadOnly || FileName.isEmpty())
        return false;
    QString why;
    if (GlobalConfigReadOnly())
        why = QCoreApplication::translate("TSimpleZelvDoc", "die Einstellungen sind schreibgeschützt");
    // The file is shared by every document and program instance: one that changed it
    // since this document read it would silently lose its change.
    else if (FileDigest(FileName) != Digest)
        why = QCoreApplication::translate("TSimpleZelvDoc", "die Datei wurde geändert, seit dieses Werkstück sie gelesen hat");
    else if (const QString folder = QFileInfo(FileName).absolutePath(); !QDir().mkpath(folder))
        why = QCoreApplication::translate("TSimpleZelvDoc", "der Ordner %1 kann nicht angelegt werden").arg(folder);
    // A fresh installation has no such file yet: what the user defines makes it.
    else if (const QString error = SaveFileContent(FileName, Content()); !error.isEmpty())
        why = error;
    if (!why.isEmpty()) {
        TellGlobalNotWritten(QCoreApplication::translate("TSimpleZelvDoc", "%1 werden nicht gespeichert (%2): %3")
                                 .arg(Kind, QDir::toNativeSeparators(FileName), why));
        return false;
    }
    // Taken from the file just written, otherwise the next write would take this one for somebody
    // else's change.
    Digest = FileDigest(FileName);
    FGlobalNotWrittenTold.clear();
    return true;
}

// Each edit of a global variable tries to write again; comparing the text keeps one lasting cause
// from being told over and over.
void TSimpleZelvDoc::TellGlobalNotWritten(const QString &Text)
{
    if (Text == FGlobalNotWrittenTold)
        return;
    FGlobalNotWrittenTold = Text;
    if (DocumentNotice())
        DocumentNotice()(Text);
    else
        qWarning("%s", qUtf8Printable(Text));
}

// Turns the four change flags into their effects: write the global files, then recalculate. Inside
// a bracket, unless a flush is running, it leaves a note and waits.
void TSimpleZelvDoc::ProcessVariableChanges()
{
    if (IsUpdating() && !FFlushing) {
        FVariablesChanged = true;
        return;
    }
    bool changed = false;
    if (FFunctionsChanged) {
        const QString file = GlobalFunctionsFile();
        WriteGlobalFile(file, QCoreApplication::translate("TSimpleZelvDoc", "Die Funktionen"), FGlobalFuncsDigest,
            [&] {
                // In the encoding the file had (a new one is written as the program writes
                // its text files).
                TTextEncoding encoding = TTextEncoding::Ansi;
                QByteArray old;
                if (ReadFileContent(file, cMaxTextFileSize, old).isEmpty())
                    DecodeAnsiText(old, &encoding);
                return EncodeText(JoinTextLines(FVariables->Functions()), encoding);
            });
        // Set whether or not the file could be written: the new functions hold in this document
        // either way.
        changed = true;
    }
    if (FVarGlobalChanged) {
        WriteGlobalFile(GlobalVariablesFile(),
            QCoreApplication::translate("TSimpleZelvDoc", "Die globalen Variablen"), FGlobalVarsDigest,
            [this] { return FVarGlobal->FileContent(); });
        changed = true;
    }
    TVariableList *local = VarLocal();
    // A local change counts while the workpiece has variables; changes to the default or global
    // list and to the functions count regardless.
    const bool recalc
        = FVarDefaultChanged || changed || (FVarLocalChanged && local && local->Count() > 0);
    // Cleared before the recalculation, because evaluating can create variables and raise new
    // signals, which must survive.
    FVarGlobalChanged = false;
    FVarLocalChanged = false;
    FVarDefaultChanged = false;
    FFunctionsChanged = false;
    FVariablesChanged = false;
    if (recalc) {
        RecalcItems();
        Modified();
    }
}

// ----- Undo -------------------------------------------------------------------------------------

void TSimpleZelvDoc::UndoStart()
{
    // Brackets nest: InsertItemFile opens one around the one AddItem opens. Each start needs one
    // UndoEnd or UndoCancel, with the workpiece still present, since all three do nothing without
    // it.
    if (FItemPlatte)
        FUndoManager.BeginUndo(FSnapshot.get());
}

void TSimpleZelvDoc::UndoEnd()
{
    if (FItemPlatte)
        FUndoManager.EndUndo();
}

void TSimpleZelvDoc::UndoCancel()
{
    if (FItemPlatte)
        FUndoManager.CancelUndo();
}

void TSimpleZelvDoc::UndoReset()
{
    FUndoManager.Clear();
}

// Loads the neighbouring undo state into the workpiece, forward for redo. The workpiece is
// detached meanwhile, so that neither its callbacks nor the variable stack meet half-loaded
// content, and is attached again even when loading fails.
void TSimpleZelvDoc::RestoreSnapshot(bool Forward)
{
    if (!FItemPlatte)
        return;
    InUpdate([&] {
        DisableCalcScale();
        DetachPlatte();
        try {
            if (Forward)
                FUndoManager.Redo(FSnapshot.get());
            else
                FUndoManager.Undo(FSnapshot.get());
        } catch (...) {
            AttachPlatte();
            EnableCalcScale();
            throw;
        }
        AttachPlatte();
        EnableCalcScale();
        // The restored tree holds new objects: views rebuild and everything is evaluated.
        StructureChanged();
        PanelChanged();
        RecalcItems();
        // Has to be set inside the bracket: the flush keeps the modified state it finds before its
        // panel step.
        Modified();
    });
}

void TSimpleZelvDoc::Undo()
{
    if (UndoAvailable())
        RestoreSnapshot(false);
}

void TSimpleZelvDoc::Redo()
{
    if (RedoAvailable())
        RestoreSnapshot(true);
}

// ----- Files ------------------------------------------------------------------------------------

bool TSimpleZelvDoc::LoadFromFile(QString &AFileName)
{
    // The file is read first: one that cannot be read leaves the document as it was.
    QString name = MakeFullLdfFileName(AFileName);
    if (name.isEmpty())
        return false;
    std::unique_ptr<TItemBase> item;
    {
        TBusy busy;
        item = FileFilterList().LoadFromFile(name);
    }
    return TakeReadDocument(std::move(item), name);
}

// Replaces the document's content by an item already read. Null is refused before anything is
// cleared. The old content goes and the globals are read again, then TakeItem fills the document
// and EvaluateReadDocument evaluates it.
bool TSimpleZelvDoc::TakeReadDocument(std::unique_ptr<TItemBase> Item, const QString &FileName)
{
    if (!Item)
        return false;
    {
        TBusy busy;
        // Adds a second pause to the one FlushChanges holds, so the redraw is put off until this
        // scope ends.
        TDrawingOff drawing(*this);
        // The read document is evaluated once its lists are in place, when the outer
        // bracket closes.
        BeginUpdate();
        try {
            InUpdate([&] {
                ClearData();
                LoadGlobals();
                TItemGruppe *group = nullptr;
                TakeItem(std::move(Item), FileName, group, false, false);
                FCanWrite = true;
            });
        } catch (...) {
            EndUpdateAfterError();
            throw;
        }
        // Stands outside the try because it closes the bracket itself; EndUpdateAfterError would
        // close it a second time.
        EvaluateReadDocument();
    }
    // Taking the items over may have recorded undo steps; reading a file is not something to undo.
    UndoReset();
    return true;
}

namespace
{

// Automatic creation of names off in every list of a context while it lives.
class TReadDocumentNoCreation
{
public:
    explicit TReadDocumentNoCreation(TVariables &Context)
    {
        for (int i = 0; i < Context.Count(); ++i)
            if (TVariableList *list = Context.VarList(i)) {
                list->DisableAutoCreation();
                // Kept by pointer, so that exactly the lists switched off are switched on again;
                // they must not be freed while this object lives.
                FLists.push_back(list);
            }
    }
    ~TReadDocumentNoCreation()
    {
        for (TVariableList *list : FLists)
            list->EnableAutoCreation();
    }
    TReadDocumentNoCreation(const TReadDocumentNoCreation &) = delete;
    TReadDocumentNoCreation &operator=(const TReadDocumentNoCreation &) = delete;

private:
    std::vector<TVariableList *> FLists;
};

} // namespace

// Expects the bracket TakeReadDocument left open and closes it. Missing names are taken twice:
// once to drop older ones, and once after the evaluation to mark in the workpiece's list those
// this document lacks.
void TSimpleZelvDoc::EvaluateReadDocument()
{
    // A name the document uses but defines nowhere (a variable deleted before it was
    // saved) is not made a variable of value 0: its users keep their stored values and
    // are named, as the command-line tools evaluate the file, and the name stays
    // undefined on later evaluations until the user adds a variable of that name.
    (void)FVariables->TakeMissingNames();
    {
        const TReadDocumentNoCreation noCreation(*FVariables);
        // If this is the outermost bracket, the collected steps and their evaluation run here,
        // while the lists cannot gain names by themselves.
        EndUpdate();
    }
    TVariableList *local = VarLocal();
    for (const QString &missing : FVariables->TakeMissingNames())
        if (local)
            local->MarkRemoved(missing);
}

bool TSimpleZelvDoc::LoadFromFile(const QString &AFileName, QStringList &LoadedFiles)
{
    LoadedFiles.clear();
    QString name = MakeFullLdfFileName(AFileName);
    IImporter *importer = FileFilterList().FindImporter(name);
    if (!importer)
        return false;
    // The importer lists the files it produced and this document stays as it is. In the single
    // case below LoadedFiles stays empty and the file becomes the document.
    if (auto *multi = Supports<IMultiImporter>(importer))
        return multi->ImportFiles(name, LoadedFiles);
    return LoadFromFile(name);
}

bool TSimpleZelvDoc::InsertFromFile(QString &AFileName, bool Grouped)
{
    TItemGruppe *group = nullptr;
    return InsertItemFile(AFileName, Grouped, group);
}

TItemGruppe *TSimpleZelvDoc::InsertFromFileGrouped(QString &AFileName)
{
    TItemGruppe *group = nullptr;
    return InsertItemFile(AFileName, true, group) ? group : nullptr;
}

bool TSimpleZelvDoc::InsertItemFile(QString &AFileName, bool Grouped, TItemGruppe *&AGroup)
{
    QString name = AbsolutePath(GroupFolder(), StoredToNativePath(AFileName));
    // One bracket around the whole insertion, so that the items added inside do not each become an
    // undo step of their own.
    UndoStart();
    bool result = false;
    try {
        result = LoadItemFile(name, true, AGroup, Grouped);
    } catch (...) {
        UndoCancel();
        throw;
    }
    if (result) {
        UndoEnd();
        AFileName = name;
    } else
        UndoCancel();
    return result;
}

bool TSimpleZelvDoc::LoadItemFile(
    QString &AFileName, bool AsInsert, TItemGruppe *&AGroup, bool Grouped)
{
    EK_ASSERT(!Grouped || AsInsert);
    AGroup = nullptr;
    if (AFileName.isEmpty())
        return false;
    TBusy busy;
    QString name = AFileName;
    std::unique_ptr<TItemBase> item = FileFilterList().LoadFromFile(name);
    if (!item)
        return false;
    // Refused before the document is touched. An unnamed document skips this test, having no file
    // name to check against.
    if (AsInsert && !FAktFileName.isEmpty()
        && !TFileFilterList::CheckFileName(MakeFullLdfFileName(FAktFileName), item.get()))
        throw EExternalFile();
    // A file inserted makes the workpiece anew: it may hold no more than an import makes.
    if (AsInsert && FItemPlatte
        && DocumentItemCount(*FItemPlatte) + DocumentItemCount(*item) - 1 > cMaxDocumentItems)
        throw Exception(QStringLiteral("%1: das Werkstück hätte damit %2").arg(name, DocumentItemsTooManyText()));
    TakeItem(std::move(item), name, AGroup, Grouped, AsInsert);
    AFileName = name;
    return true;
}

// Puts a read item into the document, as its new workpiece or as an insertion. AItem is used up in
// either case; AGroup is set when Grouped, to a group the document owns. The bracket postpones
// evaluation until the whole content is in place.
void TSimpleZelvDoc::TakeItem(std::unique_ptr<TItemBase> AItem, const QString &AFileName,
    TItemGruppe *&AGroup, bool Grouped, bool AsInsert)
{
    InUpdate([&] {
        if (!AsInsert)
            ClearData();
        if (Grouped && InsertExternalGroupSetting()) {
            AItem.reset();
            AGroup = static_cast<TItemGruppe *>(
                AddItem(std::make_unique<TItemExternalGroup>(nullptr, AFileName)));
            Modified();
            RecalcDisplay();
        } else {
            if (Grouped)
                AGroup = static_cast<TItemGruppe *>(AddItem(std::make_unique<TItemGruppe>()));
            if (auto *board = dynamic_cast<TItemPlatte *>(AItem.get())) {
                if (!AsInsert) {
                    // AItem and board are the same object, so AItem lets go before SetItemPlatte
                    // takes it; two owners would free it twice.
                    AItem.release();
                    SetItemPlatte(std::unique_ptr<TItemPlatte>(board));
                } else {
                    AddComment(board->Comment());
                    if (Grouped) {
                        // Variables go to the same level as the items that use them: into the
                        // group when grouped, otherwise into the workpiece's own list.
                        AGroup->ParamVariables().AppendFrom(board->ParamVariables());
                        AGroup->AppendList(*board);
                    } else {
                        AddParams(board->ParamVariables());
                        FItemPlatte->AppendList(*board);
                    }
                    AItem.reset();
                    Modified();
                }
            } else if (!AsInsert || !dynamic_cast<TItemPanel *>(AItem.get())) {
                if (auto *group = dynamic_cast<TItemGruppe *>(AItem.get()))
                    AddParams(group->ParamVariables());
                AItem->Notify();
                if (Grouped)
                    AGroup->AddElement(std::move(AItem));
                else
                    AddItem(std::move(AItem));
            }
            // A panel inserted into an existing document is not taken.
            if (!AsInsert) {
                SetAktFileName(AFileName);
                PanelChanged();
                ClearModified();
            } else
                RecalcDisplay();
        }
        // The taken content is evaluated when the bracket closes, together with what the
        // new variables ask for: once.
        RecalcItems();
    });
    // The closing bracket may have run steps that mark the document modified, and a document just
    // opened counts as unchanged.
    if (!AsInsert)
        ClearModified();
    StructureChanged();
}

namespace
{

// The variable rows of the workpiece and its groups that hold an expression or a
// comment but no name, each named with its list and row: no file holds such a row, so a
// save would drop what was typed into it.
QStringList UnnamedVariableRows(TItemGruppe &Group)
{
    QStringList rows;
    const TVariableList &list = Group.ParamVariables();
    for (int i = 0; i < list.Count(); ++i) {
        const TVariable *v = list.Variable(i);
        // Blanks count as empty. A row without a name holding the expression 5 is reported, a row
        // with nothing in it is passed over.
        if (!v->Name().trimmed().isEmpty() || (v->Expression().trimmed().isEmpty() && v->Comment().trimmed().isEmpty()))
            continue;
        const QString owner = dynamic_cast<TItemPlatte *>(&Group)
            ? QCoreApplication::translate("TSimpleZelvDoc", "Werkstück")
            : QCoreApplication::translate("TSimpleZelvDoc", "Gruppe \"%1\"").arg(Group.GetCaption());
        rows << QCoreApplication::translate("TSimpleZelvDoc", "%1, Zeile %2 (\"%3\")")
                    .arg(owner)
                    .arg(i + 1)
                    .arg(v->Expression().trimmed().isEmpty() ? v->Comment() : v->Expression());
    }
    for (int i = 0; i < Group.Count(); ++i)
        if (auto *group = dynamic_cast<TItemGruppe *>(Group.Items(i)); group && !dynamic_cast<TItemExternalGroup *>(group))
            rows << UnnamedVariableRows(*group);
    return rows;
}

} // namespace

// Returns false for an empty name or a document that must not be written, and throws for an
// unknown file type or unnamed variables. These checks come before the exporter runs, so a refused
// save leaves the old file as it was.
bool TSimpleZelvDoc::SaveToFile(const QString &AFileName)
{
    QString name = MakeFullLdfFileName(AFileName);
    if (!FCanWrite || name.isEmpty())
        return false;
    IExporter *exporter = FileFilterList().FindExporter(name);
    if (!exporter)
        throw EUnknownFileType(QStringLiteral("unbekannter Dateityp"));
    if (const QStringList rows = FItemPlatte ? UnnamedVariableRows(*FItemPlatte) : QStringList(); !rows.isEmpty())
        throw Exception(QCoreApplication::translate("TSimpleZelvDoc",
            "%1: nicht gespeichert, Variablen ohne Namen (geben Sie ihnen einen Namen oder löschen Sie die Zeilen): %2")
                            .arg(name, rows.join(QStringLiteral("; "))));
    bool written = false;
    {
        TBusy busy;
        written = exporter->ExportListed(name, FItemPlatte.get(), FLastOmissions);
    }
    for (const TExportOmission &o : FLastOmissions)
        qWarning().noquote() << (o.Changed ? QStringLiteral("%1: %2 \"%3\" in anderer Form geschrieben (%4)")
                                           : QStringLiteral("%1: %2 \"%3\" nicht geschrieben (%4)"))
                                    .arg(name, o.ClassName, o.Caption, o.Reason);
    // A file that lacks some items, or holds them in another form, never becomes the
    // document's own.
    if (written && exporter->IsDocumentFormat() && FLastOmissions.empty()) {
        SetAktFileName(name);
        ClearModified();
    }
    // An export to another format can also return true, but the document keeps its name and its
    // modified state.
    return written;
}

// One bracket for the files together, so evaluation and redraw wait until the last is in. An error
// other than an unknown type ends the loop, and files inserted before it stay.
void TSimpleZelvDoc::DropFiles(const QStringList &Files)
{
    InUpdate([&] {
        for (const QString &file : Files) {
            QString name = file;
            try {
                InsertFromFile(name, false);
            } catch (const EUnknownFileType &) { // that file is skipped
            }
        }
    });
}

// ----- Clients ----------------------------------------------------------------------------------

void TSimpleZelvDoc::RegisterNotify(IInterface *Value)
{
    FNotifier->RegisterNotify(Value);
}

void TSimpleZelvDoc::DeregisterNotify(IInterface *Value)
{
    FNotifier->DeregisterNotify(Value);
}

void TSimpleZelvDoc::SystemChanged(TGlbCfgSystem *)
{
    // The undo depth is the setting copied into the document; the others in this code are read
    // when they are needed.
    FUndoManager.SetMaxDepth(MaxUndoCount());
}
