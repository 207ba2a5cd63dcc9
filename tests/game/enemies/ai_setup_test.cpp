// The brain's set-up on enabling, its registration and spawn roll on creation, and the
// three behaviours SpawnNPC starts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/level/fps_player.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/game/enemies/npc_world.h"

namespace duskfall::test {
namespace {

using ::testing::Contains;
using ::testing::Eq;

// The off-mesh test compares this with whole log lines through Eq, so any change of wording,
// markup or spacing in the brain's message must be repeated here. The two literals join into one
// string, and the space before the first closing quote separates the words.
constexpr char kNoNavMeshLine[] =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
    "navmesh.";

// Counts the log lines that contain the text anywhere, each at most once, so a line that repeats
// it still adds one.
std::size_t countLines(const TestWorld& w, const std::string& text) {
    std::size_t n = 0;
    for (const std::string& line : w.logLines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// ---------------------------------------------------------------------------------
// Walking speed per kind

struct WalkSpeedCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything; each sets at
    // most one kind flag on the brain before its set-up runs.
    void (*kind)(AI&);
    float afterFirst;
    float afterSecond;
};

TEST(AiSetup, WalkSpeedRisesWithTheLevelOnEveryEnablingExceptForBrianMorvaAndSwat) {
    // At level 10 one enabling adds 0.3 to the rising kinds, and the second adds to the first
    // result instead of starting over: 1.3, then 1.6. The three exempt kinds stay at 1.0 both
    // times.
    const WalkSpeedCase cases[] = {
        {"zombie", [](AI&) {}, 1.3f, 1.6f},
        {"robot", [](AI& ai) { ai.robot = true; }, 1.3f, 1.6f},
        {"brian", [](AI& ai) { ai.brian = true; }, 1.0f, 1.0f},
        {"morva", [](AI& ai) { ai.morva = true; }, 1.0f, 1.0f},
        {"swat", [](AI& ai) { ai.swat = true; }, 1.0f, 1.0f},
    };
    for (const WalkSpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        NpcWorld w({.level = 10});
        AI* npc = w.addNpc({.configure = c.kind});
        EXPECT_NEAR(npc->walkSpeed, c.afterFirst, 1e-5);
        // Switching the object off and on runs the enabling step again on the same brain, which is
        // what a respawn from a pool would do to the speed.
        npc->gameObject().setActive(false);
        npc->gameObject().setActive(true);
        EXPECT_NEAR(npc->walkSpeed, c.afterSecond, 1e-5);
    }
}

TEST(AiSetup, ReEnablingReusesTheTwoVoiceSources) {
    NpcWorld w;
    AI* npc = w.addNpc({.configure = [](AI& ai) {
        ai.footStepVol = 0.25f;
        ai.vocalVol = 0.5f;
    }});
    npc->gameObject().setActive(false);
    npc->gameObject().setActive(true);
    const auto sources = npc->gameObject().getComponents<AudioSource>();
    // Two sources after two enablings show that the second one found the existing pair; adding a
    // fresh pair each time would leave four.
    ASSERT_EQ(sources.size(), 2u);
    // The order on the object matters: the first source carries the footsteps and the second the
    // voice.
    EXPECT_EQ(npc->footstepsFx.get(), sources[0]);
    EXPECT_EQ(npc->vocalFx.get(), sources[1]);
    for (AudioSource* s : sources) {
        EXPECT_FLOAT_EQ(s->spatialBlend(), 1);
        EXPECT_FLOAT_EQ(s->maxDistance(), 50);
        EXPECT_EQ(s->rolloffMode(), AudioRolloffMode::Linear);
        EXPECT_FALSE(s->playOnAwake());
    }
    // The two volumes differ on purpose, so sources swapped on re-enabling would fail here even
    // though their other settings are equal.
    EXPECT_FLOAT_EQ(sources[0]->volume(), 0.25f);
    EXPECT_FLOAT_EQ(sources[1]->volume(), 0.5f);
}

TEST(AiSetup, LegacyAnimationClipsAreFoundByNameAndConfigured) {
    NpcWorld w;
    AI* npc = w.addNpc({.configure = [](AI& ai) {
        ai.walkAnimSpeed = 0.5f;
        ai.runAnimSpeed = 1.5f;
        ai.shootAnimSpeed = 2;
    }});
    // The names are filled in by set-up, not by the configure step above. Slots 1 and 5 share the
    // one shoot clip, and slot 6 stays empty.
    EXPECT_EQ(npc->fireAnimName1, "shoot");
    EXPECT_EQ(npc->fireAnimName2, "idle");
    EXPECT_EQ(npc->fireAnimName3, "walk");
    EXPECT_EQ(npc->fireAnimName4, "run");
    EXPECT_EQ(npc->fireAnimName5, "shoot");
    EXPECT_TRUE(npc->fireAnimName6.empty());
    Animation* anim = animationOf(*npc);
    EXPECT_EQ(anim->state("shoot")->wrapMode(), WrapMode::Once);
    EXPECT_FLOAT_EQ(anim->state("shoot")->speed(), 2);
    EXPECT_FLOAT_EQ(anim->state("walk")->speed(), 0.5f);
    EXPECT_FLOAT_EQ(anim->state("run")->speed(), 1.5f);
    for (const char* clip : {"idle", "walk", "run"}) EXPECT_EQ(anim->state(clip)->layer(), -1) << clip;
    // A fragment is enough for a match, and the result is the full clip name. With no match, or no
    // Animation at all, the result is an empty string, so callers need to test for that before
    // playing a clip.
    EXPECT_EQ(AI::FindFirstAnimationContaining(anim, "alk"), "walk");
    EXPECT_EQ(AI::FindFirstAnimationContaining(anim, "Walk"), "");  // ordinal, case-sensitive
    EXPECT_EQ(AI::FindFirstAnimationContaining(nullptr, "walk"), "");
}

TEST(AiSetup, AnAnimatorNpcCopiedFromATemplateIdlesOnTheFlagNamesItWasGiven) {
    // Set-up does not fill the name fields in state-machine mode: the names come with
    // the NPC's data, and a spawner's copy must carry them to its first idle command.
    NpcWorld w;
    AI* templ = w.addNpc({.legacyAnimation = false, .configure = [&](AI& ai) {
                              // A spawned NPC starts no behaviour until SpawnNPC is called, so the
                              // idle flag checked below comes from set-up alone.
                              ai.spawned = true;
                              ai.useAnimator = true;
                              ai.fireAnimName2 = "Stand";
                              ai.fireAnimName3 = "Stroll";
                              ai.fireAnimName4 = "Dash";
                              // The Animator and its flags have to exist before set-up runs,
                              // because set-up already switches the idle flag on.
                              auto* animator = w.world().add<Animator>(&ai.gameObject());
                              for (const char* flag : {"Stand", "Stroll", "Dash"})
                                  animator->addParameter(flag, AnimatorParameterType::Bool);
                          }});
    ASSERT_TRUE(templ->AnimatorComponent->getBool("Stand"));

    GameObject* copyObj = w.engine().instantiate(templ->gameObject());
    AI* copy = copyObj->getComponent<AI>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->fireAnimName2, "Stand");
    EXPECT_EQ(copy->fireAnimName3, "Stroll");
    EXPECT_EQ(copy->fireAnimName4, "Dash");
    // The copy must point at its own Animator. If it kept the template's, the flag checks below
    // would read the template, where "Stand" is already true, and prove nothing.
    ASSERT_EQ(copy->AnimatorComponent.get(), copyObj->getComponent<Animator>());
    EXPECT_TRUE(copy->AnimatorComponent->getBool("Stand"));
    EXPECT_FALSE(copy->AnimatorComponent->getBool("Stroll"));
    EXPECT_FALSE(copy->AnimatorComponent->getBool("Dash"));
}

TEST(AiSetup, GolfCartShowsTheSecondChildOfItsFirstChildAndSkipsAnimation) {
    NpcWorld w;
    AI* cart = w.addNpc({.configure = [&](AI& ai) {
        ai.golfcar = true;
        GameObject* body = w.world().make("Body", &ai.gameObject());
        // Child order is what counts here: Wheel takes index 0 and Driver index 1. Driver starts
        // inactive, so finding it active later shows that set-up switched it on.
        w.world().make("Wheel", body);
        w.world().make("Driver", body)->setActive(false);
    }});
    EXPECT_TRUE(cart->transform().child(0)->child(1)->gameObject().activeSelf());
    EXPECT_TRUE(cart->fireAnimName2.empty());
    EXPECT_FALSE(cart->AnimationComponent);
}

TEST(AiSetup, MorvasCountUpToFiveAndShowTheCountOnTheHud) {
    NpcWorld w({.withPlayerState = true});
    GameObject* hud = w.world().make("MorvaHud");
    // The count is written to the Text on the HUD's first child, so this object has to be child 0.
    w.world().add<Text>(w.world().make("Count", hud));
    hud->setActive(false);
    w.playerState->morvas = hud;

    std::vector<AI*> morvas;
    // Six creations, one more than the cap: the stored number runs 1, 2, 3, 4, 5 and then stays at
    // 5.
    for (int i = 0; i < 6; ++i) {
        morvas.push_back(w.addNpc({.position = {float(i) * 2, 0, 0}, .configure = [&](AI& ai) {
                                       ai.morva = true;
                                       // The health bar is taken by position as the NPC's second
                                       // child, so Head has to be made before Bar.
                                       w.world().make("Head", &ai.gameObject());
                                       w.world().make("Bar", &ai.gameObject());
                                   }}));
        EXPECT_EQ(w.engine().prefs().getInt(keys::Morvanumber), std::min(i + 1, 5));
    }
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_EQ(hud->transform().child(0)->gameObject().getComponent<Text>()->text(), "x5");
    // Outside survival the bar is hidden.
    EXPECT_FALSE(morvas[0]->lifebarobj->activeSelf());
    EXPECT_EQ(morvas[0]->lifebarobj.get(), &morvas[0]->transform().child(1)->gameObject());
}

TEST(AiSetup, SwatHealthBarShowsHitPointsOverHundredAndHidesAtZero) {
    NpcWorld w;
    AI* swat = w.addNpc({.withDamage = true, .initialHitPoints = 80, .configure = [&](AI& ai) {
                             ai.swat = true;
                             w.world().make("Head", &ai.gameObject());
                             // Two lookups by index meet here: Bar is the NPC's second child, and
                             // Fill, which carries the Image, is the second child of Bar.
                             GameObject* bar = w.world().make("Bar", &ai.gameObject());
                             w.world().make("Frame", bar);
                             w.world().add<Image>(w.world().make("Fill", bar));
                         }});
    GameObject* bar = swat->lifebarobj.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->layer(), 14);
    Image* fill = bar->transform().child(1)->gameObject().getComponent<Image>();
    // The bar follows the hit points with time, not at the moment they change, so the world has to
    // run before each reading. Here 80 / 100 gives 0.8.
    w.seconds(0.2);
    EXPECT_NEAR(fill->fillAmount(), 0.8f, 1e-5);
    swat->CharacterDamageComponent->hitPoints = 35;
    w.seconds(0.2);
    EXPECT_NEAR(fill->fillAmount(), 0.35f, 1e-5);
    // The value is written directly, without ApplyDamage, so it is the bar's own update that
    // empties and hides it and not the death handling.
    swat->CharacterDamageComponent->hitPoints = 0;
    w.seconds(0.2);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0);
    EXPECT_FALSE(bar->activeSelf());
}

