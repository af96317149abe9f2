/*
 * Exercises the tool model of a machine: tools, the places and holders that hold them, the factory
 * and selector that pick them, and the stream that writes and reads them. Tools made through a
 * test machine can be looked up in the global register by identifier; others stand alone on the
 * stack. Fitting goes through a place or a holder, which tells registered views about the change,
 * and a singleton tool sits in one of them at a time. The stream tests fill an object with values,
 * write it as binary or text, read it into a fresh object and compare. Order matters there, since
 * a place stores its tool as an identifier that has to be found on reading.
 */
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "MachineConfigTestDoubles.h"

#include "Common/EkComponentStream.h"
#include "Common/EkStreamText.h"

#include <gtest/gtest.h>

namespace
{
// Streams the component in the text form, so that a test can look for a key or a "key = value"
// piece. A search for a bare key name also hits longer keys that contain it.
QString TextOf(QObject &Component)
{
    return QString::fromLatin1(ComponentToData(Component, true));
}

// Counts the deletion, caption, structure and tool-change notifications of a place.
class TPlaceSpy : public virtual INotifyDeletion,
                  public virtual INotifyDisplayCaption,
                  public virtual INotifySubStructure,
                  public virtual INotifyToolChange
{
public:
    // The sender is ignored, so a spy counts for one object at a time. The tests register each spy
    // at a single place or holder and compare its counters directly.
    void Deleted(IInterface *) override { ++Deletions; }
    void DisplayCaptionChanged(IInterface *) override { ++Captions; }
    void SubStructureChanged(IInterface *) override { ++Structures; }
    void ToolChanged(IInterface *) override { ++ToolChanges; }
    int Deletions = 0, Captions = 0, Structures = 0, ToolChanges = 0;
};
} // namespace

TEST(AbstractTool, NewToolIdentityAndRegisterRules)
{
    TTestMachine machine;
    TDrillTemplate *a = machine.Tools()->Add<TDrillTemplate>();
    TDrillTemplate *b = machine.Tools()->Add<TDrillTemplate>();
    // The dust control position starts at -2, not at 0, so code that tests it for zero would take
    // a new tool for one that has been set.
    EXPECT_EQ(a->GetDustControlPos(), -2);
    EXPECT_TRUE(a->EditClassName().isEmpty());
    const QString id = a->GetIdentifier();
    // The 35 characters are the 3 of the prefix ID_ and 32 more. The value is kept in a local
    // because the later checks compare other spellings and the other tool against it.
    EXPECT_EQ(id.size(), 35);
    EXPECT_TRUE(id.startsWith(QStringLiteral("ID_")));
    EXPECT_EQ(id, id.toUpper());

    // Matching and register lookup both ignore case, while the identifier itself is in upper case.
    EXPECT_TRUE(a->MatchIdentifier(id.toLower()));
    EXPECT_EQ(ToolRegister().FindTool(id.toLower()), a);
    // An empty search text must give nothing. The second tool has not been asked for its
    // identifier yet, and its stored one is still empty, so a plain comparison could have matched
    // it.
    EXPECT_EQ(ToolRegister().FindTool(QString()), nullptr);

    // A registered tool cannot take another registered tool's identifier.
    b->SetIdentifier(id.toLower());
    // The refused identifier is not stored, not even in its lower case spelling. GetIdentifier
    // still has to answer, and with a value that differs from the first tool's.
    EXPECT_TRUE(b->StoredIdentifier().isEmpty());
    EXPECT_NE(b->GetIdentifier().toUpper(), id);

    // Hidden tools are not listed but found.
    a->SetHidden(true);
    // Hiding affects the list alone. Places refer to tools by identifier, so a hidden tool has to
    // stay reachable through FindTool.
    EXPECT_FALSE(ToolRegister().ExtractToolList().contains(a));
    EXPECT_EQ(ToolRegister().FindTool(id), a);
}

