#include "Platform/OpcServer/SinumerikToolSync.h"

#include "Platform/OpcServer/SinumerikServerTypes.h"
#include "Platform/OpcServer/SinumerikToolTypes.h"
#include "Platform/OpcServer/SinumerikValueTexts.h"

#include "Common/EkCommon.h"

#include <cmath>

using namespace OvSinumerik;

namespace {
const int NcConversation = 0;

bool AllWithin(const QList<double> &a, const QList<double> &b, double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}
} // namespace

TToolSynchronizer::TToolSynchronizer(IDataServer &server, TToolCatalogue &catalogue)
    : FServer(server), FCatalogue(catalogue)
{
}

bool TToolSynchronizer::Run()
{
    RunSlice([] { return false; });
    return !FPending;
}

bool TToolSynchronizer::RunSlice(const std::function<bool()> &timeUp)
{
    const auto &tools = FCatalogue.Tools();
    while (!FFinished) {
        if (FTool >= tools.size()) {
            FFinished = true;
            break;
        }
        TToolData &tool = *tools[FTool];
        if (FEdge < tool.Edges.size()) {
            TCuttEdge &edge = *tool.Edges[FEdge];
            ++FEdge;
            FPending = SyncEdge(tool, edge) || FPending;
            SyncEdgeUserData(tool, edge);
        } else {
            // Edges a client adds to a tool the pass has left wait for the next pass, as
            // they would had they come after a pass in one go.
            ++FTool;
            FEdge = 0;
            SyncToolUserData(tool);
        }
        if (timeUp())
            break;
    }
    return FFinished;
}

bool TToolSynchronizer::InSync() const
{
    if (FPending)
        return false;
    for (const auto &tool : FCatalogue.Tools())
        for (const auto &edge : tool->Edges)
            if (edge->Modified)
                return false;
    return true;
}

int TToolSynchronizer::EnsureToolOnControl(int tnr)
{
    const TSinumerikConfig &config = FServer.Config();
    const int position = static_cast<int>(config.ToolNumbers.indexOf(tnr));
    if (position >= 0 && position < config.NumTools)
        return position;
    // Creation is fire-and-forget: a refused command is logged by the execute, and a
    // write to a tool the control lacks then fails, which keeps the data pending.
    FServer.ExecuteCommand(NcConversation, QString::asprintf("PI_START(/NC,401,%.5d,_N_CREATO)", tnr));
    return -1;
}

void TToolSynchronizer::EnsureOnControl(int tnr, int dnr)
{
    const auto createEdge = [&] {
        FServer.ExecuteCommand(NcConversation,
                               QString::asprintf("PI_START(/NC,401,%.5d,%.5d,_N_CRCEDN)", tnr, dnr));
    };
    const int position = EnsureToolOnControl(tnr);
    if (position < 0) {
        // A new tool comes with its first edge.
        if (dnr != 1)
            createEdge();
        return;
    }
    const TSinumerikConfig &config = FServer.Config();
    const int edges = position < config.EdgeCounts.size() ? config.EdgeCounts[position] : 0;
    QString text;
    const QString item = QStringLiteral("/Tool/Compensation/edgeData[u1,c%1,%2,#%3]")
                             .arg(tnr)
                             .arg(config.MaxNumCuttEdgesTool * config.NumCuttEdgeParams + 1)
                             .arg(edges);
    if (!FServer.RequestItem(item, QLatin1String(ByteSuffix), text) || !ParseByteList(text).contains(dnr))
        createEdge();
}

