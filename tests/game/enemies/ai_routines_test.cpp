// The brain's routines on a baked floor: patrol, stand watch with followers, attack
// and its end conditions, shooting, turning, footsteps and animation culling.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/enemies/ai.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/game/enemies/npc_world.h"

namespace duskfall::test {
namespace {

// Height is left out, so a difference between the agent's resting height and a point on the floor
// does not count against the tolerances.
float flatDistance(const Vec3& a, const Vec3& b) { return distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }

/// True when `values` holds `wanted` in that order (other values may come between).
/// Stands in for the breakable prop where the suite has none: counts the Morva's calls.
class BreakableSpy : public Component {
public:
    int morvaExplosions = 0;
    void StartExplosionMorva() { ++morvaExplosions; }
    // The method is registered under its name, so the spy can be called by a caller that knows the
    // component only by its scene name and not by its C++ type.
    static void describe(ClassBuilder<BreakableSpy>& c) {
        c.method("StartExplosionMorva", &BreakableSpy::StartExplosionMorva);
    }
};

/// The suite's classes, with the spy under the prop's scene name unless the prop exists.
std::shared_ptr<const ComponentRegistry> registryWithBreakable() {
    // The registry is built on the first call and then shared. A real prop class keeps its name if
    // there is one; the spy fills in only when the lookup finds nothing, so a test must be ready
    // for either.
    static const std::shared_ptr<const ComponentRegistry> registry = [] {
        std::shared_ptr<ComponentRegistry> r = newTestRegistry();
        if (!r->find("BreakableObject")) r->add<BreakableSpy>("BreakableObject");
        return r;
    }();
    return registry;
}

bool holdsInOrder(const std::vector<float>& values, const std::vector<float>& wanted) {
    auto it = values.begin();
    for (float w : wanted) {
        it = std::find(it, values.end(), w);
        if (it == values.end()) return false;
        ++it;
    }
    return true;
}

// Points become children named P1, P2 and so on in list order. The tests read the order back from
// these names, so the naming is part of what they rely on.
GameObject* makeRoute(NpcWorld& w, std::initializer_list<Vec3> points) {
    GameObject* route = w.world().make("Route");
    int i = 0;
    for (const Vec3& p : points) w.world().make("P" + std::to_string(++i), route)->transform().setPosition(p);
    return route;
}

// ---------------------------------------------------------------------------------
// Patrol

TEST(AiPatrol, PickNextWaypointWalksTheRouteBackAndForth) {
    NpcWorld w;
    GameObject* route = makeRoute(w, {{0, 0, 5}, {0, 0, 10}, {0, 0, 15}});
    AI* npc = w.addNpc({.configure = [&](AI& ai) {
        ai.spawned = true;
        ai.waypointGroup = &route->transform();
    }});
    std::vector<int> visited;
    int index = 0;
    for (int i = 0; i < 8; ++i) {
        Transform* next = npc->PickNextWaypoint(nullptr, index);
        // The last character of the name gives the index: "P2" yields 1. This holds for up to nine
        // points. Each result is fed into the next call, so from index 0 the walk is 1, 2, and
        // then back through 1 to 0.
        index = next->gameObject().name().back() - '1';
        visited.push_back(index);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 1, 0, 1, 2, 1, 0}));
}

TEST(AiPatrol, APatrolOnTwoPointsGoesBackAndForthForever) {
    NpcWorld w;
    GameObject* route = makeRoute(w, {{8, 0, 0}, {-8, 0, 0}});
    AI* npc = w.addNpc({.configure = [&](AI& ai) {
        ai.waypointGroup = &route->transform();
        ai.walkSpeed = 4;
    }});
    std::vector<std::string> legs;
    for (int frame = 0; frame < 30 * 60; ++frame) {
        w.frames(1);
        const std::string& current = npc->curWayPoint->gameObject().name();
        // A point is recorded only when it differs from the last one, which turns 1800 frames into
        // a list of legs. At 4 m/s the first 8 m take about 2 s and each 16 m leg about 4 s, so 30
        // s leaves ample room for the five legs demanded.
        if (legs.empty() || legs.back() != current) legs.push_back(current);
    }
    ASSERT_GE(legs.size(), 5u);
    for (std::size_t i = 0; i < legs.size(); ++i) EXPECT_EQ(legs[i], i % 2 == 0 ? "P1" : "P2") << i;
    EXPECT_TRUE(w.routineRunning(*npc, "Patrol"));
    EXPECT_FLOAT_EQ(agentOf(*npc)->speed(), 4);  // walking between points
}

