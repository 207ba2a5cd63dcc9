// Casts and overlaps: layer masks, the trigger policy, nearest-first order of the
// "all hits" forms, and colliders that leave the world.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace duskfall {
namespace {

using test::PhysicsWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A row of walls along +z: Near (layer 0) at z=5, Npc (layer 13) at z=10, a trigger
// (layer 5) at z=15, Far (layer 2, ignore raycast) at z=20.
class CastTest : public ::testing::Test {
protected:
    // GoogleTest calls this on a fresh fixture before each test, so disabling or destroying a wall
    // in one test does not reach the next. Walls are 1 m thick and 4 m wide: their front faces lie
    // at z = 4.5, 9.5, 14.5 and 19.5 and their edges at x and y = ±2, and the distances in the
    // tests below follow from that.
    void SetUp() override {
        w.box("Near", {0, 0, 5}, {4, 4, 1}, layers::kProps);
        w.box("Npc", {0, 0, 10}, {4, 4, 1}, layers::kNpc);
        w.box("Zone", {0, 0, 15}, {4, 4, 1}, 5)->setTrigger(true);
        w.box("Far", {0, 0, 20}, {4, 4, 1}, layers::kIgnoreRaycast);
    }
    PhysicsWorld w;
};

TEST_F(CastTest, RaycastReportsTheNearestColliderTheMaskAndPolicyAllow) {
    struct Case {
        const char* name;
        // With layer 0 and the NPC layer removed, the default raycast mask still misses Far, which
        // is on the ignore-raycast layer; Zone is left to the trigger policy.
        LayerMask mask;
        // The two trigger cases share one mask, so this field alone decides between Zone and Far
        // behind it.
        QueryTriggers triggers;
        // A length of 4 ends half a metre before the first face at 4.5.
        float maxDistance;
        const char* expected;  // nullptr: no hit
    } cases[] = {
        {"everything", LayerMask::all(), QueryTriggers::Ignore, 100, "Near"},
        {"props masked out", LayerMask::all().without(layers::kProps), QueryTriggers::Ignore, 100, "Npc"},
        {"npc only", LayerMask::of({layers::kNpc}), QueryTriggers::Ignore, 100, "Npc"},
        {"triggers skipped", LayerMask::of({5, layers::kIgnoreRaycast}), QueryTriggers::Ignore, 100, "Far"},
        {"triggers hit", LayerMask::of({5, layers::kIgnoreRaycast}), QueryTriggers::Collide, 100, "Zone"},
        {"ignore-raycast left out", LayerMask::defaultRaycastLayers().without(0).without(layers::kNpc),
         QueryTriggers::Ignore, 100, nullptr},
        {"no layers", LayerMask::none(), QueryTriggers::Ignore, 100, nullptr},
        {"too short", LayerMask::all(), QueryTriggers::Ignore, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = w.physics().raycast({.origin = {0, 0, 0},
                                        .direction = {0, 0, 1},
                                        .maxDistance = c.maxDistance,
                                        .mask = c.mask,
                                        .triggers = c.triggers});
        // A null expectation must be dealt with before the name check, because comparing a
        // std::string with a null pointer is undefined.
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        // ASSERT leaves the test at once, so an empty result is never dereferenced below.
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
    }
}

TEST_F(CastTest, RaycastHitCarriesPointNormalAndDistance) {
    // The direction has length 2 on purpose: the distance must still come out as 4.5 m and not in
    // multiples of the direction.
    auto hit = w.physics().raycast({.origin = {0, 1, 0}, .direction = {0, 0, 2}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    // The normal points back towards the origin of the ray, out of the face that was hit.
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->transform(), &hit->collider->transform());
    // The walls are bare colliders, so there is no body to report.
    EXPECT_EQ(hit->rigidbody(), nullptr);
}

TEST_F(CastTest, AllHitsComeNearestFirstOnePerCollider) {
    auto& p = w.physics();
    // Without a mask or a policy the query takes in every layer, Far's included, but passes over
    // triggers.
    EXPECT_THAT(w.names(p.raycastAll({.direction = {0, 0, 1}})), ElementsAre("Near", "Npc", "Far"));
    EXPECT_THAT(w.names(p.raycastAll({.direction = {0, 0, 1}, .triggers = QueryTriggers::Collide})),
                ElementsAre("Near", "Npc", "Zone", "Far"));
    // Far drops out only because this mask excludes its layer.
    EXPECT_THAT(w.names(p.raycastAll({.direction = {0, 0, 1}, .mask = LayerMask::defaultRaycastLayers()})),
                ElementsAre("Near", "Npc"));
    // From behind, the order turns round.
    EXPECT_THAT(w.names(p.raycastAll({.origin = {0, 0, 30}, .direction = {0, 0, -1}})),
                ElementsAre("Far", "Npc", "Near"));

    std::vector<RaycastHit> hits;
    // The sphere covers x from 1.3 to 2.3 and so clips the walls' edge at 2. This form writes to
    // the caller's vector.
    p.sphereCastAll({.origin = {1.8f, 0, 0}, .radius = 0.5f, .direction = {0, 0, 1}, .maxDistance = 50}, hits);
    EXPECT_THAT(w.names(hits), ElementsAre("Near", "Npc", "Far"));
    // Comparing neighbours is enough to show that the whole list is in order; equal distances are
    // allowed.
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    // The sphere passes beside the walls' edge (x = 2) only when its radius allows it.
    EXPECT_THAT(w.names(p.sphereCastAll({.origin = {2.8f, 0, 0}, .radius = 0.5f, .direction = {0, 0, 1}})), IsEmpty());
    // At 2.4 the sphere reaches in to x = 1.9 and touches the walls; at 2.8 it reaches only 2.3
    // and passes them.
    EXPECT_THAT(w.names(p.sphereCastAll({.origin = {2.4f, 0, 0}, .radius = 0.5f, .direction = {0, 0, 1}})),
                ElementsAre("Near", "Npc", "Far"));
}

TEST_F(CastTest, SphereCastSkipsWhatItStartsInAndStopsAtItsDistance) {
    auto& p = w.physics();
    // Starting inside Near: only what lies ahead counts.
    EXPECT_THAT(w.names(p.sphereCastAll({.origin = {0, 0, 5}, .radius = 0.5f, .direction = {0, 0, 1}})),
                ElementsAre("Npc", "Far"));
    // Touching its face at the start counts as inside too.
    EXPECT_THAT(w.names(p.sphereCastAll({.origin = {0, 0, 4.3f}, .radius = 0.5f, .direction = {0, 0, 1}})),
                ElementsAre("Npc", "Far"));
    // The single-hit form must follow the same rule as the list. The sphere reaches to z = 4.8,
    // already past Near's face, so Near is skipped and Npc is the answer.
    EXPECT_EQ(
        p.sphereCast({.origin = {0, 0, 4.3f}, .radius = 0.5f, .direction = {0, 0, 1}})->collider->gameObject().name(),
        "Npc");
    auto first = p.sphereCast({.origin = {0, 0, 0}, .radius = 1, .direction = {0, 0, 1}, .maxDistance = 10});
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->collider->gameObject().name(), "Near");
    EXPECT_NEAR(first->distance, 3.5f, 0.05f);  // the centre travels until the surface touches z = 4.5
    // The limit applies to the travel of the centre: after 3 m the surface is at z = 4, still
    // short of the face at 4.5.
    EXPECT_FALSE(p.sphereCast({.origin = {0, 0, 0}, .radius = 1, .direction = {0, 0, 1}, .maxDistance = 3}));
}

TEST_F(CastTest, LinecastSeesOnlyTheSegment) {
    auto& p = w.physics();
    // The segment ends before Near's face at 4.5, so what lies beyond its end does not count.
    EXPECT_FALSE(p.linecast({.start = {0, 0, 0}, .end = {0, 0, 4}}));
    // Runs towards -z from between Npc and Zone. Npc's back face at 10.5 is the closest to the
    // start, although Near is closer to the origin.
    auto hit = p.linecast({.start = {0, 0, 12}, .end = {0, 0, 0}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), "Npc");
    // A segment of no length has no direction to cast along, and the answer is no hit.
    EXPECT_FALSE(p.linecast({.start = {0, 0, 0}, .end = {0, 0, 0}}));
}

TEST_F(CastTest, OverlapSphereFindsWhatItTouchesWithinTheMask) {
    auto& p = w.physics();
    // The fixture's own names() takes ray hits; overlaps return bare colliders.
    auto names = [&](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        out.reserve(found.size());
        for (Collider* c : found) out.push_back(c->gameObject().name());
        return out;
    };
    // The sphere spans z from 5.3 to 9.7 and dips 0.2 m into both walls. The order of overlaps is
    // not part of what is checked, unlike that of casts.
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 7.5f}, .radius = 2.2f})), UnorderedElementsAre("Near", "Npc"));
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 7.5f}, .radius = 2.2f, .mask = LayerMask::of({layers::kNpc})})),
                ElementsAre("Npc"));
    // The sphere lies wholly within Zone, so only the default trigger policy keeps the result
    // empty.
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 15}, .radius = 0.5f})), IsEmpty());
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 15}, .radius = 0.5f, .triggers = QueryTriggers::Collide})),
                ElementsAre("Zone"));
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 0}, .radius = 1})), IsEmpty());
}

