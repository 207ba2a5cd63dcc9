// The level scenes of the thirteen maps as content: each one is in the build list and
// shows and dumps as a level (its tree, its navigation top view with walls, start
// points and spawners), and each says only what makes it itself: the shared trees are
// prefabs, so no two level scene files share a run of lines. The NPC kinds the modes
// bring are prefabs with the kind flags, hit zones and parts their brains look for.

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
#include "platform/core/json.h"
#include "platform/core/value.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

using test::contains;

std::vector<std::string> levelScenes() {
    std::vector<std::string> scenes;
    scenes.reserve(mode::mapCount);
    for (int map = 0; map < mode::mapCount; ++map) scenes.emplace_back(mode::levelScene(map));
    return scenes;
}

fs::path sceneFile(const std::string& scene) {
    return fs::path(DUSKFALL_SOURCE_DIR) / "content/scenes" / (scene + ".json");
}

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
        const test::BinaryRun run =
            test::runDuskfall("sim --memory --quiet --scene " + scene +
                              " --set Easy=1 --set Robot=1 --set Alien=1 --seconds 2 --dump-nav " + test::quoted(svg));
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
            if (!fresh)
                ADD_FAILURE() << here << " repeats " << at->second << " (from \"" << run.front()
                              << "\"): share the block as a prefab";
        }
    }
}

/// An object of `scenes show --json`: its components by type and children by name.
struct Shown {
    const Value& object;
    const Value* component(const std::string& type) const {
        for (const Value& c : object.find("components")->asArray())
            if (c.find("type")->asString() == type) return &c;
        return nullptr;
    }
    /// A field's value as loaded; null when the component or field is missing.
    Value field(const std::string& type, const std::string& name) const {
        const Value* c = component(type);
        const Value* f = c ? c->find("fields")->find(name) : nullptr;
        return f ? *f->find("value") : Value();
    }
    std::vector<std::string> childNames() const {
        std::vector<std::string> names;
        for (const Value& c : object.find("children")->asArray()) names.push_back(c.find("name")->asString());
        return names;
    }
    const Value& child(std::size_t i) const { return object.find("children")->asArray().at(i); }
};

TEST(LevelContent, EachNpcKindIsAPrefabWithItsFlagsHitZonesAndParts) {
    struct Kind {
        const char* prefab;
        const char* flag;  ///< the brain's kind flag, or "" for the zombie
        int faction;
        bool robotDamage;    ///< CharacterDamage's own robot flag: plain damage
        bool hitZones;       ///< head, chest and legs zones pointing at the brain
        bool lifeBarSecond;  ///< the floating health bar is the second child, its fill second
    };
    const Kind kinds[] = {
        {"Zombie", "", 3, false, true, false},
        {"Robot", "robot", 3, true, true, false},
        {"Alien", "alien", 3, false, true, false},
        {"Morva", "morva", 3, false, true, true},
        {"Swat", "swat", 2, false, true, true},
        {"Brian", "brian", 1, false, false, false},
        {"GolfCart", "golfcar", 0, true, false, false},
        // The horror map's figures and its child (a bystander of no side).
        {"MorvaRemake", "morva", 3, false, true, true},
        {"Grandpa", "", 3, false, true, false},
        {"Redodered", "", 3, false, true, false},
        {"Nosferatu", "", 3, false, true, false},
        {"Spider", "", 3, false, true, false},
        {"SpiderMom", "", 3, false, true, false},
        {"Kid", "", 0, false, false, false},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.prefab);
        const test::BinaryRun r = test::runDuskfall(std::string("scenes show ") + k.prefab + " --json");
        ASSERT_EQ(r.code, 0) << r.out;
        const Value doc = parseJson(r.out);
        const Shown npc{doc.find("objects")->asArray().at(0)};
        EXPECT_EQ(npc.object.find("layer")->asInt(), 13);
        for (const char* flag : {"robot", "alien", "morva", "brian", "golfcar", "swat"})
            EXPECT_EQ(npc.field("AI", flag).asBool(), std::string(flag) == k.flag) << flag;
        EXPECT_EQ(npc.field("AI", "factionNum").asInt(), k.faction);
        ASSERT_NE(npc.component("NavMeshAgent"), nullptr);
        ASSERT_NE(npc.component("CharacterDamage"), nullptr);
        EXPECT_EQ(npc.field("CharacterDamage", "robot").asBool(), k.robotDamage);
        EXPECT_GT(npc.field("CharacterDamage", "initialHitPoints").asNumber(), 0);
        if (k.hitZones)
            for (const char* zone : {"Head", "Chest", "Legs"}) {
                const auto names = npc.childNames();
                const auto at = std::find(names.begin(), names.end(), zone);
                ASSERT_NE(at, names.end()) << zone;
                const Shown part{npc.child(static_cast<std::size_t>(at - names.begin()))};
                EXPECT_EQ(part.field("LocationDamage", "AIComponent").asString(), k.prefab) << zone;
                EXPECT_GT(part.field("LocationDamage", "damageMultiplier").asNumber(), 0) << zone;
            }
        if (k.lifeBarSecond) {
            const Shown bar{npc.child(1)};
            EXPECT_EQ(bar.object.find("name")->asString(), "LifeBar");
            ASSERT_GE(bar.childNames().size(), 2u);
            EXPECT_NE(Shown{bar.child(1)}.component("Image"), nullptr) << "the bar's fill";
        }
    }
    // brian: switched off until a hit on a zone tagged "Brian" wakes it, a scream to show.
    const Value brian = parseJson(test::runDuskfall("scenes show Brian --json").out);
    const Shown b{brian.find("objects")->asArray().at(0)};
    EXPECT_FALSE(b.component("AI")->find("enabled")->asBool());
    EXPECT_EQ(Shown{b.child(0)}.object.find("tag")->asString(), "Brian");
    EXPECT_TRUE(Shown{b.child(0)}.field("LocationDamage", "brian").asBool());
    // The golf cart: the second child of its first child is what enabling switches on.
    const Value cart = parseJson(test::runDuskfall("scenes show GolfCart --json").out);
    const Shown body{Shown{cart.find("objects")->asArray().at(0)}.child(0)};
    ASSERT_GE(body.childNames().size(), 2u);
    EXPECT_FALSE(body.child(1).find("active")->asBool());
}

}  // namespace
}  // namespace duskfall