TEST(AiSetup, MorvaHealthBarRunsOnlyInSurvival) {
    NpcWorld w;
    // The preference must be stored before the NPC is made, since set-up decides then whether the
    // bar is used. Without it the bar is hidden, as the counting test shows.
    w.engine().prefs().setInt(keys::SurvivalMode, 1);
    AI* morva = w.addNpc({.withDamage = true, .initialHitPoints = 60, .configure = [&](AI& ai) {
                              ai.morva = true;
                              w.world().make("Head", &ai.gameObject());
                              GameObject* bar = w.world().make("Bar", &ai.gameObject());
                              w.world().make("Frame", bar);
                              w.world().add<Image>(w.world().make("Fill", bar));
                          }});
    w.seconds(0.2);
    EXPECT_TRUE(morva->lifebarobj->activeSelf());
    EXPECT_EQ(morva->lifebarobj->layer(), 14);
    EXPECT_NEAR(morva->lifebarobj->transform().child(1)->gameObject().getComponent<Image>()->fillAmount(), 0.6f, 1e-5);
}

TEST(AiSetup, MorvaTogglesItsLayerEveryFiveToTenSeconds) {
    NpcWorld w;
    AI* morva = w.addNpc({.configure = [](AI& ai) { ai.morva = true; }});
    EXPECT_EQ(morva->gameObject().layer(), 0);
    w.frames(2);
    EXPECT_EQ(morva->gameObject().layer(), 13);
    // Sets the flag by hand, as if the reaction had already been used, so the loop can watch the
    // cycle clear it.
    morva->shootmorva = true;
    // Within 10 s the next cycle re-arms the breaking reaction.
    bool rearmed = false;
    // 660 frames are 11 s at 60 frames a second, one second more than the longest wait of 10 s.
    // The loop ends as soon as the flag drops.
    for (int i = 0; i < 11 * 60 && !rearmed; ++i) {
        w.frames(1);
        rearmed = !morva->shootmorva;
    }
    EXPECT_TRUE(rearmed);
}

