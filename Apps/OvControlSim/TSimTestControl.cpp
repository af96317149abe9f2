/*
 * Gives tests a D-Bus way into the simulated control: its variables, alarms, services, stored
 * files, timing and journal. Each slot checks the caller first and returns without acting if that
 * fails, then hands the work to the control or one of its parts. Refusals and failed results
 * become D-Bus error replies, and the empty value returned alongside them carries no meaning. The
 * simulation's state stays in the control; this object keeps only a reference to it.
 */
#include "TSimTestControl.h"

#include "TControlSim.h"
#include "TSimDhStorage.h"
#include "TSimVariableStore.h"

#include "Common/EkCodePage.h"
#include "Platform/Opc/IDdeTopicHandler.h"

#include <QFile>
#include <QFileInfo>

TSimTestControl::TSimTestControl(TControlSim &sim, TCallerGuard &guard, const QString &program,
                                 QObject *parent)
    : TDBusReady(guard, program, parent), FSim(sim)
{
}

TSimTestControl::~TSimTestControl() = default;

// Writes straight to the store and so bypasses the topics: failures planned with FailNext do not
// apply here.
void TSimTestControl::SetVariable(const QString &address, const QString &text)
{
    if (!CheckCaller())
        return;
    try {
        // The refusal has to be caught in the slot, because an exception must not escape into Qt's
        // call dispatch.
        FSim.Store().Poke(address, text);
    } catch (const EDdeRefused &e) {
        ReplyError(OvDBus::ErrorDdeNotProcessed(), e.Message());
    }
}

QString TSimTestControl::GetVariable(const QString &address)
{
    if (!CheckCaller())
        return {};
    try {
        return FSim.Store().Request(address);
    } catch (const EDdeRefused &e) {
        ReplyError(OvDBus::ErrorDdeNotProcessed(), e.Message());
    }
    return {};
}

void TSimTestControl::RaiseAlarm(uint number, const QString &text, uint clearCriterion,
                                 const QString &source, const QString &helpFile,
                                 const QString &helpTopic)
{
    if (!CheckCaller())
        return;
    // Zero is refused before the alarm list is reached, so it can never become a pending alarm.
    if (number == 0) {
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("An alarm number is above 0"));
        return;
    }
    FSim.Alarms().Raise({number, text, clearCriterion, source, helpFile, helpTopic});
}

void TSimTestControl::ClearAlarm(uint number)
{
    // The caller check stands first in the condition: if it fails, Clear is not run and no second
    // error is sent.
    if (CheckCaller() && !FSim.Alarms().Clear(number))
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("Alarm %1 is not pending").arg(number));
}

void TSimTestControl::SetServiceOnline(const QString &service, bool online)
{
    if (!CheckCaller())
        return;
    if (!FSim.SetServiceOnline(service, online))
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("Unknown service %1").arg(service));
}

void TSimTestControl::FailNext(const QString &service, const QString &commandPrefix,
                               const QString &mode)
{
    if (!CheckCaller())
        return;
    // Add reports false for a mode it does not know, and the caller then gets an error instead of
    // a failure that never happens.
    if (!FSim.Failures().Add(service, commandPrefix, mode))
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("Unknown failure mode %1").arg(mode));
}

void TSimTestControl::SetTransferTiming(uint percentPerStep, uint stepMs)
{
    // The limits are applied while the values are still unsigned. Casting first could turn a huge
    // value negative, which would then pass the minimum. A call with 250 and 90000 sets 100
    // percent and 60000 ms.
    if (CheckCaller())
        FSim.Jobs().SetTiming(static_cast<int>(std::min(percentPerStep, 100u)),
                              static_cast<int>(std::min(stepMs, 60000u)));
}

void TSimTestControl::SetProtocolDelay(uint ms)
{
    // Capped at 600000 ms, ten minutes, before the cast for the same reason as in
    // SetTransferTiming.
    if (CheckCaller())
        FSim.SetProtocolDelay(static_cast<int>(std::min(ms, 600000u)));
}

void TSimTestControl::SetItemQuality(const QString &itemId, ushort quality)
{
    if (CheckCaller())
        FSim.SetItemQuality(itemId, quality);
}

