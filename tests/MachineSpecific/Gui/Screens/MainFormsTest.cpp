// The job-list main forms and the job list's soft keys: key layout at 1024 pixels, the
// manual-mode key, LEDs following the tables' running modes, the closing rule, the
// small operator panel's fitting and its right-hand bar on Shift+F9.

#include "Common/EkNotifyBaseTypes.h"
#include "Common/EkVisualStyle.h"
#include "Common/Gui/OvVisualStyleHandlers.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Joblist/OvTableControlImpl.h"
#include "MachineSpecific/Gui/FrSoftkeys8.h"
#include "MachineSpecific/Gui/FormManualHook.h"
#include "MachineSpecific/Gui/FormManualValmor.h"
#include "MachineSpecific/Gui/Screens/FormJoblistValmor.h"
#include "MachineSpecific/Gui/Screens/FrJobListGrid.h"
#include "MachineSpecific/Gui/FrActOptions.h"
#include "MachineSpecific/Gui/Screens/FrSoftkeysJoblist.h"
#include "Platform/OvModuleStubs.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// Registers a manual-mode form for one test.
class TManualFormScope
{
public:
    explicit TManualFormScope(QWidget *Form) { SetManualForm(Form); }
    ~TManualFormScope() { SetManualForm(nullptr); }
};

bool PressKey(TFormJoblistBase &Form, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    const QKeyEvent event(QEvent::KeyPress, Key, Modifiers);
    return Form.HandleFormKey(event);
}

TEST(JoblistSoftkeys, KeysRunTheirCommandsAndTheManualMode)
{
    TdmTableControlModule tables;
    QAction editor(QStringLiteral("Editor")), manual(QStringLiteral("Handbetrieb"));
    TJoblistSoftkeyActions actions;
    for (int t = 1; t <= 4; ++t)
        actions.Active[size_t(t - 1)] = tables.ActActive(t);
    actions.ShowEditor = &editor;
    actions.ShowManualControl = &manual;
    TFrSoftkeysJoblist bar;
    bar.SetActions(actions);
    bar.SetConnected(true);
    int editorRuns = 0, manualRuns = 0;
    QObject::connect(&editor, &QAction::triggered, [&] { ++editorRuns; });
    QObject::connect(&manual, &QAction::triggered, [&] { ++manualRuns; });

    EXPECT_EQ(bar.GetSoftkey(10)->defaultAction(), &editor);
    for (int key : { 5, 6, 7, 8, 9, 11 })
        EXPECT_FALSE(bar.GetSoftkey(key)->isEnabled()) << key;
    const QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    EXPECT_TRUE(bar.FormKeyDown(f10));
    EXPECT_EQ(editorRuns, 1);

    // Without a manual-mode form the key runs the global command while it is available.
    const QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    EXPECT_TRUE(bar.GetSoftkey(12)->isEnabled());
    EXPECT_TRUE(bar.FormKeyDown(f12));
    EXPECT_EQ(manualRuns, 1);
    manual.setEnabled(false);
    bar.UpdateGlobal();
    EXPECT_FALSE(bar.GetSoftkey(12)->isEnabled());
    EXPECT_FALSE(bar.FormKeyDown(f12));
    EXPECT_EQ(manualRuns, 1);

    // The program's manual-mode form: the key follows the menu's "Einrichten" as well;
    // greyed there, the key does not open the form either.
    {
        QWidget form;
        TManualFormScope registered(&form);
        bar.UpdateGlobal();
        EXPECT_FALSE(bar.GetSoftkey(12)->isEnabled());
        EXPECT_FALSE(bar.FormKeyDown(f12));
        EXPECT_FALSE(form.isVisible());
        // Available again, the form is brought to the front.
        manual.setEnabled(true);
        bar.UpdateGlobal();
        EXPECT_TRUE(bar.GetSoftkey(12)->isEnabled());
        EXPECT_TRUE(bar.FormKeyDown(f12));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(manualRuns, 1);
        manual.setEnabled(false);
    }
    bar.UpdateGlobal();
    EXPECT_FALSE(bar.GetSoftkey(12)->isEnabled());

    // Disconnected, the bar's keys are unbound.
    bar.SetConnected(false);
    EXPECT_FALSE(bar.GetSoftkey(10)->isEnabled());
}