// ---------------------------------------------------------------------------------
// Registration and the spawn roll

TEST(AiSetup, RegistersWithTheNpcManagerOnCreation) {
    NpcWorld w;
    AI* npc = w.addNpc({});
    // Registration belongs to the first frame, not to the enabling that addNpc has already gone
    // through; code that asks the registry earlier won't find the NPC.
    EXPECT_FALSE(w.registry->contains(*npc));
    w.frames(1);
    EXPECT_TRUE(w.registry->contains(*npc));
    EXPECT_EQ(npc->NPCMgrObj.get(), &w.registry->gameObject());
}

TEST(AiSetup, RandomSpawnChanceDestroysAboutThatShareOfNpcs) {
    struct Case {
        float chance;
        int minSurvivors, maxSurvivors;
    };
    // The chance is the share that stays: 1 keeps all 40. For 0.5 the mean is 20 with a standard
    // deviation of about 3.2, so 12 to 28 allows roughly two and a half deviations either way.
    for (const Case c : {Case{1.0f, 40, 40}, Case{0.5f, 12, 28}, Case{0.0f, 0, 1}}) {
        SCOPED_TRACE(c.chance);
        NpcWorld w;
        // A Ref tests false once its object is destroyed, which is how the survivors are counted;
        // raw pointers would dangle.
        std::vector<Ref<GameObject>> npcs;
        for (int i = 0; i < 40; ++i) {
            // Lays the NPCs out in 5 rows of 8, 3 units apart. Number 13 falls in row 1, column 5,
            // at (3, 0, -3).
            const int row = i / 8;
            npcs.emplace_back(&w.addNpc({.position = {float(i % 8) * 3 - 12, 0, float(row) * 3 - 6},
                                         .configure = [&](AI& ai) { ai.randomSpawnChance = c.chance; }})
                                   ->gameObject());
        }
        w.frames(2);
        int survivors = 0;
        for (const auto& npc : npcs) survivors += npc ? 1 : 0;
        EXPECT_GE(survivors, c.minSurvivors);
        EXPECT_LE(survivors, c.maxSurvivors);
    }
}

