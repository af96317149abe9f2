/*
 * Reads suction-cup definitions from an INI file into TSaugerDef objects. ReadSaugerDefs walks the
 * sections, SaugerSectionTyp picks those that are cups, and a section reader turns keys into
 * numbers or raises an error that names the place. The file is read twice, once as INI data for
 * the values and once as plain lines, from which the line number in an error comes. Defaults pass
 * down in steps: the outline's bounds and the values of section Global stand in for keys a cup
 * leaves out.
 */
#include "OvSaugerDefs.h"
#include "Common/OvFileRead.h"

#include "Common/EkCodePage.h"
#include "Common/OvNumberRead.h"
#include "GlobalConfig/OvRestoreReaders.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/OvDXFFileSupport.h"

#include <QFile>

#include <cmath>
#include <limits>

TSaugerDef::TSaugerDef() = default;

TSaugerDef::~TSaugerDef() = default;

void TSaugerDef::SetKontur(std::unique_ptr<TKontur> K)
{
    FKontur = std::move(K);
}

// The bare prefix without digits also gives -1, so such a section still counts as a cup.
std::optional<qint32> SaugerSectionTyp(const QString &Section)
{
    static const QString prefix = QStringLiteral("Sauger");
    if (!Section.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    const qint32 typ = Section.mid(prefix.size()).toUpper().toInt(&ok, 10);
    return ok ? typ : -1;
}

namespace
{

// Reads one cup section; errors name the file and the line of the offending key.
class TSaugerDefSectionReader
{
public:
    TSaugerDefSectionReader(const TCustomIniFile &Ini, const QStringList &Lines, const QString &Section)
        : FIni(Ini)
        , FLines(Lines)
        , FSection(Section)
    {
    }

    // A key that is missing and a key with nothing behind the equals sign both take the default.
    double Float(const QString &Key, double Default) const
    {
        const QString text = Text(Key);
        if (text.isEmpty())
            return Default;
        const TNumberRead read = ReadNumber(text.trimmed());
        if (!read.Ok())
            Fail(Key, text, NumberFaultText(read));
        return double(read.Value);
    }

    int Integer(const QString &Key, int Default) const
    {
        const QString text = Text(Key);
        if (text.isEmpty())
            return Default;
        // Converted twice with different fallbacks: abc gives 0 and then 1, which differ and so
        // show that the text is no number, while 7 gives 7 both times.
        const int value = IniStrToInt(text, 0);
        if (value != IniStrToInt(text, 1))
            Fail(Key, text, QStringLiteral("keine ganze Zahl"));
        return value;
    }

    bool Boolean(const QString &Key, bool Default) const
    {
        // 2 or -1 counts as true as well; a text that is no number raises the error from Integer.
        return Integer(Key, Default ? 1 : 0) != 0;
    }

    [[noreturn]] void Fail(const QString &Key, const QString &Text, const QString &Why) const
    {
        const int line = KeyLine(Key);
        throw ESaugerDefError(QStringLiteral("%1(%2): [%3] %4=%5: %6")
                                  .arg(FIni.FileName())
                                  .arg(line)
                                  .arg(FSection, Key, Text, Why));
    }

private:
    QString Text(const QString &Key) const
    {
        return FIni.ReadString(FSection, Key, QString()).trimmed();
    }

    // The 1-based line of the key in the first section of that name; 0 when not found.
    int KeyLine(const QString &Key) const
    {
        bool inSection = false;
        for (qsizetype i = 0; i < FLines.size(); ++i) {
            const QString line = FLines[i].trimmed();
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                if (inSection)
                    break;
                inSection = line.mid(1, line.size() - 2).trimmed().compare(FSection, Qt::CaseInsensitive) == 0;
                continue;
            }
            if (inSection && line.section(QLatin1Char('='), 0, 0).trimmed().compare(Key, Qt::CaseInsensitive) == 0)
                return int(i + 1);
        }
        return 0;
    }

    // References: the INI object and the lines must outlive the reader, as the locals of
    // ReadSaugerDefs do.
    const TCustomIniFile &FIni;
    const QStringList &FLines;
    const QString FSection;
};

QStringList SaugerDefFileLines(const QString &FileName)
{
    QByteArray bytes;
    if (!ReadFileContent(FileName, cMaxTextFileSize, bytes).isEmpty())
        return {};
    return SplitTextLines(DecodeAnsiText(bytes));
}

} // namespace