TEST(AiPatrol, PatrolOnceStopsAtTheLastPointAndStandsWatchThere) {
    NpcWorld w;
    GameObject* route = makeRoute(w, {{8, 0, 0}, {-8, 0, 0}});
    AI* npc = w.addNpc({.configure = [&](AI& ai) {
        ai.waypointGroup = &route->transform();
        ai.walkSpeed = 4;
        ai.patrolOnce = true;
    }});
    // The route is 8 m and then 16 m, about 6 s at 4 m/s, so the NPC has long since arrived and
    // settled.
    w.seconds(20);
    EXPECT_FALSE(w.routineRunning(*npc, "Patrol"));
    EXPECT_TRUE(w.routineRunning(*npc, "StandWatch"));
    // The post itself must move to the last point. If it stayed at the origin, stand watch would
    // walk the NPC back there, which the second position check 5 s later would notice.
    EXPECT_EQ(npc->startPosition, Vec3(-8, 0, 0));
    EXPECT_LE(flatDistance(npc->transform().position(), {-8, 0, 0}), npc->pickNextDestDist + 0.1f);
    const Vec3 there = npc->transform().position();
    w.seconds(5);
    EXPECT_LE(flatDistance(npc->transform().position(), there), 0.1f);
}

TEST(AiPatrol, ASpawnedNpcRunsToItsFirstPointAndWalksAfterwards) {
    NpcWorld w;
    GameObject* route = makeRoute(w, {{12, 0, 0}, {-12, 0, 0}});
    AI* npc = w.addNpc({.configure = [&](AI& ai) {
        // With `spawned` set the brain waits, so SpawnNPC has to be called by hand below. The walk
        // speed of 2 is set to tell walking from the run to the first point.
        ai.spawned = true;
        ai.waypointGroup = &route->transform();
        ai.walkOnPatrol = false;
        ai.walkSpeed = 2;
    }});
    npc->SpawnNPC();  // as the spawner does
    EXPECT_FLOAT_EQ(agentOf(*npc)->speed(), npc->runSpeed);
    // `walkOnPatrol` starts false and is switched on by the brain when the first point is reached,
    // so the loop waits for the flag and gives up after ten seconds. The short wait afterwards
    // lets a patrol tick hand the walk speed to the agent.
    for (int frame = 0; frame < 10 * 60 && !npc->walkOnPatrol; ++frame) w.frames(1);
    EXPECT_TRUE(npc->walkOnPatrol);
    w.seconds(0.4);
    EXPECT_FLOAT_EQ(agentOf(*npc)->speed(), 2);
}

TEST(AiPatrol, WithoutARoutePatrolHandsOverToStandWatch) {
    NpcWorld w;
    GameObject* route = makeRoute(w, {{8, 0, 0}});
    AI* npc = w.addNpc({.configure = [&](AI& ai) { ai.waypointGroup = &route->transform(); }});
    EXPECT_TRUE(w.routineRunning(*npc, "Patrol"));
    // The route goes away while the patrol is under way, so the routine has to notice the empty
    // reference itself and pass control on, leaving exactly one of the two running.
    w.engine().destroy(route);
    w.seconds(0.5);
    EXPECT_FALSE(w.routineRunning(*npc, "Patrol"));
    EXPECT_TRUE(w.routineRunning(*npc, "StandWatch"));
}

TEST(AiPatrol, AnOrderedMoveWalksToThePositionThenStandsWatchThere) {
    NpcWorld w({.playerPosition = {0, 0, 100}});
    GameObject* route = makeRoute(w, {{8, 0, 0}, {-8, 0, 0}});
    AI* npc = w.addNpc({.configure = [&](AI& ai) {
        ai.waypointGroup = &route->transform();
        ai.walkSpeed = 2;
        // Walk and run speeds are set apart so that the recorded speeds show which one was used.
        // The samples are taken while Patrol runs, since that is the routine expected to carry out
        // the order.
        ai.runSpeed = 5;
    }});
    w.seconds(0.5);
    const Vec3 spot{0, 0, -10};
    npc->GoToPosition(spot, true);
    std::vector<float> speeds;
    // The walk of a little over 10 m takes some 5 s at 2 m/s. The 15 s cap only keeps a patrol
    // that never ends from running on.
    for (int frame = 0; frame < 15 * 60 && w.routineRunning(*npc, "Patrol"); ++frame) {
        w.frames(1);
        if (speeds.empty() || speeds.back() != npc->speedAmt) speeds.push_back(npc->speedAmt);
    }
    EXPECT_FALSE(w.routineRunning(*npc, "Patrol"));
    EXPECT_TRUE(w.routineRunning(*npc, "StandWatch"));
    // On patrol an ordered move walks, unlike the stand-watch run.
    EXPECT_EQ(std::count(speeds.begin(), speeds.end(), npc->runSpeed), 0);
    EXPECT_LE(flatDistance(npc->transform().position(), spot), npc->pickNextDestDist + 0.1f);
    EXPECT_FLOAT_EQ(npc->speedAmt, 0);
}

