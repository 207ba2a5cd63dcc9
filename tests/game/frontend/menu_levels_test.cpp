// The menu's location and level buttons, the free-mode confirmation panel, the back
// buttons and the enemy-group toggles, with the map screen's marks (Maps).

#include <string>

#include "game/common/store_keys.h"
#include "game/frontend/maps.h"
#include "game/frontend/menu.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/texture.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

/// A level screen's menu (not the main menu) on a store past its first run.
class MenuLevels : public FrontendTest {
protected:
    // SetUp fills these for every test. They stay usable after a scene change because the root
    // objects they hang from are kept across loads.
    Menu* m = nullptr;
    GameObject* panel = nullptr;
    Text* caption = nullptr;
    Image* picture = nullptr;
    GameObject* overlay = nullptr;

    void SetUp() override {
        // The store and the input objects must be ready before the menu is made, because made()
        // wakes the component before it returns.
        w.setInt(keys::FirstRun, 1);
        makeInputObjects();
        // The caption and picture are children of the panel, so keeping the panel across loads
        // keeps them as well.
        panel = w.make("BuyPanel");
        panel->setActive(false);
        caption = w.add<Text>(w.make("Caption", panel));
        picture = w.add<Image>(w.make("Picture", panel));
        overlay = w.make("Wait");
        overlay->setActive(false);
        m = made<Menu>("Menu", [&](Menu& menu) {
            menu.levelsbuymenu = panel;
            menu.levelstextmenu = caption;
            menu.levelsimagemenu = &picture->gameObject();
            menu.waitobj = overlay;
            const char* names[] = {"house", "office", "super", "pizza", "museum", "city"};
            AssetRef<Texture>* sprites[] = {&menu.housesprite, &menu.officesprite, &menu.supersprite,
                                            &menu.pizzasprite, &menu.museumsprite, &menu.citysprite};
            // Names and fields are paired by index, and each texture is named after its location.
            // A test can therefore tell from the sprite's name which field the menu picked.
            for (int i = 0; i < 6; ++i) *sprites[i] = &w->assets().emplace<Texture>(names[i]);
        });
        // The screen's objects stay while the tests watch the scenes the buttons open.
        for (const char* root : {touch_names::gamepadManager, touch_names::eventSystem, "BuyPanel", "Wait", "Menu"})
            w->keepAcrossLoads(*w->findIncludingInactive(root));
        // Forgets the writes of the set-up, including any the menu made on waking, so tests see
        // just those of their own presses.
        writes.clear();
    }
    void call(const std::string& operation) { ASSERT_TRUE(w->callMethod(*m, operation)) << operation; }
    // Pads to two digits, as the method names do: 7 gives "Level07" and 10 gives "Level10".
    std::string levelButton(int n) { return std::string("Level") + (n < 10 ? "0" : "") + std::to_string(n); }
};

