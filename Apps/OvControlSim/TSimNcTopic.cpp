/*
 * Executes the NC service's text commands and writes its variables. Execute tries the command
 * against one pattern after another and the first match decides the action; a command that matches
 * none is refused. Most state lives in the shared store, so log-in, reset and frame activation are
 * just pokes that clients can read back, while tool and edge creation goes to the tools object.
 * MAP_ACC_NC is the one command that starts a job, which writes a file and reports through a state
 * variable. Failures set up by a test are looked up before a command acts.
 */
#include "TSimNcTopic.h"

#include "TSimFailures.h"
#include "TSimJobs.h"
#include "TSimTools.h"
#include "TSimVariableStore.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Keywords match in either case, but captured text keeps its own, so a password still has to match
// exactly.
QRegularExpression NcCommand(const char *pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
}

// True when path names a file whose folder exists and lies inside root (links resolved).
bool NcPathInside(const QString &path, const QString &root)
{
    const QFileInfo file(path);
    // A missing folder has an empty canonical path, which the test below refuses; the file itself
    // may still be absent. Resolving the folder rather than the text also catches ".." and links
    // that lead out of root.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString base = QFileInfo(root).canonicalFilePath();
    // The added slash keeps a sibling out: with base "/a/root", the folder "/a/root2" begins with
    // the base but not with "/a/root/". An existing target that is not a file, such as a folder,
    // is refused too.
    return !folder.isEmpty() && !base.isEmpty() && !file.fileName().isEmpty() &&
           (folder == base || folder.startsWith(base + QLatin1Char('/'))) &&
           !(file.exists() && !file.isFile());
}
} // namespace

TSimNcTopic::TSimNcTopic(TSimVariableStore &store, TSimFailures &failures, const QString &service,
                         QHash<QString, int> passwords, TSimTools &tools, TSimJobs &jobs,
                         QString root)
    : TSimStoreTopic(store, failures, service), FPasswords(std::move(passwords)), FTools(tools),
      FJobs(jobs), FRoot(std::move(root))
{
}

void TSimNcTopic::Poke(const QString &item, const QString &data)
{
    // Checked with the full item, suffix included, and before the write, so a failure raised here
    // leaves the store as it was.
    FFailures.Check(FService, item);
    // A format suffix on a poked item is ignored.
    const qsizetype suffix = item.indexOf(QStringLiteral("(\""));
    FStore.Poke(suffix >= 0 ? item.left(suffix) : item, data);
}

void TSimNcTopic::Execute(const QString &command)
{
    // Matched before the general failure check because MapAccNc asks CheckJob instead, which can
    // hand back a failure for the job to carry.
    static const QRegularExpression Map = NcCommand(R"re(^\s*MAP_ACC_NC\s*\((.*)\)\s*$)re");
    if (const auto m = Map.match(command); m.hasMatch())
        return MapAccNc(m.captured(1), command);

    FFailures.Check(FService, command);
    static const QRegularExpression New = NcCommand(R"re(^\s*NEW\s*\(\s*([^,()\s]+)\s*(?:,\s*(.*?))?\s*\)\s*$)re");
    static const QRegularExpression Login =
        NcCommand(R"re(^\s*PI_START\s*\(\s*/NC\s*,\s*0*1\s*,\s*"(.*)"\s*,\s*_N_LOGIN_\s*\)\s*$)re");
    static const QRegularExpression Logout =
        NcCommand(R"re(^\s*PI_START\s*\(\s*/NC\s*,\s*0*1\s*,\s*_N_LOGOUT\s*\)\s*$)re");
    static const QRegularExpression Reset =
        NcCommand(R"re(^\s*PI_START\s*\(\s*/NC\s*,\s*\w+\s*,\s*0\s*,\s*_N_IBN_SS\s*\)\s*$)re");
    static const QRegularExpression SetUfr =
        NcCommand(R"re(^\s*PI_START\s*\(\s*/NC\s*,\s*201\s*,\s*_N_SETUFR\s*\)\s*$)re");
    // At most five digits are accepted, so toInt below cannot overflow.
    static const QRegularExpression CreateTool =
        NcCommand(R"re(^\s*PI_START\s*\(\s*/NC\s*,\s*401\s*,\s*(\d{1,5})\s*,\s*_N_CREATO\s*\)\s*$)re");
    static const QRegularExpression CreateEdge = NcCommand(
        R"re(^\s*PI_START\s*\(\s*/NC\s*,\s*401\s*,\s*(\d{1,5})\s*,\s*(\d{1,5})\s*,\s*_N_CRCEDN\s*\)\s*$)re");
    static const QRegularExpression Call = NcCommand(R"re(^\s*CALL\s*\(\s*USER\.NSK\s*\)\s*$)re");
    const QString access = QStringLiteral("/Nck/Configuration/accessLevel");

    if (const auto m = New.match(command); m.hasMatch()) {
        FStore.Create(m.captured(1), m.captured(2));
        return;
    }
    if (const auto m = Login.match(command); m.hasMatch()) {
        // The lookup fails for an unknown password before the access level is touched, so a
        // refused log-in keeps the current level.
        const auto level = FPasswords.constFind(m.captured(1).trimmed());
        if (level == FPasswords.constEnd())
            throw EDdeRefused(QStringLiteral("#-6#Log-in refused#"));
        FStore.Poke(access, QString::number(*level));
        return;
    }
    if (Logout.match(command).hasMatch()) {
        FStore.Poke(access, QStringLiteral("7"));
        return;
    }
    if (Reset.match(command).hasMatch()) {
        // The states are zeroed before OnReset runs, so the callback already sees the channel as
        // reset.
        for (const char *state : {"/Channel/State/ChanStatus[u1]", "/Channel/State/ProgStatus[u1]",
                                  "/Channel/State/StopCond[u1]"})
            FStore.Poke(QString::fromLatin1(state), QStringLiteral("0"));
        if (OnReset)
            OnReset();
        return;
    }
    if (SetUfr.match(command).hasMatch())
        return ActivateUserFrames();
    if (const auto m = CreateTool.match(command); m.hasMatch())
        return FTools.CreateTool(m.captured(1).toInt());
    if (const auto m = CreateEdge.match(command); m.hasMatch())
        return FTools.CreateEdge(m.captured(1).toInt(), m.captured(2).toInt());
    if (Call.match(command).hasMatch())
        return; // the operator software reads its definition files; journaled only
    throw EDdeRefused(QStringLiteral("#-2#Unknown command#"));
}

