// Base objects and expression-valued parameters: versioned stream form, update brackets,
// the id table, the literal-versus-expression rule, cached values and the INI form.

#include "Common/OvBaseObjects.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamBinary.h"
#include "ItemTypes/OvPointRefs.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// A persistent with two fields, the second one only from version 2 on.
class TSample : public TChangingObject
{
public:
    explicit TSample(TBaseObject *AParent = nullptr)
        : TChangingObject(AParent)
    {
        SetVersion(2);
    }
    qint32 A = 0;
    qint32 B = 0;
    int StoreVersion = 2;

    void GetStoreVersion(int &V) const override { V = StoreVersion; }
    void LoadData(QIODevice &S, int V) override
    {
        A = ReadStreamInteger(S);
        if (V >= 2)
            B = ReadStreamInteger(S);
    }
    void StoreData(QIODevice &S, int V) const override
    {
        WriteStreamInteger(S, A);
        if (V >= 2)
            WriteStreamInteger(S, B);
    }
};

class TOtherSample : public TChangingObject
{
public:
    using TChangingObject::TChangingObject;
};

// Counts the notifications of a subject.
struct TCounter {
    int Count = 0;
    TObserver Observer;
    explicit TCounter(TBaseObject &Subject)
        : Observer([this](TObserver *) { ++Count; }, &Subject)
    {
        Count = 0; // attaching reports the current state once
    }
};

QByteArray Stored(const TBaseObject &Obj)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Obj.Store(buffer);
    return buffer.data();
}

void LoadFrom(TBaseObject &Obj, const QByteArray &Data, qint64 *Pos = nullptr)
{
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    try {
        Obj.Load(buffer);
    } catch (...) {
        if (Pos)
            *Pos = buffer.pos();
        throw;
    }
    if (Pos)
        *Pos = buffer.pos();
}

// A root whose evaluator knows a few names.
void SetVariables(TChangingObject &Root, std::map<QString, QVariant> Values)
{
    Root.SetOnEvaluate([Values](IInterface *, const QString &Expression, QVariant &Result) {
        const auto it = Values.find(Expression);
        Result = it == Values.end() ? QVariant(Expression) : it->second;
    });
}

} // namespace

TEST(BaseObjects, StoreThenLoadReproducesTheFieldsAndTheVersion)
{
    TSample a;
    a.A = 7;
    a.B = -3;
    const QByteArray data = Stored(a);
    ASSERT_EQ(data.size(), 12);
    EXPECT_EQ(data.left(4), QByteArray("\x02\0\0\0", 4));
    TSample b;
    LoadFrom(b, data);
    EXPECT_EQ(b.A, 7);
    EXPECT_EQ(b.B, -3);

    // An older version lacks the second field.
    a.StoreVersion = 1;
    TSample c;
    c.B = 99;
    LoadFrom(c, Stored(a));
    EXPECT_EQ(c.A, 7);
    EXPECT_EQ(c.B, 99);
}

TEST(BaseObjects, ANewerStoredVersionIsRefusedAndNothingFurtherIsRead)
{
    TSample a;
    a.A = 5;
    a.StoreVersion = 3;
    TSample b;
    b.A = 1;
    qint64 pos = -1;
    try {
        LoadFrom(b, Stored(a), &pos);
        FAIL() << "no exception";
    } catch (const EInvalidFileVersion &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("inkompatible Dateiversion"));
    }
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(b.A, 1);
}

TEST(BaseObjects, AssignCopiesThroughTheStreamAndRefusesOtherClasses)
{
    TSample a;
    a.A = 11;
    a.B = 12;
    TSample b;
    b.Assign(a);
    EXPECT_EQ(b.A, 11);
    EXPECT_EQ(b.B, 12);
    TOtherSample other;
    EXPECT_THROW(other.Assign(a), EAssignError);
}