TEST(AbstractTool, ChangeBracketAndAssign)
{
    TDrillTool drill;
    int changes = 0;
    // The callback counts how often the tool reports a change, which is how the test tells a real
    // change from a setter call without effect.
    drill.OnChange = [&changes](TAbstractTool *) { ++changes; };
    // Two setters inside the bracket are reported as one change, and not before EndUpdate. Without
    // the bracket held open, the count of 0 below could not hold.
    drill.BeginUpdate();
    drill.SetLength(10);
    drill.SetDiameter(5);
    EXPECT_EQ(changes, 0);
    drill.EndUpdate();
    EXPECT_EQ(changes, 1);
    drill.SetLength(10); // the same value: nothing
    drill.SetCutEdges(3); // stored only
    EXPECT_EQ(changes, 1);

    TRouterTool router;
    router.SetDescription(QStringLiteral("Fräser 12"));
    router.SetDiameter(12);
    router.SetLength(40);
    router.SetAxialFeed(2);
    router.SetToolId(QStringLiteral("T12"));
    router.SetDustControlPos(3);
    // The drill gets 7 where the router has 2, so the check after Assign can tell a kept value
    // from a copied one.
    drill.SetAxialFeed(7);
    // Read before Assign, so that the comparison below shows the drill's own identity surviving
    // the copy.
    const QString drillId = drill.GetIdentifier();
    // Copying between different tool classes takes over description, diameter, length and dust
    // control position. Axial feed, identifier and tool id stay the drill's: 7 remains instead of
    // 2, and the T12 of the router does not arrive.
    drill.Assign(router);
    EXPECT_EQ(drill.GetDescription(), QStringLiteral("Fräser 12"));
    EXPECT_EQ(drill.Diameter(), 12);
    EXPECT_EQ(drill.Length(), 40);
    EXPECT_EQ(drill.GetDustControlPos(), 3);
    EXPECT_EQ(drill.GetAxialFeed(), 7);
    EXPECT_EQ(drill.GetIdentifier(), drillId);
    EXPECT_TRUE(drill.GetToolId().isEmpty());
}

TEST(AbstractPlace, FittingFollowsTheToolAndSingletonsMove)
{
    TTestMachine machine;
    TTestUnit *unit = machine.AddUnit();
    TTestPlace *pa = unit->AddPlace();
    TTestPlace *pb = unit->AddPlace();
    // A place without a name of its own shows a default made of a word and its index, 0 for the
    // first place of the unit.
    EXPECT_EQ(pa->DisplayName(), QStringLiteral("Platz0"));
    TRouterTool *router = machine.Tools()->Add<TRouterTool>();
    router->SetDescription(QStringLiteral("R"));
    TDrillTemplate *pattern = machine.Tools()->Add<TDrillTemplate>();

    TPlaceSpy spy;
    pa->RegisterNotify(&spy);
    pa->SetAbstractTool(router);
    // The caption joins the display name and the description of the fitted tool with a colon.
    // Fitting therefore changes the caption as well as the tool, and each is notified once.
    EXPECT_EQ(pa->GetDisplayCaption(), QStringLiteral("Platz0: R"));
    EXPECT_EQ(spy.Captions, 1);
    EXPECT_EQ(spy.ToolChanges, 1);
    pa->SetAbstractTool(router); // the same tool again: nothing
    EXPECT_EQ(spy.ToolChanges, 1);

    pb->SetAbstractTool(router); // a singleton leaves its first place
    EXPECT_EQ(pa->GetAbstractTool(), nullptr);
    EXPECT_EQ(pb->GetAbstractTool(), router);
    // The template replaces nothing in the first place, which the router has left, but pushes the
    // router out of the second one. Unlike the router, it is not a singleton and may be in several
    // places together.
    pa->SetAbstractTool(pattern);
    pb->SetAbstractTool(pattern); // a drill template sits in both
    EXPECT_EQ(pa->GetAbstractTool(), pattern);
    EXPECT_EQ(pb->GetAbstractTool(), pattern);

    // The moves above have already raised the counter, so the deletion is measured as a difference
    // from here.
    const int captions = spy.Captions;
    // Deleting the tool from the machine's list must empty both places that show it, otherwise
    // they would keep a pointer to a destroyed object. The watched place reports one caption
    // change for it.
    machine.Tools()->DeleteItem(machine.Tools()->IndexOfSubItem(pattern));
    EXPECT_EQ(pa->GetAbstractTool(), nullptr);
    EXPECT_EQ(pb->GetAbstractTool(), nullptr);
    EXPECT_EQ(spy.Captions, captions + 1);

    // A name equal to the class name, whatever its case, is not stored. The display name then is
    // the class name in its proper spelling, no longer the numbered default.
    pa->SetDisplayName(QStringLiteral("ttestplace"));
    EXPECT_TRUE(pa->StoredDisplayName().isEmpty());
    EXPECT_EQ(pa->DisplayName(), QStringLiteral("TTestPlace"));

    pa->SetAbstractTool(router);
    // The lock keeps the fitted router in: another tool of the same class is refused although it
    // would otherwise be a candidate.
    pa->SetToolLocked(true);
    TRouterTool *other = machine.Tools()->Add<TRouterTool>();
    EXPECT_FALSE(pa->CanAcceptTool(other));
    // The spy is declared after the machine and is destroyed before it, so the place must let go
    // of it here.
    pa->DeregisterNotify(&spy);
}