// Copies all rows of the written frames as one array. With numUserFrames 4 and numMachAxes 5 it
// reads rows 1 to (4 + 1) * 5 = 25.
void TSimNcTopic::ActivateUserFrames()
{
    // The written frames become the active ones; the count shows each activation.
    const int rows = (FStore.Request(QStringLiteral("/Channel/Configuration/numUserFrames[c1]")).toInt() + 1) *
                     FStore.Request(QStringLiteral("/Channel/Configuration/numMachAxes[c1]")).toInt();
    const QString values = FStore.Request(QStringLiteral("/Channel/UserFrame/LinShift[c1,1,%1]").arg(rows));
    // A multi-row reply is separated by line breaks while an array poke wants a colon before each
    // value: "1", "2", "3" on three lines becomes ":1:2:3".
    FStore.Poke(QStringLiteral("/Sim/UserFrame/activeLinShift[c1]"),
                QLatin1Char(':') + values.split(QStringLiteral("\r\n")).join(QLatin1Char(':')));
    const QString count = QStringLiteral("/Sim/UserFrame/activations");
    FStore.Poke(count, QString::number(FStore.Request(count).toInt() + 1));
}

void TSimNcTopic::MapAccNc(const QString &arguments, const QString &command)
{
    // MAP_ACC_NC(path, module, variable, a, b, c, prefix): one definition file.
    const QStringList args = arguments.split(QLatin1Char(','));
    // The split is on every comma, so a path containing one gives more than seven parts and is
    // refused.
    if (args.size() != 7)
        throw EDdeRefused(QStringLiteral("MAP_ACC_NC takes seven arguments"));
    // Taken before the argument checks below, so a command refused by them has already been looked
    // up here. The result is passed on to the job.
    const std::optional<TSimJobFailure> failure = FFailures.CheckJob(FService, command);
    QString path = args[0].trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString state = args[2].trimmed();
    if (!NcPathInside(path, FRoot))
        throw EDdeRefused(QStringLiteral("MAP_ACC_NC: %1 is outside the operator software").arg(path));
    // The state variable must exist beforehand, and one that a running job still uses is refused
    // so that two jobs never report into it at once.
    if (!FStore.Exists(state) || FJobs.IsRunning(state))
        throw EDdeRefused(QStringLiteral("MAP_ACC_NC: bad state variable %1").arg(state));
    QStringList fields;
    // Index 0 is the path and index 2 the state variable; the other five go into the file.
    // Arguments "p, M, S, 1, 2, 3, X" give the line "; M 1 2 3 X".
    for (qsizetype i = 1; i < args.size(); ++i)
        if (i != 2)
            fields << args[i].trimmed();
    const QByteArray line = "; " + fields.join(QLatin1Char(' ')).toUtf8() + "\r\n";
    // The lambda holds copies of path and line, since it may run after this method's locals are
    // gone.
    FJobs.Start({state, true,
                 [path, line] {
                     // An empty result from SaveFileContent counts as success and gives "100";
                     // anything else gives "-1".
                     return SaveFileContent(path, line).isEmpty() ? QStringLiteral("100")
                                                                  : QStringLiteral("-1");
                 },
                 failure});
}