TEST(BaseObjects, ChangesInsideOneBracketNotifyOnce)
{
    TSample a;
    TCounter counter(a);
    a.BeginUpdate();
    a.BeginUpdate();
    for (int i = 0; i < 10; ++i)
        a.Changed();
    a.EndUpdate();
    EXPECT_EQ(counter.Count, 0);
    a.EndUpdate();
    EXPECT_EQ(counter.Count, 1);

    a.BeginUpdate();
    a.EndUpdate();
    EXPECT_EQ(counter.Count, 1);
    a.Changed();
    EXPECT_EQ(counter.Count, 2);
}

TEST(BaseObjects, AChildChangeClimbsToItsParentOnce)
{
    TSample parent;
    TExpDouble child(&parent);
    TCounter counter(parent);
    parent.BeginUpdate();
    child.SetValue(1);
    child.SetValue(2);
    parent.EndUpdate();
    EXPECT_EQ(counter.Count, 1);
}

TEST(BaseObjects, IdsAreUniqueNeverReusedAndResolveOnlyWhileAlive)
{
    quint32 freed = 0;
    {
        TSample a;
        freed = a.Id();
        EXPECT_EQ(FindObjectById(freed), &a);
    }
    EXPECT_EQ(FindObjectById(freed), nullptr);
    TSample b;
    EXPECT_GT(b.Id(), freed);
    TSample c;
    EXPECT_EQ(c.Id(), b.Id() + 1);

    const quint32 newId = c.Id() + 1000;
    c.SetId(newId);
    EXPECT_EQ(FindObjectById(newId), &c);
}

