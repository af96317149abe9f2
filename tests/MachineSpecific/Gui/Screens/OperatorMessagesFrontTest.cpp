// The operator's message box over the job-list main form as the program makes it: owned
// by the main window (its transient parent), it stays in front of the program's windows:
// the maximised main window, the alarm list that stays on top of all windows, the main
// window brought to the front again after a file dialog closed. A new message brings it
// to the front again. On the normal screen and on the small operator panel, where the
// alarm list itself stays in front of the main window that fills the screen.
//
// On an X server with a window manager (the ctest entries ending in ".xcb" run this test
// under Xvfb with openbox and set OV_TEST_WINDOW_MANAGER) the window manager's stacking
// order is checked as well; elsewhere only what the program tells the window system. OV_SCREENSHOT_DIR
// receives a picture of the screen for each form.

#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/Gui/FShowPicture.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Joblist/Gui/OvBarcodeModules.h"
#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Joblist/Gui/OvOperatorMessages.h"
#include "Joblist/OvBarcode.h"
#include "JoblistTestEnv.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/Gui/Screens/FormJoblistValmor.h"
#include "MachineSpecific/Gui/Screens/FrJobListGrid.h"
#include "OvHandOvers.h"
#include "Platform/OvSingleInstance.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

// The root window's property Name as xprop prints it (empty off the X platform).
QString RootProperty(const QString &Name)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-root"), Name });
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return {};
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

// The client windows as the window manager stacks them, bottom first; empty without a
// window manager that tells.
QList<WId> StackingOrder()
{
    QList<WId> order;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = id.globalMatch(RootProperty(QStringLiteral("_NET_CLIENT_LIST_STACKING"))); it.hasNext();)
        order << WId(it.next().captured().toULongLong(nullptr, 16));
    return order;
}

// The window a window is transient for, as the window manager is told (0 when none).
WId TransientFor(const QWidget &Window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-id"), QString::number(Window.winId()),
                                           QStringLiteral("WM_TRANSIENT_FOR") });
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return 0;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    const QRegularExpressionMatch match = id.match(QString::fromLatin1(xprop.readAllStandardOutput()));
    return match.hasMatch() ? WId(match.captured().toULongLong(nullptr, 16)) : 0;
}

// The window the window manager made active (0 when none tells).
WId ActiveWindow()
{
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    const QRegularExpressionMatch match = id.match(RootProperty(QStringLiteral("_NET_ACTIVE_WINDOW")));
    return match.hasMatch() ? WId(match.captured().toULongLong(nullptr, 16)) : 0;
}

// Whether a window manager runs on this X server (waits for one started with the test).
bool WindowManagerRuns()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && QTest::qWaitFor([] {
        return RootProperty(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains(QStringLiteral("window id"));
    }, 10000);
}