// ---------------------------------------------------------------------------------
// No navigation mesh

TEST(AiSetup, OffTheMeshTheNpcLogsTheRedLineOncePerSpawnAndStaysInert) {
    NpcWorld w;
    // Asking for a hunt makes inertness visible: a hunter on the mesh gets faction 3, a target and
    // a running AttackTarget routine, and none of these may appear here.
    AI* npc = w.addNpc({.position = {500, 0, 0}, .configure = [](AI& ai) { ai.huntPlayer = true; }});
    EXPECT_EQ(countLines(w.world(), kNoNavMeshLine), 1u);
    EXPECT_THAT(w.world().logLines(), Contains(Eq(kNoNavMeshLine)));
    w.seconds(3);
    EXPECT_FALSE(w.routineRunning(*npc, "AttackTarget"));
    EXPECT_EQ(npc->factionNum, 1);  // the hunt never started
    EXPECT_FALSE(npc->target);
    EXPECT_EQ(npc->transform().position(), Vec3(500, 0, 0));
    // A direct call tries again and logs again, so the message is tied to each spawn attempt and
    // not to the NPC's lifetime.
    npc->SpawnNPC();
    EXPECT_EQ(countLines(w.world(), kNoNavMeshLine), 2u);
}

// ---------------------------------------------------------------------------------
// The three starting behaviours

