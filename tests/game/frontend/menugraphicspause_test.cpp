// The pause menu of a level: the warm-up it ignores, the pause step, continue with the
// time scale it replaced, restart, the way back to the menu with its confirmation and
// the graphics quality.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/common/store_keys.h"
#include "game/frontend/menugraphicspause.h"
#include "game/level/dinosaur_count.h"
#include "game/level/fps_player.h"
#include "platform/display/display.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "tests/game/frontend/frontend_fixture.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// The level fixture with the pause menu on its pause object (the fixture lays out the
/// pause screen, its main panel and the confirmation as the level HUD does).
class PauseMenu : public ::testing::Test {
protected:
    // The log is built from the world, and members are constructed in the order of declaration, so
    // w has to come before it.
    TestWorld w;
    StoreWriteLog writes{w};
    LevelRig level;
    Menugraphicspause* pause = nullptr;
    GameObject* screen = nullptr;
    GameObject* mainPanel = nullptr;
    GameObject* noback = nullptr;
    // Loads seen since the level was built; the level's own load is not counted.
    int loads = 0;

    // Builds the level with the pause menu in it. The preferences go in first so that the level
    // already starts with them: focus at 1, because a 0 would open the pause menu, and the mode
    // key, where an empty name means a run without a mode.
    void load(std::string_view modeKey = {}) {
        for (const char* name : {"Loading", "Menuselect"}) w.defineScene(name, [](SceneBuild& s) { s.make("Screen"); });
        w->prefs().setInt(keys::focus, 1);
        w->prefs().setInt(keys::Level, 1);
        if (!modeKey.empty()) w->prefs().setInt(modeKey, 1);
        LevelOptions options;
        // Runs while the level is being built. It keeps the objects the rig laid out and wires
        // them to the pause component, so the pointers of this fixture are valid once buildLevel
        // returns.
        options.extra = [this](SceneBuild& s, LevelRig& r) {
            screen = r.pauseScreen;
            mainPanel = r.pauseMain;
            noback = r.pauseNoBack;
            pause = s.add<Menugraphicspause>(r.pausemenu);
            pause->main = mainPanel;
            pause->noback = noback;
        };
        level = buildLevel(w, options);
        // Registered after the level is up, so that a count of 1 in the restart test means one
        // reload.
        w->scenes().addLoadObserver([this](const Scene&) { ++loads; });
    }
    /// Past the warm-up and the first three seconds' lock, then the focus is lost.
    void pauseByFocus() {
        // The lock lasts three seconds; the extra 0.1 makes sure the frame that sees the lost
        // focus comes after it.
        w.seconds(3.1);
        w->prefs().setInt(keys::focus, 0);
        w.frames(1);
        ASSERT_TRUE(level.pausemenu->activeSelf());
        // The focus is given back at once. Left at 0, it could open the menu again after Continue
        // and spoil what the test measures.
        w->prefs().setInt(keys::focus, 1);
    }
    // A failed ASSERT leaves this helper but not the calling test, so the operation's name is
    // added to the message to tell which press went wrong.
    void press(const std::string& operation) { ASSERT_TRUE(w->callMethod(*pause, operation)) << operation; }
    FPSPlayer& player() { return *level.fpsPlayer; }
};

// In its first frame the pause object is active, and its key is written as 1, while the screen
// stays hidden and the time scale stays 1. Two frames later the object is off and the key is 0.
// Code that takes pauseMenu = 1 for a visible pause would be wrong during this warm-up.
TEST_F(PauseMenu, TheLevelStartWarmUpWritesTheKeyButNeitherShowsNorPauses) {
    load();
    writes.clear();
    w.frames(1);
    EXPECT_TRUE(level.pausemenu->activeSelf());
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 1.0);
    w.frames(2);
    EXPECT_FALSE(level.pausemenu->activeSelf());
    // The level writes other keys too, so the log is reduced to this one. Exactly two writes, 1
    // and then 0, are accepted.
    std::vector<int> pauseWrites;
    for (const auto& [key, value] : writes.all())
        if (key == "pauseMenu") pauseWrites.push_back(value);
    EXPECT_THAT(pauseWrites, ElementsAre(1, 0));
}

