// The horror screen: the defaults every visit starts from, the eight character
// switches, the four difficulties and the bots, each written to the store at once.

#include <map>
#include <string>
#include <typeindex>

#include "game/common/store_keys.h"
#include "game/frontend/horrorsmenu.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;

/// A horror screen whose marks are children named after their fields.
class HorrorScreen : public FrontendTest {
protected:
    // Keyed by field name and refilled by each open(), because the pointers belong to the scene
    // loaded there.
    std::map<std::string, GameObject*> marks;
    horrorsmenu* menu = nullptr;

    // Builds the scene text from the registered fields of the class, so a newly added field gets
    // its mark without a change here. The field morvaOn, for example, yields the reference
    // "Canvas/morvaOn" and a child object named morvaOn. This relies on the class being in the
    // world's registry and on its registered fields being object references.
    void open() {
        const ClassInfo* info = w->registry().find(std::type_index(typeid(horrorsmenu)));
        std::string fields, children;
        for (const FieldInfo& f : info->fields()) {
            fields += (fields.empty() ? "\"" : ", \"") + f.name + "\": \"Canvas/" + f.name + "\"";
            children += (children.empty() ? "{\"name\": \"" : ", {\"name\": \"") + f.name + "\"}";
        }
        w.defineSceneJson("HorrorTest",
                          "{\"objects\": [{\"name\": \"Canvas\", \"components\": [{\"type\": \"horrorsmenu\", "
                          "\"fields\": {" +
                              fields + "}}], \"children\": [" + children + "]}]}");
        w.loadScene("HorrorTest");
        GameObject* canvas = w->find("Canvas");
        menu = canvas->getComponent<horrorsmenu>();
        marks.clear();
        for (GameObject* child : canvas->children()) marks[child->name()] = child;
    }
    // at() throws for a name that is not a field, so a misspelt mark fails the test instead of
    // adding a null entry.
    bool shown(const std::string& mark) { return marks.at(mark)->activeSelf(); }
    // A failed ASSERT leaves only this helper; the calling test goes on to its next check.
    void press(const std::string& operation) { ASSERT_TRUE(w->callMethod(*menu, operation)) << operation; }
    // Gives an empty string when nothing has been logged, since back() on an empty list is
    // undefined.
    std::string lastLog() { return w->log().lines().empty() ? std::string() : w->log().lines().back().text; }
};

// The defaults, in the order the screen writes them.
const std::pair<const char*, int> kDefaults[] = {
    {"HorrorMorva", 1},  {"HorrorGrandpa", 0},   {"HorrorRedodered", 0},   {"HorrorNosferatu", 0}, {"HorrorSlender", 0},
    {"HorrorSpider", 0}, {"HorrorSpiderMom", 0}, {"HorrorMorvaRemake", 0}, {"Difficulty", 1},      {"HorrorBots", 1},
};

TEST_F(HorrorScreen, EveryVisitStartsFromMorvaAloneNormalDifficultyAndBots) {
    // Choices of an earlier visit, and marks left every which way.
    for (const auto& [key, value] : kDefaults) w.setInt(key, value == 1 ? 0 : 1);
    // The loop above left this key at 0, as its default is 1. Starting from 3 puts it on the other
    // side of the default.
    w.setInt(keys::Difficulty, 3);
    open();
    // The two comparisons must agree for a mark to show: NormalOn and the Off marks are shown, the
    // other On marks are hidden. The screen therefore has to change morvaOn, morvaOff and botsOn
    // itself to pass.
    for (auto& [name, mark] : marks) mark->setActive(name.ends_with("On") == (name == "NormalOn"));
    // Drops the preparation writes and any made while loading, so the expected ones must come from
    // the first frame.
    writes.clear();
    w.frames(1);

    KeyWrites expected;
    for (const auto& [key, value] : kDefaults) expected.emplace_back(key, value);
    // Comparing whole lists checks order and count too; a repeated or additional write fails.
    EXPECT_EQ(writes.all(), expected);
    for (const char* on : {"morvaOn", "NormalOn", "botsOn", "grandpaOff", "redoderedOff", "nosferatuOff", "slenderOff",
                           "spiderOff", "spidermomOff", "morvaremakeOff"})
        EXPECT_TRUE(shown(on)) << on;
    for (const char* off : {"morvaOff", "grandpaOn", "redoderedOn", "nosferatuOn", "slenderOn", "spiderOn",
                            "spidermomOn", "morvaremakeOn", "easyOn", "HardOn", "NightmareOn"})
        EXPECT_FALSE(shown(off)) << off;
}