TEST(JoblistMainForm, LayoutLedsAndClosingRule)
{
    TdmTableControlModule tables;
    tables.TableControl().SetTableCount(2);
    tables.UpdateActions();
    int level = 3;
    TJoblistFormSources sources;
    sources.TableControl = &tables;
    sources.AccessLevel = [&] { return level; };
    TFormJoblistValmor form(sources);
    EXPECT_EQ(form.windowTitle(), "Jobliste");
    QStringList menus;
    for (QAction *menu : form.menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, QStringList({ "Datei", "Ansicht", "Bereich", "Option", "Sprachen", "Extras", "Hilfe" }));

    form.resize(1024, 768);
    form.show();
    TFrSoftkeysJoblist *bar = form.FrSoftkeysJoblist1();
    ASSERT_EQ(bar->width(), 1024);
    const int lefts[] = { 0, 79, 158, 237, 354, 433, 512, 591, 708, 787, 866, 945 };
    for (int key = 1; key <= 12; ++key) {
        EXPECT_EQ(bar->GetSoftkey(key)->x(), lefts[key - 1]) << key;
        EXPECT_EQ(bar->GetSoftkey(key)->width(), 80) << key;
    }

    // Two tables: keys 3 and 4 carry no LED; the LEDs follow the running modes.
    EXPECT_TRUE(bar->GetLed(2)->isVisibleTo(bar));
    EXPECT_FALSE(bar->GetLed(3)->isVisibleTo(bar));
    tables.TableControl().SetRunningMode(1, trmRunning);
    EXPECT_TRUE(bar->GetLed(1)->State().Lit);
    tables.TableControl().SetRunningMode(2, trmAborted);
    tables.TableControl().SetRunningMode(2, trmReady);
    EXPECT_TRUE(bar->GetLed(2)->State().Flashing);
    EXPECT_EQ(bar->GetLed(2)->State().OffColor, TLedColor::Red);
    // F1, as the window gets it, switches table 1 active (once: the key passed on to the
    // parents is not seen again).
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &form ? focused : static_cast<QWidget *>(&form), Qt::Key_F1);
    EXPECT_TRUE(tables.TableControl().GetActive(1));
    EXPECT_TRUE(PressKey(form, Qt::Key_F1));
    EXPECT_FALSE(tables.TableControl().GetActive(1));

    // Operators cannot close it; supervisors and the end of the session can.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    form.SetSessionEnding(true);
    EXPECT_TRUE(form.close());
    form.SetSessionEnding(false);
    form.show();
    // So does the program's own system shutdown.
    WindowsExitRequested = true;
    EXPECT_TRUE(form.close());
    WindowsExitRequested = false;
    form.show();
    level = 2;
    EXPECT_TRUE(form.close());
}

// A key's own picture stays over its action's icon however the action changes; taking it
// away gives the key the action's icon back.
// The form registers for style changes while it exists and puts the colour style on its
// panels at once and on every change.
TEST(JoblistMainForm, PanelsFollowTheColourStyle)
{
    InstallVisualStyleHandlers();
    TInterfaceNotifier styles(nullptr, QStringLiteral("VisualStyle"));
    SetVisualStyleNotifier(&styles);
    VisualStyleSet().SetVisualStyle(ekClassic);
    VisualStyleSet().SetLightColor(0x204060);
    VisualStyleSet().SetLightColorTo(0x608040);
    const auto gradient = [](const QWidget *Panel) {
        return Panel && Panel->palette().brush(QPalette::Window).gradient() != nullptr;
    };
    {
        TJoblistFormSources sources;
        TFormJoblistValmor form(sources);
        EXPECT_GT(styles.ClientCount(), 0);
        for (const char *name : { "PnlTop", "PnlData" })
            EXPECT_FALSE(gradient(form.findChild<QWidget *>(QLatin1String(name)))) << name;
        VisualStyleSet().SetVisualStyle(ekGradientCustom);
        styles.IterateClients([](IInterface *Client) {
            if (auto *client = dynamic_cast<INotifyVisualStyle *>(Client))
                client->VisualStyleChanged();
        });
        for (const char *name : { "PnlTop", "PnlData" })
            EXPECT_TRUE(gradient(form.findChild<QWidget *>(QLatin1String(name)))) << name;
        // A form made while the style is in force starts in it.
        TFormJoblistValmor later(sources);
        EXPECT_TRUE(gradient(later.findChild<QWidget *>(QStringLiteral("PnlTop"))));
    }
    // Both forms left the list when they went.
    EXPECT_EQ(styles.ClientCount(), 0);
    SetVisualStyleNotifier(nullptr);
    VisualStyleSet().SetVisualStyle(ekClassic);
}

TEST(SoftkeyPictures, KeyPictureOutlivesActionChanges)
{
    TFrSoftkeysJoblist bar;
    QAction action(QStringLiteral("Laser"));
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    action.setIcon(QIcon(blue));
    bar.SetSoftkeyAction(5, &action);
    bar.SetConnected(true);
    const QIcon picture(red);
    bar.SetSoftkeyPicture(5, picture, QSize(32, 32));
    QToolButton *key = bar.GetSoftkey(5);
    EXPECT_EQ(key->icon().cacheKey(), picture.cacheKey());
    action.setText(QStringLiteral("Laser an"));
    action.setIcon(QIcon(blue));
    EXPECT_EQ(key->icon().cacheKey(), picture.cacheKey());
    EXPECT_EQ(key->text(), "Laser an");
    bar.SetConnected(false);
    bar.SetConnected(true);
    EXPECT_EQ(key->icon().cacheKey(), picture.cacheKey());
    bar.SetSoftkeyPicture(5, QIcon(), QSize(32, 32));
    EXPECT_EQ(key->icon().cacheKey(), action.icon().cacheKey());
}

