#include "GlobalConfig/Gui/OvSettingsEditGate.h"

#include "GlobalConfig/Gui/DGlobalStore.h"

#include <QAction>

TSettingsEditGate::TSettingsEditGate(QObject *Parent)
    : QObject(Parent)
{
    Access().RegisterNotify(static_cast<INotifyAccessLevel *>(this));
    // The store greys its command when the control stops answering or a table is switched
    // on; the command's change is the gate's.
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        connect(store->ActOptionDialog, &QAction::changed, this, &TSettingsEditGate::Changed);
}

TSettingsEditGate::~TSettingsEditGate()
{
    Access().DeregisterNotify(static_cast<INotifyAccessLevel *>(this));
}

QString TSettingsEditGate::Refusal() const
{
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        return store->OptionsRefusal();
    return TdmGlobalStore::AccessRefusal();
}

void TSettingsEditGate::AccessLevelChanged(IInterface *, int)
{
    Q_EMIT Changed();
}
