/*
 * Turns XML bytes into a DOM tree in two passes: a stream reader checks nesting and element
 * counts, then QDomDocument parses the same bytes. Either pass reports a failure as an Exception
 * worded by ErrorAt. The caller's document is assigned only after both have succeeded, so a
 * failure leaves it unchanged.
 */
#include "Common/OvDomRead.h"

#include "Common/EkCommon.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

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

void ScanXmlBounds(QByteArrayView Bytes, const QString &Source, int MaxDepth, const TXmlCountBounds &Bounds)
{
    // The text is handed to the reader in pieces: given it whole, the reader would decode
    // all of it at once, twice the file's size, before it reads the first element.
    constexpr qsizetype cPiece = qsizetype(1) << 16;
    QXmlStreamReader scan;
    scan.setNamespaceProcessing(false);
    qsizetype fed = 0;
    // Hands over the next piece and returns false once all bytes are given: 150000 bytes go in as
    // 65536, 65536 and 18928.
    const auto feed = [&] {
        if (fed >= Bytes.size())
            return false;
        const qsizetype size = std::min(cPiece, Bytes.size() - fed);
        scan.addData(QByteArray(Bytes.data() + fed, size));
        fed += size;
        return true;
    };
    feed();
    // The names of the open elements, the innermost last.
    std::vector<QString> open;
    std::vector<qint64> counted(Bounds.size(), 0);
    for (;;) {
        const QXmlStreamReader::TokenType token = scan.readNext();
        if (token == QXmlStreamReader::Invalid) {
            // The reader reports a premature end whenever a piece runs out, and resumes after
            // addData. With no bytes left the text really is cut short, and the scan ends without
            // raising.
            if (scan.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
                continue;
            break;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The new element is not yet in the list, so its size is the number of ancestors: with
        // MaxDepth 1000, an element on level 1000 sees 999 and passes, one on level 1001 sees 1000
        // and is refused.
        if (open.size() >= size_t(MaxDepth))
            throw Exception(ErrorAt(Source, scan.lineNumber(), scan.columnNumber(),
                QCoreApplication::translate("ReadDomDocument", "Elemente tiefer als %1 Ebenen verschachtelt")
                    .arg(MaxDepth)));
        const QStringView name = scan.name();
        // GrandchildrenOf takes precedence over ChildrenOf, and without either the element's own
        // name decides. With "palette", "pages" and "page" open, a new element counts for a
        // GrandchildrenOf bound named "pages", since that is the last name but one. Names are
        // compared with regard to case.
        for (size_t i = 0; i < Bounds.size(); ++i) {
            const TXmlCountBound &bound = Bounds[i];
            const bool counts = bound.GrandchildrenOf ? open.size() >= 2 && open[open.size() - 2] == bound.Name
                : bound.ChildrenOf                    ? !open.empty() && open.back() == bound.Name
                                                      : name == bound.Name;
            if (counts && ++counted[i] > bound.Max)
                throw Exception(ErrorAt(Source, scan.lineNumber(), scan.columnNumber(),
                    QCoreApplication::translate("ReadDomDocument", "mehr als %1 %2").arg(bound.Max).arg(bound.What)));
        }
        // Added only after the checks, so that the last name there is the parent and not the
        // element itself.
        open.push_back(name.toString());
    }
}

void ReadDomDocument(const QByteArray &Bytes, const QString &Source, QDomDocument &Document,
                     const TXmlCountBounds &Bounds)
{
    ScanXmlBounds(Bytes, Source, cMaxDomDepth, Bounds);
    QString message;
    int line = 0;
    int column = 0;
    QDomDocument document;
    if (!document.setContent(Bytes, &message, &line, &column))
        throw Exception(ErrorAt(Source, line, column, message));
    Document = document;
}
