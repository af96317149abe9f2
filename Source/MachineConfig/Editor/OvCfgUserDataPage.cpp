#include "MachineConfig/Editor/OvCfgUserDataPage.h"

#include "Common/EkCommon.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cmath>
#include <memory>
#include <mutex>

namespace
{

// Collects libxml2/libxslt messages of one transformation instead of printing them.
QString *UserDataXsltErrors = nullptr;

void UserDataXsltErrorSink(void *, const char *Format, ...)
{
    if (!UserDataXsltErrors)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, Format);
    std::vsnprintf(buffer, sizeof buffer, Format, args);
    va_end(args);
    UserDataXsltErrors->append(QString::fromUtf8(buffer));
}

// Every access a style sheet could make beyond reading local files is forbidden; the
// preferences also rule while the sheet itself is parsed (xsl:import, xsl:include).
xsltSecurityPrefsPtr UserDataSecurityPrefs()
{
    static xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        return p;
    }();
    return prefs;
}

// Every document of a transformation (the style sheet, what it imports, what document()
// reads, their DTDs and external entities) is loaded through this: local files only.
// libxslt parses imported sheets with its own fixed options, so the parser's "no
// network" alone would not hold there.
xmlParserInputPtr UserDataLocalOnlyLoader(const char *URL, const char *ID, xmlParserCtxtPtr Context)
{
    if (URL) {
        const QByteArray url(URL);
        const qsizetype colon = url.indexOf(':');
        const qsizetype slash = url.indexOf('/');
        const bool hasScheme = colon > 0 && (slash < 0 || colon < slash);
        if (hasScheme && url.left(colon).toLower() != "file") {
            if (UserDataXsltErrors)
                UserDataXsltErrors->append(QStringLiteral("access to %1 refused\n").arg(QString::fromUtf8(url)));
            return nullptr;
        }
    }
    // Catalogs may still map a local name to the network: this loader refuses that too.
    return xmlNoNetExternalEntityLoader(URL, ID, Context);
}

struct TXmlDocFree {
    void operator()(xmlDocPtr Doc) const { xmlFreeDoc(Doc); }
};
struct TXsltSheetFree {
    void operator()(xsltStylesheetPtr Sheet) const { xsltFreeStylesheet(Sheet); }
};
struct TXsltContextFree {
    void operator()(xsltTransformContextPtr Context) const { xsltFreeTransformContext(Context); }
};

} // namespace

QString ShortestValueText(double Value, QChar DecimalPoint)
{
    QString text;
    if (!std::isfinite(Value))
        text = QString::number(Value);
    else {
        for (int digits = 1; digits <= 15; ++digits) {
            text = QString::number(Value, 'g', digits);
            if (text.toDouble() == Value)
                break;
        }
    }
    return text.replace(QLatin1Char('.'), DecimalPoint);
}

QByteArray UserDataXml(const std::vector<double> &Values, QChar DecimalPoint)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("userdata"));
    doc.appendChild(root);
    QDomElement tool = doc.createElement(QStringLiteral("tool"));
    root.appendChild(tool);
    for (size_t i = 0; i < Values.size(); ++i) {
        QDomElement field = doc.createElement(QStringLiteral("field"));
        field.appendChild(doc.createTextNode(ShortestValueText(Values[i], DecimalPoint)));
        field.setAttribute(QStringLiteral("index"), static_cast<int>(i));
        tool.appendChild(field);
    }
    return doc.toByteArray(-1);
}

QString FindStyleSheetVariant(const QString &StyleSheet, int AccessLevel, const QString &Language)
{
    const QFileInfo info(StyleSheet);
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = extension.isEmpty() ? StyleSheet : StyleSheet.left(StyleSheet.size() - extension.size());
    for (int level = std::max(AccessLevel, 0); level <= 7; ++level) {
        const QString withLanguage = QStringLiteral("%1_%2_%3%4").arg(base).arg(level).arg(Language, extension);
        if (QFileInfo(withLanguage).isFile())
            return withLanguage;
        const QString plain = QStringLiteral("%1_%2%3").arg(base).arg(level).arg(extension);
        if (QFileInfo(plain).isFile())
            return plain;
    }
    const QString language = QStringLiteral("%1_%2%3").arg(base, Language, extension);
    if (QFileInfo(language).isFile())
        return language;
    return StyleSheet;
}

QString UserDataHtmlFileName(const QString &StyleSheet)
{
    const QFileInfo info(StyleSheet);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".html");
}

QString NoUserDataPage()
{
    return QStringLiteral(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
        "<head><title></title></head>\n"
        "<body style=\"background-color: buttonface\">\n"
        "<div style=\"text-align: center; border: 2px solid red; font-family: Tahoma; font-size: 8pt\">"
        "Keine Betriebsdaten vorhanden!</div>\n"
        "</body>\n"
        "</html>\n");
}

