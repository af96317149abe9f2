/*
 * Checks single spindles: which tools they accept, how they host and release them, how changeable
 * spindles link to magazines, and what they write to the stream. Tools and magazines are real or
 * small test objects, and a spy writes down the order of notifications as letters. Magazines enter
 * a shared register when constructed and leave it when destroyed, so their scope and order of
 * creation decide what a spindle links to.
 */
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include "MachineConfigTestDoubles.h"
#include "OvCfgUnitTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{
// A magazine with an identifier that stays in the magazine register while it lives.
class TRegisteredTestMagazine : public TTestMagazine, public virtual IIdentifier
{
public:
    explicit TRegisteredTestMagazine(QString AId)
        : Id(std::move(AId))
    {
        // Id is already set by the initializer list, so the magazine can be matched by its
        // identifier as soon as the register announces it.
        MagazineRegister().AddMagazine(this);
    }
    ~TRegisteredTestMagazine() override { MagazineRegister().RemoveMagazine(this); }
    QString GetIdentifier() override { return Id; }
    // Does nothing, so the identifier a test has chosen stays fixed.
    void ResetIdentifier() override { }
    QString Id;
};

// Adds one letter per notification to a single string, so a comparison covers both the kind and
// the order of the calls.
class TSpindleSpy : public virtual INotifyDisplayCaption,
                    public virtual INotifySubStructure,
                    public virtual INotifyToolChange,
                    public virtual INotifyPlaceDataChange
{
public:
    void DisplayCaptionChanged(IInterface *) override { Order += QLatin1Char('C'); }
    void SubStructureChanged(IInterface *) override { Order += QLatin1Char('S'); }
    void ToolChanged(IInterface *) override { Order += QLatin1Char('T'); }
    void PlaceDataChanged(IInterface *) override { Order += QLatin1Char('P'); }
    QString Order;
};

// The drill belongs to Owner, which deletes it unless the test does so earlier.
TDrillTool *MakeDrill(QObject &Owner, double Length, bool Left, bool Right)
{
    auto *drill = new TDrillTool(&Owner);
    drill->SetLength(Length);
    drill->SetTurnLeft(Left);
    drill->SetTurnRight(Right);
    return drill;
}
} // namespace

TEST(Spindle, NewFixedSpindle)
{
    TFixedSpindle spindle;
    EXPECT_EQ(spindle.GeoObject()->Slope(), 90);
    EXPECT_EQ(spindle.Caption(), QStringLiteral("Feste Vertikalspindel"));
    EXPECT_TRUE(spindle.GetTurnLeft());
    EXPECT_TRUE(spindle.GetTurnRight());
    EXPECT_EQ(spindle.GetTransmission(), 1.0);
    // "ID_" and 32 hex digits make the 35 characters expected after the reset below.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ID_[0-9A-F]{32}$")).match(spindle.GetIdentifier()).hasMatch());
    spindle.ResetIdentifier();
    EXPECT_EQ(spindle.GetIdentifier().size(), 35);
    EXPECT_EQ(TSlopedFixedSpindle().GeoObject()->Slope(), 0);
    EXPECT_EQ(TChgSpindle().GetToolPlaceNr(), QString());
}

TEST(Spindle, AcceptsToolsByTurningDirectionAndLock)
{
    QObject tools;
    struct TCase {
        bool SpindleLeft, SpindleRight, ToolLeft, ToolRight, Accepted;
    };
    // A tool fits when it shares a turning direction with the spindle, or when either of the two
    // names none. A right-turning spindle refuses a left-turning tool, but takes one that turns
    // both ways; a spindle with neither direction takes the left-turning tool.
    const TCase cases[] = {
        { false, true, true, false, false },
        { false, true, true, true, true },
        { false, true, false, true, true },
        { true, true, true, false, true },
        { false, false, true, false, true },
        { true, false, false, false, true },
    };
    for (const TCase &c : cases) {
        TFixedSpindle spindle;
        spindle.SetTurnLeft(c.SpindleLeft);
        spindle.SetTurnRight(c.SpindleRight);
        EXPECT_EQ(spindle.CanAcceptTool(MakeDrill(tools, 10, c.ToolLeft, c.ToolRight)), c.Accepted);
    }
    TFixedSpindle spindle;
    // Fixed spindles take drills and refuse holders; the changeable spindle at the end of the test
    // does the reverse.
    TToolHolder holder;
    EXPECT_FALSE(spindle.CanAcceptTool(&holder));
    TDrillTool *drill = MakeDrill(tools, 10, true, true);
    spindle.SetAbstractTool(drill);
    // The lock works together with a hosted tool: even the drill already in the spindle is refused
    // until the spindle has been emptied.
    spindle.SetToolLocked(true);
    EXPECT_FALSE(spindle.CanAcceptTool(drill));
    EXPECT_FALSE(spindle.CanAcceptTool(MakeDrill(tools, 10, true, true)));
    spindle.SetAbstractTool(nullptr);
    EXPECT_TRUE(spindle.CanAcceptTool(drill)); // locked but empty

    TChgSpindle change;
    EXPECT_TRUE(change.CanAcceptTool(&holder));
    EXPECT_FALSE(change.CanAcceptTool(drill));
}

