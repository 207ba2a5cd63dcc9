// The enemy-group filter: a group stays only when its enemy type was chosen.

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/level/wave.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::SceneBuild;
using test::TestWorld;

// Each kind accepts two keys, one for normal play and one for survival, and ignores the keys of
// the other kinds. With both flags set only the alien keys count, so Robot alone hides the group.
TEST(Wave, KeepsOnlyTheChosenEnemyGroups) {
    struct Case {
        const char* name;
        bool robot, alien;
        // Keys set to 1 before the load; an empty list means that nothing was chosen.
        std::vector<std::string_view> onKeys;
        bool active;
    };
    const Case cases[] = {
        {"zombies, nothing chosen", false, false, {}, false},
        {"zombies, normal play", false, false, {keys::Easy}, true},
        {"zombies, survival", false, false, {keys::Easy1}, true},
        {"zombies, robots chosen", false, false, {keys::Robot, keys::Alien}, false},
        {"robots, nothing chosen", true, false, {keys::Easy}, false},
        {"robots, normal play", true, false, {keys::Robot}, true},
        {"robots, survival", true, false, {keys::Robot1}, true},
        {"aliens, nothing chosen", false, true, {keys::Robot}, false},
        {"aliens, normal play", false, true, {keys::Alien}, true},
        {"aliens, survival", false, true, {keys::Alien1}, true},
        {"both flags, robots only: the alien rule wins", true, true, {keys::Robot}, false},
        {"both flags, aliens only", true, true, {keys::Alien}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        // Must come before loadScene: no frame is stepped afterwards, so the filter has to decide
        // during the load itself.
        for (std::string_view key : c.onKeys) w.engine().prefs().setInt(key, 1);
        // Filled in by the scene builder, which runs inside loadScene, so they are null until
        // then.
        GameObject* group = nullptr;
        GameObject* member = nullptr;
        w.defineScene("Level", [&](SceneBuild& s) {
            group = s.make("Group");
            member = s.make("Zombie", group);
            auto* filter = s.add<wave>(group);
            filter->robot = c.robot;
            filter->alien = c.alien;
        });
        w.loadScene("Level");
        EXPECT_EQ(group->activeSelf(), c.active);
        // The member has no filter of its own; it goes in and out of play through its parent.
        EXPECT_EQ(member->activeInHierarchy(), c.active);
    }
}

}  // namespace
}  // namespace duskfall