TEST_F(CastTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    auto& p = w.physics();
    GameObject* near = w.find("Near");
    // Queries see a collider switched off or on immediately: no frame or sync comes between the
    // change and the next ray. The same goes for deactivating the object below.
    near->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(p.raycast({.direction = {0, 0, 1}})->collider->gameObject().name(), "Npc");
    near->getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(p.raycast({.direction = {0, 0, 1}})->collider->gameObject().name(), "Near");
    near->setActive(false);
    EXPECT_EQ(p.raycast({.direction = {0, 0, 1}})->collider->gameObject().name(), "Npc");
    w->destroy(w.find("Npc"));
    // The frame lets the destruction take effect before the next ray.
    w.frames(1);
    EXPECT_EQ(p.raycast({.direction = {0, 0, 1}})->collider->gameObject().name(), "Far");
    // Zone and Far remain. A trigger counts, while the collider of an inactive object does not.
    EXPECT_EQ(p.colliderCount(), 2u);
}

TEST(PhysicsQueries, ShapesFollowTheirObjectsPoseScaleAndCentre) {
    PhysicsWorld w;
    BoxCollider* box = w.box("Box", {0, 0, 10}, {1, 1, 1});
    // Returns the z of the hit, or -1 for a miss. The shapes here all lie at positive z, so the
    // two cannot be confused.
    auto hitZ = [&](const Vec3& origin) {
        auto hit = w.physics().raycast({.origin = origin, .direction = {0, 0, 1}});
        return hit ? hit->point.z : -1.0f;
    };
    EXPECT_NEAR(hitZ({0, 0, 0}), 9.5f, 1e-3f);
    // Four times as deep, the box reaches 2 m either side of z = 10, which puts its face at 8.
    box->transform().setLocalScale({1, 1, 4});
    w.physics().syncTransforms();
    EXPECT_NEAR(hitZ({0, 0, 0}), 8.0f, 1e-3f);
    box->setCenter({0, 0, -1});  // scaled with the object: 4 m nearer
    // The offset of -1 becomes -4 under the scale, so the middle is at 6 and the face at 4. No
    // sync is needed after setCenter.
    EXPECT_NEAR(hitZ({0, 0, 0}), 4.0f, 1e-3f);
    box->transform().setPosition({5, 0, 10});  // moved by hand, seen after syncTransforms
    w.physics().syncTransforms();
    // The box is only 1 m wide, so once it is at x = 5 the old ray must miss; a hit would mean a
    // shape left behind.
    EXPECT_LT(hitZ({0, 0, 0}), 0.0f);
    EXPECT_NEAR(hitZ({5, 0, 0}), 4.0f, 1e-3f);

    CapsuleCollider* capsule = w.add<CapsuleCollider>(w.make("Capsule"));
    capsule->transform().setPosition({-5, 0, 10});
    capsule->setRadius(0.5f);
    // The height includes the round caps: half of 4 is 2, and 10 - 2 = 8. Caps added on top of it
    // would bring the tip to 7.5.
    capsule->setHeight(4);
    capsule->setDirection(2);  // along z: the near cap ends at z = 8
    EXPECT_NEAR(hitZ({-5, 0, 0}), 8.0f, 1e-3f);
}

}  // namespace
}  // namespace duskfall