// ---------------------------------------------------------------------------------
// Stand watch

TEST(AiStandWatch, AFollowerRunsWhenFarWalksWhenNearAndStopsBesideThePlayer) {
    NpcWorld w({.playerPosition = {0, 0, 20}});
    // The speeds are low so that running and walking each last long enough to be sampled. The NPC
    // has 15 m to go before it is within 5 m of the player; even at a walk throughout that takes
    // 30 s, inside the 40 s watched.
    AI* npc = w.addNpc({.configure = [](AI& ai) {
        ai.followPlayer = true;
        ai.pickNextDestDist = 5;
        ai.runSpeed = 1;
        ai.walkSpeed = 0.5f;
    }});
    std::vector<float> speeds;
    for (int frame = 0; frame < 40 * 60; ++frame) {
        w.frames(1);
        if (speeds.empty() || speeds.back() != npc->speedAmt) speeds.push_back(npc->speedAmt);
    }
    // Only the order run, walk, stop is demanded, so a standing start or a repeated change of gait
    // on the way does not fail the test.
    EXPECT_TRUE(holdsInOrder(speeds, {1.0f, 0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(npc->speedAmt, 0);
    EXPECT_TRUE(agentOf(*npc)->isStopped());
    EXPECT_LE(flatDistance(npc->transform().position(), w.playerPosition()), 5);
}

TEST(AiStandWatch, ANonFollowerWalksBackToItsPostAndIdles) {
    NpcWorld w({.playerPosition = {0, 0, 100}});
    AI* npc = w.addNpc({.configure = [](AI& ai) { ai.walkSpeed = 3; }});
    w.frames(1);
    // The agent is moved 10 m away while the post stays at the origin. At 3 m/s the way back takes
    // a good 3 s, so the first check finds the NPC walking and the second finds it home.
    agentOf(*npc)->warp({10, 0, 0});
    w.seconds(1.2);
    EXPECT_FLOAT_EQ(npc->speedAmt, 3);
    w.seconds(6);
    EXPECT_LE(flatDistance(npc->transform().position(), {0, 0, 0}), npc->pickNextDestDist + 0.1f);
    EXPECT_FLOAT_EQ(npc->speedAmt, 0);
    EXPECT_TRUE(agentOf(*npc)->isStopped());
    EXPECT_EQ(animationOf(*npc)->plays().back().state, "idle");
}

TEST(AiStandWatch, AHunterFlagSetMeanwhileStartsTheHunt) {
    NpcWorld w({.playerPosition = {0, 0, 100}});
    AI* npc = w.addNpc({});
    w.seconds(0.5);
    // The flag is set while stand watch is already running, so it is the watch tick that must
    // react. The test sets nothing else: the change of routine and the move to faction 3 both have
    // to follow from it.
    npc->huntPlayer = true;
    w.seconds(1.5);
    EXPECT_FALSE(w.routineRunning(*npc, "StandWatch"));
    EXPECT_TRUE(w.routineRunning(*npc, "AttackTarget"));
    EXPECT_EQ(npc->factionNum, 3);
}

// ---------------------------------------------------------------------------------
// Hunting

TEST(AiAttack, AHunterChasesThePlayerAndAlwaysReturnsToThePlayersBody) {
    NpcWorld w({.playerPosition = {0, 0, 25}});
    AI* hunter = w.addNpc({.configure = [](AI& ai) {
        ai.huntPlayer = true;
        ai.walkSpeed = 3;
    }});
    // The decoy is inert, so it stays where it is and does nothing but serve as a wrong target.
    AI* decoy = w.addNpc({.position = {5, 0, 0}, .name = "Decoy", .configure = [](AI& ai) { ai.spawned = true; }});
    w.seconds(4);
    EXPECT_LT(flatDistance(hunter->transform().position(), w.playerPosition()), 20);
    // Both halves of the target are swapped, as a real choice of an NPC would do. Afterwards the
    // brain reference must be empty again, or the hunter would aim at the player while still
    // holding the decoy's brain.
    hunter->target = &decoy->transform();
    hunter->TargetAIComponent = decoy;
    // The next tick (after a shot under way, if any) takes the player again.
    const double swapped = w.now();
    while (hunter->target.get() != &w.player->transform() && w.now() < swapped + 4) w.frames(1);
    EXPECT_EQ(hunter->target.get(), &w.player->transform());
    EXPECT_FALSE(hunter->TargetAIComponent);
    EXPECT_TRUE(w.routineRunning(*hunter, "AttackTarget"));
    EXPECT_FALSE(w.routineRunning(*hunter, "StandWatch"));
}

struct PackCase {
    const char* name;
    std::vector<Vec3> hunters;
};

TEST(AiAttack, HuntersInLineAllCloseInOnAStandingPlayer) {
    // Zombie-like hunters: claws reaching 2.5 m, used within 2 m, walking 1.5 m/s from
    // 12 to 15 m away. The ones behind must get round the first instead of waiting in
    // line behind it.
    const PackCase cases[] = {
        {"single file", {{0, 0, -12}, {0, 0, -13.5f}, {0, 0, -15}}},
        {"diagonal file", {{6, 0, -10}, {7, 0, -11}, {8, 0, -12}}},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.name);
        NpcWorld w({.playerPosition = {0, 0, 0}});
        std::vector<AI*> hunters;
        for (const Vec3& at : c.hunters) {
            AI* hunter =
                w.addNpc({.position = at, .name = "Hunter" + std::to_string(hunters.size()), .configure = [](AI& ai) {
                              ai.huntPlayer = true;
                              ai.walkSpeed = 1.5f;
                              // The attack starts within 2 m but reaches 2.5 m, so a hunter that
                              // stops slightly outside the shoot range can still land its blow.
                              // With a radius of 0.4 the agents are 0.8 m wide and start about 1.4
                              // to 1.5 m apart, so they do not overlap at first.
                              ai.shootRange = 2;
                              ai.shootAngle = 20;
                          }});
            agentOf(*hunter)->setRadius(0.4f);
            attackOf(*hunter)->range = 2.5f;
            hunters.push_back(hunter);
        }
        // The farthest hunter has 15 m to walk, 10 s at 1.5 m/s. The other 10 s are for getting
        // round those in front.
        w.seconds(20);
        for (const AI* hunter : hunters) {
            SCOPED_TRACE(hunter->gameObject().name());
            // Being within reach is not enough on its own: the shot count must also show that each
            // hunter came to attack, which one stuck in line facing another's back would not.
            EXPECT_LE(flatDistance(hunter->transform().position(), w.playerPosition()), attackOf(*hunter)->range);
            EXPECT_GT(attackOf(*hunter)->shotsFired, 0);
        }
    }
}

// ---------------------------------------------------------------------------------
// Attack end conditions

TEST(AiAttack, ATargetBeyondRangeEndsTheAttackButKeepsWhatWasHeard) {
    NpcWorld w({.playerPosition = {0, 0, 40}});
    AI* npc = w.addNpc({.configure = [&](AI& ai) {
        ai.factionNum = 2;
        // Target and hearing are given before the brain starts. The attack ends because of
        // distance alone, and that path must not wipe `heardPlayer`, unlike the search that runs
        // out in the next test.
        ai.heardPlayer = true;
        ai.target = &w.player->transform();
    }});
    w.seconds(1.5);
    EXPECT_FALSE(npc->target);
    EXPECT_TRUE(npc->heardPlayer);
}

TEST(AiAttack, ALostTargetIsSearchedForSixSecondsThenTheNpcStopsAndIdles) {
    NpcWorld w({.playerPosition = {0, 0, 20}});
    w.engine().assets().emplace<AudioClip>("alert").length = 0.5f;
    AI* npc = w.addNpc({.configure = [&](AI& ai) {
        ai.factionNum = 2;
        ai.alertSnds = {w.engine().assets().find<AudioClip>("alert")};
    }});
    // `alertTaunt` serves as the sign that the attack is under way: it is set when the attack
    // begins and cleared when it ends, so this loop waits for the start and the later one for the
    // end.
    for (int frame = 0; frame < 5 * 60 && !npc->alertTaunt; ++frame) w.frames(1);
    ASSERT_TRUE(npc->alertTaunt) << "the attack never began";
    EXPECT_EQ(npc->vocalFx->plays().size(), 1u);
    w.seconds(0.4);
    ASSERT_TRUE(npc->targetVisible);
    // The wall stands 1.5 m in front of the player at 20 m, so it cuts the line of sight while the
    // NPC is still on the near side of it.
    w.addWall({0, 1.5f, 18.5f}, {12, 3, 0.5f});
    const double lost = w.now();
    w.seconds(5);
    EXPECT_TRUE(npc->alertTaunt) << "still searching";
    EXPECT_FALSE(npc->targetVisible);
    EXPECT_GT(npc->timeout, w.now());
    while (npc->alertTaunt && w.now() < lost + 10) w.frames(1);
    // The bounds lie around the six seconds of searching. They leave room for the time between
    // ticks and for the last sighting, which need not fall on the very frame the wall went up.
    EXPECT_GE(w.now(), lost + 5.6);
    EXPECT_LE(w.now(), lost + 7);
    EXPECT_FALSE(npc->heardPlayer);
    EXPECT_FALSE(npc->target);
    // Back on watch: it walks home to its post.
    EXPECT_FLOAT_EQ(npc->speedAmt, npc->walkSpeed);
    EXPECT_LE(flatDistance(agentOf(*npc)->destination(), {0, 0, 0}), 0.2f);
}

TEST(AiAttack, ADisabledTargetNpcEndsTheAttack) {
    NpcWorld w({.playerPosition = {0, 0, 100}});
    AI* victim = w.addNpc({.position = {8, 0, 0}, .name = "Victim", .configure = [](AI& ai) { ai.spawned = true; }});
    // Turned by 90 degrees the NPC faces the victim at x = 8. The victim is inert and stays put,
    // so it can only be lost by being disabled.
    AI* npc = w.addNpc({.yaw = 90, .configure = [](AI& ai) { ai.factionNum = 2; }});
    w.seconds(2.5);
    ASSERT_EQ(npc->TargetAIComponent.get(), victim);
    // Both flags are raised by hand so that the checks below show the attack's end clearing them.
    // A `timeout` of 0 shows in addition that no search time is left running for a target that is
    // gone.
    npc->damaged = true;
    npc->heardTarget = true;
    victim->setEnabled(false);
    const double disabled = w.now();
    while (npc->TargetAIComponent && w.now() < disabled + 4) w.frames(1);
    EXPECT_FALSE(npc->TargetAIComponent);
    EXPECT_FALSE(npc->damaged);
    EXPECT_FALSE(npc->heardTarget);
    EXPECT_FLOAT_EQ(npc->timeout, 0);
}

// ---------------------------------------------------------------------------------
// Shooting and turning

struct ShotCase {
    const char* name;
    float distance;
    float shootAngle;
    bool brian;
    bool fires;
};

TEST(AiAttack, ShotsAreFiredOnlyWithinRangeAndAngleAndNeverByBrian) {
    // Each row changes one thing in the first one. With an angle of 0 the NPC may face the player
    // as well as it can and still not fire.
    const ShotCase cases[] = {
        {"in range, facing the player", 10, 3, false, true},
        {"beyond shoot range", 25, 3, false, false},
        {"no angle is small enough", 10, 0, false, false},
        {"brian", 10, 3, true, false},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        NpcWorld w({.playerPosition = {0, 0, c.distance}});
        AI* npc = w.addNpc({.configure = [&](AI& ai) {
            ai.factionNum = 2;
            ai.shootAngle = c.shootAngle;
            ai.brian = c.brian;
        }});
        w.seconds(6);
        EXPECT_EQ(attackOf(*npc)->shotsFired > 0, c.fires);
        if (c.brian) {
            // `shotsFired` counts real shots, whereas `attackTime` is set by the shot routine even
            // when nothing is fired. One must therefore not be read as proof of the other.
            EXPECT_GT(npc->attackTime, 0) << "brian still goes through the shot";
        }
    }
}

TEST(AiAttack, AShotHoldsTheNpcStillUntilItIsOver) {
    NpcWorld w({.playerPosition = {0, 0, 10}});
    AI* npc = w.addNpc({.configure = [](AI& ai) { ai.factionNum = 2; }});
    // `attackFinished` turning false marks the start of a shot. The test needs that very frame,
    // since the stop and the shoot animation are checked while the shot is running.
    for (int frame = 0; frame < 6 * 60 && npc->attackFinished; ++frame) w.frames(1);
    ASSERT_FALSE(npc->attackFinished);
    EXPECT_TRUE(agentOf(*npc)->isStopped());
    EXPECT_TRUE(animationOf(*npc)->isPlaying("shoot"));
    npc->TravelToPoint({0, 0, -10});  // refused while the shot runs
    EXPECT_TRUE(agentOf(*npc)->isStopped());
    double fired = -1;
    while (!npc->attackFinished) {
        w.frames(1);
        // The first frame on which the counter shows 1 is kept as the moment of firing, with -1
        // meaning not yet. The attack time must then lie 2 s after it; the tolerance of 0.05 s is
        // three frames at 60 per second.
        if (fired < 0 && attackOf(*npc)->shotsFired == 1) fired = w.now();
    }
    EXPECT_EQ(attackOf(*npc)->shotsFired, 1);
    EXPECT_NEAR(npc->attackTime, fired + 2, 0.05);
}

TEST(AiAttack, AnNpcTurnsToFaceATargetWithinShootRange) {
    NpcWorld w({.playerPosition = {8, 0, 0}});
    AI* npc = w.addNpc({.configure = [](AI& ai) { ai.factionNum = 2; }});
    // The NPC faces along z and the player is on the x axis, so the error starts at 90 degrees.
    // The check makes sure there is a real turn to be made.
    EXPECT_GT(yawErrorTowards(*npc, w.playerPosition()), 80);
    w.seconds(5);
    EXPECT_LT(yawErrorTowards(*npc, w.playerPosition()), 3);
    EXPECT_NEAR(npc->transform().up().y, 1, 1e-4);  // yaw only
}

struct SwitchedOffCase {
    const char* name;
    // Tells whether the NPC is in the state it is to be switched off in; the loop below steps
    // frame by frame until it holds.
    bool (*caught)(const AI& npc);
};

TEST(AiAttack, AnNpcSwitchedOffMidShotOrMidTurnFightsOnWhenSwitchedOnAgain) {
    // The routines stop with the object; the shot or turn they were in never finishes,
    // so the set-up on enabling must not inherit its flags.
    const SwitchedOffCase cases[] = {
        {"mid-shot", [](const AI& npc) { return !npc.attackFinished; }},
        {"mid-turn", [](const AI& npc) { return npc.turning; }},
    };
    for (const SwitchedOffCase& c : cases) {
        SCOPED_TRACE(c.name);
        NpcWorld w({.playerPosition = {8, 0, 0}});
        AI* npc = w.addNpc({.configure = [](AI& ai) { ai.factionNum = 2; }});
        for (int frame = 0; frame < 8 * 60 && !c.caught(*npc); ++frame) w.frames(1);
        ASSERT_TRUE(c.caught(*npc));
        npc->gameObject().setActive(false);
        // Turned back to yaw 0 the NPC is again 90 degrees off the player, so it has to complete a
        // new turn before it can fire. A `turning` or `attackFinished` left over from before would
        // keep it from doing so.
        npc->transform().setRotation(eulerRotation({0, 0, 0}));  // facing away again
        // The count is taken after switching off, because a shot caught in progress may already
        // have been counted. Only shots fired after the restart can exceed it.
        const int shots = attackOf(*npc)->shotsFired;
        w.frames(1);
        npc->gameObject().setActive(true);
        w.seconds(8);
        EXPECT_LT(yawErrorTowards(*npc, w.playerPosition()), npc->shootAngle);
        EXPECT_GT(attackOf(*npc)->shotsFired, shots);
    }
}

// ---------------------------------------------------------------------------------
// Gait for a speed

struct GaitCase {
    const char* name;
    float speed;
    const char* clip;    // legacy: the clip cross-faded
    const char* flagOn;  // animator: the one gait flag on
    float interval;
};

TEST(AiGait, SetSpeedPicksTheGaitAndTheFootstepIntervalForBothAnimationKinds) {
    // The interval follows the gait: the run step time of 0.4 s at speed 3, the walk step time of
    // 0.8 s at speed 1, and -1 when standing, which stands for no footsteps.
    const GaitCase cases[] = {
        {"running", 3, "run", "Run", 0.4f},
        {"walking", 1, "walk", "Walk", 0.8f},
        {"standing", 0, "idle", "Idle", -1},
    };
    for (const bool stateMachine : {false, true}) {
        for (const GaitCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stateMachine ? " (animator)" : " (legacy)"));
            NpcWorld w;
            AI* npc = w.addNpc({.legacyAnimation = !stateMachine, .configure = [&](AI& ai) {
                                    ai.spawned = true;
                                    ai.useAnimator = stateMachine;
                                    ai.walkStepTime = 0.8f;
                                    ai.runStepTime = 0.4f;
                                    // Legacy NPCs are done here. For the others the animator and
                                    // its flags are added inside the set-up callback, so that they
                                    // are on the object before the test reads `AnimatorComponent`.
                                    if (!stateMachine) return;
                                    auto* animator = w.world().add<Animator>(&ai.gameObject());
                                    for (const char* flag : {"Idle", "Walk", "Run", "Attacking"})
                                        animator->addParameter(flag, AnimatorParameterType::Bool);
                                }});
            npc->speedAmt = c.speed;
            // A destination is needed before SetSpeed: an animator NPC that has no path idles
            // whatever its speed, as the next test shows.
            npc->TravelToPoint({0, 0, 20});
            w.frames(2);  // the crowd plans the path
            npc->SetSpeed(c.speed);
            EXPECT_FLOAT_EQ(npc->stepInterval, c.interval);
            if (stateMachine) {
                // The gait flags are compared one by one with the expected name, so a flag left on
                // from another gait fails as surely as one that is missing.
                for (const char* flag : {"Idle", "Walk", "Run"})
                    EXPECT_EQ(npc->AnimatorComponent->getBool(flag), std::string(flag) == c.flagOn) << flag;
                EXPECT_FALSE(npc->AnimatorComponent->getBool("Attacking"));
            } else {
                EXPECT_EQ(animationOf(*npc)->plays().back().state, c.clip);
            }
        }
    }
}

