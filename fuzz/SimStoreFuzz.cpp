// The simulated control's variable store and PLC areas on arbitrary requests and pokes:
// every line is one call ("R address", "P address=data", "N name,init", "W address=x;y"
// for the float arrays of the machine switch, anything else a request). A call must
// answer or refuse (EDdeRefused), never crash; a poke that was taken can be read back.
#include "FuzzSupport.h"

#include "TSimNcModel.h"
#include "TSimVariableStore.h"

#include "Platform/Opc/IDdeTopicHandler.h"

#include <QList>
#include <QStringList>

namespace {

constexpr int SimStoreFuzzMaxCalls = 64;

void SimStoreFuzzCall(TSimVariableStore &store, const QString &line)
{
    const QChar op = line.isEmpty() ? QChar() : line.front();
    const QString rest = line.mid(1);
    const qsizetype equals = rest.indexOf(QLatin1Char('='));
    const QString address = equals < 0 ? rest : rest.left(equals);
    const QString data = equals < 0 ? QString() : rest.mid(equals + 1);
    try {
        if (op == QLatin1Char('P')) {
            store.Poke(address, data);
            (void)store.Request(address);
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
            (void)store.Request(op == QLatin1Char('R') ? rest : line);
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
    const QStringList lines = QString::fromUtf8(FuzzBytes(Data, Size)).split(QLatin1Char('\n'));
    int calls = 0;
    for (const QString &line : lines) {
        if (++calls > SimStoreFuzzMaxCalls)
            break;
        SimStoreFuzzCall(store, line);
    }
    return 0;
}
