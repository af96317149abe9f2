/*
 * Carries the backup question and the reload message from the configuration list to the page's
 * notifier clients. Refusals are gathered into one answer, and clients that support neither
 * interface are passed over.
 */
#include "GlobalConfig/OvGlbCfgBackup.h"

#include "GlobalConfig/OvGlbCfgPages.h"

TGlbCfgBackup::TGlbCfgBackup(TGlbCfgList *ACfgList)
{
    Register(ACfgList);
}

TGlbCfgBackup::~TGlbCfgBackup()
{
    Unregister();
}

void TGlbCfgBackup::CanBackup(bool &Allow)
{
    // A query that arrives while a notification is being delivered is queued by the
    // notifier and so answers true.
    FCanBackup = true;
    // The refusal goes into a member, not a local: a queued call may run after this method has
    // returned, when a captured local would be gone.
    Notifier().IterateClients([this](IInterface *Client) {
        if (auto *client = Supports<INotifyBackup>(Client)) {
            bool allow = true;
            client->AllowBackup(allow);
            if (!allow)
                FCanBackup = false;
        }
    });
    Allow = FCanBackup;
}

void TGlbCfgBackup::AfterReload()
{
    Notifier().IterateClients([](IInterface *Client) {
        if (auto *client = Supports<INotifyReload>(Client))
            client->ReloadConfig();
    });
}

void RegisterBackupPage()
{
    RegisterGlbCfgPageCreator(TGlbCfgPageId::Backup,
        [](TGlbCfgList *List) { return std::make_unique<TGlbCfgBackup>(List); });
}

TGlbCfgBackup *GlbCfgBackup()
{
    return dynamic_cast<TGlbCfgBackup *>(GlbCfgPage(TGlbCfgPageId::Backup));
}