TSaugerDefList ReadSaugerDefs(const QString &FileName, const QString &DxfDir)
{
    TSaugerDefList result;
    if (FileName.isEmpty() || !QFile::exists(FileName))
        return result;
    const TExtMemInifile ini(FileName, QStringLiteral("0.###"), TIniLines::Entries);
    const QStringList lines = SaugerDefFileLines(FileName);
    const QString global = QStringLiteral("Global");
    const TSaugerDefSectionReader globals(ini, lines, global);
    const double posMinY = globals.Float(QStringLiteral("CupPosMinY"), 0);
    const double posMaxY = globals.Float(QStringLiteral("CupPosMaxY"), 0);

    for (const QString &section : ini.ReadSections()) {
        const std::optional<qint32> typ = SaugerSectionTyp(section);
        if (!typ)
            continue;
        const TSaugerDefSectionReader r(ini, lines, section);
        auto def = std::make_unique<TSaugerDef>();
        def->FTyp = *typ;
        def->FCode = r.Integer(QStringLiteral("Code"), 0);
        try {
            def->SetKontur(LoadIniKontur(ini, section, DxfDir));
        } catch (const ESaugerDefError &) {
            // Already names its place, so it passes unchanged; the handler below adds file and
            // section to errors that lack them.
            throw;
        } catch (const Exception &E) {
            throw ESaugerDefError(QStringLiteral("%1: [%2]: %3").arg(FileName, section, E.Message()));
        }
        TVektor dimMin {};
        TVektor dimMax {};
        if (const TKontur *k = def->GetKontur()) {
            // Bounds are taken relative to the outline's reference point: Min 10, Max 90 and Ref
            // 50 give -40 and 40. Without an outline both stay 0.
            dimMin = k->Min() - k->Ref();
            dimMax = k->Max() - k->Ref();
        }
        def->FMaxX = r.Float(QStringLiteral("DimMaxX"), dimMax.x);
        def->FMinX = r.Float(QStringLiteral("DimMinX"), dimMin.x);
        def->FMaxY = r.Float(QStringLiteral("DimMaxY"), dimMax.y);
        def->FMinY = r.Float(QStringLiteral("DimMinY"), dimMin.y);
        def->FPosMinY = r.Float(QStringLiteral("PosMinY"), posMinY);
        def->FPosMaxY = r.Float(QStringLiteral("PosMaxY"), posMaxY);
        def->FNcOffset = TVektor { r.Float(QStringLiteral("NcOffsetX"), 0),
            r.Float(QStringLiteral("NcOffsetY"), 0), r.Float(QStringLiteral("NcOffsetZ"), 0) };
        def->FDispOffsetX = r.Float(QStringLiteral("DispOffsetX"), 0);
        def->FDispOffsetY = r.Float(QStringLiteral("DispOffsetY"), 0);
        // The second offset mirrors the first unless given: DispOffsetX=30 alone yields -30 here,
        // so the first must be read before it.
        def->FDispOffsetX2 = r.Float(QStringLiteral("DispOffsetX2"), -def->FDispOffsetX);
        def->FDispOffsetY2 = r.Float(QStringLiteral("DispOffsetY2"), -def->FDispOffsetY);
        def->FAsymX = r.Boolean(QStringLiteral("AsymX"), false);
        def->FAsymY = r.Boolean(QStringLiteral("AsymY"), false);
        def->FLaserXMin = r.Float(QStringLiteral("LaserXMin"), 22);
        def->FLaserXMax = r.Float(QStringLiteral("LaserXMax"), 22);
        def->FLaserYMin = r.Float(QStringLiteral("LaserYMin"), 22);
        def->FLaserYMax = r.Float(QStringLiteral("LaserYMax"), 22);
        // A definition joins the list once it is complete; an error in one cup section gives up
        // the whole list.
        result.push_back(std::move(def));
    }
    return result;
}

void AddSaugerRestoreReader(TRestoreReaders &Readers, std::function<QString()> DxfDir)
{
    // The definitions read are dropped, so what reaches the caller is the error of a bad value.
    // DxfDir is asked at each read, not at registration, and an empty function means an empty
    // folder.
    Readers.Add({ QStringLiteral(".OvCUP") }, [DxfDir = std::move(DxfDir)](const QString &File) {
        ReadSaugerDefs(File, DxfDir ? DxfDir() : QString());
    });
}
