/*
 * Loads a cut plan as a solution, has its sheets written as documents, and hands their names back
 * to the caller.
 */
#include "OvCutPlanImportFilter.h"

#include "Nesting/OvCutListFiles.h"
#include "Nesting/OvGlbCfgNesting.h"
#include "Nesting/OvNestingHandler.h"

#include <QDir>
#include <QFileInfo>

bool TCutPlanImportFilter::MatchesExt(const QString &Ext) const
{
    // Compared without a dot: "XPLN" matches, ".xpln" does not.
    return Ext.compare(QLatin1String("xpln"), Qt::CaseInsensitive) == 0;
}

bool TCutPlanImportFilter::ImportFiles(const QString &AFileName, QStringList &LoadedFiles)
{
    try {
        TCutSolution solution;
        LoadCutSolutionFromFile(solution, AFileName);
        // Without a nesting configuration, a default-constructed one supplies the tool type.
        const int toolType = GlbCfgNesting() ? GlbCfgNesting()->CutConfig().ToolType : TCutConfig().ToolType;
        const QFileInfo file(AFileName);
        QStringList written;
        try {
            // Only the last suffix is dropped: "a.b.xpln" gives "a.b".
            TNestingHandler::HandleSolution(
                solution, toolType, file.dir().filePath(file.completeBaseName()), written);
        } catch (...) {
            // Must precede the rethrow, since the outer catch cannot see this list.
            LoadedFiles.append(written);
            throw;
        }
        LoadedFiles.append(written);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

void RegisterCutPlanImportFilter()
{
    FileFilterList().Add(std::make_shared<TCutPlanImportFilter>());
}
