/*
 * Checks a WaveManager's run through one wave together with the spawners, the two warm-up displays
 * and the two kill counters it works with. The manager tests put store keys in a TestWorld first,
 * then build a WaveLevel, whose constructor activates the manager last, and then step frames or
 * seconds and read the public fields. Settings reach the manager through the configure callback,
 * which runs before that activation. The last two tests leave the manager out and drive a single
 * WaveText on its own, to pin its wording and its place on the control panel.
 */
#include "game/level/wave_manager.h"

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/enemies/npc_spawner.h"
#include "game/level/warmup_text.h"
#include "game/level/wave_text.h"
#include "platform/media/audio_source.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/game/support/flow_helpers.h"

namespace duskfall::test {
namespace {

/// A level's wave set-up built in code: the control panel, the two HUD templates
/// (each a root display with a second one on a child), two spawners that do not run
/// their own spawn check (so the manager's writes to them stay visible), and the
/// manager with its audio source.
struct WaveLevel {
    // Builds everything in the order the manager needs: panel and templates, spawners, then the
    // manager itself. `configure` may be empty, so it is tested before the call; when given, it
    // sees the defaults already filled in and can override them.
    explicit WaveLevel(TestWorld& world, const std::function<void(WaveManager&)>& configure = {}) : w(world) {
        panel = w.make("ControlPanel");
        Scene& scene = *w->activeScene();

        // The last argument makes this a template rather than a live object. The tests read the
        // manager's own WaveText and WaveText2, not these originals.
        counterTemplate = w->createObjectIn(scene, "KillCounter", nullptr, true);
        counterTemplate->addComponent<Text>();
        counterTemplate->addComponent<WaveText>();
        GameObject* line = w->createObjectIn(scene, "Line", counterTemplate);
        line->addComponent<RectTransform>();
        line->addComponent<Text>();
        // `first` is set on the child only. It tells the two counters apart later: the one with
        // the flag shows the kill line, the root one hides its text.
        line->addComponent<WaveText>()->first = true;

        warmupTemplate = w->createObjectIn(scene, "Warmup", nullptr, true);
        // The two displays get different colours so that a mix-up between tempColor and tempColor2
        // would show in the checks.
        warmupTemplate->addComponent<Text>()->setColor({1, 0.5f, 0, 1});
        warmupTemplate->addComponent<WarmupText>();
        GameObject* second = w->createObjectIn(scene, "Warmup2", warmupTemplate);
        second->addComponent<Text>()->setColor({0, 0, 1, 1});
        second->addComponent<WarmupText>();

        for (int i = 0; i < 2; ++i) {
            auto* s = w.make(i == 0 ? "SpawnerA" : "SpawnerB")->addComponent<NPCSpawner>();
            s->setEnabled(false);
            // Index i here lines up with entry i of NpcCounts and NpcDelay in the wave row below.
            spawners.push_back(s);
        }

        GameObject* o = w.make("WaveManager");
        // Kept inactive until every field is filled, so the manager does not start with missing
        // templates, spawners or waves.
        o->setActive(false);
        source = o->addComponent<AudioSource>();
        // Starts at 1, so a later reading of 0 proves that the manager changed it.
        source->setSpatialBlend(1);
        manager = o->addComponent<WaveManager>();
        manager->waveGuiObj = counterTemplate;
        manager->warmupGuiObj = warmupTemplate;
        manager->NpcSpawners = {spawners[0], spawners[1]};
        NpcWave row;
        // One entry per spawner: A gets 3 NPCs with delay 7, B gets 4 with delay 9, which makes 3
        // + 4 = 7 for the whole wave.
        row.NpcCounts = {3, 4};
        row.NpcDelay = {7, 9};
        manager->waves = {row};
        // The times stepped in the wave start test are built on these 2 seconds; a change here
        // moves zero and the fade with it.
        manager->warmupTime = 2;
        if (configure) configure(*manager);
        o->setActive(true);
    }