// Sends the error reply itself, so callers that get no letter must return without replying again.
std::optional<QChar> TSimTestControl::StorageOrReply(const QString &storage)
{
    const std::optional<QChar> letter = TSimDhStorage::StorageOf(storage);
    if (!letter)
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("Unknown storage %1 (n or m)").arg(storage));
    return letter;
}

QStringList TSimTestControl::ListFiles(const QString &storage)
{
    if (!CheckCaller())
        return {};
    const std::optional<QChar> letter = StorageOrReply(storage);
    return letter ? FSim.Storage().List(*letter) : QStringList();
}

QByteArray TSimTestControl::GetFile(const QString &storage, const QString &dhName)
{
    if (!CheckCaller())
        return {};
    const std::optional<QChar> letter = StorageOrReply(storage);
    if (!letter)
        return {};
    const std::optional<QByteArray> content = FSim.Storage().Read(*letter, dhName);
    // An error reply is what tells a missing file from an empty one, since both return an empty
    // array.
    if (!content)
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("No file %1 in %2").arg(dhName, storage));
    return content.value_or(QByteArray());
}

void TSimTestControl::PutFile(const QString &storage, const QString &dhName, const QByteArray &content)
{
    if (!CheckCaller())
        return;
    const std::optional<QChar> letter = StorageOrReply(storage);
    // An unknown storage has already been answered, so the letter is tested first and only one
    // error goes out.
    if (letter && !FSim.Storage().Write(*letter, dhName, content))
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("Cannot write %1 in %2").arg(dhName, storage));
}

void TSimTestControl::LoadScenario(const QString &path)
{
    if (!CheckCaller())
        return;
    // Lines "address=text", each set like SetVariable; empty lines and lines beginning
    // with ";" are skipped. Every line is tried on a copy first: a bad line names the
    // file and line, and nothing is set.
    // A scenario is a short text file: a device or pipe would be read without end.
    constexpr qint64 maxScenarioBytes = 1 << 20;
    // Tested before opening, since opening a pipe can already block.
    if (!QFileInfo(path).isFile()) {
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("%1: not a regular file").arg(path));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("%1: %2").arg(path, file.errorString()));
        return;
    }
    // Asking for one byte more than allowed shows an oversized file without reading it all: a
    // result of 1048577 bytes is too large, one of 1048576 is accepted.
    const QByteArray bytes = file.read(maxScenarioBytes + 1);
    if (bytes.size() > maxScenarioBytes) {
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("%1: larger than %2 bytes").arg(path).arg(maxScenarioBytes));
        return;
    }
    const QStringList lines = SplitTextLines(DecodeAnsiText(bytes));
    TSimVariableStore trial = FSim.Store();
    // The copy takes over the store's callback as well; left in place, trial writes would be
    // announced as real changes.
    trial.OnChanged = nullptr;
    std::vector<std::pair<QString, QString>> pokes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        try {
            // Covers both a line without "=" (-1) and one with nothing before it (0).
            if (eq <= 0)
                throw EDdeRefused(QStringLiteral("address=text expected"));
            // Only the first "=" separates, so "/x=a=b" sets "/x" to "a=b". Spaces around the
            // address are dropped; those directly after "=" belong to the text.
            pokes.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1));
            // The copy collects the earlier lines, so each line is tried against the state it will
            // meet when the pokes are repeated below in the same order.
            trial.Poke(pokes.back().first, pokes.back().second);
        } catch (const EDdeRefused &e) {
            // Skipped lines count too, so i + 1 is the line number an editor shows.
            ReplyError(OvDBus::ErrorFailed(), QStringLiteral("%1, line %2: %3").arg(path).arg(i + 1).arg(e.Message()));
            return;
        }
    }
    for (const auto &[address, text] : pokes)
        FSim.Store().Poke(address, text);
}

QStringList TSimTestControl::GetJournal()
{
    if (!CheckCaller())
        return {};
    return FSim.Journal();
}

void TSimTestControl::ClearJournal()
{
    if (CheckCaller())
        FSim.ClearJournal();
}
