#include "GlobalConfig/Gui/OvSettingsEditGate.h"

#include <QAction>

TSettingsEditGate::TSettingsEditGate(QObject *Parent, TEditSubject Subject)
    : QObject(Parent)
    , FSubject(Subject)
{
    Access().RegisterNotify(static_cast<INotifyAccessLevel *>(this));
    // The store greys the command that opens them when the control stops answering (or,
    // for the settings, a table is switched on); the command's change is the gate's.
    if (TdmGlobalStore *store = TdmGlobalStore::Instance()) {
        QAction *command
            = Subject == TEditSubject::Settings ? store->ActOptionDialog : store->ActEditMachine;
        connect(command, &QAction::changed, this, &TSettingsEditGate::Changed);
    }
}

TSettingsEditGate::~TSettingsEditGate()
{
    Access().DeregisterNotify(static_cast<INotifyAccessLevel *>(this));
}

QString TSettingsEditGate::RefusalOf(TEditSubject Subject)
{
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        return Subject == TEditSubject::Settings ? store->OptionsRefusal()
                                                 : store->ConfigEditRefusal();
    return TdmGlobalStore::AccessRefusal(Subject);
}

void TSettingsEditGate::AccessLevelChanged(IInterface *, int)
{
    Q_EMIT Changed();
}
