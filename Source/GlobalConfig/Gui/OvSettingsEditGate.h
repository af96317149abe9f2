#pragma once
// Whether the settings may be changed while a settings dialog is open. The dialog opens
// only when they may; the answer changes under it when the control's log-in falls (the
// link lost drops the level to the lowest), when the control stops answering or when a
// table is switched on. The gate tells each change, and the dialog greys what waits and
// refuses an OK at that moment.

#include "Common/OvAccess.h"

#include <QObject>
#include <QString>

class TSettingsEditGate : public QObject, public virtual INotifyAccessLevel
{
    Q_OBJECT
public:
    explicit TSettingsEditGate(QObject *Parent = nullptr);
    ~TSettingsEditGate() override;

    // Why the settings cannot be changed now; empty when they can. The global store's
    // answer (level, control, tables); without a store the access level's.
    QString Refusal() const;

    void AccessLevelChanged(IInterface *Sender, int Level) override;

Q_SIGNALS:
    // The answer of Refusal may have changed.
    void Changed();
};