    TestWorld& w;
    GameObject* panel = nullptr;
    GameObject* counterTemplate = nullptr;
    GameObject* warmupTemplate = nullptr;
    std::vector<NPCSpawner*> spawners;
    AudioSource* source = nullptr;
    WaveManager* manager = nullptr;
};

// Puts stale values in the store and the spawners first, so each reset has something to overwrite
// and cannot pass by default.
TEST(WaveManagerTest, LevelStartResetsTheScoreAndConfiguresEverySpawnerFromTheFirstRow) {
    TestWorld w;
    w.setInt(keys::Level, 4);
    w.setInt(keys::EndLevel, 1);
    w.setInt(keys::GoldLevel, 300);
    WaveLevel level(w);
    // Written after the manager was activated but before a frame has run, so the checks below hold
    // only if the spawners are set up during that frame.
    for (NPCSpawner* s : level.spawners) {
        s->huntPlayer = true;
        s->spawnedNpcAmt = 6;
        s->unlimitedSpawning = true;
    }
    w.frames(1);

    WaveManager& m = *level.manager;
    EXPECT_EQ(w.getInt(keys::EndLevel), 0);
    EXPECT_EQ(w.getInt(keys::GoldLevel), 0);
    EXPECT_EQ(m.killzombies, 20);
    EXPECT_EQ(m.waveNumber, 1);
    EXPECT_EQ(m.killedNpcs, 0);
    // The sum over the spawners of the first row, 3 + 4.
    EXPECT_EQ(m.NpcsToSpawn, 7);
    EXPECT_FLOAT_EQ(level.source->spatialBlend(), 0) << "the manager's source is 2D";

    const int counts[] = {3, 4};
    const float delays[] = {7, 9};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const NPCSpawner& s = *level.spawners[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.NpcsToSpawn, counts[i]);
        EXPECT_FLOAT_EQ(s.spawnDelay, delays[i]);
        // The ordinary limit; this wave is not an alien one, so the limit of 1 does not apply.
        EXPECT_EQ(s.maxActiveNpcs, 10);
        EXPECT_TRUE(s.pauseSpawning);
        EXPECT_EQ(s.spawnedNpcAmt, 0);
        EXPECT_FALSE(s.huntPlayer);
        EXPECT_FALSE(s.unlimitedSpawning);
    }