TEST(Spindle, HostingAToolAndItsTipLength)
{
    QObject tools;
    TFixedSpindle spindle;
    spindle.SetCaption(QStringLiteral("S1"));
    TSpindleSpy spy;
    spindle.RegisterNotify(&spy);
    TDrillTool *drill = MakeDrill(tools, 80, true, true);
    drill->SetDescription(QStringLiteral("Bohrer 8"));
    spindle.SetAbstractTool(drill);
    // Hosting a tool tells the caption first, then the structure, then the tool.
    EXPECT_EQ(spy.Order, QStringLiteral("CST"));
    EXPECT_EQ(spindle.GetToolTipLength(), 80);
    EXPECT_EQ(spindle.GetDisplayCaption(), QStringLiteral("S1: Bohrer 8"));
    EXPECT_TRUE(drill->IsInHost(&spindle));
    spindle.SetToolTipLength(90); // a drill exists once: it takes the spindle's length
    EXPECT_EQ(drill->Length(), 90);
    // Changing the length adds a single P; the caption, structure and tool are not told again.
    EXPECT_EQ(spy.Order, QStringLiteral("CSTP"));
    TDrillTemplate pattern; // exists more than once: keeps its length
    pattern.SetLength(80);
    // Replaces the drill. The spindle shows the hosted tool's length, so after the attempt to set
    // 90 it still gives the template's 80.
    spindle.SetAbstractTool(&pattern);
    spindle.SetToolTipLength(90);
    EXPECT_EQ(spindle.GetToolTipLength(), 80);
    // The drill goes back in so that ReleaseTool has its hosted tool to act on. Afterwards the tip
    // length is 0, as there is no tool to take it from.
    spindle.SetAbstractTool(drill);

    spindle.ReleaseTool(drill);
    EXPECT_EQ(spindle.GetAbstractTool(), nullptr);
    EXPECT_EQ(spindle.GetToolTipLength(), 0);
    EXPECT_FALSE(drill->IsInHost(&spindle));

    // A tool that is deleted leaves the spindle.
    spindle.SetAbstractTool(drill);
    // Deleting a QObject also takes it out of its parent, so tools will not delete the drill a
    // second time.
    delete drill;
    EXPECT_EQ(spindle.GetAbstractTool(), nullptr);
    spindle.DeregisterNotify(&spy);
}

TEST(Spindle, ASingleInstanceToolLeavesItsFormerSpindle)
{
    QObject tools;
    TDrillTool *drill = MakeDrill(tools, 30, true, true);
    // With this mark the tool can be in one spindle at a time, so hosting it in the second empties
    // the first.
    drill->SetIsSingleton(true);
    TFixedSpindle first;
    TFixedSpindle second;
    first.SetAbstractTool(drill);
    second.SetAbstractTool(drill);
    EXPECT_EQ(first.GetAbstractTool(), nullptr);
    EXPECT_EQ(second.GetAbstractTool(), static_cast<IAbstractTool *>(drill));
}