QString TransformUserData(const QByteArray &Xml, const QString &StyleSheetFile)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xsltSetDefaultSecurityPrefs(UserDataSecurityPrefs()); });
    QFile file(StyleSheetFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(StyleSheetFile, file.errorString()));
    const QByteArray sheetText = file.readAll();
    QString errors;
    UserDataXsltErrors = &errors;
    xmlSetGenericErrorFunc(nullptr, UserDataXsltErrorSink);
    xsltSetGenericErrorFunc(nullptr, UserDataXsltErrorSink);
    const xmlExternalEntityLoader previousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(UserDataLocalOnlyLoader);
    struct TRestore {
        xmlExternalEntityLoader Loader;
        ~TRestore()
        {
            xmlSetExternalEntityLoader(Loader);
            xmlSetGenericErrorFunc(nullptr, nullptr);
            xsltSetGenericErrorFunc(nullptr, nullptr);
            UserDataXsltErrors = nullptr;
        }
    } restore { previousLoader };
    const auto fail = [&](const QString &What) {
        QString message = StyleSheetFile + QStringLiteral(": ") + What;
        if (!errors.trimmed().isEmpty())
            message += QStringLiteral(": ") + errors.trimmed();
        throw Exception(message);
    };
    const int options = XML_PARSE_NONET;
    const QByteArray sheetUrl = QFileInfo(StyleSheetFile).absoluteFilePath().toUtf8();
    xmlDocPtr sheetDoc = xmlReadMemory(sheetText.constData(), static_cast<int>(sheetText.size()),
                                       sheetUrl.constData(), nullptr, options);
    if (!sheetDoc)
        fail(QStringLiteral("the style sheet is not well-formed XML"));
    // The style sheet owns its document from here on.
    std::unique_ptr<xsltStylesheet, TXsltSheetFree> sheet(xsltParseStylesheetDoc(sheetDoc));
    if (!sheet) {
        xmlFreeDoc(sheetDoc);
        fail(QStringLiteral("not an XSLT style sheet"));
    }
    std::unique_ptr<xmlDoc, TXmlDocFree> input(
        xmlReadMemory(Xml.constData(), static_cast<int>(Xml.size()), "userdata.xml", nullptr, XML_PARSE_NONET));
    if (!input)
        fail(QStringLiteral("the operating values are not well-formed XML"));
    std::unique_ptr<xsltTransformContext, TXsltContextFree> context(
        xsltNewTransformContext(sheet.get(), input.get()));
    if (!context || xsltSetCtxtSecurityPrefs(UserDataSecurityPrefs(), context.get()) != 0)
        fail(QStringLiteral("the transformation cannot be prepared"));
    // What document() reads is parsed without network access as well.
    context->parserOptions |= XML_PARSE_NONET;
    std::unique_ptr<xmlDoc, TXmlDocFree> result(
        xsltApplyStylesheetUser(sheet.get(), input.get(), nullptr, nullptr, nullptr, context.get()));
    if (!result || context->state != XSLT_STATE_OK)
        fail(QStringLiteral("the transformation failed"));
    xmlChar *buffer = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&buffer, &length, result.get(), sheet.get()) != 0)
        fail(QStringLiteral("the result cannot be written"));
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(buffer), length);
    xmlFree(buffer);
    // Only the XML declaration goes; an HTML result keeps its first element.
    if (text.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = text.indexOf(QLatin1Char('>'));
        text.remove(0, end + 1);
        while (text.startsWith(QLatin1Char('\n')) || text.startsWith(QLatin1Char('\r')))
            text.remove(0, 1);
    }
    return text;
}

TUserDataLink ParseUserDataLink(const QString &Url, bool HasUserData, int Count)
{
    TUserDataLink link;
    const qsizetype mark = Url.indexOf(QLatin1String("://"));
    if (mark < 2) // the scheme needs at least two characters before "://"
        return link;
    if (Url.left(mark).toLower() != QLatin1String("orvano"))
        return link;
    link.Kind = TUserDataLink::Ignore;
    const QString rest = Url.mid(mark + 3);
    // The host part of a URL has no letter case (browsers pass it in lower case).
    if (!HasUserData || !rest.contains(QLatin1String("reset"), Qt::CaseInsensitive))
        return link;
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString number = slash < 0 ? rest : rest.mid(slash + 1);
    if (number.isEmpty()) {
        link.Kind = TUserDataLink::NoData;
        return link;
    }
    bool ok = false;
    const int index = number.toInt(&ok, 10);
    if (ok && index >= 0 && index < Count) {
        link.Kind = TUserDataLink::Reset;
        link.Index = index;
    }
    return link;
}
