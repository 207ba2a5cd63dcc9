/*
 * Checks the result panels of a level: what opening one does to the running level, and where its
 * buttons lead. The opening tests build a whole level with ResultLevel, set the kills, gold and
 * elapsed time first and then activate a panel, because the activation is what makes Final read
 * them. The button tests use makeBarePanel, which opens a panel without a level around it; they
 * seed the store afterwards and then follow the key writes and scene changes. The two ends share
 * the store keys, above all EndLevel, which opening sets to 1 and retry or back sets to 0. The
 * last tests cover the delay before a button becomes interactable.
 */
#include "game/level/final.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/common/store_keys.h"
#include "game/level/activatenext.h"
#include "game/level/dinosaur_count.h"
#include "game/level/fps_player.h"
#include "game/level/loading.h"
#include "game/level/wave_manager.h"
#include "platform/fpskit/mouse_look.h"
#include "platform/media/audio_source.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/game/support/flow_helpers.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall::test {
namespace {

using Writes = std::vector<std::pair<std::string, std::int32_t>>;

// These convert the key to std::string in one place, so the tests can pass the constants from
// store_keys.h as they are.
int key(TestWorld& w, std::string_view k) { return w.getInt(std::string(k)); }
void setKey(TestWorld& w, std::string_view k, int v) { w.setInt(std::string(k), v); }

// ---------------------------------------------------------------------------------
// Opening, in a level built like a level scene

/// The level fixture with both panels carrying Final, their buttons and lines, the
/// HUD's pause button and a wave manager.
struct ResultLevel {
    /// `playerName`: the player object's name; anything but "FPS Player" makes a level
    /// whose components find no player state.
    explicit ResultLevel(TestWorld& w, const std::string& playerName = "FPS Player") {
        LevelOptions options;
        // The callback works on `r`, the rig it is handed, because `level` is assigned only when
        // buildLevel returns. Pause button and wave manager must be made before the panels:
        // makePanel copies both pointers into Final, and they would still be null the other way
        // round.
        options.extra = [this, playerName](SceneBuild& s, LevelRig& r) {
            r.player->setName(playerName);
            pause = s.make("PauseButton", r.hud);
            waves = s.add<WaveManager>(s.make("WaveManager"));
            winPanel = makePanel(s, r, r.win, true);
            losePanel = makePanel(s, r, r.lose, false);
        };
        level = buildLevel(w, options);
    }

    Final* makePanel(SceneBuild& s, LevelRig& r, GameObject* panel, bool isWin) {
        // The bool serves as the index: false is 0 for the lose panel, true is 1 for the win
        // panel.
        sound[isWin] = s.add<AudioSource>(panel);
        // With play on awake off, activating the panel does not start the sound by itself.
        sound[isWin]->setPlayOnAwake(false);
        auto* f = s.add<Final>(panel);
        f->win = isWin;
        f->lose = !isWin;
        f->pause = pause;
        f->WaveManager = waves;
        f->Dinocounter = r.dinoCounter;
        f->Kills = s.add<Text>(s.make("Kills", panel));
        f->Gold = s.add<Text>(s.make("Gold", panel));
        f->TimeText = s.add<Text>(s.make("Time", panel));
        auto button = [&](const char* name) {
            GameObject* b = s.make(name, panel);
            // Buttons start hidden, so a test that finds one active knows that Final showed it.
            b->setActive(false);
            // Size 20 is the starting point for the check that opening enlarges the label to 40.
            s.add<Text>(s.make("Label", b))->setFontSize(20);
            return b;
        };
        // Each panel gets just the buttons of its own kind, and the other button fields stay
        // unset. Final therefore has to open with some of them empty.
        if (isWin) {
            f->win1button = button("Next");
        } else {
            f->lose1button = button("Retry");
            f->lose2button = button("Back");
        }
        return f;
    }

