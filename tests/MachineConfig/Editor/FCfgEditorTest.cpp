// The editor window offscreen on a copy of the sample machine: one transaction, the
// close query with an injected box, "Speichern" writing machine, palette and fitting,
// the tree's set-up mode, and aggregate export and import through the tree.

#include "EditorWindowFixture.h"

#include <QDateTime>

#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfig/Types/OvMachineConfigText.h"

#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/OvBackup.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

#include "Common/EkGlobalUtilities.h"

#include "Common/Gui/RBasePalette.h"

#include "OvOpenedFileDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>


TEST_F(TEditorWindowFixture, OpensInOneTransactionAndClosesAtOnceWithoutChanges)
{
    EXPECT_TRUE(Window->InEditMode());
    EXPECT_TRUE(Global->InEditMode());
    EXPECT_TRUE(Window->ToolPalette()->InEditMode());
    EXPECT_EQ(Window->FileNamePaneText(0), "Sample.OvTCF   ");
    EXPECT_EQ(Window->FileNamePaneText(2), "Sample.OvMDF   ");
    QTreeWidget *tree = Window->MachineTree()->TreeView();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_GE(tree->topLevelItem(0)->childCount(), 4); // the units of the sample
    Window->show();
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_FALSE(Window->InEditMode());
    EXPECT_FALSE(Global->InEditMode());
}

TEST_F(TEditorWindowFixture, CloseQueryNoRestoresMachineAndFileNames)
{
    ICfgToolHost *place = FittedPlace();
    ASSERT_NE(place, nullptr);
    const QStringList fitting = Fitting();
    ASSERT_TRUE(ClickNode(dynamic_cast<IInterface *>(place)));
    Window->MachineTree()->UpdateActions();
    ASSERT_TRUE(Window->MachineTree()->RemoveToolAction()->isEnabled());
    Window->MachineTree()->RemoveToolAction()->trigger();
    EXPECT_EQ(place->GetAbstractTool(), nullptr);
    Machines->SetConfigFileName(Conf("Other.OvTCF"));
    Window->show();

    // Cancel keeps the window and the transaction.
    Answer = QMessageBox::Cancel;
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_EQ(Asked[0], "Die Maschinenkonfiguration wurde noch nicht gespeichert.\n\rMöchten Sie speichern?");
    EXPECT_TRUE(Window->InEditMode());

    Answer = QMessageBox::No;
    EXPECT_TRUE(Window->close());
    EXPECT_FALSE(Window->InEditMode());
    EXPECT_EQ(Machines->ConfigFileName(), Conf("Sample.OvTCF"));
    EXPECT_EQ(Machines->MachineFileName(), Conf("Sample.OvMDF"));
    EXPECT_EQ(Fitting(), fitting);
}

TEST_F(TEditorWindowFixture, SaveWritesMachinePaletteAndFitting)
{
    ICfgToolHost *place = FittedPlace();
    ASSERT_NE(place, nullptr);
    const QString placeId = Supports<IIdentifier>(dynamic_cast<IInterface *>(place))->GetIdentifier();
    place->SetAbstractTool(nullptr);
    Global->Machine()->SetMachineName(QStringLiteral("Gespeichert"));
    const int fittedBefore = Fitting().size();
    Window->SaveAction()->trigger();
    EXPECT_EQ(Fitting().size(), fittedBefore);
    EXPECT_TRUE(Window->InEditMode()); // a new transaction after the save
    EXPECT_FALSE(Window->IsModified());

    // What was written is what the window holds: the fitting without the removed tool,
    // the renamed machine, and the palette.
    QFile fittingFile(Conf("Sample.OvTCF"));
    ASSERT_TRUE(fittingFile.open(QIODevice::ReadOnly));
    const QStringList lines = ToolFittingLines(fittingFile.readAll(), fittingFile.fileName());
    EXPECT_EQ(lines, Fitting());
    EXPECT_TRUE(lines.filter(QRegularExpression("^" + QRegularExpression::escape(placeId) + "=")).isEmpty())
        << lines.join('\n').toStdString();
    EXPECT_EQ(LoadMachineFile(Conf("Sample.OvMDF"))->MachineName(), "Gespeichert");
    EXPECT_GT(QFileInfo(Conf("Sample.OvTLS")).size(), 0);
    Window->show();
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(Asked.isEmpty());
}

// The configuration is edited below level 4 only: above (level 7 with no one logged in)
// every edit and OK of the window's dialogs is off, and so are the file commands that
// change or write the configuration; the window follows a change of the level while it
// is open. A save asked for at level 7 writes nothing.
TEST_F(TEditorWindowFixture, FileCommandsFollowTheEditingLevel)
{
    const QDateTime written = QFileInfo(Conf("Sample.OvMDF")).lastModified();
    Global->Machine()->SetMachineName(QStringLiteral("Nicht gespeichert"));
    for (const int level : { 2, 3, 4, 7, 0 }) {
        Access().SetAccessLevel(level);
        const bool may = level < 4;
        for (QAction *action : { Window->ClearAction(), Window->OpenAction(), Window->SaveAction(),
                                 Window->SaveAsAction() }) {
            EXPECT_EQ(action->isEnabled(), may) << level << " " << action->text().toStdString();
            EXPECT_EQ(action->toolTip().contains(QStringLiteral("Zugriffsstufe")), !may) << level;
        }
        EXPECT_TRUE(Window->ExitAction()->isEnabled()) << level;
        if (level == 7) {
            Window->SaveAction()->trigger();
            EXPECT_EQ(QFileInfo(Conf("Sample.OvMDF")).lastModified(), written);
            EXPECT_NE(LoadMachineFile(Conf("Sample.OvMDF"))->MachineName(), QStringLiteral("Nicht gespeichert"));
        }
    }
    Answer = QMessageBox::No;
}

namespace
{
// Counts the machine's "data changed" news, which the job list follows.
class TMachineNews : public TEkNamedPersistent, public virtual INotifyMachine
{
public:
    void MachineDataChanged(IInterface *) override { ++Count; }
    int Count = 0;
};
} // namespace

// The rest of the program (the job list) hears of an edit as soon as it is taken: OK in a
// tool's dialog opened from the drawing, and a save; closing the window tells once more.
TEST_F(TEditorWindowFixture, OkAndSaveTellTheMachinesClientsWhileTheWindowIsOpen)
{
    RegisterConfigEditFrames();
    TMachineNews news;
    auto *machine = dynamic_cast<IInterface *>(Global->Machine());
    SetNotifyRegistration(machine, &news, true);
    // Whatever fails below, the window (closed by the fixture) no longer reaches them.
    const std::unique_ptr<void, std::function<void(void *)>> done(&news, [machine, &news](void *) {
        SetNotifyRegistration(machine, &news, false);
        UnregisterConfigEditFrames();
    });
    ICfgToolHost *place = FittedPlace();
    ASSERT_NE(place, nullptr);
    auto *tool = dynamic_cast<IInterface *>(place->GetAbstractTool());
    for (const bool ok : { false, true }) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFormCfgCustomEdit *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answered = true;
            (ok ? dialog->OkButton() : dialog->CancelButton())->click();
        });
        const int before = news.Count;
        EXPECT_EQ(Window->MachineDrawing()->EditTool(tool), ok);
        ASSERT_TRUE(answered) << ok;
        if (ok) {
            EXPECT_GT(news.Count, before);
        }
    }
    Global->Machine()->SetMachineName(QStringLiteral("Gespeichert"));
    int before = news.Count;
    Window->SaveAction()->trigger();
    EXPECT_EQ(news.Count, before + 1);
    before = news.Count;
    Window->show();
    EXPECT_TRUE(Window->close());
    EXPECT_GT(news.Count, before);
}

