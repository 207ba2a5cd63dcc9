// Who touches whom: trigger entries (once per entry, on both objects, in fixed steps),
// the layer collision matrix, per-pair ignores and bodies that detect no collisions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/physics/physics_fixture.h"

namespace duskfall {
namespace {

using test::PhysicsWorld;
using test::TriggerProbe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A trigger box "Zone" at the origin and a kinematic ball "Mover" that game code moves.
struct TriggerScene {
    // Both objects carry a probe, so one entry shows up as two lines. The ball starts with its
    // surface at x = -4.5, clear of the zone, whose faces lie at x = -1 and 1.
    TriggerScene() {
        zone = w.box("Zone", {0, 0, 0}, {2, 2, 2});
        zone->setTrigger(true);
        w.add<TriggerProbe>(&zone->gameObject());
        body = w.ball("Mover", {-5, 0, 0}, 0.5f);
        body->setKinematic(true);
        w.add<TriggerProbe>(&body->gameObject());
    }
    // The frames after the move let physics steps see the new place. A test that has stopped the
    // stepping can use the same call to move the ball without causing an entry.
    void moveTo(float x, int frames = 3) {
        body->transform().setPosition({x, 0, 0});
        w.frames(frames);
    }
    PhysicsWorld w;
    BoxCollider* zone = nullptr;
    Rigidbody* body = nullptr;
};

class TriggerTest : public ::testing::Test, protected TriggerScene {};

TEST_F(TriggerTest, EnterReachesBothObjectsOncePerEntry) {
    w.frames(3);
    EXPECT_THAT(w.events(), IsEmpty());
    moveTo(0);
    // ElementsAre also pins the order: the zone's probe is told first, then the ball's.
    EXPECT_THAT(w.events(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone"));
    moveTo(0.3f, 10);  // staying inside is no new entry
    EXPECT_EQ(w.events().size(), 2u);
    // At x = 5 the ball is clear of the zone again, so the return to 0.5 is a second entry and
    // adds two more lines, making four.
    moveTo(5);
    moveTo(0.5f);
    EXPECT_EQ(w.events().size(), 4u);
}

TEST_F(TriggerTest, EntriesHappenInFixedStepsOnly) {
    // With auto simulation off the frames inside moveTo take no physics steps, so the overlap
    // stays unreported until simulate is called by hand.
    w.physics().setAutoSimulation(false);
    moveTo(0);
    EXPECT_THAT(w.events(), IsEmpty());
    w.physics().simulate(0.02);
    EXPECT_EQ(w.events().size(), 2u);
    // Time scale 0: no fixed steps, no events.
    w.physics().setAutoSimulation(true);
    w.time().setTimeScale(0);
    moveTo(5);
    moveTo(0);
    EXPECT_EQ(w.events().size(), 2u);
    w.time().setTimeScale(1);
    w.frames(2);
    EXPECT_EQ(w.events().size(), 2u);  // it never left in a step: still the same entry
}

TEST(TriggerEvents, NoEntryWithoutABodyIgnoredOrSwitchedOff) {
    struct Case {
        const char* name;
        std::function<void(TriggerScene&)> setUp;
    } cases[] = {
        {"no rigid body on either side", [](TriggerScene& t) { t.body->setEnabled(false); }},
        {"layers ignored",
         [](TriggerScene& t) {
             // The zone stays on the default layer 0, which is layers::kProps, so the ball needs a
             // different layer before the two can be told apart in the matrix.
             t.body->gameObject().setLayer(layers::kNpc);
             t.w.physics().ignoreLayerCollision(layers::kNpc, layers::kProps);
         }},
        {"pair ignored",
         [](TriggerScene& t) { t.w.physics().ignoreCollision(*t.zone, *t.body->getComponent<SphereCollider>()); }},
        {"detect collisions off", [](TriggerScene& t) { t.body->setDetectCollisions(false); }},
        {"trigger disabled", [](TriggerScene& t) { t.zone->setEnabled(false); }},
        {"trigger object inactive", [](TriggerScene& t) { t.zone->gameObject().setActive(false); }},
    };
    // setUp runs before any frame, with the ball still outside. The move that follows is the one
    // that gives an entry in EnterReachesBothObjectsOncePerEntry, so the silence here comes from
    // the case's own change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerScene t;
        c.setUp(t);
        t.moveTo(0);
        EXPECT_THAT(t.w.events("enter"), IsEmpty());
    }
}

TEST_F(TriggerTest, ReenabledTriggerCountsANewEntry) {
    moveTo(0);
    // The ball stays at x = 0 from here on. One entry comes from moveTo and one from the zone
    // coming back, which makes two lines from the zone's probe.
    zone->setEnabled(false);
    w.frames(2);
    zone->setEnabled(true);
    w.frames(2);
    EXPECT_EQ(w.events("Zone:enter").size(), 2u);
}

TEST(TriggerEvents, ReachTheBodysObjectForAChildCollider) {
    PhysicsWorld w;
    w.box("Zone", {0, 0, 0}, {2, 2, 2})->setTrigger(true);
    GameObject* root = w.make("Root");
    root->transform().setPosition({0, 5, 0});
    w.add<Rigidbody>(root)->setKinematic(true);
    w.add<TriggerProbe>(root);
    GameObject* child = w.make("Hand", root);
    w.add<SphereCollider>(child);
    w.add<TriggerProbe>(child);
    w.frames(2);
    // Writing the root's position carries Hand, which has the collider, into the zone. Both probes
    // hear of it, the collider's object first; the zone has no probe and so adds no line.
    root->transform().setPosition({0, 0, 0});
    w.frames(2);
    EXPECT_THAT(w.events("enter"), ElementsAre("Hand:enter:Zone", "Root:enter:Zone"));
}

TEST(TriggerEvents, DynamicBodyFallingThroughATriggerEntersOnce) {
    PhysicsWorld w;
    w.box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    // The zone spans y = 1.5 to 2.5. A ball at rest on the floor reaches up to y = 1, so by the
    // end it has passed right through.
    BoxCollider* zone = w.box("Zone", {0, 2, 0}, {4, 1, 4});
    zone->setTrigger(true);
    w.add<TriggerProbe>(&zone->gameObject());
    w.ball("Ball", {0, 5, 0});
    w.seconds(3);
    EXPECT_THAT(w.events("enter"), ElementsAre("Zone:enter:Ball"));
}

TEST(LayerMatrix, IgnoredLayersAndPairsPassThroughEachOther) {
    struct Case {
        const char* name;
        std::function<void(Physics&, Collider& floor, Collider& ball)> setUp;
        bool restsOnFloor;
    } cases[] = {
        {"nothing ignored", [](Physics&, Collider&, Collider&) {}, true},
        {"ball layer ignores floor layer",
         [](Physics& p, Collider&, Collider&) { p.ignoreLayerCollision(layers::kNpc, layers::kProps); }, false},
        {"the other way round",
         [](Physics& p, Collider&, Collider&) { p.ignoreLayerCollision(layers::kProps, layers::kNpc); }, false},
        {"ignored then allowed again",
         [](Physics& p, Collider&, Collider&) {
             p.ignoreLayerCollision(layers::kNpc, layers::kProps);
             p.ignoreLayerCollision(layers::kNpc, layers::kProps, false);
         },
         true},
        {"other layers ignored",
         [](Physics& p, Collider&, Collider&) { p.ignoreLayerCollision(layers::kNpc, layers::kPlayer); }, true},
        {"pair ignored", [](Physics& p, Collider& f, Collider& b) { p.ignoreCollision(f, b); }, false},
        {"pair ignored then allowed",
         [](Physics& p, Collider& f, Collider& b) {
             // Set as (ball, floor) and lifted as (floor, ball): the pair has no order.
             p.ignoreCollision(b, f);
             p.ignoreCollision(f, b, false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BoxCollider* floor = w.box("Floor", {0, -0.5f, 0}, {10, 1, 10}, layers::kProps);
        Rigidbody* ball = w.ball("Ball", {0, 2, 0}, 0.5f, layers::kNpc);
        c.setUp(w.physics(), *floor, *ball->getComponent<SphereCollider>());
        w.seconds(1.5);
        // The floor's top is y = 0, so a ball of radius 0.5 rests with its centre near 0.5, above
        // the 0.4 limit. One that passes through is well below that after 1.5 seconds. The height
        // is printed on failure.
        EXPECT_EQ(ball->transform().position().y > 0.4f, c.restsOnFloor) << ball->transform().position().y;
    }
}

TEST(LayerMatrix, IgnoresAreSymmetricAndPairIgnoresEndWithTheCollider) {
    PhysicsWorld w;
    Physics& p = w.physics();
    p.ignoreLayerCollision(3, 7);
    EXPECT_TRUE(p.getIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(p.getIgnoreLayerCollision(3, 3));
    p.ignoreLayerCollision(40, 3);  // out of range: nothing
    EXPECT_FALSE(p.getIgnoreLayerCollision(40, 3));

    BoxCollider* a = w.box("A", {0, 0, 0}, {1, 1, 1});
    BoxCollider* b = w.box("B", {5, 0, 0}, {1, 1, 1});
    p.ignoreCollision(*a, *b);
    EXPECT_TRUE(p.getIgnoreCollision(*b, *a));
    // Disabling keeps the ignore; destroying drops it.
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_TRUE(p.getIgnoreCollision(*a, *b));
    BoxCollider* c = w.box("C", {9, 0, 0}, {1, 1, 1});
    // Destroying C must leave A's other ignore, the one with B, in place.
    p.ignoreCollision(*a, *c);
    w->destroy(c);
    w.frames(1);
    EXPECT_TRUE(p.getIgnoreCollision(*a, *b));
}

TEST(LayerMatrix, IgnoringTakesEffectForBodiesAlreadyTouching) {
    PhysicsWorld w;
    BoxCollider* floor = w.box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ball = w.ball("Ball", {0, 0.6f, 0});
    w.seconds(1);
    ASSERT_GT(ball->transform().position().y, 0.4f);
    w.physics().ignoreCollision(*floor, *ball->getComponent<SphereCollider>());
    // A ball at rest may have fallen asleep, and a sleeping body would not start to fall just
    // because its support is now ignored.
    ball->wakeUp();
    w.seconds(1);
    EXPECT_LT(ball->transform().position().y, 0.0f);
}

TEST(LayerMatrix, BodyWithoutCollisionDetectionFallsThroughButIsStillHitByCasts) {
    PhysicsWorld w;
    w.box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ball = w.ball("Ball", {0, 2, 0});
    ball->setDetectCollisions(false);
    w.seconds(1.5);
    const float y = ball->transform().position().y;
    EXPECT_LT(y, 0.0f);
    // No frame runs after y is read, so the ray is aimed at the ball's present height. The floor
    // has no rigid body, so a matching hit->rigidbody() proves that the ball was hit.
    auto hit = w.physics().raycast({.origin = {0, y, -5}, .direction = {0, 0, 1}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody(), ball);
}

}  // namespace
}  // namespace duskfall
