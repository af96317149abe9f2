/*
 * Exercises the placement of geometry objects, going from position, rotation and slope to local
 * axes, then to local and absolute matrices through the parent chain. Coordinates report changes
 * to their owner, and an object passes them on to its own owner, so a counting owner shows which
 * steps caused a notification. Counts are cumulative within a test, which makes the order of its
 * calls matter. A second helper supplies a parent with a client list, so that the link between
 * child and parent can be checked when either one dies.
 */
#include "Geometry/EkGeometryObjects.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkNotifyBaseTypes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

::testing::AssertionResult MatrixNear(const TMatrix4e &A, const TMatrix4e &B, Extended tol)
{
    // The negated <= also catches NaN: every comparison with NaN is false, so such an element is
    // reported as a difference instead of slipping through.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(A[i][j] - B[i][j]) <= tol))
                return ::testing::AssertionFailure()
                    << "element [" << i << "][" << j << "]: " << double(A[i][j])
                    << " != " << double(B[i][j]);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GeometryObjectsNear(const TVektor &A, const TVektor &B, Extended tol = 1e-15L)
{
    // The tolerance applies to each component, not to the distance, so two points may lie up to
    // about 1.7 times tol apart and still pass.
    if (std::fabs(A.x - B.x) <= tol && std::fabs(A.y - B.y) <= tol && std::fabs(A.z - B.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << double(A.x) << ", " << double(A.y) << ", " << double(A.z) << ") != ("
        << double(B.x) << ", " << double(B.y) << ", " << double(B.z) << ")";
}

// Counts the geometry changes an object reports to its owner.
class TOwner : public virtual IGeometryChanged
{
public:
    // The sender is kept as an interface pointer and only compared for identity, which is why
    // callers cast their object to IInterface before comparing.
    void GeometryChanged(IInterface *Sender) override
    {
        ++Count;
        Last = Sender;
    }
    int Count = 0;
    IInterface *Last = nullptr;
};

// A geometry object that offers a notifier list and tells its registered children
// when it is deleted, as the machine components do.
class TNotifyingGeoObject : public TEkGeoObject, public virtual INotifierList
{
public:
    TNotifyingGeoObject()
        : FNotifier(nullptr, QStringLiteral("TNotifyingGeoObject"))
    {
    }
    // The body runs before FNotifier and the TEkGeoObject base are destroyed, so the list is still
    // usable and a client that calls back still reaches this class's overrides. Clients without
    // INotifyDeletion are skipped.
    ~TNotifyingGeoObject() override
    {
        FNotifier.IterateClients([this](IInterface *target) {
            if (auto *client = Supports<INotifyDeletion>(target))
                client->Deleted(this);
        });
    }
    void RegisterNotify(IInterface *Value) override { FNotifier.RegisterNotify(Value); }
    void DeregisterNotify(IInterface *Value) override { FNotifier.DeregisterNotify(Value); }
    int ClientCount() const { return FNotifier.ClientCount(); }

private:
    TInterfaceNotifier FNotifier;
};

// Copies the three axes out as values. The results do not follow later changes, so a test must
// call this again after it alters the object.
void Axes(TEkGeoObject &o, TVektor &x, TVektor &y, TVektor &z)
{
    x = o.GetLocalAxisX()->AsVektor();
    y = o.GetLocalAxisY()->AsVektor();
    z = o.GetLocalAxisZ()->AsVektor();
}

} // namespace

// --- Coordinates -----------------------------------------------------------------------------

TEST(EkGeometryObjects, CoordinateNotifiesItsOwnerOncePerBracket)
{
    TOwner owner;
    TEkCoordinatePoint p(&owner);
    EXPECT_EQ(p.W(), 1);
    TEkCoordinateVector v(&owner);
    EXPECT_EQ(v.W(), 0);

    // Both coordinates share one owner. A count of 1 after this call also shows that constructing
    // them reported nothing.
    p.SetX(3);
    EXPECT_EQ(owner.Count, 1);
    EXPECT_EQ(owner.Last, static_cast<IInterface *>(&p));
    p.SetX(3); // unchanged: no notification
    EXPECT_EQ(owner.Count, 1);

    p.SetAsVektor({ 4, 5, 6 });
    EXPECT_EQ(owner.Count, 2);
    EXPECT_EQ(p.AsVektor(), (TVektor { 4, 5, 6 }));
    p.SetAsVector({ 7, 8, 9, 0 }); // W is never changed by it
    EXPECT_EQ(owner.Count, 3);
    EXPECT_EQ(p.W(), 1);

    // The direct setter stores the components without telling the owner, so the count stays at 3.
    // Its W of 5 is dropped as well, and the point keeps W = 1.
    p.SetDirectVector({ 1, 1, 1, 5 });
    EXPECT_EQ(owner.Count, 3);
    EXPECT_EQ(p.AsVector(), (TVector4e { 1, 1, 1, 1 }));

    TEkCoordinateVector n(&owner);
    // The vector has length 2 in space, and the 7 must enter neither the length nor the stored W:
    // -2 / 2 gives -1, and W stays 0.
    n.SetDirectVector({ 0, -2, 0, 7 });
    n.Normalize();
    EXPECT_EQ(n.AsVector(), (TVector4e { 0, -1, 0, 0 }));
    EXPECT_EQ(n.Length(), 1);
    // Taken after the first Normalize, so the test leaves open whether that call notified and
    // checks only that the second one does not.
    const int before = owner.Count;
    n.Normalize(); // already a unit vector: no change
    EXPECT_EQ(owner.Count, before);
}

TEST(EkGeometryObjects, CoordinateAssign)
{
    TEkCoordinatePoint a, b;
    a.SetAsVektor({ 1, 2, 3 });
    b.Assign(&a);
    EXPECT_EQ(b.AsVektor(), (TVektor { 1, 2, 3 }));
    // A geometry object is not a coordinate, so the assignment has to throw rather than leave the
    // target silently unchanged.
    TEkGeoObject o;
    EXPECT_THROW(b.Assign(&o), Exception);
}

// --- Placement -----------------------------------------------------------------------------

TEST(EkGeometryObjects, NewObjectIsTheIdentity)
{
    // Without a parent the absolute matrix is the local one, so all three matrices start out as
    // the identity.
    TEkGeoObject o;
    EXPECT_EQ(o.LocalMatrix(), IdentityMatrix4e);
    EXPECT_EQ(o.AbsoluteMatrix(), IdentityMatrix4e);
    EXPECT_EQ(o.InvAbsoluteMatrix(), IdentityMatrix4e);
    EXPECT_EQ(o.Rotation(), 0);
    EXPECT_EQ(o.Slope(), 0);
    EXPECT_EQ(o.GetParent(), nullptr);
}

TEST(EkGeometryObjects, RotationGivesExactAxesAndStaysWithinATurn)
{
    TEkGeoObject o;
    // The axes are compared with ==, not with a tolerance. The cosine of a rounded quarter turn is
    // not exactly 0, so right angles need exact results.
    o.SetRotation(90);
    TVektor x, y, z;
    Axes(o, x, y, z);
    EXPECT_EQ(o.GetLocalAxisX()->AsVector(), (TVector4e { 0, 1, 0, 0 }));
    EXPECT_EQ(o.GetLocalAxisY()->AsVector(), (TVector4e { -1, 0, 0, 0 }));
    EXPECT_EQ(o.GetLocalAxisZ()->AsVector(), (TVector4e { 0, 0, 1, 0 }));

    // Whole turns are removed and the sign is kept: 400 becomes 40 and -400 becomes -40, not 320.
    o.SetRotation(400);
    EXPECT_EQ(o.Rotation(), 40);
    o.SetRotation(-400);
    EXPECT_EQ(o.Rotation(), -40);
    // A full turn is still within the range and is not folded to 0.
    o.SetRotation(360);
    EXPECT_EQ(o.Rotation(), 360);
}

TEST(EkGeometryObjects, SlopeBeyondAQuarterTurnsTheRotation)
{
    struct Case {
        double slope, rotation;
        double expectedSlope, expectedRotation;
    };
    // Past a quarter turn the slope is mirrored and the rotation gains half a turn: 120 gives 180
    // - 120 = 60 with rotation 180. For 100 at rotation 300 the sum 480 is brought back to 120. A
    // slope of -270 equals 90 after one whole turn, so its rotation stays 0.
    const Case cases[] = { { 120, 0, 60, 180 }, { -100, 0, -80, 180 }, { 45, 30, 45, 30 },
        { 200, 10, -20, 190 }, { -270, 0, 90, 0 }, { 100, 300, 80, 120 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "slope " << c.slope << " rotation " << c.rotation);
        TEkGeoObject o;
        // Rotation goes first because SetSlope may turn it; setting it afterwards would overwrite
        // that half turn.
        o.SetRotation(c.rotation);
        o.SetSlope(c.slope);
        EXPECT_EQ(o.Slope(), c.expectedSlope);
        EXPECT_EQ(o.Rotation(), c.expectedRotation);
    }
}

TEST(EkGeometryObjects, AxesFromRotationAndSlopeAreARightHandedFrame)
{
    TEkGeoObject o;
    o.SetRotation(30);
    o.SetSlope(40);
    TVektor x, y, z;
    Axes(o, x, y, z);
    // The product of two vectors with * is the cross product, so X times Y must give Z and not its
    // opposite.
    EXPECT_TRUE(GeometryObjectsNear(x * y, z));
    EXPECT_NEAR(double(x.SkalarProdukt(x)), 1, 1e-15);
    // Z leans toward the turned X direction.
    EXPECT_GT(z.x, 0);
    // With rotation 30 and slope 40, Z is about (0.56, 0.32, 0.77), while X dips to z = -sin 40,
    // about -0.64. A positive slope therefore lowers the X axis.
    EXPECT_GT(z.y, 0);
    EXPECT_LT(x.z, 0);
}

TEST(EkGeometryObjects, ChangeNotificationsOnlyForRealChanges)
{
    TOwner owner;
    TEkGeoObject o(&owner);
    o.SetRotation(90);
    EXPECT_EQ(owner.Count, 1);
    EXPECT_EQ(owner.Last, static_cast<IInterface *>(&o));
    o.SetRotation(90);
    o.SetRotation(450); // the same angle after bringing it into range
    EXPECT_EQ(owner.Count, 1);
    o.SetSlope(0);
    EXPECT_EQ(owner.Count, 1);
    // The slope becomes 60 and the rotation 90 + 180 = 270, yet the owner must hear of it once,
    // not once per angle.
    o.SetSlope(120); // slope and rotation change: one notification
    EXPECT_EQ(owner.Count, 2);
    o.SetOffsetY(5); // through the position coordinate
    EXPECT_EQ(owner.Count, 3);
    EXPECT_EQ(o.OffsetY(), 5);
}

// --- Parents ---------------------------------------------------------------------------------

TEST(EkGeometryObjects, ChildAbsolutePosition)
{
    TEkGeoObject parent;
    parent.Position()->SetAsVektor({ 0, 5, 0 });
    parent.SetRotation(90);
    TEkGeoObject child;
    child.SetParent(&parent);
    // The parent's quarter turn carries (10, 0, 0) to (0, 10, 0), and its offset of 5 then gives
    // (0, 15, 0).
    child.Position()->SetAsVektor({ 10, 0, 0 });

    EXPECT_TRUE(GeometryObjectsNear(child.AbsolutePosition()->AsVektor(), { 0, 15, 0 }));
    EXPECT_EQ(child.AbsolutePosition()->W(), 1);

    TEkCoordinatePoint ziel;
    ziel.SetAsVektor({ 0, 25, 0 });
    // The target is converted back into the parent's frame: (0, 25, 0) less the offset is (0, 20,
    // 0), and turning it back by 90 degrees gives the local (20, 0, 0).
    child.SetAbsolutePosition(&ziel);
    EXPECT_TRUE(GeometryObjectsNear(child.Position()->AsVektor(), { 20, 0, 0 }));
    EXPECT_TRUE(GeometryObjectsNear(child.AbsolutePosition()->AsVektor(), { 0, 25, 0 }));
}

// The held absolute position is only refreshed by a read: a write must compare with
// where the object really is, or a move to a stale value would be lost.
TEST(EkGeometryObjects, AbsolutePositionWriteWithoutAnEarlierRead)
{
    TEkGeoObject parent;
    parent.Position()->SetAsVektor({ 0, 5, 0 });
    TEkGeoObject child;
    child.SetParent(&parent);
    // The child now really stands at (1, 6, 1). Comparing the write below with the held origin
    // would find no difference and leave it there.
    child.Position()->SetAsVektor({ 1, 1, 1 });

    TEkCoordinatePoint ursprung; // (0, 0, 0): what the held value starts as
    child.SetAbsolutePosition(&ursprung);
    EXPECT_TRUE(GeometryObjectsNear(child.Position()->AsVektor(), { 0, -5, 0 }));
}

TEST(EkGeometryObjects, MatricesFollowTheParentChain)
{
    TEkGeoObject root, middle, leaf;
    root.Position()->SetAsVektor({ 1, 2, 3 });
    root.SetRotation(30);
    root.SetSlope(20);
    middle.SetParent(&root);
    middle.Position()->SetAsVektor({ -4, 0, 2 });
    middle.SetRotation(-75);
    middle.SetSlope(-10);
    leaf.SetParent(&middle);
    leaf.Position()->SetAsVektor({ 0.5, 7, -1 });
    leaf.SetRotation(200);

    TMatrix4e expected;
    // Vectors are rows here, with the axes in the first three rows, so the child's matrix stands
    // on the left and the root's comes last. Swapping the factors would apply the parent's
    // placement first.
    MatrixMul(leaf.LocalMatrix(), middle.LocalMatrix(), expected);
    MatrixMul(expected, root.LocalMatrix(), expected);
    EXPECT_TRUE(MatrixNear(leaf.AbsoluteMatrix(), expected, 1e-15L));

    TMatrix4e product;
    MatrixMul(leaf.AbsoluteMatrix(), leaf.InvAbsoluteMatrix(), product);
    EXPECT_TRUE(MatrixNear(product, IdentityMatrix4e, 1e-15L));

    // The rotations of the chain are simply added. This is not the heading of the absolute X axis,
    // which the slopes of 20 and -10 shift away from 155.
    EXPECT_NEAR(leaf.AbsoluteRotation(), 155, 1e-12); // 30 - 75 + 200
}

TEST(EkGeometryObjects, AbsoluteSlope)
{
    TEkGeoObject parent, child;
    child.SetParent(&parent);
    parent.SetSlope(20);
    child.SetSlope(15);
    EXPECT_NEAR(child.AbsoluteSlope(), 35, 1e-12); // slopes about the same Y axis add

    // A parent turned about Z tilts the child about another axis: the slopes no
    // longer add, and the slope of the absolute X axis is taken.
    parent.SetRotation(0);
    // The child's X now points along the parent's Y, which the parent's slope leaves in place. The
    // result is asin(sin 15 * cos 20), about 14.1 degrees instead of 35.
    child.SetRotation(90);
    // Row 0 of the absolute matrix is the X axis in absolute coordinates; its z is negated below
    // because a positive slope points X downward.
    TVector4e x = child.AbsoluteMatrix()[0];
    const double g = std::atan2(-double(x[2]), std::hypot(double(x[0]), double(x[1]))) * 180 / M_PI;
    EXPECT_NEAR(child.AbsoluteSlope(), g, 1e-12);
    EXPECT_GT(std::fabs(child.AbsoluteSlope() - 35), 1);
}

TEST(EkGeometryObjects, ParentRegistrationAndDeletion)
{
    TOwner owner;
    TEkGeoObject child(&owner);
    {
        // The inner scope makes the parent die before the child, the reverse of the usual order,
        // so its destructor has to reach a living child.
        TNotifyingGeoObject parent;
        parent.Position()->SetAsVektor({ 0, 5, 0 });
        child.SetParent(&parent);
        EXPECT_EQ(owner.Count, 1);
        EXPECT_EQ(parent.ClientCount(), 1);
        child.SetParent(&parent); // the same parent: nothing
        EXPECT_EQ(owner.Count, 1);
        EXPECT_EQ(parent.ClientCount(), 1);
    }
    // The deletion message must clear the pointer, or the matrix calls below would follow a
    // destroyed parent. Losing the parent also counts as a change, hence the second notification.
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(owner.Count, 2);
    EXPECT_EQ(child.AbsoluteMatrix(), child.LocalMatrix());
}

TEST(EkGeometryObjects, ChildDeregistersWhenItDiesOrMoves)
{
    TNotifyingGeoObject a, b;
    {
        TEkGeoObject child;
        child.SetParent(&a);
        // Moving to another parent has to leave the first one's list; otherwise a would later
        // notify a child that no longer exists.
        child.SetParent(&b);
        EXPECT_EQ(a.ClientCount(), 0);
        EXPECT_EQ(b.ClientCount(), 1);
    }
    EXPECT_EQ(b.ClientCount(), 0);
}

TEST(EkGeometryObjects, ParentCycleIsABrokenContract)
{
    TEkGeoObject a, b;
    b.SetParent(&a);
    // a is already above b, so this link would close a loop and a walk up the chain would never
    // reach a root. The check comes before the parent is stored, which leaves a without one.
    EXPECT_THROW(a.SetParent(&b), EAssertionFailed);
    EXPECT_THROW(a.SetParent(&a), EAssertionFailed);
    EXPECT_EQ(a.GetParent(), nullptr);
}

// --- Axes ------------------------------------------------------------------------------------

TEST(EkGeometryObjects, ChangedAxisLeadsAndTheOthersAreRebuilt)
{
    TEkGeoObject o;
    o.SetRotation(10);
    o.SetSlope(5);
    // Only the direction of the written value counts: the length 5 is reduced to 1, and Y and Z
    // are rebuilt around the new X.
    o.GetLocalAxisX()->SetAsVektor({ 0, 0, 5 });
    TVektor x, y, z;
    Axes(o, x, y, z);
    EXPECT_EQ(x, (TVektor { 0, 0, 1 }));
    EXPECT_TRUE(GeometryObjectsNear(x * y, z));
    EXPECT_NEAR(double(y.SkalarProdukt(y)), 1, 1e-15);
    EXPECT_NEAR(double(x.SkalarProdukt(y)), 0, 1e-15);
    // Rotation and slope keep their old values.
    EXPECT_EQ(o.Rotation(), 10);
    EXPECT_EQ(o.Slope(), 5);

    struct Case {
        const char *name;
        int axis;
        TVektor value;
    };
    // Two cases put the new axis exactly on another old one. Their cross product is null, so the
    // rebuild cannot rely on that old axis for a direction.
    const Case cases[] = { { "Y along old Z", 1, { 0, 0, 2 } }, { "Z general", 2, { 1, -2, 0.5 } },
        { "X along old Y", 0, { 0, 1, 0 } } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TEkGeoObject p;
        // The pointers are fetched once and read again after the change, so the object must update
        // its axis coordinates in place rather than replace them.
        ICoordinate *axes[3] = { p.GetLocalAxisX(), p.GetLocalAxisY(), p.GetLocalAxisZ() };
        axes[c.axis]->SetAsVektor(c.value);
        Axes(p, x, y, z);
        const TVektor leading = axes[c.axis]->AsVektor();
        EXPECT_TRUE(GeometryObjectsNear(leading, c.value / std::sqrt(c.value.SkalarProdukt(c.value))));
        EXPECT_TRUE(GeometryObjectsNear(x * y, z));
        // Both products together force right angles between the axes and a unit length for Y.
        EXPECT_TRUE(GeometryObjectsNear(y * z, x));
    }
}

TEST(EkGeometryObjects, NullAxisBecomesItsUnitDefault)
{
    TEkGeoObject o;
    o.SetRotation(90);
    // A null vector has no direction to normalize. Y then falls back to (0, 1, 0), not to the (-1,
    // 0, 0) it had after the rotation.
    o.GetLocalAxisY()->SetAsVektor({ 0, 0, 0 });
    TVektor x, y, z;
    Axes(o, x, y, z);
    EXPECT_EQ(y, (TVektor { 0, 1, 0 }));
    EXPECT_TRUE(GeometryObjectsNear(x * y, z));
}

// --- Copy and streaming --------------------------------------------------------------------

TEST(EkGeometryObjects, AssignCopiesPlacementButNotTheParent)
{
    TEkGeoObject parent, source;
    source.SetParent(&parent);
    source.Position()->SetAsVektor({ 1, 2, 3 });
    source.SetRotation(25);
    source.SetSlope(-30);

    TOwner owner;
    TEkGeoObject copy(&owner);
    // Position, rotation and slope all change here, but the owner gets a single notification for
    // the whole copy.
    copy.Assign(&source);
    EXPECT_EQ(owner.Count, 1);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.LocalMatrix(), source.LocalMatrix());
    EXPECT_EQ(copy.Rotation(), 25);
    EXPECT_EQ(copy.Slope(), -30);

    TEkCoordinatePoint point;
    EXPECT_THROW(copy.Assign(&point), Exception);
}

TEST(EkGeometryObjects, ClassesAreRegisteredForComponentStreams)
{
    auto &registry = TEkComponentRegistry::Instance();
    for (const char *name : { "TEkGeoObject", "TEkCoordinatePoint", "TEkCoordinateVector" })
        EXPECT_TRUE(registry.IsRegistered(QString::fromLatin1(name))) << name;

    const auto object = registry.CreateObject(QStringLiteral("TEkGeoObject"));
    ASSERT_TRUE(object);
    // The published properties reach the placement.
    object->setProperty("Rotation", 90.0);
    // Qt accepts an undeclared name as a dynamic property without any error, so only the checks on
    // axis and position prove that the values arrived.
    object->setProperty("OffsetX", 4.0);
    // The registry hands out a more general type, and the smart pointer keeps ownership; geo is
    // only a view of the object.
    auto *geo = dynamic_cast<TEkGeoObject *>(object.get());
    ASSERT_TRUE(geo);
    EXPECT_EQ(geo->GetLocalAxisX()->AsVector(), (TVector4e { 0, 1, 0, 0 }));
    EXPECT_EQ(geo->Position()->X(), 4);
}