// A file that cannot be written is told with its name instead of ending the program;
// the window goes on editing, and its changes still count as not saved.
TEST_F(TEditorWindowFixture, ASaveThatFailsIsToldAndKeepsTheChanges)
{
    QStringList errors;
    Window->ShowError = [&errors](const QString &Text) { errors << Text; };
    const QString machineFile = Conf("Sample.OvMDF");
    ASSERT_TRUE(QFile::remove(machineFile));
    ASSERT_TRUE(QDir().mkdir(machineFile)); // no file that a save could replace
    Global->Machine()->SetMachineName(QStringLiteral("Nicht gespeichert"));

    Window->SaveAction()->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(machineFile)) << errors[0].toStdString();
    EXPECT_TRUE(Window->InEditMode());
    EXPECT_TRUE(Window->IsModified());

    // Closing asks; Yes fails once more and keeps the window open, No leaves it.
    Window->show();
    Answer = QMessageBox::Yes;
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(errors.size(), 2);
    EXPECT_TRUE(Window->InEditMode());
    Answer = QMessageBox::No;
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Asked.size(), 2);
    EXPECT_FALSE(Window->InEditMode());
}

namespace
{
QStringList RegisteredToolIds()
{
    QStringList ids;
    for (int i = 0; i < ToolRegister().ToolCount(); ++i)
        ids << ToolRegister().GetTool(i)->GetIdentifier();
    return ids;
}

// The flat machine and tool records generation reads from a machine, palette and fitting.
QStringList FlatMachineText(const QString &Machine, const QString &Tools, const QString &Fitting)
{
    TToolFileLoader loader;
    loader.LoadConfiguration(Machine, Tools, Fitting);
    TMachineConfig config;
    FillMachineConfig(config);
    loader.Clear();
    return MachineConfigText(config);
}

// The flat records generation reads from the configuration the program holds now.
QStringList LoadedMachineText()
{
    TMachineConfig config;
    FillMachineConfig(config);
    return MachineConfigText(config);
}

QByteArray FileBytes(const QString &Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every node of the window's tree, indented by its depth.
QStringList TreeTexts(TFormCfgEditor &Window)
{
    QTreeWidget *tree = Window.MachineTree()->TreeView();
    tree->expandAll();
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++depth;
        texts << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return texts;
}
} // namespace

// The window opened, closed and opened again in one program run shows the same
// configuration; saving it then and loading the files afresh gives it once more.
TEST_F(TEditorWindowFixture, ReopenSaveAndReloadKeepToolsIdentifiersAndTree)
{
    QStringList warnings;
    Tools->OnWarning = [&warnings](const QString &Text) { warnings << Text; };
    const QStringList ids = RegisteredToolIds();
    const QStringList fitting = Fitting();
    const QStringList tree = TreeTexts(*Window);
    ASSERT_GE(ids.size(), 3);
    ASSERT_GE(fitting.size(), 3);
    ASSERT_GE(tree.size(), 10);
    const auto reopen = [this] {
        Window->show();
        ASSERT_TRUE(Window->close());
        OpenWindow();
    };
    for (int round = 1; round <= 2; ++round) {
        reopen();
        EXPECT_EQ(RegisteredToolIds(), ids) << "round " << round;
        EXPECT_EQ(Fitting(), fitting) << "round " << round;
        EXPECT_EQ(TreeTexts(*Window), tree) << "round " << round;
        EXPECT_FALSE(Window->IsModified()) << "round " << round;
    }
    Window->SaveAction()->trigger();
    EXPECT_EQ(RegisteredToolIds(), ids);
    EXPECT_EQ(Fitting(), fitting);
    reopen();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_TRUE(Asked.isEmpty());

    // The saved files, loaded as a new program run loads them.
    Window.reset();
    Global.reset();
    Tools.reset();
    EXPECT_TRUE(RegisteredToolIds().isEmpty());
    // What generation sees (ovmachine dump): the same machine with the same tools as the
    // sample files themselves.
    const QString sample = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
    const QStringList original
        = FlatMachineText(sample + "Sample.OvMDF", sample + "Sample.OvTLS", sample + "Sample.OvTCF");
    EXPECT_GE(original.filter(QRegularExpression("^Tool ")).size(), 20);
    EXPECT_EQ(FlatMachineText(Conf("Sample.OvMDF"), Conf("Sample.OvTLS"), Conf("Sample.OvTCF")), original);
    Tools = std::make_unique<TGlobalToolPaletteStorage>(Machines.get());
    Tools->OnWarning = [&warnings](const QString &Text) { warnings << Text; };
    Global = std::make_unique<TGlobalMachine>(
        TGlobalMachine::TSettings { Machines.get(), {}, {}, {}, {} });
    ASSERT_NE(Global->Machine(), nullptr) << Global->LastError().toStdString();
    Window = std::make_unique<TFormCfgEditor>(TFormCfgEditor::TContext { Global.get(), Machines.get(), Tools.get() });
    EXPECT_EQ(RegisteredToolIds(), ids);
    EXPECT_EQ(Fitting(), fitting);
    EXPECT_EQ(TreeTexts(*Window), tree);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    QFile fittingFile(Conf("Sample.OvTCF"));
    ASSERT_TRUE(fittingFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(ToolFittingLines(fittingFile.readAll(), fittingFile.fileName()), fitting);
}

TEST_F(TEditorWindowFixture, SetupModeShowsHiddenUnitsAndIsOfferedToLevelsBelowThree)
{
    auto *machine = Global->Machine();
    TCustomAggregate *unit = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(machine), [&unit](IInterface *Obj) {
        if (auto *magazine = dynamic_cast<TCircularMagazine *>(Obj))
            unit = magazine;
    });
    ASSERT_NE(unit, nullptr);
    unit->SetEnabled(false);
    TFrCfgBaseTree *tree = Window->MachineTree();
    tree->LoadTree(dynamic_cast<IInterface *>(machine), false);
    EXPECT_FALSE(ClickNode(unit));
    tree->ConfigModeAction()->trigger();
    EXPECT_TRUE(tree->ConfigMode());
    EXPECT_TRUE(ClickNode(unit));
    tree->ConfigModeAction()->trigger();
    EXPECT_FALSE(ClickNode(unit));

    for (const int level : { 0, 2, 3, 5 }) {
        Access().SetAccessLevel(level);
        tree->UpdateActions();
        EXPECT_EQ(tree->ConfigModeAction()->isVisible(), level < 3) << level;
    }
    Answer = QMessageBox::No;
}

// The tree's export and import of a part ask for the file at the size of the program's
// other file dialogs (Qt's own opened at about 620 x 410 and cut the folder path): the
// export for a file to write, the import for an existing one; cancelled, nothing changes.
TEST_F(TEditorWindowFixture, TheTreesExportAndImportDialogsOpenAtTheFileDialogSize)
{
    Window->show();
    TFrCfgBaseTree *tree = Window->MachineTree();
    tree->SetConfigMode(true);
    tree->TreeView()->expandAll();
    TDrillingUnit *unit = nullptr;
    IInterface *saw = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Global->Machine()), [&](IInterface *Obj) {
        if (auto *u = dynamic_cast<TDrillingUnit *>(Obj))
            unit = u;
        if (dynamic_cast<TDrillingUnitSawSpindle *>(Obj))
            saw = Obj;
    });
    ASSERT_TRUE(unit && saw);
    const int before = unit->SubItemCount();
    const struct {
        const char *Command;
        IInterface *Node;
        QAction *Action;
        QFileDialog::AcceptMode Accept;
        QFileDialog::FileMode Mode;
    } cases[] = {
        { "export", saw, tree->ExportAction(), QFileDialog::AcceptSave, QFileDialog::AnyFile },
        { "import", dynamic_cast<IInterface *>(unit), tree->ImportAction(), QFileDialog::AcceptOpen,
            QFileDialog::ExistingFile },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        ASSERT_TRUE(ClickNode(c.Node));
        tree->UpdateActions();
        ASSERT_TRUE(c.Action->isVisible());
        const TOpenedFileDialog dialog = OpenedFileDialog([&c] { c.Action->trigger(); });
        ASSERT_TRUE(dialog.Opened);
        EXPECT_GE(dialog.Size.width(), LeastFileDialogSize().width());
        EXPECT_GE(dialog.Size.height(), LeastFileDialogSize().height());
        EXPECT_EQ(dialog.Accept, c.Accept);
        EXPECT_EQ(dialog.Mode, c.Mode);
    }
    EXPECT_EQ(unit->SubItemCount(), before);
    Answer = QMessageBox::No;
}