TEST(BaseObjects, UpdateNodesHearChangesAndTheirWatchedObjectGoingAway)
{
    int updates = 0;
    int destroyed = 0;
    TUpdateObj *node = nullptr;
    {
        TSample a;
        auto n = std::make_unique<TUpdateObj>([&](TUpdateObj *, TBaseObject *) { ++updates; },
            [&](TUpdateObj *, TBaseObject *) { ++destroyed; });
        node = n.get();
        a.AddUpdate(std::move(n));
        EXPECT_EQ(updates, 1); // told at once
        a.Changed();
        EXPECT_EQ(updates, 2);
    }
    EXPECT_EQ(destroyed, 1);
    (void)node;

    // A watcher that frees its own node is not told.
    TSample b;
    auto n
        = std::make_unique<TUpdateObj>(nullptr, [&](TUpdateObj *, TBaseObject *) { ++destroyed; });
    TUpdateObj *own = n.get();
    b.AddUpdate(std::move(n));
    b.DeleteUpdate(own);
    EXPECT_EQ(b.UpdateCount(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(BaseObjects, ARootWithoutEvaluatorAnswersTheTextAndFallsBackOnThePanelSize)
{
    TSample root;
    QVariant result;
    root.Evaluate(nullptr, QStringLiteral("a+1"), result);
    EXPECT_EQ(result.toString(), QStringLiteral("a+1"));
    SetGlobalPanelSize(800, 600, 19);
    EXPECT_EQ(root.GetMax(&root, 2), 600);
    SetVariables(root, { { QStringLiteral("DY"), 450.5 } });
    EXPECT_EQ(root.GetMax(&root, 2), 450.5);
    SetGlobalPanelSize(0, 0, 0);
}

// A value reports its changes and has its expressions evaluated where it is hooked: at
// its parent, at the owner of a list it was put into (SetChild), at a handler set from
// outside, or nowhere; changing the parent moves it between the evaluate lists.
TEST(BaseObjects, ChangesAndEvaluationsGoWhereTheObjectIsHooked)
{
    TSample parent;
    TSample owner;
    SetVariables(parent, { { QStringLiteral("x"), 1 } });
    SetVariables(owner, { { QStringLiteral("x"), 2 } });
    TCounter atParent(parent);
    TCounter atOwner(owner);
    TExpDouble value(&parent);
    value.SetExpression(QStringLiteral("x"));
    EXPECT_EQ(value.Value(), 1);
    EXPECT_EQ(parent.EvaluateList(), std::vector<TChangingObject *> { &value });
    const int parentBefore = atParent.Count;
    value.SetValue(5);
    EXPECT_EQ(atParent.Count, parentBefore + 1);

    owner.SetChild(&value);
    value.SetExpression(QStringLiteral("x"));
    value.Invalidate();
    EXPECT_EQ(value.Value(), 2);
    EXPECT_EQ(atParent.Count, parentBefore + 1);
    EXPECT_GT(atOwner.Count, 0);
    QVariant result;
    value.OnEvaluate()(&value, QStringLiteral("x"), result);
    EXPECT_EQ(result.toInt(), 2);

    int told = 0;
    value.SetOnChange([&](TBaseObject *Sender) { told += Sender == &value; });
    const int ownerBefore = atOwner.Count;
    value.SetValue(7);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(atOwner.Count, ownerBefore);
    value.SetOnChange(nullptr);
    EXPECT_FALSE(value.OnChange());
    value.SetValue(8);
    EXPECT_EQ(told, 1);

    value.SetOnEvaluate([](IInterface *, const QString &, QVariant &Result) { Result = 3; });
    value.SetExpression(QStringLiteral("x"));
    value.Invalidate();
    EXPECT_EQ(value.Value(), 3);

    value.SetParent(&owner);
    EXPECT_TRUE(parent.EvaluateList().empty());
    EXPECT_EQ(owner.EvaluateList(), std::vector<TChangingObject *> { &value });
    value.Invalidate();
    EXPECT_EQ(value.Value(), 2);
    value.SetParent(nullptr);
    EXPECT_TRUE(owner.EvaluateList().empty());
    EXPECT_FALSE(value.OnEvaluate());
    result = QVariant();
    value.Evaluate(nullptr, QStringLiteral("x"), result);
    EXPECT_EQ(result.toString(), QStringLiteral("x"));
}

// ----- Parameters ---------------------------------------------------------------------------

TEST(Parameters, ALiteralBecomesTheValueAndAnythingElseStaysAnExpression)
{
    TSample root;
    SetVariables(root, { { QStringLiteral("a+1"), 4.0 } });
    TExpDouble p(&root);
    p.SetExpression(QStringLiteral("12.5"));
    EXPECT_FALSE(p.HasExpression());
    EXPECT_EQ(p.Value(), 12.5);

    TCounter counter(p);
    p.SetExpression(QStringLiteral("a+1"));
    EXPECT_TRUE(p.HasExpression());
    EXPECT_TRUE(p.IsInvalid());
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(p.Value(), 4.0);
    EXPECT_FALSE(p.IsInvalid());

    // Dropping the expression keeps the cached value and signals once.
    p.SetExpression(QString());
    EXPECT_FALSE(p.HasExpression());
    EXPECT_EQ(p.Value(), 4.0);
    EXPECT_EQ(counter.Count, 2);
}

TEST(Parameters, AFailedEvaluationKeepsTheOldValueAndRetries)
{
    TSample root;
    std::map<QString, QVariant> values;
    QVariant answer = QStringLiteral("x"); // the context answers the text on failure
    root.SetOnEvaluate([&](IInterface *, const QString &, QVariant &Result) { Result = answer; });
    TExpDouble p(&root);
    p.SetValue(3);
    p.SetExpression(QStringLiteral("x"));
    EXPECT_EQ(p.Value(), 3);
    EXPECT_TRUE(p.IsInvalid());
    answer = 8;
    EXPECT_EQ(p.Value(), 8);
}

// A condition that names a variable (an imported "??=B") takes the variable's number:
// 0 is false, any other number true, whole or not.
TEST(Parameters, BooleanResultsOfNumbersAreTrueWhenNotZero)
{
    struct TCase {
        QVariant Result;
        bool Expected;
    };
    const TCase cases[] = { { QVariant(0.0), false }, { QVariant(1.0), true }, { QVariant(-0.5), true },
        { QVariant(0), false }, { QVariant(2), true } };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Result.toString().toStdString());
        TSample root;
        SetVariables(root, { { QStringLiteral("b"), c.Result } });
        TExpBoolean p(&root);
        p.SetValue(!c.Expected);
        p.SetExpression(QStringLiteral("b"));
        EXPECT_EQ(p.Value(), c.Expected);
        EXPECT_FALSE(p.IsInvalid());
    }
}

TEST(Parameters, IntegerResultsRoundHalvesToEven)
{
    struct TCase {
        double Result;
        qint32 Expected;
    };
    const TCase cases[] = { { 2.5, 2 }, { 3.5, 4 }, { -2.5, -2 }, { 2.4999, 2 }, { 0.5, 0 },
        { 1.5, 2 }, { -3.5, -4 } };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Result);
        TSample root;
        SetVariables(root, { { QStringLiteral("r"), c.Result } });
        TExpInteger p(&root);
        p.SetExpression(QStringLiteral("r"));
        EXPECT_EQ(p.Value(), c.Expected);
    }
    // A result outside 32 bits does not fit.
    TSample root;
    SetVariables(root, { { QStringLiteral("big"), 1e12 } });
    TExpInteger p(&root);
    p.SetValue(5);
    p.SetExpression(QStringLiteral("big"));
    EXPECT_EQ(p.Value(), 5);
    EXPECT_TRUE(p.IsInvalid());
}