class OperatorMessagesFront : public JoblistEnvTest
{
protected:
    void BeforeJoblistGoes() override
    {
        FForm.reset();
        FModule.reset();
    }
    QWidget *AlarmList() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("Alarmliste"))
                return w;
        return nullptr;
    }
    // The windows of the stacking order by their titles, for a failure to show.
    static QString Titles(const QList<WId> &Order)
    {
        QStringList titles;
        for (const WId id : Order) {
            QString title = QStringLiteral("0x%1").arg(id, 0, 16);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->internalWinId() == id)
                    title = w->windowTitle();
            titles << title;
        }
        return titles.join(QStringLiteral(", "));
    }
    // Front above each of Others in the window manager's stacking order (true without one).
    ::testing::AssertionResult InFront(const QWidget &Front, std::initializer_list<const QWidget *> Others)
    {
        QTest::qWait(300); // the window manager restacks
        if (!FManaged)
            return ::testing::AssertionSuccess();
        // The window manager restacks as it handles the requests: waited for a while.
        const auto inFront = [&] {
            const QList<WId> order = StackingOrder();
            const qsizetype at = order.indexOf(Front.winId());
            if (at < 0)
                return false;
            for (const QWidget *other : Others)
                if (order.indexOf(other->winId()) > at)
                    return false;
            return true;
        };
        (void)QTest::qWaitFor(inFront, 3000);
        const QList<WId> order = StackingOrder();
        const qsizetype front = order.indexOf(Front.winId());
        if (front < 0)
            return ::testing::AssertionFailure() << Front.windowTitle().toStdString() << " is not among the managed windows";
        for (const QWidget *other : Others)
            if (order.indexOf(other->winId()) > front)
                return ::testing::AssertionFailure()
                    << other->windowTitle().toStdString() << " stands before " << Front.windowTitle().toStdString()
                    << " (stacked bottom first: " << Titles(order).toStdString() << ")";
        return ::testing::AssertionSuccess();
    }
    void Screenshot(const QString &Name)
    {
        const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QScreen *screen = QGuiApplication::primaryScreen();
        screen->grabWindow(0).save(QStringLiteral("%1/%2-%3x%4.png")
                                       .arg(QString::fromLocal8Bit(dir), Name)
                                       .arg(screen->geometry().width())
                                       .arg(screen->geometry().height()));
    }

    // The main form of the panel variant, shown as the program shows it, with the alarm
    // list open over it.
    TOperatorMessages *OpenMainForm(TdmSinumerik &State, bool OP15)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        FModule = std::make_unique<TdmJoblistModule>(FTables.TableControl());
        TOperatorMessages *messages = ShowJoblistMessages(*FModule);
        TJoblistFormSources sources;
        sources.Joblist = FModule.get();
        sources.TableControl = &FTables;
        sources.MachineState = &State;
        sources.Panel.OP15 = OP15;
        sources.Panel.OP15Width = std::min(1024, screen.width());
        sources.Panel.OP15Height = std::min(768, screen.height());
        if (OP15)
            FForm = std::make_unique<TFormJoblistValmorMMC>(sources);
        else
            FForm = std::make_unique<TFormJoblistValmor>(sources);
        if (OP15)
            FForm->show();
        else
            FForm->showMaximized();
        return messages;
    }
    // A left click on the box's OK as the window system delivers it: a window blocked by
    // a modal one does not get it.
    static void ClickOk(QMessageBox &Box)
    {
        QAbstractButton *ok = Box.button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(Box.windowHandle(), nullptr);
        const QPoint at = ok->mapTo(&Box, ok->rect().center());
        QTest::mouseClick(Box.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    TdmTableControlModule FTables;
    std::unique_ptr<TdmJoblistModule> FModule;
    std::unique_ptr<TFormJoblistCommon> FForm;
    bool FManaged = WindowManagerRuns();
};

} // namespace