// The test's five seconds pass in frames, but with a time scale of 0 the game time, the countdown
// text and DinoCount must not move at all. Continue sets them going again and also releases the
// lock, so a second pause works.
TEST_F(PauseMenu, PausingFreezesScaledTimeAndTheCountdownUntilContinue) {
    load();
    pauseByFocus();
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(w->prefs().getInt(keys::pauseMenu), 1);
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 0.0);
    const double gameTime = w->time().time();
    const std::string countdown = level.countdownText->text();
    const float left = level.tracker->DinoCount;
    w.seconds(5);
    EXPECT_DOUBLE_EQ(w->time().time(), gameTime);
    EXPECT_EQ(level.countdownText->text(), countdown);
    EXPECT_FLOAT_EQ(level.tracker->DinoCount, left);
    EXPECT_TRUE(level.pausemenu->activeSelf()) << "the focus came back, the menu stays until Continue";

    press("Continue");
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 1.0);
    EXPECT_FALSE(player().menupauseOn);
    EXPECT_FALSE(level.pausemenu->activeSelf());
    EXPECT_EQ(w->prefs().getInt(keys::pauseMenu), 0);
    // After 1.5 seconds the game time must have grown by more than 1; the margin allows for the
    // length of a frame.
    w.seconds(1.5);
    EXPECT_GT(w->time().time(), gameTime + 1);
    EXPECT_LT(level.tracker->DinoCount, left);
    // The lock is open again: the next pause press opens the menu once more.
    level.input->tap(InputButton::Pause);
    w.frames(1);
    EXPECT_TRUE(level.pausemenu->activeSelf());
}

// Continue must restore the scale found at the moment of the pause and not simply 1. Otherwise a
// pause during bullet time would end the slow motion early.
TEST_F(PauseMenu, ContinueGivesBackTheTimeScaleThePauseReplaced) {
    load();
    w.seconds(3.1);
    // Bullet time under way: the scale is on its way to 0.35.
    player().ActivateBulletTime(10);
    // Long enough for the scale to have left 1, which the assertion below requires. The exact
    // value does not matter, as the test compares with whatever it was.
    w.seconds(0.2);
    const double slowed = w->time().timeScale();
    ASSERT_LT(slowed, 1.0);
    level.input->tap(InputButton::Pause);
    w.frames(1);
    ASSERT_DOUBLE_EQ(w->time().timeScale(), 0.0);
    // The player keeps the replaced scale in pauseTime as a float while the clock returns a
    // double, hence the casts on this and the later comparison.
    EXPECT_FLOAT_EQ(player().pauseTime, static_cast<float>(slowed));
    w.seconds(2);
    press("Continue");
    EXPECT_FLOAT_EQ(static_cast<float>(w->time().timeScale()), static_cast<float>(slowed));
    EXPECT_TRUE(player().bulletTimeActive);
}

// A mode key, empty for a run without a mode, and whether a player who was invulnerable before the
// pause still is afterwards.
struct PauseModeCase {
    const char* mode;
    bool invulnerableAfter;
};

class PauseMenuInMode : public PauseMenu, public ::testing::WithParamInterface<PauseModeCase> {};

// Pausing clears the flag under SurvivalMode and Assault and leaves it alone in the other three
// cases.
TEST_P(PauseMenuInMode, OnlySurvivalAndTheAssaultFamilyMakeThePlayerVulnerableOnPause) {
    load(GetParam().mode);
    w.seconds(3.1);
    // Set by hand just before the pause, so a false value afterwards comes from the pausing frame.
    player().invulnerable = true;
    level.input->tap(InputButton::Pause);
    w.frames(1);
    ASSERT_TRUE(screen->activeSelf());
    EXPECT_EQ(player().invulnerable, GetParam().invulnerableAfter);
}

INSTANTIATE_TEST_SUITE_P(Modes, PauseMenuInMode,
                         ::testing::Values(PauseModeCase{"", true}, PauseModeCase{"FREEMODE", true},
                                           PauseModeCase{"NonStopMode", true}, PauseModeCase{"SurvivalMode", false},
                                           PauseModeCase{"Assault", false}));