TEST_F(TEditorWindowFixture, ExportAndImportThroughTheTree)
{
    TFrCfgBaseTree *tree = Window->MachineTree();
    tree->SetConfigMode(true);
    TDrillingUnit *unit = nullptr;
    IInterface *saw = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Global->Machine()), [&](IInterface *Obj) {
        if (auto *u = dynamic_cast<TDrillingUnit *>(Obj))
            unit = u;
        if (dynamic_cast<TDrillingUnitSawSpindle *>(Obj))
            saw = Obj;
    });
    ASSERT_TRUE(unit && saw);
    ASSERT_TRUE(ClickNode(saw));
    tree->UpdateActions();
    ASSERT_TRUE(tree->ExportAction()->isVisible());
    const QString file = Dir.filePath("saw.OvAGG");
    tree->AskExportFileName = [&] { return file; };
    tree->ExportAction()->trigger();
    ASSERT_TRUE(QFile::exists(file));

    ASSERT_TRUE(ClickNode(unit));
    tree->UpdateActions();
    ASSERT_TRUE(tree->ImportAction()->isVisible());
    const int before = unit->SubItemCount();
    QStringList errors;
    tree->ShowError = [&](const QString &Text) { errors << Text; };
    tree->AskImportFileName = [&] { return file; };
    tree->ImportAction()->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(unit->SubItemCount(), before + 1);
    // The imported spindle got a new identifier and has the focus.
    auto *imported = Supports<IIdentifier>(tree->FocusedIntf());
    ASSERT_NE(imported, nullptr);
    EXPECT_NE(imported->GetIdentifier(), Supports<IIdentifier>(saw)->GetIdentifier());

    // A file naming a class outside the configuration changes nothing and is named.
    QFile foreign(Dir.filePath("foreign.OvAGG"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("object TDrillingUnitSawSpindle\r\n  object TCfgBaseAction\r\n  end\r\nend\r\n");
    foreign.close();
    ASSERT_TRUE(ClickNode(unit));
    tree->AskImportFileName = [&] { return Dir.filePath("foreign.OvAGG"); };
    tree->ImportAction()->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(Dir.filePath("foreign.OvAGG") + ": line 2")) << errors[0].toStdString();
    EXPECT_EQ(unit->SubItemCount(), before + 1);
    Answer = QMessageBox::No;
}

// Moving a tool with the tree's menus: remove it from place A, then choose it for place B
// from "Werkzeug auswählen", where the tool B holds is listed but disabled.
TEST_F(TEditorWindowFixture, SelectAToolForAnotherPlace)
{
    std::vector<IInterface *> fitted;
    ForEachInTree(dynamic_cast<IInterface *>(Global->Machine()), [&fitted](IInterface *Obj) {
        auto *host = Supports<ICfgToolHost>(Obj);
        if (host && host->GetAbstractTool() && Supports<IDrillTool>(dynamic_cast<IInterface *>(host->GetAbstractTool())))
            fitted.push_back(Obj);
    });
    ASSERT_GE(fitted.size(), 2u);
    auto *a = Supports<ICfgToolHost>(fitted[0]);
    auto *b = Supports<ICfgToolHost>(fitted[1]);
    IAbstractTool *moved = a->GetAbstractTool();
    TFrCfgBaseTree *tree = Window->MachineTree();
    ASSERT_TRUE(ClickNode(fitted[0]));
    tree->UpdateActions();
    tree->RemoveToolAction()->trigger();
    EXPECT_EQ(a->GetAbstractTool(), nullptr);

    ASSERT_TRUE(ClickNode(fitted[1]));
    tree->FillSelectToolMenu();
    QSet<QString> captions;
    QAction *choice = nullptr;
    QAction *own = nullptr;
    const QString movedCaption = Supports<IDisplayCaption>(dynamic_cast<IInterface *>(moved))->GetDisplayCaption();
    const QString ownCaption = Supports<IDisplayCaption>(dynamic_cast<IInterface *>(b->GetAbstractTool()))->GetDisplayCaption();
    int entries = 0;
    for (QAction *action : tree->SelectToolMenu()->actions()) {
        if (action->isSeparator())
            continue;
        ++entries;
        if (action->text() == movedCaption && !choice)
            choice = action;
        if (action->text() == ownCaption && !action->isEnabled())
            own = action;
    }
    EXPECT_GT(entries, 0);
    EXPECT_TRUE(tree->SelectToolMenu()->actions().last()->isSeparator());
    ASSERT_NE(choice, nullptr);
    EXPECT_NE(own, nullptr); // the tool B holds is listed, disabled
    choice->trigger();
    EXPECT_EQ(b->GetAbstractTool(), moved);
    EXPECT_TRUE(Window->IsModified());
    Answer = QMessageBox::No;
}

