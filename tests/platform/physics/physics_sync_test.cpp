// The sync of poses into the physics world visits only the transforms written since
// the last one: what moves with an ancestor, changes layer, or wakes up after a move
// while it slept must still be where its transform says.

#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace duskfall::test {
namespace {

/// The z at which a ray along +z from `origin` hits, or -1.
float hitZ(PhysicsWorld& w, const Vec3& origin, LayerMask mask = LayerMask::all()) {
    auto hit = w.physics().raycast({.origin = origin, .direction = {0, 0, 1}, .mask = mask});
    return hit ? hit->point.z : -1.0f;
}

TEST(PhysicsSync, AStaticColliderFollowsAnAncestorsMove) {
    PhysicsWorld w;
    GameObject* shelf = w.make("Shelf");
    shelf->transform().setPosition({0, 0, 10});
    GameObject* book = w.make("Book", shelf);
    w.add<BoxCollider>(book);
    w.frames(1);
    EXPECT_NEAR(hitZ(w, {0, 0, 0}), 9.5f, 1e-3f);
    // Only the grandparent's transform is written: the collider's own never is.
    shelf->transform().setPosition({0, 0, 20});
    w.frames(1);
    EXPECT_NEAR(hitZ(w, {0, 0, 0}), 19.5f, 1e-3f);
    EXPECT_FALSE(book->transform().moved());
    EXPECT_FALSE(shelf->transform().moved());  // the sync cleared the marks
}

TEST(PhysicsSync, ALayerChangeIsSeenByTheNextQuery) {
    PhysicsWorld w;
    w.box("Wall", {0, 0, 10}, {1, 1, 1}, 0);
    w.frames(1);
    ASSERT_NEAR(hitZ(w, {0, 0, 0}, LayerMask::of({0})), 9.5f, 1e-3f);
    w.engine().find("Wall")->setLayer(5);
    w.frames(1);
    EXPECT_LT(hitZ(w, {0, 0, 0}, LayerMask::of({0})), 0.0f);
    EXPECT_NEAR(hitZ(w, {0, 0, 0}, LayerMask::of({5})), 9.5f, 1e-3f);
}

TEST(PhysicsSync, AColliderMovedWhileSwitchedOffIsPosedWhenItComesBack) {
    PhysicsWorld w;
    BoxCollider* box = w.box("Box", {0, 0, 10}, {1, 1, 1});
    GameObject* parent = w.make("Holder");
    box->transform().setParent(&parent->transform());
    w.frames(1);
    parent->setActive(false);
    w.frames(1);
    parent->transform().setPosition({0, 0, 5});  // moves the box while it is out of the world
    w.frames(1);
    parent->setActive(true);
    w.frames(1);
    EXPECT_NEAR(hitZ(w, {0, 0, 0}), 14.5f, 1e-3f);
}

TEST(PhysicsSync, UnmovedStaticCollidersStayWhereTheyWereAcrossManySteps) {
    PhysicsWorld w;
    for (int i = 0; i < 20; ++i) w.box("Pillar" + std::to_string(i), {static_cast<float>(i * 3), 0, 10}, {1, 1, 1});
    w.frames(120);
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(hitZ(w, {static_cast<float>(i * 3), 0, 0}), 9.5f, 1e-3f) << i;
    EXPECT_TRUE(w.engine().movedTransforms().empty());
}

TEST(PhysicsSync, AStaticColliderMovedAfterALongRestIsHitAndStoodOnWhereItIsNow) {
    // Static colliders settle in the broadphase once their bounds are known; one moved
    // much later answers casts at its new place only, and what falls onto it lands.
    PhysicsWorld w;
    BoxCollider* ledge = w.box("Ledge", {0, 0, 10}, {2, 1, 2});
    w.box("Far floor", {40, -0.5f, 0}, {4, 1, 4});
    w.seconds(5);
    ledge->transform().setPosition({0, 0, 30});
    w.frames(1);
    EXPECT_NEAR(hitZ(w, {0, 0, 0}), 29.0f, 1e-3f);
    Rigidbody* ball = w.ball("Ball", {0, 3, 30});
    Rigidbody* other = w.ball("Other ball", {40, 3, 0});
    w.seconds(3);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);   // on the ledge's top at 0.5
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.05f);  // the unmoved floor holds too
}

}  // namespace
}  // namespace duskfall::test
