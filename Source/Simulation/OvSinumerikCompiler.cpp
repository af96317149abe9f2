#include "Simulation/OvSinumerikCompiler.h"

#include "Common/EkCodePage.h"

#include <QFile>

QStringList SimDefinitionFileLines(const QString &FileName)
{
    if (FileName.isEmpty())
        return {};
    QFile file(FileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
    return SplitTextLines(DecodeAnsiText(file.readAll()));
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