// The main form's keys take the named pictures of the bitmap folder (".png" or ".bmp");
// a missing picture is drawn, so that no key with a command is blank: the laser and
// suction-cup keys, whose commands have no captions, show a picture on both main forms.
TEST(SoftkeyPictures, MainFormKeysFromTheBitmapFolderOrDrawn)
{
    QTemporaryDir dir;
    QPixmap pixel(32, 32);
    pixel.fill(Qt::green);
    for (const char *name : { "Laser_off.png", "Laser_on.bmp", "Table.png", "Support.png" })
        ASSERT_TRUE(pixel.save(dir.filePath(QString::fromLatin1(name))));
    const auto green = [](const QIcon &Icon, int Size) {
        return Icon.pixmap(QSize(Size, Size)).toImage().pixelColor(Size / 2, Size / 2)
            == QColor(Qt::green);
    };
    QAction laser; // a command without a caption
    TJoblistFormSources sources;
    sources.BitmapFolder = dir.path();
    sources.ActLaserModeNoCaption = &laser;
    TFormJoblistValmor form(sources);
    TFrSoftkeysJoblist *bar = form.FrSoftkeysJoblist1();
    struct Case {
        int Key;
        bool FromFolder;
        int Size;
    };
    for (const Case &c : { Case { 5, true, 32 }, Case { 6, false, 32 }, Case { 9, true, 24 },
             Case { 10, false, 24 }, Case { 11, false, 24 }, Case { 12, true, 24 } }) {
        QToolButton *key = bar->GetSoftkey(c.Key);
        ASSERT_FALSE(key->icon().isNull()) << c.Key;
        EXPECT_EQ(key->iconSize(), QSize(c.Size, c.Size)) << c.Key;
        EXPECT_EQ(green(key->icon(), c.Size), c.FromFolder) << c.Key;
        EXPECT_NE(key->toolButtonStyle(), Qt::ToolButtonTextOnly) << c.Key;
    }
    // The free keys stay free.
    EXPECT_TRUE(bar->GetSoftkey(7)->icon().isNull());
    // Laser mode: its own picture while down.
    const QIcon laserPicture = bar->GetSoftkey(5)->icon();
    EXPECT_FALSE(laserPicture.pixmap(QSize(32, 32), QIcon::Normal, QIcon::On).isNull());
    EXPECT_EQ(laserPicture.availableSizes(QIcon::Normal, QIcon::On).size(), 1);
    EXPECT_EQ(bar->GetSoftkey(5)->defaultAction(), &laser);

    // Without a picture file the laser key's picture is drawn, down and up apart.
    sources.BitmapFolder.clear();
    TFormJoblistValmor drawn(sources);
    const QIcon drawnLaser = drawn.FrSoftkeysJoblist1()->GetSoftkey(5)->icon();
    const QImage up = drawnLaser.pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off).toImage();
    const QImage down = drawnLaser.pixmap(QSize(32, 32), QIcon::Normal, QIcon::On).toImage();
    EXPECT_FALSE(up.isNull());
    EXPECT_NE(up, down);

    // The small panel's row: keys 5 and 6 run commands without captions and show pictures.
    sources.Panel.OP15 = true;
    TFormJoblistValmorMMC panel(sources);
    for (int key : { 5, 6 })
        EXPECT_FALSE(panel.FrSoftkeysHorizontalJoblist()->GetSoftkey(key)->icon().isNull()) << key;
}

TEST(JoblistMainForm, SmallOperatorPanelFitsAndTogglesItsRightBar)
{
    TJoblistFormSources sources;
    sources.Panel.OP15 = true;
    sources.Panel.OP15Width = 800;
    sources.Panel.OP15Height = 600;
    TFormJoblistValmorMMC form(sources);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.geometry(), QRect(0, 0, 800, 600));
    form.show();

    TFrSoftkeysVertical *vertical = form.FrSoftkeysVertical();
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_FALSE(form.VerticalModePanel()->SingleBlockPanel()->isVisibleTo(vertical));
    EXPECT_EQ(form.FrSoftkeysHorizontalJoblist()->GetSoftkey(2)->x(), 112);
    // Alarm list on key 4 of the column.
    EXPECT_EQ(vertical->GetSoftkey(4)->defaultAction(), form.ActShowAlarmList());

    EXPECT_TRUE(PressKey(form, Qt::Key_F9, Qt::ShiftModifier));
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_TRUE(form.ActSoftkeysV()->isChecked());
    EXPECT_TRUE(PressKey(form, Qt::Key_F9, Qt::ShiftModifier));
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_FALSE(form.ActSoftkeysV()->isChecked());
    // The menu item does the same.
    form.ActSoftkeysV()->trigger();
    EXPECT_TRUE(vertical->isVisible());

    // The column takes Shift+F1..F8 and the panel's own codes for its keys (99: the fourth,
    // the alarm list), not F4 alone; the row takes F1..F8 without Shift.
    EXPECT_FALSE(PressKey(form, Qt::Key_F4));
    EXPECT_FALSE(form.ActShowAlarmList()->isChecked());
    EXPECT_TRUE(PressKey(form, 99));
    EXPECT_TRUE(form.ActShowAlarmList()->isChecked());
    EXPECT_TRUE(PressKey(form, Qt::Key_F4, Qt::ShiftModifier));
    EXPECT_FALSE(form.ActShowAlarmList()->isChecked());
}

} // namespace

