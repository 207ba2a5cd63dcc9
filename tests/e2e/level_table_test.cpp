// Every map in every mode that plays it, from the loading scene with the autopilot,
// until the result panel opens: the keys the menus write for the mode, the level
// scene the map opens with its target, the HUD's target line with the location word,
// NPCs that reach the player (and hurt them where the player can be hurt), and a
// result, with no error line on the way.
//
// One seed per row. DUSKFALL_LEVEL_SEEDS=N runs seeds 1..N of every row instead and
// prints "level table: <row>: wins W/N, mean time to the result T s" (the autopilot's
// win rate), e.g.
//   DUSKFALL_LEVEL_SEEDS=10 build/ci/tests/duskfall_e2e_tests --gtest_filter='LevelTable*'

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

struct Row {
    const char* name;  ///< test name
    int map;
    const char* scene;  ///< the level scene the map opens
    int level;
    const char* keys;  ///< what the menus write for the mode (and the map screen's enemy choice)
    int target;        ///< "Gold" written at level start
    const char* hud;   ///< the HUD's target line as the trace shows it (JSON-escaped)
    bool hurts;        ///< the player can be hurt and killed
};

// Normal play starts each location at its first level; the map screen switches the
// zombie, robot and alien groups on. Non-stop and survival start at level 1 on the
// map the menu drew; survival switches all four survival groups on. The "Assault"
// family starts at level 1; total destruction keeps the enemy choice of the map
// screen (zombies here), horror writes its defaults (Morva, bots, normal difficulty).
// In the modes where the player can be hurt the player bought the AK47 in the weapon
// shop; in normal and non-stop play nothing was bought, so the player carries every
// firearm (one gun's rounds do not last through a location's props).
constexpr char kGroups[] = " --set Easy=1 --set Robot=1 --set Alien=1";
constexpr char kSurvival[] =
    " --set SurvivalMode=1 --set Easy1=1 --set Robot1=1 --set Morva1=1 --set Alien1=1 --set Weapon=5";
constexpr char kNonStop[] = " --set NonStopMode=1 --set Easy=1 --set Robot=1 --set Alien=1";
constexpr char kAssault[] = " --set Assault=1 --set Weapon=5";
constexpr char kDestruction[] = " --set Assault=1 --set Easy=1 --set Weapon=5";
constexpr char kHorror[] = " --set Assault=1 --set HorrorMorva=1 --set HorrorBots=1 --set Difficulty=1 --set Weapon=5";

const Row kRows[] = {
    {"House_normal", 0, "House", 1, kGroups, 700, R"(目标分数: 700\n 天 1 房子)", false},
    {"House_nonstop", 0, "House", 1, kNonStop, 700, R"(目标分数: 700\n 天 1 无尽)", false},
    {"House_survival", 0, "House", 1, kSurvival, 700, R"(目标分数: 700\n 波 1)", true},
    {"Office_normal", 1, "Office", 11, kGroups, 2700, R"(目标分数: 2700\n 天 1 办公室)", false},
    {"Office_nonstop", 1, "Office", 1, kNonStop, 700, R"(目标分数: 700\n 天 1 无尽)", false},
    {"Office_survival", 1, "Office", 1, kSurvival, 700, R"(目标分数: 700\n 波 1)", true},
    {"Supermarket_normal", 2, "Supermarket", 21, kGroups, 4700, R"(目标分数: 4700\n 天 1 超市)", false},
    {"Supermarket_nonstop", 2, "Supermarket", 1, kNonStop, 700, R"(目标分数: 700\n 天 1 无尽)", false},
    {"Supermarket_survival", 2, "Supermarket", 1, kSurvival, 700, R"(目标分数: 700\n 波 1)", true},
    {"Cafeteria_normal", 3, "Cafeteria", 31, kGroups, 6700, R"(目标分数: 6700\n 天 1 披萨店)", false},
    {"Cafeteria_nonstop", 3, "Cafeteria", 1, kNonStop, 700, R"(目标分数: 700\n 天 1 无尽)", false},
    {"Cafeteria_survival", 3, "Cafeteria", 1, kSurvival, 700, R"(目标分数: 700\n 波 1)", true},
    {"Gallery_normal", 4, "Gallery", 41, kGroups, 8700, R"(目标分数: 8700\n 天 1 博物馆)", false},
    {"Gallery_nonstop", 4, "Gallery", 1, kNonStop, 700, R"(目标分数: 700\n 天 1 无尽)", false},
    {"Gallery_survival", 4, "Gallery", 1, kSurvival, 700, R"(目标分数: 700\n 波 1)", true},
    {"urban_normal", 5, "urban", 51, kGroups, 10700, R"(目标分数: 10700\n 天 1 城市)", false},
    {"urban_nonstop", 5, "urban", 1, kNonStop, 700, R"(目标分数: 700\n 天 1 无尽)", false},
    {"urban_survival", 5, "urban", 1, kSurvival, 700, R"(目标分数: 700\n 波 1)", true},
    {"bunker_assault", 6, "bunker", 1, kAssault, 5, R"(目标分数: 5\n 秘密基地区域 1)", true},
    // The cemetery's NPCs come from far: zone 1 and 2 can be won before one reaches the
    // player, so its row plays zone 3.
    {"cementery_assault", 7, "cementery", 3, kAssault, 15, R"(目标分数: 15\n 墓地区域 3)", true},
    {"space_assault", 8, "space", 1, kAssault, 5, R"(目标分数: 5\n 外星飞船区域 1)", true},
    {"totalbank_destruction", 9, "totalbank", 1, kDestruction, 1100, R"(目标分数: 1100\n 银行等级 1)", true},
    {"totalpirates_destruction", 10, "totalpirates", 1, kDestruction, 1100, R"(目标分数: 1100\n 海盗等级 1)", true},
    {"totalwestern_destruction", 11, "totalwestern", 1, kDestruction, 1100, R"(目标分数: 1100\n 西部等级 1)", true},
    {"morvahouse_horror", 12, "morvahouse", 1, kHorror, 5, R"(目标分数: 5\n Morva屋等级 1)", true},
};

