#pragma once
// The control's tool table in the store. Per tool T: "/Tool/Compensation/edgeData[u1,cT]"
// with 25 parameters per edge number D (rows (D-1)*25+1 ...) followed by the tool's edge
// numbers (rows from maxNumCuttEdges_Tool*25+1), "/Tool/User/edgeData[u1,cT]" with
// numCuttEdgeParams_tu values per edge and "/Tool/User/data[u1,cT]" with
// numToolParams_tu values. The catalogue "/Tool/Catalogue/numTools[u1]", "toolNo" and
// "numCuttEdges" follows every creation.

#include <QString>

#include <map>
#include <vector>

class TSimVariableStore;

class TSimTools
{
public:
    explicit TSimTools(TSimVariableStore &store);

    // Raise EDdeRefused for an existing tool or edge, an unknown tool, or numbers out
    // of range (T 1..32000, D 1..maxCuttingEdgeNo, at most maxNumCuttEdges_Tool edges).
    void CreateTool(int tool);
    void CreateEdge(int tool, int edge);

private:
    int Setting(const char *address) const;
    void Publish();

    TSimVariableStore &FStore;
    std::map<int, std::vector<int>> FTools; // T -> edge numbers in creation order
    std::vector<int> FOrder;                // T in creation order (the catalogue's order)
};
