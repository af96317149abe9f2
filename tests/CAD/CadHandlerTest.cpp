// The construction handler: keys with and without a construction, stepping back with Esc
// and the right button, the value panels shown per construction and their defaults, the
// current point carried from one construction to the next, the one-instance rule.

#include "CadTestSession.h"

#include <gtest/gtest.h>

namespace
{

class CadHandlerTest : public CadSessionTest
{
protected:
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before Open() works on a session that is not set up.
    void SetUp() override
    {
        CadSessionTest::SetUp();
        if (HasFatalFailure())
            return;
        Open();
    }
};

// Records the hints and construction changes the handler announces.
class CadHandlerClient : public virtual IConstructHintNotifier, public virtual IConstructNotifier
{
public:
    void ConstructHintChanged(const QString &Hint) override { Hints << Hint; }
    // Only counted: a test compares the total with the steps it made, while the hints are kept in
    // order with their text.
    void ConstructChanged() override { ++Changes; }
    QStringList Hints;
    int Changes = 0;
};

} // namespace

TEST_F(CadHandlerTest, SnapKeysAreConsumedOnlyWhileAConstructionRuns)
{
    // Nothing runs yet, so even Esc is handed back as not consumed; the same 'x' is taken once a
    // construction has started.
    EXPECT_FALSE(FHandler->HandleKey('x'));
    EXPECT_FALSE(FHandler->HandleKey(27));
    Action(QStringLiteral("Linie 2P"));
    EXPECT_TRUE(FHandler->HandleKey('x'));
    EXPECT_EQ(FHandler->Cursor(), 4);
}

TEST_F(CadHandlerTest, EscStepsBackThenEndsTheConstruction)
{
    CadHandlerClient client;
    // The handler calls this local object on later changes, so it is removed again before the test
    // ends.
    FHandler->AddClient(&client);
    EXPECT_EQ(client.Hints, QStringList { QString() }); // a new client gets the hint at once
    Action(QStringLiteral("Bogen 3P"));
    TCadAction *action = FHandler->FindAction(QStringLiteral("Bogen 3P"));
    EXPECT_TRUE(action->Checked);
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Construct);
    // The click delivers the start point and moves the step from 0 to 1; 'e' then changes only the
    // snap mode (cursor 2). The next Esc has to undo both.
    Click(100, 100);
    Key('e');
    EXPECT_EQ(FHandler->Construct()->CMode(), 1);
    EXPECT_EQ(FHandler->Cursor(), 2);

    EXPECT_TRUE(FHandler->HandleKey(27)); // back to the first step, direct mode
    ASSERT_NE(FHandler->Construct(), nullptr);
    EXPECT_EQ(FHandler->Construct()->CMode(), 0);
    EXPECT_EQ(FHandler->CadHint(), QStringLiteral("Bogen: Startpunkt"));
    EXPECT_EQ(FHandler->Cursor(), 1);

    EXPECT_TRUE(FHandler->HandleKey(27)); // at the first step: the end
    EXPECT_EQ(FHandler->Construct(), nullptr);
    EXPECT_FALSE(action->Checked);
    EXPECT_EQ(FState->State(), TEditorGraphicStateKind::Select);
    EXPECT_EQ(FHandler->CadHint(), QString());
    // Start, point, step back and end make up this run, yet two changes are counted: not every
    // step announces one.
    EXPECT_EQ(client.Changes, 2);
    EXPECT_EQ(client.Hints.last(), QString());
    FHandler->RemoveClient(&client);
}

TEST_F(CadHandlerTest, TheRightButtonStepsBackInsteadOfOpeningTheMenu)
{
    int popups = 0;
    QPointF at;
    FState->OnPopup = [&](const QPointF &P) {
        ++popups;
        at = P;
    };
    TEditorMouse right = Mouse(300, 300);
    right.Right = true;
    // The popup is counted after press and release together, so the test does not fix which of the
    // two opens it.
    FState->Press(right); // outside a construction: the menu, 10 pixels to the right
    FState->Release(right);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(at, right.Pos + QPointF(10, 0));

    Action(QStringLiteral("Linie 2P"));
    Click(100, 100);
    // One point is set, so this right click takes the step from 1 back to 0 and the popup count
    // stays 1. The next one finds the first step and ends the construction, as Esc does.
    FState->Press(right);
    FState->Release(right);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(FHandler->Construct()->CMode(), 0);
    FState->Press(right);
    FState->Release(right);
    EXPECT_EQ(FHandler->Construct(), nullptr);
}