TEST(AiGait, AnAnimatorNpcWithoutAPathIdles) {
    NpcWorld w;
    AI* npc = w.addNpc({.legacyAnimation = false, .configure = [&](AI& ai) {
                            ai.spawned = true;
                            ai.useAnimator = true;
                            auto* animator = w.world().add<Animator>(&ai.gameObject());
                            for (const char* flag : {"Idle", "Walk", "Run", "Attacking"})
                                animator->addParameter(flag, AnimatorParameterType::Bool);
                        }});
    // A speed of 3 would mean running, but no destination has been given, so the idle flag and the
    // interval of -1 must win.
    npc->SetSpeed(3);
    EXPECT_TRUE(npc->AnimatorComponent->getBool("Idle"));
    EXPECT_FALSE(npc->AnimatorComponent->getBool("Run"));
    EXPECT_FLOAT_EQ(npc->stepInterval, -1);
    // While a shot's attack time runs the idle flag stays off.
    npc->attackTime = static_cast<float>(w.now() + 2);
    // Speed 0 without a path would normally raise the idle flag. An attack time still ahead of the
    // clock suppresses it, so the idle state cannot cut into the shot.
    npc->SetSpeed(0);
    EXPECT_FALSE(npc->AnimatorComponent->getBool("Idle"));
}