TEST_F(MenuLevels, LocationButtonsStoreTheMapAndOpenItsLevelScreen) {
    const struct {
        const char* operation;
        int map;
        const char* screen;
    } cases[] = {{"House", 0, "Levels"},      {"Office", 1, "Level2"},  {"Supermarket", 2, "Level3"},
                 {"PizzaHouse", 3, "Level4"}, {"aMuseum", 4, "Level5"}, {"aUrbancity", 5, "Level6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        writes.clear();
        call(c.operation);
        // Level is absent from the list: a location button leaves the stored level alone, and the
        // level buttons write it later.
        EXPECT_THAT(writes.all(),
                    ElementsAre(std::pair{std::string("EndLevel"), 0}, std::pair{std::string("ExitMenu"), 0},
                                std::pair{std::string("Map"), c.map}));
        // Three frames cover the asynchronous load, which needs two.
        w.frames(3);
        EXPECT_EQ(scene(), c.screen);
    }
}

TEST_F(MenuLevels, SingleMapButtonsAlwaysStartLevelOneOfTheirMapInAssault) {
    const struct {
        const char* operation;
        int map;
    } cases[] = {{"aBunker", 6},   {"aCementery", 7}, {"aSpace", 8},      {"aBank", 9},
                 {"aPirates", 10}, {"aWestern", 11},  {"aHouseMorva", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // A stored level other than 1 makes the reset matter; without it the button would start
        // level 23.
        w.setInt(keys::Level, 23);
        writes.clear();
        call(c.operation);
        // Unlike the location buttons, these write Level and Assault as well, because they go
        // straight to the loading scene with no level screen in between.
        const KeyWrites expected{{"Level", 1}, {"EndLevel", 0}, {"ExitMenu", 0}, {"Assault", 1}, {"Map", c.map}};
        EXPECT_THAT(writes.all(), ElementsAreArray(expected));
        w.frames(3);
        EXPECT_EQ(scene(), "Loading");
    }
}

TEST_F(MenuLevels, EveryLevelButtonWritesItsLevelAndTheTenthsAskFirst) {
    const char* captions[] = {"HOUSE FREE MODE\nPLAY?",       "OFFICE FREE MODE\nPLAY?",
                              "SUPERMARKET FREE MODE\nPLAY?", "PIZZA HOUSE FREE MODE\nPLAY?",
                              "MUSEUM FREE MODE\nPLAY?",      "ALIEN CITY INVASION FREE MODE\nPLAY?"};
    const char* pictures[] = {"house", "office", "super", "pizza", "museum", "city"};
    // Sixty buttons make six locations of ten levels, and the tenth of each location is its
    // free-mode slot.
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE(levelButton(n));
        // A tenth button leaves free mode at 1 and the panel open, so both are reset before the
        // next button is tried.
        w.setInt(keys::FREEMODE, 0);
        w.setInt(keys::Map, 2);
        panel->setActive(false);
        writes.clear();
        call(levelButton(n));
        // Levels 1 to 9 of a location start at once and write nothing but Level.
        if (n % 10 != 0) {
            EXPECT_THAT(writes.all(), ElementsAre(std::pair{std::string("Level"), n}))
                << "the map stays the location's";
            EXPECT_FALSE(panel->activeSelf());
            w.frames(3);
            EXPECT_EQ(scene(), "Loading");
            continue;
        }
        EXPECT_THAT(writes.all(),
                    ElementsAre(std::pair{std::string("Level"), n}, std::pair{std::string("FREEMODE"), 1}));
        EXPECT_TRUE(panel->activeSelf());
        // The text follows from the level number, not from the stored map, which stays at 2
        // throughout: Level10 gives index 0, the house, and Level60 gives index 5, the city.
        EXPECT_EQ(caption->text(), captions[n / 10 - 1]);
        // Must stop the test when no sprite is set, because the next line dereferences it.
        ASSERT_TRUE(picture->sprite());
        EXPECT_EQ(picture->sprite()->name, pictures[n / 10 - 1]);
        const std::string before = scene();
        w.frames(3);
        EXPECT_EQ(scene(), before) << "no scene is loaded until the panel's play button";
    }
}

TEST_F(MenuLevels, ThePanelsPlayButtonBlocksInputAndOpensTheLevel) {
    // Leaves free mode at 1, which the play button needs before it opens anything. Showing the
    // panel does not block input yet.
    call("Level10");
    EXPECT_FALSE(inputBlocked());
    call("aaShowRewardedAdLevel");
    EXPECT_TRUE(overlay->activeSelf());
    // Input is blocked by the press itself, before any frame of the load has run.
    EXPECT_TRUE(inputBlocked());
    w.frames(3);
    EXPECT_EQ(scene(), "Loading");
    EXPECT_EQ(w.getInt(keys::Level), 10);
    EXPECT_EQ(w.getInt(keys::FREEMODE), 1);
}

TEST_F(MenuLevels, ThePanelsPlayButtonWithoutFreeModeOpensNothing) {
    // No level button came first, so free mode is not set. The scene stays at the world's starting
    // one, "Untitled", although the overlay appears.
    call("aaShowRewardedAdLevel");
    EXPECT_TRUE(overlay->activeSelf()) << "the overlay still shows";
    w.frames(3);
    EXPECT_EQ(scene(), "Untitled");
}

TEST_F(MenuLevels, ClosingThePanelKeepsFreeModeForTheNextLevelButton) {
    call("Level20");
    call("aaClose");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(w.getInt(keys::FREEMODE), 1);
    EXPECT_EQ(w.getInt(keys::Level), 20);
    // Not a tenth level, so it opens directly. It does not write the free-mode key, which leaves
    // the 1 from Level20 in place.
    call("Level15");
    w.frames(3);
    EXPECT_EQ(scene(), "Loading");
    EXPECT_EQ(w.getInt(keys::FREEMODE), 1) << "closing does not clear it; the next menu start does";
}

TEST_F(MenuLevels, FillingThePanelNeedsFreeMode) {
    // Level 30 would select the supermarket's caption and picture, so unchanged contents show that
    // the missing free mode is what stops the fill.
    w.setInt(keys::Level, 30);
    caption->setText("before");
    call("updatebuylevel");
    EXPECT_EQ(caption->text(), "before");
    EXPECT_FALSE(picture->sprite());
}

TEST_F(MenuLevels, BackToTheLevelsOfTheStoredMapOrTheLocationList) {
    const struct {
        int map;
        const char* screen;  // nullptr: nothing opens
    } cases[] = {{0, "Levels"}, {1, "Level2"}, {2, "Level3"}, {3, "Level4"}, {4, "Level5"},
                 {5, "Level6"}, {6, nullptr},  {12, nullptr}, {-1, nullptr}};
    // Maps 0 to 5 have a level screen. The values 6, 12 and -1 lie outside that range and must
    // leave the scene as it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        // Returns to a known scene before each row, so a screen opened by the row before cannot
        // pass for this row's result.
        w.loadScene("Menu");
        w.setInt(keys::Map, c.map);
        call("BackLevels");
        w.frames(3);
        EXPECT_EQ(scene(), c.screen ? c.screen : "Menu");
    }
    call("BackMap");
    w.frames(3);
    EXPECT_EQ(scene(), "Menu");
}

