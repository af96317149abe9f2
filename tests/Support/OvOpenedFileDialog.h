#pragma once
// The file dialog that a click opens and runs itself (a folder picker behind a "..."
// button), looked at while it is open and then cancelled, as a user meets it.

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

struct TOpenedFileDialog {
    bool Opened = false;
    QSize Size;
    QFileDialog::FileMode Mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode Accept = QFileDialog::AcceptOpen;
    bool DirsOnly = false;
    QString Title;
    QString Directory;
};

// Runs Open, which is to open a modal file dialog, and reports the dialog as it was shown.
// Another window that asks something instead is closed after a while, so that the test
// goes on and reports that no file dialog opened. With OV_SCREENSHOT_DIR set, a picture of
// the dialog is saved there under the name Picture (when one is given).
inline TOpenedFileDialog OpenedFileDialog(
    const std::function<void()> &Open, const char *Picture = nullptr)
{
    TOpenedFileDialog seen;
    int waited = 0;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&probe, &seen, &waited, Picture] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && dialog->isVisible()) {
            probe.stop(); // the picture's wait below runs the event loop
            seen.Opened = true;
            seen.Size = dialog->size();
            seen.Mode = dialog->fileMode();
            seen.Accept = dialog->acceptMode();
            seen.DirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
            seen.Title = dialog->windowTitle();
            seen.Directory = dialog->directory().absolutePath();
            if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); Picture && !dir.isEmpty()) {
                if (QTest::qWaitForWindowExposed(dialog))
                    QTest::qWait(300);
                dialog->grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(Picture));
            }
            dialog->reject();
        } else if (modal && ++waited > 250) {
            modal->close();
        }
    });
    probe.start();
    Open();
    probe.stop();
    return seen;
}

// The least size every file dialog of the program opens at: 960 x 600, or nine tenths of
// the screen's free area where that is smaller.
inline QSize LeastFileDialogSize()
{
    const QSize free = QGuiApplication::primaryScreen()->availableGeometry().size();
    return { std::min(960, free.width() * 9 / 10), std::min(600, free.height() * 9 / 10) };
}