// ---------------------------------------------------------------------------------
// Footsteps and culling

TEST(AiSideRoutines, ARobotPlaysFootstepsOnlyWhileMoving) {
    for (const bool patrolling : {true, false}) {
        SCOPED_TRACE(patrolling ? "patrolling" : "standing");
        NpcWorld w({.playerPosition = {0, 0, 100}});
        w.engine().assets().emplace<AudioClip>("step").length = 0.2f;
        GameObject* route = makeRoute(w, {{10, 0, 0}, {-10, 0, 0}});
        AI* robot = w.addNpc({.configure = [&](AI& ai) {
            ai.robot = true;
            ai.footSteps = {w.engine().assets().find<AudioClip>("step")};
            ai.walkStepTime = 0.5f;
            if (patrolling) ai.waypointGroup = &route->transform();
        }});
        // At one step every 0.5 s, 6 s of patrol have room for about a dozen. Three are enough to
        // show a repeating sound without depending on turns and start-up.
        w.seconds(6);
        EXPECT_TRUE(w.routineRunning(*robot, "PlayFootSteps"));
        EXPECT_TRUE(robot->initfoot);
        const auto& plays = robot->footstepsFx->plays();
        if (patrolling) {
            EXPECT_GE(plays.size(), 3u);
            for (const AudioPlay& p : plays) EXPECT_EQ(p.clip, "step");
        } else {
            EXPECT_TRUE(plays.empty());
            // The footstep routine runs for the standing robot too; it is the interval of -1 that
            // keeps it silent.
            EXPECT_FLOAT_EQ(robot->stepInterval, -1);
        }
    }
}

