#include "Common/Gui/EkFileTypeNames.h"

#include <QFileInfo>

namespace
{

struct TKnownType {
    const char *Suffix;
    const char *Name;
};

// The program's own kinds of files and those the users exchange with it.
const TKnownType cKnownTypes[] = {
    { "ldf", QT_TRANSLATE_NOOP("TFileTypeNames", "LDF-Werkstück") },
    { "OvLdx", QT_TRANSLATE_NOOP("TFileTypeNames", "XML-Werkstück") },
    { "mpr", QT_TRANSLATE_NOOP("TFileTypeNames", "WoodWOP MPR-Datei") },
    { "dxf", QT_TRANSLATE_NOOP("TFileTypeNames", "DXF-Zeichnung") },
    { "xml", QT_TRANSLATE_NOOP("TFileTypeNames", "XML-Dokument") },
    { "ovj", QT_TRANSLATE_NOOP("TFileTypeNames", "Jobliste") },
    { "ini", QT_TRANSLATE_NOOP("TFileTypeNames", "Einstellungsdatei") },
    { "OvMDF", QT_TRANSLATE_NOOP("TFileTypeNames", "Maschinendaten") },
    { "OvMTF", QT_TRANSLATE_NOOP("TFileTypeNames", "Maschinen-Transfer-Datei") },
    { "OvTLS", QT_TRANSLATE_NOOP("TFileTypeNames", "Werkzeugliste") },
    { "OvTCF", QT_TRANSLATE_NOOP("TFileTypeNames", "Werkzeugbestückung") },
    { "OvAGG", QT_TRANSLATE_NOOP("TFileTypeNames", "Aggregate") },
    { "OvCUP", QT_TRANSLATE_NOOP("TFileTypeNames", "Saugerdefinitionen") },
    { "zip", QT_TRANSLATE_NOOP("TFileTypeNames", "ZIP-Archiv") },
    { "xprt", QT_TRANSLATE_NOOP("TFileTypeNames", "Teileliste") },
    { "xpln", QT_TRANSLATE_NOOP("TFileTypeNames", "Schnittplan") },
    { "plt", QT_TRANSLATE_NOOP("TFileTypeNames", "Palette") },
    { "pal", QT_TRANSLATE_NOOP("TFileTypeNames", "Palette") },
    { "txt", QT_TRANSLATE_NOOP("TFileTypeNames", "Textdatei") },
};

const char *const cFolder = QT_TRANSLATE_NOOP("TFileTypeNames", "Ordner");
const char *const cDrive = QT_TRANSLATE_NOOP("TFileTypeNames", "Laufwerk");
const char *const cFile = QT_TRANSLATE_NOOP("TFileTypeNames", "Datei");

} // namespace

QString TFileTypeNames::OfSuffix(const QString &Suffix)
{
    if (Suffix.isEmpty())
        return tr(cFile);
    for (const TKnownType &known : cKnownTypes)
        if (Suffix.compare(QLatin1String(known.Suffix), Qt::CaseInsensitive) == 0)
            return tr(known.Name);
    //: A file of a kind the program has no name for; %1 is its suffix in capitals ("CSV").
    return tr("%1-Datei").arg(Suffix.toUpper());
}

QString TFileTypeNames::type(const QFileInfo &Info) const
{
    if (Info.isRoot())
        return tr(cDrive);
    if (Info.isDir())
        return tr(cFolder);
    return OfSuffix(Info.suffix());
}

QStringList TFileTypeNames::Names()
{
    QStringList names { tr(cFolder), tr(cDrive), tr(cFile) };
    for (const TKnownType &known : cKnownTypes)
        names.append(tr(known.Name));
    return names;
}