TEST_F(MenuLevels, TogglesFlipAndCountOnlyOneAsOn) {
    const struct {
        const char* operation;
        const char* key;
    } toggles[] = {{"EasyMode", "Easy"}, {"aRobotMode", "Robot"}, {"aMorvaMode", "Morva"}, {"aAlienMode", "Alien"}};
    const struct {
        int before;
        int after;
    } values[] = {{0, 1}, {1, 0}, {2, 1}, {-1, 1}};
    for (const auto& t : toggles)
        for (const auto& v : values) {
            SCOPED_TRACE(testing::Message() << t.operation << " from " << v.before);
            // The values 2 and -1 must both become 1: anything but exactly 1 counts as off. A flip
            // computed as 1 - value would give -1 and 2 instead.
            w.setInt(t.key, v.before);
            call(t.operation);
            EXPECT_EQ(w.getInt(t.key), v.after);
        }
}

class MapsMarks : public FrontendTest {
protected:
    Maps* maps = nullptr;
    // Held in on/off pairs: group g has its on mark at 2 * g and its off mark at 2 * g + 1, so
    // Morva, group 2, uses 4 and 5.
    GameObject* marks[8] = {};

    void SetUp() override {
        maps = made<Maps>("Maps", [&](Maps& m) {
            Ref<GameObject>* fields[] = {&m.Easycheck,      &m.Easycheck2,      &m.Easyrobotcheck, &m.Easyrobotcheck2,
                                         &m.Easymorvacheck, &m.Easymorvacheck2, &m.Easyaliencheck, &m.Easyaliencheck2};
            // The chained assignment makes one object and stores it in both the component's field
            // and the test's array.
            for (int i = 0; i < 8; ++i) *fields[i] = marks[i] = w.make("Mark" + std::to_string(i));
        });
    }
};