TEST(CuttingTools, InternalHolderIsMadeOnReadAndTakesTheDrillBack)
{
    TTestMachine machine;
    TDrillTool *drill = machine.Tools()->Add<TDrillTool>();
    drill->SetLength(60);
    drill->SetDescription(QStringLiteral("D6"));
    TTestPlace *place = machine.AddUnit()->AddPlace();

    // Fitted before its holder exists: reading the holder makes none.
    place->SetAbstractTool(drill);
    // ToolHolder creates on demand, but only while the drill is not fitted elsewhere. Here it sits
    // in a place, so the answer is null and callers have to expect that.
    EXPECT_EQ(drill->ToolHolder(), nullptr);
    place->SetAbstractTool(nullptr);

    // Now that the drill is free, the same call makes the holder, puts the drill into it and locks
    // it. Length and caption are taken from the drill: 60 and D6.
    TInternalToolHolder *holder = drill->ToolHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetTool(), drill);
    EXPECT_TRUE(holder->GetToolLocked());
    EXPECT_EQ(holder->GetToolTipLength(), 60);
    EXPECT_EQ(holder->GetToolTipBaseOffset(), 0);
    EXPECT_EQ(holder->GetDisplayCaption(), QStringLiteral("HSK: D6"));
    // The internal holder shares its identity with the drill, so an identifier that names the
    // holder also leads to the drill.
    EXPECT_TRUE(drill->MatchIdentifier(holder->GetIdentifier().toLower()));
    EXPECT_NE(ChangeableAggregateOf(drill), nullptr);
    // Chosen in the editor, the holder is edited as its drill; empty, it has no edit class.
    drill->SetEditClassName(QStringLiteral("TFrameDrill"));
    // The result is compared as an interface pointer, which may differ in address from the holder
    // pointer, hence the cast. The name set at the drill is read back through the holder.
    ASSERT_EQ(EditClassNameOf(holder), static_cast<IEditClassName *>(holder));
    EXPECT_EQ(holder->GetEditClassName(), QStringLiteral("TFrameDrill"));

    TPlaceSpy holderSpy;
    holder->RegisterNotify(&holderSpy);
    // Fitting the drill in a place takes it out of the locked internal holder. The holder object
    // lives on without a tool, so the pointer may still be used below, yet its views are told of a
    // deletion.
    place->SetAbstractTool(drill); // out of its holder: the holder's views drop it
    EXPECT_EQ(holderSpy.Deletions, 1);
    EXPECT_EQ(holder->GetTool(), nullptr);
    EXPECT_EQ(EditClassNameOf(holder), nullptr);
    holder->DeregisterNotify(&holderSpy);
    place->SetAbstractTool(nullptr); // back into its holder, locked
    EXPECT_EQ(holder->GetTool(), drill);
    EXPECT_TRUE(holder->GetToolLocked());

    TSawTool saw;
    EXPECT_EQ(saw.ToolHolder(), nullptr);
    saw.SetBladeWidth(4);
    saw.SetBladeDiameter(300);
    // For a saw, the general diameter is the width of the blade, 4, and not the blade diameter of
    // 300.
    EXPECT_EQ(saw.GetDiameter(), 4);

    // The factory is built for one class but judges compatibility more broadly: the drill template
    // passes as well, while a saw and a holder do not.
    TCylinderToolFactory factory(TDrillTool::staticMetaObject,
        [](QObject *o) { return std::unique_ptr<TAbstractTool>(new TDrillTool(o)); }, QStringLiteral("Bohrer"));
    TDrillTemplate pattern;
    TToolHolder toolHolder;
    EXPECT_TRUE(factory.IsCompatibleTo(drill));
    EXPECT_TRUE(factory.IsCompatibleTo(&pattern));
    EXPECT_FALSE(factory.IsCompatibleTo(&saw));
    EXPECT_FALSE(factory.IsCompatibleTo(&toolHolder));
}