// The palette gets the room of a row of buttons, and every tool shows something: the
// sample's entries have neither caption nor picture and show their identifiers.
TEST_F(TEditorWindowFixture, ThePaletteShowsTheToolsOfItsPages)
{
    Window->show();
    QApplication::processEvents();
    TFrStoragePalette *palette = Window->ToolPalette();
    ASSERT_GE(palette->PageCount(), 1);
    const QList<TPaletteButton *> buttons = palette->GetToolBarOnPage(palette->Page(0))->Buttons();
    int onFirstPage = 0;
    for (TPaletteButton *button : buttons) {
        ++onFirstPage;
        EXPECT_FALSE(button->text().isEmpty() && button->icon().isNull()) << onFirstPage;
        EXPECT_TRUE(button->isVisible());
        // Fully inside the palette's height: the layout gave it room.
        const QRect inPalette(button->mapTo(palette, QPoint(0, 0)), button->size());
        EXPECT_GE(inPalette.top(), 0);
        EXPECT_LE(inPalette.bottom(), palette->height()) << palette->height();
    }
    EXPECT_EQ(onFirstPage, 16); // page 0 of the sample
    auto *first = qobject_cast<TCfgBaseToolAction *>(buttons.value(0) ? buttons[0]->defaultAction() : nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(buttons[0]->text(), first->Tool()->GetIdentifier());
    // A caption of its own replaces the identifier.
    first->setText(QStringLiteral("Dübel 5"));
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Dübel 5"));
    first->setText(QString());
    EXPECT_EQ(buttons[0]->text(), first->Tool()->GetIdentifier());
    Answer = QMessageBox::No;
}

// The menu bar: "Datei", then the program's languages, extras (shown once filled) and help.
TEST_F(TEditorWindowFixture, MenusOfTheWindow)
{
    QStringList titles;
    for (QMenuBar *bar : Window->findChildren<QMenuBar *>())
        for (QAction *menu : bar->actions())
            titles << menu->text();
    EXPECT_EQ(titles, QStringList({ "Datei", "Sprachen", "Extras", "Hilfe" }));
    EXPECT_EQ(Window->LanguageMenu()->objectName(), "MLanguage");
    EXPECT_EQ(Window->ExtrasMenu()->objectName(), "MExtras");
    // Without the program's global store and language manager (this test) nothing is
    // offered, and no menu stands there greyed: languages, extras and help are left out.
    EXPECT_FALSE(Window->LanguageMenu()->menuAction()->isVisible());
    EXPECT_FALSE(Window->ExtrasMenu()->menuAction()->isVisible());
    EXPECT_FALSE(Window->HelpMenu()->menuAction()->isVisible());
    for (QMenuBar *bar : Window->findChildren<QMenuBar *>())
        for (QAction *menu : bar->actions())
            EXPECT_TRUE(!menu->isVisible() || menu->isEnabled()) << menu->text().toStdString();
}

// "Fokussieren" shows the selected unit alone in the drawing; it is offered for the
// machine and its units only, also in the tree's menu.
TEST_F(TEditorWindowFixture, FocusTheDrawingOnAUnit)
{
    TFrCfgBaseTree *tree = Window->MachineTree();
    EXPECT_TRUE(tree->PopupMenu()->actions().contains(Window->DrawingFocusAction()));
    IInterface *machine = dynamic_cast<IInterface *>(Global->Machine());
    EXPECT_EQ(Window->DrawingFocus(), machine);
    ASSERT_GT(Supports<ISubStructure>(machine)->SubItemCount(), 0);
    IInterface *unit = Supports<ISubStructure>(machine)->GetSubItem(0);
    ASSERT_TRUE(ClickNode(unit));
    ASSERT_TRUE(Window->DrawingFocusAction()->isEnabled());
    const int machineItems = Window->MachineDrawing()->DisplayItemCount();
    Window->DrawingFocusAction()->trigger();
    EXPECT_EQ(Window->DrawingFocus(), unit);
    EXPECT_LT(Window->MachineDrawing()->DisplayItemCount(), machineItems);
    // A place below the unit: not offered.
    ICfgToolHost *place = FittedPlace();
    ASSERT_NE(place, nullptr);
    ASSERT_TRUE(ClickNode(dynamic_cast<IInterface *>(place)));
    EXPECT_FALSE(Window->DrawingFocusAction()->isEnabled());
    ASSERT_TRUE(ClickNode(machine));
    Window->DrawingFocusAction()->trigger();
    EXPECT_EQ(Window->DrawingFocus(), machine);
    EXPECT_EQ(Window->MachineDrawing()->DisplayItemCount(), machineItems);
}

// The cursor position over the drawing in millimetres; the wheel zooms the drawing over
// the whole window; Esc first ends the zoom mode, then closes.
TEST_F(TEditorWindowFixture, DrawingPositionWheelAndEscape)
{
    Window->resize(900, 650);
    Window->show();
    QApplication::processEvents();
    TFrCfgMachineDrawing *drawing = Window->MachineDrawing();
    QWidget *box = drawing->PaintBox();
    const QPoint at(box->width() / 3, box->height() / 2);
    QTest::mouseMove(box, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), box->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    const TVektor world = drawing->RealWorld().WindowToReal(at);
    EXPECT_EQ(Window->PositionText(),
              QStringLiteral("%1 : %2").arg(double(world.x), 0, 'f', 3).arg(double(world.y), 0, 'f', 3));

    // A turn of the wheel over the status bar zooms in.
    const TFRect before = drawing->RealWorld().VisiblePort();
    QWidget *status = Window->findChild<QWidget *>(QStringLiteral("FrameStatus"));
    ASSERT_NE(status, nullptr);
    // What reaches the window from a child that does not take the wheel.
    const QPointF inStatus = QPointF(status->mapTo(Window.get(), QPoint(10, 5)));
    QWheelEvent wheel(inStatus, Window->mapToGlobal(inStatus), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Window.get(), &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    const TFRect after = drawing->RealWorld().VisiblePort();
    EXPECT_LT(double(after.P2.x - after.P1.x), double(before.P2.x - before.P1.x)); // a smaller part, larger

    drawing->ActZooming()->trigger();
    ASSERT_TRUE(drawing->Zooming());
    QTest::keyClick(Window.get(), Qt::Key_Escape);
    EXPECT_FALSE(drawing->Zooming());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->InEditMode());
    QTest::keyClick(Window.get(), Qt::Key_Escape);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(Window->InEditMode());
}

// With the program's global store: its help commands in "Hilfe", and the shortcut of an
// enabled global command (here "show the editor") runs the command and closes the window.
TEST_F(TEditorWindowFixture, GlobalStoreCommandsAndShortcuts)
{
    TdmGlobalStore store(nullptr, Dir.filePath("A/bin/Prog"));
    QWidget editor;
    store.SetEditorForm(&editor);
    store.ActShowEditor->setShortcut(QKeySequence(Qt::Key_F9));
    int shown = 0;
    QObject::connect(store.ActShowEditor, &QAction::triggered, [&shown] { ++shown; });
    Window.reset();
    Window = std::make_unique<TFormCfgEditor>(TFormCfgEditor::TContext { Global.get(), Machines.get(), Tools.get() });
    Window->AskSave = [this](const QString &Text) {
        Asked << Text;
        return Answer;
    };
    EXPECT_TRUE(Window->HelpMenu()->actions().contains(store.ActHelpContents));
    EXPECT_TRUE(Window->HelpMenu()->actions().contains(store.ActInfo));
    Window->show();
    QApplication::setActiveWindow(Window.get());
    store.UpdateActions();
    ASSERT_TRUE(store.ActShowEditor->isEnabled());
    QTest::keyClick(Window.get(), Qt::Key_F8); // no command: nothing happens
    QApplication::processEvents();
    EXPECT_TRUE(Window->isVisible());
    QTest::keyClick(Window.get(), Qt::Key_F9);
    EXPECT_EQ(shown, 1); // at once
    QApplication::processEvents();
    EXPECT_FALSE(Window->isVisible()); // then the close query, here without changes
    EXPECT_FALSE(Window->InEditMode());
    EXPECT_TRUE(Asked.isEmpty());
    Window.reset(); // before the store
}

namespace
{
// The configuration files as they are on disk.
QList<QByteArray> FileContents(const QStringList &Files)
{
    QList<QByteArray> contents;
    for (const QString &name : Files) {
        QFile file(name);
        contents << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>"));
    }
    return contents;
}

// The names of the files whose content differs from Before.
QStringList ChangedFiles(const QStringList &Files, const QList<QByteArray> &Before)
{
    const QList<QByteArray> now = FileContents(Files);
    QStringList changed;
    for (qsizetype i = 0; i < Files.size(); ++i)
        if (now.value(i) != Before.value(i))
            changed << QFileInfo(Files[i]).fileName();
    return changed;
}
} // namespace

// Opening the window and leaving it with "Beenden" without an edit, twice, then what a
// table run does with the configuration (the tool server flushes the palette into its
// file and saves machine and fitting) leave every file as it was, byte for byte, and the
// router spindle in the tree. An edit saved later is written, each machine file in the
// form it was read in (the sample's text form, and a binary copy in the binary form).
TEST_F(TEditorWindowFixture, LeavingWithoutAnEditWritesNothingAndASaveKeepsTheFileForm)
{
    const QStringList files { Conf("Sample.OvMDF"), Conf("Sample.OvTLS"), Conf("Sample.OvTCF") };
    const QList<QByteArray> before = FileContents(files);
    ASSERT_TRUE(before[0].startsWith("object TStandardMachine"));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(TreeTexts(*Window).filter(QStringLiteral("Frässpindel")).size(), 1)
            << TreeTexts(*Window).join('\n').toStdString();
        Window->show();
        Window->ExitAction()->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(Window->isVisible());
        OpenWindow();
    }
    EXPECT_EQ(TreeTexts(*Window).filter(QStringLiteral("Frässpindel")).size(), 1);
    EXPECT_TRUE(Asked.isEmpty());
    Window.reset();
    // A table run: the palette flushed, machine and fitting saved.
    Tools->FlushItems();
    Global->SaveMachine(false);
    EXPECT_EQ(ChangedFiles(files, before), QStringList());

    // A change is written, in the form the file was read in.
    struct Case {
        const char *Form;
        bool Text;
    };
    for (const Case &c : { Case { "text", true }, Case { "binary", false } }) {
        SCOPED_TRACE(c.Form);
        if (!c.Text) {
            // A binary machine file, read afresh.
            SaveMachineFile(Conf("Sample.OvMDF"), *LoadMachineFile(Conf("Sample.OvMDF")), false);
            Global->Reload();
        }
        OpenWindow();
        Global->Machine()->SetMachineName(QStringLiteral("Gespeichert %1").arg(c.Form));
        Window->SaveAction()->trigger();
        const QByteArray written = FileContents({ Conf("Sample.OvMDF") })[0];
        EXPECT_EQ(MachineFileIsText(Conf("Sample.OvMDF")), c.Text);
        EXPECT_EQ(written.startsWith("TPF0"), !c.Text);
        EXPECT_EQ(LoadMachineFile(Conf("Sample.OvMDF"))->MachineName(), QStringLiteral("Gespeichert %1").arg(c.Form));
        // The palette and the fitting did not change: not written.
        EXPECT_EQ(ChangedFiles(files.mid(1), before.mid(1)), QStringList());
        Window->show();
        EXPECT_TRUE(Window->close());
        Window.reset();
    }
}

