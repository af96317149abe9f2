/*
 * Keeps the program's access level in an object built on first use and tells registered clients
 * that support INotifyAccessLevel after storing a new level.
 */
#include "Common/OvAccess.h"

TAccess::TAccess()
    : FNotifier(std::make_unique<TInterfaceNotifier>(nullptr, QStringLiteral("TAccess")))
{
}

TAccess::~TAccess() = default;

void TAccess::SetAccessLevel(int Value)
{
    if (Value == FAccessLevel)
        return;
    FAccessLevel = Value;
    FNotifier->IterateClients([this, Value](IInterface *Client) {
        if (auto *client = Supports<INotifyAccessLevel>(Client))
            client->AccessLevelChanged(this, Value);
    });
}

TAccess &Access()
{
    static TAccess access;
    return access;
}
