// The editor window's graphic comes from the graphic class slot: filled once (a second
// filling is refused), the class's frame is the one the window shows, and a graphic
// replaced at run time shows the current document and works for the module and the CAD
// handler in place of the old one.

#include "CAD/DCadHandler.h"
#include "Common/EkCommon.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

namespace
{

// A graphic class of its own, counting the frames made.
class TFrCountedGraphic : public TFrEditor3DGraphic
{
public:
    explicit TFrCountedGraphic(QWidget *Parent)
        : TFrEditor3DGraphic(Parent)
    {
        ++Made;
    }
    static inline int Made = 0;
};

class EditorGraphicClassTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        ClearEditorGraphicClass();
        TFrCountedGraphic::Made = 0;
        MakeEditor();
    }
    void TearDown() override
    {
        CloseEditor();
        ClearEditorGraphicClass();
        EditorWindowEnvTest::TearDown();
    }
    void MakeWindow() { OpenWindow(1000, 900); }
};

} // namespace

TEST_F(EditorGraphicClassTest, TheSlotIsFilledOnceAndTheWindowShowsItsClass)
{
    const auto counted = [](QWidget *Parent) -> TFrEditor3DGraphic * {
        return new TFrCountedGraphic(Parent);
    };
    EXPECT_FALSE(EditorGraphicClassRegistered());
    RegisterEditorGraphicClass(counted);
    EXPECT_THROW(RegisterEditorGraphicClass(counted), EAssertionFailed);
    MakeWindow();
    EXPECT_EQ(TFrCountedGraphic::Made, 1);
    EXPECT_NE(dynamic_cast<TFrCountedGraphic *>(&FWindow->Graphic()), nullptr);

    // Left empty, the first graphic fills the slot with the standard graphic; a later
    // filling is refused all the same.
    FWindow.reset();
    ClearEditorGraphicClass();
    MakeWindow();
    EXPECT_TRUE(EditorGraphicClassRegistered());
    EXPECT_EQ(dynamic_cast<TFrCountedGraphic *>(&FWindow->Graphic()), nullptr);
    EXPECT_THROW(RegisterEditorGraphicClass(counted), EAssertionFailed);
}

TEST_F(EditorGraphicClassTest, AReplacedGraphicShowsTheDocumentAndServesModuleAndHandler)
{
    RegisterEditorGraphicClass([](QWidget *Parent) -> TFrEditor3DGraphic * {
        return new TFrCountedGraphic(Parent);
    });
    MakeWindow();
    FModule->AktZelvDoc()->ItemPlatte()->SetSize(600, 400, 19);
    QPointer<TFrEditor3DGraphic> old = &FWindow->Graphic();
    const auto shown = old->Drawer().ZelvDoc();
    ASSERT_TRUE(shown);

    FWindow->ReplaceGraphic();
    EXPECT_EQ(TFrCountedGraphic::Made, 2);
    EXPECT_TRUE(old.isNull()); // the old frame is gone
    TFrEditor3DGraphic &fresh = FWindow->Graphic();
    EXPECT_TRUE(fresh.isVisible());
    EXPECT_TRUE(fresh.EditorConnected());
    EXPECT_EQ(fresh.Drawer().ZelvDoc(), shown);
    EXPECT_EQ(FHandler->EditorConstructGraphic(), &fresh.State());
    QMenu *drill = FWindow->Menu(QStringLiteral("Bohren"));
    ASSERT_NE(drill, nullptr);
    EXPECT_FALSE(drill->actions().isEmpty());

    // The CAD handler drives the new graphic: a construction puts it into construction
    // mode, Esc ends it.
    FHandler->ExecuteConstruct(*FHandler->FindAction(QStringLiteral("Linie 2P")));
    EXPECT_EQ(fresh.State().State(), TEditorGraphicStateKind::Construct);
    FHandler->HandleKey(27);
    EXPECT_EQ(fresh.State().State(), TEditorGraphicStateKind::Select);
    // The module hands a new document to the new graphic (and none to the freed one).
    FModule->AddDoc();
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh.Drawer().ZelvDoc(), FModule->OpenDocs().CurrentDoc());
    EXPECT_NE(fresh.Drawer().ZelvDoc(), shown);
}

TEST_F(EditorGraphicClassTest, ADisconnectedWindowStaysDisconnectedAfterAReplacement)
{
    MakeWindow();
    FWindow->SetEditorConnected(false);
    FWindow->ReplaceGraphic();
    EXPECT_FALSE(FWindow->Graphic().EditorConnected());
    EXPECT_EQ(FHandler->EditorConstructGraphic(), nullptr);
    FWindow->SetEditorConnected(true);
    EXPECT_EQ(FHandler->EditorConstructGraphic(), &FWindow->Graphic().State());
}
