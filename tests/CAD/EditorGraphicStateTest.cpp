// The editor graphic's mouse state: the 5-pixel threshold between click and drag, no drag
// while an item is edited, the edited and the dragged item drawn where they are, rubber
// bands with Shift and Ctrl+Shift, a suction cup dragged off its console and onto another,
// hints only in the selection state, and the construction preview taken away around every
// paint.

#include "CadTestSession.h"

#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourTypes.h"

#include <gtest/gtest.h>

namespace
{

class EditorGraphicStateTest : public CadSessionTest
{
protected:
    // The sample clamping document: a carrier at X 200 holding two cups (200,150 and
    // 200,450) and a console at X 600 (without a machine it has no width to snap into).
    void OpenClamping()
    {
        Open(QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Aufspannung.ldf"));
    }
    TItemSauger *CupAt(double X, double Y)
    {
        auto *cup = dynamic_cast<TItemSauger *>(FDrawer->PickItem(TVektor { X, Y, 0 }));
        return cup;
    }
    // Pixels of the last picture within 50 pixels of a workpiece point for which Take holds.
    template <class F> int CountNear(double X, double Y, F Take) const
    {
        const QPoint c = FState->PixelPoint(TVektor { X, Y, 0 }).toPoint();
        int n = 0;
        for (int y = c.y() - 50; y <= c.y() + 50; ++y)
            for (int x = c.x() - 50; x <= c.x() + 50; ++x)
                n += FImage.valid(x, y) && Take(FImage.pixel(x, y)) ? 1 : 0;
        return n;
    }
    // Those that differ from the bare board (sampled at 600,300, where the clamping
    // document has nothing).
    int Ink(double X, double Y) const
    {
        const QPointF board = FState->PixelPoint(TVektor { 600, 300, 0 });
        const QRgb plain = FImage.pixel(board.toPoint());
        return CountNear(X, Y, [plain](QRgb P) { return P != plain; });
    }
    // Those in the colour C.
    int InColour(double X, double Y, TColor C) const
    {
        const QRgb want = ColorToQColor(C).rgb();
        return CountNear(X, Y, [want](QRgb P) { return P == want; });
    }
    static TEditorMouse Shifted(TEditorMouse M, double Dx, double Dy)
    {
        M.Pos += QPointF(Dx, Dy);
        return M;
    }
};

} // namespace

TEST_F(EditorGraphicStateTest, AReleaseWithinFivePixelsSelectsAndSixPixelsDrag)
{
    OpenClamping();
    TItemSauger *cup = CupAt(200, 150);
    ASSERT_NE(cup, nullptr);
    const TEditorMouse press = Mouse(200, 150);
    FState->Press(press);
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::DragRequest);
    FState->Move(Shifted(press, 5, -5)); // not moved yet
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::DragRequest);
    FState->Click(Shifted(press, 5, -5));
    FState->Release(Shifted(press, 5, -5));
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Select);
    EXPECT_TRUE(cup->Selected());
    Redraw();

    FState->Press(press);
    FState->Move(Shifted(press, 0, 6));
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Drag);
    EXPECT_EQ(FState->DragItem(), cup);
    FState->Release(Shifted(press, 0, 6));
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Select);
    EXPECT_EQ(FState->DragItem(), nullptr);
}

TEST_F(EditorGraphicStateTest, NoDragWhileAnItemIsEdited)
{
    OpenClamping();
    TItemSauger *cup = CupAt(200, 150);
    ASSERT_NE(cup, nullptr);
    FDoc->SetAktItem(cup);
    FDoc->EditAktItem();
    ASSERT_NE(FDoc->EdItem(), nullptr);
    const TEditorMouse press = Mouse(200, 150);
    FState->Press(press);
    FState->Move(Shifted(press, 20, 0));
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Select);
    EXPECT_EQ(FState->DragItem(), nullptr);
    FDoc->CancelEdItem();
}