TEST(AiSideRoutines, AnimationAndObstacleAvoidanceAreSwitchedOffBeyondHundredMetres) {
    for (const bool swat : {false, true}) {
        SCOPED_TRACE(swat ? "swat" : "zombie");
        NpcWorld w({.playerPosition = {0, 0, 50}});
        AI* npc = w.addNpc({.configure = [&](AI& ai) { ai.swat = swat; }});
        NavMeshAgent* agent = agentOf(*npc);
        w.seconds(0.3);
        EXPECT_TRUE(animationOf(*npc)->enabled());
        EXPECT_EQ(agent->obstacleAvoidanceType(), ObstacleAvoidanceType::LowQuality);
        // Despite the number in its name, `targetDistance100` holds the plain distance to the
        // player in metres.
        EXPECT_NEAR(npc->targetDistance100, 50, 0.5f);

        // 101 m and then 99 m lie on either side of the limit, and the way back shows that culling
        // is undone. The 0.3 s waits give the routine time for its next check.
        w.placePlayer({0, 0, 101});
        w.seconds(0.3);
        EXPECT_FALSE(animationOf(*npc)->enabled());
        // A swat NPC loses only its animation at this distance and keeps avoiding obstacles; for
        // the others both are switched off.
        EXPECT_EQ(agent->obstacleAvoidanceType(),
                  swat ? ObstacleAvoidanceType::LowQuality : ObstacleAvoidanceType::None);

        w.placePlayer({0, 0, 99});
        w.seconds(0.3);
        EXPECT_TRUE(animationOf(*npc)->enabled());
        EXPECT_EQ(agent->obstacleAvoidanceType(), ObstacleAvoidanceType::LowQuality);
    }
}