namespace duskfall {
namespace {

using test::PhysicsWorld;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// One body, two child colliders: hits name the child that was hit, not the body.
TEST(PhysicsQueries, HitsOnABodyNameTheColliderThatWasHit) {
    PhysicsWorld w;
    GameObject* root = w.make("Cart");
    root->transform().setPosition({0, 0, 10});
    // The body sits on the parent and the colliders on its children, so a hit has to be traced
    // back to the child's shape.
    Rigidbody* body = w.add<Rigidbody>(root);
    body->setKinematic(true);
    GameObject* left = w.make("Left", root);
    left->transform().setLocalPosition({-2, 0, 0});
    w.add<BoxCollider>(left);
    GameObject* right = w.make("Right", root);
    right->transform().setLocalPosition({2, 0, 0});
    // The two children are on different layers under one body, so a mask must be applied to each
    // collider and not to the body as a whole.
    right->setLayer(layers::kNpc);
    w.add<SphereCollider>(right);
    Physics& p = w.physics();

    auto rayAt = [&](float x, LayerMask mask = LayerMask::all()) -> std::string {
        auto hit = p.raycast({.origin = {x, 0, 0}, .direction = {0, 0, 1}, .mask = mask});
        return hit ? hit->collider->gameObject().name() : "";
    };
    EXPECT_EQ(rayAt(-2), "Left");
    EXPECT_EQ(rayAt(2), "Right");
    EXPECT_EQ(rayAt(2, LayerMask::all().without(layers::kNpc)), "");
    // A mask that takes one of the body's colliders still reaches that one.
    EXPECT_EQ(rayAt(2, LayerMask::of({layers::kNpc})), "Right");
    EXPECT_EQ(rayAt(-2, LayerMask::of({layers::kNpc})), "");
    // The ray passes through the body's own position, but between its shapes, which end 1.5 m to
    // either side.
    EXPECT_EQ(rayAt(0), "");
    auto sweep = p.sphereCast({.origin = {2, 0, 0}, .radius = 0.2f, .direction = {0, 0, 1}});
    ASSERT_TRUE(sweep.has_value());
    EXPECT_EQ(sweep->collider->gameObject().name(), "Right");
    // The body is found from the child's collider although it is on the parent.
    EXPECT_EQ(sweep->rigidbody(), body);
    // One ray through both children must list both: hits are kept apart per collider, not merged
    // per body.
    EXPECT_THAT(w.names(p.raycastAll({.origin = {-6, 0, 10}, .direction = {1, 0, 0}})), ElementsAre("Left", "Right"));
    std::vector<std::string> overlapping;
    // Both shapes begin 1.5 m from the centre, within the radius of 2.
    for (Collider* c : p.overlapSphere({.center = {0, 0, 10}, .radius = 2}))
        overlapping.push_back(c->gameObject().name());
    EXPECT_THAT(overlapping, UnorderedElementsAre("Left", "Right"));
    const std::vector<Collider*> npcs =
        p.overlapSphere({.center = {0, 0, 10}, .radius = 2, .mask = LayerMask::of({layers::kNpc})});
    // Stops the test before the element access below if nothing was found.
    ASSERT_EQ(npcs.size(), 1u);
    EXPECT_EQ(npcs[0]->gameObject().name(), "Right");
    // The body moves its colliders with it.
    root->transform().setPosition({0, 0, 20});
    // Only the root was moved; after the sync the children's shapes are 10 m further along too,
    // with the near face at 19.5.
    p.syncTransforms();
    auto moved = p.raycast({.origin = {-2, 0, 0}, .direction = {0, 0, 1}});
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(moved->distance, 19.5f, 1e-3f);
}

TEST(PhysicsQueries, CastsFromInsideAColliderDoNotReportIt) {
    PhysicsWorld w;
    w.box("Shell", {0, 0, 0}, {2, 2, 2});
    w.box("Wall", {0, 0, 10}, {4, 4, 1});
    // The ray starts in the middle of Shell, and leaving it through the far side at z = 1 must not
    // count as a hit either.
    auto hit = w.physics().raycast({.direction = {0, 0, 1}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), "Wall");
    EXPECT_THAT(w.names(w.physics().raycastAll({.direction = {0, 0, 1}})), ElementsAre("Wall"));
}

TEST(PhysicsQueries, MeshCollidersAreHitOnTheirTriangles) {
    PhysicsWorld w;
    GameObject* o = w.make("Ramp");
    o->transform().setPosition({0, 0, 5});
    // The last triangle in the list below names vertex 99 of only four. The checks that follow
    // require the two valid triangles to work all the same.
    auto* mesh = w.add<MeshCollider>(o);
    // A 4 x 4 square in the local xz plane, raised by one metre at +z.
    mesh->setMesh({{-2, 0, -2}, {2, 0, -2}, {2, 1, 2}, {-2, 1, 2}}, {0, 3, 2, 0, 2, 1, 0, 1, 99});
    auto hit = w.physics().raycast({.origin = {0, 5, 5}, .direction = {0, -1, 0}});
    ASSERT_TRUE(hit.has_value());
    // The ray comes down at the object's own z, halfway up the slope from 0 to 1 m.
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    EXPECT_GT(hit->normal.y, 0.9f);
    // A rise of 1 m over 4 m tilts the normal back to about (0, 0.97, -0.24).
    EXPECT_LT(hit->normal.z, 0.0f);
    // At x = 3 the ray passes outside the square, which ends at 2.
    EXPECT_FALSE(w.physics().raycast({.origin = {3, 5, 5}, .direction = {0, -1, 0}}));
}

}  // namespace
}  // namespace duskfall
