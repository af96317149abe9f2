#include "ImportExport/MPR/MprFile.h"

#include "Common/EkCodePage.h"
#include "ImportExport/MPR/MprBaseItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QStringList ReadMprFileLines(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EMprException(QStringLiteral("%1: %2").arg(FileName, f.errorString()));
    return SplitTextLines(DecodeAnsiText(f.readAll()));
}

void WriteMprFileLines(const QString &FileName, const QStringList &Lines)
{
    const QString folder = QFileInfo(FileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EMprException(
            QStringLiteral("%1: Ordner kann nicht angelegt werden").arg(FileName));
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EMprException(QStringLiteral("%1: %2").arg(FileName, f.errorString()));
    f.write(EncodeWindows1252(JoinTextLines(Lines)));
    if (!f.commit())
        throw EMprException(QStringLiteral("%1: %2").arg(FileName, f.errorString()));
}