TEST(Parameters, LiteralsOfEachType)
{
    TExpInteger i;
    i.SetExpression(QStringLiteral("42"));
    EXPECT_FALSE(i.HasExpression());
    EXPECT_EQ(i.Value(), 42);
    i.SetExpression(QStringLiteral("4.2"));
    EXPECT_TRUE(i.HasExpression());

    TExpBoolean b;
    b.SetExpression(QStringLiteral("tRuE"));
    EXPECT_FALSE(b.HasExpression());
    EXPECT_TRUE(b.Value());
    b.SetExpression(QStringLiteral("0"));
    EXPECT_FALSE(b.Value());
    b.SetExpression(QStringLiteral("a > 1"));
    EXPECT_TRUE(b.HasExpression());

    // A text parameter takes every text as its value.
    TExpString s;
    s.SetExpression(QStringLiteral("a+1"));
    EXPECT_FALSE(s.HasExpression());
    EXPECT_EQ(s.Value(), QStringLiteral("a+1"));

    TExpExtended e;
    e.SetExpression(QStringLiteral("0.1"));
    EXPECT_FALSE(e.HasExpression());
    EXPECT_EQ(e.Value(), 0.1L); // parsed in full 80-bit precision
    e.SetExpression(QStringLiteral("1,5"));
    EXPECT_TRUE(e.HasExpression());
}

TEST(Parameters, BooleanTextIsTrueOrFalse)
{
    TExpBoolean b;
    b.SetValue(true);
    EXPECT_EQ(b.ToString(), QStringLiteral("True"));
    b.SetValue(false);
    EXPECT_EQ(b.ToString(), QStringLiteral("False"));
}

TEST(Parameters, EditExpressionUsesTheUsersSeparators)
{
    TExpDouble p;
    p.SetEditExpression(QStringLiteral("max(1,5;2)"), u',', u';');
    EXPECT_EQ(p.Expression(), QStringLiteral("max(1.5,2)"));
    EXPECT_EQ(p.EditExpression(u',', u';'), QStringLiteral("max(1,5;2)"));
    EXPECT_EQ(p.EditExpression(u'.', u','), QStringLiteral("max(1.5,2)"));
}

