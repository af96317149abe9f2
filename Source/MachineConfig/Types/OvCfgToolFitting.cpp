#include "MachineConfig/Types/OvCfgToolFitting.h"

#include "Common/EkCodePage.h"
#include "Common/EkCommon.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvFileRead.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>

namespace
{
int WriteFittingNode(QStringList &Strings, IInterface *Node)
{
    if (auto *visible = Supports<IVisible>(Node))
        if (!visible->GetVisible())
            return 0;
    int count = 0;
    auto *host = Supports<ICfgToolHost>(Node);
    auto *identifier = Supports<IIdentifier>(Node);
    if (host && identifier) {
        QString value;
        if (IAbstractTool *tool = host->GetAbstractTool()) {
            value = tool->GetIdentifier();
            count = 1;
        }
        if (auto *enabled = Supports<IEnabled>(Node))
            if (!enabled->GetEnabled())
                value += QLatin1Char('/');
        if (!value.isEmpty())
            Strings.append(identifier->GetIdentifier() + QLatin1Char('=') + value);
    }
    if (auto *sub = Supports<ISubStructure>(Node))
        for (int i = 0; i < sub->SubItemCount(); ++i)
            count += WriteFittingNode(Strings, sub->GetSubItem(i));
    return count;
}

void ReadFittingNode(const QHash<QString, QString> &Values, const TToolIndex &Tools, IInterface *Node)
{
    if (!Node)
        return;
    if (auto *host = Supports<ICfgToolHost>(Node)) {
        QString value;
        if (auto *identifier = Supports<IIdentifier>(Node))
            value = Values.value(identifier->GetIdentifier().toUpper());
        const qsizetype slash = value.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            value.truncate(slash);
            if (auto *enabled = Supports<IEnabled>(Node))
                enabled->SetEnabled(false);
        }
        if (!value.isEmpty())
            if (TAbstractTool *tool = Tools.FindTool(value))
                if (host->CanAcceptTool(tool))
                    host->SetAbstractTool(tool);
    }
    if (auto *sub = Supports<ISubStructure>(Node))
        for (int i = 0; i < sub->SubItemCount(); ++i)
            ReadFittingNode(Values, Tools, sub->GetSubItem(i));
}
} // namespace

int WriteToolFitting(QStringList &Strings, IInterface *Root)
{
    return Root ? WriteFittingNode(Strings, Root) : 0;
}

void ReadToolFitting(const QStringList &Strings, IInterface *Root)
{
    // The string list's name lookup: the text before the first "=", without regard
    // to case, the first line of a name answering.
    QHash<QString, QString> values;
    values.reserve(Strings.size());
    for (const QString &line : Strings) {
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        if (separator <= 0)
            continue;
        const QString name = line.left(separator).toUpper();
        if (!values.contains(name))
            values.insert(name, line.mid(separator + 1));
    }
    const TToolIndex tools(ToolRegister());
    ReadFittingNode(values, tools, Root);
}

void ClearToolFitting(IInterface *Root)
{
    ForEachInTree(Root, [](IInterface *Node) {
        if (auto *host = Supports<ICfgToolHost>(Node)) {
            host->SetAbstractTool(nullptr);
            if (auto *enabled = Supports<IEnabled>(Node))
                enabled->SetEnabled(true);
        }
    });
}

void RenewDuplicatePlaceIdentifiers(IInterface *Root)
{
    QSet<QString> seen;
    QSet<QString> magazines;
    ForEachInTree(Root, [&seen, &magazines](IInterface *Node) {
        auto *identifier = Supports<IIdentifier>(Node);
        if (!identifier)
            return;
        // A magazine's places are named after the magazine: two magazines of one
        // identifier would share every place name. The tree is walked from the top,
        // so the places of a renewed magazine are seen with its new identifier.
        if (Supports<IMagazine>(Node)) {
            if (magazines.contains(identifier->GetIdentifier().toUpper()))
                identifier->ResetIdentifier();
            magazines.insert(identifier->GetIdentifier().toUpper());
            return;
        }
        if (!Supports<ICfgToolHost>(Node))
            return;
        QString key = identifier->GetIdentifier().toUpper();
        if (seen.contains(key)) {
            identifier->ResetIdentifier();
            key = identifier->GetIdentifier().toUpper();
        }
        seen.insert(key);
    });
}

QStringList ToolFittingLines(const QByteArray &Data, const QString &FileName)
{
    const QStringList lines = SplitTextLines(DecodeAnsiText(Data));
    if (const QString refusal = TextFileRefusal(FileName, lines); !refusal.isEmpty())
        throw EInOutError(refusal);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // A line of the end mark of old editors (Ctrl-Z) is blank.
        if (QString(line).remove(QChar(0x1A)).trimmed().isEmpty()
            || line.indexOf(QLatin1Char('=')) > 0)
            continue;
        constexpr qsizetype shown = 40;
        throw EInOutError(
            QCoreApplication::translate("ToolFitting",
                "Datei \"%1\", Zeile %2: \"%3\" ist keine Zeile einer Werkzeugbestückung "
                "(Platz=Werkzeug)")
                .arg(QDir::toNativeSeparators(FileName))
                .arg(i + 1)
                .arg(line.size() > shown ? line.left(shown) + QStringLiteral("...") : line));
    }
    return lines;
}
