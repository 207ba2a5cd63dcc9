/*
 * Checks how a spawner turns templates into live NPCs: when it spawns, how it sets up each brain
 * and its hit points, and how a death frees a place and reaches the wave manager. Some tests run
 * frames and let the spawner's timer work; others hold the timer back with a late spawnTime or a
 * long spawnDelay and call Spawn themselves. Living NPCs are kept in Npcs and the latest one in
 * NPCInstance, while spawnedNpcAmt counts spawns and does not fall when one dies.
 * UnregisterSpawnedNPC takes an NPC off the list and passes the kill to an enabled manager.
 */
#include "game/enemies/npc_spawner.h"

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/level/wave_manager.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_registry.h"
#include "platform/nav/navigation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_registry.h"
#include "tests/game/support/flow_helpers.h"

namespace duskfall::test {
namespace {

// GoogleTest builds a new fixture for each test, so w starts empty every time. Tests that loop
// over cases create a further world per case to keep store keys and counts apart.
class NpcSpawnerTest : public ::testing::Test {
protected:
    /// A spawner at the origin whose five template slots hold `npcTemplate`;
    /// `configure` runs after its creation (which resets `spawnTime`).
    NPCSpawner* makeSpawner(GameObject* npcTemplate, const std::function<void(NPCSpawner&)>& configure = {}) {
        auto* s = w->createObject("Spawner")->addComponent<NPCSpawner>();
        // With all five slots equal, it does not matter which one the spawner picks.
        s->NpcObjects.assign(5, npcTemplate);
        if (configure) configure(*s);
        return s;
    }

    /// Runs frames until the spawner has made `count` NPCs (at most `limitSeconds`).
    void runUntilSpawned(NPCSpawner& s, int count, double limitSeconds) {
        // Running out of time is not reported as a failure, so callers must check the count
        // themselves. The count is of spawns made, not of NPCs still alive.
        const double end = w.time().time() + limitSeconds;
        while (s.spawnedNpcAmt < count && w.time().time() < end) w.frames(1);
    }

