/*
 * Computes what the edit frames show as text: speed and feed hints from cutting data, numbers by
 * display format, captions and picture names. CuttingDataOf collects the values from an object,
 * EffectiveSpeed fills in a missing speed, and the two hint functions turn the result into a
 * sentence or say which value is lacking. FormatDisplayFloat and ParseDisplayFloat are the two
 * directions between a number and its text. The functions share no state; those that format or
 * read numbers take the locale as a parameter.
 */
#include "MachineConfig/Editor/OvCfgEditTexts.h"

#include "Common/OvNumberRead.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QFileInfo>

#include <cmath>
#include <numbers>

namespace
{

bool CfgTextIsZero(double Value)
{
    // The tolerance only catches zero and values next to it; callers use this test before dividing
    // by a diameter or speed.
    return std::fabs(Value) <= 1e-16;
}

// Fixed decimals, no group separator, the locale's decimal separator.
QString CfgTextFixed(double Value, int Decimals, const QLocale &Locale)
{
    // QString::number writes a point whatever the locale, so the replacement touches just the
    // decimal separator.
    QString text = QString::number(Value, 'f', Decimals);
    return text.replace(QLatin1Char('.'), Locale.decimalPoint());
}

// A hint of the speed and feed edits in the language in force; the frame that shows the
// hints names the context.
QString CfgHint(const char *German)
{
    return QCoreApplication::translate("TFrCfgToolSpeed", German);
}

} // namespace

TFeedDisplay FeedDisplayFor(int FeedRateUnit)
{
    // Factor turns stored metres into millimetres: a stored 7.2 m/min appears as 7200 mm/min, so
    // no decimals are needed.
    if (FeedRateUnit == 1)
        return { QStringLiteral("mm/min"), 1000, 0, QStringLiteral("#######0") };
    return { QStringLiteral("m/min"), 1, 3, QStringLiteral("###0.000") };
}

TCuttingData CuttingDataOf(IInterface *Obj)
{
    // Fields start at 0, and the hint functions read 0 as "not given". A cylinder's diameter takes
    // precedence over a blade's; the other interfaces are asked for independently of the geometry.
    TCuttingData data;
    if (auto *cylinder = Supports<ICylinderTool>(Obj))
        data.Diameter = cylinder->Diameter();
    else if (auto *disk = Supports<IDiskTool>(Obj))
        data.Diameter = disk->GetBladeDiameter();
    if (auto *tool = Supports<ICustomTool>(Obj)) {
        data.CuttingSpeed = tool->GetCuttingSpeed();
        data.EdgeFeed = tool->GetEdgeFeed();
        data.CutEdges = tool->GetCutEdges();
    }
    if (auto *speed = Supports<IToolSpeed>(Obj))
        data.Speed = speed->GetSpeed();
    return data;
}

double EffectiveSpeed(const TCuttingData &Data)
{
    // A given speed wins. Otherwise metres per second times 60000 gives millimetres per minute,
    // divided by the circumference: 60 m/s at 100 mm gives about 11459 rpm. Without a diameter the
    // result stays 0.
    double n = Data.Speed;
    if (CfgTextIsZero(n) && !CfgTextIsZero(Data.Diameter))
        n = Data.CuttingSpeed * 60000.0 / (Data.Diameter * std::numbers::pi);
    return n;
}

QString SpeedHintText(const TCuttingData &Data, double Speed, const QLocale &Locale)
{
    // The diameter is tested first because the speed formula below divides by it.
    if (CfgTextIsZero(Data.Diameter))
        return CfgHint("Kein Durchmesser angegeben!");
    if (CfgTextIsZero(Speed) && CfgTextIsZero(Data.CuttingSpeed))
        return CfgHint("Keine Schnittgeschwindigkeit angegeben!");
    if (CfgTextIsZero(Speed)) {
        const double n = Data.CuttingSpeed * 60000.0 / (Data.Diameter * std::numbers::pi);
        return CfgHint("Drehzahl: %1").arg(CfgTextFixed(n, 0, Locale));
    }
    // The reverse of the formula above: 18000 rpm at 20 mm gives 18.85 m/s.
    const double vc = Speed * std::numbers::pi * Data.Diameter / 60000.0;
    return CfgHint("Schnittgeschwindigkeit: %1 m/s").arg(CfgTextFixed(vc, 2, Locale));
}

