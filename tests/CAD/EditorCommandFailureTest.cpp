// Editor commands outside the module's action list fail as those do: the failure is told
// with the command's caption and never leaves the event loop (which would end the
// program with every open document). Each command is made to fail where it reaches out:
// the item pane, the CAD handler's clients, the settings' clients, the palette's action
// dialog and the structure tree's delete handler.

#include "CAD/DCadHandler.h"
#include "CAD/OvCadTypes.h"
#include "Common/EkCommon.h"
#include "Common/Gui/RBasePalette.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "Editor/OvEditorSidePanes.h"
#include "Editor/OvEditorCadToolbars.h"
#include "Editor/REditorPalette.h"
#include "Editor/REditorStructure.h"
#include "EditorWindowTestKit.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Fails once (an Exception with a text of its own) wherever it is first asked while
// armed.
class TFailingClient : public TEkInterfacedObject,
                       public virtual IItemEditor,
                       public virtual IEditorItemHandler,
                       public virtual IConstructHintNotifier,
                       public virtual INotifySystemChange
{
public:
    mutable bool Armed = false;
    void Fail() const
    {
        if (Armed) {
            Armed = false;
            throw Exception(QStringLiteral("Fehler des Tests"));
        }
    }
    bool EditItem(TItemBase *) override { return false; }
    bool ItemEditorActive() const override
    {
        Fail();
        return false;
    }
    void SetItemEditorActive(bool) override { }
    bool CanEdit(TItemBase *) const override { return false; }
    void CancelEditItem() override { Fail(); }
    void ConstructHintChanged(const QString &) override { Fail(); }
    void SystemChanged(TGlbCfgSystem *) override { Fail(); }
};

// The editor's construction graphic, failing once where a snap mode changes the running
// construction while armed; everything else goes to the graphic it stands for.
class TFailingConstructGraphic : public TEkInterfacedObject, public virtual IEditorConstructGraphic
{
public:
    explicit TFailingConstructGraphic(IEditorConstructGraphic &Real)
        : FReal(Real)
    {
    }
    bool Armed = false;
    void SetEditorConstruct(IEditorConstruct *Value) override { FReal.SetEditorConstruct(Value); }
    void SetConstructState(bool Construct) override { FReal.SetConstructState(Construct); }
    void SetConstructCursor(int Cursor) override { FReal.SetConstructCursor(Cursor); }
    void DisableDrag() override
    {
        if (Armed) {
            Armed = false;
            throw Exception(QStringLiteral("Fehler des Tests"));
        }
        FReal.DisableDrag();
    }
    void EnableDrag() override { FReal.EnableDrag(); }
    IRealWorld *ConstructWorld() override { return FReal.ConstructWorld(); }
    ICadHelper *CadHelper() override { return FReal.CadHelper(); }

private:
    IEditorConstructGraphic &FReal;
};

class EditorCommandFailureTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowBoard(1000, 900, 600, 400);
        // The window anew with the program's own panes (the structure tree among them).
        FWindow.reset();
        RegisterEditorPanes();
        FWindow = std::make_unique<TOrvanoEditor>(*FModule, *FHandler);
        FWindow->resize(1000, 900);
        FWindow->show();
        FWindow->SetStructureVisible(true);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        FWindow.reset();
        EditorPaneFactories() = {};
        EditorWindowEnvTest::TearDown();
    }
};

// The first entry of the window's insert menus (an item class of the registry).
QAction *NewItemEntry(QWidget &Window)
{
    for (QAction *a : Window.findChildren<QAction *>())
        if (a->property("GroupIndex").isValid() && !a->isSeparator() && a->data().toInt() > 0)
            return a;
    return nullptr;
}

} // namespace