// The main program's registration: the form of the panel setting takes the main-form
// step in place of the stand-in, and the loader makes it as the main window, maximised
// on a normal screen.
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/Gui/FrAlarmList.h"
#include "OvJoblistMainForm.h"
#include "Platform/Mmc/OvMmcTools.h"
#include "Platform/OvModuleLoader.h"

#include <QTreeWidget>

TdmTableControlModule *dmTableControlModule = nullptr;
TdmJoblistModule *dmJoblistModule = nullptr;

namespace
{

TEST(JoblistMainFormRegistration, TheEditionsFormTakesTheMainFormStep)
{
    struct Case { bool OP15; const char *ClassName; };
    for (const Case &c : { Case { false, "TFormJoblistValmor" }, Case { true, "TFormJoblistValmorMMC" } }) {
        RegisterValmorEdition(c.OP15);
        RegisterJoblistMainForm(c.OP15);
        const TLoaderSlot &slot = LoaderSlot(TLoaderStep::JoblistForm);
        EXPECT_EQ(slot.ClassName, QString::fromLatin1(c.ClassName));
        const std::unique_ptr<QObject> form = slot.Creator();
        EXPECT_EQ(form->metaObject()->className(), QByteArray(c.ClassName));
        // Shown as the program shows it: filling a normal screen, the panel's size on the
        // small operator panel.
        auto *window = qobject_cast<QWidget *>(form.get());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(bool(window->windowState() & Qt::WindowMaximized), !c.OP15);
        UnregisterValmorEdition();
    }
}

// The manual-mode form replaces the edition's stand-in under the stand-in's trace name, in
// the panel's variant; the form it makes is the one the soft keys' manual-mode key shows.
TEST(ManualFormRegistration, TheFormFromTheScriptsTakesTheManualFormStep)
{
    struct Case { bool OP15; const char *ClassName; };
    for (const Case &c : { Case { false, "TFormManualValmor" }, Case { true, "TFormManualValmorMMC" } }) {
        RegisterValmorEdition(c.OP15);
        RegisterManualForm(c.OP15);
        const TLoaderSlot &slot = LoaderSlot(TLoaderStep::ManualForm);
        EXPECT_EQ(slot.ClassName, QString::fromLatin1(c.ClassName));
        {
            const std::unique_ptr<QObject> form = slot.Creator();
            EXPECT_EQ(form->metaObject()->className(), QByteArray(c.ClassName));
            EXPECT_EQ(ManualForm(), form.get());
        }
        EXPECT_EQ(ManualForm(), nullptr);
        UnregisterValmorEdition();
    }
}

// The form made by the step shows the machine state's alarms in its alarm list; without the
// machine-state module the list has nothing to show.
TEST(ManualFormRegistration, TheStepsFormListsTheMachineStatesAlarms)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    TdmSinumerik state { TMmcFolders(root.path()) };
    state.Alarm().SetAlarmList(QStringLiteral("1#10208#x#Not-Aus#10:00#a#b##2#MMC#help.pdf#10208"));
    struct Case { TdmSinumerik *State; int Rows; };
    for (const Case &c : { Case { &state, 1 }, Case { nullptr, 0 } }) {
        dmSinumerik = c.State;
        RegisterValmorEdition(false);
        RegisterManualForm(false);
        {
            const std::unique_ptr<QObject> form = LoaderSlot(TLoaderStep::ManualForm).Creator();
            auto *list = form->findChild<TFrAlarmList *>(QStringLiteral("AlarmList"));
            ASSERT_NE(list, nullptr);
            list->SetConnected(true);
            EXPECT_EQ(list->AlarmList()->topLevelItemCount(), c.Rows);
            list->SetConnected(false);
        }
        UnregisterValmorEdition();
    }
    dmSinumerik = nullptr;
}

