#pragma once
// The current user access level. A smaller number grants more: 0 to 3 may edit the
// configuration, palettes and machine data, 4 and above only operate. Every editing
// check compares with 3; the level starts at 2.

#include "Common/EkNotifyBaseTypes.h"

#include <memory>

constexpr int cMaxEditAccessLevel = 3;

// Told when the access level changes.
class INotifyAccessLevel : public virtual IInterface
{
public:
    virtual void AccessLevelChanged(IInterface *Sender, int Level) = 0;
};

class TAccess : public virtual INotifierList
{
public:
    TAccess();
    ~TAccess() override;

    int AccessLevel() const { return FAccessLevel; }
    // A different level is stored and every registered client is told once.
    void SetAccessLevel(int Value);
    bool CanEdit() const { return FAccessLevel <= cMaxEditAccessLevel; }

    void RegisterNotify(IInterface *Value) override { FNotifier->RegisterNotify(Value); }
    void DeregisterNotify(IInterface *Value) override { FNotifier->DeregisterNotify(Value); }

private:
    std::unique_ptr<TInterfaceNotifier> FNotifier;
    int FAccessLevel = 2;
};

// The one access level of the program.
TAccess &Access();
