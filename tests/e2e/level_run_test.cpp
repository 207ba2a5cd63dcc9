// The shipped level played by the duskfall binary, headless: the autopilot through
// House level 1, scripted wins and the level scenes the result panel opens next, and
// the reproducibility of runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

using test::BinaryRun;
using test::readFile;

BinaryRun duskfall(const std::string& args) { return test::runDuskfall(args); }

using test::contains;

class LevelRunTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return test::quoted(dir / name); }
    test::TempDir tmp{"duskfall-level"};
    const fs::path dir = tmp.path();
};

/// A normal-mode run of House from the loading scene, zombies chosen.
std::string house(int level) {
    return "sim --memory --quiet --scene Loading --set Map=0 --set Easy=1 --set Level=" + std::to_string(level);
}

TEST_F(LevelRunTest, EveryShippedSceneBuilds) {
    const BinaryRun r = duskfall("scenes check");
    EXPECT_EQ(r.code, 0) << r.out;
    for (const char* scene : {"Loading", "House", "Menuselect"}) EXPECT_TRUE(contains(r.out, scene)) << r.out;
}

/// The number after `label` in the summary line ("kills 3"), or -1.
int summaryNumber(const std::string& out, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(", " + label + " (-?[0-9]+)"))) return -1;
    return std::stoi(m[1].str());
}

/// Health texts the trace shows on the player's health display, in order.
std::vector<int> healthShown(const std::string& trace) {
    std::vector<int> values;
    const std::regex shown(R"re("object":"HealthDisplay","text":"(-?[0-9]+)")re");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), shown); it != std::sregex_iterator(); ++it)
        values.push_back(std::stoi((*it)[1].str()));
    return values;
}

TEST_F(LevelRunTest, TheAutopilotPlaysHouseLevelOneUntilTheResult) {
    // Inert NPCs would lose the level too: the run must show that they came for the
    // player (hits taken), that the player killed some, and in survival that the hits
    // hurt and the kills scored.
    struct Case {
        const char* mode;
        const char* extra;
    };
    const Case cases[] = {{"normal", ""}, {"survival", " --set SurvivalMode=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string name = std::string(c.mode) + ".jsonl";
        const BinaryRun r = duskfall(house(1) + c.extra + " --autopilot --until result --trace " + path(name));
        ASSERT_TRUE(r.code == 0 || r.code == 3) << r.out;
        EXPECT_TRUE(contains(r.out, std::string("summary: mode ") + c.mode + ", map 0, level 1, score ")) << r.out;
        EXPECT_TRUE(contains(r.out, r.code == 0 ? "outcome win" : "outcome loss")) << r.out;
        EXPECT_TRUE(contains(r.out, "stopped by until")) << r.out;
        EXPECT_GT(summaryNumber(r.out, "hits"), 0) << "no NPC reached the player: " << r.out;
        EXPECT_GT(summaryNumber(r.out, "kills"), 0) << "the player killed nothing: " << r.out;
        const std::string trace = readFile(dir / name);
        EXPECT_TRUE(contains(trace, R"("event":"scene","name":"House")")) << "the level was never opened";
        EXPECT_TRUE(contains(trace, R"("event":"store","key":"EndLevel","value":1)"));
        EXPECT_FALSE(contains(trace, R"("level":"error")")) << "errors were logged";
        const std::vector<int> health = healthShown(trace);
        ASSERT_FALSE(health.empty());
        if (std::string_view(c.mode) == "survival") {
            EXPECT_LT(*std::min_element(health.begin(), health.end()), 100) << "the player was never hurt";
            EXPECT_TRUE(contains(trace, R"("event":"store","key":"GoldLevel","value":25)")) << "no kill scored";
        } else {
            EXPECT_EQ(*std::min_element(health.begin(), health.end()), 100) << "normal play never hurts";
        }
    }
}

TEST_F(LevelRunTest, AScriptedWinOnLevelNineUnlocksElevenAndNextOpensOffice) {
    // The level opens about 1.1 s in; the score write after that wins at the next tick,
    // and the win panel's next button (clickable a second after it shows) then opens
    // map 1's scene. "playads2" = 1: a menu ran before, so next goes on to the next level.
    std::ofstream(dir / "win.txt") << "at 4 set GoldLevel 100000\n"
                                      "at 8 click \"HUD/Win/NextButton\"\n";
    const BinaryRun r = duskfall(house(9) + " --set LevelUnlock=9 --set playads2=1 --script " + path("win.txt") +
                                 " --until scene:Office --seconds 12 --trace " + path("run.jsonl"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "stopped by until")) << r.out;
    const std::string trace = readFile(dir / "run.jsonl");
    EXPECT_TRUE(contains(trace, R"("event":"store","key":"LevelUnlock","value":11)")) << trace;
    EXPECT_TRUE(contains(trace, R"("event":"store","key":"Level","value":11)")) << trace;
    EXPECT_TRUE(contains(trace, R"("event":"scene","name":"Office")")) << trace;
    EXPECT_FALSE(contains(trace, "cannot be loaded")) << trace;
}

/// The last "Map" the trace writes and the scene events after it.
struct NextScene {
    int map = -1;
    std::vector<std::string> scenesAfter;
};
NextScene nextScene(const std::string& trace) {
    NextScene n;
    std::size_t mapAt = std::string::npos;
    const std::regex mapWrite(R"re("event":"store","key":"Map","value":(-?[0-9]+))re");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), mapWrite); it != std::sregex_iterator(); ++it) {
        n.map = std::stoi((*it)[1].str());
        mapAt = static_cast<std::size_t>(it->position());
    }
    if (mapAt == std::string::npos) return n;
    const std::string rest = trace.substr(mapAt);
    const std::regex scene(R"re("event":"scene","name":"([^"]+)")re");
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), scene); it != std::sregex_iterator(); ++it)
        n.scenesAfter.push_back((*it)[1].str());
    return n;
}

