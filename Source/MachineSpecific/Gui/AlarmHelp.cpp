#include "MachineSpecific/Gui/AlarmHelp.h"

#include "MachineSpecific/OvAlarmRecords.h"

#include "Common/EkGlobalUtilities.h"
#include "MachineSpecific/OvAlarmTexts.h"
#include "Platform/Mmc/OvMmcTools.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace
{

bool OpenAlarmHelpUrl(const TFrmPdfHelp::TOpenUrl &Open, const QUrl &Url)
{
    return Open ? Open(Url) : QDesktopServices::openUrl(Url);
}

QString WithExtension(const QString &FileName, const QString &Ext)
{
    const QFileInfo info(FileName);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() || !info.fileName().contains(QLatin1Char('.'))
        ? FileName
        : FileName.left(FileName.size() - suffix.size() - 1);
    return base + Ext;
}

} // namespace

TFrmPdfHelp::TFrmPdfHelp(TOpenUrl Open)
    : FOpen(std::move(Open))
{
}

QUrl TFrmPdfHelp::HelpUrl(const QString &HelpFile, const QString &Topic)
{
    const QString pdf = ResolvePathNoCase(WithExtension(HelpFile, QStringLiteral(".pdf")));
    const QString index = ResolvePathNoCase(WithExtension(HelpFile, QStringLiteral(".txt")));
    if (!QFileInfo(pdf).isFile())
        throw EInOutError(QStringLiteral("Help file \"%1\" not found").arg(pdf));
    QFile file(index);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(index, file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    const int page = HelpTopicPage(text.split(QLatin1Char('\n')), Topic);
    QUrl url = QUrl::fromLocalFile(QFileInfo(pdf).absoluteFilePath());
    if (page > 0)
        url.setFragment(QStringLiteral("page=%1").arg(page));
    return url;
}

bool TFrmPdfHelp::ShowHelp(const QString &HelpFile, const QString &Topic, bool)
{
    return OpenAlarmHelpUrl(FOpen, HelpUrl(HelpFile, Topic));
}

bool ShowAlarmHelp(const QString &HelpFile, const QString &Topic, const TMmcFolders &Folders,
    QString &Error, const TFrmPdfHelp::TOpenUrl &Open)
{
    Error.clear();
    const QString file = AlarmHelpFile(HelpFile, Folders);
    if (file.isEmpty()) {
        Error = QStringLiteral("Help file \"%1\" lies outside the control's folder").arg(HelpFile);
        return false;
    }
    try {
        if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            return TFrmPdfHelp(Open).ShowHelp(file, Topic, true);
        const QUrl url = HelpFileUrl(file, Topic);
        if (!url.isValid()) {
            Error = QStringLiteral("Help file \"%1\" not found").arg(file);
            return false;
        }
        return OpenAlarmHelpUrl(Open, url);
    } catch (const Exception &e) {
        Error = e.Message();
        return false;
    }
}
