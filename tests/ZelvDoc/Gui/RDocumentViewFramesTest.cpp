// The document view frames: following the document's display changes, letting go of an
// old document, not invalidating themselves through their own rebuild, and the view-plane
// change with and without animation.

#include "ZelvDoc/Gui/R3DGraphic.h"
#include "ZelvDoc/Gui/RSimpleGraphic.h"

#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDoc/OvZelvDocDrawers.h"
#include "ZelvDocTestEnv.h"

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

class ViewFramesTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
    }
    static std::shared_ptr<TSimpleZelvDoc> Doc()
    {
        std::shared_ptr<TSimpleZelvDoc> doc = TSimpleZelvDoc::CreateInterfaced();
        doc->ItemPlatte()->SetSize(720, 560, 19);
        auto line = std::make_unique<TItemLine>();
        line->P0().SetRef({ 0, 100, 0 });
        line->P1().SetRef({ 700, 100, 0 });
        doc->AddItem(std::move(line), doc->ItemPlatte());
        return doc;
    }
    template <class F> static void Show(F &Frame)
    {
        Frame.resize(420, 320);
        Frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame));
    }
};

// Counts the rebuilds of the display lists and the animation's steps; a rebuild that
// itself reports a display change must not make the frame invalid again.
class TCounting3DGraphic : public TFr3DGraphic
{
public:
    void DrawDocument() override
    {
        ++Rebuilds;
        TFr3DGraphic::DrawDocument();
        if (NotifyWhileDrawing)
            NotifyDisplayChanged(nullptr);
    }
    void ShowAnimationStep() override
    {
        ++Steps;
        Matrices.push_back(RealWorld().ViewMatrix());
    }
    int Rebuilds = 0;
    int Steps = 0;
    bool NotifyWhileDrawing = false;
    std::vector<TMatrix4e> Matrices;
};

bool SameMatrix(const TMatrix4e &A, const TMatrix4e &B)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(double(A[r][c] - B[r][c])) > 1e-9)
                return false;
    return true;
}

} // namespace

TEST_F(ViewFramesTest, TheFlatViewFollowsItsDocumentUntilGivenAnother)
{
    auto doc = Doc();
    TFrSimpleGraphic frame;
    ASSERT_NO_FATAL_FAILURE(Show(frame));
    frame.SetZelvDoc(doc);
    EXPECT_EQ(doc->DispList() != nullptr, true);
    EXPECT_GT(frame.ZelvDocDrawer().DispList().Count(), 0);
    // The view shows the whole workpiece.
    const TFRect range = frame.RealWorld().RealRange();
    EXPECT_GT(double(range.P2.x - range.P1.x), 720.0);
    // The same document again changes nothing; null lets the document go.
    frame.SetZelvDoc(doc);
    EXPECT_EQ(frame.ZelvDoc(), doc);
    frame.SetZelvDoc(nullptr);
    EXPECT_EQ(doc->DispList(), nullptr);
    doc->DisplayChanged(); // no client left to tell
}

TEST_F(ViewFramesTest, The3DViewRebuildsOnlyAfterAReportedChange)
{
    auto doc = Doc();
    auto other = Doc();
    TCounting3DGraphic frame;
    ASSERT_NO_FATAL_FAILURE(Show(frame));
    frame.SetZelvDoc(doc);
    EXPECT_TRUE(frame.Invalid());
    frame.Rebuilds = 0;
    frame.PaintBox()->repaint();
    EXPECT_EQ(frame.Rebuilds, 1);
    EXPECT_FALSE(frame.Invalid());
    frame.PaintBox()->repaint();
    EXPECT_EQ(frame.Rebuilds, 1);

    doc->DisplayChanged();
    EXPECT_TRUE(frame.Invalid());
    frame.NotifyWhileDrawing = true;
    frame.PaintBox()->repaint();
    EXPECT_EQ(frame.Rebuilds, 2);
    EXPECT_FALSE(frame.Invalid());

    // Another document: the old one's changes no longer reach the frame.
    frame.SetZelvDoc(other);
    frame.PaintBox()->repaint();
    doc->DisplayChanged();
    EXPECT_FALSE(frame.Invalid());
    frame.SetZelvDoc(nullptr);
    frame.PaintBox()->repaint();
    other->DisplayChanged();
    EXPECT_FALSE(frame.Invalid());
}

