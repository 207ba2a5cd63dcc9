// The level scenes of the thirteen maps as content: each one is in the build list and
// shows and dumps as a level (its tree, its navigation top view with walls, start
// points and spawners), and each says only what makes it itself: the shared trees are
// prefabs, so no two level scene files share a run of lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "game/common/game_mode.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> levelScenes() {
    std::vector<std::string> scenes;
    for (int map = 0; map < mode::mapCount; ++map) scenes.emplace_back(mode::levelScene(map));
    return scenes;
}

fs::path sceneFile(const std::string& scene) { return fs::path(DUSKFALL_SOURCE_DIR) / "content/scenes" / (scene + ".json"); }

TEST(LevelContent, EveryLevelSceneIsBuiltShownAndDumpedAsALevel) {
    const std::string buildList = test::readFile(fs::path(DUSKFALL_SOURCE_DIR) / "content/build.json");
    test::TempDir tmp{"duskfall-level-content"};
    for (const std::string& scene : levelScenes()) {
        SCOPED_TRACE(scene);
        EXPECT_TRUE(contains(buildList, "\"" + scene + "\"")) << "not in the build list";

        const test::BinaryRun shown = test::runDuskfall("scenes show " + scene);
        ASSERT_EQ(shown.code, 0) << shown.out;
        for (const char* root : {"FPS Player", "StartPoints", "HUD", "NPC Manager", "Spawners", "Morva0"})
            EXPECT_TRUE(contains(shown.out, std::string("\n") + root + "\n") ||
                        contains(shown.out, std::string("\n") + root + "  (instance"))
                << root << " is not a root";

        // Booted straight into the scene, the enemy groups switched on.
        const fs::path svg = tmp.path() / (scene + ".svg");
        const test::BinaryRun run = test::runDuskfall("sim --memory --quiet --scene " + scene +
                                                      " --set Easy=1 --set Robot=1 --set Alien=1 --seconds 2 --dump-nav " +
                                                      test::quoted(svg));
        ASSERT_EQ(run.code, 0) << run.out;
        const std::string top = test::readFile(svg);
        EXPECT_TRUE(contains(top, "fill=\"#9cc3e6\"")) << "no navigation mesh";
        EXPECT_TRUE(contains(top, "fill=\"#444444\"")) << "no walls";
        for (const char* start : {">S0<", ">S1<", ">S2<", ">S3<"}) EXPECT_TRUE(contains(top, start)) << start;
        EXPECT_TRUE(contains(top, "Spawner<")) << "no spawner";
        EXPECT_TRUE(contains(top, "stroke-dasharray=\"0.4 0.25\"")) << "no patrol route";
    }
}

/// The lines of a file that say something (not only brackets and commas), trimmed,
/// with their line numbers.
std::vector<std::pair<std::string, int>> significantLines(const fs::path& file) {
    std::vector<std::pair<std::string, int>> out;
    std::ifstream in(file);
    std::string line;
    const std::regex punctuation(R"([\s\[\]{}(),:]*)");
    for (int n = 1; std::getline(in, line); ++n) {
        const auto begin = line.find_first_not_of(" \t");
        if (begin == std::string::npos) continue;
        const std::string text = line.substr(begin, line.find_last_not_of(" \t\r") - begin + 1);
        if (!std::regex_match(text, punctuation)) out.emplace_back(text, n);
    }
    return out;
}

TEST(LevelContent, NoTwoLevelScenesShareSixLines) {
    constexpr std::size_t kRun = 6;
    // Every run of six significant lines, and the first place it stands.
    std::map<std::vector<std::string>, std::string> seen;
    for (const std::string& scene : levelScenes()) {
        const auto lines = significantLines(sceneFile(scene));
        std::set<std::vector<std::string>> own;
        for (std::size_t i = 0; i + kRun <= lines.size(); ++i) {
            std::vector<std::string> run;
            for (std::size_t k = 0; k < kRun; ++k) run.push_back(lines[i + k].first);
            const std::string here = scene + ".json:" + std::to_string(lines[i].second);
            if (!own.insert(run).second) continue;  // a file may repeat itself (rows of a table)
            const auto [at, fresh] = seen.emplace(run, here);
            if (!fresh) ADD_FAILURE() << here << " repeats " << at->second << " (from \"" << run.front() << "\"): share the block as a prefab";
        }
    }
}

}  // namespace
}  // namespace duskfall