TEST_F(LevelRunTest, NextAfterASurvivalWaveOrANonStopDayOpensTheRandomMapItDraws) {
    // Survival and non-stop draw the next map at random from 0 to 5; every one of them
    // is a level scene that opens. A few seeds give a few draws.
    const char* const locationScenes[] = {"House", "Office", "Supermarket", "Cafeteria", "Gallery", "urban"};
    std::ofstream(dir / "win.txt") << "at 4 set GoldLevel 100000\n"
                                      "at 8 click \"HUD/Win/NextButton\"\n";
    struct Case {
        const char* mode;
        const char* keys;
    };
    const Case cases[] = {{"survival", " --set SurvivalMode=1"}, {"non-stop", " --set NonStopMode=1"}};
    std::vector<int> drawn;
    for (const Case& c : cases)
        for (int seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(c.mode) + " seed " + std::to_string(seed));
            const std::string name = std::string(c.mode) + std::to_string(seed) + ".jsonl";
            const BinaryRun r = duskfall(house(1) + c.keys + " --set playads2=1 --seed " + std::to_string(seed) +
                                         " --script " + path("win.txt") + " --seconds 11 --trace " + path(name));
            EXPECT_EQ(r.code, 0) << r.out;
            const std::string trace = readFile(dir / name);
            const NextScene next = nextScene(trace);
            ASSERT_GE(next.map, 0) << "next drew no map: " << trace;
            ASSERT_LE(next.map, 5);
            drawn.push_back(next.map);
            EXPECT_TRUE(contains(trace, R"("event":"store","key":"Level","value":2)")) << trace;
            ASSERT_FALSE(next.scenesAfter.empty()) << "no scene opened after the draw";
            EXPECT_EQ(next.scenesAfter.front(), locationScenes[next.map]);
            EXPECT_FALSE(contains(trace, "cannot be loaded")) << trace;
        }
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), drawn.front()), static_cast<long>(drawn.size()))
        << "six draws, all the same map";
}

TEST_F(LevelRunTest, TheSameSeedGivesTheSameTraceAndAnotherSeedAnotherOne) {
    auto traceOf = [&](int seed, const std::string& name) {
        const BinaryRun r =
            duskfall(house(2) + " --autopilot --seconds 40 --seed " + std::to_string(seed) + " --trace " + path(name));
        EXPECT_TRUE(r.code == 0 || r.code == 3) << r.out;
        return readFile(dir / name);
    };
    const std::string first = traceOf(11, "a.jsonl");
    EXPECT_EQ(first, traceOf(11, "b.jsonl"));
    EXPECT_NE(first, traceOf(12, "c.jsonl"));
}

TEST_F(LevelRunTest, TheNavigationDumpShowsTheBakedMeshAndAgentPaths) {
    const BinaryRun r = duskfall(house(1) + " --seconds 5 --dump-nav " + path("nav.svg"));
    EXPECT_EQ(r.code, 0) << r.out;
    const std::string svg = readFile(dir / "nav.svg");
    EXPECT_TRUE(contains(svg, "<svg")) << svg.substr(0, 200);
    EXPECT_TRUE(contains(svg, "<polygon")) << "no mesh polygons";
    const BinaryRun refused = duskfall(house(1) + " --seconds 1 --dump-nav " + path("no/such/dir/nav.svg"));
    EXPECT_EQ(refused.code, 1) << refused.out;
    EXPECT_TRUE(contains(refused.out, "cannot write the navigation dump")) << refused.out;
}

TEST_F(LevelRunTest, AReplayOfALevelRunPasses) {
    ASSERT_NE(duskfall(house(1) + " --autopilot --seconds 20 --trace " + path("run.jsonl")).code, -1);
    const BinaryRun replay = duskfall("sim --replay " + path("run.jsonl"));
    EXPECT_EQ(replay.code, 0) << replay.out;
    EXPECT_TRUE(contains(replay.out, "replay matches")) << replay.out;
}

}  // namespace
}  // namespace duskfall