TEST_F(ViewFramesTest, AnAnimatedViewChangeEndsExactlyOnThePlane)
{
    auto doc = Doc();
    TCounting3DGraphic frame;
    ASSERT_NO_FATAL_FAILURE(Show(frame));
    frame.SetZelvDoc(doc);
    frame.PaintBox()->repaint();
    frame.SetAnimated(false);
    frame.SetViewPlane(0);
    EXPECT_EQ(frame.Steps, 0);
    EXPECT_EQ(frame.ViewPlane(), 0);

    frame.SetAnimated(true);
    EXPECT_TRUE(frame.ActAnimated()->isChecked());
    frame.SetViewPlane(3);
    EXPECT_EQ(frame.Steps, TFr3DGraphic::AnimationSteps);
    EXPECT_EQ(frame.ViewPlane(), 3);
    EXPECT_FALSE(frame.RealWorld().ShowDynamic());
    EXPECT_TRUE(SameMatrix(frame.RealWorld().ViewMatrix(), T3dRealWorldBase::ViewPlaneMatrix(3)));
    ASSERT_EQ(frame.Matrices.size(), size_t(TFr3DGraphic::AnimationSteps));
    EXPECT_TRUE(SameMatrix(frame.Matrices.back(), T3dRealWorldBase::ViewPlaneMatrix(3)));
    EXPECT_FALSE(SameMatrix(frame.Matrices.front(), T3dRealWorldBase::ViewPlaneMatrix(3)));
    // The current plane again does nothing.
    frame.SetViewPlane(3);
    EXPECT_EQ(frame.Steps, TFr3DGraphic::AnimationSteps);

    frame.ActTransparent()->trigger();
    EXPECT_TRUE(frame.Transparent());
    EXPECT_TRUE(frame.ActTransparent()->isChecked());
}


// The view toolbar over the 3D drawing ("Zoom ein/aus" ... "Animiert") keeps inside the
// drawing: in a view as narrow as the editor's on the small panel the buttons that do not
// fit wait behind the toolbar's extension button, none is cut off; a wide view shows all.
TEST_F(ViewFramesTest, The3DViewToolbarKeepsEveryButtonReachableInANarrowView)
{
    TFr3DGraphic frame;
    ASSERT_NO_FATAL_FAILURE(Show(frame));
    auto *toolbar = frame.findChild<QToolBar *>(QStringLiteral("tlbGraphic"));
    ASSERT_NE(toolbar, nullptr);
    auto *extension = toolbar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(extension, nullptr);
    const QList<QAction *> actions = toolbar->actions();
    ASSERT_EQ(actions.size(), 5);
    for (const int width : { 260, 900 }) {
        SCOPED_TRACE(width);
        frame.resize(width, 320);
        QApplication::processEvents();
        const QRect box = frame.PaintBox()->rect();
        EXPECT_TRUE(box.contains(toolbar->geometry()))
            << toolbar->geometry().width() << " in " << box.width();
        int shown = 0;
        for (QAction *a : actions) {
            QWidget *button = toolbar->widgetForAction(a);
            ASSERT_NE(button, nullptr) << a->text().toStdString();
            if (!button->isVisible())
                continue;
            ++shown;
            EXPECT_TRUE(toolbar->rect().contains(button->geometry())) << a->text().toStdString();
        }
        // What is not shown is behind the extension button, itself inside the toolbar.
        EXPECT_EQ(extension->isVisible(), shown < actions.size());
        if (extension->isVisible()) {
            EXPECT_TRUE(toolbar->rect().contains(extension->geometry()));
        }
        EXPECT_EQ(shown == actions.size(), width == 900);
    }
}
