#include "Joblist/OvLaserControl.h"

#include "Common/EkCommon.h"

#include <algorithm>

bool TLaserControl::GetActive() const
{
    return FSelected >= 0 && FHandlers[size_t(FSelected)]->GetActive();
}

bool TLaserControl::GetEnabled() const
{
    return FSelected >= 0 && FHandlers[size_t(FSelected)]->GetEnabled();
}

void TLaserControl::SetActive(bool Value)
{
    if (FSelected < 0 || Suspended)
        return;
    ILaserHandler *h = FHandlers[size_t(FSelected)];
    const bool before = h->GetActive();
    h->SetActive(Value);
    if (h->GetActive() != before)
        Update();
}

QStringList TLaserControl::Handlers() const
{
    QStringList names;
    for (ILaserHandler *h : FHandlers)
        names << h->GetDescription();
    return names;
}

void TLaserControl::ListChanged(ILaserHandler *Handler)
{
    const std::vector<IInterface *> clients = FClients;
    for (IInterface *c : clients)
        if (auto *l = Supports<ILaserHandlerListClient>(c))
            l->LaserListChanged(Handler);
}

void TLaserControl::Update()
{
    ILaserHandler *selected = FSelected >= 0 ? FHandlers[size_t(FSelected)] : nullptr;
    const std::vector<IInterface *> clients = FClients;
    for (IInterface *c : clients)
        if (auto *m = Supports<ILaserModeClient>(c))
            m->LaserModeChanged(selected);
}

void TLaserControl::SetSelectedHandler(int Index)
{
    if (Index < -1 || Index >= HandlerCount())
        Index = -1;
    if (Index == FSelected)
        return;
    SetActive(false);
    if (FSelected >= 0)
        FHandlers[size_t(FSelected)]->SetSelected(false);
    FSelected = Index;
    ILaserHandler *selected = FSelected >= 0 ? FHandlers[size_t(FSelected)] : nullptr;
    if (selected)
        selected->SetSelected(true);
    ListChanged(selected);
    Update();
}

void TLaserControl::AddHandler(ILaserHandler *H)
{
    EK_ASSERT(H);
    FHandlers.push_back(H);
    if (FSelected < 0 && H->GetEnabled())
        SetSelectedHandler(HandlerCount() - 1);
    ListChanged(nullptr);
}

void TLaserControl::RemoveHandler(ILaserHandler *H)
{
    EK_ASSERT(H);
    const auto it = std::find(FHandlers.begin(), FHandlers.end(), H);
    if (it == FHandlers.end())
        return;
    const int index = int(it - FHandlers.begin());
    if (index == FSelected) {
        int next = -1;
        for (int i = HandlerCount() - 1; i >= 0; --i)
            if (i != index && FHandlers[size_t(i)]->GetEnabled()) {
                next = i;
                break;
            }
        SetSelectedHandler(next);
    }
    FHandlers.erase(FHandlers.begin() + index);
    if (FSelected > index)
        --FSelected;
    ListChanged(nullptr);
}

void TLaserControl::UpdateSelection()
{
    if (FSelected >= 0)
        return;
    for (int i = 0; i < HandlerCount(); ++i)
        if (FHandlers[size_t(i)]->GetEnabled()) {
            SetSelectedHandler(i);
            return;
        }
}

void TLaserControl::AddClient(IInterface *C)
{
    EK_ASSERT(C);
    FClients.push_back(C);
    ILaserHandler *selected = FSelected >= 0 ? FHandlers[size_t(FSelected)] : nullptr;
    auto *list = Supports<ILaserHandlerListClient>(C);
    if (list)
        list->LaserListChanged(nullptr);
    if (auto *m = Supports<ILaserModeClient>(C))
        m->LaserModeChanged(selected);
    if (list)
        list->LaserListChanged(selected);
}

void TLaserControl::RemoveClient(IInterface *C)
{
    EK_ASSERT(C);
    FClients.erase(std::remove(FClients.begin(), FClients.end(), C), FClients.end());
}

bool TLaserControl::IsNcCodeLaserActive() const
{
    ILaserHandler *h = SelectedHandlerObject();
    return h && Supports<ILaserNcCode>(h) && GetActive();
}
