#include "Common/OvDomRead.h"

#include "Common/EkCommon.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace
{

QString ErrorAt(const QString &Source, qint64 Line, qint64 Column, const QString &Reason)
{
    return QCoreApplication::translate("ReadDomDocument", "%1 (Zeile %2, Spalte %3): %4")
        .arg(Source)
        .arg(Line)
        .arg(Column)
        .arg(Reason);
}

} // namespace

void ReadDomDocument(const QByteArray &Bytes, const QString &Source, QDomDocument &Document)
{
    // One pass of the stream reader: linear in the text, its depth counted.
    QXmlStreamReader scan(Bytes);
    int depth = 0;
    while (!scan.atEnd()) {
        const QXmlStreamReader::TokenType token = scan.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > cMaxDomDepth)
            throw Exception(ErrorAt(Source, scan.lineNumber(), scan.columnNumber(),
                QCoreApplication::translate("ReadDomDocument", "Elemente tiefer als %1 Ebenen verschachtelt")
                    .arg(cMaxDomDepth)));
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    QString message;
    int line = 0;
    int column = 0;
    QDomDocument document;
    if (!document.setContent(Bytes, &message, &line, &column))
        throw Exception(ErrorAt(Source, line, column, message));
    Document = document;
}