// The list leaves out the item being edited and holds back the dragged item's change until
// the drag ends; the picture must show both where they are all the same.
TEST_F(EditorGraphicStateTest, TheEditedItemIsDrawnAndTheDraggedItemFollowsTheMouse)
{
    OpenClamping();
    Redraw();
    const int cupInk = Ink(200, 150);
    ASSERT_GT(cupInk, 200); // the cup's two rings
    ASSERT_LT(Ink(420, 150), 10);
    TItemSauger *cup = CupAt(200, 150);
    ASSERT_NE(cup, nullptr);

    FDoc->SetAktItem(cup);
    FDoc->EditAktItem();
    Redraw();
    EXPECT_GT(Ink(200, 150), cupInk / 2) << "the edited cup is not drawn";
    FDoc->CancelEdItem();
    Redraw();
    EXPECT_GT(Ink(200, 150), cupInk / 2);
    // A new item is outside the document until it is posted: drawn all the same, as a
    // milling line on the board's top face in the milling colour, and in the selection
    // colour (white) once selected. The 101 pixels of the window are the line's.
    auto *line = dynamic_cast<TItemLine *>(FDoc->CreateItem(TItemLine::Class()->ItemId));
    ASSERT_NE(line, nullptr);
    line->P0().SetRef({ 450, 450, 0 });
    line->P1().SetRef({ 650, 450, 0 });
    Redraw();
    // The private configuration has no colour page: the default colours hold.
    const TColor milling = TGlbCfgItemColors::DefaultColor(TGlbCfgItemColors::icFraesLinie);
    EXPECT_EQ(InColour(550, 450, milling), 101)
        << "the new line is not drawn in the milling colour";
    EXPECT_EQ(Ink(550, 450), 101);
    line->SetSelected(true);
    Redraw();
    EXPECT_EQ(InColour(550, 450, clWhite), 101) << "the selected new line is not drawn white";
    EXPECT_EQ(Ink(550, 450), 101);
    FDoc->CancelEdItem();
    Redraw();
    EXPECT_EQ(Ink(550, 450), 0);

    const TEditorMouse from = Mouse(200, 150);
    const TEditorMouse to = Mouse(420, 150);
    FState->Press(from);
    FState->Move(MouseAt((from.Pos + to.Pos) / 2));
    FState->Move(to);
    ASSERT_EQ(FState->State(), TEditorGraphicStateKind::Drag);
    Redraw();
    EXPECT_GT(Ink(420, 150), cupInk / 2) << "the dragged cup is not where the mouse is";
    EXPECT_LT(Ink(200, 150), 10) << "the dragged cup is still drawn where it was";
    FState->Release(to);
    Redraw();
    EXPECT_GT(Ink(420, 150), cupInk / 2);
    EXPECT_LT(Ink(200, 150), 10);
}

TEST_F(EditorGraphicStateTest, ACupDraggedOffItsCarrierDetachesAndDroppedOnItAttachesAgain)
{
    OpenClamping();
    TItemSauger *cup = CupAt(200, 150);
    ASSERT_NE(cup, nullptr);
    ASSERT_NE(dynamic_cast<TItemSaugerTraeger *>(cup->ParentItem()), nullptr);
    auto drag = [&](double FromX, double FromY, double ToX, double ToY) {
        const TEditorMouse from = Mouse(FromX, FromY);
        const TEditorMouse to = Mouse(ToX, ToY);
        FState->Press(from);
        FState->Move(MouseAt((from.Pos + to.Pos) / 2));
        FState->Move(to);
        FState->Release(to);
        Redraw();
    };
    drag(200, 150, 420, 150);
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Select);
    EXPECT_EQ(cup->ParentItem(), FDoc->ItemPlatte());
    EXPECT_NEAR(double(cup->GetAktPosition().x), 420, 1e-6);
    EXPECT_TRUE(FDoc->IsModified());

    // Dropped within the carrier's width (its other cup's extent) it is taken again and
    // sits at the carrier's X.
    drag(420, 150, 205, 150);
    ASSERT_NE(dynamic_cast<TItemSaugerTraeger *>(cup->ParentItem()), nullptr);
    EXPECT_NEAR(double(cup->GetAktPosition().x), 200, 1e-6);
}

