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
        LayerMask mask;
        QueryTriggers triggers;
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
        auto hit = w.physics().raycast(
            {.origin = {0, 0, 0}, .direction = {0, 0, 1}, .maxDistance = c.maxDistance, .mask = c.mask, .triggers = c.triggers});
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
    }
}

TEST_F(CastTest, RaycastHitCarriesPointNormalAndDistance) {
    auto hit = w.physics().raycast({.origin = {0, 1, 0}, .direction = {0, 0, 2}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->transform(), &hit->collider->transform());
    EXPECT_EQ(hit->rigidbody(), nullptr);
}

TEST_F(CastTest, AllHitsComeNearestFirstOnePerCollider) {
    auto& p = w.physics();
    EXPECT_THAT(w.names(p.raycastAll({.direction = {0, 0, 1}})), ElementsAre("Near", "Npc", "Far"));
    EXPECT_THAT(w.names(p.raycastAll({.direction = {0, 0, 1}, .triggers = QueryTriggers::Collide})),
                ElementsAre("Near", "Npc", "Zone", "Far"));
    EXPECT_THAT(w.names(p.raycastAll({.direction = {0, 0, 1}, .mask = LayerMask::defaultRaycastLayers()})),
                ElementsAre("Near", "Npc"));
    // From behind, the order turns round.
    EXPECT_THAT(w.names(p.raycastAll({.origin = {0, 0, 30}, .direction = {0, 0, -1}})),
                ElementsAre("Far", "Npc", "Near"));

    std::vector<RaycastHit> hits;
    p.sphereCastAll({.origin = {1.8f, 0, 0}, .radius = 0.5f, .direction = {0, 0, 1}, .maxDistance = 50}, hits);
    EXPECT_THAT(w.names(hits), ElementsAre("Near", "Npc", "Far"));
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    // The sphere passes beside the walls' edge (x = 2) only when its radius allows it.
    EXPECT_THAT(w.names(p.sphereCastAll({.origin = {2.8f, 0, 0}, .radius = 0.5f, .direction = {0, 0, 1}})), IsEmpty());
    EXPECT_THAT(w.names(p.sphereCastAll({.origin = {2.4f, 0, 0}, .radius = 0.5f, .direction = {0, 0, 1}})),
                ElementsAre("Near", "Npc", "Far"));
}

TEST_F(CastTest, SphereCastSkipsWhatItStartsInAndStopsAtItsDistance) {
    auto& p = w.physics();
    // Starting inside Near: only what lies ahead counts.
    EXPECT_THAT(w.names(p.sphereCastAll({.origin = {0, 0, 5}, .radius = 0.5f, .direction = {0, 0, 1}})),
                ElementsAre("Npc", "Far"));
    auto first = p.sphereCast({.origin = {0, 0, 0}, .radius = 1, .direction = {0, 0, 1}, .maxDistance = 10});
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->collider->gameObject().name(), "Near");
    EXPECT_NEAR(first->distance, 3.5f, 0.05f);  // the centre travels until the surface touches z = 4.5
    EXPECT_FALSE(p.sphereCast({.origin = {0, 0, 0}, .radius = 1, .direction = {0, 0, 1}, .maxDistance = 3}));
}

TEST_F(CastTest, LinecastSeesOnlyTheSegment) {
    auto& p = w.physics();
    EXPECT_FALSE(p.linecast({.start = {0, 0, 0}, .end = {0, 0, 4}}));
    auto hit = p.linecast({.start = {0, 0, 12}, .end = {0, 0, 0}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), "Npc");
    EXPECT_FALSE(p.linecast({.start = {0, 0, 0}, .end = {0, 0, 0}}));
}

TEST_F(CastTest, OverlapSphereFindsWhatItTouchesWithinTheMask) {
    auto& p = w.physics();
    auto names = [&](std::vector<Collider*> found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject().name());
        return out;
    };
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 7.5f}, .radius = 2.2f})), UnorderedElementsAre("Near", "Npc"));
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 7.5f}, .radius = 2.2f, .mask = LayerMask::of({layers::kNpc})})),
                ElementsAre("Npc"));
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 15}, .radius = 0.5f})), IsEmpty());
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 15}, .radius = 0.5f, .triggers = QueryTriggers::Collide})),
                ElementsAre("Zone"));
    EXPECT_THAT(names(p.overlapSphere({.center = {0, 0, 0}, .radius = 1})), IsEmpty());
}

TEST_F(CastTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    auto& p = w.physics();
    GameObject* near = w.find("Near");
    near->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(p.raycast({.direction = {0, 0, 1}})->collider->gameObject().name(), "Npc");
    near->getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(p.raycast({.direction = {0, 0, 1}})->collider->gameObject().name(), "Near");
    near->setActive(false);
    EXPECT_EQ(p.raycast({.direction = {0, 0, 1}})->collider->gameObject().name(), "Npc");
    w->destroy(w.find("Npc"));
    w.frames(1);
    EXPECT_EQ(p.raycast({.direction = {0, 0, 1}})->collider->gameObject().name(), "Far");
    EXPECT_EQ(p.colliderCount(), 2u);
}

TEST(PhysicsQueries, ShapesFollowTheirObjectsPoseScaleAndCentre) {
    PhysicsWorld w;
    BoxCollider* box = w.box("Box", {0, 0, 10}, {1, 1, 1});
    auto hitZ = [&](const Vec3& origin) {
        auto hit = w.physics().raycast({.origin = origin, .direction = {0, 0, 1}});
        return hit ? hit->point.z : -1.0f;
    };
    EXPECT_NEAR(hitZ({0, 0, 0}), 9.5f, 1e-3f);
    box->transform().setLocalScale({1, 1, 4});
    w.physics().syncTransforms();
    EXPECT_NEAR(hitZ({0, 0, 0}), 8.0f, 1e-3f);
    box->setCenter({0, 0, -1});  // scaled with the object: 4 m nearer
    EXPECT_NEAR(hitZ({0, 0, 0}), 4.0f, 1e-3f);
    box->transform().setPosition({5, 0, 10});  // moved by hand, seen after syncTransforms
    w.physics().syncTransforms();
    EXPECT_LT(hitZ({0, 0, 0}), 0.0f);
    EXPECT_NEAR(hitZ({5, 0, 0}), 4.0f, 1e-3f);

    CapsuleCollider* capsule = w.add<CapsuleCollider>(w.make("Capsule"));
    capsule->transform().setPosition({-5, 0, 10});
    capsule->setRadius(0.5f);
    capsule->setHeight(4);
    capsule->setDirection(2);  // along z: the near cap ends at z = 8
    EXPECT_NEAR(hitZ({-5, 0, 0}), 8.0f, 1e-3f);
}

}  // namespace
}  // namespace duskfall
