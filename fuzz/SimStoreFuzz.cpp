// The simulated control's variable store and PLC areas on arbitrary requests and pokes,
// as the NC service's topic receives them: every line is one call ("R address",
// "P address=data", "X command", "N name,init", "W address=x;y" for the float arrays of
// the machine switch, anything else a request). A call must answer or refuse
// (EDdeRefused), never crash; a poke that was taken can be read back. The commands that
// write files (the variable-definition files and their call) are left to their tests.
#include "FuzzSupport.h"

#include "TSimFailures.h"
#include "TSimJobs.h"
#include "TSimNcModel.h"
#include "TSimNcTopic.h"
#include "TSimTools.h"
#include "TSimVariableStore.h"

#include "Platform/Opc/IDdeTopicHandler.h"

#include <QList>
#include <QStringList>

namespace {

constexpr int SimStoreFuzzMaxCalls = 64;

void SimStoreFuzzCall(TSimVariableStore &store, TSimNcTopic &nc, const QString &line)
{
    const QChar op = line.isEmpty() ? QChar() : line.front();
    const QString rest = line.mid(1);
    const qsizetype equals = rest.indexOf(QLatin1Char('='));
    const QString address = equals < 0 ? rest : rest.left(equals);
    const QString data = equals < 0 ? QString() : rest.mid(equals + 1);
    try {
        if (op == QLatin1Char('P')) {
            nc.Poke(address, data);
            (void)nc.Request(address);
        } else if (op == QLatin1Char('X')) {
            if (!rest.contains(QLatin1String("MAP_ACC_NC"), Qt::CaseInsensitive)
                && !rest.contains(QLatin1String("CALL"), Qt::CaseInsensitive))
                nc.Execute(rest);
        } else if (op == QLatin1Char('N')) {
            const qsizetype comma = rest.indexOf(QLatin1Char(','));
            store.Create(rest.left(comma), comma < 0 ? QString() : rest.mid(comma + 1));
        } else if (op == QLatin1Char('W')) {
            if (const auto parsed = ParseSimAddress(address)) {
                QList<double> values;
                for (const QString &v : data.split(QLatin1Char(';')))
                    values << v.toDouble();
                store.WriteFloats(*parsed, values);
                (void)store.ReadFloats(*parsed);
            }
        } else {
            (void)nc.Request(op == QLatin1Char('R') ? rest : line);
        }
    } catch (const EDdeRefused &) {
        // The service answers NotProcessed.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TSimVariableStore store;
    LoadSimNcDefaults(store);
    TSimFailures failures;
    TSimJobs jobs(store);
    TSimTools tools(store);
    TSimNcTopic nc(store, failures, QStringLiteral("ncdde"), {{QStringLiteral("fuzz"), 2}}, tools, jobs,
                   QStringLiteral("/nonexistent"));
    const QStringList lines = QString::fromUtf8(FuzzBytes(Data, Size)).split(QLatin1Char('\n'));
    int calls = 0;
    for (const QString &line : lines) {
        if (++calls > SimStoreFuzzMaxCalls)
            break;
        SimStoreFuzzCall(store, nc, line);
    }
    return 0;
}