TEST_F(OperatorMessagesFront, TheBoxBelongsToTheMainWindowAndComesToTheFrontWithEachMessage)
{
    // The ctest entries that start a window manager say so.
    if (qEnvironmentVariableIsSet("OV_TEST_WINDOW_MANAGER")) {
        ASSERT_TRUE(FManaged) << "no window manager answers on this X server";
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    TdmSinumerik state { TMmcFolders(root.path()) };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const bool op15 : { false, true }) {
        SCOPED_TRACE(op15 ? "small operator panel" : "maximised main window");
        FModule = std::make_unique<TdmJoblistModule>(FTables.TableControl());
        TOperatorMessages *messages = ShowJoblistMessages(*FModule);
        TJoblistFormSources sources;
        sources.Joblist = FModule.get();
        sources.TableControl = &FTables;
        sources.MachineState = &state;
        sources.Panel.OP15 = op15;
        sources.Panel.OP15Width = std::min(1024, screen.width());
        sources.Panel.OP15Height = std::min(768, screen.height());
        if (op15)
            FForm = std::make_unique<TFormJoblistValmorMMC>(sources);
        else
            FForm = std::make_unique<TFormJoblistValmor>(sources);
        QWidget &form = *FForm;
        if (op15)
            form.show();
        else
            form.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        FForm->ActShowAlarmList()->trigger();
        QWidget *alarms = AlarmList();
        ASSERT_NE(alarms, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alarms));
        // The alarm list belongs to the main window too: in front of it, also where the
        // window fills the panel's screen (and is stacked as a full-screen window).
        ASSERT_NE(alarms->windowHandle(), nullptr);
        EXPECT_EQ(alarms->windowHandle()->transientParent(), form.windowHandle());
        if (FManaged) {
            EXPECT_EQ(TransientFor(*alarms), form.winId());
        }
        EXPECT_TRUE(InFront(*alarms, { &form }));

        // A scanned part whose file is missing: the box comes over both.
        Q_EMIT FModule->Message(QStringLiteral("Datei /daten/PART7.LDF nicht gefunden"));
        QMessageBox *box = messages->Box();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_EQ(box->parentWidget(), &form);
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), form.windowHandle());
        if (FManaged) {
            EXPECT_EQ(TransientFor(*box), form.winId());
        }
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(box->isModal());
        EXPECT_TRUE(InFront(*box, { &form, alarms }));
        Screenshot(op15 ? QStringLiteral("messages-op15") : QStringLiteral("messages"));

        // A file opened: its dialog over the main window goes, the main window is active
        // again, and the box stays before it.
        {
            QFileDialog dialog(&form, QStringLiteral("Jobliste öffnen"), root.path());
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QTest::qWait(200);
            dialog.close();
        }
        form.raise();
        form.activateWindow();
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(InFront(*box, { &form, alarms }));
        EXPECT_TRUE(InFront(*alarms, { &form }));

        // The alarm list brought to the front: the next message brings the box before it.
        alarms->raise();
        alarms->activateWindow();
        QTest::qWait(300);
        Q_EMIT FModule->Message(QStringLiteral("Tisch 1: Verbindung zur Steuerung verloren"));
        EXPECT_EQ(messages->Box(), box);
        EXPECT_TRUE(InFront(*box, { &form, alarms }));
        Screenshot(op15 ? QStringLiteral("messages-op15-again") : QStringLiteral("messages-again"));

        box->close();
        alarms->close();
        FForm.reset();
        FModule.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The operator types a count into the grid while a message arrives: the box comes to the