TEST_F(MapsMarks, EachToggleShowsItsOnOrOffMark) {
    const char* keysInOrder[] = {"Easy", "Robot", "Morva", "Alien"};
    const struct {
        int value;
        bool on;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (int group = 0; group < 4; ++group)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << keysInOrder[group] << " = " << c.value);
            w.setInt(keysInOrder[group], c.value);
            // Nothing is called on the component: one frame is enough for it to read the store and
            // update the marks. A stored 2 shows the off mark, in line with how the toggles treat
            // it.
            w.frames(1);
            EXPECT_EQ(marks[2 * group]->activeSelf(), c.on);
            EXPECT_EQ(marks[2 * group + 1]->activeSelf(), !c.on);
        }
}

TEST_F(MapsMarks, LevelUnlockAboveSixtyReadsSixtyOne) {
    const struct {
        int stored;
        int reads;
        bool written;
    } cases[] = {{75, 61, true}, {62, 61, true}, {61, 61, false}, {60, 60, false}, {5, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        w.setInt(keys::LevelUnlock, c.stored);
        writes.clear();
        // Two frames are needed to tell a single correction from one repeated every frame. The
        // test's own write was cleared beforehand, so 75 must leave exactly one entry and 61 none.
        w.frames(2);
        EXPECT_EQ(w.getInt(keys::LevelUnlock), c.reads);
        EXPECT_EQ(writes.all().size(), c.written ? 1u : 0u) << "written once, not every frame";
    }
}

}  // namespace
}  // namespace duskfall::test

namespace duskfall::test {
namespace {

TEST_F(MenuLevels, TheShopButtonOpensTheShopForAnOpenLevelOfTheStoredLocation) {
    // The fixture's scene list has no shop, so it is defined here before a button tries to open
    // it.
    w.defineScene("Weapons", [](SceneBuild& s) { s.make("Screen"); });
    // The rows follow one rule. Location m plays levels 10 * m + 1 to 10 * m + 9, with the next
    // one kept for free mode. An open level in that range stays; otherwise the furthest open level
    // is taken and held within the range. For map 1 with unlock 61 that gives 19, and for map 2
    // with unlock 5 it gives 21.
    const struct {
        const char* name;
        int map, level, unlock;
        int levelAfter;
    } cases[] = {
        {"a fresh store", 0, 0, 1, 1},
        {"an open level of the location is kept", 0, 3, 5, 3},
        {"a locked one becomes the furthest open", 0, 7, 5, 5},
        {"a level of another location", 1, 3, 15, 15},
        {"everything open: the last before the free slot", 1, 3, 61, 19},
        {"a location not reached yet: its first level", 2, 0, 5, 21},
        {"the free-mode slot is not played from here", 0, 10, 61, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the shop opened by the row before, so the scene check below depends on this row's
        // press.
        w.loadScene("Levels");
        w.setInt(keys::Map, c.map);
        w.setInt(keys::Level, c.level);
        w.setInt(keys::LevelUnlock, c.unlock);
        call("aWeapons");
        // Read before any frame runs: the level is corrected during the press, not by the scene
        // that opens.
        EXPECT_EQ(w.getInt(keys::Level), c.levelAfter);
        w.frames(3);
        EXPECT_EQ(scene(), "Weapons");
    }
    // Maps without a level screen have no shop button.
    w.loadScene("Menu4");
    w.setInt(keys::Map, 12);
    w.setInt(keys::Level, 1);
    // Cleared after the store is prepared, so the empty log at the end shows that the press wrote
    // nothing, not even an unchanged level.
    writes.clear();
    call("aWeapons");
    w.frames(3);
    EXPECT_EQ(scene(), "Menu4");
    EXPECT_TRUE(writes.all().empty());
}

}  // namespace
}  // namespace duskfall::test
