#pragma once
// The backup page: stores nothing. Before a backup it asks the modules that hold unsaved
// data whether the backup may run; after a restore has reloaded the configuration it
// tells them to reload.

#include "GlobalConfig/OvGlbCfgBase.h"

// A client saves or settles what it must before a backup; false in Allow stops it.
class INotifyBackup : public virtual IInterface
{
public:
    virtual void AllowBackup(bool &Allow) = 0;
};

// The configuration was reloaded after a restore.
class INotifyReload : public virtual IInterface
{
public:
    virtual void ReloadConfig() = 0;
    // Why the last ReloadConfig could not read what it holds (naming the file); empty
    // when it read everything. A restore that reads back a file that does not read is
    // no success.
    virtual QString ReloadFailure() const { return QString(); }
};

class TGlbCfgBackup : public TGlbCfgBase
{
public:
    explicit TGlbCfgBackup(TGlbCfgList *ACfgList);
    ~TGlbCfgBackup() override;

    QString Kennung() const override { return QStringLiteral("Backup"); }
    // Asks every INotifyBackup client, each with a fresh true, also after a refusal;
    // Allow receives true only when none refused (its incoming value is not used).
    void CanBackup(bool &Allow) override;
    // Sends ReloadConfig to every INotifyReload client.
    void AfterReload() override;

private:
    bool FCanBackup = true;
};

// Registers the page's creator in its slot of the configuration (before
// GlobalConfigInitialize).
void RegisterBackupPage();
// The page of the global configuration; null when it was not created.
TGlbCfgBackup *GlbCfgBackup();
