#include "OvMaterialList.h"

#include "Common/EkCodePage.h"
#include "Common/EkCommon.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvFileRead.h"
#include "Common/OvFileSave.h"
#include "Common/OvNumberRead.h"
#include "GlobalConfig/OvRestoreReaders.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <limits>

const char *const MaterialDBDefaultText
    = "Material,DimX,DimY,DimZ,TrimX,TrimY,MarginX,MarginY,Grain;Tooltype;CutWidth\r\n"
      "Standard,3000,2000,19,2,2,2,2,X,,\r\n";

QStringList SplitMaterialDBLine(const QString &Line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < Line.size() && Line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == QLatin1Char(',') && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

QString QuoteSeparatedField(const QString &Text, QChar Separator)
{
    if (!Text.contains(Separator) && !Text.contains(QLatin1Char('"')))
        return Text;
    QString quoted = Text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace
{

// A number with a decimal point (never the locale's comma).
bool MaterialDBNumber(const QString &Text, double &Value)
{
    // "nan", "inf" and "1e400" are no sizes of a sheet either.
    const TNumberRead read = ReadNumber(Text);
    if (read.Ok())
        Value = double(read.Value);
    return read.Ok();
}

} // namespace

TMaterialList::TMaterialList(TGlbCfgPathes *APathes, TGlbCfgNesting *ANesting, TGlbCfgBackup *ABackup)
    : FPathes(APathes)
    , FNesting(ANesting)
    , FBackup(ABackup)
{
    if (FPathes)
        FPathes->RegisterNotify(this);
    if (FNesting)
        FNesting->RegisterNotify(this);
    if (FBackup)
        FBackup->RegisterNotify(this);
    Reload();
}

TMaterialList::~TMaterialList()
{
    if (FPathes)
        FPathes->DeregisterNotify(this);
    if (FNesting)
        FNesting->DeregisterNotify(this);
    if (FBackup)
        FBackup->DeregisterNotify(this);
}

TMaterialRec TMaterialList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[static_cast<size_t>(Index)];
}

void TMaterialList::LoadNames(QStringList &Target) const
{
    Target.clear();
    for (const TMaterialRec &r : FItems)
        if (!Target.contains(r.Material, Qt::CaseInsensitive))
            Target << r.Material;
}

void TMaterialList::FileNameChanged(int Code)
{
    if (Code == 13)
        Reload();
}

void TMaterialList::Reload()
{
    if (!FPathes)
        return;
    // Made with the editor's panes at start and on every change of the settings: a list
    // that cannot be written where it belongs still serves (the program says itself when
    // its configuration folder is read-only), and the log names the file.
    FReloadError.clear();
    try {
        LoadFromFile(FPathes->FullCutStockFileName());
    } catch (const Exception &error) {
        FReloadError = error.Message();
        std::fprintf(stderr, "%s\n", qPrintable(FReloadError));
    }
}

void TMaterialList::LoadFromFile(const QString &FileName)
{
    FItems.clear();
    QString text;
    bool created = false;
    QString readError;
    if (QFile::exists(FileName)) {
        QByteArray bytes;
        readError = ReadFileContent(FileName, cMaxTextFileSize, bytes);
        if (readError.isEmpty())
            text = DecodeAnsiText(bytes);
    } else {
        text = QString::fromLatin1(MaterialDBDefaultText);
        created = true;
    }
    QStringList lines = SplitTextLines(text);
    // Lines it does not understand are skipped, but a file of zeros or random bytes is
    // no material list: it is refused as one that cannot be read.
    if (readError.isEmpty())
        readError = TextFileRefusal(FileName, lines);
    if (!readError.isEmpty())
        lines.clear();
    for (qsizetype l = 1; l < lines.size(); ++l) {
        QStringList f = SplitMaterialDBLine(lines[l]);
        while (f.size() < 11)
            f << QString();
        TMaterialRec r;
        if (!MaterialDBNumber(f[1], r.DimX) || !MaterialDBNumber(f[2], r.DimY) || !MaterialDBNumber(f[3], r.DimZ))
            continue;
        r.Material = f[0];
        double *const trims[] = { &r.TrimX, &r.TrimY, &r.MarginX, &r.MarginY };
        for (int k = 0; k < 4; ++k)
            if (!MaterialDBNumber(f[4 + k], *trims[k]))
                *trims[k] = 0;
        const QString grain = f[8].trimmed();
        r.Grain = grain.compare(QLatin1String("0"), Qt::CaseInsensitive) == 0 ? 0
            : grain.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0     ? 1
            : grain.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0     ? 2
                                                                             : -1;
        bool ok = false;
        r.ToolType = f[9].trimmed().toInt(&ok);
        if (!ok)
            r.ToolType = -1;
        if (!MaterialDBNumber(f[10], r.CutWidth))
            r.CutWidth = std::numeric_limits<double>::quiet_NaN();
        FItems.push_back(r);
    }
    if (OnChanged)
        OnChanged(this);
    // A list that could not be read is empty, and says why.
    if (!readError.isEmpty())
        throw EInOutError(readError);
    // The default list is in use even when it cannot be written (a configuration folder
    // the user may not write); the failure is the caller's to tell.
    if (created)
        SaveFileContentOrThrow(FileName, QByteArray(MaterialDBDefaultText));
}

void AddMaterialListRestoreReader(TRestoreReaders &Readers)
{
    Readers.Add({ QStringLiteral(".csv") }, [](const QString &File) {
        TMaterialList list;
        list.LoadFromFile(File);
    });
}
