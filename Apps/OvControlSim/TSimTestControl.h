/*
 * Declares the D-Bus object through which tests steer and inspect the simulated control. The
 * public slots are the remote calls; each one checks its caller and then works on the control held
 * by reference, so the object has no simulation state of its own.
 */
#pragma once
// The simulated control's own object at /org/orvano/OvControlSim: Ready always, and
// with the test-control switch the test hooks (org.orvano.OvControlSim.TestControl).

#include "Platform/Opc/TDBusReady.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

class TControlSim;

class TSimTestControl : public TDBusReady
{
    Q_OBJECT
public:
    TSimTestControl(TControlSim &sim, TCallerGuard &guard, const QString &program,
                    QObject *parent = nullptr);
    ~TSimTestControl() override;

public Q_SLOTS:
    void SetVariable(const QString &address, const QString &text);
    QString GetVariable(const QString &address);
    void RaiseAlarm(uint number, const QString &text, uint clearCriterion, const QString &source,
                    const QString &helpFile, const QString &helpTopic);
    void ClearAlarm(uint number);
    void SetServiceOnline(const QString &service, bool online);
    void FailNext(const QString &service, const QString &commandPrefix, const QString &mode);
    void SetTransferTiming(uint percentPerStep, uint stepMs);
    void SetProtocolDelay(uint ms);
    void SetItemQuality(const QString &itemId, ushort quality);
    QStringList ListFiles(const QString &storage);
    QByteArray GetFile(const QString &storage, const QString &dhName);
    void PutFile(const QString &storage, const QString &dhName, const QByteArray &content);
    void LoadScenario(const QString &path);
    QStringList GetJournal();
    void ClearJournal();

private:
    // No value means that the error reply has already been sent.
    std::optional<QChar> StorageOrReply(const QString &storage);

    // Not owned: the control must outlive this object, because every slot that passes the caller
    // check uses it.
    TControlSim &FSim;
};