TEST(Parameters, StreamFormsRoundTripEveryWidth)
{
    TExpExtended e;
    e.SetValue(1.0L / 3.0L);
    e.SetExpression(QStringLiteral("a/3"));
    TExpExtended e2;
    e2.Assign(e);
    EXPECT_EQ(Stored(e).size(), 4 + 10 + 4 + 3);
    LoadFrom(e2, Stored(e));
    EXPECT_EQ(e2.Expression(), QStringLiteral("a/3"));
    e2.SetExpression(QString());
    EXPECT_EQ(e2.Value(), 1.0L / 3.0L);

    TExpDouble d;
    d.SetValue(-2.25);
    EXPECT_EQ(Stored(d).size(), 4 + 8 + 4);
    TExpInteger i;
    i.SetValue(-7);
    EXPECT_EQ(Stored(i).size(), 4 + 4 + 4);
    TExpBoolean b;
    b.SetValue(true);
    EXPECT_EQ(Stored(b).size(), 4 + 1 + 4);
    TExpString s;
    s.SetValue(QStringLiteral("Länge"));
    EXPECT_EQ(Stored(s).size(), 4 + 4 + 5); // Windows-1252, no expression written
    TExpString s2;
    LoadFrom(s2, Stored(s));
    EXPECT_EQ(s2.Value(), QStringLiteral("Länge"));
}

TEST(Parameters, OldFeedCodesAreConverted)
{
    TExpInteger raw;
    for (const auto &[stored, expected] :
        std::vector<std::pair<int, int>> { { 5, 50 }, { 0, 100 }, { 80, 80 } }) {
        SCOPED_TRACE(stored);
        raw.SetValue(stored);
        TExpFeed feed;
        LoadFrom(feed, Stored(raw));
        EXPECT_EQ(feed.Value(), expected);
    }
    TExpFeed feed;
    EXPECT_EQ(feed.Value(), 100);
    feed.SetValue(70);
    EXPECT_EQ(feed.OldValue(), 7);
}

// A code whose feed (ten times the code) is no int32 comes from a damaged file: it is
// refused with its position instead of overflowing.
TEST(Parameters, OldFeedCodeBeyondTheIntegerRangeIsRefusedWithItsPosition)
{
    TExpInteger raw;
    raw.SetValue(std::numeric_limits<qint32>::min() / 10);
    TExpFeed feed;
    LoadFrom(feed, Stored(raw));
    EXPECT_EQ(feed.Value(), std::numeric_limits<qint32>::min() / 10 * 10);

    raw.SetValue(std::numeric_limits<qint32>::min());
    try {
        LoadFrom(feed, Stored(raw));
        FAIL();
    } catch (const EReadError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("-2147483648 an Position 4")))
            << e.Message().toStdString();
    }
}

TEST(Parameters, IniKeysReadInOrderSoTheExpressionWins)
{
    TExtMemInifile ini(QString(), QStringLiteral("0.###"));
    ini.SetStrings({ "[S]", "P=1", "PVal=2", "PExp=x*2" });
    TExpDouble p;
    p.ReadIni(ini, QStringLiteral("S"), QStringLiteral("P"));
    EXPECT_EQ(p.Expression(), QStringLiteral("x*2"));
    p.SetOnEvaluate(nullptr);
    // Unevaluated: the value read before the expression.
    EXPECT_TRUE(p.HasExpression());

    TExtMemInifile out(QString(), QStringLiteral("0.###"));
    TPointRef point;
    point.PosX().SetPosRef(2, QString(), 12.25);
    point.PosY().SetExpression(QStringLiteral("L/2"));
    point.WriteIni(out, QStringLiteral("S"), QStringLiteral("Ref"));
    EXPECT_EQ(out.ReadSection(QStringLiteral("S")),
        (QStringList { "RefXExp", "RefXVal", "RefXRef", "RefYExp", "RefYVal", "RefYRef", "RefZExp",
            "RefZVal", "RefZRef" }));
    TPointRef back;
    back.ReadIni(out, QStringLiteral("S"), QStringLiteral("Ref"));
    EXPECT_EQ(back.PosX().RefType(), 2);
    EXPECT_EQ(back.PosX().Offset(), 12.25);
    EXPECT_EQ(back.PosY().Expression(), QStringLiteral("L/2"));
}

