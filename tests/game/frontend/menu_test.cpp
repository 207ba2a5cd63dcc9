// The menu controller when its scene starts, and the mode selection screen: the keys
// each writes, in order, and the scene each opens.

#include "game/frontend/menu.h"

#include <set>

#include "game/common/store_keys.h"
#include "game/frontend/music.h"
#include "platform/media/animation.h"
#include "platform/touch/pointer_lock.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAreArray;

// Tests on the menu controller's start. Several build a TestWorld of their own for each case,
// because the start writes many keys and what one case stored would change the next.
class MenuStart : public FrontendTest {
protected:
    // Hands the configure function to the fixture, which applies it before the menu's start code
    // runs. A goodmenu set this way is therefore already in force when the start decides which
    // keys to write.
    Menu* menu(const std::function<void(Menu&)>& configure = {}) { return made<Menu>("Menu", configure); }
};

// Checks the complete write log, order included. A menu with goodmenu off must write the head and
// the tail, 3 + 14 = 17 entries; with it on, the 13 defaults come in between, which makes 30. A
// new key, a dropped one or a swapped pair fails the test.
TEST_F(MenuStart, AFreshStoreIsSetUpInTheStepsOrder) {
    struct Case {
        const char* name;
        bool mainMenu;
        KeyWrites expected;
    };
    // Bloodmode is absent on purpose: a later test relies on the main menu leaving that key alone.
    // Three of these keys start at 1, namely HorrorMorva, Difficulty and HorrorBots.
    const KeyWrites mainMenuDefaults{{"touch", 0},           {"Rocketmode", 0},        {"Minigunmode", 0},
                                     {"HorrorMorva", 1},     {"HorrorGrandpa", 0},     {"HorrorRedodered", 0},
                                     {"HorrorNosferatu", 0}, {"HorrorSlender", 0},     {"HorrorSpider", 0},
                                     {"HorrorSpiderMom", 0}, {"HorrorMorvaRemake", 0}, {"Difficulty", 1},
                                     {"HorrorBots", 1}};
    const KeyWrites head{{"playgameRate", 1}, {"playgame", 1}, {"playads2", 1}};
    // The last three entries, LevelUnlock, FirstRun and Easy, are here because the store is empty.
    // With FirstRun already at 1 they are not written, as the first-run test further down shows.
    const KeyWrites tail{{"Playlevel2", 0},   {"EndLevel", 0},    {"FREEMODE", 0}, {"NonStopMode", 0},
                         {"SurvivalMode", 0}, {"Morvanumber", 0}, {"Easy1", 0},    {"Robot1", 0},
                         {"Morva1", 0},       {"Alien1", 0},      {"Assault", 0},  {"LevelUnlock", 1},
                         {"FirstRun", 1},     {"Easy", 0}};
    auto joined = [&](bool mainMenu) {
        KeyWrites all = head;
        if (mainMenu) all.insert(all.end(), mainMenuDefaults.begin(), mainMenuDefaults.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Case cases[] = {{"mode or level screen", false, joined(false)}, {"main menu", true, joined(true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld fresh;
        StoreWriteLog log(fresh);
        GameObject* o = fresh.make("Menu");
        // The object is inactive while the component goes on, so that goodmenu is set before
        // activation starts the menu. No frame runs before the log is compared, so the writes must
        // happen within the activation itself.
        o->setActive(false);
        o->addComponent<Menu>()->goodmenu = c.mainMenu;
        o->setActive(true);
        EXPECT_THAT(log.all(), ElementsAreArray(c.expected));
    }
}

// The pointer is locked first, so that an unlocked and visible pointer afterwards can only be the
// menu's doing.
TEST_F(MenuStart, ThePointerIsReleasedForTheMenus) {
    pointerLock(w.engine()).lock();
    menu();
    EXPECT_FALSE(pointerLock(w.engine()).locked());
    EXPECT_TRUE(pointerLock(w.engine()).visible());
}

// The start lowers a stored level above 61 to 61 and then sets two hints from the result. At 61
// the unlock2obj object is hidden; at 1 or below the first location's animation is switched on. A
// stored 62 thus reads 61 and hides the object, while 60 stays 60 and does neither.
TEST_F(MenuStart, LevelUnlockIsCappedAt61AndTheHintsFollowIt) {
    struct Case {
        int stored;
        int reads;
        bool allOpenHidden;  // unlock2obj hidden
        bool hint;           // the first location's hint animation on
    };
    const Case cases[] = {
        {999, 61, true, false}, {62, 61, true, false}, {61, 61, true, false}, {60, 60, false, false},
        {2, 2, false, false},   {1, 1, false, true},   {0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld fresh;
        // Without this the first-run setup would write LevelUnlock = 1 over the value under test.
        fresh.setInt(keys::FirstRun, 1);
        fresh.setInt(keys::LevelUnlock, c.stored);
        GameObject* unlock2 = fresh.make("Unlock2");
        GameObject* hintObject = fresh.make("HouseHint");
        auto* hint = hintObject->addComponent<Animation>();
        // Switched off beforehand, so that an enabled animation shows the menu turned it on. The
        // Unlock2 object works the other way round: it starts active and has to be hidden.
        hint->setEnabled(false);
        // The log starts after the two keys are seeded, so the search for LevelUnlock below sees
        // the menu's own writes and not the test's.
        StoreWriteLog log(fresh);
        GameObject* o = fresh.make("Menu");
        o->setActive(false);
        Menu* m = o->addComponent<Menu>();
        m->unlock2obj = unlock2;
        m->housefirstanim = hintObject;
        o->setActive(true);
        EXPECT_EQ(fresh.getInt(keys::LevelUnlock), c.reads);
        EXPECT_EQ(unlock2->activeSelf(), !c.allOpenHidden);
        EXPECT_EQ(hint->enabled(), c.hint);
        const bool written =
            std::any_of(log.all().begin(), log.all().end(), [](const auto& kv) { return kv.first == "LevelUnlock"; });
        EXPECT_EQ(written, c.stored > 61) << "only a value above 61 is written";
    }
}

// FirstRun alone decides whether the first-run setup happens. A second menu finds it at 1 and
// leaves both LevelUnlock = 0 and Easy = 1 as they are, although the first menu had written 1 and
// 0 to them.
TEST_F(MenuStart, TheFirstRunIsSetUpOnceEvenIfLevelUnlockIsLoweredLater) {
    menu();
    EXPECT_EQ(w.getInt(keys::LevelUnlock), 1);
    EXPECT_EQ(w.getInt(keys::FirstRun), 1);
    w.setInt(keys::LevelUnlock, 0);
    w.setInt(keys::Easy, 1);
    // Drops the first menu's writes and the two made by hand, so that the loop at the end looks at
    // the second menu alone.
    writes.clear();
    menu();
    EXPECT_EQ(w.getInt(keys::LevelUnlock), 0);
    EXPECT_EQ(w.getInt(keys::Easy), 1);
    for (const auto& [key, value] : writes.all()) EXPECT_NE(key, "FirstRun");
}

// Two menus start one after the other on the same store. The first, with goodmenu off, must keep
// the four values; the second resets HorrorSlender to 0, Difficulty from 3 to 1 and Rocketmode to
// 0, but has no entry for Bloodmode.
TEST_F(MenuStart, OnlyTheMainMenuWritesTheHorrorDefaultsAndClearsTheVisitOptions) {
    w.setInt(keys::HorrorSlender, 1);
    w.setInt(keys::Difficulty, 3);
    w.setInt(keys::Rocketmode, 1);
    w.setInt(keys::Bloodmode, 1);
    menu();
    EXPECT_EQ(w.getInt(keys::HorrorSlender), 1);
    EXPECT_EQ(w.getInt(keys::Difficulty), 3);
    EXPECT_EQ(w.getInt(keys::Rocketmode), 1) << "a level or mode screen keeps the options";
    menu([](Menu& m) { m.goodmenu = true; });
    EXPECT_EQ(w.getInt(keys::HorrorSlender), 0);
    EXPECT_EQ(w.getInt(keys::Difficulty), 1);
    EXPECT_EQ(w.getInt(keys::Rocketmode), 0);
    EXPECT_EQ(w.getInt(keys::Bloodmode), 1) << "blood mode lasts until switched off";
}

// Adds a music object with two different clips, so that a test can tell from the source's clip
// which track the menu chose, and from its time whether the track was restarted.
class MenuMusic : public MenuStart {
protected:
    GameObject* musicObject = nullptr;
    AudioSource* source = nullptr;
    const AudioClip* normal = clip("menuTrack");
    const AudioClip* horror = clip("horrorTrack");

    void SetUp() override {
        // Keeps the first-run setup out of these tests.
        w.setInt(keys::FirstRun, 1);
        musicObject = w.make("music");
        // Inactive until the source and both tracks are in place, so that the music player does
        // not start half configured. Play on awake is off, which keeps the source silent until a
        // test or a menu starts it.
        musicObject->setActive(false);
        source = musicObject->addComponent<AudioSource>();
        source->setPlayOnAwake(false);
        Music* m = musicObject->addComponent<Music>();
        m->musicNormal = normal;
        m->musicHorror = horror;
        musicObject->setActive(true);
        w.frames(1);  // the music player starts and takes its source
    }
};

// The start of a main menu puts the normal track on and plays it if the source is silent. When
// that track already plays, a second main menu must not touch its position, which is why the times
// are compared to within 1e-9.
TEST_F(MenuMusic, TheMainMenuPutsOnTheMenuTrackWithoutRestartingIt) {
    source->setClip(horror);
    menu([](Menu& m) { m.goodmenu = true; });
    EXPECT_EQ(source->clip().get(), normal);
    EXPECT_TRUE(source->isPlaying()) << "an enabled, silent source starts";
    // Two seconds of play, checked against 1.5 to leave room for the length of a frame. The
    // position has to be well away from 0, or a restart would go unnoticed.
    w.seconds(2);
    const double at = source->time();
    EXPECT_GT(at, 1.5);
    menu([](Menu& m) { m.goodmenu = true; });
    EXPECT_NEAR(source->time(), at, 1e-9) << "a track already playing goes on";

    // Another screen's menu leaves the track alone.
    source->setClip(horror);
    menu();
    EXPECT_EQ(source->clip().get(), horror);
}

// The menu here has goodmenu off, so switching the source on does not depend on being the main
// menu. Play on awake is turned on, unlike in the set-up.
TEST_F(MenuMusic, EveryMenuSwitchesTheMusicBackOnAfterTheLoadingScene) {
    source->setEnabled(false);  // the loading scene
    source->setPlayOnAwake(true);
    source->setClip(normal);
    menu();
    EXPECT_TRUE(source->enabled());
    EXPECT_TRUE(source->isPlaying());
}

// Unlike a menu's start, the two buttons swap the clip and begin at 0. Both tracks have run for
// some seconds before the swap, so a position of 0 proves the restart.
TEST_F(MenuMusic, TheHorrorScreenAndTheWayBackSwitchTracksFromTheStart) {
    Menu* m = menu();
    source->setClip(normal);
    source->play();
    w.seconds(3);
    m->aMenuHorror();
    EXPECT_EQ(source->clip().get(), horror);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0, 1e-9);
    EXPECT_EQ(m->objectMusic.get(), musicObject);
    w.seconds(2);
    // The load took the screen and its menu; the horror screen's own menu leads back.
    EXPECT_EQ(scene(), "Menu4");
    // The pointer m must not be used any more, as its menu went with the old scene. The music
    // object outlives the load, so source still points to a live component.
    menu()->BackMain();
    EXPECT_EQ(source->clip().get(), normal);
    EXPECT_NEAR(source->time(), 0, 1e-9);
}

// --- Mode selection ------------------------------------------------------------------

struct ModeCase {
    const char* operation;
    KeyWrites writes;  // without "Map" for the random runs
    const char* scene;
    // When true, the last write must be "Map" with a value from 0 to 5. It is checked for range
    // and removed before the rest is compared exactly.
    bool randomMap;
};

// The 13 keys cleared for assault and horror. Compared with listB it adds Robot, Easy, Morva and
// Alien, the toggles without a 1 at the end.
KeyWrites listA() {
    return {{"Easy1", 0},       {"Robot1", 0},       {"Morva1", 0},     {"Alien1", 0},   {"Robot", 0},
            {"Easy", 0},        {"Morva", 0},        {"Alien", 0},      {"EndLevel", 0}, {"FREEMODE", 0},
            {"NonStopMode", 0}, {"SurvivalMode", 0}, {"Morvanumber", 0}};
}

// The 9 keys cleared for total destruction. The four toggles without a 1 are missing, so the
// player's choice of enemies survives; the last test of this suite checks that by value.
KeyWrites listB() {
    return {{"Easy1", 0},    {"Robot1", 0},      {"Morva1", 0},       {"Alien1", 0},     {"EndLevel", 0},
            {"FREEMODE", 0}, {"NonStopMode", 0}, {"SurvivalMode", 0}, {"Morvanumber", 0}};
}

// The order of the writes is part of the check. Both random runs set Level to 1 before anything
// else and draw the map last.
TEST_F(MenuStart, EachModeButtonWritesItsKeysInOrderAndOpensItsScreen) {
    const ModeCase cases[] = {
        {"aMenuNormal", {}, "Menu", false},
        {"aMenuAssault", listA(), "Menu2", false},
        {"aMenuTotalDestruction", listB(), "Menu3", false},
        {"aMenuHorror", listA(), "Menu4", false},
        {"NonStop", {{"Level", 1}, {"ExitMenu", 0}, {"EndLevel", 0}, {"NonStopMode", 1}}, "Loading", true},
        {"aSurvivalMode",
         {{"Level", 1},
          {"ExitMenu", 0},
          {"EndLevel", 0},
          {"SurvivalMode", 1},
          {"Easy1", 1},
          {"Robot1", 1},
          {"Morva1", 1},
          {"Alien1", 1}},
         "Loading",
         true},
        {"Menu1", {}, "Menuselect", false},
        {"BackMain", {}, "Menuselect", false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.operation);
        TestWorld fresh;
        // The target scenes must be defined before a button asks for one of them.
        for (const char* name : menuSceneNames) fresh.defineScene(name, [](SceneBuild& s) { s.make("Screen"); });
        fresh.setInt(keys::FirstRun, 1);
        fresh.setInt(keys::Level, 17);
        GameObject* o = fresh.make("Menu");
        Menu* m = o->addComponent<Menu>();
        // Attached after the menu has started, so the log holds the button's writes and none of
        // the start's.
        StoreWriteLog log(fresh);
        ASSERT_TRUE(fresh->callMethod(*m, c.operation));
        KeyWrites got = log.all();
        if (c.randomMap) {
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.back().first, "Map");
            EXPECT_GE(got.back().second, 0);
            EXPECT_LE(got.back().second, 5);
            got.pop_back();
        }
        EXPECT_THAT(got, ElementsAreArray(c.writes));
        EXPECT_EQ(fresh->scenes().activeSceneName(), "Untitled") << "loaded asynchronously";
        // The load finishes within these frames. Right after the call the old scene is still the
        // active one, so code following a button press still runs in it.
        fresh.frames(3);
        EXPECT_EQ(fresh->scenes().activeSceneName(), c.scene);
    }
}

// Collects the maps of 300 draws and wants exactly 0 to 5. With six equally likely maps, the
// chance that one is missing by accident is about 6 * (5/6)^300, or 1e-23, so a failure means the
// range is wrong and not bad luck.
TEST_F(MenuStart, NonStopAndSurvivalDrawEveryNormalLocationAndNoOther) {
    for (const char* operation : {"NonStop", "aSurvivalMode"}) {
        SCOPED_TRACE(operation);
        Menu* m = menu();
        std::set<int> maps;
        for (int i = 0; i < 300; ++i) {
            // No frame runs inside the loop, so the loads requested here do not complete and m
            // stays valid for all the calls.
            ASSERT_TRUE(w->callMethod(*m, operation));
            maps.insert(w.getInt(keys::Map));
        }
        EXPECT_EQ(maps, (std::set<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(w.getInt(keys::Assault), 0) << "these runs play as normal levels";
    }
}

// No object named "music" exists in this world. The button must still clear its keys and load the
// horror screen.
TEST_F(MenuStart, TheHorrorButtonWorksWithoutAMusicObject) {
    Menu* m = menu();
    w.setInt(keys::Robot, 1);
    m->aMenuHorror();
    EXPECT_EQ(w.getInt(keys::Robot), 0);
    settle();
    EXPECT_EQ(scene(), "Menu4");
}

TEST_F(MenuStart, TotalDestructionKeepsTheEnemyTogglesThatAssaultClears) {
    // Needed because the first-run setup writes Easy = 0, which would clear one of the toggles
    // before any button is pressed.
    w.setInt(keys::FirstRun, 1);
    for (const char* key : {"Easy", "Robot", "Morva", "Alien"}) w.setInt(key, 1);
    Menu* m = menu();
    m->aMenuTotalDestruction();
    for (const char* key : {"Easy", "Robot", "Morva", "Alien"}) EXPECT_EQ(w.getInt(key), 1) << key;
    m->aMenuAssault();
    for (const char* key : {"Easy", "Robot", "Morva", "Alien"}) EXPECT_EQ(w.getInt(key), 0) << key;
}

}  // namespace
}  // namespace duskfall::test
