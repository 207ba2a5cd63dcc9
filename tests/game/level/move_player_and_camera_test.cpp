// The start point: one second after level start the player stands on start point 0
// on level 1 and on a random one of the four otherwise.

#include <gtest/gtest.h>

#include <set>

#include "game/common/store_keys.h"
#include "game/level/move_player_and_camera.h"
#include "platform/fpskit/player_motor.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall {
namespace {

using test::buildLevel;
using test::LevelOptions;
using test::LevelRig;
using test::TestWorld;
using test::TestWorldOptions;

/// Index of the start point the player stands on (capsule centre half its height
/// above the point), or -1.
int standingOn(const LevelRig& level) {
    const Vec3 p = level.player->transform().position();
    for (std::size_t i = 0; i < level.startPoints.size(); ++i) {
        const Vec3 expected =
            level.startPoints[i]->transform().position() + vec::up * (level.motor->capsuleHeight() * 0.5f);
        if (distance(p, expected) < 1e-3f) return static_cast<int>(i);
    }
    return -1;
}

TEST(MovePlayerAndCamera, Level1AlwaysStartsAtPointZeroAfterOneSecond) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        TestWorldOptions options;
        options.seed = seed;
        TestWorld w(options);
        w.engine().prefs().setInt(keys::Level, 1);
        w.engine().prefs().setInt(keys::focus, 1);
        LevelOptions startPoints;
        startPoints.withStartPoints = true;
        LevelRig level = buildLevel(w, startPoints);
        w.frames(1);
        w.seconds(0.9);
        EXPECT_EQ(standingOn(level), -1);
        w.seconds(0.2);
        EXPECT_EQ(standingOn(level), 0);
    }
}

TEST(MovePlayerAndCamera, LaterLevelsStartAtAnyOfTheFourPoints) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        TestWorldOptions options;
        options.seed = seed;
        TestWorld w(options);
        w.engine().prefs().setInt(keys::Level, 7);
        w.engine().prefs().setInt(keys::focus, 1);
        LevelOptions startPoints;
        startPoints.withStartPoints = true;
        LevelRig level = buildLevel(w, startPoints);
        w.frames(1);
        w.seconds(1.1);
        const int point = standingOn(level);
        EXPECT_GE(point, 0) << "seed " << seed;
        seen.insert(point);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace duskfall
