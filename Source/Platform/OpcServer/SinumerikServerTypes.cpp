/*
 * Keeps the data objects registered for as long as they live and passes service changes, ticks and
 * incoming texts on to them in creation order. The loops walk the list directly, so a hook must
 * not create or destroy a data object.
 */
#include "Platform/OpcServer/SinumerikServerTypes.h"

#include <algorithm>

TSinumerikBaseData::TSinumerikBaseData(TSinumerikDataList &list) : FList(list)
{
    FList.Add(this);
    SetServer(FList.Server());
}

TSinumerikBaseData::~TSinumerikBaseData() { FList.Remove(this); }

void TSinumerikBaseData::SetServer(IDataServer *server)
{
    if (server == FServer)
        return;
    // Attached() is already false while DoDetach runs and becomes true only after DoAttach.
    // FServer changes between the two, so DoDetach can still reach the old service.
    FAttached = false;
    if (FServer)
        DoDetach();
    FServer = server;
    if (FServer) {
        DoAttach();
        FAttached = true;
    }
}

bool TSinumerikBaseData::HandleData(int, const QString &) { return false; }

void TSinumerikDataList::Add(TSinumerikBaseData *object) { FObjects.push_back(object); }

void TSinumerikDataList::Remove(TSinumerikBaseData *object)
{
    // The object is being destroyed: it leaves the list without any of its hooks running.
    FObjects.erase(std::remove(FObjects.begin(), FObjects.end(), object), FObjects.end());
}

void TSinumerikDataList::SetServer(IDataServer *server)
{
    FServer = server;
    for (TSinumerikBaseData *object : FObjects)
        object->SetServer(server);
}

void TSinumerikDataList::ReadAll()
{
    for (TSinumerikBaseData *object : FObjects)
        object->ReadItems();
}

void TSinumerikDataList::AdviseAll()
{
    for (TSinumerikBaseData *object : FObjects)
        object->AdviseItems();
}

void TSinumerikDataList::UnadviseAll()
{
    for (TSinumerikBaseData *object : FObjects)
        object->UnadviseItems();
}

void TSinumerikDataList::UpdateAll()
{
    for (TSinumerikBaseData *object : FObjects)
        object->Update();
}

bool TSinumerikDataList::Dispatch(int id, const QString &text)
{
    // The first object that accepts the id ends the search, so id ranges of different objects must
    // not overlap.
    for (TSinumerikBaseData *object : FObjects)
        if (object->HandleData(id, text))
            return true;
    return false;
}