    TestWorld w;
};

TEST_F(NpcSpawnerTest, AwakeMakesTheBoxATriggerOnTheIgnoreRaycastLayer) {
    GameObject* o = w->createObject("Spawner");
    // While the object is inactive the spawner has not woken, so the 5 written below is in place
    // first and Awake must overwrite it.
    o->setActive(false);
    auto* box = o->addComponent<BoxCollider>();
    auto* s = o->addComponent<NPCSpawner>();
    s->spawnTime = 5;
    o->setActive(true);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(o->layer(), 2);
    // So far in the past that the delay is already over at the first check: -1024 + 30 lies before
    // time 0.
    EXPECT_FLOAT_EQ(s->spawnTime, -1024);
}

TEST_F(NpcSpawnerTest, SpawnsAtOnceThenEveryDelayUntilFullAndRefillsOnlyAfterADeathAndTheDelay) {
    NPCSpawner* s = makeSpawner(makeNpcTemplate(w, "Zombie"));
    w.frames(1);
    ASSERT_EQ(s->spawnedNpcAmt, 1) << "the first check spawns at once";

    // The first spawn comes at about 0 s and the tenth after nine delays, at about 270 s, so a
    // limit of 301 s leaves one delay to spare.
    runUntilSpawned(*s, 10, 10 * 30 + 1);
    ASSERT_EQ(s->spawnedNpcAmt, 10);
    const double tenth = w.time().time();
    EXPECT_GT(tenth, 9 * 30.0) << "one spawn per 30 s";

    // Full: no 11th however long we wait.
    w.seconds(45);
    EXPECT_EQ(s->spawnedNpcAmt, 10);
    EXPECT_TRUE(s->pauseSpawning);

    // A death frees a place; 30 s have long passed since the 10th, so the 11th comes
    // with the next frame.
    s->UnregisterSpawnedNPC(s->Npcs.front().get());
    w.frames(1);
    EXPECT_FALSE(s->pauseSpawning);
    EXPECT_EQ(s->spawnedNpcAmt, 11);
    // One was taken off and one added: ten alive again, although eleven have been made.
    EXPECT_EQ(s->Npcs.size(), 10u);
    EXPECT_GE(w.time().time() - tenth, 30.0);
}

TEST_F(NpcSpawnerTest, AnEarlyDeathStillWaitsForTheDelayAfterTheLastSpawn) {
    NPCSpawner* s = makeSpawner(makeNpcTemplate(w, "Zombie"));
    runUntilSpawned(*s, 10, 10 * 30 + 1);
    ASSERT_EQ(s->spawnedNpcAmt, 10);
    const double tenth = w.time().time();

    s->UnregisterSpawnedNPC(s->Npcs.back().get());
    // 29 s falls just short of the 30 s delay; the 1.5 s that follow bring it to 30.5. The delay
    // runs from the last spawn, not from the death.
    w.seconds(29);
    EXPECT_EQ(s->spawnedNpcAmt, 10) << "the delay has not passed";
    w.seconds(1.5);
    EXPECT_EQ(s->spawnedNpcAmt, 11);
    EXPECT_GE(w.time().time() - tenth, 30.0);
}

// Expected hit points for one mix of difficulty and kind. The templates hold 500, a value that no
// difficulty yields, so 500 in the result means that the spawner left it alone.
struct HitPointCase {
    const char* name;
    int difficulty;
    bool robot, alien, swat;
    float expected;
};

TEST_F(NpcSpawnerTest, HitPointsFollowDifficultyAndKind) {
    const HitPointCase cases[] = {
        {"zombie, difficulty 0", 0, false, false, false, 200000},
        {"zombie, difficulty 1", 1, false, false, false, 1000000},
        {"zombie, difficulty 2", 2, false, false, false, 2000000},
        {"alien, difficulty 3", 3, false, true, false, 3000000},
        {"robot keeps its template's", 2, true, false, false, 500},
        {"robot alien counts as ordinary", 0, true, true, false, 200000},
        {"swat keeps its template's", 3, false, false, true, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.setInt(keys::Difficulty, c.difficulty);
        GameObject* t = makeNpcTemplate(world, "Npc", 500, [&](AI& ai) {
            ai.robot = c.robot;
            ai.alien = c.alien;
            ai.swat = c.swat;
        });
        auto* s = world.make("Spawner")->addComponent<NPCSpawner>();
        // No frame has run, so this is the only spawn, and the hit points checked below were
        // already set when Spawn returned.
        s->Spawn(t);
        ASSERT_TRUE(s->NPCInstance);
        auto* health = s->NPCInstance->getComponent<CharacterDamage>();
        ASSERT_NE(health, nullptr);
        EXPECT_FLOAT_EQ(health->hitPoints, c.expected);
    }
}

TEST_F(NpcSpawnerTest, SpawnConfiguresTheBrainAndPlacesItAtTheSpawner) {
    GameObject* route = w.make("Route");
    w.make("P1", route);
    w.make("P2", route);
    // The template's faction, patrol and watch settings are the opposite of what the checks
    // expect, so each must have been changed by the spawner.
    GameObject* swatTemplate = makeNpcTemplate(w, "Swat", 40, [](AI& ai) {
        ai.swat = true;
        ai.factionNum = 1;
        ai.walkOnPatrol = true;
        ai.standWatch = true;
    });
    NPCSpawner* s = makeSpawner(swatTemplate, [&](NPCSpawner& sp) {
        // Time 0 plus a delay of 1000 s keeps the timer from spawning during the test.
        sp.spawnTime = 0;  // only the explicit spawn below
        sp.spawnDelay = 1000;
        sp.waypointGroup = &route->transform();
        sp.firstWaypoint = 2;
    });
    s->transform().setPosition({3, 0, 4});
    s->transform().setEulerAngles({0, 90, 0});

    s->Spawn(swatTemplate);
    ASSERT_TRUE(s->NPCInstance);
    AI* brain = s->NPCInstance->getComponent<AI>();
    ASSERT_NE(brain, nullptr);
    ASSERT_EQ(s->Npcs.size(), 1u);
    EXPECT_EQ(s->Npcs[0].get(), brain);
    EXPECT_EQ(brain->NPCSpawnerComponent.get(), s);
    EXPECT_EQ(brain->factionNum, 2) << "swat joins faction 2";
    EXPECT_TRUE(brain->spawned);
    EXPECT_EQ(brain->waypointGroup.get(), &route->transform());
    EXPECT_EQ(brain->firstWaypoint, 2);
    EXPECT_FALSE(brain->walkOnPatrol);
    EXPECT_FALSE(brain->standWatch);
    EXPECT_FALSE(brain->huntPlayer);
    EXPECT_EQ(s->spawnedNpcAmt, 1);
    // A direct Spawn also restarts the delay, just as a timed one does.
    EXPECT_FLOAT_EQ(s->spawnTime, static_cast<float>(w.time().time()));
    const Vec3 p = s->NPCInstance->transform().position();
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.z, 4, 1e-4);
    EXPECT_NEAR(s->NPCInstance->transform().eulerAngles().y, 90, 1e-3);
}

TEST_F(NpcSpawnerTest, ASpawnedNpcIsStartedOnceIntoTheSpawnersBehaviour) {
    installPhysics(w.engine());
    installNavigation(w.engine());
    GameObject* floor = w.make("Floor");
    // The box is 1 thick and centred at -0.5, so its top lies at y = 0, level with the spawner and
    // the waypoint. It must exist before the bake, which builds the mesh from it.
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({40, 1, 40});
    ASSERT_TRUE(w->module<Navigation>().bake());
    GameObject* route = w.make("Route");
    w.make("P1", route)->transform().setPosition({10, 0, 0});

    // The template would stand watch by itself; the spawner sends it on its route.
    // The agent comes first, so it is on the mesh when the brain sets itself up.
    GameObject* t = w->createObjectIn(*w->activeScene(), "Zombie", nullptr, /*asTemplate=*/true);
    t->addComponent<NavMeshAgent>();
    t->addComponent<CharacterDamage>();
    t->addComponent<AI>()->standWatch = true;
    // spawnTime is left alone here, so the first frame spawns by the timer, and the long delay
    // keeps that NPC the only one.
    NPCSpawner* s = makeSpawner(t, [&](NPCSpawner& sp) {
        sp.waypointGroup = &route->transform();
        sp.spawnDelay = 1000;
    });
    w.frames(2);
    ASSERT_EQ(s->Npcs.size(), 1u);
    AI& brain = *s->Npcs[0];
    EXPECT_TRUE(w->isRoutineRunning(brain, "Patrol"));
    // A StandWatch routine here would mean that the brain had started with the template's settings
    // before the spawner changed them.
    EXPECT_FALSE(w->isRoutineRunning(brain, "StandWatch"));
    EXPECT_FALSE(w->isRoutineRunning(brain, "AttackTarget"));
}

TEST_F(NpcSpawnerTest, EachSpawnStartsTheBrainOnce) {
    // Without a navigation mesh every start of a brain says so once.
    GameObject* t = makeNpcTemplate(w, "Zombie");
    // A last spawn set far in the future blocks the timer. It holds only until the first direct
    // Spawn, which sets spawnTime to the current time; from then on spawnDelay applies.
    NPCSpawner* s = makeSpawner(t, [](NPCSpawner& sp) { sp.spawnTime = 1e9f; });
    s->Spawn(t);
    s->Spawn(t);
    int starts = 0;
    for (const std::string& line : w.logLines())
        if (line.find("NPC can't find Navmesh") != std::string::npos) ++starts;
    // Two spawns give two lines, one start each; a brain started both on creation and by the
    // spawner would give four.
    EXPECT_EQ(starts, 2);
}

TEST_F(NpcSpawnerTest, AHuntingSpawnerMakesHunters) {
    GameObject* t = makeNpcTemplate(w, "Zombie");
    NPCSpawner* s = makeSpawner(t, [](NPCSpawner& sp) { sp.huntPlayer = true; });
    s->Spawn(t);
    ASSERT_TRUE(s->NPCInstance);
    EXPECT_TRUE(s->NPCInstance->getComponent<AI>()->huntPlayer);
}

TEST_F(NpcSpawnerTest, ARobotSpawnerUsesTheAlternatePointAboutHalfTheTime) {
    GameObject* alternate = w.make("Robot2");
    alternate->transform().setPosition({50, 0, 0});
    GameObject* t = makeNpcTemplate(w, "Robot", 500, [](AI& ai) { ai.robot = true; });
    // The template is a robot in both rounds and both spawners have the alternate point, so only
    // the spawner's own flag can make the difference.
    for (bool robotFlag : {true, false}) {
        SCOPED_TRACE(robotFlag ? "robot spawner" : "plain spawner");
        NPCSpawner* s = makeSpawner(t, [&](NPCSpawner& sp) {
            sp.robot = robotFlag;
            sp.robot2 = &alternate->transform();
            sp.spawnTime = 1e9f;  // no spawns of its own
        });
        int atAlternate = 0;
        constexpr int spawns = 200;
        for (int i = 0; i < spawns; ++i) {
            s->Spawn(t);
            // 25 is halfway between the spawner at x = 0 and the alternate point at x = 50.
            if (s->NPCInstance->transform().position().x > 25) ++atAlternate;
        }
        if (robotFlag) {
            // Of 200 spawns, 71 to 129 at the alternate point pass, a wide band around the
            // expected 100.
            EXPECT_GT(atAlternate, spawns * 35 / 100);
            EXPECT_LT(atAlternate, spawns * 65 / 100);
        } else {
            EXPECT_EQ(atAlternate, 0);
        }
    }
}

TEST_F(NpcSpawnerTest, ADeathReportedTwiceIsCountedOnce) {
    auto* manager = w.make("Waves")->addComponent<WaveManager>();
    GameObject* t = makeNpcTemplate(w, "Zombie");
    NPCSpawner* s = makeSpawner(t, [&](NPCSpawner& sp) {
        sp.WaveManagerComponent = manager;
        sp.spawnTime = 1e9f;
    });
    w.frames(1);  // the manager starts its wave (and zeroes its count)
    s->Spawn(t);
    s->Spawn(t);
    // Both brains are fetched before the first report, because removing an entry shifts the list.
    AI* first = s->Npcs[0].get();
    AI* second = s->Npcs[1].get();

    s->UnregisterSpawnedNPC(first);
    s->UnregisterSpawnedNPC(first);
    EXPECT_EQ(manager->killedNpcs, 1);
    ASSERT_EQ(s->Npcs.size(), 1u);
    EXPECT_EQ(s->Npcs[0].get(), second);

    // A null report is accepted and counts as no kill.
    s->UnregisterSpawnedNPC(nullptr);
    EXPECT_EQ(manager->killedNpcs, 1);
}

TEST_F(NpcSpawnerTest, ASpawnedZombieKilledByHitsIsCountedByTheWaveManager) {
    auto* manager = w.make("Waves")->addComponent<WaveManager>();
    GameObject* shooter = w.make("Shooter");
    GameObject* t = makeNpcTemplate(w, "Zombie", 100);
    NPCSpawner* s = makeSpawner(t, [&](NPCSpawner& sp) {
        sp.WaveManagerComponent = manager;
        sp.spawnDelay = 1000;
    });
    w.frames(1);
    ASSERT_EQ(s->Npcs.size(), 1u);
    auto* health = s->NPCInstance->getComponent<CharacterDamage>();
    // Each hit is worth 150 x 1000 points: the first leaves 50000 of 200000 and the second kills.
    // The template's 100 points play no part, since the spawner replaces them.
    auto hit = [&] { health->ApplyDamage(150, {0, 0, 1}, {0, 0, -5}, &shooter->transform(), true, false, nullptr, 0); };

    hit();  // 200000 hit points stand for 200 damage points
    EXPECT_FLOAT_EQ(health->hitPoints, 50000);
    EXPECT_EQ(manager->killedNpcs, 0);
    hit();
    EXPECT_LE(health->hitPoints, 0);
    EXPECT_TRUE(s->Npcs.empty());
    EXPECT_EQ(manager->killedNpcs, 1);
    hit();  // a dead NPC takes no more hits and is not counted again
    EXPECT_EQ(manager->killedNpcs, 1);
}

TEST_F(NpcSpawnerTest, KillsReachTheWaveManagerOnlyWhileItIsEnabled) {
    struct Case {
        const char* name;
        bool withManager;
        bool managerEnabled;
        int expectedKills;
    };
    const Case cases[] = {
        {"enabled manager", true, true, 1},
        {"disabled manager", true, false, 0},
        {"no manager", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        WaveManager* manager = nullptr;
        if (c.withManager) manager = world.make("Waves")->addComponent<WaveManager>();
        // The manager gets a frame while still enabled, so its wave has begun and its count is
        // zeroed before it may be switched off. The spawner is made afterwards and has no frame in
        // which to spawn by itself.
        world.frames(1);
        if (manager) manager->setEnabled(c.managerEnabled);
        GameObject* t = makeNpcTemplate(world, "Zombie");
        auto* s = world.make("Spawner")->addComponent<NPCSpawner>();
        s->WaveManagerComponent = manager;
        s->Spawn(t);
        s->UnregisterSpawnedNPC(s->Npcs.front().get());
        EXPECT_TRUE(s->Npcs.empty()) << "the spawner's own list drops the NPC either way";
        if (manager) {
            EXPECT_EQ(manager->killedNpcs, c.expectedKills);
        }
    }
}

TEST_F(NpcSpawnerTest, AnNpcRemovedWithoutDyingFreesItsPlaceWithoutCountingAKill) {
    auto* manager = w.make("Waves")->addComponent<WaveManager>();
    GameObject* t = makeNpcTemplate(w, "Zombie");
    NPCSpawner* s = makeSpawner(t, [&](NPCSpawner& sp) {
        sp.WaveManagerComponent = manager;
        sp.maxActiveNpcs = 1;
        sp.spawnDelay = 1;
    });
    w.frames(1);
    ASSERT_EQ(s->spawnedNpcAmt, 1);
    // Destroying the object skips UnregisterSpawnedNPC. With room for only one NPC, a second spawn
    // proves that the spawner noticed the empty place, and 1.5 s covers its delay of 1 s.
    w->destroy(s->NPCInstance.get());
    w.seconds(1.5);
    EXPECT_EQ(s->spawnedNpcAmt, 2);
    EXPECT_EQ(manager->killedNpcs, 0);
}

TEST_F(NpcSpawnerTest, DelayupDeactivatesTheParentAfterTenSeconds) {
    GameObject* group = w.make("Group");
    auto* s = w.make("Spawner", group)->addComponent<NPCSpawner>();
    // Keeps the timer quiet while the ten seconds run, as this spawner was given no templates.
    s->spawnTime = 1e9f;
    w->callMethod(*s, "delayup");
    // The checks at 9.5 s and 10.5 s enclose the ten-second wait. It is the parent group that goes
    // inactive, so the spawner needs one.
    w.seconds(9.5);
    EXPECT_TRUE(group->activeSelf());
    w.seconds(1);
    EXPECT_FALSE(group->activeSelf());
}

}  // namespace
}  // namespace duskfall::test