TEST_F(EditorGraphicStateTest, ShiftDrawsARubberBandAndCtrlShiftKeepsTheSelection)
{
    Open();
    TItemLine *a = Line({ 100, 100, 0 }, { 200, 100, 0 });
    TItemLine *b = Line({ 500, 400, 0 }, { 600, 400, 0 });
    FDoc->SelectItem(b);
    TEditorMouse from = Mouse(50, 50);
    from.Shift = true;
    FState->Press(from);
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::RangeSelectRequest);
    EXPECT_FALSE(b->Selected()); // Shift alone starts a new selection
    FState->Move(Mouse(250, 150));
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::RangeSelect);
    EXPECT_TRUE(FState->HintTitle().isEmpty());
    FState->Release(Mouse(250, 150));
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Select);
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());

    TEditorMouse second = Mouse(450, 350);
    second.Shift = true;
    second.Ctrl = true;
    FState->Press(second);
    FState->Move(Mouse(650, 450));
    FState->Release(Mouse(650, 450));
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());

    // A rubber band that never moved 5 pixels selects nothing and ends with the click.
    TEditorMouse still = Mouse(700, 500);
    still.Shift = true;
    FState->Press(still);
    FState->Click(still);
    FState->Release(still);
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Select);
    EXPECT_FALSE(FState->RubberBand());
}

TEST_F(EditorGraphicStateTest, HintsShowOnlyInTheSelectionState)
{
    Open();
    Line({ 100, 100, 0 }, { 300, 100, 0 });
    FState->Move(Mouse(200, 100));
    EXPECT_FALSE(FState->HintTitle().isEmpty());
    Action(QStringLiteral("Linie 2P"));
    FState->Move(Mouse(200, 101));
    EXPECT_TRUE(FState->HintTitle().isEmpty());
}

TEST_F(EditorGraphicStateTest, ThePreviewIsTakenAwayAroundEveryPaintAndWhileDisabled)
{
    Open();
    Action(QStringLiteral("Linie 2P"));
    Click(100, 100);
    FState->Move(Mouse(300, 200));
    EXPECT_TRUE(FState->PreviewVisible());
    const int draws = FState->PreviewDraws();
    FState->BeforePaint();
    EXPECT_FALSE(FState->PreviewVisible());
    FState->AfterPaint();
    EXPECT_TRUE(FState->PreviewVisible());
    // Drawn once to take it away and once to show it again: exclusive-or leaves no trace.
    EXPECT_EQ(FState->PreviewDraws(), draws + 2);

    FState->DisableDrag();
    FState->DisableDrag();
    EXPECT_FALSE(FState->PreviewVisible());
    FState->EnableDrag();
    EXPECT_FALSE(FState->PreviewVisible()); // still disabled once
    FState->EnableDrag();
    EXPECT_TRUE(FState->PreviewVisible());
    // The same mouse point again draws nothing new.
    const int steady = FState->PreviewDraws();
    FState->Move(Mouse(300, 200));
    EXPECT_EQ(FState->PreviewDraws(), steady);

    FHandler->HandleKey(27);
    FHandler->HandleKey(27);
    EXPECT_FALSE(FState->PreviewVisible());
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Select);
}

TEST_F(EditorGraphicStateTest, TheBalloonNamesTheItemAndChangesOnlyWhenItsContentDoes)
{
    Open();
    TItemLine *line = Line({ 100, 100, 0 }, { 300, 100, 0 });
    line->SetExtInfo(QStringLiteral("Kante #4"));
    Redraw();
    std::vector<TEditorHint> shown;
    FState->OnHint = [&shown](const TEditorHint &Hint) { shown.push_back(Hint); };
    FState->Move(Mouse(200, 100));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, line->GetCaption());
    EXPECT_EQ(shown[0].Description, line->ExtInfo());
    EXPECT_EQ(shown[0].Pos, FState->PixelPoint(line->GetAktPosition()));
    // Along the same item nothing changes; off the items the balloon goes, once.
    FState->Move(Mouse(210, 100));
    EXPECT_EQ(shown.size(), 1u);
    FState->Move(Mouse(600, 500));
    FState->Move(Mouse(610, 500));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].Title.isEmpty());
    // Switched off, no balloon.
    FState->SetDisplayHints(false);
    FState->Move(Mouse(200, 100));
    EXPECT_EQ(shown.size(), 2u);

    struct Case {
        int Code;
        const char *Text;
    };
    for (const Case &c : { Case { 1, "Typ" }, Case { 4, "Durchmesser" }, Case { 10, "Z-Achse Plus" },
             Case { 11, "Nutzlänge" }, Case { 99, "keine Werkzeuge" }, Case { 12, "" }, Case { 0, "" } })
        EXPECT_EQ(EditorHintErrorText(c.Code), QString::fromUtf8(c.Text)) << c.Code;
}
