// The horror map's set-up at level start: the chosen characters, Morva when none is,
// the bots, and the nightmare's red ambient light.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/common/store_keys.h"
#include "game/level/horrormap.h"
#include "platform/display/render_settings.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;

// Each string serves both as a field of the component and as the name of the scene object put into
// that field. The order matters too: activeCharacters() reports in it.
const char* const kCharacterFields[] = {"morvaOn",   "grandpaOn", "redoderedOn", "nosferatuOn",
                                        "slenderOn", "spiderOn",  "spidermomOn", "morvaremakeOn"};

/// The horror map with its eight characters (inactive) and three bots (`botsActive`),
/// played once with the given store keys.
struct HorrorMapRun {
    TestWorld w;

    // Runs everything up to the first frame: the keys go into the store before the scene loads,
    // and keys missing from the map stay unset. A test can then read the outcome straight from the
    // finished object.
    HorrorMapRun(const std::map<std::string, int>& keys, bool botsActive = true) {
        for (const auto& [key, value] : keys) w.setInt(key, value);
        std::string fields, objects;
        for (const char* f : kCharacterFields) {
            // The first field gets no comma. The objects each begin with one, because in the
            // finished text they follow the Map object.
            fields += std::string(fields.empty() ? "" : ", ") + "\"" + f + "\": \"" + f + "\"";
            objects += std::string(", {\"name\": \"") + f + "\", \"active\": false}";
        }
        for (const char* bot : {"bot1", "bot2", "bot3"}) {
            fields += std::string(", \"") + bot + "\": \"" + bot + "\"";
            objects +=
                std::string(", {\"name\": \"") + bot + "\", \"active\": " + (botsActive ? "true" : "false") + "}";
        }
        w.defineSceneJson("morvahouse",
                          "{\"objects\": [{\"name\": \"Map\", \"components\": [{\"type\": \"horrormap\", "
                          "\"fields\": {" +
                              fields + "}}]}" + objects + "]}");
        // A second scene with next to nothing in it, there for tests that need to leave the map.
        w.defineScene("Menuselect", [](test::SceneBuild& s) { s.make("Screen"); });
        w.loadScene("morvahouse");
        w.frames(1);
    }
    // The result follows kCharacterFields and not the order of activation, so expected lists must
    // be written in that order.
    std::vector<std::string> activeCharacters() {
        std::vector<std::string> out;
        for (const char* f : kCharacterFields)
            if (w->findIncludingInactive(f)->activeSelf()) out.push_back(f);
        return out;
    }
    int botsActive() {
        int n = 0;
        for (const char* bot : {"bot1", "bot2", "bot3"}) n += w->findIncludingInactive(bot)->activeSelf() ? 1 : 0;
        return n;
    }
    // The whole line has to match; a longer line that contains the text does not count.
    bool logged(const std::string& text) {
        for (const LogLine& l : w->log().lines())
            if (l.text == text) return true;
        return false;
    }
    // Read from the engine on each call, so it also gives the light of a scene loaded later.
    Color ambient() { return RenderSettings::of(w.engine()).ambientLight(); }
};

TEST(HorrorMap, ActivatesTheChosenCharactersAndMorvaWhenNoneIsChosen) {
    // A character appears when its key is exactly 1. Morva is forced when no key is set at all; a
    // stored 2 activates nobody and still holds this fallback back, which leaves the map without
    // characters.
    const struct {
        const char* name;
        std::map<std::string, int> keys;
        std::vector<std::string> active;
        bool forced;
    } cases[] = {
        {"the defaults", {{"HorrorMorva", 1}}, {"morvaOn"}, false},
        {"two others", {{"HorrorGrandpa", 1}, {"HorrorSlender", 1}}, {"grandpaOn", "slenderOn"}, false},
        {"all eight",
         {{"HorrorMorva", 1},
          {"HorrorGrandpa", 1},
          {"HorrorRedodered", 1},
          {"HorrorNosferatu", 1},
          {"HorrorSlender", 1},
          {"HorrorSpider", 1},
          {"HorrorSpiderMom", 1},
          {"HorrorMorvaRemake", 1}},
         {"morvaOn", "grandpaOn", "redoderedOn", "nosferatuOn", "slenderOn", "spiderOn", "spidermomOn",
          "morvaremakeOn"},
         false},
        {"none", {}, {"morvaOn"}, true},
        {"a 2 is neither chosen nor none", {{"HorrorSpider", 2}}, {}, false},
        {"Morva off, a 2 elsewhere", {{"HorrorMorva", 0}, {"HorrorNosferatu", 2}}, {}, false},
        {"the second Morva alone", {{"HorrorMorvaRemake", 1}}, {"morvaremakeOn"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HorrorMapRun run(c.keys);
        EXPECT_EQ(run.activeCharacters(), c.active);
        // The log line is what separates a forced Morva from a chosen one, since both cases end
        // with morvaOn as the single active character.
        EXPECT_EQ(run.logged("morva forced"), c.forced);
    }
}

TEST(HorrorMap, TheBotsArePresentOnlyWhenTheStoreSaysOne) {
    // The map sets the bots both ways: inactive ones are switched on at 1, and active ones are
    // switched off at 0. A 2 counts as off, like 0.
    const struct {
        int horrorBots;
        bool inScene;
        int active;
    } cases[] = {{1, true, 3}, {1, false, 3}, {0, true, 0}, {2, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("HorrorBots " + std::to_string(c.horrorBots) + (c.inScene ? ", active in the scene" : ""));
        // Morva is chosen so that the fallback for an empty choice plays no part here.
        HorrorMapRun run({{"HorrorMorva", 1}, {"HorrorBots", c.horrorBots}}, c.inScene);
        EXPECT_EQ(run.botsActive(), c.active);
    }
}

TEST(HorrorMap, OnlyNightmareTurnsTheAmbientLightRedAndOnlyForItsOwnScene) {
    // Difficulties 0 to 2 keep the default light, and 3 alone gives full red.
    const struct {
        int difficulty;
        Color ambient;
    } cases[] = {{0, RenderSettings::defaultAmbientLight},
                 {1, RenderSettings::defaultAmbientLight},
                 {2, RenderSettings::defaultAmbientLight},
                 {3, Color{1, 0, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Difficulty " + std::to_string(c.difficulty));
        HorrorMapRun run({{"HorrorMorva", 1}, {"Difficulty", c.difficulty}});
        EXPECT_EQ(run.ambient(), c.ambient);
        // The next scene lights itself.
        run.w.loadScene("Menuselect");
        // This matters most for difficulty 3, where it shows that the red does not carry over into
        // the next scene.
        EXPECT_EQ(run.ambient(), RenderSettings::defaultAmbientLight);
    }
}

}  // namespace
}  // namespace duskfall
