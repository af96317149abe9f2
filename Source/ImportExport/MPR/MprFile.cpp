#include "ImportExport/MPR/MprFile.h"
#include "Common/OvFileRead.h"

#include "Common/EkCodePage.h"
#include "ImportExport/MPR/MprBaseItems.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList ReadMprFileLines(const QString &FileName)
{
    QByteArray bytes;
    if (const QString error = ReadFileContent(FileName, cMaxDataFileSize, bytes); !error.isEmpty())
        throw EMprException(error);
    return SplitTextLines(DecodeAnsiText(bytes));
}

void WriteMprFileLines(const QString &FileName, const QStringList &Lines)
{
    const QString folder = QFileInfo(FileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EMprException(
            QStringLiteral("%1: Ordner kann nicht angelegt werden").arg(FileName));
    const QString error = SaveFileContent(FileName, EncodeWindows1252(JoinTextLines(Lines)));
    if (!error.isEmpty())
        throw EMprException(error);
}

QString NoMprSectionText(const QString &FileName)
{
    return QStringLiteral("%1: keine MPR-Datei (kein Abschnitt wie \"[H\" oder \"<100\")").arg(FileName);
}
