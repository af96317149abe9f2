/*
 * Checks how the backup page polls its registered clients before a backup and informs them after a
 * reload. A stub client counts the calls it receives and answers with a preset permission or
 * failure text. The test registers three of them, changes their answers between calls and reads
 * the page's combined result.
 */
#include "GlobalConfig/OvGlbCfgBackup.h"

#include <gtest/gtest.h>

namespace
{

class TBackupClient : public virtual INotifyBackup, public virtual INotifyReload
{
public:
    explicit TBackupClient(bool AAllow)
        : Allow(AAllow)
    {
    }
    void AllowBackup(bool &Value) override
    {
        ++Asked;
        EXPECT_TRUE(Value); // every client is asked with a fresh true
        Value = Allow;
    }
    void ReloadConfig() override { ++Reloaded; }
    QString ReloadFailure() const override { return Failure; }
    bool Allow;
    QString Failure;
    int Asked = 0;
    int Reloaded = 0;
};

} // namespace

TEST(BackupPageTest, EveryClientIsAskedAndOneRefusalStopsTheBackup)
{
    TGlbCfgBackup page(nullptr);
    bool allow = false;
    page.CanBackup(allow);
    EXPECT_TRUE(allow); // no clients

    // The refusing client stands in the middle: a poll that ended at the first refusal would give
    // a sum of 2.
    TBackupClient first(true), refusing(false), last(true);
    page.RegisterNotify(&first);
    page.RegisterNotify(&refusing);
    page.RegisterNotify(&last);
    allow = true;
    page.CanBackup(allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(first.Asked + refusing.Asked + last.Asked, 3);

    refusing.Allow = true;
    // Starting from false shows that CanBackup sets the answer itself and does not merely lower
    // the caller's value.
    allow = false;
    page.CanBackup(allow);
    EXPECT_TRUE(allow);

    page.AfterReload();
    EXPECT_EQ(first.Reloaded + refusing.Reloaded + last.Reloaded, 3);
    // What a client could not read again is told, so that a restore is no success.
    QStringList failures;
    page.AddReloadFailures(failures);
    EXPECT_TRUE(failures.isEmpty());
    last.Failure = "Sample.OvTLS: Öffnendes Element erwartet";
    page.AddReloadFailures(failures);
    EXPECT_EQ(failures, QStringList { last.Failure });
    for (auto *client : { &first, &refusing, &last })
        page.DeregisterNotify(client);
}
