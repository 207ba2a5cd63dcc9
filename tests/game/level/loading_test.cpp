/*
 * Runs the loading screen, the level selection covers and the wait overlay in small worlds built
 * for each case. The loading tests store the map and exit choice first, load "Loading", then
 * advance the clock and look at which scene is active and what was logged. The cover tests pair
 * the stored map with the unlock count and read which covers are still shown. The overlay tests
 * switch one object on and off and check its effect on the camera, physics and input objects.
 * Preferences are the main input, so they are written before the scene or component that reads
 * them starts.
 */
#include "game/level/loading.h"

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/level/levels.h"
#include "game/level/waitevent.h"
#include "platform/core/engine.h"
#include "platform/media/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/camera.h"
#include "tests/game/support/flow_helpers.h"

namespace duskfall::test {
namespace {

// Maps 0 to 12 index levelScenes directly. The two checks bracket the wait: at 1.0 s the loading
// screen is still active, and by 1.3 s the level must be open.
TEST(LoadingTest, OpensEachMapsLevelSceneAfterTheWait) {
    for (int map = 0; map < 13; ++map) {
        SCOPED_TRACE(map);
        TestWorld w;
        defineFlowScenes(w);
        w.setInt(keys::Map, map);
        w.loadScene("Loading");
        w.seconds(1.0);
        EXPECT_EQ(activeScene(w), "Loading") << "still waiting";
        w.seconds(0.3);
        EXPECT_EQ(activeScene(w), levelScenes[map]);
    }
}

// ExitMenu at 1 wins over the map number, so even map 40 leads to the menu. With ExitMenu at 0,
// map 40 has nowhere to go and the loading screen is still active after 2 s.
TEST(LoadingTest, LeavingTheRunOpensTheModeSelection) {
    struct Case {
        const char* name;
        int map;
        int exitMenu;
        const char* expected;
    };
    const Case cases[] = {
        {"map 3 playing on", 3, 0, "Cafeteria"},
        {"map 3 leaving", 3, 1, "Menuselect"},
        {"map 12 leaving", 12, 1, "Menuselect"},
        // A map number with no level scene cannot trap the player on this screen
        // when the run is being left.
        {"unknown map leaving", 40, 1, "Menuselect"},
        {"unknown map playing on stays", 40, 0, "Loading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        defineFlowScenes(w);
        w.setInt(keys::Map, c.map);
        w.setInt(keys::ExitMenu, c.exitMenu);
        w.loadScene("Loading");
        w.seconds(2);
        EXPECT_EQ(activeScene(w), c.expected);
    }
}

TEST(LoadingTest, AnUnknownMapIsLoggedByNumber) {
    TestWorld w;
    defineFlowScenes(w);
    w.setInt(keys::Map, 40);
    w.loadScene("Loading");
    w.seconds(2);
    EXPECT_TRUE(w.logged("no level scene for Map 40"));
}

// Defines "Loading" alone instead of the full set of flow scenes, so map 1 is a valid number whose
// scene "Office" cannot be opened. The screen must stay and log the quoted name as an error.
TEST(LoadingTest, ALevelSceneMissingFromTheBuildIsReportedByName) {
    TestWorld w;
    w.defineScene("Loading", [](SceneBuild& s) { s.add<Loading>(s.make("Loader")); });
    w.setInt(keys::Map, 1);
    w.loadScene("Loading");
    w.seconds(2);
    EXPECT_EQ(activeScene(w), "Loading");
    EXPECT_TRUE(w.logged("\"Office\""));
    EXPECT_GE(w.errorCount(), 1u);
}

TEST(LoadingTest, StartSetsTheTimeScaleSilencesTheMusicAndCountsThePlay) {
    struct Case {
        const char* name;
        int playgameRate;
        int expectedPlaygame;
    };
    // The count starts at 4: a playgameRate of 0 lets it rise to 5, while 1 holds it at 4.
    const Case cases[] = {{"counting", 0, 5}, {"count stopped", 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        defineFlowScenes(w);
        w.setInt(keys::playgame, 4);
        w.setInt(keys::playgameRate, c.playgameRate);
        GameObject* music = w.make("music");
        auto* tune = music->addComponent<AudioSource>();
        // The source must survive the load of "Loading", otherwise there would be nothing left for
        // that scene to silence.
        w->keepAcrossLoads(*music);
        w.time().setTimeScale(0.35);

        w.loadScene("Loading");
        w.frames(1);
        EXPECT_DOUBLE_EQ(w.time().timeScale(), 1);
        EXPECT_TRUE(w.logged("TIME SCALE 1"));
        EXPECT_FALSE(tune->enabled());
        EXPECT_EQ(w.getInt(keys::playgame), 4) << "counted only after 0.1 s";
        w.seconds(0.2);
        EXPECT_EQ(w.getInt(keys::playgame), c.expectedPlaygame);
        // Runs well past the wait before a level opens, to show that the count does not rise
        // again.
        w.seconds(1.5);
        EXPECT_EQ(w.getInt(keys::playgame), c.expectedPlaygame) << "once per pass";
    }
}

struct CoverCase {
    const char* name;
    int map;
    int levelUnlock;
    int hiddenUpTo;  // covers 0..hiddenUpTo hidden, the rest shown; -1 for none
};

// On maps 0 to 5 the last hidden cover is LevelUnlock - 10 * Map - 1, held between 0 and 9. Map 1
// with 13 unlocked gives 13 - 10 - 1 = 2, so covers 0 to 2 are hidden; map 5 with 61 gives 10,
// held at 9. Map 5 with 1 unlocked falls below zero and still hides cover 0. Maps 6 and -1 hide
// none.
TEST(LevelsTest, CoversFollowLevelUnlock) {
    const CoverCase cases[] = {
        {"Level2 screen, 13 unlocked", 1, 13, 2},  {"Level2 screen, 20 unlocked (free slot too)", 1, 20, 9},
        {"Level2 screen, 11 unlocked", 1, 11, 0},  {"Levels screen, 1 unlocked", 0, 1, 0},
        {"Levels screen, 5 unlocked", 0, 5, 4},    {"Level6 screen, 1 unlocked", 5, 1, 0},
        {"Level6 screen, 61 unlocked", 5, 61, 9},  {"fresh install", 2, 0, 0},
        {"map without a level screen", 6, 61, -1}, {"negative map", -1, 61, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.setInt(keys::Map, c.map);
        w.setInt(keys::LevelUnlock, c.levelUnlock);
        auto* screen = w.make("Screen")->addComponent<Levels>();
        std::vector<GameObject*> covers;
        covers.reserve(10);
        for (int k = 0; k < 10; ++k) covers.push_back(w.make("Cover" + std::to_string(k)));
        // The covers are separate fields, so this table makes them reachable by number. Its order
        // must match the covers, since slot k receives cover k.
        Ref<GameObject>* slots[] = {&screen->Button00, &screen->Button01, &screen->Button02, &screen->Button03,
                                    &screen->Button04, &screen->Button05, &screen->Button06, &screen->Button07,
                                    &screen->Button08, &screen->Button09};
        for (int k = 0; k < 10; ++k) *slots[k] = covers[static_cast<std::size_t>(k)];
        w.frames(1);
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(covers[static_cast<std::size_t>(k)]->activeSelf(), k > c.hiddenUpTo);
        }
    }
}

// On map 2, an unlock of 21 reaches cover 0 only, so cover 3 is shown; 24 gives 24 - 20 - 1 = 3
// and hides it. Dropping to 1 must not bring it back. The other slots are left empty, which the
// screen has to tolerate.
TEST(LevelsTest, CoversOpenAtOnceWhenUnlockRisesAndNeverCloseAgain) {
    TestWorld w;
    w.setInt(keys::Map, 2);
    w.setInt(keys::LevelUnlock, 21);
    auto* screen = w.make("Screen")->addComponent<Levels>();
    GameObject* cover3 = w.make("Cover3");
    screen->Button03 = cover3;
    w.frames(1);
    EXPECT_TRUE(cover3->activeSelf());
    w.setInt(keys::LevelUnlock, 24);
    w.frames(1);
    EXPECT_FALSE(cover3->activeSelf());
    w.setInt(keys::LevelUnlock, 1);
    w.frames(1);
    EXPECT_FALSE(cover3->activeSelf());
}

TEST(WaiteventTest, BlocksInputStopsPhysicsAndShortensTheCameraWhileShown) {
    TestWorld w;
    installPhysics(w.engine());
    GameObject* cameraObject = w.make("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->addComponent<Camera>();
    GameObject* gamepad = w.make("GamepadManager");
    GameObject* events = w.make("EventSystem");
    GameObject* overlay = w.make("Wait");
    // Switched off before the component is added, so the effects come from showing the overlay and
    // not from building it.
    overlay->setActive(false);
    overlay->addComponent<waitevent>();

    overlay->setActive(true);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 5);
    EXPECT_FALSE(w->module<Physics>().autoSimulation());
    EXPECT_FALSE(gamepad->activeSelf());
    EXPECT_FALSE(events->activeSelf());

    overlay->setActive(false);
    EXPECT_TRUE(gamepad->activeSelf());
    EXPECT_TRUE(events->activeSelf());
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 5) << "left for the next level start";
    // Hiding the overlay gives back the two input objects only; physics stays stopped, like the
    // shortened camera.
    EXPECT_FALSE(w->module<Physics>().autoSimulation());
}

// With nothing to find, both references stay empty, and showing and then hiding the overlay must
// log no error.
TEST(WaiteventTest, WorksWithoutCameraPhysicsOrTouchObjects) {
    TestWorld w;
    GameObject* overlay = w.make("Wait");
    overlay->setActive(false);
    auto* wait = overlay->addComponent<waitevent>();
    overlay->setActive(true);
    EXPECT_FALSE(wait->gamepadevent);
    EXPECT_FALSE(wait->eventsystem);
    overlay->setActive(false);
    EXPECT_EQ(w.errorCount(), 0u);
}

}  // namespace
}  // namespace duskfall::test
