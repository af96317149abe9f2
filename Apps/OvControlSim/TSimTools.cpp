#include "TSimTools.h"

#include "TSimVariableStore.h"

#include "Platform/Opc/IDdeTopicHandler.h"

namespace {
constexpr int SimEdgeParams = 25;
}

TSimTools::TSimTools(TSimVariableStore &store) : FStore(store) {}

int TSimTools::Setting(const char *address) const
{
    return FStore.Request(QString::fromLatin1(address)).toInt();
}

void TSimTools::CreateTool(int tool)
{
    if (tool < 1 || tool > 32000)
        throw EDdeRefused(QStringLiteral("Bad tool number %1").arg(tool));
    if (FTools.count(tool))
        throw EDdeRefused(QStringLiteral("Tool %1 exists").arg(tool));
    using T = TSimVariableStore::TType;
    const int maxEdges = Setting("/Nck/Configuration/maxNumCuttEdges_Tool[1]");
    FStore.Define(QStringLiteral("/Tool/Compensation/edgeData[u1,c%1]").arg(tool), T::Float,
                  maxEdges * (SimEdgeParams + 1), 0.0);
    FStore.Define(QStringLiteral("/Tool/User/edgeData[u1,c%1]").arg(tool), T::Float,
                  maxEdges * Setting("/Nck/Configuration/numCuttEdgeParams_tu"), 0.0);
    FStore.Define(QStringLiteral("/Tool/User/data[u1,c%1]").arg(tool), T::Float,
                  Setting("/Nck/Configuration/numToolParams_tu"), 0.0);
    FTools[tool] = {};
    FOrder.push_back(tool);
    CreateEdge(tool, 1);
}

void TSimTools::CreateEdge(int tool, int edge)
{
    const auto found = FTools.find(tool);
    if (found == FTools.end())
        throw EDdeRefused(QStringLiteral("No tool %1").arg(tool));
    const int maxEdges = Setting("/Nck/Configuration/maxNumCuttEdges_Tool[1]");
    std::vector<int> &edges = found->second;
    if (edge < 1 || edge > Setting("/Nck/Configuration/maxCuttingEdgeNo[1]") ||
        static_cast<int>(edges.size()) >= maxEdges)
        throw EDdeRefused(QStringLiteral("Bad edge %1 of tool %2").arg(edge).arg(tool));
    if (std::find(edges.begin(), edges.end(), edge) != edges.end())
        throw EDdeRefused(QStringLiteral("Edge %1 of tool %2 exists").arg(edge).arg(tool));
    edges.push_back(edge);
    FStore.Poke(QStringLiteral("/Tool/Compensation/edgeData[u1,c%1,%2]")
                    .arg(tool)
                    .arg(maxEdges * SimEdgeParams + static_cast<int>(edges.size())),
                QString::number(edge));
    Publish();
}

void TSimTools::Publish()
{
    using T = TSimVariableStore::TType;
    const int count = static_cast<int>(FOrder.size());
    FStore.Define(QStringLiteral("/Tool/Catalogue/toolNo[u1]"), T::Integer, count, 0);
    FStore.Define(QStringLiteral("/Tool/Catalogue/numCuttEdges[u1]"), T::Integer, count, 0);
    for (int i = 0; i < count; ++i) {
        FStore.Poke(QStringLiteral("/Tool/Catalogue/toolNo[u1,%1]").arg(i + 1),
                    QString::number(FOrder[i]));
        FStore.Poke(QStringLiteral("/Tool/Catalogue/numCuttEdges[u1,%1]").arg(i + 1),
                    QString::number(FTools[FOrder[i]].size()));
    }
    FStore.Poke(QStringLiteral("/Tool/Catalogue/numTools[u1]"), QString::number(count));
}