TEST_F(HorrorScreen, ACharacterButtonFlipsItsKeyAndMarksAndLogsTheStoredValue) {
    // The names are spelled out because they do not follow one pattern: the operation spiderMom
    // goes with the key HorrorSpiderMom but the mark spidermomOn.
    const struct {
        const char* operation;
        const char* key;
        const char* on;
        const char* off;
        const char* log;
    } cases[] = {
        {"morva", "HorrorMorva", "morvaOn", "morvaOff", "Morva "},
        {"grandpa", "HorrorGrandpa", "grandpaOn", "grandpaOff", "Grandpa "},
        {"redodered", "HorrorRedodered", "redoderedOn", "redoderedOff", "Redodered "},
        {"nosferatu", "HorrorNosferatu", "nosferatuOn", "nosferatuOff", "Nosferatu "},
        {"slender", "HorrorSlender", "slenderOn", "slenderOff", "Slender "},
        {"spider", "HorrorSpider", "spiderOn", "spiderOff", "Spider "},
        {"spiderMom", "HorrorSpiderMom", "spidermomOn", "spidermomOff", "SpiderMom "},
        {"morvaremake", "HorrorMorvaRemake", "morvaremakeOn", "morvaremakeOff", "MorvaRemake "},
    };
    open();
    w.frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // After the first frame Morva holds 1 and the others 0, so the table covers a first press
        // in both directions.
        const int first = w.getInt(c.key);
        const bool firstOn = shown(c.on);
        writes.clear();
        press(c.operation);
        EXPECT_THAT(writes.all(), ElementsAre(std::pair{std::string(c.key), first == 1 ? 0 : 1}));
        EXPECT_EQ(shown(c.on), first != 1);
        EXPECT_EQ(shown(c.off), first == 1);
        // The log carries the value after the flip: Morva starts at 1, so its first press logs
        // "Morva 0".
        EXPECT_EQ(lastLog(), std::string(c.log) + (first == 1 ? "0" : "1"));
        // A second press restores the first value and marks.
        press(c.operation);
        EXPECT_EQ(w.getInt(c.key), first);
        EXPECT_EQ(shown(c.on), firstOn);
        EXPECT_EQ(shown(c.off), !firstOn);
        // A value no button writes counts as off: the press turns it on.
        w.setInt(c.key, 2);
        press(c.operation);
        EXPECT_EQ(w.getInt(c.key), 1);
        EXPECT_TRUE(shown(c.on));
        EXPECT_FALSE(shown(c.off));
    }
}

TEST_F(HorrorScreen, EachDifficultyWritesItsValueAndShowsOnlyItsMark) {
    const struct {
        const char* operation;
        int value;
        const char* mark;
    } cases[] = {{"EasyMode", 0, "easyOn"},
                 {"NormalMode", 1, "NormalOn"},
                 {"HardMode", 2, "HardOn"},
                 {"NightmareMode", 3, "NightmareOn"}};
    open();
    w.frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        writes.clear();
        press(c.operation);
        EXPECT_THAT(writes.all(), ElementsAre(std::pair{std::string("Difficulty"), c.value}));
        // Comparing addresses picks out the row being pressed, so one mark is expected on and the
        // other three off. The first press, EasyMode, already has to hide the NormalOn mark left
        // by the defaults.
        for (const auto& other : cases) EXPECT_EQ(shown(other.mark), &other == &c) << other.mark;
        EXPECT_EQ(lastLog(), "set difficulty " + std::to_string(c.value));
    }
}

TEST_F(HorrorScreen, TheBotsButtonFlipsTheBotsAndTheirMark) {
    open();
    w.frames(1);
    // Bots default to 1, so the first press switches them off and the second brings them back.
    press("HorrorBots");
    EXPECT_EQ(w.getInt(keys::HorrorBots), 0);
    EXPECT_FALSE(shown("botsOn"));
    EXPECT_EQ(lastLog(), "Bots 0");
    press("HorrorBots");
    EXPECT_EQ(w.getInt(keys::HorrorBots), 1);
    EXPECT_TRUE(shown("botsOn"));
    EXPECT_EQ(lastLog(), "Bots 1");
}

}  // namespace
}  // namespace duskfall::test