// "Nein" after a save that failed brings back the configuration as its files hold it:
// the edit that was never saved is gone, from the palette and from what generation
// reads (a drill of 5 mm changed to 7 mm stays 5 mm).
TEST_F(TEditorWindowFixture, NoAfterAFailedSaveBringsBackWhatTheFilesHold)
{
    QStringList errors;
    Window->ShowError = [&errors](const QString &Text) { errors << Text; };
    const QString toolFile = Conf("Sample.OvTLS");
    const QByteArray toolBytes = FileBytes(toolFile);
    ASSERT_TRUE(QFile::setPermissions(toolFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    auto *drill = qobject_cast<TDrillTool *>(ToolRegister().FindTool(QStringLiteral("BO_V01")));
    ASSERT_NE(drill, nullptr);
    ASSERT_EQ(drill->Diameter(), 5.0);
    const QStringList saved = LoadedMachineText();
    drill->SetDiameter(7);
    ASSERT_NE(LoadedMachineText(), saved); // generation sees the open edit
    EXPECT_TRUE(Window->IsModified());

    Window->SaveAction()->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(toolFile))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("schreibgeschützt")) << errors[0].toStdString();
    EXPECT_EQ(FileBytes(toolFile), toolBytes);
    EXPECT_TRUE(Window->IsModified());

    Window->show();
    Answer = QMessageBox::No;
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Asked.size(), 1);
    drill = qobject_cast<TDrillTool *>(ToolRegister().FindTool(QStringLiteral("BO_V01")));
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->Diameter(), 5.0);
    EXPECT_EQ(LoadedMachineText(), saved);
    // Opened again, the window shows the files' configuration with nothing to save.
    OpenWindow();
    EXPECT_FALSE(Window->IsModified());
    Window.reset();
    Global.reset();
    Tools.reset();
    EXPECT_EQ(FlatMachineText(Conf("Sample.OvMDF"), toolFile, Conf("Sample.OvTCF")), saved);
}

// The machine, tool and fitting files are kept when the user marked them read-only, as
// the settings file is, also for a user the system would let write them (root); the
// refusal names the file, and a save after the mark is lifted writes it.
TEST_F(TEditorWindowFixture, FilesMarkedReadOnlyAreRefusedByName)
{
    QStringList errors;
    Window->ShowError = [&errors](const QString &Text) { errors << Text; };
    struct TCase {
        const char *File;
        std::function<void()> Change;
    };
    int round = 0;
    const TCase cases[] = {
        { "Sample.OvMDF", [&] { Global->Machine()->SetMachineName(QStringLiteral("Geändert %1").arg(++round)); } },
        { "Sample.OvTLS",
          [&] {
              auto *drill = qobject_cast<TDrillTool *>(ToolRegister().FindTool(QStringLiteral("BO_V02")));
              ASSERT_NE(drill, nullptr);
              drill->SetDiameter(drill->Diameter() + 1);
          } },
        { "Sample.OvTCF", [&] { FittedPlace()->SetAbstractTool(nullptr); } },
    };
    const QFileDevice::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        const QString file = Conf(c.File);
        const QByteArray before = FileBytes(file);
        const QFileDevice::Permissions permissions = QFile::permissions(file);
        c.Change();
        ASSERT_TRUE(QFile::setPermissions(file, readOnly));
        errors.clear();
        Window->SaveAction()->trigger();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(file))) << errors[0].toStdString();
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_FALSE(QFile::permissions(file) & QFile::WriteOwner);
        ASSERT_TRUE(QFile::setPermissions(file, permissions));
        errors.clear();
        Window->SaveAction()->trigger();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_NE(FileBytes(file), before);
        EXPECT_FALSE(Window->IsModified());
    }
}

