#include "Common/Gui/EkProgramGuard.h"

#include "Common/EkCommon.h"

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <memory>

namespace
{

// A window system the user sees (the offscreen and minimal platforms show nothing, and a
// box there would wait for an answer nobody can give).
bool ProgramGuardHasScreen()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const QString platform = QGuiApplication::platformName();
        return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    }
    return false;
}

QString ProgramGuardTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

} // namespace

QString FailureText(const std::exception_ptr &Failure)
{
    if (!Failure)
        return QCoreApplication::translate("TEventLoopFailures", "unbekannter Fehler");
    try {
        std::rethrow_exception(Failure);
    } catch (const Exception &error) {
        return error.Message();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    return QCoreApplication::translate("TEventLoopFailures", "unbekannter Fehler");
}

TEventLoopFailures *ApplicationFailures()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (auto *gui = dynamic_cast<TOvApplication *>(app))
        return &gui->Failures;
    if (auto *core = dynamic_cast<TOvCoreApplication *>(app))
        return &core->Failures;
    return nullptr;
}

void TEventLoopFailures::Handle(const std::exception_ptr &Failure) noexcept
{
    try {
        ++FCount;
        const QString text = FailureText(Failure);
        const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
        // A failure while the last one is told (its report, its box): standard error only.
        if (FHandling || FBox) {
            std::fprintf(stderr, "%s: failure nobody caught (not reported again): %s\n", program.constData(),
                qPrintable(text));
            return;
        }
        FHandling = true;
        QString report;
        try {
            if (WriteReport)
                report = WriteReport(QStringLiteral("uncaught exception: ") + text);
        } catch (...) { // the report is a help; the message is what counts
        }
        std::fprintf(stderr, "%s: failure nobody caught, the program goes on: %s%s\n", program.constData(),
            qPrintable(text),
            report.isEmpty() ? "" : qPrintable(QStringLiteral(" (report: %1)").arg(report)));
        QString message = QCoreApplication::translate("TEventLoopFailures",
            "Ein unerwarteter Fehler ist aufgetreten:\n\n%1\n\nDas Programm läuft weiter. Speichern Sie "
            "geänderte Dokumente.")
                              .arg(text);
        if (!report.isEmpty())
            message += QLatin1Char('\n')
                + QCoreApplication::translate("TEventLoopFailures", "Fehlerbericht: %1")
                      .arg(QDir::toNativeSeparators(report));
        if (Show)
            Show(message);
        else
            ShowBox(message);
        FHandling = false;
    } catch (...) {
        FHandling = false;
        std::fputs("failure nobody caught; telling it failed as well\n", stderr);
    }
}

void TEventLoopFailures::ShowBox(const QString &Text)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Windows belong to the main thread: a worker's failure is shown from there.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, Text] { ShowBox(Text); }, Qt::QueuedConnection);
        return;
    }
    if (FBox)
        return;
    auto *box = new QMessageBox(QMessageBox::Critical, ProgramGuardTitle(), Text, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("EventLoopFailureBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    FBox = box;
    box->show();
}

int RunProgram(const char *Name, const std::function<int()> &Main)
{
    QString text;
    try {
        return Main();
    } catch (...) {
        text = FailureText(std::current_exception());
    }
    std::fprintf(stderr, "%s: %s\n", Name, qPrintable(text));
    // The program's application object may be gone with the failure: a box needs one.
    try {
        const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (QCoreApplication::instance() ? ProgramGuardHasScreen()
                                         : display && platform != "offscreen" && platform != "minimal") {
            std::unique_ptr<QApplication> own;
            if (!QCoreApplication::instance()) {
                static int argc = 1;
                static char name[64];
                std::snprintf(name, sizeof name, "%s", Name);
                static char *argv[] = { name, nullptr };
                own = std::make_unique<QApplication>(argc, argv);
            }
            QMessageBox::critical(nullptr, QString::fromLocal8Bit(Name),
                QCoreApplication::translate("TEventLoopFailures", "Das Programm wird wegen eines Fehlers beendet:\n\n%1")
                    .arg(text));
        }
    } catch (...) {
    }
    return 1;
}
