// Rigid bodies: force modes, explosions, kinematic bodies, gravity and drag, and the
// fixed step the engine drives in scaled time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace duskfall {
namespace {

using test::PhysicsWorld;

void expectNear(const Vec3& got, const Vec3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(RigidbodyForces, EachModeChangesVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        const char* name;
        float expectedVelocity;  // after one fixed step of 0.02 s, mass 2, push of 10 along x
    } cases[] = {
        {ForceMode::Force, "force", 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, "acceleration", 10.0f * 0.02f},
        {ForceMode::Impulse, "impulse", 10.0f / 2},
        {ForceMode::VelocityChange, "velocity change", 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        Rigidbody* body = w.ball("Ball", {0, 10, 0});
        body->setMass(2);
        body->setUseGravity(false);
        body->addForce({10, 0, 0}, c.mode);
        w.physics().simulate(0.02);
        expectNear(body->velocity(), {c.expectedVelocity, 0, 0}, 1e-4f);
        // Continuous forces last one step only.
        w.physics().simulate(0.02);
        expectNear(body->velocity(), {c.expectedVelocity, 0, 0}, 1e-4f);
    }
}

TEST(RigidbodyForces, ForceAtAPointOffTheOriginAlsoTurnsTheBody) {
    PhysicsWorld w;
    Rigidbody* body = w.ball("Ball", {0, 10, 0});
    body->setUseGravity(false);
    body->addForceAtPosition({0, 0, 5}, {1, 10, 0}, ForceMode::Impulse);
    EXPECT_GT(body->velocity().z, 0.0f);
    EXPECT_GT(glm::length(body->angularVelocity()), 0.1f);
}

TEST(RigidbodyForces, ExplosionPushesAwayWithFalloffAndLift) {
    struct Case {
        const char* name;
        Vec3 bodyAt;
        float radius;
        float upwards;
        bool moved;
        bool lifted;
    } cases[] = {
        {"inside the radius", {3, 0, 0}, 6, 0, true, false},
        {"outside the radius", {10, 0, 0}, 6, 0, false, false},
        {"no radius means no limit", {50, 0, 0}, 0, 0, true, false},
        {"upwards modifier lifts", {3, 0, 0}, 6, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        Rigidbody* body = w.ball("Ball", c.bodyAt);
        body->setUseGravity(false);
        w.physics().syncTransforms();
        body->addExplosionForce(20, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        const Vec3 v = body->velocity();
        EXPECT_EQ(v.x > 0, c.moved);
        EXPECT_EQ(v.y > 0.01f, c.lifted);
    }
    // Falloff: the nearer body is pushed harder; measured to the body's bounds.
    PhysicsWorld w;
    Rigidbody* near = w.ball("Near", {2, 0, 0});
    Rigidbody* far = w.ball("Far", {4, 0, 0});
    near->setUseGravity(false);
    far->setUseGravity(false);
    w.physics().syncTransforms();
    near->addExplosionForce(20, {0, 0, 0}, 5, 0, ForceMode::VelocityChange);
    far->addExplosionForce(20, {0, 0, 0}, 5, 0, ForceMode::VelocityChange);
    EXPECT_NEAR(near->velocity().x, 20 * (1 - 1.5f / 5), 0.05f);
    EXPECT_NEAR(far->velocity().x, 20 * (1 - 3.5f / 5), 0.05f);
}

TEST(RigidbodyKinds, KinematicBodiesFollowTheirTransformAndIgnoreForces) {
    PhysicsWorld w;
    Rigidbody* body = w.ball("Kinematic", {0, 5, 0});
    body->setKinematic(true);
    body->addForce({0, 100, 0}, ForceMode::VelocityChange);
    body->setVelocity({1, 0, 0});
    w.seconds(0.5);
    expectNear(body->transform().position(), {0, 5, 0}, 1e-5f);
    expectNear(body->velocity(), {0, 0, 0}, 1e-5f);
    // Moved by hand, it is where casts look for it.
    body->transform().setPosition({0, 5, 8});
    w.frames(1);
    auto hit = w.physics().raycast({.origin = {0, 5, 0}, .direction = {0, 0, 1}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody(), body);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
}

TEST(RigidbodyKinds, DynamicBodyFallsOntoAFloorAndRests) {
    PhysicsWorld w;
    w.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* body = w.ball("Ball", {0, 3, 0});
    w.seconds(3);
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f);
    // Switching to kinematic stops it where it is; back to dynamic it falls again when
    // the floor is gone.
    body->setKinematic(true);
    w->destroy(w.find("Floor"));
    w.seconds(0.5);
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.05f);
    body->setKinematic(false);
    w.seconds(0.5);
    EXPECT_LT(body->transform().position().y, 0.0f);
}

TEST(RigidbodyKinds, DragSlowsAndGravityCanBeSwitchedOff) {
    PhysicsWorld w;
    Rigidbody* slowed = w.ball("Slowed", {0, 0, 0});
    Rigidbody* free = w.ball("Free", {10, 0, 0});
    for (Rigidbody* b : {slowed, free}) {
        b->setUseGravity(false);
        b->setVelocity({0, 0, 4});
    }
    slowed->setDrag(1);
    w.seconds(1);
    EXPECT_NEAR(free->velocity().z, 4.0f, 1e-4f);
    EXPECT_NEAR(slowed->velocity().z, 4.0f * std::pow(1 - 0.02f, 50.0f), 0.01f);
    EXPECT_NEAR(free->transform().position().y, 0.0f, 1e-5f);
}

TEST(FixedStep, RunsFromFixedDeltaTimeInScaledTime) {
    struct Case {
        double timeScale;
        double expectedFall;  // metres after 1 s of frames, free fall from rest
    } cases[] = {{1.0, 0.5 * 9.81}, {0.5, 0.5 * 9.81 * 0.25}, {0.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        PhysicsWorld w;
        Rigidbody* body = w.ball("Ball", {0, 100, 0});
        w.time().setTimeScale(c.timeScale);
        w.seconds(1);
        // Semi-implicit steps fall a little more than the exact curve: one step's worth.
        EXPECT_NEAR(100 - body->transform().position().y, c.expectedFall, 0.15 * c.timeScale + 1e-6);
    }
}

TEST(FixedStep, AutoSimulationOffLeavesTheWorldToSimulate) {
    PhysicsWorld w;
    Rigidbody* body = w.ball("Ball", {0, 10, 0});
    w.physics().setAutoSimulation(false);
    w.seconds(0.5);
    EXPECT_FLOAT_EQ(body->transform().position().y, 10.0f);
    w.physics().simulate(0.1);
    EXPECT_LT(body->transform().position().y, 10.0f);
    EXPECT_NEAR(body->velocity().y, -0.981f, 1e-3f);
}

TEST(FixedStep, GravityIsTheWorldsAndCanChange) {
    PhysicsWorld w;
    w.physics().setGravity({0, 0, 10});
    Rigidbody* body = w.ball("Ball", {0, 10, 0});
    w.physics().simulate(0.1);
    EXPECT_NEAR(body->velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace duskfall