QString FeedHintText(const TCuttingData &Data, double Feed, const TFeedDisplay &Display, const QLocale &Locale)
{
    // Speed and edge count are checked before the feed, since the chip thickness below divides by
    // their product.
    const double n = EffectiveSpeed(Data);
    if (CfgTextIsZero(n))
        return CfgHint("Keine Drehzahl oder Schnittgeschwindigkeit angegeben!");
    if (Data.CutEdges == 0)
        return CfgHint("Keine Schneidenanzahl angegeben!");
    if (CfgTextIsZero(Feed) && CfgTextIsZero(Data.EdgeFeed))
        return CfgHint("Keine Spanstärke angegeben!");
    if (CfgTextIsZero(Feed)) {
        // Speed times chip thickness times edges is mm/min, and the division makes it m/min: 18000
        // * 0.2 * 2 / 1000 = 7.2, which Factor then scales to the displayed unit.
        const double f = n * Data.EdgeFeed * Data.CutEdges * Display.Factor / 1000.0;
        return CfgHint("Vorschub: %1 %2").arg(CfgTextFixed(f, Display.HintDecimals, Locale), Display.Unit);
    }
    const double fz = Feed * 1000.0 / (n * Data.CutEdges);
    return CfgHint("Spanstärke: %1 mm").arg(CfgTextFixed(fz, 4, Locale));
}