TEST_F(EditorCommandFailureTest, EachCommandTellsItsFailureWithItsCaption)
{
    TFailingClient failing;
    TFrEditor3DGraphic &graphic = FWindow->Graphic();
    TEditorCadToolbars &bars = graphic.CadToolbars();
    auto *structure = FWindow->findChild<TFrEditorStructure *>();
    ASSERT_NE(structure, nullptr);
    auto *palette = FWindow->findChild<TFrEditorPalette *>();
    ASSERT_NE(palette, nullptr);
    QStringList paletteErrors;
    palette->ShowError = [&paletteErrors](const QString &Text) { paletteErrors << Text; };
    ASSERT_FALSE(bars.ConstructButtons().empty());
    ASSERT_FALSE(bars.ModifierButtons().empty());

    // A snap button acts on a running construction: the first construction runs while
    // it is pressed, on a graphic that fails.
    IEditorConstructGraphic *realGraphic = FHandler->EditorConstructGraphic();
    ASSERT_NE(realGraphic, nullptr);
    TFailingConstructGraphic failingGraphic(*realGraphic);
    const auto armSnap = [&] {
        QAction *construct = bars.ConstructButtons().front();
        construct->trigger();
        if (!FHandler->Construct()) // it was down: the first press ended it
            construct->trigger();
        ASSERT_NE(FHandler->Construct(), nullptr);
        FHandler->SetEditorConstructGraphic(&failingGraphic);
        failingGraphic.Armed = true;
    };
    const auto disarmSnap = [&] {
        failingGraphic.Armed = false;
        FHandler->SetEditorConstructGraphic(realGraphic);
        bars.ConstructButtons().front()->trigger(); // released: the construction ends
        if (FHandler->Construct())
            FHandler->EndConstruct();
    };

    const struct TCommand {
        const char *Name;
        std::function<QAction *()> Action;
        // Where the failure is put in (undone after the case).
        std::function<void()> Arm, Disarm;
        QStringList *Told;
    } commands[] = {
        { "new-item menu", [&] { return NewItemEntry(*FWindow); },
            [&] { FModule->SetItemEditor(&failing); }, [&] { FModule->SetItemEditor(nullptr); }, &FQuiet.Messages },
        { "construct button", [&] { return bars.ConstructButtons().front(); },
            [&] { FHandler->AddClient(&failing); }, [&] { FHandler->RemoveClient(&failing); }, &FQuiet.Messages },
        { "first snap button", [&] { return bars.ModifierButtons().front(); }, armSnap, disarmSnap,
            &FQuiet.Messages },
        { "last snap button", [&] { return bars.ModifierButtons().back(); }, armSnap, disarmSnap,
            &FQuiet.Messages },
        { "structure tree Delete",
            [&] { return structure->Tree()->findChild<QAction *>(QStringLiteral("ActTreeDelete")); },
            [&] { structure->OnDeleteSelected = [] { throw std::runtime_error("Fehler des Tests"); }; },
            [&] { structure->OnDeleteSelected = nullptr; }, &FQuiet.Messages },
        { "palette: create an item", [&] { return palette->ActNewCreateItem; },
            [&] {
                palette->EditNewAction = [](QAction *, int, int) -> bool {
                    throw Exception(QStringLiteral("Fehler des Tests"));
                };
            },
            [] {}, &paletteErrors },
        { "palette: call a macro", [&] { return palette->ActNewCallMacro; }, [] {}, [] {}, &paletteErrors },
        { "3D view: transparent", [&] { return graphic.ActTransparent(); },
            [&] { GlbCfgSystem()->RegisterNotify(&failing); }, [&] { GlbCfgSystem()->DeregisterNotify(&failing); },
            &FQuiet.Messages },
        { "3D view: animated", [&] { return graphic.ActAnimated(); },
            [&] { GlbCfgSystem()->RegisterNotify(&failing); }, [&] { GlbCfgSystem()->DeregisterNotify(&failing); },
            &FQuiet.Messages },
        { "3D view: whole machine", [&] { return graphic.ActOnlyTools(); },
            [&] { GlbCfgSystem()->RegisterNotify(&failing); }, [&] { GlbCfgSystem()->DeregisterNotify(&failing); },
            &FQuiet.Messages },
        { "3D view: perspective", [&] { return graphic.ActPerspectiveView(); },
            [&] { GlbCfgSystem()->RegisterNotify(&failing); }, [&] { GlbCfgSystem()->DeregisterNotify(&failing); },
            &FQuiet.Messages },
    };
    for (const TCommand &c : commands) {
        SCOPED_TRACE(c.Name);
        QAction *action = c.Action();
        ASSERT_NE(action, nullptr);
        c.Arm();
        failing.Armed = true;
        c.Told->clear();
        action->setEnabled(true);
        action->trigger(); // a failure that got out would end this program
        failing.Armed = false;
        c.Disarm();
        QCoreApplication::processEvents();
        ASSERT_EQ(c.Told->size(), 1) << c.Told->join(u'|').toStdString();
        const QString caption = QString(action->text().isEmpty() ? action->toolTip() : action->text()).remove(u'&');
        EXPECT_FALSE(caption.isEmpty());
        EXPECT_EQ(c.Told->first(), caption + QStringLiteral(": Fehler des Tests"));
    }
    palette->EditNewAction = nullptr;
    EXPECT_TRUE(FWindow->isVisible());
}