// front without taking the keyboard, and what is typed next goes on into the cell. A
// modal full-screen window over the main window (the machine configuration as F11 opens
// it, owned by the main window): the box stands in front of it and of the alarm list and
// its OK answers; when the window closes the box goes back to the main window, in front.
TEST_F(OperatorMessagesFront, TheBoxTakesNoKeysAndStandsBeforeAModalWindow)
{
    if (qEnvironmentVariableIsSet("OV_TEST_WINDOW_MANAGER")) {
        ASSERT_TRUE(FManaged) << "no window manager answers on this X server";
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    TdmSinumerik state { TMmcFolders(root.path()) };
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const bool op15 = screen.width() <= 1024;
    TOperatorMessages *messages = OpenMainForm(state, op15);
    QWidget &form = *FForm;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    FForm->ActShowAlarmList()->trigger();
    QWidget *alarms = AlarmList();
    ASSERT_NE(alarms, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alarms));
    form.raise();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // A count typed into the grid: the cell's editor has the keyboard.
    TFrJobListGrid *grid = FForm->FrJobListGrid();
    ASSERT_NE(grid, nullptr);
    FModule->Joblist().SetDocument(1, FModule->Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "PART1.LDF")));
    QTableWidget *table = grid->Grid();
    QTableWidgetItem *count = table->item(0, 10); // edge 1's count
    ASSERT_NE(count, nullptr);
    table->setFocus();
    table->setCurrentItem(count);
    table->editItem(count);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr; }, 5000));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_4);
    ASSERT_EQ(editor->text(), "4");

    Q_EMIT FModule->Message(QStringLiteral("Datei /daten/PART7.LDF nicht gefunden"));
    QMessageBox *box = messages->Box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(InFront(*box, { &form, alarms }));
    // Where the keyboard goes is the window system's: the offscreen platform hands it to
    // every window shown, a window manager only where the program asks. Checked there.
    if (FManaged) {
        // The window manager left the keyboard with the main window and its cell.
        QTest::qWait(300);
        EXPECT_EQ(QGuiApplication::focusWindow(), form.windowHandle());
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(ActiveWindow(), form.winId());
        // The rest of the count and Return go where the keyboard is: into the cell.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_5);
        EXPECT_EQ(editor->text(), "45");
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        EXPECT_EQ(FModule->Joblist().GetCounter(1), 45);
        EXPECT_EQ(messages->Box(), box);
        ASSERT_TRUE(box->isVisible()) << "the box was closed by a key meant for the grid";
        Screenshot(QStringLiteral("messages-typing"));
    }

    // The machine configuration as the program opens it: a modal window of its own size
    // (full screen on the small panel), owned by the main window.
    TdmGlobalStore store(nullptr, root.filePath(QStringLiteral("Prog")));
    store.SetMainForm(&form);
    QPointer<QDialog> config;
    const TFormFactory before = GlobalStoreForms().ConfigEditor;
    GlobalStoreForms().ConfigEditor = [&config](QWidget *Parent) -> QDialog * {
        config = new QDialog(Parent);
        config->setWindowTitle(QStringLiteral("Maschinenkonfiguration"));
        if (QGuiApplication::primaryScreen()->geometry().width() <= 1024)
            config->setWindowState(Qt::WindowFullScreen);
        else
            config->resize(1200, 800);
        return config;
    };
    bool checked = false;
    QTimer::singleShot(0, [&] {
        const auto check = [&] {
            ASSERT_TRUE(config);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(config));
            EXPECT_EQ(config->parentWidget(), &form);
            EXPECT_TRUE(config->isModal());
            // The messages of the box open before the window stand before it, and answer.
            Q_EMIT FModule->Message(QStringLiteral("Tisch 1: Verbindung zur Steuerung verloren"));
            box = messages->Box();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->text().contains(QStringLiteral("PART7.LDF"))) << box->text().toStdString();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            EXPECT_EQ(box->parentWidget(), config.data());
            EXPECT_TRUE(InFront(*box, { &form, alarms, config }));
            Screenshot(QStringLiteral("messages-config"));
            ClickOk(*box);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !messages->Box() || !messages->Box()->isVisible(); }, 5000))
                << "the OK did not answer";
            // A new message while the window is open: in front of it; the window closes,
            // and the box goes back to the main window, in front of it and the alarm list.
            Q_EMIT FModule->Message(QStringLiteral("Datei /daten/PART8.LDF nicht gefunden"));
            box = messages->Box();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            EXPECT_TRUE(InFront(*box, { &form, alarms, config }));
            checked = true;
        };
        check();
        if (config)
            config->reject();
    });
    store.EditConfig();
    GlobalStoreForms().ConfigEditor = before;
    EXPECT_TRUE(checked);
    ASSERT_NE(messages->Box(), nullptr) << "the box went with the window";
    box = messages->Box();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->parentWidget(), &form);
    EXPECT_EQ(box->windowHandle()->transientParent(), form.windowHandle());
    EXPECT_TRUE(box->text().contains(QStringLiteral("PART8.LDF"))) << box->text().toStdString();
    EXPECT_TRUE(InFront(*box, { &form, alarms }));
    Screenshot(QStringLiteral("messages-after-config"));
    ClickOk(*box);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages->Box() || !messages->Box()->isVisible(); }, 5000))
                << "the OK did not answer";

    alarms->close();
    FForm.reset();
    FModule.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A scan whose part finds no free zero point while the operator types a count into the
