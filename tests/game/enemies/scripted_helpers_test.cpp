// BrianPosition, Screamslow and EdgeClimbTriggerActivate.

#include <gtest/gtest.h>

#include <array>

#include "game/common/store_keys.h"
#include "game/enemies/brian_position.h"
#include "game/enemies/edge_climb_trigger_activate.h"
#include "game/enemies/screamslow.h"
#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

// Shared by the placement helper and the odds test: with 300 runs it sets the expected share at
// 100 per set-up, so changing it moves the accepted band as well.
constexpr int kSetUps = 3;

/// Which set-up became active, or -1 when not exactly one did.
int placeBrian(std::uint64_t seed, int level) {
    // Each call builds its own world, so nothing carries over between seeds.
    TestWorldOptions options;
    options.seed = seed;
    TestWorld w(options);
    w.setInt(keys::Level, level);
    std::array<GameObject*, kSetUps> setUps{};
    GameObject* placer = w.make("BrianPlacer");
    // Inactive while it is being wired, so that BrianPosition does not wake before its list is
    // filled.
    placer->setActive(false);
    auto* position = w.add<BrianPosition>(placer);
    for (int i = 0; i < kSetUps; ++i) {
        setUps[static_cast<std::size_t>(i)] = w.make("Brian" + std::to_string(i));
        setUps[static_cast<std::size_t>(i)]->setActive(false);
        position->Brian.emplace_back(setUps[static_cast<std::size_t>(i)]);
    }
    // Waking the placer makes the choice. No frame is run afterwards, so the result must be in
    // place as soon as activation returns.
    placer->setActive(true);
    int active = -1;
    for (int i = 0; i < kSetUps; ++i) {
        if (!setUps[static_cast<std::size_t>(i)]->activeSelf()) continue;
        // A second active set-up gives -1, the same result as none at all, because the initial -1
        // is then never replaced.
        if (active != -1) return -1;
        active = i;
    }
    return active;
}

TEST(BrianPosition, LevelOneAlwaysUsesTheSecondSetUp) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(placeBrian(seed, 1), 1);
    }
}

TEST(BrianPosition, OtherLevelsActivateExactlyOneSetUpEachEquallyOften) {
    std::array<int, kSetUps> counts{};
    constexpr int kRuns = 300;
    for (int seed = 1; seed <= kRuns; ++seed) {
        const int chosen = placeBrian(static_cast<std::uint64_t>(seed), 4);
        // This must stop the test on failure: -1 cast to an unsigned index would reach outside the
        // array.
        ASSERT_GE(chosen, 0) << "seed " << seed;
        ++counts[static_cast<std::size_t>(chosen)];
    }
    for (int n : counts) {
        // 300 / 3 is 100, so the strict bounds accept 66 to 134. The seeds are fixed at 1 to 300,
        // which keeps the counts repeatable.
        EXPECT_GT(n, kRuns / kSetUps - 35);
        EXPECT_LT(n, kRuns / kSetUps + 35);
    }
}

TEST(Screamslow, FollowsTheTimeScaleAndGoesAfterTenScaledSeconds) {
    TestWorld w;
    AudioClip& clip = w->assets().emplace<AudioClip>("scream");
    // Longer than the 20.2 s the test runs, so the end of the clip cannot be what removes the
    // object.
    clip.length = 30;
    GameObject* scream = w.make("Scream");
    scream->setActive(false);
    auto* source = w.add<AudioSource>(scream);
    source->setClip(&clip);
    source->setPlayOnAwake(true);
    w.add<Screamslow>(scream);
    w.time().setTimeScale(0.5);
    scream->setActive(true);
    w.frames(1);
    EXPECT_FLOAT_EQ(source->pitch(), 0.5f);
    w.seconds(19.8);  // 9.9 s of scaled time
    EXPECT_NE(w.find("Scream"), nullptr);
    // Adds 0.2 s of scaled time, taking the total from about 9.9 s to 10.1 s, just past the limit.
    w.seconds(0.4);
    EXPECT_EQ(w.find("Scream"), nullptr);
}

TEST(Screamslow, PlaysAtNormalPitchOutsideBulletTime) {
    TestWorld w;
    GameObject* scream = w.make("Scream");
    scream->setActive(false);
    auto* source = w.add<AudioSource>(scream);
    // Starts away from 1.0, so the check proves that the component writes the pitch.
    source->setPitch(0.2f);
    w.add<Screamslow>(scream);
    scream->setActive(true);
    w.frames(1);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    w.seconds(10.1);
    EXPECT_EQ(w.find("Scream"), nullptr);
}

TEST(EdgeClimbTriggerActivate, AnythingEnteringArmsTheOtherTriggerForGood) {
    TestWorld w;
    installPhysics(w.engine());
    GameObject* edge = w.make("Edge");
    auto* edgeTrigger = w.add<BoxCollider>(edge);
    edgeTrigger->setSize({2, 2, 2});
    edgeTrigger->setTrigger(true);
    auto* activator = w.add<EdgeClimbTriggerActivate>(edge);

    GameObject* climb = w.make("Climb");
    // Kept 10 m aside, out of the rock's path, so that only the activator can account for its
    // trigger being enabled.
    climb->transform().setPosition({10, 0, 0});
    auto* climbTrigger = w.add<BoxCollider>(climb);
    climbTrigger->setTrigger(true);
    climbTrigger->setEnabled(false);
    activator->triggerToActivate = climbTrigger;

    GameObject* rock = w.make("Rock");
    rock->transform().setPosition({0, 4, 0});
    w.add<SphereCollider>(rock);
    w.add<Rigidbody>(rock);
    w.seconds(0.3);
    // After 0.3 s of earth-like gravity the rock has dropped only about 0.4 m from y = 4, still
    // well above the edge box, whose top is at y = 1.
    EXPECT_FALSE(climbTrigger->enabled());
    w.seconds(1.5);  // the rock falls through the edge trigger
    EXPECT_TRUE(climbTrigger->enabled());
    // By now the rock has left the box, so this catches a trigger that is switched off again on
    // exit.
    w.seconds(1.5);
    EXPECT_TRUE(climbTrigger->enabled());
}

}  // namespace
}  // namespace duskfall::test
