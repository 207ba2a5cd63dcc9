// `sim --trace-ai` on a survival wave of House: the NPCs' decisions as JSON lines
// that jq reads, the same game as without them, and their paths drawn by --dump-nav.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/core/json.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

const char* kWave =
    "sim --memory --quiet --scene Loading --set Map=0 --set Level=1 --set SurvivalMode=1 --set Easy1=1 --set Robot1=1 "
    "--set Morva1=1 --set Alien1=1 --autopilot --until result --seconds 60";

std::vector<Value> events(const fs::path& file) {
    std::istringstream in(test::readFile(file));
    std::vector<Value> out;
    for (std::string line; std::getline(in, line);) out.push_back(parseJson(line));
    return out;
}

std::string kindOf(const Value& e) { return e.find("event")->asString(); }

TEST(AiTraceRun, ASurvivalWavesDecisionsAreJsonLinesBesideAnUnchangedGame) {
    test::TempDir tmp{"duskfall-ai"};
    const fs::path& dir = tmp.path();
    const test::BinaryRun plain =
        test::runDuskfall(std::string(kWave) + " --trace " + test::quoted(dir / "plain.jsonl"));
    const test::BinaryRun traced =
        test::runDuskfall(std::string(kWave) + " --trace-ai --trace " + test::quoted(dir / "ai.jsonl") +
                          " --dump-nav " + test::quoted(dir / "nav.svg"));
    ASSERT_EQ(traced.code, plain.code) << traced.out;

    std::vector<Value> withAi = events(dir / "ai.jsonl");
    std::set<std::string> whats, behaviours, npcs;
    std::size_t paths = 0;
    for (const Value& e : withAi) {
        if (kindOf(e) != "ai") continue;
        ASSERT_TRUE(e.find("npc") && e.find("id") && e.find("what")) << toJson(e);
        const std::string what = e.find("what")->asString();
        whats.insert(what);
        npcs.insert(e.find("npc")->asString());
        if (what == "behaviour") behaviours.insert(e.find("behaviour")->asString());
        if (what == "path" && e.find("accepted")->asBool()) {
            ++paths;
            EXPECT_GE(e.find("corners")->size(), 1u) << toJson(e);
        }
    }
    for (const char* w : {"behaviour", "target", "sight", "heard", "path", "death"}) EXPECT_TRUE(whats.count(w)) << w;
    for (const char* b : {"hunt", "attack"}) EXPECT_TRUE(behaviours.count(b)) << b;
    EXPECT_GE(npcs.size(), 3u);
    EXPECT_GT(paths, 0u);

    // Without the NPC events the two traces are the same game, event for event.
    std::erase_if(withAi, [](const Value& e) { return kindOf(e) == "ai"; });
    std::vector<Value> without = events(dir / "plain.jsonl");
    ASSERT_EQ(withAi.size(), without.size());
    for (std::size_t i = 1; i < without.size(); ++i) {  // the run headers differ by the flag
        Value a = withAi[i], b = without[i];
        if (a.find("wall")) a.set("wall", 0), b.set("wall", 0);
        EXPECT_EQ(toJson(a), toJson(b)) << "event " << i;
    }

    // Every NPC with a path is drawn, with its name.
    const std::string svg = test::readFile(dir / "nav.svg");
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_NE(svg.find("ZombiesWest/ZombieHall"), std::string::npos);

    // jq reads the file: one NPC's behaviour changes, in order.
    if (std::system("jq --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "jq is not installed (tools/setup)";
    const std::string jq = "jq -r 'select(.event == \"ai\" and .what == \"behaviour\") | .behaviour' " +
                           test::quoted(dir / "ai.jsonl") + " > " + test::quoted(dir / "b.txt");
    ASSERT_EQ(std::system(jq.c_str()), 0);
    EXPECT_NE(test::readFile(dir / "b.txt").find("hunt\n"), std::string::npos);
}

}  // namespace
}  // namespace duskfall
