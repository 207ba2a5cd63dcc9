// Rigid bodies: force modes, explosions, kinematic bodies, gravity and drag, and the
// fixed step the engine drives in scaled time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace duskfall {
namespace {

using test::PhysicsWorld;

// Drives rigid bodies through small PhysicsWorld scenes and compares their velocities and
// positions with values worked out by hand. Time moves in two ways: physics().simulate(dt) steps
// the world directly, while seconds() and frames() go through the engine's clock, with its time
// scale and fixed step. Scenes are rebuilt for each test, and for each case of a table, so no
// speed or contact carries over. Vectors are compared one component at a time against an absolute
// tolerance.
void expectNear(const Vec3& got, const Vec3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(RigidbodyForces, EachModeChangesVelocityAsDocumented) {
    // Mass 2 and a step of 0.02 s tell the four modes apart: 0.1, 0.2, 5 and 10 m/s. A mode that
    // wrongly used or skipped the mass or the step would land on another row's value or on none.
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
        // With gravity on, y would pick up speed during the steps and fail the zero expected
        // there.
        body->setUseGravity(false);
        body->addForce({10, 0, 0}, c.mode);
        w.physics().simulate(0.02);
        expectNear(body->velocity(), {c.expectedVelocity, 0, 0}, 1e-4f);
        // Continuous forces last one step only.
        w.physics().simulate(0.02);
        // The same value again also shows that the two instant modes are not applied twice and
        // that no drag is at work by default.
        expectNear(body->velocity(), {c.expectedVelocity, 0, 0}, 1e-4f);
    }
}

TEST(RigidbodyForces, ForceAtAPointOffTheOriginAlsoTurnsTheBody) {
    PhysicsWorld w;
    Rigidbody* body = w.ball("Ball", {0, 10, 0});
    body->setUseGravity(false);
    // The push acts 1 m to the +x side of the centre, so besides moving the body along z it has a
    // turning moment about the y axis. Both velocities are read without a step in between, because
    // an impulse takes effect at once.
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
        // No step runs before the explosion, so the poses are handed to the physics world
        // explicitly.
        w.physics().syncTransforms();
        body->addExplosionForce(20, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        const Vec3 v = body->velocity();
        // Comparing the two booleans makes the unmoved case a real check: outside the radius the
        // body must gain no speed away from the centre.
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
    // VelocityChange leaves the mass out, so the speeds below show the falloff alone.
    near->addExplosionForce(20, {0, 0, 0}, 5, 0, ForceMode::VelocityChange);
    far->addExplosionForce(20, {0, 0, 0}, 5, 0, ForceMode::VelocityChange);
    // The ball's radius is 0.5, so its surface is 1.5 m from the centre of the blast: 20 * (1 -
    // 0.3) = 14 m/s. The far ball, at 3.5 m, gets 20 * 0.3 = 6 m/s.
    EXPECT_NEAR(near->velocity().x, 20 * (1 - 1.5f / 5), 0.05f);
    EXPECT_NEAR(far->velocity().x, 20 * (1 - 3.5f / 5), 0.05f);
}

TEST(RigidbodyKinds, KinematicBodiesFollowTheirTransformAndIgnoreForces) {
    PhysicsWorld w;
    Rigidbody* body = w.ball("Kinematic", {0, 5, 0});
    body->setKinematic(true);
    // Both the force and the velocity set next must be without effect; either would carry the body
    // well away in half a second.
    body->addForce({0, 100, 0}, ForceMode::VelocityChange);
    body->setVelocity({1, 0, 0});
    w.seconds(0.5);
    expectNear(body->transform().position(), {0, 5, 0}, 1e-5f);
    expectNear(body->velocity(), {0, 0, 0}, 1e-5f);
    // Moved by hand, it is where casts look for it.
    body->transform().setPosition({0, 5, 8});
    // One frame is enough for the new transform to reach the physics world, without a call to
    // syncTransforms.
    w.frames(1);
    auto hit = w.physics().raycast({.origin = {0, 5, 0}, .direction = {0, 0, 1}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody(), body);
    // The centre is 8 m away and the radius is 0.5.
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
}

TEST(RigidbodyKinds, DynamicBodyFallsOntoAFloorAndRests) {
    PhysicsWorld w;
    // Centred half a metre down and 1 m thick, so the floor's top is at y = 0 and a resting ball
    // has its centre at 0.5.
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
    // The floor is gone by now, so only being kinematic holds the ball up.
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.05f);
    body->setKinematic(false);
    w.seconds(0.5);
    // Half a second of free fall is about 1.2 m, which takes the centre from 0.5 to well below the
    // old floor.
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
    // One second is 50 steps, each multiplying the speed by 1 - 1 * 0.02, which gives about 1.457
    // m/s. The tolerance is tight enough to tell this from the continuous curve, 4 / e = 1.472, so
    // a change of drag formula or step length fails here.
    EXPECT_NEAR(slowed->velocity().z, 4.0f * std::pow(1 - 0.02f, 50.0f), 0.01f);
    EXPECT_NEAR(free->transform().position().y, 0.0f, 1e-5f);
}

TEST(FixedStep, RunsFromFixedDeltaTimeInScaledTime) {
    struct Case {
        // Distance goes with the square of scaled time: at 0.5 the body falls for half a second
        // and covers a quarter of the distance. At 0 it must stay put.
        double timeScale;
        double expectedFall;  // metres after 1 s of frames, free fall from rest
    } cases[] = {{1.0, 0.5 * 9.81}, {0.5, 0.5 * 9.81 * 0.25}, {0.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        PhysicsWorld w;
        Rigidbody* body = w.ball("Ball", {0, 100, 0});
        w.time().setTimeScale(c.timeScale);
        // At full speed 50 steps of 0.02 s add up to 9.81 * 0.0004 * (50 * 51 / 2) = 5.003 m
        // against 4.905 m on the curve, an excess of 0.098 that the tolerance of 0.15 covers.
        w.seconds(1);
        // Semi-implicit steps fall a little more than the exact curve: one step's worth.
        EXPECT_NEAR(100 - body->transform().position().y, c.expectedFall, 0.15 * c.timeScale + 1e-6);
    }
}

TEST(FixedStep, StepsComeEveryFixedDeltaTimeOfScaledTime) {
    PhysicsWorld w;
    // Six frames of 1/60 s make up one step. The velocity then counts the steps, as each adds
    // 0.981 m/s downwards.
    w.time().setFixedDeltaTime(0.1);
    Rigidbody* body = w.ball("Ball", {0, 10, 0});
    w.frames(5);  // 5/60 s: no step is due yet
    EXPECT_FLOAT_EQ(body->velocity().y, 0.0f);
    w.frames(1);  // 0.1 s: one step of 0.1 s
    EXPECT_NEAR(body->velocity().y, -0.981f, 1e-3f);
    w.time().setTimeScale(0.5);
    w.frames(11);  // 11/120 s more: still short of the next step
    EXPECT_NEAR(body->velocity().y, -0.981f, 1e-3f);
    // At half speed a frame adds 1/120 s, so 13 frames make 0.108 s and the second step has run.
    w.frames(2);
    EXPECT_NEAR(body->velocity().y, -1.962f, 1e-3f);
}

TEST(FixedStep, AutoSimulationOffLeavesTheWorldToSimulate) {
    PhysicsWorld w;
    Rigidbody* body = w.ball("Ball", {0, 10, 0});
    w.physics().setAutoSimulation(false);
    w.seconds(0.5);
    EXPECT_FLOAT_EQ(body->transform().position().y, 10.0f);
    // Stepping by hand still works with the automatic steps off, and the speed of a single 0.1 s
    // step shows that the half second before was not saved up.
    w.physics().simulate(0.1);
    EXPECT_LT(body->transform().position().y, 10.0f);
    EXPECT_NEAR(body->velocity().y, -0.981f, 1e-3f);
}

TEST(FixedStep, GravityIsTheWorldsAndCanChange) {
    PhysicsWorld w;
    // The new vector replaces the old gravity rather than adding to it, so y must stay at rest.
    w.physics().setGravity({0, 0, 10});
    Rigidbody* body = w.ball("Ball", {0, 10, 0});
    w.physics().simulate(0.1);
    EXPECT_NEAR(body->velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace duskfall

namespace duskfall {
namespace {

using test::PhysicsWorld;

TEST(RigidbodyKinds, ConvexPieceFallsOntoAConcaveMeshFloor) {
    PhysicsWorld w;
    GameObject* ground = w.make("Ground");
    // Two triangles form a 10 x 10 m square at y = 0, both wound so that their normals point up.
    // Without a Rigidbody the ground stays fixed.
    w.add<MeshCollider>(ground)->setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 3, 2, 0, 2, 1});
    GameObject* piece = w.make("Shard");
    piece->transform().setPosition({0, 2, 0});
    auto* hull = w.add<MeshCollider>(piece);
    hull->setConvex(true);
    // The two triangles do not close the solid; as a convex shape it is spanned by its four
    // points, a tetrahedron around the origin.
    hull->setMesh({{-0.3f, -0.3f, -0.3f}, {0.3f, -0.3f, -0.3f}, {0, -0.3f, 0.3f}, {0, 0.3f, 0}}, {0, 1, 2, 0, 1, 3});
    Rigidbody* body = w.add<Rigidbody>(piece);
    w.seconds(3);
    // Resting on one of its faces: its origin is at most 0.3 m above the floor.
    EXPECT_GT(piece->transform().position().y, 0.05f);
    // On its base the origin is 0.3 m up, on the back face about 0.13 and on either side face
    // about 0.07. The bounds therefore accept any face but not a piece that sank in or never
    // landed.
    EXPECT_LT(piece->transform().position().y, 0.35f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
}

TEST(RigidbodyKinds, SceneFieldsOutOfRangeStillMakeSoundShapesAndBodies) {
    PhysicsWorld w;
    // Out of range here are the floor's two negative sizes, the capsule's direction 7 and the
    // body's mass 0.
    w.defineSceneJson("Odd", R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [-20, -1, 20]}}]},
        {"name": "Pill", "position": [0, 3, 0],
         "components": [{"type": "CapsuleCollider", "fields": {"direction": 7, "radius": 0.5, "height": 2}},
                        {"type": "Rigidbody", "fields": {"mass": 0, "velocity": [0, 2, 0]}}]}]})");
    w.loadScene("Odd");
    Rigidbody* body = w.find("Pill")->getComponent<Rigidbody>();
    // One step of gravity takes the 2 m/s down to about 1.8.
    w.physics().simulate(0.02);
    EXPECT_GT(body->velocity().y, 1.5f);  // a moving body with its scene velocity, not a static one
    w.seconds(3);
    // Standing upright, the capsule would rest with its centre at 1 m, half its height; lying down
    // it rests at its radius. Resting at all needs a solid floor with its top at y = 0.
    EXPECT_NEAR(w.find("Pill")->transform().position().y, 0.5f, 0.1f);  // capsule on its side (axis z)
}