TEST(ToolHolders, TurningSenseClampingLengthAndEditing)
{
    // The first three flags belong to the holder, the next two to the tool, and the last is the
    // expected answer.
    struct TCase {
        bool HolderLeft, HolderRight, Reverse, ToolLeft, ToolRight, Accepts;
    };
    const TCase cases[] = {
        { true, false, false, true, false, true },
        { true, false, false, true, true, true },
        { true, false, false, false, false, true },
        { true, false, false, false, true, false },
        { false, false, false, false, true, true },
        { true, true, false, true, false, true },
        { true, false, true, false, true, true }, // an angle head reverses
        { true, false, true, true, false, false },
    };
    // A tool fits if either side names no turning sense or if they share one. Reverse swaps the
    // holder's sense first: left with Reverse counts as right, so a right-turning router is
    // accepted and a left-turning one refused.
    for (const TCase &c : cases) {
        TRotatedToolHolder head;
        head.SetTurnLeft(c.HolderLeft);
        head.SetTurnRight(c.HolderRight);
        head.SetReverse(c.Reverse);
        TRouterTool router;
        router.SetTurnLeft(c.ToolLeft);
        router.SetTurnRight(c.ToolRight);
        EXPECT_EQ(head.CanAcceptTool(&router), c.Accepts)
            << c.HolderLeft << c.HolderRight << c.Reverse << c.ToolLeft << c.ToolRight;
    }

    TToolHolder holder;
    TSawTool saw;
    holder.SetToolTipLength(30);
    holder.SetTool(&saw);
    // With a saw fitted, the tip length is 0 and the 30 set before does not show through.
    EXPECT_EQ(holder.GetToolTipLength(), 0);
    TDrillTool drill;
    drill.SetLength(50);
    holder.SetTool(&drill);
    EXPECT_EQ(holder.GetToolTipLength(), 50);
    // With a drill fitted, the length belongs to the tool, so setting it at the holder writes 55
    // through to the drill.
    holder.SetToolTipLength(55);
    EXPECT_EQ(drill.Length(), 55);
    TDrillTemplate pattern;
    pattern.SetLength(20);
    holder.SetTool(&pattern);
    holder.SetToolTipLength(25); // a template is no singleton: nothing changes
    EXPECT_EQ(pattern.Length(), 20);
    EXPECT_EQ(holder.GetToolTipLength(), 20);
    holder.SetToolLocked(true);
    EXPECT_FALSE(holder.CanAcceptTool(&drill));
    // The lock refuses new tools through CanAcceptTool, but an explicit ReleaseTool still empties
    // the holder.
    holder.ReleaseTool(&pattern);
    EXPECT_EQ(holder.GetTool(), nullptr);

    TRotatedToolHolder a, b;
    EXPECT_EQ(a.GetTransmission(), 1.0);
    EXPECT_EQ(a.GetToolEdgeNr(), QStringLiteral("1"));
    a.SetSafetyDistZ(20);
    a.SetTransmission(2);
    a.SetReverse(true);
    TSlopedToolHolder sloped;
    sloped.SetSlope(30);
    // Assign between holders copies the safety distance of 20, while transmission and reverse keep
    // their defaults of 1 and false. The same goes for the slope of 30 below, which stays 0 in the
    // target.
    b.Assign(a);
    EXPECT_EQ(b.GetSafetyDistZ(), 20);
    EXPECT_EQ(b.GetTransmission(), 1.0);
    EXPECT_FALSE(b.GetReverse());
    b.Assign(sloped);
    EXPECT_EQ(b.Slope(), 0);

    // An angle head leaves its place while edited; a vertical holder stays.
    TTestMachine machine;
    TTestPlace *place = machine.AddUnit()->AddPlace();
    // The holder comes from the stack and not from the machine's tool list; a place accepts it all
    // the same.
    place->SetAbstractTool(&a);
    a.BeginEdit();
    EXPECT_EQ(place->GetAbstractTool(), nullptr);
    a.EndEdit();
    EXPECT_EQ(place->GetAbstractTool(), &a);
    place->SetAbstractTool(&holder);
    holder.BeginEdit();
    EXPECT_EQ(place->GetAbstractTool(), &holder);
    holder.EndEdit();
    // Takes the stack-owned holder out of the place before the objects of this test are destroyed.
    place->SetAbstractTool(nullptr);
}