// grid: the picture the barcode settings name (the one the installation ships) comes over
// the main window, and the box names the part and each table's reason, in front of it;
// neither takes the keyboard, so the rest of the count goes into the cell. The next scan
// takes the picture away.
TEST_F(OperatorMessagesFront, APartWithoutAFreeZeroPointIsToldAndShownWithoutTakingTheKeys)
{
    if (qEnvironmentVariableIsSet("OV_TEST_WINDOW_MANAGER")) {
        ASSERT_TRUE(FManaged) << "no window manager answers on this X server";
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    TdmSinumerik state { TMmcFolders(root.path()) };
    const bool op15 = QGuiApplication::primaryScreen()->geometry().width() <= 1024;
    // The installation's picture, and the sample's barcode settings (which leave the
    // picture's name at its default).
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    ASSERT_NE(pathes, nullptr);
    ASSERT_TRUE(QDir().mkpath(pathes->FullPrgBmpDir()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OV_NOEDGE_PICTURE),
        QDir(pathes->FullPrgBmpDir()).filePath("NoSuitableEdge.BMP")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Barcode.ini"),
        QDir(pathes->FullConfDir()).filePath("Barcode.ini")));
    FTables.TableControl().SetTableCount(2);
    TdmBarcodeHandlerModule barcode;
    // The form and the job list go before the machine state and the barcode modules, also
    // when a check ends the test early.
    const auto formGoesFirst = qScopeGuard([this] {
        FForm.reset();
        FModule.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    TOperatorMessages *messages = OpenMainForm(state, op15);
    QWidget &form = *FForm;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_NE(barcode.Handler(), nullptr);
    barcode.Handler()->SetActive(true);
    ASSERT_TRUE(barcode.Handler()->Active());
    form.raise();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Both tables' zero points hold parts.
    TJoblist &joblist = FModule->Joblist();
    // In the documents folder the scans name their parts in.
    const QString part = QDir(pathes->FullLdfDir()).filePath("PART1.LDF");
    ASSERT_TRUE(QDir().mkpath(pathes->FullLdfDir()));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf"), part));
    for (int e = 1; e <= 4; ++e)
        joblist.SetDocument(e, joblist.LoadDocument(part));
    // A count typed into the grid: the cell's editor has the keyboard.
    QTableWidget *table = FForm->FrJobListGrid()->Grid();
    QTableWidgetItem *count = table->item(0, 10);
    ASSERT_NE(count, nullptr);
    table->setFocus();
    table->setCurrentItem(count);
    table->editItem(count);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr; }, 5000));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_4);
    ASSERT_EQ(editor->text(), "4");

    ASSERT_TRUE(barcode.Handler()->HandleBarcode(QStringLiteral("PART1 /2")));
    EXPECT_EQ(barcode.Handler()->LastEdge(), 0);
    TShowPictureDialog *picture = ShowPictureDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picture));
    EXPECT_EQ(picture->parentWidget(), &form);
    EXPECT_EQ(picture->size(), QSize(360, 240));
    EXPECT_TRUE(picture->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(picture->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QMessageBox *box = messages->Box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->text(),
        QStringLiteral(
            "Barcode PART1 /2: kein freier Nullpunkt für PART1.LDF (auf Tisch 2 sind alle "
            "Nullpunkte belegt; auf Tisch 1 sind alle Nullpunkte belegt); nichts wurde "
            "aufgelegt"));
    EXPECT_FALSE(FTables.TableControl().GetActive(2));
    EXPECT_TRUE(InFront(*picture, { &form }));
    EXPECT_TRUE(InFront(*box, { &form, picture }));
    // The picture stands over the main window's upper half, where the box leaves it seen.
    EXPECT_LT(picture->frameGeometry().center().y(), form.frameGeometry().center().y());
    if (FManaged) {
        QTest::qWait(300);
        EXPECT_EQ(QGuiApplication::focusWindow(), form.windowHandle());
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(ActiveWindow(), form.winId());
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_5);
        EXPECT_EQ(editor->text(), "45");
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        EXPECT_EQ(joblist.GetCounter(1), 45);
        EXPECT_TRUE(picture->isVisible()) << "a key meant for the grid closed the picture";
        EXPECT_TRUE(box->isVisible()) << "a key meant for the grid closed the box";
    }
    Screenshot(QStringLiteral("noedge"));

    // The next scan takes the picture away.
    ASSERT_TRUE(barcode.Handler()->HandleBarcode(QStringLiteral("/1")));
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(FTables.TableControl().GetActive(1));
    FTables.TableControl().SetActive(1, false);
    box->close();
}

