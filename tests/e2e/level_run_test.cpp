// The shipped level played by the duskfall binary, headless: the autopilot through
// House level 1, a scripted win and what the result panel does next, and the
// reproducibility of runs.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

using test::BinaryRun;
using test::readFile;

BinaryRun duskfall(const std::string& args) { return test::runDuskfall(args); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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

TEST_F(LevelRunTest, TheAutopilotPlaysHouseLevelOneUntilTheResult) {
    const BinaryRun r = duskfall(house(1) + " --autopilot --until result --trace " + path("run.jsonl"));
    ASSERT_TRUE(r.code == 0 || r.code == 3) << r.out;
    EXPECT_TRUE(contains(r.out, "summary: mode normal, map 0, level 1, score ")) << r.out;
    EXPECT_TRUE(contains(r.out, r.code == 0 ? "outcome win" : "outcome loss")) << r.out;
    EXPECT_TRUE(contains(r.out, "stopped by until")) << r.out;
    const std::string trace = readFile(dir / "run.jsonl");
    EXPECT_TRUE(contains(trace, R"("event":"scene","name":"House")")) << "the level was never opened";
    EXPECT_TRUE(contains(trace, R"("event":"store","key":"EndLevel","value":1)"));
    EXPECT_FALSE(contains(trace, R"("level":"error")")) << "errors were logged";
}

TEST_F(LevelRunTest, AScriptedWinOnLevelNineUnlocksElevenAndNextAsksForOffice) {
    // The level opens about 1.1 s in; the score write after that wins at the next tick,
    // and the win panel's next button (clickable a second after it shows) then asks for
    // map 1's scene, which is not shipped. "playads2" = 1: a menu ran before, so next
    // goes on to the next level.
    std::ofstream(dir / "win.txt") << "at 4 set GoldLevel 100000\n"
                                      "at 8 click \"HUD/Win/NextButton\"\n";
    const BinaryRun r = duskfall(house(9) + " --set LevelUnlock=9 --set playads2=1 --script " + path("win.txt") +
                           " --until seconds:12 --trace " + path("run.jsonl"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "outcome win")) << r.out;
    const std::string trace = readFile(dir / "run.jsonl");
    EXPECT_TRUE(contains(trace, R"("event":"store","key":"LevelUnlock","value":11)")) << trace;
    EXPECT_TRUE(contains(trace, R"("event":"store","key":"Level","value":11)")) << trace;
    EXPECT_TRUE(contains(trace, R"(scene \"Office\" cannot be loaded)")) << trace;
}

TEST_F(LevelRunTest, TheSameSeedGivesTheSameTraceAndAnotherSeedAnotherOne) {
    auto traceOf = [&](int seed, const std::string& name) {
        const BinaryRun r = duskfall(house(2) + " --autopilot --seconds 40 --seed " + std::to_string(seed) + " --trace " +
                               path(name));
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
