/*
 * Supplies the cycle and global data parts of the script from the files that FileNameCYC and
 * FileNameGUD name.
 */
#include "Simulation/OvSinumerikCompiler.h"
#include "Common/OvFileRead.h"

#include "Common/EkCodePage.h"

#include <QFile>

QStringList SimDefinitionFileLines(const QString &FileName)
{
    if (FileName.isEmpty())
        return {};
    // Tested beforehand because the read below throws, and a missing file is allowed.
    if (!QFile::exists(FileName))
        return {};
    return SplitTextLines(DecodeAnsiText(ReadFileContentOrThrow(FileName, cMaxTextFileSize)));
}

TSinumerikCompiler::TSinumerikCompiler()
{
    Init();
}

void TSinumerikCompiler::AddCycles(QStringList &Script)
{
    Script << SimDefinitionFileLines(FileNameCYC());
}

void TSinumerikCompiler::AddGlobalData(QStringList &Script)
{
    Script << SimDefinitionFileLines(FileNameGUD());
}