TEST(ToolStream, NewDrillWritesOnlyWhatTheRulesAsk)
{
    TDrillTool drill;
    const QString text = TextOf(drill);
    // Some keys are written even for an untouched drill: the cut edges, the tool type and the
    // turning senses. The keys checked as missing below are left out while they have their
    // defaults.
    EXPECT_TRUE(text.contains(QStringLiteral("CutEdges = 0"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("ToolType = '0'")));
    EXPECT_TRUE(text.contains(QStringLiteral("TurnLeft = False")));
    EXPECT_TRUE(text.contains(QStringLiteral("Identifier = 'ID_")));
    // The internal holder is written as a part of its drill, with an identifier of its own key, so
    // streaming a drill also touches its holder.
    EXPECT_TRUE(text.contains(QStringLiteral("ToolHolder.Identifier = 'ID_")));
    EXPECT_FALSE(text.contains(QStringLiteral("Diameter")));
    EXPECT_FALSE(text.contains(QStringLiteral("DustControlPos")));
    EXPECT_FALSE(text.contains(QStringLiteral("UserData")));
    EXPECT_FALSE(text.contains(QStringLiteral("Tag")));

    // Giving the array a size is not enough to have it written. Two zeros count as no data, and
    // the first value other than zero brings the key in.
    drill.SetUserDataCount(2);
    EXPECT_FALSE(TextOf(drill).contains(QStringLiteral("UserData")));
    drill.SetUserData(1, 1.5);
    EXPECT_TRUE(TextOf(drill).contains(QStringLiteral("UserData")));
}

namespace
{
// Sets what routers, saws and holders have in common, to values that are meant to show up in the
// stream. The umlaut checks text beyond ASCII, and 0.1, which has no exact binary form, checks
// that the text keeps enough digits.
template <class T> void FillCommon(T &Tool)
{
    Tool.SetTag(4);
    Tool.SetEditClassName(QStringLiteral("TfrEdit"));
    Tool.SetDescription(QStringLiteral("Beschreibung ä"));
    Tool.SetDustControlPos(1);
    Tool.SetFeed(5);
    Tool.SetFeedMax(8);
    Tool.SetFeedMin(1.25);
    Tool.SetSpeed(18000);
    Tool.SetSpeedMax(24000);
    Tool.SetSpeedMin(6000);
    Tool.SetToolId(QStringLiteral("T1"));
    Tool.SetUserDataCount(3);
    Tool.SetUserData(2, 0.1);
    Tool.SetOemDataCount(2);
    Tool.SetOemData(0, -7);
}

// Goes from binary to text, reads the text into the fresh object and writes that again. Equal
// bytes cover the written keys without naming them. A key missing from both streams would go
// unnoticed, which is why callers also compare single values.
void ExpectByteRoundTrip(QObject &Original, QObject &Fresh)
{
    const QByteArray binary = ComponentToData(Original);
    const QByteArray text = ObjectBinaryToText(binary);
    ComponentFromData(text, Fresh);
    EXPECT_EQ(ComponentToData(Fresh), binary) << text.constData();
}
} // namespace

TEST(ToolStream, EveryKeySurvivesBinaryTextBinary)
{
    TRouterTool router;
    FillCommon(router);
    router.SetAxialFeed(1);
    router.SetCutEdges(2);
    router.SetCuttingSpeed(40);
    router.SetDiameter(12);
    router.SetDiameterWear(0.05);
    router.SetEdgeAngle(15);
    router.SetEdgeFeed(0.1);
    router.SetEdgeOverlap(0.2);
    router.SetLength(60);
    router.SetLengthWear(0.3);
    router.SetMaxDepth(35);
    router.SetMaxStepWidth(6);
    router.SetOverlap(1);
    router.SetPocketWidth(10);
    router.SetSafetyDist(5);
    router.SetSafetyDistXY(3);
    router.SetToolTypeText(QStringLiteral("12"));
    router.SetTurnRight(true);
    // An eighth is exact in binary, so the long double can be compared for equality after the trip
    // through text.
    router.SetUnterschneiden(0.125L);
    router.ToolHolder()->SetToolTipBaseOffset(2); // the internal holder reads it as 0
    TRouterTool routerCopy;
    ExpectByteRoundTrip(router, routerCopy);
    EXPECT_EQ(routerCopy.GetUnterschneiden(), 0.125L);
    EXPECT_EQ(routerCopy.UserData(2), 0.1);
    EXPECT_EQ(routerCopy.OemData(0), -7);
    // The holder of the copy must carry the identifier that was read and not a newly made one.
    EXPECT_EQ(routerCopy.ToolHolder()->GetIdentifier(), router.ToolHolder()->GetIdentifier());

    TSawTool saw;
    FillCommon(saw);
    saw.SetBladeDiameter(300);
    saw.SetBladeDiameterWear(0.5);
    saw.SetBladeWidth(3.2);
    saw.SetEdgeWidth(4.4);
    saw.SetEdgeWidthWear(0.1);
    saw.SetTurnLeft(true);
    TSawTool sawCopy;
    ExpectByteRoundTrip(saw, sawCopy);

    // This holder class brings together lifting, slope, rotation, transmission and two image
    // parts. The images are nested objects, so their keys have to end up in the right one of the
    // two.
    TDynamicSlopedToolHolder head;
    FillCommon(head);
    head.SetMagRotation(90);
    head.SetReverse(true);
    head.RotImageData()->SetImageFileName(QStringLiteral("rot.dxf"));
    head.RotImageData()->SetImageOffsetX(2);
    head.SetSafetyDistZ(50);
    head.SetToolEdgeNr(QStringLiteral("2"));
    head.SetTransmission(1.5);
    head.SetTurnLeft(true);
    head.Image()->SetImageFileName(QStringLiteral("head.dxf"));
    head.Image()->SetImageRotation(45);
    head.SetLiftingAngle(30);
    head.SetLiftMode(1);
    head.SetOffsetX(10);
    head.SetOffsetY(-20);
    head.SetOffsetZ(5);
    head.SetRotation(90);
    head.SetSlope(30);
    head.SetSlopeMax(60);
    head.SetSlopeMin(-10);
    head.SetToolTipBaseOffset(12);
    head.SetToolTipLength(80);
    TDynamicSlopedToolHolder headCopy;
    ExpectByteRoundTrip(head, headCopy);
    EXPECT_EQ(headCopy.GetSlopeMin(), -10);
    EXPECT_EQ(headCopy.Image()->GetImageRotation(), 45);
}

TEST(ToolStream, PlacesAreReadAfterTheirToolsAndKeepEveryKey)
{
    TTestMachine machine;
    TRouterTool *router = machine.Tools()->Add<TRouterTool>();
    router->SetDescription(QStringLiteral("R"));
    TTestUnit *unit = machine.AddUnit();
    TTestPlace *place = unit->AddPlace();
    place->SetDisplayName(QStringLiteral("Spindel 1"));
    place->SetEnabled(false);
    place->SetOffsetX(100);
    place->SetOffsetY(-50.5);
    place->SetOffsetZ(3);
    place->SetRotation(90);
    place->SetSlope(45);
    place->SetEditClassName(QStringLiteral("TfrPlace"));
    place->SetToolPlaceNr(QStringLiteral("12"));
    place->SetToolEdgeNr(QStringLiteral("2"));
    place->SetAbstractTool(router);

    const QByteArray binary = ComponentToData(machine);
    const QByteArray text = ObjectBinaryToText(binary);
    // The place writes its tool as a quoted identifier and not as an object, so the tool must
    // already exist when the place is read.
    EXPECT_TRUE(text.contains("AbstractTool = '" + router->GetIdentifier().toLatin1() + "'")) << text.constData();

    // Read into a new machine after the first is gone, so its tools are the ones found.
    const QString placeId = place->GetIdentifier();
    machine.ClearItems();
    TTestMachine copy;
    ComponentFromData(text, copy);
    ASSERT_EQ(copy.Units().size(), 1);
    auto *unitCopy = qobject_cast<TTestUnit *>(copy.Units().at(0));
    ASSERT_NE(unitCopy, nullptr);
    TTestPlace *placeCopy = unitCopy->Place(0);
    ASSERT_NE(placeCopy->GetAbstractTool(), nullptr);
    EXPECT_EQ(placeCopy->GetAbstractTool()->GetDescription(), QStringLiteral("R"));
    EXPECT_EQ(placeCopy->GetIdentifier(), placeId);
    EXPECT_FALSE(placeCopy->GetEnabled());
    EXPECT_EQ(placeCopy->GetRotation(), 90);
    // Writing the copy gives the same bytes again, which also covers the place's offsets, slope,
    // numbers and edit class that are not compared one by one.
    EXPECT_EQ(ComponentToData(copy), binary);
}

TEST(ToolStream, UserDataCountsAreCheckedBeforeArraysGrow)
{
    TDrillTemplate pattern;
    pattern.SetUserDataCount(1);
    pattern.SetUserData(0, 2.5);
    QByteArray text = ObjectBinaryToText(ComponentToData(pattern));
    // Makes sure that the count line looks exactly as the replacement expects, with its indent and
    // line ends. Otherwise replace would change nothing and the test would read the intact text.
    ASSERT_TRUE(text.contains("UserData = (\r\n    1\r\n")) << text.constData();
    // The count claims two billion values while one follows. Reading has to stop with EReadError,
    // and the target's array must still be empty.
    text.replace("UserData = (\r\n    1\r\n", "UserData = (\r\n    2000000000\r\n");
    TDrillTemplate target;
    EXPECT_THROW(ComponentFromData(text, target), EReadError);
    EXPECT_EQ(target.UserDataCount(), 0);
}

TEST(ToolSelector, ListsByKindAndHosting)
{
    TTestMachine machine;
    TDrillTool *fitted = machine.Tools()->Add<TDrillTool>();
    TDrillTemplate *loose = machine.Tools()->Add<TDrillTemplate>();
    TSawTool *saw = machine.Tools()->Add<TSawTool>();
    machine.AddUnit()->AddPlace()->SetAbstractTool(fitted);
    fitted->ToolHolder(); // a fitted drill gets no holder, so it stays hosted by its place

    TToolSelector selector;
    // No list at all for the kind tsNone is different from an empty list for a kind that no tool
    // here belongs to, so callers have to test the optional first.
    EXPECT_FALSE(selector.LoadToolList(tsNone).has_value());
    ASSERT_TRUE(selector.LoadToolList(tsDiskRouter).has_value());
    EXPECT_TRUE(selector.LoadToolList(tsDiskRouter)->isEmpty());
    // The second argument narrows the list to tools that something hosts: the fitted drill is in,
    // the loose template is out. Without it, the saw below is listed although it sits in no place.
    const QList<IInterface *> hostedDrills = *selector.LoadToolList(tsDrill, true);
    EXPECT_TRUE(hostedDrills.contains(fitted));
    EXPECT_FALSE(hostedDrills.contains(loose));
    EXPECT_TRUE(selector.LoadToolList(tsSaw)->contains(saw));
    // FindTool ignores case as the register does. The cast compares pointers to the same base
    // part, as the interface may lie at another address than the tool.
    EXPECT_EQ(selector.FindTool(loose->GetIdentifier().toLower()), static_cast<IToolSelectInfo *>(loose));
    EXPECT_EQ(selector.FindTool(QStringLiteral("ID_NOBODY")), nullptr);
}

TEST(ToolStream, UserDataIsWrittenAsCountAndValues)
{
    TDrillTemplate pattern;
    pattern.SetUserDataCount(2);
    EXPECT_FALSE(TextOf(pattern).contains(QStringLiteral("UserData"))); // (0, 0): nothing
    pattern.SetUserData(1, 1.5);
    pattern.SetOemDataCount(1);
    pattern.SetOemData(0, 3);
    const QByteArray data = ComponentToData(pattern);
    TDrillTemplate copy;
    copy.SetUserDataCount(4); // reading never shortens
    ComponentFromData(data, copy);
    // The stream brings two values for an array of four: the first two slots are overwritten and
    // the size stays. The OEM array starts empty and grows to the one value read.
    ASSERT_EQ(copy.UserDataCount(), 4);
    EXPECT_EQ(copy.UserData(0), 0);
    EXPECT_EQ(copy.UserData(1), 1.5);
    EXPECT_EQ(copy.OemData(0), 3);
}

TEST(ToolStream, EveryRegisteredToolClassIsReadByItsName)
{
    // A machine or palette file may name each of these classes, the aggregate bases too.
    RegisterCfgToolClasses();
    for (const char *name : { "TCustomTool", "TCylinderTool", "TDrillTemplate", "TDrillTool", "TRouterTool",
                              "TDiskTool", "TSawTool", "TCustomChangeableAggregate", "TCustomSingleToolAggregate",
                              "TToolHolder", "TRotatedToolHolder", "TSlopedToolHolder", "TDynamicSlopedToolHolder" }) {
        // The shortest object text there is, without properties, so that the outcome depends on
        // the class name being registered and creatable alone.
        const QByteArray text = QByteArray("object ") + name + "\r\nend\r\n";
        // Declared outside the macro, because the checks that follow need the object after the
        // guarded statement has ended.
        std::unique_ptr<QObject> read;
        ASSERT_NO_THROW(read = ComponentFromData(text, QStringLiteral("x.OvTLS"))) << name;
        ASSERT_NE(read, nullptr) << name;
        EXPECT_STREQ(read->metaObject()->className(), name);
        EXPECT_NE(dynamic_cast<TAbstractTool *>(read.get()), nullptr) << name;
    }
}
