#include "ZelvDoc/OvDinCodeSupport.h"
#include "Common/OvFileRead.h"

#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvNumberRead.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"

#include <QFile>
#include <QLocale>

namespace
{

const QString PanelTag = QStringLiteral(";#PANEL");

// Trimmed the way the platform trims: every character up to and including the blank.
QString TrimBlanks(const QString &S)
{
    qsizetype b = 0;
    qsizetype e = S.size();
    while (b < e && S[b].unicode() <= u' ')
        ++b;
    while (e > b && S[e - 1].unicode() <= u' ')
        --e;
    return S.mid(b, e - b);
}

} // namespace

bool TDinCodeImporter::MatchesExt(const QString &Ext) const
{
    return Ext.compare(QStringLiteral("zlv"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TItemBase> TDinCodeImporter::Import(QString &AFileName)
{
    QByteArray bytes;
    if (const QString error = ReadFileContent(AFileName, cMaxDataFileSize, bytes); !error.isEmpty())
        throw EDinCodeError(error);
    return ImportLines(SplitTextLines(DecodeAnsiText(bytes)), AFileName);
}

std::unique_ptr<TItemBase> TDinCodeImporter::ImportLines(QStringList Lines, const QString &FileName)
{
    int firstLine = 1; // of the file, for messages
    while (!Lines.isEmpty() && TrimBlanks(Lines.first()).isEmpty()) {
        Lines.removeFirst();
        ++firstLine;
    }
    if (Lines.isEmpty())
        throw EDinCodeError(QStringLiteral("%1: keine DIN-Code-Zeilen").arg(FileName));
    auto board = std::make_unique<TItemPlatte>();
    // Only at the very start of the untrimmed line, in capitals, is it a panel line.
    if (Lines.first().startsWith(PanelTag)) {
        const QStringList fields = SplitCommaText(TrimBlanks(Lines.first()).toUpper());
        if (fields.size() > 3 && fields[0] == PanelTag) {
            if (!board->Panel()) {
                auto panel = std::make_unique<TItemPanel>();
                panel->LoadFromIni(QString());
                board->SetPanel(std::move(panel));
            }
            double size[3] = { board->Panel()->DX(), board->Panel()->DY(), board->Panel()->DZ() };
            const QChar axes[3] = { u'X', u'Y', u'Z' };
            for (int i = 0; i < 3; ++i) {
                const QString &field = fields[i + 1];
                if (!field.startsWith(axes[i]))
                    continue; // another letter leaves the size as it is
                // An unreadable size keeps that component, as files written for the
                // importer expect; it is reported so that the wrong size is not silent.
                // A size that is no finite number within the readers' bound ("Xnan",
                // "X1e400") is no size either.
                const TNumberRead read = ReadNumber(QStringView(field).mid(1));
                if (!read.Ok()) {
                    qWarning().noquote()
                        << QStringLiteral("%1, Zeile %2: ungültige Plattengröße \"%3\" übergangen: %4")
                               .arg(FileName)
                               .arg(firstLine)
                               .arg(ShownNumberText(field), NumberFaultText(read));
                    continue;
                }
                size[i] = double(read.Value);
            }
            board->SetSize(size[0], size[1], size[2]);
        }
    }
    auto din = std::make_unique<TItemDIN>();
    din->SetLines(Lines);
    board->AddElement(std::move(din));
    return board;
}