// The alarm protocol is asked of the control each time its window opens, not only when
// the window is first made: opened again it shows the protocol as it is now.
TEST(JoblistMainForm, TheAlarmProtocolIsAskedForEachTimeItOpens)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    TdmSinumerik state { TMmcFolders(root.path()) };
    int requests = 0;
    state.Alarm().OnWriteData = [&requests](TObjectData *, int Id, const QVariant &) {
        if (Id == cIdRequestAlarmProtocol)
            ++requests;
    };
    TJoblistFormSources sources;
    sources.MachineState = &state;
    TFormJoblistValmor form(sources);
    for (int opened = 1; opened <= 2; ++opened) {
        form.ActShowAlarmProtocol()->trigger();
        EXPECT_EQ(requests, opened);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("Alarmprotokoll"))
                w->close();
    }
    state.Alarm().OnWriteData = nullptr;
}

// The alarm list and the protocol open apart (the list stays on top and hid the
// protocol whole when both stood at one place), inside the screen, and each closes by
// its own command again; a window closed otherwise leaves its command unchecked.
TEST(JoblistMainForm, TheAlarmListAndTheProtocolOpenApartAndCloseByTheirCommands)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    TdmSinumerik state { TMmcFolders(root.path()) };
    TJoblistFormSources sources;
    sources.MachineState = &state;
    TFormJoblistValmor form(sources);
    form.show();
    const auto window = [](const QString &Title) -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == Title)
                return w;
        return nullptr;
    };
    form.ActShowAlarmList()->trigger();
    form.ActShowAlarmProtocol()->trigger();
    QWidget *list = window(QStringLiteral("Alarmliste"));
    QWidget *protocol = window(QStringLiteral("Alarmprotokoll"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(protocol, nullptr);
    ASSERT_TRUE(list->isVisible() && protocol->isVisible());
    EXPECT_FALSE(list->frameGeometry().contains(protocol->frameGeometry()));
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(list->frameGeometry()));
    EXPECT_TRUE(screen.contains(protocol->frameGeometry()));
    EXPECT_TRUE(form.ActShowAlarmProtocol()->isChecked());

    form.ActShowAlarmProtocol()->trigger();
    EXPECT_FALSE(protocol->isVisible());
    EXPECT_FALSE(form.ActShowAlarmProtocol()->isChecked());
    form.ActShowAlarmProtocol()->trigger();
    EXPECT_TRUE(protocol->isVisible());
    for (auto [w, action] : { std::pair { protocol, form.ActShowAlarmProtocol() },
                              std::pair { list, form.ActShowAlarmList() } }) {
        w->close();
        EXPECT_FALSE(action->isChecked()) << w->windowTitle().toStdString();
        action->trigger(); // opens it again at once
        EXPECT_TRUE(w->isVisible()) << w->windowTitle().toStdString();
        action->trigger();
    }
}

} // namespace

// With the program's global store: its commands in the menus, and the manual mode on F12
// (Shift+F10 on the small operator panel).
#include "Common/OvAccess.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "ZelvDocTestEnv.h"