// A later start hands over a file the editor cannot read (a job list, damaged) while the
// operator types a count into the grid. The failure is told in the operator's box, which
// comes to the front without taking the keyboard and says why the file could not be
// read; the editor does not come forward; the rest of the count and Return go into the
// cell. The next hand-over of a real document opens it in the editor. The editor and the
// hand-overs as the program makes and wires them.
TEST_F(OperatorMessagesFront, AHandedOverFileThatCannotBeReadTakesNoKeys)
{
    if (qEnvironmentVariableIsSet("OV_TEST_WINDOW_MANAGER")) {
        ASSERT_TRUE(FManaged) << "no window manager answers on this X server";
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    TdmSinumerik state { TMmcFolders(root.path()) };
    const bool op15 = QGuiApplication::primaryScreen()->geometry().width() <= 1024;
    TOperatorMessages *messages = OpenMainForm(state, op15);
    QWidget &form = *FForm;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.raise();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // The editor, hidden until a document opens in it, and the single instance.
    InstallFileFilters();
    TdmOrvanoEditor editor;
    TdmCadHandler handler;
    TOrvanoEditor window(editor, handler);
    TellHandOverFailures(editor, *FModule);
    QTemporaryDir runtime;
    TSingleInstance first(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    ASSERT_TRUE(first.IsFirstInstance());
    TSingleInstance later(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    ConnectHandOvers(first, form, [&window] { return &window; });
    const auto handOver = [&later](const QString &File) {
        std::atomic<bool> done = false;
        bool sent = false;
        std::thread sender([&] {
            sent = later.SendCommandLine(BuildCommandLineText({ File }), 5000);
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
        sender.join();
        return sent;
    };

    // A count typed into the grid: the cell's editor has the keyboard.
    TFrJobListGrid *grid = FForm->FrJobListGrid();
    ASSERT_NE(grid, nullptr);
    FModule->Joblist().SetDocument(1, FModule->Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "PART1.LDF")));
    QTableWidget *table = grid->Grid();
    QTableWidgetItem *count = table->item(0, 10); // edge 1's count
    ASSERT_NE(count, nullptr);
    table->setFocus();
    table->setCurrentItem(count);
    table->editItem(count);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr; }, 5000));
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    cell->selectAll();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_4);
    ASSERT_EQ(cell->text(), "4");

    const QString list = root.filePath(QStringLiteral("Schrank.ovj"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Jobliste]\nkaputt\n");
    }
    EXPECT_TRUE(handOver(list));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages->Box() && messages->Box()->isVisible(); }, 10000));
    QMessageBox *box = messages->Box();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    const QString told = box->text();
    EXPECT_TRUE(told.contains(QStringLiteral("Schrank.ovj konnte nicht geladen werden"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Schrank.ovj: kein Werkstück; Dateien der Art \"ovj\" öffnet der Editor nicht")))
        << told.toStdString();
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(window.isVisible()) << "the editor came forward for a file it did not open";
    EXPECT_TRUE(InFront(*box, { &form }));
    if (FManaged) {
        QTest::qWait(300);
        EXPECT_EQ(QGuiApplication::focusWindow(), form.windowHandle());
        EXPECT_EQ(QApplication::focusWidget(), cell);
        EXPECT_EQ(ActiveWindow(), form.winId());
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_5);
        EXPECT_EQ(cell->text(), "45");
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        EXPECT_EQ(FModule->Joblist().GetCounter(1), 45);
        EXPECT_EQ(messages->Box(), box);
        ASSERT_TRUE(box->isVisible()) << "the box was closed by a key meant for the grid";
        Screenshot(QStringLiteral("handover-typing"));
    }

    // A real document handed over next opens in the editor, which comes forward.
    const QString document = SampleCopy("Seitenwand.ldf", "Seite.ldf");
    EXPECT_TRUE(handOver(document));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.OpenDocs().IndexOf(document) >= 0; }, 10000));
    EXPECT_TRUE(window.isVisible());
    box->close();
    window.hide();
    FForm.reset();
    FModule.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
