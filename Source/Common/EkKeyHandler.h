#pragma once
// The global chain of key handlers: every key of the main screens passes through it
// before their shortcuts.

#include "Common/EkClasses.h"

#include <Qt>
#include <memory>
#include <vector>

class IKeyHandler : public virtual IInterface
{
public:
    virtual bool Enabled() const = 0;
    virtual void HandleKey(int &Key, Qt::KeyboardModifiers Shift) = 0;
};

class TKeyHandler
{
public:
    void AddKeyHandler(IKeyHandler *Value);
    void RemoveKeyHandler(IKeyHandler *Value);
    // Every enabled handler in registration order, also after one of them has changed
    // or cleared the key.
    void HandleKey(int &Key, Qt::KeyboardModifiers Shift);
    int Count() const { return static_cast<int>(FList.size()); }

private:
    std::vector<std::shared_ptr<IInterface>> FList; // counted where the handler is counted
};

// The one key-handler chain of the program.
TKeyHandler &KeyHandler();
