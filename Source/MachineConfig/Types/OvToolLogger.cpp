#include "MachineConfig/Types/OvToolLogger.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <cstdio>

namespace
{
// printf-style fixed point with the locale's decimal separator, no thousands separator.
QString ToolLogNumber(const char *Format, double Value, const QLocale &Locale)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, Format, Value);
    QString text = QString::fromLatin1(buffer);
    const QString point = Locale.decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QString ToolLogVector(const TVektor &V, bool Last, const QLocale &Locale)
{
    QString text = ToolLogNumber("%8.3f ", double(V.x), Locale) + ToolLogNumber("%8.3f ", double(V.y), Locale)
        + ToolLogNumber("%8.3f", double(V.z), Locale);
    if (!Last)
        text += QLatin1Char(' ');
    return text;
}
} // namespace

TToolLogger::TToolLogger(TSettings Settings, bool Register)
    : TBaseToolInfo(false)
    , FSettings(std::move(Settings))
{
    if (Register)
        RegisterClient();
}

TToolLogger::~TToolLogger()
{
    UnregisterClient();
}

QString TToolLogger::HeaderLine()
{
    return QStringLiteral("         ") + QStringLiteral("Durchm.  Abnutz ") + QStringLiteral("Drehung Neigung ")
        + QStringLiteral("      Lx       Ly       Lz ") + QStringLiteral("      Wx       Wy       Wz ")
        + QStringLiteral("      Bx       By       Bz");
}

QString TToolLogger::ToolLine(const TToolInfoObj &Info, const QLocale &Locale)
{
    char head[64];
    std::snprintf(head, sizeof head, "T%3d D%d: ", Info.WerkzeugNr, Info.SchneidenNr);
    return QString::fromLatin1(head) + ToolLogNumber("%7.3f ", Info.Radius(), Locale)
        + ToolLogNumber("%7.3f ", Info.RadiusWear(), Locale) + ToolLogNumber("%7.3f ", Info.Drehung, Locale)
        + ToolLogNumber("%7.3f ", Info.Neigung, Locale) + ToolLogVector(Info.LengKorrekt(), false, Locale)
        + ToolLogVector(Info.LengWear(), false, Locale) + ToolLogVector(Info.BasePosition, true, Locale);
}

void TToolLogger::LoadData()
{
    if (!Machine()) {
        TBaseToolInfo::LoadData();
        return;
    }
    FText = HeaderLine().toUtf8() + "\r\n";
    FCollecting = true;
    try {
        TBaseToolInfo::LoadData();
    } catch (...) {
        FCollecting = false;
        throw;
    }
    FCollecting = false;
    const QString fileName = FSettings.FileName ? FSettings.FileName() : QString();
    if (fileName.isEmpty())
        return;
    if (const QString message = SaveFileContent(fileName, FText); !message.isEmpty()) {
        if (message != FLastError && OnError)
            OnError(message);
        FLastError = message;
        return;
    }
    FLastError.clear();
}

void TToolLogger::AddTool(TToolInfoObj &Info)
{
    if (FCollecting)
        FText += ToolLine(Info, FSettings.Locale).toUtf8() + "\r\n";
}

QString GlobalToolLogFileName()
{
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    if (!pathes)
        return {};
    return QDir(pathes->FullTempDir()).filePath(QStringLiteral("TOOLS.LOG"));
}

TToolLogger &ToolLogger()
{
    static TToolLogger logger(TToolLogger::TSettings { &GlobalToolLogFileName, QLocale::system() });
    return logger;
}