TEST_F(CadHandlerTest, EachPanelTypeIsShownForItsConstructionsAndKeepsItsValues)
{
    Action(QStringLiteral("Linie 2P"));
    // The pointer is kept to compare identity later: constructions of one panel type share one
    // panel object.
    TCadActualValues *element = FHandler->Construct()->Aktuell();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Type(), TCadActualType::Element);
    EXPECT_TRUE(element->Visible());
    EXPECT_EQ(element->Caption(), QStringLiteral("Linie 2P"));
    EXPECT_EQ(element->FieldLabels(), (QStringList { QStringLiteral("Z:"), QStringLiteral("Vorschub:") }));

    Action(QStringLiteral("Bogen 3P")); // same panel type: stays shown
    EXPECT_EQ(FHandler->Construct()->Aktuell(), element);
    EXPECT_TRUE(element->Visible());
    EXPECT_FALSE(FHandler->FindAction(QStringLiteral("Linie 2P"))->Checked);

    Action(QStringLiteral("vert. Bohrung")); // another type: element hidden, drilling shown
    TCadActualValues *drill = FHandler->Construct()->Aktuell();
    ASSERT_NE(drill, nullptr);
    EXPECT_FALSE(element->Visible());
    EXPECT_TRUE(drill->Visible());
    EXPECT_EQ(drill->FieldLabels(),
        (QStringList { QStringLiteral("Tiefe:"), QStringLiteral("Vorschub:"), QStringLiteral("Typ:"),
            QStringLiteral("Durchm.:"), QStringLiteral("Zyklus:") }));
    // A new panel's defaults.
    EXPECT_EQ(drill->AktZ().Value(), 0);
    EXPECT_EQ(drill->AktD().Value(), 10);
    EXPECT_EQ(drill->AktF(), 100);
    EXPECT_EQ(drill->AktT(), 0);
    EXPECT_EQ(drill->AktK(), 0);
    EXPECT_EQ(drill->AktC(), 1);
    // A key that is not among this panel's labels is refused by the return value.
    EXPECT_FALSE(drill->SetField(QStringLiteral("Korrektur"), QStringLiteral("links")));
    // 8 differs from the default 10, so the last check can tell a kept panel from a newly made
    // one.
    EXPECT_TRUE(drill->SetField(QStringLiteral("Durchm.:"), QStringLiteral("8")));

    Action(QStringLiteral("Trimm 1")); // no panel: the drilling panel is hidden
    EXPECT_EQ(FHandler->Construct()->Aktuell(), nullptr);
    EXPECT_FALSE(drill->Visible());
    Action(QStringLiteral("vert. Bohrung"));
    EXPECT_EQ(FHandler->Construct()->Aktuell(), drill);
    EXPECT_EQ(drill->AktD().Value(), 8);
}

TEST_F(CadHandlerTest, TheCurrentPointOfOneConstructionStartsTheNext)
{
    Action(QStringLiteral("Linie 2P"));
    Click(120, 80);
    Action(QStringLiteral("Bogen Mitte-Start-Winkel"));
    // 'y' delivers the current point without a click: the step goes from 0 to 1 and the first
    // point is 120, 80, where the line was started.
    Key('y');
    EXPECT_EQ(FHandler->Construct()->CMode(), 1);
    EXPECT_XY(FHandler->Construct()->Pnkt(1), 120, 80);
}

TEST_F(CadHandlerTest, TheZOfEveryConstructedPointIsThePanelsZ)
{
    Action(QStringLiteral("Linie 2P"));
    // The clicks give only X and Y, so the panel's Z must be entered before them to reach both
    // ends of the line.
    ASSERT_TRUE(FHandler->Construct()->Aktuell()->SetField(QStringLiteral("Z:"), QStringLiteral("-5")));
    Click(100, 100);
    Click(200, 100);
    auto *line = dynamic_cast<TItemLine *>(LastItem());
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(line->P0().PosZ().Offset(), -5);
    EXPECT_DOUBLE_EQ(line->P1().PosZ().Offset(), -5);
}

TEST_F(CadHandlerTest, ASecondHandlerIsRefused)
{
    try {
        // The fixture's FHandler is the one instance already there, so this constructor has to
        // throw.
        TdmCadHandler second;
        FAIL() << "a second handler was made";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error creating TdmCadHandler - only one instance allowed"));
    }
    // No destructor runs for an object whose constructor threw, so the refusal itself must leave
    // the registered instance as it was.
    EXPECT_EQ(TdmCadHandler::Instance(), FHandler.get());
}
