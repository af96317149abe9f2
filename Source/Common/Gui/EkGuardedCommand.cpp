#include "Common/Gui/EkGuardedCommand.h"

#include "Common/EkCommon.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>

QString CommandCaption(const QAction *Action)
{
    if (!Action)
        return QString();
    const QString text = Action->text().isEmpty() ? Action->toolTip() : Action->text();
    return QString(text).remove(QLatin1Char('&'));
}

bool RunGuardedCommand(const QString &Caption, const std::function<void()> &Command, const TCommandFailureSink &Tell)
{
    QString reason;
    try {
        Command();
        return true;
    } catch (const Exception &e) {
        reason = e.Message();
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    const QString text = Caption.isEmpty() ? reason : QStringLiteral("%1: %2").arg(Caption, reason);
    if (Tell)
        Tell(text);
    else
        QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(), text);
    return false;
}
