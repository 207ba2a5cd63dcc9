// Transforms: world and local values through a parent chain with rotation and scale,
// re-parenting, the hierarchy queries, and Euler angles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

// Used by near as a distance in scene units. The Euler round trip passes its own, looser value
// because it compares degrees.
constexpr float kEps = 1e-4f;

::testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float eps = kEps) {
    // The tolerance bounds the length of the difference, not each component on its own. A NaN in
    // either vector makes the comparison false, so it is reported as a failure.
    if (glm::length(actual - expected) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

/// The same rotation (q and -q are one rotation).
::testing::AssertionResult sameRotation(const Quat& a, const Quat& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and the
    // inner abs folds q and -q together. Allowing 1e-5 below 1 accepts rotations up to about half
    // a degree apart.
    if (std::abs(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1) <= 1e-5f)
        return ::testing::AssertionSuccess();
    // Euler angles serve the failure message alone. The verdict above rests on the quaternions,
    // because one rotation can be written as several angle triples.
    const Vec3 ea = eulerAngles(a), eb = eulerAngles(b);
    return ::testing::AssertionFailure() << "rotation (" << ea.x << ", " << ea.y << ", " << ea.z << ") is not (" << eb.x
                                         << ", " << eb.y << ", " << eb.z << ")";
}

/// Parent at (1, 2, 3), turned 90 degrees about y, scaled 2; a child under it.
class ParentChain : public ::testing::Test {
protected:
    // The child keeps the local pose it is made with. The translate test counts on that: it
    // expects the child to start at the parent's (1, 2, 3).
    ParentChain() {
        parent = w.make("Parent");
        parent->transform().setLocalPosition({1, 2, 3});
        parent->transform().setLocalEulerAngles({0, 90, 0});
        parent->transform().setLocalScale({2, 2, 2});
        child = w.make("Child", parent);
    }
    // GoogleTest builds a new fixture for each test, so a test may move or re-parent these objects
    // without affecting the next one.
    TestWorld w;
    GameObject* parent;
    GameObject* child;
};

TEST_F(ParentChain, WorldValuesComeFromTheParentChain) {
    Transform& t = child->transform();
    t.setLocalPosition({1, 0, 0});
    t.setLocalEulerAngles({0, 90, 0});
    t.setLocalScale({1, 3, 1});
    // Local +x, scaled by 2 and turned 90 degrees about y, points along world -z.
    EXPECT_TRUE(near(t.position(), {1, 2, 1}));
    // Parent and child both turn 90 degrees about y, so the angles add up to 180.
    EXPECT_TRUE(sameRotation(t.rotation(), eulerRotation({0, 180, 0})));
    // World scale is the product per component: (2, 2, 2) times (1, 3, 1). The parent's scale is
    // uniform, so the child's turn brings in no skew.
    EXPECT_TRUE(near(t.lossyScale(), {2, 6, 2}));
    // A half turn about y flips +z and +x and leaves +y alone. The axes come back with length 1,
    // in spite of the scales.
    EXPECT_TRUE(near(t.forward(), {0, 0, -1}));
    EXPECT_TRUE(near(t.right(), {-1, 0, 0}));
    EXPECT_TRUE(near(t.up(), {0, 1, 0}));
    // Local z has child scale 1. The child's turn takes it to +x, the parent's scale doubles it
    // and the parent's turn takes it to -z, which gives (0, 0, -2).
    EXPECT_TRUE(near(t.transformPoint({0, 0, 1}), t.position() + Vec3(0, 0, -2)));
    EXPECT_TRUE(near(t.inverseTransformPoint(t.transformPoint({0.5f, -1, 2})), {0.5f, -1, 2}));
    // The 1 in w lets the matrix apply its translation. One unit up grows by the child's 3 and the
    // parent's 2, hence 6.
    EXPECT_TRUE(near(Vec3(t.localToWorld() * Vec4(0, 1, 0, 1)), t.position() + Vec3(0, 6, 0)));
}

TEST_F(ParentChain, SettingWorldValuesSolvesForLocalOnes) {
    Transform& t = child->transform();
    // Relative to the parent this is (0, 0, -2). Undoing the 90 degree turn gives (2, 0, 0), and
    // halving for the scale gives (1, 0, 0).
    t.setPosition({1, 2, 1});
    EXPECT_TRUE(near(t.localPosition(), {1, 0, 0}));
    // The parent already supplies 90 of the 180 degrees, so 90 are left for the child. In the next
    // step 270 leaves 180 in the same way.
    t.setRotation(eulerRotation({0, 180, 0}));
    EXPECT_TRUE(sameRotation(t.localRotation(), eulerRotation({0, 90, 0})));
    t.setEulerAngles({0, 270, 0});
    EXPECT_TRUE(near(t.localEulerAngles(), {0, 180, 0}));
}

TEST_F(ParentChain, TranslateAndRotateInWorldOrOwnAxes) {
    Transform& t = child->transform();
    t.translate({0, 0, 1});  // world axes
    EXPECT_TRUE(near(t.position(), {1, 2, 4}));
    // The step is one world unit long: x goes from 1 to 2. If the parent's scale applied to it, x
    // would end at 3.
    t.translate({0, 0, 1}, true);  // own axes: forward is world +x under the parent
    EXPECT_TRUE(near(t.position(), {2, 2, 4}));
    // The child starts out facing world +x, so a further 90 degrees of yaw brings it to -z.
    t.rotate({0, 90, 0});  // own axes
    EXPECT_TRUE(near(t.forward(), {0, 0, -1}));
    // The child's up is still world up, so this also adds 90 degrees of yaw and turns -z to -x.
    t.rotate({0, 90, 0}, false);  // world axes
    EXPECT_TRUE(near(t.forward(), {-1, 0, 0}));
}

TEST_F(ParentChain, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    GameObject* loose = w.make("Loose");
    loose->transform().setPosition({5, 0, 0});
    loose->transform().setEulerAngles({0, 45, 0});

    loose->transform().setParent(&parent->transform());  // worldPositionStays
    EXPECT_EQ(loose->transform().parent(), &parent->transform());
    EXPECT_TRUE(near(loose->transform().position(), {5, 0, 0}));
    EXPECT_TRUE(sameRotation(loose->transform().rotation(), eulerRotation({0, 45, 0})));
    // (5,0,0) - (1,2,3) = (4,-2,-3), unturned by -90 about y and halved.
    EXPECT_TRUE(near(loose->transform().localPosition(), {1.5f, -1, 2}));

    // With no parent, local values are world values, so the object jumps from (5, 0, 0) to its
    // local position of (1.5, -1, 2).
    loose->transform().setParent(nullptr, false);  // keep local values
    EXPECT_EQ(loose->transform().parent(), nullptr);
    EXPECT_TRUE(near(loose->transform().position(), {1.5f, -1, 2}));

    // The child still has its starting pose and so coincides with Parent. That is why the expected
    // world position can be worked out with the parent's transformPoint.
    loose->transform().setParent(&child->transform(), false);
    EXPECT_TRUE(near(loose->transform().localPosition(), {1.5f, -1, 2}));
    EXPECT_TRUE(near(loose->transform().position(), parent->transform().transformPoint({1.5f, -1, 2})));
    EXPECT_EQ(w->activeScene()->roots.size(), 1u);  // only Parent is a root now
}

TEST_F(ParentChain, ParentingUnderOwnDescendantIsRefused) {
    // Accepting this would close a loop in the parent chain. The refusal must leave both links as
    // they were and log the two names.
    parent->transform().setParent(&child->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
    EXPECT_EQ(child->transform().parent(), &parent->transform());
    EXPECT_TRUE(w.logged("cannot parent 'Parent' under its own descendant 'Child'"));
    // An object counts as its own descendant here, so this is refused as well.
    parent->transform().setParent(&parent->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
}

TEST_F(ParentChain, ReparentingUnderAnInactiveParentDeactivates) {
    Recorder* r = w.recorder("Mover");
    GameObject* off = w.make("Off");
    off->setActive(false);
    // Drops what was recorded while the objects were set up, so that the exact list at the end
    // holds just the effects of the two moves.
    w.clearEvents();
    // The mover's own flag is untouched. It becomes inactive through its new parent, and its
    // component hears onDisable.
    r->transform().setParent(&off->transform());
    EXPECT_FALSE(r->gameObject().activeInHierarchy());
    // Parent is active, so moving there brings the component back with onEnable.
    r->transform().setParent(&parent->transform());
    EXPECT_TRUE(r->gameObject().activeInHierarchy());
    EXPECT_THAT(w.events(), ::testing::ElementsAre("Mover:onDisable", "Mover:onEnable"));
}

TEST(Hierarchy, FindByPathSiblingsAndPaths) {
    TestWorld w;
    GameObject* body = w.make("Body");
    GameObject* arm = w.make("Arm", body);
    GameObject* hand = w.make("Hand", arm);
    GameObject* leg = w.make("Leg", body);
    // Leg is switched off before Foot is made, so Foot is inactive from the start, and the path
    // lookup below still has to reach it.
    leg->setActive(false);
    GameObject* foot = w.make("Foot", leg);

    Transform& t = body->transform();
    EXPECT_EQ(t.find("Arm/Hand"), &hand->transform());
    EXPECT_EQ(t.find("Leg/Foot"), &foot->transform());  // inactive ones included
    EXPECT_EQ(t.find("Hand"), nullptr);                 // children only, not grandchildren
    // The whole path must match: finding Arm does not count when its last part is missing.
    EXPECT_EQ(t.find("Arm/Nope"), nullptr);
    EXPECT_EQ(t.find(""), &t);
    EXPECT_EQ(foot->transform().path(), "Body/Leg/Foot");
    EXPECT_EQ(hand->transform().root(), &t);
    EXPECT_TRUE(hand->transform().isChildOf(t));
    EXPECT_FALSE(t.isChildOf(hand->transform()));

    EXPECT_EQ(t.childCount(), 2);
    EXPECT_EQ(t.child(1), &leg->transform());
    // Valid indices are 0 and 1. One past the end gives null, not an error.
    EXPECT_EQ(t.child(2), nullptr);
    // Moving Leg from index 1 to 0 pushes Arm from 0 to 1.
    leg->transform().setSiblingIndex(0);
    EXPECT_EQ(t.child(0), &leg->transform());
    EXPECT_EQ(arm->transform().siblingIndex(), 1);
}

TEST(Hierarchy, LookAtTurnsForwardTowardThePoint) {
    TestWorld w;
    Transform& t = w.make("Eye")->transform();
    t.setPosition({1, 0, 1});
    // The direction is the target minus the position, (0, 0, 4), which normalises to +z.
    t.lookAt({1, 0, 5});
    EXPECT_TRUE(near(t.forward(), {0, 0, 1}));
    t.lookAt({-3, 0, 1});
    EXPECT_TRUE(near(t.forward(), {-1, 0, 0}));
    EXPECT_TRUE(near(t.up(), {0, 1, 0}));
    // The view direction is now parallel to world up, so up can't settle the roll. The check is
    // therefore on forward alone.
    t.lookAt({1, 10, 1});  // straight up: still a valid rotation
    EXPECT_TRUE(near(t.forward(), {0, 1, 0}));
}

// Angles in the range eulerAngles returns (x in [0, 90] or [270, 360), y and z in
// [0, 360)) come back as they went in.
class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};

TEST_P(EulerRoundTrip, AnglesComeBackAsTheyWentIn) {
    const Vec3 in = GetParam();
    // This compares the angles themselves, in degrees, so 359.999 for an expected 0 would fail
    // although the rotation is nearly the same.
    EXPECT_TRUE(near(eulerAngles(eulerRotation(in)), in, 1e-2f));
}

// At x = 90 or 270, yaw and roll turn about the same axis and can't be told apart. The cases there
// have z = 0, the one form that can come back unchanged.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vec3{0, 0, 0}, Vec3{30, 0, 0}, Vec3{0, 45, 0}, Vec3{0, 0, 60},
                                           Vec3{30, 45, 60}, Vec3{330, 200, 10}, Vec3{10, 359, 350}, Vec3{80, 120, 240},
                                           Vec3{275, 90, 180}, Vec3{0, 180, 0}, Vec3{45, 0, 180}, Vec3{90, 30, 0},
                                           Vec3{270, 300, 0}));

// Angles outside that range come back as another triple of the same rotation.
class EulerEquivalent : public ::testing::TestWithParam<Vec3> {};

TEST_P(EulerEquivalent, AnglesDescribeTheSameRotation) {
    const Vec3 in = GetParam();
    const Vec3 out = eulerAngles(eulerRotation(in));
    // The numbers may differ, so the check converts both triples back to rotations.
    EXPECT_TRUE(sameRotation(eulerRotation(out), eulerRotation(in)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(out[i], 0);
        EXPECT_LT(out[i], 360);
    }
}

// Each input has an equivalent inside the range: (120, 0, 0) is the same rotation as (60, 180,
// 180), and at x = 90, yaw 30 with roll 40 equals yaw 350 with roll 0.
INSTANTIATE_TEST_SUITE_P(Angles, EulerEquivalent,
                         ::testing::Values(Vec3{-30, -45, -60}, Vec3{120, 0, 0}, Vec3{180, 90, 0}, Vec3{720, 30, -390},
                                           Vec3{90, 30, 40}, Vec3{-90, 10, 20}, Vec3{89.9f, 10, 5}));

TEST(Euler, RotationOrderIsZThenXThenY) {
    // The combined rotation is yaw * pitch * roll of single-axis rotations.
    const Vec3 angles{30, 60, 90};
    // A quaternion product applies its right factor first: roll, then pitch, then yaw. Using three
    // different non-zero angles makes a wrong order show up.
    const Quat composed =
        eulerRotation({0, angles.y, 0}) * eulerRotation({angles.x, 0, 0}) * eulerRotation({0, 0, angles.z});
    EXPECT_TRUE(sameRotation(eulerRotation(angles), composed));
    EXPECT_TRUE(near(eulerRotation({90, 0, 0}) * vec::forward, {0, -1, 0}));  // pitch down
    EXPECT_TRUE(near(eulerRotation({0, 90, 0}) * vec::forward, {1, 0, 0}));   // yaw right
    EXPECT_TRUE(near(eulerRotation({0, 0, 90}) * vec::right, {0, 1, 0}));     // roll left
}

TEST(Hierarchy, FindDescendantTakesADirectChildBeforeDeeperOnes) {
    TestWorld w;
    GameObject* root = w.make("Root");
    GameObject* a = w.make("A", root);
    // This Prize lies three levels below Root and the one under B just two, yet A comes before B
    // in child order, so the deeper one is found first.
    GameObject* deepInA = w.make("Prize", w.make("Row", a));
    GameObject* b = w.make("B", root);
    GameObject* prizeOfB = w.make("Prize", b);
    b->setActive(false);
    EXPECT_EQ(root->transform().findDescendant("Prize"), &deepInA->transform()) << "depth first, in child order";
    EXPECT_EQ(b->transform().findDescendant("Prize"), &prizeOfB->transform()) << "inactive ones too";
    // It is added last, after A and B, so child order alone would put it behind the Prize under A.
    // It wins because direct children are looked at first.
    GameObject* direct = w.make("Prize", root);
    EXPECT_EQ(root->transform().findDescendant("Prize"), &direct->transform()) << "a direct child first";
    EXPECT_EQ(root->transform().findDescendant("Nothing"), nullptr);
    // Row is not a child of Root. The search has to try the path from A, where Row/Prize does
    // match.
    EXPECT_EQ(root->transform().findDescendant("Row/Prize"), &deepInA->transform()) << "a path below a descendant";
}

}  // namespace
}  // namespace duskfall::test