// The window fits the screen it opens on with everything it shows, the long notice of
// ovcfgeditor's copy included, wrapped over lines (and in its tool tip); before, the
// notice alone made the window wider than a 1280-pixel screen.
TEST_F(TEditorWindowFixture, TheWindowFitsTheScreenWithItsNotice)
{
    const QString notice = QStringLiteral("Bearbeitet wird eine Kopie von \"/home/bediener/Orvano/Konfiguration/Werk 2/"
                                          "Maschine Links\" in \"/home/bediener/.cache/ovcfgeditor/copy-AbCdEf/A/Conf\"; "
                                          "sie wird beim Beenden gelöscht.");
    Window->SetNotice(notice);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QApplication::processEvents();
    const QRect screen = Window->screen()->availableGeometry();
    EXPECT_LE(Window->minimumSizeHint().width(), screen.width());
    EXPECT_TRUE(screen.contains(Window->frameGeometry()))
        << Window->frameGeometry().width() << "x" << Window->frameGeometry().height() << " on " << screen.width()
        << "x" << screen.height();
    auto *label = Window->findChild<QLabel *>(QStringLiteral("StatusNotice"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->toolTip(), notice);
    EXPECT_LE(Window->mapFromGlobal(label->mapToGlobal(QPoint(label->width(), 0))).x(), Window->width());
    // And it is read whole in the window, not only in the tool tip: what a save keeps is
    // at its end.
    EXPECT_EQ(label->text(), notice);
    const QRect room = label->contentsRect();
    const QRect needed = label->fontMetrics().boundingRect(room, Qt::TextWordWrap, label->text());
    EXPECT_LE(needed.width(), room.width());
    EXPECT_LE(needed.height(), room.height()) << "needs " << needed.height() << " of " << room.height();
}

// "Datenrücksicherung" with the configuration loaded in the running program: every
// holder reads what the restore put back under the same names (the tool palette, the
// machine and its fitting, the editor window opened afterwards), and a save without an
// edit leaves the restored files as they are, byte for byte.
TEST_F(TEditorWindowFixture, ARestoreIsReadByEveryHolderAndASaveKeepsTheRestoredFiles)
{
    Window.reset();
    const QStringList files { Conf("Sample.OvMDF"), Conf("Sample.OvTLS"), Conf("Sample.OvTCF") };
    // The backup: the same files, with a drill described anew, the X axis shorter and one
    // tool no longer fitted.
    const QString saved = Dir.filePath("saved");
    ASSERT_TRUE(QDir(saved).mkpath("Conf"));
    const QList<QByteArray> before = FileContents(files);
    QString palette = QString::fromUtf16(reinterpret_cast<const char16_t *>(before[1].constData()), before[1].size() / 2);
    ASSERT_TRUE(palette.startsWith(QChar(0xFEFF)) || palette.startsWith(u'<'));
    ASSERT_TRUE(palette.contains("Dübelbohrer 5 rechts (V01)"));
    palette.replace("Dübelbohrer 5 rechts (V01)", "Zurückgesicherter Bohrer");
    QByteArray machine = before[0];
    ASSERT_TRUE(machine.contains("MaxPos = 3400.000000000000000000"));
    machine.replace("MaxPos = 3400.000000000000000000", "MaxPos = 3333.000000000000000000");
    QByteArray fitting = before[2];
    ASSERT_TRUE(fitting.contains("BK_V01=BO_V01\r\n"));
    fitting.replace("BK_V01=BO_V01\r\n", "");
    const QList<QByteArray> restored {
        machine, QByteArray(reinterpret_cast<const char *>(palette.utf16()), palette.size() * 2), fitting
    };
    for (int i = 0; i < files.size(); ++i) {
        QFile out(saved + "/Conf/" + QFileInfo(files[i]).fileName());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(restored[i]);
    }
    TBackupFolders from;
    from.CommonAppDir = saved;
    TBackupReporter quiet;
    ASSERT_EQ(WriteBackup(Dir.filePath("CONFIG.ZIP"), bkConfig, from, quiet).FileCount, 3);

    // The restore, as the restore form runs it: the files, then the configuration reloaded.
    TBackupFolders installation;
    installation.CommonAppDir = Dir.filePath("A");
    installation.CommonBaseDir = Dir.filePath("A");
    const TRestoreResult result = RestoreBackup(Dir.filePath("CONFIG.ZIP"), installation, quiet);
    ASSERT_EQ(result.Restored, 3);
    ASSERT_EQ(FileContents(files), restored);
    List->Reload();

    TAbstractTool *drill = ToolRegister().FindTool("BO_V01");
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->GetDescription(), "Zurückgesicherter Bohrer");
    ASSERT_NE(Global->Machine(), nullptr);
    EXPECT_EQ(Global->Machine()->GetAxis(0)->GetMaxPos(), 3333.0);
    // All of it, the changer spindle's magazine link too.
    EXPECT_TRUE(SameStreamContent(Global->Machine()->SaveToData(), LoadMachineFile(files[0])->SaveToData()));
    EXPECT_TRUE(Fitting().filter(QRegularExpression("^BK_V01=")).isEmpty()) << Fitting().join('\n').toStdString();

    OpenWindow();
    Window->show();
    QApplication::processEvents();
    const QList<TPaletteButton *> buttons
        = Window->ToolPalette()->GetToolBarOnPage(Window->ToolPalette()->Page(0))->Buttons();
    auto *first = qobject_cast<TCfgBaseToolAction *>(buttons.value(0) ? buttons[0]->defaultAction() : nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Tool()->GetDescription(), "Zurückgesicherter Bohrer");
    EXPECT_FALSE(Window->IsModified());
    Window->SaveAction()->trigger();
    Tools->FlushItems();
    Global->SaveMachine(false);
    EXPECT_EQ(ChangedFiles(files, restored), QStringList());
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(Asked.isEmpty());
}

// A restore checks every configuration file of the archive as the program reads it:
// an archive with a tool file that does not parse, or a machine or tool file cut off, is
// refused naming the file and the reason, before anything is replaced or asked; a good
// one is restored, and every holder reads it again without a failure.
TEST_F(TEditorWindowFixture, ARestoreRefusesAnArchiveWhoseConfigurationDoesNotRead)
{
    Window.reset();
    const QStringList files { Conf("Sample.OvMDF"), Conf("Sample.OvTLS"), Conf("Sample.OvTCF") };
    const QList<QByteArray> original = FileContents(files);
    QByteArray machine = original[0];
    ASSERT_TRUE(machine.contains("MaxPos = 3400.000000000000000000"));
    machine.replace("MaxPos = 3400.000000000000000000", "MaxPos = 3333.000000000000000000");
    struct TCase {
        const char *What;
        QList<QByteArray> Contents; // machine, tools, fitting
        const char *Named; // the file the refusal names; null: restored
    };
    const TCase cases[] = {
        { "a tool file of zeros", { original[0], QByteArray(3 * 1024 * 1024, '\0'), original[2] }, "Conf/Sample.OvTLS" },
        { "a tool file cut off", { original[0], original[1].left(original[1].size() / 2), original[2] },
            "Conf/Sample.OvTLS" },
        { "a machine file cut off", { machine.left(machine.size() / 2), original[1], original[2] },
            "Conf/Sample.OvMDF" },
        { "a good archive", { machine, original[1], original[2] }, nullptr },
    };
    TRestoreReaders readers = StandardRestoreReaders();
    AddMachineRestoreReaders(readers);
    TBackupFolders installation;
    installation.CommonAppDir = Dir.filePath("A");
    installation.CommonBaseDir = Dir.filePath("A");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const QString saved = Dir.filePath("saved");
        ASSERT_TRUE(QDir(saved).mkpath("Conf"));
        for (int i = 0; i < files.size(); ++i) {
            QFile out(saved + "/Conf/" + QFileInfo(files[i]).fileName());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.Contents[i]);
        }
        TBackupFolders from;
        from.CommonAppDir = saved;
        TBackupReporter quiet;
        QFile::remove(Dir.filePath("CONFIG.ZIP"));
        ASSERT_EQ(WriteBackup(Dir.filePath("CONFIG.ZIP"), bkConfig, from, quiet).FileCount, 3);
        struct TAsking : TBackupReporter {
            int Asked = 0;
            TOverwriteAnswer AskOverwrite(const QString &) override
            {
                ++Asked;
                return oaAll;
            }
        } reporter;
        if (c.Named) {
            try {
                RestoreBackup(Dir.filePath("CONFIG.ZIP"), installation, reporter, readers);
                ADD_FAILURE() << "not refused";
            } catch (const EBackupError &e) {
                EXPECT_TRUE(e.Message().startsWith(Dir.filePath("CONFIG.ZIP") + ": " + c.Named))
                    << e.Message().toStdString();
                EXPECT_GT(e.Message().size(), (Dir.filePath("CONFIG.ZIP") + ": " + c.Named).size() + 5)
                    << e.Message().toStdString();
            }
            EXPECT_EQ(reporter.Asked, 0);
            EXPECT_EQ(FileContents(files), original);
            continue;
        }
        const TRestoreResult result = RestoreBackup(Dir.filePath("CONFIG.ZIP"), installation, reporter, readers);
        EXPECT_EQ(result.Restored, 3);
        EXPECT_EQ(FileContents(files), c.Contents);
        EXPECT_EQ(List->Reload(), QStringList());
        ASSERT_NE(Global->Machine(), nullptr);
        EXPECT_EQ(Global->Machine()->GetAxis(0)->GetMaxPos(), 3333.0);
        EXPECT_NE(ToolRegister().FindTool("BO_V01"), nullptr);
    }
}

