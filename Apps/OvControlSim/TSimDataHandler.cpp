#include "TSimDataHandler.h"

#include "TSimDhStorage.h"
#include "TSimFailures.h"
#include "TSimJobs.h"
#include "TSimVariableStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
bool IsDhStateName(const QString &item)
{
    static const QRegularExpression State(QRegularExpression::anchoredPattern(QStringLiteral("State\\d+|TransferState")),
                                          QRegularExpression::CaseInsensitiveOption);
    return State.match(item).hasMatch();
}

[[noreturn]] void DhRefuse(const QString &message)
{
    throw EDdeRefused(message);
}

QChar DhStorageOrRefuse(const QString &option)
{
    const std::optional<QChar> storage = TSimDhStorage::StorageOf(option);
    if (!storage || !option.startsWith(QLatin1Char('-')))
        DhRefuse(QStringLiteral("Bad storage option %1").arg(option));
    return *storage;
}

QString DhNameOrRefuse(const QString &name)
{
    const std::optional<QString> checked = TSimDhStorage::CheckedName(name);
    if (!checked)
        DhRefuse(QStringLiteral("Bad file name %1").arg(name));
    return *checked;
}
} // namespace

TSimDataHandler::TSimDataHandler(TSimVariableStore &store, TSimFailures &failures,
                                 const QString &service, TSimDhStorage &storage, TSimJobs &jobs)
    : TSimStoreTopic(store, failures, service), FStorage(storage), FJobs(jobs)
{
}

QString TSimDataHandler::Request(const QString &item)
{
    if (IsDhStateName(item) && !FStore.Exists(item))
        FStore.SetText(item, QStringLiteral("#0#"));
    return TSimStoreTopic::Request(item);
}

void TSimDataHandler::CheckState(const QString &state) const
{
    if (!IsDhStateName(state))
        DhRefuse(QStringLiteral("Bad state variable %1").arg(state));
    if (FJobs.IsRunning(state))
        DhRefuse(QStringLiteral("A job is running on %1").arg(state));
}

void TSimDataHandler::Execute(const QString &command)
{
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0).toLower();
    if (verb == QLatin1String("create"))
        return Create(command);
    if (verb == QLatin1String("del"))
        return Delete(words, command);
    if (verb == QLatin1String("list"))
        return List(words, command);
    FFailures.Check(FService, command);
    if (verb == QLatin1String("exist"))
        return Exist(words);
    if (verb == QLatin1String("select"))
        return Select(words);
    if (verb == QLatin1String("cancel"))
        return Cancel(words);
    DhRefuse(QStringLiteral("#-2#Unknown command#"));
}

void TSimDataHandler::Exist(const QStringList &words)
{
    if (words.size() != 3)
        DhRefuse(QStringLiteral("exist: <name> -n|-m"));
    if (!FStorage.Exists(DhStorageOrRefuse(words[2]), DhNameOrRefuse(words[1])))
        DhRefuse(QStringLiteral("File not found"));
}

void TSimDataHandler::Create(const QString &command)
{
    // The PC path is the rest of the line: it may hold blanks.
    static const QRegularExpression Form(
        QStringLiteral("^\\s*create\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+\\*\\s+-([nmNM])f\\s(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = Form.match(command);
    if (!m.hasMatch())
        DhRefuse(QStringLiteral("create: <state> <folder> <name> <ext> * -nf|-mf <path>"));
    const std::optional<TSimJobFailure> failure = FFailures.CheckJob(FService, command);
    const QString state = m.captured(1);
    CheckState(state);
    // The folder comes as "\\MPF.DIR\\", with its separators.
    QString folder = m.captured(2);
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    const QString name = DhNameOrRefuse(folder + m.captured(3) + QLatin1Char('.') + m.captured(4));
    const QChar storage = m.captured(5).toLower().front();
    const QString pcPath = m.captured(6);
    if (!QFileInfo(pcPath).isFile() || !QFileInfo(pcPath).isReadable())
        DhRefuse(QStringLiteral("Cannot read %1").arg(pcPath));
    TSimDhStorage *dh = &FStorage;
    FJobs.Start({state, false,
                 [dh, storage, name, pcPath] {
                     QFile file(pcPath);
                     if (!file.open(QIODevice::ReadOnly))
                         return QStringLiteral("#-1#Cannot read the PC file#");
                     if (!dh->Write(storage, name, file.readAll()))
                         return QStringLiteral("#-2#Cannot write %1#").arg(name);
                     return QStringLiteral("#100#");
                 },
                 failure});
}

void TSimDataHandler::Delete(const QStringList &words, const QString &command)
{
    if (words.size() != 4)
        DhRefuse(QStringLiteral("del: <state> <name> -n|-m"));
    const std::optional<TSimJobFailure> failure = FFailures.CheckJob(FService, command);
    CheckState(words[1]);
    const QString name = DhNameOrRefuse(words[2]);
    const QChar storage = DhStorageOrRefuse(words[3]);
    TSimDhStorage *dh = &FStorage;
    FJobs.Start({words[1], false,
                 [dh, storage, name] {
                     return dh->Remove(storage, name) ? QStringLiteral("#100#")
                                                      : QStringLiteral("#-1#File not found#");
                 },
                 failure});
}

void TSimDataHandler::List(const QStringList &words, const QString &command)
{
    if (words.size() != 3 && words.size() != 4)
        DhRefuse(QStringLiteral("list: <state> <folder> [-n|-m]"));
    const std::optional<TSimJobFailure> failure = FFailures.CheckJob(FService, command);
    CheckState(words[1]);
    QString folder = words[2];
    while (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    const QString checked = folder.isEmpty() ? QString() : DhNameOrRefuse(folder);
    const QChar storage = words.size() == 4 ? DhStorageOrRefuse(words[3]) : QLatin1Char('n');
    TSimDhStorage *dh = &FStorage;
    FJobs.Start({words[1], false,
                 [dh, storage, checked] {
                     QString text = QStringLiteral("#100#");
                     const QString prefix = checked + QLatin1Char('\\');
                     for (const QString &name : dh->List(storage)) {
                         if (!name.startsWith(prefix) || name.mid(prefix.size()).contains(QLatin1Char('\\')))
                             continue;
                         const QFileInfo info(*dh->PathOf(storage, name));
                         text += QStringLiteral("%1 %2 %3#").arg(
                             name.mid(prefix.size()), QString::number(info.size()),
                             info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                     }
                     return text;
                 },
                 failure});
}

void TSimDataHandler::Select(const QStringList &words)
{
    if (words.size() != 3)
        DhRefuse(QStringLiteral("select: <name> <channel>"));
    const std::optional<QString> name = TSimDhStorage::DhNameOf(words[1]);
    if (!name || !FStorage.Exists(QLatin1Char('n'), *name))
        DhRefuse(QStringLiteral("Program not found: %1").arg(words[1]));
    bool ok = false;
    const int channel = words[2].toInt(&ok);
    if (!ok || channel != 1)
        DhRefuse(QStringLiteral("No channel %1").arg(words[2]));
    QString nc = *name;
    nc.replace(QLatin1Char('.'), QLatin1Char('_')).replace(QLatin1Char('\\'), QStringLiteral("/_N_"));
    FStore.Poke(QStringLiteral("/Channel/ProgramPointer/progName[u1]"), nc);
}

void TSimDataHandler::Cancel(const QStringList &words)
{
    if (words.size() != 2 || !FJobs.Cancel(words[1]))
        DhRefuse(QStringLiteral("No job to cancel"));
}