    LevelRig level;
    GameObject* pause = nullptr;
    WaveManager* waves = nullptr;
    Final* winPanel = nullptr;
    Final* losePanel = nullptr;
    AudioSource* sound[2] = {nullptr, nullptr};  // lose, win
};

class FinalOpeningTest : public ::testing::Test {
protected:
    // The keys are stored before the level is built, so the level start already finds them. The
    // rig sits behind a pointer because it cannot be constructed until that is done.
    void SetUp() override {
        setKey(w, keys::Level, 1);
        setKey(w, keys::playads2, 1);
        rig = std::make_unique<ResultLevel>(w);
        w.seconds(0.2);  // level start and the panels' warm-up
    }

    // The values go in before the activation, since the panel fills its lines while it opens and
    // does not follow later changes.
    void open(GameObject* panel, int kills, int score, float elapsed) {
        rig->waves->killedNpcs = kills;
        setKey(w, keys::GoldLevel, score);
        rig->level.tracker->Timepositive = elapsed;
        panel->setActive(true);
    }

    // The world is declared before the rig, so it is destroyed after it and outlives the object
    // that points into it.
    TestWorld w;
    std::unique_ptr<ResultLevel> rig;
};

TEST_F(FinalOpeningTest, TheWarmUpLeavesThePanelsSilentAndTheLevelRunning) {
    EXPECT_FALSE(rig->level.win->activeSelf());
    EXPECT_FALSE(rig->level.lose->activeSelf());
    EXPECT_EQ(key(w, keys::EndLevel), 0);
    EXPECT_FALSE(rig->sound[1]->enabled());
    EXPECT_FALSE(rig->sound[0]->enabled());
    EXPECT_FALSE(rig->winPanel->win1button->activeSelf());
    EXPECT_FALSE(rig->losePanel->lose1button->activeSelf());
    EXPECT_TRUE(rig->pause->activeSelf());
    EXPECT_FALSE(rig->level.mouseLook->levelEnded);
    // An empty gold line shows that the warm-up did not run the filling step, not merely that the
    // panel was hidden again.
    EXPECT_EQ(rig->winPanel->Gold->text(), "");
}

TEST(FinalWarmUpTest, WithoutThePlayerStateTheWarmUpStaysSilentAndTheCountdownRuns) {
    // No "FPS Player": nothing can tell the panels that the level-start activation is
    // the warm-up, so there is none; a real opening later still works.
    TestWorld w;
    setKey(w, keys::Level, 1);
    setKey(w, keys::playads2, 1);
    ResultLevel rig(w, "Somebody");
    std::vector<int> endLevelWrites;
    // The observer records each write, so a 1 that is quickly reset to 0 is still seen; reading
    // the key at the end would miss it. It is attached before the first frame runs.
    w->prefs().addObserver([&](const std::string& k, const PrefValue& v) {
        if (k == keys::EndLevel) endLevelWrites.push_back(v.intValue);
    });
    w.seconds(1.5);  // level start, warm-up time and the first tick
    // Without this check, the count of zero below would also pass if the observer had seen nothing
    // at all.
    ASSERT_FALSE(endLevelWrites.empty());
    EXPECT_EQ(std::count(endLevelWrites.begin(), endLevelWrites.end(), 1), 0) << "only the level start's resets";
    EXPECT_FALSE(rig.level.win->activeSelf());
    EXPECT_FALSE(rig.level.lose->activeSelf());
    EXPECT_FALSE(rig.winPanel->win1button->activeSelf());
    EXPECT_FALSE(rig.losePanel->lose1button->activeSelf());
    EXPECT_TRUE(rig.pause->activeSelf());
    EXPECT_FALSE(rig.level.mouseLook->levelEnded);
    EXPECT_EQ(rig.level.countdownText->text(), "时间: 05:04");

    // No panel is activated by hand here: the level itself notices the gold and opens the win
    // panel within the second.
    setKey(w, keys::GoldLevel, 700);
    w.seconds(1.0);
    EXPECT_TRUE(rig.level.win->activeSelf());
    EXPECT_EQ(key(w, keys::EndLevel), 1);
    EXPECT_TRUE(rig.winPanel->win1button->activeSelf());
}

TEST_F(FinalOpeningTest, OpeningTheWinPanelFreezesTheOutcomeAndFillsTheLines) {
    // Cleared first, so that the true expected below can only come from the opening.
    rig->level.fpsPlayer->invulnerable = false;
    open(rig->level.win, 7, 350, 125);

    EXPECT_EQ(key(w, keys::EndLevel), 1);
    EXPECT_TRUE(rig->level.fpsPlayer->invulnerable);
    EXPECT_FALSE(rig->pause->activeSelf());
    EXPECT_TRUE(rig->sound[1]->enabled());
    EXPECT_TRUE(rig->level.mouseLook->levelEnded);
    GameObject* next = rig->winPanel->win1button.get();
    EXPECT_TRUE(next->activeSelf());
    // Child 0 is the label that makePanel put under the button; its size has gone from 20 to 40.
    EXPECT_EQ(next->transform().child(0)->gameObject().getComponent<Text>()->fontSize(), 40);
    EXPECT_EQ(rig->winPanel->Kills->text(), "7");
    EXPECT_EQ(rig->winPanel->Gold->text(), "+ 350");
    // 125 seconds are 2 * 60 + 5, shown as 02:05.
    EXPECT_EQ(rig->winPanel->TimeText->text(), "02:05");
    EXPECT_TRUE(rig->level.fpsPlayer->bulletTimeActive) << "one second of bullet time";
    // The one second is counted in slowed time and so lasts longer in frames. Five seconds are
    // enough as long as the scale stays above 0.2.
    w.seconds(5);  // one second of slowed game time
    EXPECT_FALSE(rig->level.fpsPlayer->bulletTimeActive);
}

TEST_F(FinalOpeningTest, OpeningTheLosePanelShowsRetryAndBack) {
    // All inputs are zero: the time line must still be filled, with 00:00.
    open(rig->level.lose, 0, 0, 0);
    EXPECT_EQ(key(w, keys::EndLevel), 1);
    EXPECT_TRUE(rig->losePanel->lose1button->activeSelf());
    EXPECT_TRUE(rig->losePanel->lose2button->activeSelf());
    EXPECT_FALSE(rig->winPanel->win1button->activeSelf());
    EXPECT_EQ(rig->losePanel->TimeText->text(), "00:00");
}

TEST_F(FinalOpeningTest, ThePanelOpensOncePerActivation) {
    open(rig->level.win, 3, 10, 10);
    // The key is cleared as a tripwire: if the redundant activation below ran the opening again,
    // it would be back at 1.
    setKey(w, keys::EndLevel, 0);
    rig->waves->killedNpcs = 9;
    rig->level.win->setActive(true);  // already open: nothing happens
    EXPECT_EQ(key(w, keys::EndLevel), 0);
    EXPECT_EQ(rig->winPanel->Kills->text(), "3");

    // Going inactive and active again counts as a new opening. It sets EndLevel once more and
    // reads the kill count afresh, now 9.
    rig->level.win->setActive(false);
    rig->level.win->setActive(true);
    EXPECT_EQ(key(w, keys::EndLevel), 1);
    EXPECT_EQ(rig->winPanel->Kills->text(), "9");
}

// The player's death clears a running bullet time, so the lose panel's own second of
// it starts afresh; with bullet time switched off it ends at once without slowing the
// game.
TEST(FinalAfterDeathTest, TheLosePanelsBulletTimeStartsAfreshAfterDeath) {
    struct Case {
        const char* name;
        bool bulletTimeOn;
    };
    const Case cases[] = {{"bullet time on", true}, {"bullet time switched off", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        setKey(w, keys::focus, 1);
        setKey(w, keys::Level, 1);
        setKey(w, keys::playads2, 1);
        setKey(w, keys::SurvivalMode, 1);
        ResultLevel rig(w);
        w.frames(3);
        FPSPlayer& player = *rig.level.fpsPlayer;
        // Set after the level has started and before the damage, so both the player's own bullet
        // time and the panel's run under this setting.
        player.allowBulletTime = c.bulletTimeOn;
        if (c.bulletTimeOn) {
            // A long bullet time of the player's own is running when the player dies.
            player.ActivateBulletTime(100);
            w.seconds(1);
            ASSERT_TRUE(player.bulletTimeActive);
            ASSERT_LT(w.time().timeScale(), 1);
        }

        player.ApplyDamage(250, nullptr, false);
        EXPECT_FALSE(player.bulletTimeActive) << "death clears the running bullet time";
        // The lose panel comes some time after the death, so the loop runs until it is active. The
        // limit of 60 * 20 = 1200 frames keeps a panel that fails to open from hanging the test,
        // and the assertion after it reports the failure.
        for (int frame = 0; frame < 60 * 20 && !rig.level.lose->activeSelf(); ++frame) w.frames(1);
        ASSERT_TRUE(rig.level.lose->activeSelf());
        EXPECT_EQ(key(w, keys::EndLevel), 1);
        // Expected in both cases: with bullet time switched off the flag still goes up. What
        // differs is the time scale, which must then stay at 1.
        EXPECT_TRUE(player.bulletTimeActive) << "the panel's own second of bullet time";

        // The lowest scale is collected frame by frame. A slowdown that came and went would be
        // invisible to the check at the end, where the scale is back at 1 in either case.
        double lowestScale = w.time().timeScale();
        for (int frame = 0; frame < 60 * 6; ++frame) {
            w.frames(1);
            lowestScale = std::min(lowestScale, w.time().timeScale());
        }
        // If the death had left the hundred seconds running, the flag would still be set after
        // these 360 frames.
        EXPECT_FALSE(player.bulletTimeActive) << "one second, not the rest of the player's hundred";
        EXPECT_DOUBLE_EQ(w.time().timeScale(), 1);
        if (!c.bulletTimeOn) {
            EXPECT_DOUBLE_EQ(lowestScale, 1) << "switched off: the game is not slowed";
        }
    }
}

TEST(FinalLinesTest, TheTimeLineShowsWholeMinutesAndSeconds) {
    struct Case {
        float elapsed;
        const char* expected;
    };
    // Fractions are cut off, not rounded: 59.99 gives 00:59 and 600.5 gives 10:00. Minutes are not
    // folded into hours, so 6001 = 100 * 60 + 1 gives 100:01.
    const Case cases[] = {{125, "02:05"}, {0, "00:00"}, {59.99f, "00:59"}, {600.5f, "10:00"}, {6001, "100:01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        TestWorld w;
        // The tracker's object stays inactive: only its elapsed time is read.
        GameObject* tracker = w.make("DinoCounter");
        tracker->setActive(false);
        tracker->addComponent<DinosaurCount>()->Timepositive = c.elapsed;
        GameObject* panel = w.make("Win");
        // The component is added while the panel is inactive, so its fields are set before the
        // activation below opens it. Only the tracker and the time line are filled in; the opening
        // has to manage with the other references empty.
        panel->setActive(false);
        auto* f = panel->addComponent<Final>();
        f->Dinocounter = tracker;
        f->TimeText = w.make("Time")->addComponent<Text>();
        panel->setActive(true);
        EXPECT_EQ(f->TimeText->text(), c.expected);
    }
}

// ---------------------------------------------------------------------------------
// Buttons

/// A bare panel of the given kind on an active object, every scene defined.
Final* makeBarePanel(TestWorld& w, bool isWin) {
    defineFlowScenes(w);
    // The tests start from a scene that no button leads to, so any change of the active scene is
    // visible.
    w.defineScene("Result", [](SceneBuild& s) { s.make("Level"); });
    w.loadScene("Result");
    GameObject* panel = w.make(isWin ? "Win" : "Lose");
    panel->setActive(false);
    auto* f = panel->addComponent<Final>();
    f->win = isWin;
    f->lose = !isWin;
    // Both kinds get all three buttons, active from the start, so a test can tell which ones Final
    // hides and which it leaves alone.
    f->win1button = w.make("Next");
    f->lose1button = w.make("Retry");
    f->lose2button = w.make("Back");
    // This opens the panel, and the store writes of the opening happen here. Tests therefore seed
    // their keys and create StoreWrites after this function, or those writes would mix with the
    // ones they check.
    panel->setActive(true);
    return f;
}

// One press of Next: the level, map and mode flags in the store beforehand, and the level and map
// expected afterwards.
struct NextCase {
    const char* name;
    int level, map;
    int survival, nonStop, assault;
    int expectedLevel;
    int expectedMap;  // -1: any of 0..5
};

class FinalNextTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(FinalNextTest, NextRaisesTheLevelPicksTheMapAndOpensItsScene) {
    const NextCase& c = GetParam();
    TestWorld w;
    Final* f = makeBarePanel(w, true);
    // Without this key Next would go to the mode selection instead of the next level.
    setKey(w, keys::playads2, 1);
    setKey(w, keys::Level, c.level);
    setKey(w, keys::Map, c.map);
    setKey(w, keys::SurvivalMode, c.survival);
    setKey(w, keys::NonStopMode, c.nonStop);
    setKey(w, keys::Assault, c.assault);
    // FREEMODE and the slowed time scale are set on purpose, so that the test can see the press
    // clear the one and the scene change reset the other.
    setKey(w, keys::FREEMODE, 1);
    w.time().setTimeScale(0.35);

    f->NextLevel();
    EXPECT_FALSE(f->win1button->activeSelf());
    EXPECT_EQ(key(w, keys::Level), c.expectedLevel);
    EXPECT_EQ(key(w, keys::FREEMODE), 0);
    const int map = key(w, keys::Map);
    if (c.expectedMap >= 0) {
        EXPECT_EQ(map, c.expectedMap);
    } else {
        EXPECT_GE(map, 0);
        EXPECT_LE(map, 5);
    }
    w.frames(3);
    EXPECT_DOUBLE_EQ(w.time().timeScale(), 1);
    // Stops here if the map is negative, because it indexes levelScenes next.
    ASSERT_GE(map, 0);
    EXPECT_EQ(activeScene(w), levelScenes[map]) << "straight into the level, no loading scene";
}

// In a normal run the next level skips multiples of ten: 9 gives 11, 19 gives 21, 59 gives 61. The
// map follows the tens of the new level: 6 is on map 0, 11 on 1, 21 on 2, 42 on 4, and above 60 it
// is drawn from 0 to 5. Assault adds one without skipping, so 9 gives 10, and keeps its map.
// Non-stop and survival also add one but draw a map.
INSTANTIATE_TEST_SUITE_P(Final, FinalNextTest,
                         ::testing::Values(NextCase{"normal9SkipsTheFreeSlot", 9, 0, 0, 0, 0, 11, 1},
                                           NextCase{"normal5StaysInTheHouse", 5, 0, 0, 0, 0, 6, 0},
                                           NextCase{"normal19MovesToTheSupermarket", 19, 1, 0, 0, 0, 21, 2},
                                           NextCase{"normal41", 41, 4, 0, 0, 0, 42, 4},
                                           NextCase{"normal59GoesToARandomMap", 59, 5, 0, 0, 0, 61, -1},
                                           NextCase{"normal61StaysRandom", 61, 2, 0, 0, 0, 62, -1},
                                           NextCase{"assaultStaysOnItsMap", 3, 7, 0, 0, 1, 4, 7},
                                           NextCase{"assault9DoesNotSkip", 9, 6, 0, 0, 1, 10, 6},
                                           NextCase{"horrorStaysOnMap12", 1, 12, 0, 0, 1, 2, 12},
                                           NextCase{"totalDestructionAbove60", 64, 10, 0, 0, 1, 65, 10},
                                           NextCase{"nonStopDrawsAMap", 9, 3, 0, 1, 0, 10, -1},
                                           NextCase{"survivalDrawsAMap", 4, 2, 1, 0, 0, 5, -1}),
                         [](const ::testing::TestParamInfo<NextCase>& p) { return std::string(p.param.name); });

TEST(FinalNextTest, RandomMapsVaryAcrossSeeds) {
    std::vector<int> seen(6, 0);
    // Every seed from 1 to 60 gets its own world, so the draws are the same on each run of the
    // test. All six maps have to turn up at least once, which a fixed or too narrow draw would not
    // manage.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        TestWorldOptions options;
        options.seed = seed;
        TestWorld w(options);
        Final* f = makeBarePanel(w, true);
        setKey(w, keys::playads2, 1);
        setKey(w, keys::Level, 59);
        // NextLevel2 is expected to draw the map by the same rule as NextLevel: level 59 goes past
        // 60, so the map is random.
        f->NextLevel2();
        const int map = key(w, keys::Map);
        ASSERT_GE(map, 0);
        ASSERT_LE(map, 5);
        ++seen[static_cast<std::size_t>(map)];
    }
    for (int m = 0; m < 6; ++m) EXPECT_GT(seen[static_cast<std::size_t>(m)], 0) << "map " << m;
}

TEST(FinalNextTest, TheMapIsWrittenForEachBlockOfTenLevelsPassed) {
    TestWorld w;
    Final* f = makeBarePanel(w, true);
    setKey(w, keys::playads2, 1);
    setKey(w, keys::Level, 27);  // next is 28, past the blocks of 10 and 20
    // Created after the keys are seeded, so the list holds what the press writes and not the
    // test's own setup.
    StoreWrites writes(w);
    f->NextLevel();
    std::vector<int> maps;
    for (const auto& [k, v] : writes.all())
        if (k == keys::Map) maps.push_back(v);
    // Level 28 is past 10, which writes map 1, and past 20, which writes map 2 over it. The last
    // write decides, so their order matters.
    EXPECT_EQ(maps, (std::vector<int>{1, 2}));
}

TEST(FinalNextTest, SurvivalCarriesTheLivingMorvaFiguresIntoTheNextWave) {
    TestWorld w;
    Final* f = makeBarePanel(w, true);
    setKey(w, keys::playads2, 1);
    setKey(w, keys::SurvivalMode, 1);
    setKey(w, keys::Level, 4);
    setKey(w, keys::Morvanumber, 2);
    setKey(w, keys::Morvainitwave, 5);
    f->NextLevel();
    // Morvainitwave takes the value of Morvanumber: the 2 replaces the 5 and is not added to it.
    EXPECT_EQ(key(w, keys::Morvainitwave), 2);
    EXPECT_EQ(key(w, keys::Level), 5);
}

TEST(FinalNextTest, WithoutAMenuRunSinceTheStoreWasMadeNextGoesToTheModeSelection) {
    TestWorld w;
    Final* f = makeBarePanel(w, true);
    setKey(w, keys::Level, 3);
    StoreWrites writes(w);
    f->NextLevel();
    // With playads2 never stored, the press writes these two keys and nothing else. It also sets
    // playads2 to 1, which is the value the other Next tests need to reach a level.
    EXPECT_EQ(writes.all(), (Writes{{"playads2", 1}, {"EndLevel", 1}}));
    w.frames(2);
    EXPECT_EQ(activeScene(w), "Menuselect");
    // The level is still 3, so this press did not count as progress.
    EXPECT_EQ(key(w, keys::Level), 3);
}

TEST(FinalButtonsTest, RetryClearsTheOutcomeAndReplaysTheSameMapThroughLoading) {
    TestWorld w;
    Final* f = makeBarePanel(w, false);
    setKey(w, keys::Map, 2);
    setKey(w, keys::Level, 23);
    setKey(w, keys::EndLevel, 1);
    // The game may be stopped when Retry is pressed. The scale has to be back at 1 in the Loading
    // scene, as the checks below show.
    w.time().setTimeScale(0);
    StoreWrites writes(w);

    f->Retry();
    EXPECT_FALSE(f->lose1button->activeSelf());
    EXPECT_FALSE(f->lose2button->activeSelf());
    // Clearing EndLevel is the only write: map and level stay as stored, which is how Loading
    // comes back to the same place.
    EXPECT_EQ(writes.all(), (Writes{{"EndLevel", 0}}));
    w.frames(1);
    EXPECT_EQ(activeScene(w), "Loading");
    EXPECT_DOUBLE_EQ(w.time().timeScale(), 1);
    w.seconds(1.5);
    // Map 2 leads to Supermarket.
    EXPECT_EQ(activeScene(w), "Supermarket");
    EXPECT_EQ(key(w, keys::Level), 23);
}

TEST(FinalButtonsTest, BackClearsTheRunAndReachesTheModeSelectionThroughLoading) {
    TestWorld w;
    Final* f = makeBarePanel(w, false);
    setKey(w, keys::Map, 7);
    setKey(w, keys::Assault, 1);
    setKey(w, keys::Alien1, 1);
    setKey(w, keys::SurvivalMode, 1);
    StoreWrites writes(w);

    f->BackMenu();
    EXPECT_FALSE(f->lose1button->activeSelf());
    EXPECT_FALSE(f->lose2button->activeSelf());
    // The whole list is compared, in order, so an added, dropped or moved write shows up here.
    // Keys are written even when they were never set, as with Easy1 and Robot1.
    EXPECT_EQ(writes.all(), (Writes{{"ExitMenu", 1},
                                    {"EndLevel", 0},
                                    {"FREEMODE", 0},
                                    {"NonStopMode", 0},
                                    {"SurvivalMode", 0},
                                    {"Morvanumber", 0},
                                    {"Easy1", 0},
                                    {"Robot1", 0},
                                    {"Morva1", 0}}));
    EXPECT_EQ(key(w, keys::Assault), 1) << "left for the next menu start";
    EXPECT_EQ(key(w, keys::Alien1), 1);
    w.frames(1);
    EXPECT_EQ(activeScene(w), "Loading");
    w.seconds(1.5);
    // Map 7 is still stored, yet Loading goes to the mode selection and not to that level.
    EXPECT_EQ(activeScene(w), "Menuselect");
}

TEST(FinalButtonsTest, TheWinPanelKeepsItsOwnButtonsOnRetryAndBack) {
    TestWorld w;
    Final* f = makeBarePanel(w, true);
    // makeBarePanel gives the win panel a retry button too, so there is something here that Retry2
    // could wrongly hide.
    f->Retry2();
    EXPECT_TRUE(f->lose1button->activeSelf()) << "only the lose panel hides retry and back";
    EXPECT_TRUE(f->win1button->activeSelf());
}

// ---------------------------------------------------------------------------------
// activatenext

TEST(ActivatenextTest, TheButtonBecomesInteractableOneSecondAfterEachShowing) {
    TestWorld w;
    GameObject* o = w.make("Next");
    o->setActive(false);
    auto* button = o->addComponent<Button>();
    // Switched off by hand, so that the component has something to change.
    button->setInteractable(false);
    o->addComponent<activatenext>();

    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        o->setActive(true);
        // The two waits bracket the second: not yet at 0.9, done by 1.1.
        w.seconds(0.9);
        EXPECT_FALSE(button->interactable());
        w.seconds(0.2);
        EXPECT_TRUE(button->interactable());
        o->setActive(false);
        // Put back by hand before the second round. The button would otherwise still be
        // interactable from the first, and the check at 0.9 seconds would fail.
        button->setInteractable(false);
    }
}

TEST(ActivatenextTest, TheDelayIsInScaledTime) {
    TestWorld w;
    GameObject* o = w.make("Next");
    o->setActive(false);
    auto* button = o->addComponent<Button>();
    button->setInteractable(false);
    o->addComponent<activatenext>();
    // The scale is zero before the object is shown, so the whole wait takes place in stopped time.
    w.time().setTimeScale(0);
    o->setActive(true);
    w.seconds(3);
    EXPECT_FALSE(button->interactable());
    w.time().setTimeScale(1);
    // The delay has not moved during the three stopped seconds, so it needs its full second from
    // here.
    w.seconds(1.1);
    EXPECT_TRUE(button->interactable());
}

}  // namespace
}  // namespace duskfall::test