namespace
{

class JoblistMainFormStore : public ZelvDocEnvTest
{
};

TEST_F(JoblistMainFormStore, MenusHoldTheStoresCommandsAndTheManualModeKey)
{
    StartConfiguration();
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    struct Case { bool OP15; QKeySequence Manual; };
    for (const Case &c : { Case { false, QKeySequence(Qt::Key_F12) }, Case { true, QKeySequence(Qt::SHIFT | Qt::Key_F10) } }) {
        TJoblistFormSources sources;
        sources.GlobalStore = &store;
        sources.Panel.OP15 = c.OP15;
        const auto form = c.OP15 ? std::unique_ptr<TFormJoblistCommon>(new TFormJoblistValmorMMC(sources))
                                 : std::unique_ptr<TFormJoblistCommon>(new TFormJoblistValmor(sources));
        EXPECT_EQ(store.ActShowManualControl->shortcut(), c.Manual);
        EXPECT_TRUE(form->Menu("Datei")->actions().contains(store.ActBackup));
        EXPECT_TRUE(form->Menu("Bereich")->actions().contains(store.ActShowManualControl));
        EXPECT_TRUE(form->Menu("Hilfe")->actions().contains(store.ActInfo));
        // The machine file's command beside the machine configuration's.
        EXPECT_TRUE(form->Menu("Bereich")->actions().contains(store.ActConfig));
        // No "EXTRAS.MNU": no empty "Extras" menu.
        EXPECT_FALSE(form->findChild<QMenu *>("MExtras")->menuAction()->isVisible());
        // The settings dialog as in the editor's menu; greyed, it tells on hovering
        // which access level it needs.
        QMenu *area = form->Menu("Bereich");
        EXPECT_TRUE(area->actions().contains(store.ActOptionDialog));
        EXPECT_TRUE(area->toolTipsVisible());
        const int level = Access().AccessLevel();
        Access().SetAccessLevel(7);
        store.UpdateActions();
        EXPECT_FALSE(store.ActOptionDialog->isEnabled());
        EXPECT_EQ(store.ActOptionDialog->toolTip(),
                  "Die Einstellungen können nur bei Zugriffsstufe 0 bis 3 geändert werden (jetzt Stufe 7).");
        Access().SetAccessLevel(2);
        store.UpdateActions();
        EXPECT_EQ(store.ActOptionDialog->toolTip(), "Globale Programmoptionen ändern");
        Access().SetAccessLevel(level);
    }
}

// The small operator panel (1024 x 768): the main form, the manual-mode form made after
// it and the windows the job list opens all lie within the panel, the manual form filling
// it as the job list does (none shows another's keys around it). Shift+F10 opens manual
// mode; the panel's recall key F9 leads back, though its 8-key bar has no key 9.
TEST_F(JoblistMainFormStore, OnTheSmallPanelEveryScreenFitsAndManualModeIsLeftByKey)
{
    StartConfiguration();
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    store.SetAllowManualForm(true);
    const TMmcFolders saved = MmcFolders();
    TMmcFolders panel = saved;
    panel.OP15 = true;
    panel.OP15Width = 1024;
    panel.OP15Height = 768;
    SetMmcFolders(panel);
    const QRect screen(0, 0, 1024, 768);
    {
        TJoblistFormSources sources;
        sources.GlobalStore = &store;
        sources.Panel = panel;
        TFormJoblistValmorMMC joblist(sources);
        std::unique_ptr<QWidget> manual = CreateManualForm(true);
        auto *form = qobject_cast<TFormManualValmorCommon *>(manual.get());
        ASSERT_NE(form, nullptr);
        for (QWidget *w : { static_cast<QWidget *>(&joblist), manual.get() }) {
            EXPECT_EQ(w->geometry(), screen) << w->objectName().toStdString();
            EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint) << w->objectName().toStdString();
        }
        joblist.show();
        QApplication::setActiveWindow(&joblist);
        for (QAction *a : { joblist.ActShowAlarmList(), joblist.ActShowAlarmProtocol(), joblist.ActShowPLCState() })
            a->trigger();
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != manual.get()) {
                ++shown;
                EXPECT_TRUE(screen.contains(w->frameGeometry()))
                    << w->windowTitle().toStdString() << " " << w->frameGeometry().width() << "x"
                    << w->frameGeometry().height();
            }
        EXPECT_EQ(shown, 4);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &joblist && w != manual.get())
                w->hide();

        QApplication::setActiveWindow(&joblist);
        EXPECT_TRUE(PressKey(joblist, Qt::Key_F10, Qt::ShiftModifier));
        EXPECT_TRUE(manual->isVisible());
        int back = 0;
        form->OnShowJoblist = [&] { ++back; };
        QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        QCoreApplication::sendEvent(manual.get(), &f9);
        EXPECT_EQ(back, 1);
    }
    SetMmcFolders(saved);
}

// The extras menu shows with the entries of "EXTRAS.MNU" under its caption, and only then.
TEST_F(JoblistMainFormStore, ExtrasMenuShowsOnlyWithEntries)
{
    StartConfiguration();
    WriteFile(Path("A/Conf/EXTRAS.MNU"),
        "[Items]\r\nCount=2\r\nCaption=Werkzeuge\r\nCommand1=\r\nCommand2=/bin/true "
        "x\r\nCaption2=Wahr\r\n");
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    TJoblistFormSources sources;
    sources.GlobalStore = &store;
    {
        TFormJoblistValmor form(sources);
        QMenu *extras = form.findChild<QMenu *>("MExtras");
        ASSERT_TRUE(extras);
        EXPECT_TRUE(extras->menuAction()->isVisible());
        EXPECT_EQ(extras->title(), "Werkzeuge");
        ASSERT_EQ(extras->actions().size(), 1);
        EXPECT_EQ(extras->actions()[0]->text(), "Wahr");
    }
    WriteFile(Path("A/Conf/EXTRAS.MNU"), "[Items]\r\nCount=0\r\n");
    TFormJoblistValmor empty(sources);
    EXPECT_FALSE(empty.findChild<QMenu *>("MExtras")->menuAction()->isVisible());
}

} // namespace

// Leaving the program from the job-list form: operators (access level above 2) are
// offered the system shutdown and, when it is refused, told why the program stays; the
// others close it. A changed job list is offered for saving first.
#include "Common/OvAccess.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/OvJoblistFiler.h"
#include "JoblistTestEnv.h"
#include "Platform/OvSystemShutdown.h"

#include <QDBusMessage>
#include <QMessageBox>
#include <QTranslator>

