// The control's configuration from a machine description: the tables and zero points of
// the machine file in the user data the server reads, and a file that gives none refused
// with its name.
#include "TSimMachineTables.h"
#include "TSimNcModel.h"
#include "TSimVariableStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString cSampleMachine = QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF");

QString UserInts(TSimVariableStore &store)
{
    const QString count = store.Request(QStringLiteral("/ACC/NC_TEA/$MN_MAXNUM_USER_DATA_INT"));
    return count + QLatin1Char('|') +
           store.Request(QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_INT[u1,1,#%1](\"!l%d;\")").arg(count));
}

TEST(SimMachineTables, TheSampleMachinesTablesBecomeTheUserData)
{
    QList<int> edges;
    QString error;
    ASSERT_TRUE(ReadSimTableEdges(cSampleMachine, edges, error)) << error.toStdString();
    EXPECT_EQ(edges, QList<int>({2, 2}));
    TSimVariableStore store;
    LoadSimNcDefaults(store, edges);
    EXPECT_EQ(UserInts(store), QStringLiteral("3|2;2;2;"));
    // Without a machine description the built-in configuration: 4 tables.
    TSimVariableStore builtIn;
    LoadSimNcDefaults(builtIn);
    EXPECT_EQ(UserInts(builtIn), QStringLiteral("5|4;3;1;2;2;"));
}

TEST(SimMachineTables, AFileWithoutTablesIsRefusedWithItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *Name;
        const char *Content; // nullptr: no such file
    } cases[] = {
        {"Missing.OvMDF", nullptr},
        {"Garbage.OvMDF", "this is no machine\r\n"},
        {"NoTables.OvMDF", "object TStandardMachine\r\n  MachineName = 'Leer'\r\nend\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(QLatin1String(c.Name));
        if (c.Content) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.Content);
        }
        QList<int> edges{7};
        QString error;
        EXPECT_FALSE(ReadSimTableEdges(file, edges, error));
        EXPECT_TRUE(error.contains(QLatin1String(c.Name))) << error.toStdString();
        EXPECT_EQ(edges, QList<int>({7})); // left as it was
    }
}

} // namespace
