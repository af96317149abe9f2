/*
 * Implements the exception base, which keeps its message as QString and as UTF-8, and the
 * functions behind the assertion macros.
 */
#include "Common/EkCommon.h"

#include <QCoreApplication>
#include <QFileInfo>

Exception::Exception(const QString &message)
    : FMessage(message), FWhat(message.toUtf8())
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString &message)
{
    FMessage = message;
    // what() returns a pointer into FWhat, so both forms must change together, and a pointer
    // fetched earlier must not be used after this.
    FWhat = message.toUtf8();
}

EAssertionFailed::EAssertionFailed(const QString &unit, int line)
    : Exception(QCoreApplication::translate("EAssertionFailed", "Assertion fehlgeschlagen (%1, Zeile %2)")
                    .arg(unit)
                    .arg(line)),
      FUnit(unit), FLine(line)
{
}

void EkAssertionFailed(const char *file, int line)
{
    throw EAssertionFailed(QFileInfo(QString::fromUtf8(file)).fileName(), line);
}

void EkAssertionFailedMsg(const QString &text, const char *file, int line)
{
    const QString unit = QFileInfo(QString::fromUtf8(file)).fileName();
    EAssertionFailed error(unit, line);
    error.SetMessage(QStringLiteral("%1 (%2, Zeile %3)").arg(text, unit).arg(line));
    throw error;
}