// Sure swaps the main panel for the confirmation and No swaps them back. Neither writes a key or
// touches the time scale, so the game stays paused until Yes.
TEST_F(PauseMenu, BackToTheMenuAsksFirstAndLeavesThroughLoading) {
    load();
    // Set after the load, so that Yes has two mode keys to clear whatever the level started with.
    w->prefs().setInt(keys::FREEMODE, 1);
    w->prefs().setInt(keys::SurvivalMode, 1);
    pauseByFocus();
    writes.clear();
    press("Sure");
    EXPECT_TRUE(noback->activeSelf());
    EXPECT_FALSE(mainPanel->activeSelf());
    press("No");
    EXPECT_FALSE(noback->activeSelf());
    EXPECT_TRUE(mainPanel->activeSelf());
    EXPECT_THAT(writes.all(), IsEmpty());
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 0.0);

    press("Sure");
    press("Yes");
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 1.0);
    EXPECT_FALSE(screen->activeSelf());
    // The complete list in order. NonStopMode is cleared although it was never set here, and
    // pauseMenu is missing: that key is back at 0 only by the time the frames below have run.
    EXPECT_THAT(writes.all(),
                ElementsAre(std::pair{std::string("ExitMenu"), 1}, std::pair{std::string("FREEMODE"), 0},
                            std::pair{std::string("NonStopMode"), 0}, std::pair{std::string("SurvivalMode"), 0}));
    w.frames(2);
    EXPECT_EQ(w->scenes().activeSceneName(), "Loading");
    EXPECT_EQ(w->prefs().getInt(keys::pauseMenu), 0);
}

// One mode key is set before the load and the other after it. Both must survive, so the restarted
// level begins in the same mode.
TEST_F(PauseMenu, ResetLoadsTheActiveSceneAgainWithTheModeKeysAsTheyWere) {
    load("NonStopMode");
    w->prefs().setInt(keys::FREEMODE, 1);
    pauseByFocus();
    writes.clear();
    press("Reset");
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 1.0);
    EXPECT_FALSE(screen->activeSelf());
    w.frames(2);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(w->scenes().activeSceneName(), "LevelTest");
    // Looks at the writes and not just the final values, since a key cleared and then set again
    // would end up with the right value. The reloaded level's first frames are covered as well.
    for (const auto& [key, value] : writes.all())
        EXPECT_TRUE(key != "FREEMODE" && key != "NonStopMode" && key != "SurvivalMode") << key;
    EXPECT_EQ(w->prefs().getInt(keys::NonStopMode), 1);
    EXPECT_EQ(w->prefs().getInt(keys::FREEMODE), 1);
}

// In contrast to Yes and Reset, this button leaves the scale at 0, and it is still 0 after the new
// scene is active. The load itself needs frames but no scaled time.
TEST_F(PauseMenu, Menu1OpensTheModeSelectionAtOnceLeavingTheTimeScale) {
    load();
    pauseByFocus();
    press("Menu1");
    w.frames(2);
    EXPECT_EQ(w->scenes().activeSceneName(), "Menuselect");
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 0.0);
}

// Each press must cause exactly one change of the display's quality level: 0, 1, 2 and then 0
// again, which shows that the level can also go down from High. The game stays paused and no key
// is written, so the choice is not kept in the store.
TEST_F(PauseMenu, TheQualityButtonsSetTheDisplaysLevelsAndStoreNothing) {
    const struct {
        const char* operation;
        int level;
        const char* name;
    } cases[] = {{"Low", 0, "Low"}, {"Medium", 1, "Medium"}, {"High", 2, "High"}, {"Low", 0, "Low"}};
    load();
    pauseByFocus();
    std::vector<DisplayChange> changes;
    Display::of(w.engine()).addObserver([&](const DisplayChange& c) { changes.push_back(c); });
    writes.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        changes.clear();
        press(c.operation);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].setting, "qualityLevel");
        EXPECT_EQ(changes[0].value, c.level);
        // The display has to be told to apply the costly parts of the level as well.
        EXPECT_TRUE(changes[0].applyExpensiveChanges);
        EXPECT_EQ(Display::of(w.engine()).quality().name, c.name);
    }
    EXPECT_THAT(writes.all(), IsEmpty());
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 0.0);
}

}  // namespace
}  // namespace duskfall::test
