#pragma once
// Whether the settings, or the machine configuration, may be changed while their window
// is open. The window opens only when they may; the answer changes under it when the
// control's log-in falls (the link lost drops the level to the lowest), when the control
// stops answering or, for the settings, when a table is switched on. The gate tells each
// change, and the window greys what waits and refuses an OK (a save) at that moment.

#include "Common/OvAccess.h"
#include "GlobalConfig/Gui/DGlobalStore.h"

#include <QObject>
#include <QString>

class TSettingsEditGate : public QObject, public virtual INotifyAccessLevel
{
    Q_OBJECT
public:
    explicit TSettingsEditGate(
        QObject *Parent = nullptr, TEditSubject Subject = TEditSubject::Settings);
    ~TSettingsEditGate() override;

    // Why they cannot be changed now; empty when they can. The global store's answer
    // (the settings: level, control, tables; the machine configuration: level, control);
    // without a store the access level's.
    QString Refusal() const { return RefusalOf(FSubject); }
    // The same without a gate: for a dialog that asks once, at its OK.
    static QString RefusalOf(TEditSubject Subject);

    void AccessLevelChanged(IInterface *Sender, int Level) override;

Q_SIGNALS:
    // The answer of Refusal may have changed.
    void Changed();

private:
    TEditSubject FSubject;
};