// A machine read anew while the old one is still held (as after a restore) links its
// changer spindle to its own magazine, not to the old machine's magazine of that
// identifier: the link outlives the old machine, and a save after an edit writes it.
TEST_F(TEditorWindowFixture, AMachineReadAgainKeepsTheMagazineItsChangerSpindleNames)
{
    Window.reset();
    const auto changerOf = [](TAbstractMachine *Machine) {
        TChgSpindle *found = nullptr;
        ForEachInTree(dynamic_cast<IInterface *>(Machine), [&found](IInterface *Obj) {
            if (auto *spindle = dynamic_cast<TChgSpindle *>(Obj); spindle && !found)
                found = spindle;
        });
        return found;
    };
    const auto liesIn = [](TAbstractMachine *Machine, IMagazine *Magazine) {
        bool found = false;
        ForEachInTree(dynamic_cast<IInterface *>(Machine),
            [&found, Magazine](IInterface *Obj) { found = found || SameObject(Obj, Magazine); });
        return found;
    };
    const auto magazineIds = [](TChgSpindle *Spindle) {
        QStringList ids;
        for (int i = 0; i < Spindle->MagazineCount(); ++i)
            ids << Supports<IIdentifier>(Spindle->Magazine(i))->GetIdentifier();
        return ids;
    };
    TAbstractMachine *old = Global->Machine();
    ASSERT_NE(changerOf(old), nullptr);
    ASSERT_EQ(magazineIds(changerOf(old)), QStringList { "MAG_1" });

    // The configuration read anew, as the restore form has it read after a restore.
    List->Reload();
    // (The new machine may take the freed one's address: only its links are compared.)
    TAbstractMachine *machine = Global->Machine();
    TChgSpindle *changer = changerOf(machine);
    ASSERT_NE(changer, nullptr);
    ASSERT_EQ(magazineIds(changer), QStringList { "MAG_1" });
    EXPECT_TRUE(liesIn(machine, changer->Magazine(0)));

    // An edit saved: the file names the magazine, and the machine read back from it links
    // its own magazine.
    auto *axis = dynamic_cast<TMachineAxis *>(machine->GetAxis(0));
    ASSERT_NE(axis, nullptr);
    axis->SetMaxPos(3333.0);
    Global->SaveMachine(false);
    QFile file(Conf("Sample.OvMDF"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("MaxPos = 3333.0"));
    EXPECT_TRUE(text.contains(QRegularExpression("Magazines = \\(\\s*'MAG_1'\\)"))) << text.toStdString();
    const std::unique_ptr<TAbstractMachine> back = LoadMachineFile(Conf("Sample.OvMDF"));
    TChgSpindle *backChanger = changerOf(back.get());
    ASSERT_NE(backChanger, nullptr);
    ASSERT_EQ(magazineIds(backChanger), QStringList { "MAG_1" });
    EXPECT_TRUE(liesIn(back.get(), backChanger->Magazine(0)));
}

// A restored tool or machine file that cannot be read is reported, and nothing the
// program still holds is written over it: a save is refused with the reason.
TEST_F(TEditorWindowFixture, ARestoredFileThatCannotBeReadIsNeverWrittenOver)
{
    Window.reset();
    const QByteArray damaged = "object TStandardMachine\r\n  Axes = <\r\n";
    for (const QString &name : { Conf("Sample.OvMDF"), Conf("Sample.OvTLS") }) {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged);
    }
    QStringList reported;
    Tools->OnError = [&reported](const QString &Message) { reported << Message; };
    Global->OnError = [&reported](const QString &Message) { reported << Message; };
    // The reload says what it could not read: a restore is then no success.
    const QStringList unread = List->Reload();
    EXPECT_EQ(unread.filter("Sample.OvTLS").size(), 1) << unread.join('\n').toStdString();
    EXPECT_FALSE(unread.filter("Sample.OvMDF").isEmpty()) << unread.join('\n').toStdString();
    EXPECT_EQ(reported.filter("Sample.OvTLS").size(), 1) << reported.join('\n').toStdString();
    EXPECT_FALSE(reported.filter("Sample.OvMDF").isEmpty()) << reported.join('\n').toStdString();
    EXPECT_FALSE(Tools->ReloadError().isEmpty());
    EXPECT_THROW(Tools->SaveStorage(Conf("Sample.OvTLS")), Exception);
    EXPECT_THROW(Global->SaveToFile(), Exception);
    EXPECT_THROW(Global->SaveConfiguration(false), Exception);
    EXPECT_EQ(FileContents({ Conf("Sample.OvMDF"), Conf("Sample.OvTLS") }), QList<QByteArray>({ damaged, damaged }));
}

// Opening every tool's "Werkzeugbeschreibung" and leaving it with Abbruch changes
// nothing: the window does not ask to save, and a save writes no file.
TEST_F(TEditorWindowFixture, OpeningAndCancellingEveryToolDialogChangesNothing)
{
    const QStringList files { Conf("Sample.OvMDF"), Conf("Sample.OvTLS"), Conf("Sample.OvTCF") };
    const QList<QByteArray> before = FileContents(files);
    QList<TCfgBaseToolAction *> actions;
    for (QObject *child : Tools->ItemOwner()->children())
        if (auto *action = qobject_cast<TCfgBaseToolAction *>(child))
            actions << action;
    ASSERT_GT(actions.size(), 10);
    RegisterConfigEditFrames();
    struct TUnregister {
        ~TUnregister() { UnregisterConfigEditFrames(); }
    } unregister;
    for (TCfgBaseToolAction *action : actions) {
        SCOPED_TRACE(action->objectName().toStdString());
        TFormCfgEditAction dialog;
        dialog.Run = [](QDialog *D) {
            D->show();
            QCoreApplication::processEvents();
            D->hide();
            return int(QDialog::Rejected);
        };
        const QStringList fittingBefore = Fitting();
        EXPECT_FALSE(dialog.EditData(action, 0, 0));
        EXPECT_FALSE(Window->IsModified());
        EXPECT_EQ(Fitting(), fittingBefore);
    }
    Window->show();
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join('\n').toStdString();
    Window.reset();
    Tools->FlushItems();
    Global->SaveMachine(false);
    EXPECT_EQ(ChangedFiles(files, before), QStringList());
}