TEST(AiSetup, SpawnStartsHuntingPatrollingOrStandingWatch) {
    NpcWorld w;
    GameObject* route = w.world().make("Route");
    w.world().make("P1", route)->transform().setPosition({10, 0, 0});
    w.world().make("P2", route)->transform().setPosition({-10, 0, 0});

    AI* hunter = w.addNpc({.configure = [](AI& ai) { ai.huntPlayer = true; }});
    AI* patroller = w.addNpc({.position = {5, 0, 0}, .configure = [&](AI& ai) {
                                  ai.waypointGroup = &route->transform();
                                  // Waypoints are numbered from 1 while children are numbered from
                                  // 0, so 2 means child(1), the point P2 at x = -10.
                                  ai.firstWaypoint = 2;
                              }});
    AI* sentry = w.addNpc({.position = {-5, 0, 0}, .configure = [&](AI& ai) {
                               ai.waypointGroup = &route->transform();
                               // The sentry has a valid route as well, which shows that standWatch
                               // wins over patrolling.
                               ai.standWatch = true;
                           }});
    AI* noRoute = w.addNpc({.position = {0, 0, 5}, .configure = [&](AI& ai) {
                                ai.waypointGroup = &route->transform();
                                ai.firstWaypoint = 3;  // no such point
                            }});

    EXPECT_TRUE(w.routineRunning(*hunter, "AttackTarget"));
    EXPECT_EQ(hunter->factionNum, 3);
    EXPECT_FLOAT_EQ(hunter->attackRange, 5);
    EXPECT_EQ(hunter->target.get(), &w.player->transform());
    EXPECT_FLOAT_EQ(hunter->targetEyeHeight, 0.5f);  // capsule height 2 x 0.25
    // Either state will do, because a path just asked for may still be pending when no frame has
    // run since.
    EXPECT_TRUE(agentOf(*hunter)->hasPath() || agentOf(*hunter)->pathPending());

    EXPECT_TRUE(w.routineRunning(*patroller, "Patrol"));
    EXPECT_EQ(patroller->curWayPoint.get(), route->transform().child(1));
    // For a patroller the start position is its first waypoint, not the (5, 0, 0) where it was
    // placed; the sentry below keeps its own place.
    EXPECT_EQ(patroller->startPosition, Vec3(-10, 0, 0));

    // A first waypoint beyond the route's two points falls back to standing watch, so both NPCs
    // must end in the same routine.
    for (AI* npc : {sentry, noRoute}) {
        EXPECT_TRUE(w.routineRunning(*npc, "StandWatch"));
        EXPECT_FALSE(w.routineRunning(*npc, "Patrol"));
    }
    EXPECT_EQ(sentry->startPosition, Vec3(-5, 0, 0));
}

TEST(AiSetup, ASpawnedNpcWaitsForItsSpawner) {
    NpcWorld w;
    AI* npc = w.addNpc({.configure = [](AI& ai) { ai.spawned = true; }});
    EXPECT_FALSE(w.routineRunning(*npc, "StandWatch"));
    npc->SpawnNPC();
    EXPECT_TRUE(w.routineRunning(*npc, "StandWatch"));
    // The clock is narrowed to float to match the field, and no frame runs between the call and
    // this line, so exact equality holds.
    EXPECT_EQ(npc->spawnTime, static_cast<float>(w.now()));
}

}  // namespace
}  // namespace duskfall::test
