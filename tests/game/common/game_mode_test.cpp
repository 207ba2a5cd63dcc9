// The mode helpers: which mode the flags say, the target and countdown formulas, the
// map tables, level-to-map, the free-mode slots and the level-unlock rule.

#include <gtest/gtest.h>

#include "game/common/game_mode.h"

namespace duskfall {
namespace {

using mode::Mode;

TEST(GameMode, FlagsSayTheMode) {
    struct Case {
        int freeMode, survival, nonStop, assault;
        Mode expected;
    };
    // Columns run free mode, survival, non-stop, assault. The row {1, 0, 1, 0} raises two flags at
    // once and expects Free, so the free flag outranks non-stop.
    const Case cases[] = {
        {0, 0, 0, 0, Mode::Normal},  {1, 0, 0, 0, Mode::Free},    {0, 1, 0, 0, Mode::Survival},
        {0, 0, 1, 0, Mode::NonStop}, {0, 0, 0, 1, Mode::Assault}, {1, 0, 1, 0, Mode::Free},
        {0, 0, 0, 2, Mode::Normal},  // flags count only when exactly 1
    };
    for (const Case& c : cases) {
        // Prints the four flags run together, so a failure in the two-flag row is labelled 1010.
        SCOPED_TRACE(testing::Message() << c.freeMode << c.survival << c.nonStop << c.assault);
        EXPECT_EQ(mode::fromFlags(c.freeMode, c.survival, c.nonStop, c.assault), c.expected);
    }
    EXPECT_TRUE(mode::playerVulnerable(Mode::Survival));
    EXPECT_TRUE(mode::playerVulnerable(Mode::Assault));
    EXPECT_FALSE(mode::playerVulnerable(Mode::Normal));
    EXPECT_FALSE(mode::playerVulnerable(Mode::NonStop));
    EXPECT_FALSE(mode::playerVulnerable(Mode::Free));
    // Non-stop and free mode agree on vulnerability but differ on the countdown, so neither helper
    // can be worked out from the other.
    EXPECT_TRUE(mode::hasCountdown(Mode::Normal));
    EXPECT_TRUE(mode::hasCountdown(Mode::NonStop));
    EXPECT_FALSE(mode::hasCountdown(Mode::Free));
}

TEST(GameMode, TargetScoreByModeAndMap) {
    struct Case {
        int level, assault, map, gold;
    };
    // Level 12 without the flag gives 200 * 12 + 500 = 2900. With the flag, level 3 gives 5 * 3 =
    // 15 on maps 6 to 8 and 12, but 1300 on maps 9 to 11, which is 200 above the 1100 of a normal
    // level 3. The last three rows need both conditions to fail over to the normal formula, even
    // for map 13, which is past the tables.
    const Case cases[] = {
        {1, 0, 0, 700},  {12, 0, 1, 2900}, {61, 0, 3, 12700},  // normal: 200 L + 500
        {3, 1, 6, 15},   {3, 1, 7, 15},    {3, 1, 8, 15},      // assault: 5 L
        {3, 1, 9, 1300}, {3, 1, 10, 1300}, {3, 1, 11, 1300},   // total destruction
        {3, 1, 12, 15},                                        // horror: 5 L
        {3, 0, 7, 1100}, {3, 1, 2, 1100},  {3, 1, 13, 1100},   // the map alone, or the flag alone, changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " assault " << c.assault << " map " << c.map);
        EXPECT_EQ(mode::targetScore(c.level, c.assault, c.map), c.gold);
    }
}

TEST(GameMode, CountdownIs300PlusFivePerLevel) {
    EXPECT_EQ(mode::countdownSeconds(1), 305);
    EXPECT_EQ(mode::countdownSeconds(12), 360);
    // Level 61 is the highest that the unlock rule below gives out, and the countdown is still
    // uncapped there: 300 + 5 * 61 = 605.
    EXPECT_EQ(mode::countdownSeconds(61), 605);
}

TEST(GameMode, MapTables) {
    struct Case {
        int map;
        std::string_view scene, word;
        mode::MapFamily family;
    };
    using F = mode::MapFamily;
    // The spaces and line breaks belong to the words and are compared exactly, as is the letter
    // case of the scene names. Maps -1 and 13 lie just outside the tables and must give empty text
    // and no family.
    const Case cases[] = {
        {0, "House", " 房子", F::Normal},
        {1, "Office", " 办公室", F::Normal},
        {2, "Supermarket", " 超市", F::Normal},
        {3, "Cafeteria", " 披萨店", F::Normal},
        {4, "Gallery", " 博物馆", F::Normal},
        {5, "urban", " 城市", F::Normal},
        {6, "bunker", "\n 秘密基地区域 ", F::Assault},
        {7, "cementery", "\n 墓地区域 ", F::Assault},
        {8, "space", "\n 外星飞船区域 ", F::Assault},
        {9, "totalbank", "\n 银行等级 ", F::TotalDestruction},
        {10, "totalpirates", "\n 海盗等级 ", F::TotalDestruction},
        {11, "totalwestern", "\n 西部等级 ", F::TotalDestruction},
        {12, "morvahouse", "\n Morva屋等级 ", F::Horror},
        {-1, "", "", F::None},
        {13, "", "", F::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(mode::levelScene(c.map), c.scene);
        EXPECT_EQ(mode::locationWord(c.map), c.word);
        EXPECT_EQ(mode::mapFamily(c.map), c.family);
    }
}

TEST(GameMode, LevelsBelongToBlocksOfTen) {
    struct Case {
        int level, map;
        bool freeSlot;
    };
    // A block ends on its multiple of ten: level 10 is still map 0 and level 11 opens map 1. Level
    // 0 needs its own row because (0 - 1) / 10 truncates to 0 in C++, which would put it on map 0.
    // Level 70 is a multiple of ten but has no map, so it is no slot either.
    const Case cases[] = {{1, 0, false},   {9, 0, false},   {10, 0, true},  {11, 1, false},
                          {20, 1, true},   {21, 2, false},  {59, 5, false}, {60, 5, true},
                          {61, -1, false}, {70, -1, false}, {0, -1, false}, {-10, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(mode::mapOfLevel(c.level), c.map);
        EXPECT_EQ(mode::isFreeModeSlot(c.level), c.freeSlot);
    }
    // The reverse of the slot check above: maps 0 to 5 give 10 to 60, and map 6 gives 0 for no
    // slot.
    for (int map = 0; map < 6; ++map) EXPECT_EQ(mode::freeModeSlot(map), 10 * (map + 1));
    EXPECT_EQ(mode::freeModeSlot(6), 0);
    // The day is the level's place in its block, counted from 1: 12 - 10 * 1 = 2, and 60 - 10 * 5
    // = 10.
    EXPECT_EQ(mode::dayOfLevel(12, 1), 2);
    EXPECT_EQ(mode::dayOfLevel(60, 5), 10);
}

TEST(GameMode, UnlockAfterWinSkipsFreeSlotsAndStopsAt61) {
    struct Case {
        int unlocked, level, nonStop, expected;
    };
    const Case cases[] = {
        {1, 1, 0, 2},                     // first win
        {9, 9, 0, 11},                    // 10 is a free-mode slot
        {19, 19, 0, 21},                  // so is 20
        {59, 59, 0, 61},                  // the last step
        {60, 60, 0, 61},                  // a stored slot value still moves on
        {61, 61, 0, 61},                  // never past 61
        {61, 75, 0, 61}, {12, 5, 0, 12},  // a level below the highest unlocked
        {5, 5, 0, 6},    {9, 9, 1, 9},    // non-stop never unlocks
        {0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // The two rows that start with 9, 9 print the same label; the expected value, 11 or 9,
        // tells them apart.
        SCOPED_TRACE(testing::Message() << "unlocked " << c.unlocked << " level " << c.level);
        EXPECT_EQ(mode::unlockedAfterWin(c.unlocked, c.level, c.nonStop), c.expected);
    }
}

}  // namespace
}  // namespace duskfall