namespace
{
class JoblistMainFormLeaving : public JoblistEnvTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        FLevel = Access().AccessLevel();
    }
    void BeforeJoblistGoes() override
    {
        FForm.reset();
        FModule.reset();
        Access().SetAccessLevel(FLevel);
    }
    // The form with the job list's commands; logind refuses the shutdown.
    void MakeForm()
    {
        FModule = std::make_unique<TdmJoblistModule>(FTables.TableControl());
        FModule->ShutdownCall = [](const QDBusMessage &Message) {
            return Message.createReply(QVariantList { QStringLiteral("no") });
        };
        FModule->AskSave = [this](const QString &Text) {
            Asked << Text;
            return Answer;
        };
        FModule->AskFileName = [this](const QString &) { return Chosen; };
        TJoblistFormSources sources;
        sources.Joblist = FModule.get();
        sources.TableControl = &FTables;
        sources.MayEndEditing = [this] {
            ++EditingAsked;
            return EditingMayEnd;
        };
        sources.KeepChangedWork = [this] { ++Kept; };
        FForm = std::make_unique<TFormJoblistValmor>(sources);
    }
    QMessageBox *Refusal() const { return FForm->findChild<QMessageBox *>(QStringLiteral("CloseRefused")); }
    // The job list changed: a document on edge 1.
    void ChangeJoblist()
    {
        FModule->Controller().ClearAll();
        FModule->Joblist().SetDocument(1, FModule->Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "PART1.LDF")));
    }

    TdmTableControlModule FTables;
    std::unique_ptr<TdmJoblistModule> FModule;
    std::unique_ptr<TFormJoblistValmor> FForm;
    QStringList Asked;
    QMessageBox::StandardButton Answer = QMessageBox::Cancel;
    QString Chosen;
    int EditingAsked = 0;
    bool EditingMayEnd = true;
    int Kept = 0;
    int FLevel = 2;
};
} // namespace

TEST_F(JoblistMainFormLeaving, ClosesAtLevelTwoOrLowerAndSaysWhyNotAbove)
{
    MakeForm();
    ASSERT_TRUE(FForm->Menu("Datei")->actions().contains(FModule->ActExit));
    const QString leave = QStringLiteral("%1 verlassen").arg(QApplication::applicationDisplayName());
    struct Case {
        int Level;
        QString Caption;
        bool Closes;
    };
    const Case cases[] = {
        { 7, "System Shutdown", false },
        { 3, "System Shutdown", false },
        { 2, leave, true },
        { 0, leave, true },
    };
    for (const Case &c : cases) {
        Access().SetAccessLevel(c.Level);
        FForm->show();
        EXPECT_EQ(FModule->ActExit->text(), c.Caption) << c.Level;
        FModule->ActExit->trigger();
        EXPECT_EQ(FForm->isVisible(), !c.Closes) << c.Level;
        ASSERT_EQ(Refusal() != nullptr && Refusal()->isVisible(), !c.Closes) << c.Level;
        if (!c.Closes) {
            EXPECT_TRUE(Refusal()->text().contains(QStringLiteral("Stufe %1").arg(c.Level)))
                << Refusal()->text().toStdString();
            Refusal()->hide();
        }
        // The window's own close follows the same rule.
        FForm->show();
        EXPECT_EQ(FForm->close(), c.Closes) << c.Level;
        if (Refusal())
            Refusal()->hide();
    }
    // The end of the desktop session closes at any level.
    Access().SetAccessLevel(7);
    FForm->show();
    FForm->SetSessionEnding(true);
    EXPECT_TRUE(FForm->close());
    EXPECT_TRUE(Asked.isEmpty()) << "an unchanged job list is not offered for saving";
}

// With the link switched on and no control answering nobody can log in: the program
// may be left at any level, and the exit command leaves it instead of switching the
// computer off. When the control answers again its level rules again.
TEST_F(JoblistMainFormLeaving, WhileNoControlAnswersTheProgramCanBeLeftAtAnyLevel)
{
    MakeForm();
    const QString leave = QStringLiteral("%1 verlassen").arg(QApplication::applicationDisplayName());
    bool shutdownAsked = false;
    FModule->ShutdownCall = [&](const QDBusMessage &Message) {
        shutdownAsked = true;
        return Message.createReply(QVariantList { QStringLiteral("no") });
    };
    Access().SetAccessLevel(7);
    FModule->SetConnected(false);
    FForm->show();
    EXPECT_EQ(FModule->ActExit->text(), leave);
    EXPECT_TRUE(FModule->LeaveAllowed());
    FModule->ActExit->trigger();
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_FALSE(shutdownAsked);
    EXPECT_TRUE(Refusal() == nullptr || !Refusal()->isVisible());
    FForm->show();
    EXPECT_TRUE(FForm->close());

    FModule->SetConnected(true);
    EXPECT_EQ(FModule->ActExit->text(), "System Shutdown");
    FForm->show();
    EXPECT_FALSE(FForm->close());
    ASSERT_NE(Refusal(), nullptr);
    EXPECT_TRUE(Refusal()->isVisible());
}