TEST(Parameters, ChangeRefTypeKeepsTheAbsolutePosition)
{
    TPosRef p(nullptr, QString(), 30, 0);
    p.ChangeRefType(1, 100, 0);
    EXPECT_EQ(p.RefType(), 1);
    EXPECT_EQ(p.Offset(), -20);
    EXPECT_EQ(p.GetRefPos(100, 0), 30);
    p.ChangeRefType(2, 100, 0);
    EXPECT_EQ(p.Offset(), 70);
    EXPECT_EQ(p.GetRefPos(100, 0), 30);
}

TEST(Parameters, ALinkedPositionFollowsItsTarget)
{
    TPosRef target(nullptr, QString(), 10, 0);
    auto linked = std::make_unique<TPosRef>(nullptr, QString(), 5, 0);
    TCounter counter(*linked);
    linked->SetLinkedTo(&target);
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(linked->Ref(), 15);
    target.SetOffset(20);
    EXPECT_EQ(counter.Count, 2);
    EXPECT_EQ(linked->Ref(), 25);
    {
        TPosRef shortLived(nullptr, QString(), 1, 0);
        linked->SetLinkedTo(&shortLived);
    }
    EXPECT_EQ(linked->LinkedTo(), nullptr);
}

TEST(Parameters, PointIndexOutsideItsAxesIsARangeError)
{
    TPointRef p;
    EXPECT_NO_THROW(p.Pos(3));
    try {
        p.Pos(4);
        FAIL();
    } catch (const ERangeError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Index ausserhalb Bereich"));
    }
    EXPECT_THROW(p.Pos(0), ERangeError);
}

TEST(Parameters, OldPointsMeasureYFromTheOppositeEdge)
{
    TPointRef p;
    p.SetOld({ { 0, 1.5 }, { 0, 2.5 }, { 1, 3.5 } });
    EXPECT_EQ(p.PosY().RefType(), 2);
    EXPECT_EQ(p.PosZ().RefType(), 1);
    EXPECT_EQ(p.Old().Y.RefType, 0);
    EXPECT_EQ(p.Old().Y.Offset, 2.5);
}

TEST(Parameters, SwapWithExchangesOrRefusesOtherClasses)
{
    TExpDouble a, b;
    a.SetValue(1);
    b.SetExpression(QStringLiteral("q"));
    a.SwapWith(b);
    EXPECT_EQ(a.Expression(), QStringLiteral("q"));
    EXPECT_EQ(b.Value(), 1);
    TPointRef point;
    try {
        point.SwapWith(a);
        FAIL();
    } catch (const EInvalidClass &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ungültige Klasse"));
    }
}

TEST(Parameters, EvaluatesThroughTheVariablesContext)
{
    TVariableList list;
    TSimpleVariables context;
    list.Add(QStringLiteral("L"), QStringLiteral("600 + 2*18"), QString());
    context.PushVariables(&list, QStringLiteral("Default"));
    TSample root;
    root.SetOnEvaluate([&](IInterface *Sender, const QString &Expression, QVariant &Result) {
        context.Evaluate(Sender, Expression, Result);
    });
    TExpDouble half(&root);
    half.SetExpression(QStringLiteral("L / 2"));
    EXPECT_EQ(half.Value(), 318);
    TExpInteger count(&root);
    count.SetExpression(QStringLiteral("L / 8"));
    EXPECT_EQ(count.Value(), 80); // 79.5 rounds to even
    TExpBoolean big(&root);
    big.SetExpression(QStringLiteral("L > 600"));
    EXPECT_TRUE(big.Value());

    TVariable *l = context.FindMostRecentVariable(QStringLiteral("L"));
    ASSERT_NE(l, nullptr);
    l->SetExpression(QStringLiteral("100"));
    root.EvaluateAll(false);
    EXPECT_EQ(half.Value(), 50);
    context.PopVariables();
}