TEST(ChgSpindle, LinksTheMagazinesItExpects)
{
    // Registered first and alive to the end of the test, so it can show both when it must be
    // ignored and when it must be linked.
    TRegisteredTestMagazine a(QStringLiteral("ID_A"));
    QByteArray data;
    QByteArray empty;
    {
        // b and c leave the register at the end of this block; what remains of them is the
        // identifiers in the stored data.
        TRegisteredTestMagazine b(QStringLiteral("ID_B"));
        TRegisteredTestMagazine c(QStringLiteral("ID_C"));
        TChgSpindle source;
        source.AddMagazine(&b);
        source.AddMagazine(&c);
        data = ComponentToData(source);
        EXPECT_TRUE(QString::fromLatin1(ComponentToData(source, true))
                        .contains(QStringLiteral("Magazines = (\r\n    'ID_B'\r\n    'ID_C')")))
            << ComponentToData(source, true).toStdString();
        // Removing both links leaves an empty list, which is stored separately because reading it
        // behaves differently from reading named magazines.
        source.RemoveMagazine(&b);
        source.RemoveMagazine(&c);
        empty = ComponentToData(source);
        EXPECT_TRUE(TopLevelKeys(source).contains(QStringLiteral("Magazines"))); // written when empty too
    }
    // Read while only A is registered: B and C are expected and link when they come.
    TChgSpindle read;
    ComponentFromData(data, read);
    EXPECT_EQ(read.MagazineCount(), 0);
    EXPECT_EQ(read.ExpectedMagazines(), (QStringList { "ID_B", "ID_C" }));
    // Written in lower case but still matched to the expected "ID_C", so the comparison ignores
    // case. Links follow the order of arrival, not the stored one: c becomes index 0 and b index
    // 1, while A stays unlinked.
    TRegisteredTestMagazine c(QStringLiteral("id_c"));
    TRegisteredTestMagazine b(QStringLiteral("ID_B"));
    ASSERT_EQ(read.MagazineCount(), 2);
    EXPECT_EQ(read.Magazine(0), static_cast<IMagazine *>(&c));
    EXPECT_EQ(read.Magazine(1), static_cast<IMagazine *>(&b));
    EXPECT_TRUE(read.ExpectedMagazines().isEmpty());

    // An empty list links the first magazine of the register and no other.
    TChgSpindle none;
    // By now a, c and b are registered, in that order, so the single link goes to a.
    ComponentFromData(empty, none);
    ASSERT_EQ(none.MagazineCount(), 1);
    EXPECT_EQ(none.Magazine(0), static_cast<IMagazine *>(&a));
}

TEST(ChgSpindle, MagazineLinksFollowTheRegister)
{
    TRegisteredTestMagazine a(QStringLiteral("ID_A"));
    TChgSpindle spindle;
    EXPECT_EQ(spindle.MagazineCount(), 0); // registered before the spindle: not offered
    auto b = std::make_unique<TRegisteredTestMagazine>(QStringLiteral("ID_B"));
    // The spindle already has its link to b, so c is not added.
    TRegisteredTestMagazine c(QStringLiteral("ID_C"));
    ASSERT_EQ(spindle.MagazineCount(), 1); // the first one registered after it
    EXPECT_EQ(spindle.Magazine(0), static_cast<IMagazine *>(b.get()));
    // The link goes with the magazine, and c does not move up to replace it although it is still
    // registered.
    b.reset();
    EXPECT_EQ(spindle.MagazineCount(), 0);
}

TEST(SpindleStream, KeyOrderAndRoundTrip)
{
    TChgSpindle change;
    SetEveryAggregateKey(change);
    change.SetToolHeadNr(QStringLiteral("H2"));
    change.SetSafetyDistZ(12.5);
    change.SetIsKardanKopf(true);
    change.SetPivotPunkt(180.25L);
    const QStringList changeKeys = TopLevelKeys(change);
    const qsizetype tail = changeKeys.indexOf(QStringLiteral("TurnRight"));
    // Without this check a missing TurnRight would give -1, and the comparison would run over the
    // whole key list.
    ASSERT_GE(tail, 0);
    // Magazines is expected at the end although no magazine was linked, as the key is written for
    // an empty list too.
    EXPECT_EQ(changeKeys.mid(tail + 1),
        (QStringList { "Identifier", "ToolHeadNr", "SafetyDistZ", "IsKardanKopf", "PivotPunkt", "WorkOffset",
            "OemData", "Magazines" }));
    ExpectByteIdenticalRoundTrip(change);

    TSlopedFixedSpindle sloped;
    SetEveryAggregateKey(sloped);
    sloped.SetToolPlaceNr(QStringLiteral("5"));
    sloped.SetToolTipBaseOffset(1.5);
    sloped.SetToolTipLength(66);
    sloped.SetSafetyDistZ(3);
    const QStringList slopedKeys = TopLevelKeys(sloped);
    // A fixed spindle writes its tool place and tip values where the changeable one writes its
    // head and pivot values, and it has no Magazines key.
    EXPECT_EQ(slopedKeys.mid(slopedKeys.indexOf(QStringLiteral("TurnRight")) + 1),
        (QStringList { "Identifier", "ToolPlaceNr", "ToolTipBaseOffset", "ToolTipLength", "SafetyDistZ",
            "WorkOffset", "OemData" }));
    ExpectByteIdenticalRoundTrip(sloped);
    // The identifier names the spindle in the fitting: it survives the file.
    const std::unique_ptr<QObject> read = ComponentFromData(ComponentToData(sloped));
    EXPECT_EQ(qobject_cast<TSlopedFixedSpindle *>(read.get())->GetIdentifier(), sloped.GetIdentifier());
}