/// Run time of the longest level: normal play's countdown at level 51 (555 s) and the
/// loading scene; every row ends well before it.
constexpr int kCapSeconds = 600;

using test::contains;

/// The number the pattern captures in the output ("hits 3"), or -1.
double capturedNumber(const std::string& out, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(pattern))) return -1;
    return std::stod(m[1].str());
}

int lowestHealthShown(const std::string& trace) {
    int lowest = 1 << 30;
    const std::regex shown(R"re("object":"HealthDisplay","text":"(-?[0-9]+)")re");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), shown); it != std::sregex_iterator(); ++it)
        lowest = std::min(lowest, std::stoi((*it)[1].str()));
    return lowest;
}

int seedsToRun() {
    const char* env = std::getenv("DUSKFALL_LEVEL_SEEDS");
    const int n = env ? std::atoi(env) : 1;
    return n > 0 ? n : 1;
}

class LevelTable : public ::testing::TestWithParam<Row> {
protected:
    test::TempDir tmp{"duskfall-level-table"};
};

TEST_P(LevelTable, PlaysFromLoadingToTheResult) {
    const Row& row = GetParam();
    const int seeds = seedsToRun();
    int wins = 0;
    double timeToResult = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const fs::path file = tmp.path() / ("run" + std::to_string(seed) + ".jsonl");
        const test::BinaryRun r = test::runDuskfall(
            "sim --memory --quiet --scene Loading --set Map=" + std::to_string(row.map) +
            " --set Level=" + std::to_string(row.level) + row.keys + " --autopilot --until result --seconds " +
            std::to_string(kCapSeconds) + " --seed " + std::to_string(seed) + " --trace " + test::quoted(file));
        ASSERT_TRUE(r.code == 0 || r.code == 3) << r.out;
        const std::string trace = test::readFile(file);
        EXPECT_FALSE(contains(trace, R"("level":"error")")) << "an error line: " << trace.substr(0, 2000);
        EXPECT_TRUE(contains(trace, std::string(R"("event":"scene","name":")") + row.scene + "\""))
            << "the level scene never opened";
        EXPECT_TRUE(contains(trace, R"("event":"store","key":"Gold","value":)" + std::to_string(row.target) + "}"));
        EXPECT_TRUE(
            contains(trace, std::string(R"("object":"TouchRig/ControlPanel/Goldtext2","text":")") + row.hud + "\""))
            << "the target line";
        EXPECT_TRUE(contains(r.out, "stopped by until")) << "no result within the cap: " << r.out;
        const bool won = contains(r.out, "outcome win");
        EXPECT_TRUE(won || contains(r.out, "outcome loss")) << r.out;
        EXPECT_GT(capturedNumber(r.out, ", hits ([0-9]+)"), 0) << "no NPC reached the player: " << r.out;
        if (row.hurts) EXPECT_LT(lowestHealthShown(trace), 100) << "the player was never hurt";
        else EXPECT_EQ(lowestHealthShown(trace), 100) << "this mode never hurts the player";
        wins += won ? 1 : 0;
        timeToResult += capturedNumber(r.out, R"(\(run ([0-9.]+) s\))");
    }
    if (seeds > 1)
        std::cout << "level table: " << row.name << ": wins " << wins << "/" << seeds << ", mean time to the result "
                  << timeToResult / seeds << " s\n";
}

INSTANTIATE_TEST_SUITE_P(EveryMapAndMode, LevelTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace duskfall
