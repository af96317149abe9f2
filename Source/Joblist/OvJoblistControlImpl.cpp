#include "Joblist/OvJoblistControlImpl.h"

#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvJoblistFiler.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvTableControlImpl.h"

#include <QFileInfo>

TJoblistController::TJoblistController(TJoblist &Joblist, ITableControl *TableControl)
    : FJoblist(Joblist)
    , FTableControl(TableControl)
{
    if (FTableControl)
        FTableControl->AddClient(this);
}

TJoblistController::~TJoblistController()
{
    if (FTableControl)
        FTableControl->RemoveClient(this);
}

void TJoblistController::TableCountChanged(ITableControl *TableControl)
{
    const int count = TableControl ? TableControl->GetTableCount() : 0;
    if (count == FTableCount)
        return;
    FTableCount = count;
    for (int t = 1; TableControl && t <= count; ++t) {
        if (TableControl->GetActive(t))
            TableControl->SetActive(t, false);
        else
            TableControl->SetJobReady(t, false);
    }
}

QStringList TJoblistController::LoadFromFile(const QString &FileName)
{
    return LoadFromFile(FileName, QString());
}

QStringList TJoblistController::LoadFromFile(const QString &FileName, const QString &SavesTo)
{
    const QStringList notes = TJoblistFiler().LoadFromFile(FJoblist, FileName);
    FAktFileName = SavesTo.isEmpty() ? FileName : SavesTo;
    for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i)
        FJoblist.UpdateEdge(i);
    FJoblist.SetModified(false);
    return notes;
}

void TJoblistController::SaveToFile(const QString &FileName)
{
    EK_ASSERT(!FileName.isEmpty());
    TJoblistFiler().SaveToFile(FJoblist, FileName, OutdatedDocument);
    FAktFileName = FileName;
    FJoblist.SetModified(false);
}

void TJoblistController::ClearAll()
{
    InJoblistUpdate(FJoblist, [&] {
        for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i)
            FJoblist.SetDocument(i, nullptr);
    });
    FAktFileName.clear();
    FJoblist.SetModified(false);
}

bool TJoblistController::EdgeEditable(int Index) const
{
    const std::shared_ptr<IEdge> edge = FJoblist.GetEdge(Index);
    if (!edge)
        return false;
    return !FTableControl || !FTableControl->InProduction(edge->TableIndex());
}

void TJoblistController::LoadPreview(const QString &FileName)
{
    FPreview.reset();
    if (QFileInfo(FileName).isFile())
        FPreview = FJoblist.LoadDocument(FileName);
}

bool TJoblistController::StartDrag(const std::shared_ptr<IZelvDoc> &Doc)
{
    FAktDrag.reset();
    if (Doc && (Doc->EdgeTag() <= 0 || EdgeEditable(Doc->EdgeTag())))
        FAktDrag = Doc;
    FJoblist.SetAktDoc(FAktDrag);
    return FAktDrag != nullptr;
}

bool TJoblistController::DragOver(int Index, bool &OnTrash)
{
    OnTrash = false;
    bool accepted = false;
    if (FAktDrag) {
        if (Index > 0) {
            accepted = EdgeEditable(Index);
            if (!accepted)
                Index = 0;
        } else {
            Index = 0;
            OnTrash = true;
            accepted = FAktDrag->EdgeTag() > 0;
        }
    } else {
        Index = 0;
    }
    SetSelectedEdge(Index);
    return accepted;
}

void TJoblistController::DropOnEdge(int Index)
{
    if (!FAktDrag)
        return;
    if (Index <= 0) {
        if (FAktDrag->EdgeTag() > 0)
            FJoblist.SetDocument(FAktDrag->EdgeTag(), nullptr);
        return;
    }
    if (!EdgeEditable(Index))
        return;
    const std::shared_ptr<IZelvDoc> doc = FAktDrag;
    if (doc == FPreview && doc->EdgeTag() == 0) {
        // The file selection keeps showing the file: a fresh copy becomes the preview.
        const QString file = doc->AktFileName();
        FPreview.reset();
        LoadPreview(file);
    }
    FJoblist.SetDocument(Index, doc);
}

void TJoblistController::EndDrag()
{
    SetSelectedEdge(0);
}

void TJoblistController::CancelDrag()
{
    FAktDrag.reset();
    SetSelectedEdge(0);
    // The document that was picked up stays the current one, selected again.
    SelectAktDoc();
}

void TJoblistController::SelectAktDoc()
{
    const std::shared_ptr<IZelvDoc> doc = FJoblist.GetAktDoc();
    if (!doc)
        return;
    if (TItemPanel *panel = doc->ItemPanel())
        panel->SetSelected(true);
    FJoblist.UpdateViews();
}

void TJoblistController::EditAktDoc()
{
    const std::shared_ptr<IZelvDoc> doc = FJoblist.GetAktDoc();
    if (doc && OnEditDocument)
        OnEditDocument(doc);
}

void TJoblistController::SetSelectedEdge(int Value)
{
    if (Value == FSelectedEdge)
        return;
    FSelectedEdge = Value;
    if (OnSelectedEdgeChanged)
        OnSelectedEdgeChanged(Value);
}