    // The HUD copies: the counters know the kill number, the displays the countdown.
    ASSERT_TRUE(m.WaveText);
    ASSERT_TRUE(m.WaveText2);
    // Two separate components are needed: one from the root of the copied counter, one from its
    // child.
    EXPECT_NE(m.WaveText.get(), m.WaveText2.get());
    EXPECT_TRUE(m.WaveText2->first);
    EXPECT_EQ(m.WaveText->waveGui3, 20);
    EXPECT_EQ(m.WaveText2->waveGui3, 20);
    ASSERT_TRUE(m.WarmupText);
    ASSERT_TRUE(m.WarmupText2);
    EXPECT_EQ(m.tempColor, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(m.tempColor2, (Color{0, 0, 1, 1}));
    // A range, not an exact value: one frame of the 2 second countdown has already gone by.
    EXPECT_LE(m.WarmupText->warmupTime, 2);
    EXPECT_GT(m.WarmupText->warmupTime, 1.9f);
}

// `withSound` decides whether the manager gets a start clip at all, and `robotWave` sets its robot
// flag. The four combinations show which effects depend on the clip.
struct WaveStartCase {
    const char* name;
    bool withSound;
    bool robotWave;
};

class WaveStartTest : public ::testing::TestWithParam<WaveStartCase> {};

// Follows one wave along a single time line, with zero at 2 s: checks at 1.5 s (before the start),
// 2.1 s (just started), 4.6 s (display still up) and 6.1 s (display gone).
TEST_P(WaveStartTest, TheCountdownStartsTheWaveAndTheDisplayFadesAfterwards) {
    const WaveStartCase& c = GetParam();
    TestWorld w;
    const AudioClip* clip = makeClip(w, "waveStart");
    WaveLevel level(w, [&](WaveManager& m) {
        if (c.withSound) m.waveStartFx = clip;
        m.robot = c.robotWave;
    });
    WaveManager& m = *level.manager;

    // About 0.5 s of the countdown is left, so neither the displays nor the audio source may have
    // reacted yet.
    w.seconds(1.5);
    ASSERT_GT(m.countDown, 0);
    EXPECT_FALSE(m.WarmupText->waveBegins);
    EXPECT_TRUE(level.source->plays().empty());

    w.seconds(0.6);  // past zero
    ASSERT_LE(m.countDown, 0);
    // The displays keep following the countdown below zero, rather than stopping at 0.
    EXPECT_FLOAT_EQ(m.WarmupText->warmupTime, m.countDown);
    EXPECT_FLOAT_EQ(m.WarmupText2->warmupTime, m.countDown);
    // Passing zero is not enough to release the spawners: without a start clip they stay paused
    // and the displays are not told that the wave began.
    for (const NPCSpawner* s : level.spawners) EXPECT_EQ(s->pauseSpawning, !c.withSound);
    for (const auto& display : {m.WarmupText, m.WarmupText2}) {
        EXPECT_EQ(display->waveBegins, c.withSound);
        // The robot flag reaches the displays together with the start of the wave, so a robot wave
        // without a clip leaves it false.
        EXPECT_EQ(display->robot, c.withSound && c.robotWave);
    }
    if (c.withSound) {
        ASSERT_EQ(level.source->plays().size(), 1u);
        EXPECT_EQ(level.source->plays()[0].clip, "waveStart");
        EXPECT_FLOAT_EQ(level.source->plays()[0].volume, 1);
        EXPECT_FLOAT_EQ(level.source->plays()[0].spatialBlend, 0);
    } else {
        EXPECT_TRUE(level.source->plays().empty());
    }

    // 2.75 s past zero the fade begins; it takes a second of alpha.
    GameObject* first = &m.WarmupText->gameObject();
    GameObject* second = &m.WarmupText2->gameObject();
    // 2.1 + 2.5 = 4.6 s in all, about 2.6 s past zero and so just short of the fade.
    w.seconds(2.5);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    // Now about 4.1 s past zero. The fade runs from 2.75 to about 3.75, so both alphas are used up
    // and the objects are switched off.
    w.seconds(1.5);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_LE(m.tempColor.a, 0);
    EXPECT_LE(m.tempColor2.a, 0);
    // The flag is down at the end in every case, so it is the play count below that shows the
    // sound was not started a second time.
    EXPECT_FALSE(m.fxPlayed);
    EXPECT_EQ(level.source->plays().size(), c.withSound ? 1u : 0u) << "one wave, one start sound";
}

// The case names become part of the test names, and GoogleTest accepts only letters, digits and
// underscores there; they must also be unique.
INSTANTIATE_TEST_SUITE_P(WaveManager, WaveStartTest,
                         ::testing::Values(WaveStartCase{"sound", true, false},
                                           WaveStartCase{"soundRobotWave", true, true},
                                           WaveStartCase{"noSound", false, false},
                                           WaveStartCase{"noSoundRobotWave", false, true}),
                         [](const ::testing::TestParamInfo<WaveStartCase>& p) { return std::string(p.param.name); });

// The hold is measured from startTime. With it set to the current time, 2.9 s leaves the countdown
// untouched at 10, while 3.5 s has let it run for about half a second.
TEST(WaveManagerTest, TheCountdownHoldsForThreeSecondsAfterStartTime) {
    struct Case {
        const char* name;
        bool holdFromSceneStart;
        double after;
        bool counting;
    };
    const Case cases[] = {
        {"default start time, after 1 s", false, 1.0, true},
        {"held, after 2.9 s", true, 2.9, false},
        {"held, after 3.5 s", true, 3.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        WaveLevel level(w, [&](WaveManager& m) {
            m.warmupTime = 10;
            // Taken from the world's clock at build time, so the three seconds begin with the
            // level. The other case keeps the default, with which the countdown is already running
            // after 1 s.
            if (c.holdFromSceneStart) m.startTime = static_cast<float>(w.time().time());
        });
        w.seconds(c.after);
        if (c.counting) {
            EXPECT_LT(level.manager->countDown, 10);
            // A loose lower bound: no case runs longer than 3.5 s, and 10 - 3.5 = 6.5 is still
            // above it.
            EXPECT_GT(level.manager->countDown, 6.4f);
        } else {
            EXPECT_FLOAT_EQ(level.manager->countDown, 10);
        }
    }
}

// The limit drops from 10 to 1 only when both conditions meet: the wave is an alien one and one of
// Easy, Easy1, Robot or Robot1 is set. Morva or Alien alone keeps 10, and so does a zombie wave
// with Easy.
TEST(WaveManagerTest, AnAlienWaveWithZombiesOrRobotsChosenKeepsOneLiveNpcPerSpawner) {
    struct Case {
        const char* name;
        bool alienWave;
        std::string_view key;  // set to 1; empty for none
        int expectedLimit;
    };
    const Case cases[] = {
        {"alien wave, nothing chosen", true, {}, 10},  {"alien wave, Easy1", true, keys::Easy1, 1},
        {"alien wave, Robot1", true, keys::Robot1, 1}, {"alien wave, Easy", true, keys::Easy, 1},
        {"alien wave, Robot", true, keys::Robot, 1},   {"alien wave, Morva", true, keys::Morva, 10},
        {"alien wave, Alien", true, keys::Alien, 10},  {"zombie wave, Easy", false, keys::Easy, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        // Stored before the level is built, so the choice is in place when the manager sets the
        // limit.
        if (!c.key.empty()) w.setInt(std::string(c.key), 1);
        WaveLevel level(w, [&](WaveManager& m) { m.alien = c.alienWave; });
        w.frames(1);
        for (const NPCSpawner* s : level.spawners) EXPECT_EQ(s->maxActiveNpcs, c.expectedLimit);
    }
}

TEST(WaveManagerTest, KillsReportedBySpawnersReachBothCountersAndTheVisibleLine) {
    TestWorld w;
    WaveLevel level(w);
    NPCSpawner* spawner = level.spawners[0];
    // Kills travel over this link: the spawner reports an unregistered NPC to the manager, which
    // counts it and passes the total to both counters.
    spawner->WaveManagerComponent = level.manager;
    GameObject* t = makeNpcTemplate(w, "Zombie");
    // Lets the manager do its level start first. That step resets the spawner figures and the kill
    // count, so spawning earlier would mix with the reset.
    w.frames(2);
    spawner->Spawn(t);
    spawner->Spawn(t);
    spawner->UnregisterSpawnedNPC(spawner->Npcs.front().get());
    spawner->UnregisterSpawnedNPC(spawner->Npcs.front().get());
    // Gives the counters time to turn the new total into text.
    w.frames(2);

    WaveManager& m = *level.manager;
    EXPECT_EQ(m.killedNpcs, 2);
    EXPECT_EQ(m.WaveText->waveGui2, 2);
    EXPECT_EQ(m.WaveText2->waveGui2, 2);
    // The child's counter, the one with `first` set, is the one whose text the player sees.
    Text* visible = m.WaveText2->getComponent<Text>();
    EXPECT_EQ(visible->text(), "消灭丧尸: 2");
    EXPECT_TRUE(visible->enabled());
    EXPECT_FALSE(m.WaveText->getComponent<Text>()->enabled()) << "the root counter hides its text";
}

struct KillLineCase {
    const char* name;
    bool robot;
    bool alien;
    int map;
    const char* expected;
};

// The cases fix the order of precedence: robot beats everything, then map 12, then alien, and
// zombies are what remains. So alien on map 12 gives the horror line, but robot and alien together
// on map 12 still give the robot line.
TEST(WaveTextTest, TheLineNamesWhatToKill) {
    const KillLineCase cases[] = {
        {"zombies", false, false, 0, "消灭丧尸: 3"},
        {"aliens", false, true, 8, "消灭外星人: 3"},
        {"horror map", false, false, 12, "消灭恐怖生物: 3"},
        {"aliens on the horror map", false, true, 12, "消灭恐怖生物: 3"},
        {"robots", true, false, 6, "消灭机器人: 3"},
        {"robots ignore map 12", true, false, 12, "消灭机器人: 3"},
        {"robot alien counter", true, true, 12, "消灭机器人: 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.setInt(keys::Map, c.map);
        GameObject* o = w.make("Counter");
        auto* text = o->addComponent<Text>();
        auto* counter = o->addComponent<WaveText>();
        counter->robot = c.robot;
        counter->alien = c.alien;
        counter->first = true;
        // The kill count, which must come out after the colon in each line.
        counter->waveGui2 = 3;
        w.frames(2);
        EXPECT_EQ(text->text(), c.expected);
        EXPECT_EQ(counter->oldWave, -512);
    }
}

// The counter finds its panel without being handed it: the test only makes an object named
// "ControlPanel" and expects the counter to become its child within a frame.
TEST(WaveTextTest, TheVisibleCounterSitsOnTheControlPanelByKind) {
    struct Case {
        const char* name;
        bool robot, alien;
        Vec2 expected;
    };
    const Case cases[] = {
        {"zombies", false, false, {0, 30}},
        {"aliens", false, true, {0, 50}},
        {"robots", true, false, {0, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject* panel = w.make("ControlPanel");
        // Away from the origin, so a local position of zero cannot be confused with a world
        // position of zero.
        panel->transform().setPosition({100, 50, 0});
        GameObject* o = w.make("Counter");
        // Odd position and scale on purpose: both must be back at their neutral values once the
        // counter has moved under the panel.
        o->transform().setPosition({7, 7, 7});
        o->transform().setLocalScale({2, 2, 2});
        auto* rect = o->addComponent<RectTransform>();
        o->addComponent<Text>();
        auto* counter = o->addComponent<WaveText>();
        counter->first = true;
        counter->robot = c.robot;
        counter->alien = c.alien;
        w.frames(1);
        EXPECT_EQ(o->parent(), panel);
        EXPECT_EQ(o->transform().localPosition(), vec::zero);
        EXPECT_EQ(o->transform().localScale(), vec::one);
        // The offset by kind lives in anchoredPosition alone: for zombies it is {0, 30} while
        // localPosition stays zero.
        EXPECT_EQ(rect->anchoredPosition(), c.expected);
        EXPECT_TRUE(counter->basePanel);
    }
}

}  // namespace
}  // namespace duskfall::test