QString FormatDisplayFloat(double Value, const QString &Format, const QLocale &Locale)
{
    // For "0.###" this gives at least 0 and at most 3 decimals and at least 1 integer digit.
    const qsizetype point = Format.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? Format : Format.left(point);
    const QString fractionPart = point < 0 ? QString() : Format.mid(point + 1);
    const int minDecimals = static_cast<int>(fractionPart.count(QLatin1Char('0')));
    const int maxDecimals = static_cast<int>(fractionPart.size());
    const int minDigits = static_cast<int>(integerPart.count(QLatin1Char('0')));
    QString text = QString::number(Value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        // Only optional decimals may go: with "0.###", 1.250 becomes 1.25 and 2.000 becomes "2.",
        // whose point is then dropped too.
        qsizetype keep = text.size() - (maxDecimals - minDecimals);
        while (text.size() > keep && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // The sign is taken off so that it does not count as a digit when the integer part is padded.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    qsizetype digits = text.indexOf(QLatin1Char('.'));
    if (digits < 0)
        digits = text.size();
    if (digits < minDigits)
        text.prepend(QString(minDigits - digits, QLatin1Char('0')));
    else if (minDigits == 0 && text.startsWith(QLatin1String("0")) && digits == 1 && text.size() > 1)
        text.remove(0, 1); // "#.##" shows .5 for 0.5
    // A negative value that shows as zero loses its sign.
    bool allZero = true;
    // Checked on the rounded text, not on Value: -0.0004 with "0.000" has become 0.000 and must
    // not show a minus.
    for (const QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    if (negative && !allZero)
        text.prepend(QLatin1Char('-'));
    return text.replace(QLatin1Char('.'), Locale.decimalPoint());
}

bool ParseDisplayFloat(const QString &Text, double &Value, const QLocale &Locale, bool *OutOfRange)
{
    // Value is written only on success. Empty text returns before OutOfRange is set, so the caller
    // has to initialise that flag.
    QString text = Text.trimmed();
    if (text.isEmpty())
        return false;
    text.replace(Locale.decimalPoint(), QLatin1String("."));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const TNumberRead read = ReadNumber(text);
    if (OutOfRange)
        *OutOfRange = read.Fault == TNumberFault::OutOfRange;
    if (!read.Ok())
        return false;
    Value = double(read.Value);
    return true;
}

int RoundHalfEven(double Value)
{
    // The default rounding mode of the floating-point environment rounds halves to even.
    const double rounded = std::nearbyint(Value);
    // Written as a negated range so that NaN, which fails both comparisons, also gives 0; casting
    // such a value to int would be undefined.
    if (!(rounded > -2147483648.0 && rounded < 2147483647.0))
        return 0;
    return static_cast<int>(rounded);
}

QString FindExplanationPicture(const QString &Folder, const QString &Name)
{
    if (Name.isEmpty())
        return {};
    const QString path = QDir(Folder).filePath(Name);
    const QFileInfo info(path);
    if (!info.suffix().isEmpty() && info.isFile())
        return path;
    // A name whose own file is absent loses its last extension before the others are tried:
    // "a.dxf" leads to "a.png", then "a.bmp".
    const QString base = info.suffix().isEmpty() ? path : info.path() + QLatin1Char('/') + info.completeBaseName();
    for (const char *extension : { ".png", ".bmp" }) {
        const QString candidate = base + QLatin1String(extension);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QString StoredPictureName(const QString &Folder, const QString &ChosenFile)
{
    const QString folder = QDir::cleanPath(QDir(Folder).absolutePath());
    const QString chosen = QDir::cleanPath(QFileInfo(ChosenFile).absoluteFilePath());
    // The added slash keeps a sibling such as "pics2" from counting as below "pics". Both paths
    // are absolute and cleaned first, so ".." parts cannot mislead the comparison.
    if (!folder.isEmpty() && chosen.startsWith(folder + QLatin1Char('/'))) {
        QString relative = chosen.mid(folder.size() + 1);
        return relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    return ChosenFile;
}

QString PositionCaption(const QString &PlaceNr, const QString &EdgeNr, int Position)
{
    // Place 5 and edge 2 give "T5 D2".
    QStringList parts;
    if (!PlaceNr.isEmpty())
        parts << QStringLiteral("T") + PlaceNr;
    if (!EdgeNr.isEmpty())
        parts << QStringLiteral("D") + EdgeNr;
    return parts.isEmpty() ? QString::number(Position) : parts.join(QLatin1Char(' '));
}

int SawPositionImageIndex(double Rotation)
{
    // A negative turn is brought up by whole circles: -90 degrees gives -1, then 3.
    int index = RoundHalfEven(Rotation / 90.0);
    while (index < 0)
        index += 4;
    return index;
}

QString ExplanationPictureName(TCfgPictureKind Kind, int Page, int Field)
{
    // Fields 1 to 3 of the first two pages have pictures of their own; any other field
    // shows the page's base picture.
    const auto pick = [Field](const char *F1, const char *F2, const char *F3, const char *Other) {
        // The base picture fills slot 0 so that Field 1 to 3 can index the array directly.
        const char *names[] = { Other, F1, F2, F3 };
        return QString::fromLatin1(Field >= 1 && Field <= 3 ? names[Field] : Other);
    };
    switch (Kind) {
    case TCfgPictureKind::Router:
        return Page == 0 ? pick("Router_D", "Router_L", "Router_Ln", "Router1_bas")
             : Page == 1 ? pick("Router_Sz", "Router_Z+", "Router_Sx", "Router2_bas")
                         : QString();
    case TCfgPictureKind::Drill:
        return Page == 0 ? pick("Drill_D", "Drill_L", "Drill_Ln", "Drill1_bas")
             : Page == 1 ? pick("Drill_Sz", "Drill_Z+", "Drill2_bas", "Drill2_bas")
                         : QString();
    case TCfgPictureKind::Saw:
        return Page == 0 ? QStringLiteral("Saw1_bas") : Page == 1 ? pick("Saw_Sz", "Saw_Z+", "Saw_Sx", "Saw2_bas") : QString();
    case TCfgPictureKind::RotatedHolder:
        return Page == 0 ? QStringLiteral("WG1_bas") : QString();
    case TCfgPictureKind::SlopedHolder:
        return Page == 0 ? QStringLiteral("WGneig_bas3") : QString();
    case TCfgPictureKind::HorizontalAggregate:
        return Page == 0 ? QStringLiteral("WG2-4_bas") : QString();
    }
    return {};
}