TEST(RigidbodyKinds, EqualSeedsAndInputsGiveEqualRuns) {
    // Builds its own world on each call, so the two runs can agree only through equal inputs.
    auto run = [] {
        PhysicsWorld w;
        w.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        std::vector<Rigidbody*> balls;
        balls.reserve(12);
        for (int i = 0; i < 12; ++i)
            balls.push_back(w.ball(
                "Ball" + std::to_string(i),
                {0.3f * static_cast<float>(i % 3), 1.0f + static_cast<float>(i), 0.2f * static_cast<float>(i % 4)}));
        w.seconds(2);
        std::vector<float> out;
        for (Rigidbody* b : balls) {
            const Vec3 p = b->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    // Compares the floats exactly, with no tolerance, since small differences grow in a pile of
    // colliding balls. A NaN position would fail too, as NaN never equals itself.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace duskfall

namespace duskfall {
namespace {

TEST(RigidbodyKinds, MovingKinematicBodyPushesDynamicOnes) {
    test::PhysicsWorld w;
    w.box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody* ball = w.ball("Ball", {0, 0.5f, 0});
    // The front face starts at x = -2.5 and the ball's near side is at -0.5, so the pusher travels
    // 2 m before they touch.
    BoxCollider* pusher = w.box("Pusher", {-3, 1, 0}, {1, 2, 2});
    w.add<Rigidbody>(&pusher->gameObject())->setKinematic(true);
    w.seconds(0.5);
    Rigidbody* body = pusher->getComponent<Rigidbody>();
    for (int i = 0; i < 120; ++i) {  // 2 m/s along +x for two seconds
        // The target is measured from where the pusher is now, so it is asked for a small move
        // each frame and not for a jump.
        body->movePosition(pusher->transform().position() + Vec3(2.0f / 60, 0, 0));
        w.frames(1);
    }
    // Pushed ahead of the pusher, at about its speed, not left behind or flung.
    EXPECT_GT(ball->transform().position().x, 1.0f);
    EXPECT_LT(ball->transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(pusher->transform().position().y, 1.0f);
    // A kinematic body reports no velocity of its own even while it is being moved.
    EXPECT_EQ(body->velocity(), vec::zero);
}

TEST(RigidbodyKinds, TeleportedKinematicBodyDoesNotFlingWhatItLeaves) {
    test::PhysicsWorld w;
    w.box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    // The deck's top is at y = 0.5, so the ball starts out resting on it.
    BoxCollider* deck = w.box("Deck", {0, 0.25f, 0}, {4, 0.5f, 4});
    w.add<Rigidbody>(&deck->gameObject())->setKinematic(true);
    Rigidbody* ball = w.ball("Ball", {0, 1, 0});
    w.seconds(1);
    // Setting the transform is a jump, not a motion. Read as 15 m covered in one step, it would
    // give the deck a huge speed, and friction would drag the ball along.
    deck->transform().setPosition({15, 0.25f, 0});
    w.seconds(1);
    EXPECT_NEAR(ball->transform().position().x, 0.0f, 0.05f);
    // With the deck gone the ball drops straight down to the floor.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace duskfall