TEST_F(JoblistMainFormLeaving, AChangedJobListIsOfferedForSavingFirst)
{
    Access().SetAccessLevel(2);
    MakeForm();
    const QString file = Path("saved.ovj");
    struct Case {
        const char *What;
        QMessageBox::StandardButton Answer;
        QString Chosen;
        bool Closes;
        bool Written;
    };
    const Case cases[] = {
        { "cancelled", QMessageBox::Cancel, "", false, false },
        { "saving, the file dialog cancelled", QMessageBox::Yes, "", false, false },
        { "not saved", QMessageBox::No, "", true, false },
        { "saved", QMessageBox::Yes, file, true, true },
    };
    for (const Case &c : cases) {
        QFile::remove(file);
        ChangeJoblist();
        Asked.clear();
        Answer = c.Answer;
        Chosen = c.Chosen;
        FForm->show();
        FModule->ActExit->trigger();
        EXPECT_EQ(Asked.size(), 1) << c.What;
        EXPECT_EQ(FForm->isVisible(), !c.Closes) << c.What;
        ASSERT_EQ(QFileInfo::exists(file), c.Written) << c.What;
        if (c.Written) {
            // Read back: the document on edge 1, and the list counts as unchanged.
            TJoblist read;
            read.SetZelvDocFactory(ZelvDocModule().ZelvDocFactory());
            read.SetEdgeFactory(ZelvDocModule().EdgeFactory());
            TJoblistFiler().LoadFromFile(read, file);
            ASSERT_TRUE(read.GetDocument(1)) << c.What;
            EXPECT_EQ(QFileInfo(read.GetDocument(1)->AktFileName()).fileName(), "PART1.LDF");
            EXPECT_FALSE(FModule->Joblist().GetModified());
        }
        // Closing the window itself asks the same, once the list changed again.
        FForm->show();
        ChangeJoblist();
        Asked.clear();
        Answer = QMessageBox::Cancel;
        EXPECT_FALSE(FForm->close()) << c.What;
        EXPECT_EQ(Asked.size(), 1) << c.What;
    }
}

// The editor's changed documents are offered for saving before the program ends (after
// the job list); a cancel there keeps the program, and the desktop session's end does
// not ask.
TEST_F(JoblistMainFormLeaving, TheEditorsChangedDocumentsAreOfferedBeforeTheEnd)
{
    Access().SetAccessLevel(2);
    MakeForm();
    FForm->show();
    EditingMayEnd = false;
    EXPECT_FALSE(FForm->close());
    EXPECT_EQ(EditingAsked, 1);
    // A job list cancelled first asks nothing more.
    ChangeJoblist();
    Answer = QMessageBox::Cancel;
    EXPECT_FALSE(FForm->close());
    EXPECT_EQ(EditingAsked, 1);
    Answer = QMessageBox::No;
    EditingMayEnd = true;
    EXPECT_TRUE(FForm->close());
    EXPECT_EQ(EditingAsked, 2);
    EXPECT_EQ(Kept, 0);
    FForm->show();
    // The end of the session asks nothing: the changed work is kept as files instead.
    EditingMayEnd = false;
    FForm->SetSessionEnding(true);
    EXPECT_TRUE(FForm->close());
    EXPECT_EQ(EditingAsked, 2);
    EXPECT_EQ(Kept, 1);
}

// The form made as for leaving also shows how the job list's errors reach the operator.
using JoblistMainFormMessages = JoblistMainFormLeaving;

// A document typed into the grid that cannot be loaded is told to the operator with the
// job list's other errors (the message box of the job-list module's messages).
TEST_F(JoblistMainFormMessages, AMissingDocumentTypedIntoTheGridIsTold)
{
    MakeForm();
    QStringList told;
    QObject::connect(FModule.get(), &TdmJoblistModule::Message, [&told](const QString &Text) { told << Text; });
    FForm->FrJobListGrid()->EditCell(1, 1, Path("Fehlt.ldf"));
    EXPECT_FALSE(FModule->Joblist().GetDocument(1));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(Path("Fehlt.ldf"))) << told[0].toStdString();
}

namespace
{
// English for the exit command's text alone.
class TExitTranslator : public QTranslator
{
public:
    QString translate(const char *Context, const char *Source, const char *, int) const override
    {
        return QByteArray(Context) == "TdmJoblistModule" && QByteArray(Source) == "%1 verlassen"
            ? QStringLiteral("Exit %1")
            : QString();
    }
};
} // namespace

// The exit command's text is made of parts ("%1 verlassen" and the program's name), which
// no translation of shown texts can find: the form makes it anew on a language switch.
TEST_F(JoblistMainFormLeaving, TheExitCommandFollowsALanguageSwitch)
{
    MakeForm();
    Access().SetAccessLevel(2);
    const QString name = QApplication::applicationDisplayName();
    EXPECT_EQ(FModule->ActExit->text(), QStringLiteral("%1 verlassen").arg(name));
    TExitTranslator english;
    QCoreApplication::installTranslator(&english);
    FForm->LanguageChanged();
    EXPECT_EQ(FModule->ActExit->text(), QStringLiteral("Exit %1").arg(name));
    QCoreApplication::removeTranslator(&english);
    FForm->LanguageChanged();
    EXPECT_EQ(FModule->ActExit->text(), QStringLiteral("%1 verlassen").arg(name));
}