bool TToolSynchronizer::SyncEdge(TToolData &tool, TCuttEdge &edge)
{
    if (!edge.Modified)
        return false;
    const int tnr = tool.TNr;
    const int dnr = edge.DNr;
    try {
        FServer.LogLine(QString::asprintf("Synchronize T%d D%d", tnr, dnr));
        EnsureOnControl(tnr, dnr);
        if (!edge.Modified)
            return false;
        edge.Modified = false;
        const QList<double> values = edge.EdgeValues();
        const QString item = QStringLiteral("/Tool/Compensation/edgeData[u1,c%1,%2,#24]")
                                 .arg(tnr)
                                 .arg((dnr - 1) * FServer.Config().NumCuttEdgeParams + 1);
        QString text;
        if (FServer.RequestItem(item, QLatin1String(FloatSuffix), text) &&
            AllWithin(ParseFloatList(text).mid(0, 24), values, 0.001))
            return false;
        if (!FServer.WriteFloatArray(item, values)) {
            // Not taken by the control: still to be written, and the catalogue is not in sync.
            edge.Modified = true;
            return true;
        }
        return edge.Modified;
    } catch (const Exception &e) {
        FServer.LogError(e.Message() + QStringLiteral(": ") + QString::asprintf("Update: T%d D%d", tnr, dnr));
        return edge.Modified;
    }
}

bool TToolSynchronizer::UserDataSupported(int count) const
{
    return (FServer.Config().ToolManagementMask & 4) != 0 && count > 0;
}

void TToolSynchronizer::SyncEdgeUserData(TToolData &tool, TCuttEdge &edge)
{
    const int count = FServer.Config().NumEdgeUserData;
    if (!UserDataSupported(count)) {
        edge.UserDataState = udsNone;
        return;
    }
    if (edge.UserDataState != udsReading && edge.UserDataState != udsWriting)
        return;
    try {
        // An edge whose geometry never differed from the defaults was never written, so
        // the control may lack it; without it the write would fail on every pass.
        if (edge.UserDataState == udsWriting)
            EnsureOnControl(tool.TNr, edge.DNr);
        const QString item = QStringLiteral("/Tool/User/edgeData[u1,c%1,%2,#%3]")
                                 .arg(tool.TNr)
                                 .arg((edge.DNr - 1) * count + 1)
                                 .arg(count);
        QString text;
        if (!FServer.RequestItem(item, QLatin1String(FloatSuffix), text))
            return; // tried again on the next pass
        QList<double> control(count, 0.0);
        CopyInto(ParseFloatList(text), control);
        if (edge.UserDataState == udsReading) {
            CopyInto(control, edge.UserData);
        } else {
            QList<double> mine(count, 0.0);
            CopyInto(edge.UserData, mine);
            if (!AllWithin(mine, control, 0.001) && !FServer.WriteFloatArray(item, edge.UserData))
                return; // not taken: tried again on the next pass
        }
        edge.UserDataState = udsOK;
    } catch (const Exception &e) {
        FServer.LogLine(e.Message() + QStringLiteral(": ") +
                        QString::asprintf("Update UserData: T%d D%d", tool.TNr, edge.DNr));
    }
}

void TToolSynchronizer::SyncToolUserData(TToolData &tool)
{
    const int count = FServer.Config().NumToolUserData;
    if (!UserDataSupported(count)) {
        tool.UserDataState = udsNone;
        return;
    }
    if (tool.UserDataState != udsReading && tool.UserDataState != udsWriting)
        return;
    try {
        // A tool that never had an edge written may be missing on the control.
        if (tool.UserDataState == udsWriting)
            EnsureToolOnControl(tool.TNr);
        QList<double> control(count, 0.0);
        for (int i = 1; i <= count; ++i) {
            double value = 0;
            if (FServer.ReadFloat(QStringLiteral("/Tool/User/data[u1,c%1,%2]").arg(tool.TNr).arg(i), value))
                control[i - 1] = value;
        }
        if (tool.UserDataState == udsReading) {
            CopyInto(control, tool.UserData);
        } else {
            bool taken = true;
            for (int i = 1; i <= count && i <= tool.UserData.size(); ++i)
                if (std::abs(tool.UserData[i - 1] - control[i - 1]) > 0.001 &&
                    !FServer.WriteFloat(QStringLiteral("/Tool/User/data[u1,c%1,%2]").arg(tool.TNr).arg(i),
                                        tool.UserData[i - 1]))
                    taken = false;
            if (!taken)
                return; // not all taken: tried again on the next pass
        }
        tool.UserDataState = udsOK;
    } catch (const Exception &e) {
        FServer.LogLine(e.Message() + QStringLiteral(": ") + QString::asprintf("Update UserData: T%d", tool.TNr));
    }
}
