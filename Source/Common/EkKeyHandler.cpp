/*
 * Keeps the registered handlers in order and offers a key to the enabled ones.
 */
#include "Common/EkKeyHandler.h"

#include <algorithm>

void TKeyHandler::AddKeyHandler(IKeyHandler *Value)
{
    EK_ASSERT(Value);
    FList.push_back(InterfaceRef(Value));
}

void TKeyHandler::RemoveKeyHandler(IKeyHandler *Value)
{
    // Compares as IInterface pointers, the form the list holds; a handler added twice loses only
    // its first entry, and an unknown one is ignored.
    const auto it = std::find_if(FList.begin(), FList.end(),
        [Value](const auto &entry) { return entry.get() == static_cast<IInterface *>(Value); });
    if (it != FList.end())
        FList.erase(it);
}

void TKeyHandler::HandleKey(int &Key, Qt::KeyboardModifiers Shift)
{
    const std::vector<std::shared_ptr<IInterface>> handlers = FList; // a handler may remove itself
    for (const auto &entry : handlers)
        if (auto *handler = Supports<IKeyHandler>(entry.get()); handler && handler->Enabled())
            handler->HandleKey(Key, Shift);
}

TKeyHandler &KeyHandler()
{
    static TKeyHandler handler;
    return handler;
}
