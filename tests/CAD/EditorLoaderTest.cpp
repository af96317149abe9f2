// The editor in the main program's loader: the document file dialogs, the editor module,
// the CAD handler and the window take their steps (the trace names stay those of the
// stand-ins), the window is the store's editor screen and the main form without an
// edition, a forwarded command line opens its documents in new tabs, and everything is
// gone after the shutdown.

#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Platform/OvSingleInstance.h"
#include "ZelvDoc/Gui/DZelvDocFileDialogs.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QAction>
#include <QFileDialog>
#include <gtest/gtest.h>

namespace
{

class EditorLoaderTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FileFilterList();
        RegisterModuleStubs();
        RegisterEditorModules();
        SetLoaderTrace([this](const QString &Text) { Log << Text; });
    }
    void TearDown() override
    {
        SetLoaderTrace({});
        RegisterModuleStubs(); // the stand-ins again for whoever starts a loader next
        ZelvDocEnvTest::TearDown();
    }
    QStringList Log;
};

} // namespace

TEST_F(EditorLoaderTest, TheRealEditorTakesItsStepsAndOpensForwardedDocuments)
{
    auto doc = TZelvDoc::CreateInterfaced();
    doc->ItemPlatte()->SetSize(700, 300, 19);
    const QString file = DataDir() + QStringLiteral("/b c.ldf");
    ASSERT_TRUE(doc->SaveToFile(file));
    {
        TdmLoader loader;
        loader.StartUp();
        const QStringList created = Log.filter(QStringLiteral("create T"));
        for (const char *name :
            { "TdmZelvDocFileDialogs", "TdmOrvanoEditor", "TdmCadHandler", "TOrvanoEditor" })
            EXPECT_EQ(created.count(QStringLiteral("create ") + QLatin1String(name)), 1) << name;
        EXPECT_LT(created.indexOf(QStringLiteral("create TdmOrvanoEditor")),
            created.indexOf(QStringLiteral("create TdmCadHandler")));
        ASSERT_NE(dmOrvanoEditor, nullptr);
        ASSERT_NE(dmCadHandler, nullptr);
        ASSERT_NE(dmZelvDocFileDialogs, nullptr);
        EXPECT_EQ(dmOrvanoEditor, TdmOrvanoEditor::Instance());
        EXPECT_EQ(dmCadHandler, TdmCadHandler::Instance());
        // Without an edition the editor window is the main form, and the store's screen.
        ASSERT_NE(OrvanoEditor, nullptr);
        EXPECT_EQ(loader.MainForm(), OrvanoEditor);
        TdmGlobalStore *store = TdmGlobalStore::Instance();
        ASSERT_NE(store, nullptr);
        store->UpdateActions();
        EXPECT_TRUE(store->ActShowEditor->isVisible());

        // F11 runs the store's machine editor as long as the store offers it, with the
        // drawing's hints off meanwhile and on again afterwards.
        QAction *editMachine = dmOrvanoEditor->Action(QStringLiteral("ActEditMachine"));
        ASSERT_NE(editMachine, nullptr);
        EXPECT_EQ(editMachine->shortcut(), QKeySequence(Qt::Key_F11));
        QObject::disconnect(store->ActEditMachine, nullptr, store, nullptr);
        bool hintsWhileOpen = true;
        int opened = 0;
        QObject::connect(store->ActEditMachine, &QAction::triggered, [&] {
            ++opened;
            hintsWhileOpen = OrvanoEditor->Graphic().State().DisplayHints();
        });
        for (const bool offered : { false, true }) {
            store->ActEditMachine->setVisible(offered);
            store->ActEditMachine->setEnabled(offered);
            dmOrvanoEditor->UpdateActions();
            EXPECT_EQ(editMachine->isVisible(), offered);
            EXPECT_EQ(editMachine->isEnabled(), offered);
        }
        editMachine->trigger();
        EXPECT_EQ(opened, 1);
        // F9 shows the store's job list (nothing is modified: no question).
        QAction *callJoblist = dmOrvanoEditor->Action(QStringLiteral("ActCallJoblist"));
        ASSERT_NE(callJoblist, nullptr);
        EXPECT_EQ(callJoblist->shortcut(), QKeySequence(Qt::Key_F9));
        QObject::disconnect(store->ActShowJoblist, nullptr, store, nullptr);
        int joblists = 0;
        QObject::connect(store->ActShowJoblist, &QAction::triggered, [&] { ++joblists; });
        store->ActShowJoblist->setEnabled(true);
        callJoblist->trigger();
        EXPECT_EQ(joblists, 1);
        EXPECT_FALSE(hintsWhileOpen);
        EXPECT_TRUE(OrvanoEditor->Graphic().State().DisplayHints());

        // The module asks its file names through the document file dialogs.
        QStringList titles;
        dmZelvDocFileDialogs->OnExecute = [&titles, &file](QFileDialog &Dialog) {
            titles << Dialog.windowTitle();
            return QStringList { file };
        };
        dmOrvanoEditor->LoadFromFile(QString());
        EXPECT_EQ(titles.size(), 1);
        EXPECT_EQ(dmOrvanoEditor->OpenDocs().CurrentFileName(), file);

        // A forwarded command line: options and empty items are no documents. The
        // hidden editor comes forward with the documents (before, they opened unseen),
        // one already open shown in its tab; options alone leave it hidden.
        OrvanoEditor->hide();
        EXPECT_FALSE(OrvanoEditor->CopyData(0x1234, BuildCommandLineText({ file })));
        EXPECT_TRUE(OrvanoEditor->CopyData(cCommandLineTag, BuildCommandLineText({ QStringLiteral("-x") })));
        EXPECT_EQ(dmOrvanoEditor->OpenDocs().Count(), 1);
        EXPECT_FALSE(OrvanoEditor->isVisible());
        EXPECT_TRUE(OrvanoEditor->CopyData(
            cCommandLineTag, BuildCommandLineText({ QStringLiteral("-x"), QString(), file })));
        ASSERT_EQ(dmOrvanoEditor->OpenDocs().Count(), 1);
        EXPECT_EQ(dmOrvanoEditor->SelectedDocIndex(), 0);
        EXPECT_EQ(dmOrvanoEditor->AktZelvDoc()->ItemPanel()->DX(), 700);
        EXPECT_TRUE(OrvanoEditor->isVisible());
        // The program's own command line likewise.
        OrvanoEditor->hide();
        OrvanoEditor->OpenCommandLineDocuments({ QStringLiteral("-x") });
        EXPECT_FALSE(OrvanoEditor->isVisible());
        OrvanoEditor->OpenCommandLineDocuments({ QStringLiteral("-x"), file });
        EXPECT_TRUE(OrvanoEditor->isVisible());
        loader.ShutDown();
    }
    EXPECT_EQ(dmOrvanoEditor, nullptr);
    EXPECT_EQ(dmCadHandler, nullptr);
    EXPECT_EQ(OrvanoEditor, nullptr);
    EXPECT_EQ(dmZelvDocFileDialogs, nullptr);
    EXPECT_TRUE(Log.contains(QStringLiteral("destroy TOrvanoEditor")));
}