TEST(AiSideRoutines, MorvaBreaksAtMostOneTouchedPropPerCycle) {
    NpcWorld w({.playerPosition = {0, 0, 100}, .registry = registryWithBreakable()});
    AI* morva = w.addNpc({.configure = [&](AI& ai) {
        ai.morva = true;
        // The trigger sphere is the reach in which props count as touched. Props are placed 1 m
        // away, well inside its 1.5 m, and the kinematic body keeps physics from pushing the NPC
        // about.
        auto* reach = w.world().add<SphereCollider>(&ai.gameObject());
        reach->setTrigger(true);
        reach->setRadius(1.5f);
        w.world().add<Rigidbody>(&ai.gameObject())->setKinematic(true);
    }});
    // Places a tagged prop and syncs the physics scene at once, so the next step can report the
    // contact. It returns the plain Component, because the class behind the scene name may be the
    // real prop or the spy.
    auto prop = [&](const char* name, Vec3 at, const char* tag) {
        GameObject* p = w.world().make(name);
        p->setTag(tag);
        p->transform().setPosition(at);
        w.world().add<BoxCollider>(p)->setSize({0.5f, 0.5f, 0.5f});
        Component* breakable = p->addComponent("BreakableObject");
        w.physics->syncTransforms();
        return breakable;
    };
    w.seconds(0.5);
    // The plays from start-up are cleared, so the last entry checked below can only come from the
    // reaction to a prop.
    animationOf(*morva)->clearPlays();

    prop("Tagged", {0, 0.5f, 1}, "Usable");  // only untagged props break
    w.seconds(0.2);
    EXPECT_FALSE(morva->shootmorva);
    EXPECT_FALSE(morva->target);

    Component* first = prop("First", {1, 0.5f, 0}, "Untagged");
    w.seconds(0.2);
    // `shootmorva` stays on for the rest of the cycle and marks the reaction as used up. That is
    // why the second prop, though just as close, leaves the target unchanged.
    EXPECT_TRUE(morva->shootmorva);
    EXPECT_EQ(morva->target.get(), &first->transform());
    EXPECT_LT(yawErrorTowards(*morva, first->transform().position()), 0.5f);
    EXPECT_NEAR(morva->transform().up().y, 1, 1e-4);
    EXPECT_EQ(animationOf(*morva)->plays().back().state, "shoot");

    Component* second = prop("Second", {-1, 0.5f, 0}, "Untagged");
    w.seconds(0.2);
    EXPECT_EQ(morva->target.get(), &first->transform()) << "one prop per cycle";
    // The calls can be counted only when the spy is in use. With a real prop class the cast gives
    // null and the target check above has to do. Both props come from one registry, so the cast of
    // the second holds if the first did.
    if (auto* spy = dynamic_cast<BreakableSpy*>(first)) {
        EXPECT_EQ(spy->morvaExplosions, 1);
        EXPECT_EQ(dynamic_cast<BreakableSpy*>(second)->morvaExplosions, 0);
    }

    w.seconds(11);  // the next cycle re-arms the reaction
    EXPECT_FALSE(morva->shootmorva);
    Component* third = prop("Third", {0, 0.5f, -1}, "Untagged");
    w.seconds(0.2);
    EXPECT_EQ(morva->target.get(), &third->transform());
}

}  // namespace
}  // namespace duskfall::test