// The machine configuration (F11) follows the level and the control as the settings do.
// The program's command opens it only for a user the control let in at level 0 to 3: not
// at level 7 (nobody logged in), not at level 4, not while no control answers, and the
// greyed command says why. Opened at level 2 and edited, then the log-in ends (level 7),
// or the control stops answering, or both as a lost link does: the tree, the palette, the
// drawing's tool moves and every save are locked with the reason; the close question's
// "Ja" writes nothing, says why and keeps the window open with its changes, which "Nein"
// then drops. The machine, tool and fitting files stay as they were, byte for byte, and
// so does what a restart reads from them. The level back, the window opens again.
TEST_F(TEditorWindowFixture, TheLevelOrTheControlGoingLocksTheWindowAndSavesNothing)
{
    const QStringList files { Conf("Sample.OvMDF"), Conf("Sample.OvTLS"), Conf("Sample.OvTCF") };
    const QList<QByteArray> before = FileContents(files);
    Window.reset();
    TdmGlobalStore store(nullptr, Dir.filePath("A/bin/Prog"));
    const TGlobalStoreForms forms = GlobalStoreForms();
    struct TFormsBack {
        TGlobalStoreForms Forms;
        ~TFormsBack() { GlobalStoreForms() = Forms; }
    } formsBack { forms };
    int opened = 0;
    QStringList told;
    std::function<void(TFormCfgEditor &)> whileOpen;
    GlobalStoreForms().ConfigEditor = [&](QWidget *Parent) -> QDialog * {
        ++opened;
        auto *window = new TFormCfgEditor(
            TFormCfgEditor::TContext { Global.get(), Machines.get(), Tools.get() }, Parent);
        window->AskSave = [this](const QString &Text) {
            Asked << Text;
            return Answer;
        };
        window->ShowError = [&told](const QString &Text) { told << Text; };
        QTimer::singleShot(0, window, [window, &whileOpen] {
            if (whileOpen)
                whileOpen(*window);
            window->close();
        });
        return window;
    };
    const auto setLevel = [&store](int Level, bool Absent) {
        Access().SetAccessLevel(Level);
        store.SetControlAbsent(Absent);
        store.UpdateActions();
    };

    // Where the command does not open the window, it says why.
    struct TRefused {
        int Level;
        bool Absent;
        const char *Why;
    };
    for (const TRefused &c :
        { TRefused { 7, false, "(jetzt Stufe 7)" }, TRefused { 4, false, "(jetzt Stufe 4)" },
            TRefused { 2, true, "wenn die Steuerung antwortet" } }) {
        SCOPED_TRACE(c.Why);
        Access().SetAccessLevel(c.Level);
        store.SetControlAbsent(c.Absent);
        if (c.Absent)
            store.UpdateActions(); // the level alone is followed at once
        EXPECT_FALSE(store.ActEditMachine->isEnabled());
        EXPECT_TRUE(store.ActEditMachine->toolTip().contains(QString::fromUtf8(c.Why)))
            << store.ActEditMachine->toolTip().toStdString();
        store.EditConfig(); // asked for all the same (a key pressed as the level dropped)
        EXPECT_EQ(opened, 0);
    }

    struct TDrop {
        const char *What;
        int Level;
        bool Absent;
        const char *Why;
    };
    const TDrop drops[] = {
        { "the log-in ends", 7, false, "(jetzt Stufe 7)" },
        { "the control stops answering", 2, true, "wenn die Steuerung antwortet" },
        { "the link is lost", 7, true, "wenn die Steuerung antwortet" },
    };
    for (const TDrop &c : drops) {
        SCOPED_TRACE(c.What);
        setLevel(2, false);
        ASSERT_TRUE(store.ActEditMachine->isEnabled())
            << store.ActEditMachine->toolTip().toStdString();
        told.clear();
        Asked.clear();
        bool checked = false;
        whileOpen = [&](TFormCfgEditor &W) {
            EXPECT_TRUE(W.EditRefusal().isEmpty());
            EXPECT_TRUE(W.MachineTree()->isEnabled());
            EXPECT_TRUE(W.SaveAction()->isEnabled());
            // An edit of the machine and of its fitting, then the level or the control goes.
            Global->Machine()->SetMachineName(QStringLiteral("Nicht gespeichert"));
            ICfgToolHost *place = FittedPlace();
            ASSERT_NE(place, nullptr);
            place->SetAbstractTool(nullptr);
            ASSERT_TRUE(W.IsModified());
            setLevel(c.Level, c.Absent);
            const QString why = QString::fromUtf8(c.Why);
            EXPECT_TRUE(W.EditRefusal().contains(why)) << W.EditRefusal().toStdString();
            const auto *notice = W.findChild<QLabel *>(QStringLiteral("StatusEditLock"));
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(notice->isVisible());
            EXPECT_TRUE(notice->text().contains(why)) << notice->text().toStdString();
            EXPECT_FALSE(W.MachineTree()->isEnabled());
            EXPECT_FALSE(W.ToolPalette()->isEnabled());
            EXPECT_TRUE(W.MachineDrawing()->ReadOnly());
            EXPECT_FALSE(W.MachineDrawing()->ToolRemoveAction()->isEnabled());
            for (QAction *action :
                { W.ClearAction(), W.OpenAction(), W.SaveAction(), W.SaveAsAction() })
                EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
            EXPECT_TRUE(W.ExitAction()->isEnabled());
            // "Ja" at that moment: nothing written, told why, the window stays with its
            // changes.
            Answer = QMessageBox::Yes;
            EXPECT_FALSE(W.close());
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(
                told[0].contains(QStringLiteral("nicht gespeichert")) && told[0].contains(why))
                << told[0].toStdString();
            EXPECT_EQ(ChangedFiles(files, before), QStringList());
            EXPECT_TRUE(W.isVisible());
            EXPECT_TRUE(W.InEditMode());
            EXPECT_TRUE(W.IsModified());
            // The level (the control) back: the window opens again; then "Nein" drops
            // the changes.
            setLevel(2, false);
            EXPECT_TRUE(W.EditRefusal().isEmpty());
            EXPECT_TRUE(W.MachineTree()->isEnabled());
            EXPECT_TRUE(W.SaveAction()->isEnabled());
            EXPECT_FALSE(notice->isVisible());
            setLevel(c.Level, c.Absent);
            Answer = QMessageBox::No;
            checked = true;
        };
        store.ActEditMachine->trigger();
        EXPECT_EQ(opened, 1);
        opened = 0;
        ASSERT_TRUE(checked);
        EXPECT_EQ(Asked.size(), 2);
        EXPECT_FALSE(Global->InEditMode());
        EXPECT_NE(Global->Machine()->MachineName(), QStringLiteral("Nicht gespeichert"));
        EXPECT_EQ(ChangedFiles(files, before), QStringList());
    }
    whileOpen = nullptr;
    setLevel(2, false);
    // A restart reads the configuration as it was.
    Global.reset();
    Tools.reset();
    const QString sample = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
    EXPECT_EQ(FlatMachineText(Conf("Sample.OvMDF"), Conf("Sample.OvTLS"), Conf("Sample.OvTCF")),
        FlatMachineText(sample + "Sample.OvMDF", sample + "Sample.OvTLS", sample + "Sample.OvTCF"));
    EXPECT_EQ(ChangedFiles(files, before), QStringList());
}
