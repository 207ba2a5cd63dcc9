// Sight and hearing (CanSeeTarget) through the physics casts, and the target choice of
// the NPC registry's closest-target query as the brain's stand-watch tick uses it.
//
// Most cases use an inert brain (`spawned` set and never spawned: no routine runs) and
// call CanSeeTarget directly once the 1 s grace after `spawnTime` (0) is over.

#include <gtest/gtest.h>

#include "game/enemies/ai.h"
#include "game/level/fps_player.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"
#include "tests/game/enemies/npc_world.h"

namespace duskfall::test {
namespace {

/// An inert brain of `faction` at the origin facing `yaw`.
AI* inertNpc(NpcWorld& w, int faction, float yaw = 0, Vec3 position = {0, 0, 0}, std::string name = "NPC") {
    // The callback captures the faction by value and sets `spawned` itself, so a case needs only a
    // faction, a place and a heading to get an NPC that acts when called and not before.
    return w.addNpc({.position = position, .yaw = yaw, .name = std::move(name), .configure = [faction](AI& ai) {
                         ai.spawned = true;
                         ai.factionNum = faction;
                     }});
}

// An inert brain runs no routine that would choose a target, so the choice is written in by hand.
// The eye height of 0.5 goes with the player's body; the lean object goes with 0, as the lean
// cases further down expect.
void aimAtPlayer(NpcWorld& w, AI& npc) {
    npc.target = &w.player->transform();
    npc.targetEyeHeight = 0.5f;
}

// ---------------------------------------------------------------------------------
// Grace time and target loss

TEST(AiPerception, NothingChangesWithinOneSecondOfSpawning) {
    NpcWorld w({.playerPosition = {0, 0, 8}});
    AI* npc = inertNpc(w, 2);
    // The clock is moved on to 2 s before the spawn. A grace counted from time 0 would already be
    // over at the first look, so that look staying blind shows that SpawnNPC restarts the count.
    // The second look comes 1.1 s after the spawn.
    w.seconds(2);
    npc->SpawnNPC();
    aimAtPlayer(w, *npc);
    npc->CanSeeTarget();
    EXPECT_FALSE(npc->targetVisible);
    w.seconds(1.1);
    npc->CanSeeTarget();
    EXPECT_TRUE(npc->targetVisible);
}

TEST(AiPerception, ATargetWhoseBrainOrObjectWentAwayIsDropped) {
    struct Case {
        const char* name;
        void (*loseIt)(AI& other);
    };
    // Two ways for a target NPC to go away while its object still exists: the component alone is
    // switched off, or the whole object is. The lambdas capture nothing, so they convert to the
    // plain function pointer in Case.
    const Case cases[] = {
        {"brain disabled", [](AI& other) { other.setEnabled(false); }},
        {"object deactivated", [](AI& other) { other.gameObject().setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is put 100 m off so that it plays no part; the other NPC stands 6 m straight
        // ahead.
        NpcWorld w({.playerPosition = {0, 0, 100}});
        AI* npc = inertNpc(w, 2);
        AI* other = inertNpc(w, 1, 0, {0, 0, 6}, "Other");
        w.seconds(1.1);
        npc->target = &other->transform();
        npc->TargetAIComponent = other;
        // Set by hand so that the check at the end shows it being cleared. The first look likewise
        // proves the target was visible beforehand, otherwise the later false would say nothing.
        npc->heardTarget = true;
        npc->CanSeeTarget();
        EXPECT_TRUE(npc->targetVisible);
        c.loseIt(*other);
        npc->CanSeeTarget();
        EXPECT_FALSE(npc->target);
        EXPECT_FALSE(npc->TargetAIComponent);
        EXPECT_FALSE(npc->targetVisible);
        EXPECT_FALSE(npc->heardTarget);
    }
}

TEST(AiPerception, TheGolfCartNeverKeepsATarget) {
    NpcWorld w({.playerPosition = {0, 0, 8}});
    // Apart from `golfcar` the set-up equals the "in front" case of the behind table, where a
    // faction 2 NPC sees a player at 8 m. The dropped target is therefore down to that flag.
    AI* cart = w.addNpc({.configure = [](AI& ai) {
        ai.spawned = true;
        ai.golfcar = true;
        ai.factionNum = 2;
    }});
    w.seconds(1.1);
    aimAtPlayer(w, *cart);
    cart->CanSeeTarget();
    EXPECT_FALSE(cart->target);
    EXPECT_FALSE(cart->targetVisible);
}

// ---------------------------------------------------------------------------------
// Hearing gun fire

struct HearingCase {
    const char* name;
    float distance;
    double firedAgo;
    bool silent;
    double droppedAgo;
    int faction;
    bool heard;
};

TEST(AiPerception, GunFireIsHeardWithinListenRangeForTwoSecondsUnlessSilentOrJustAfterADrop) {
    // Each row after the first changes one input of the first, so a differing result points at
    // that input. Together they bracket the limits: heard at 20 m but not at 31 m, 0.5 s but not
    // 2.5 s after the fire began, 3 s but not 1 s after a drop.
    const HearingCase cases[] = {
        {"shot nearby", 20, 0.5, false, 20, 2, true},
        {"beyond listen range", 31, 0.5, false, 20, 2, false},
        {"fire started 2.5 s ago", 20, 2.5, false, 20, 2, false},
        {"silent weapon", 20, 0.5, true, 20, 2, false},
        {"dropped a prop 1 s ago", 20, 0.5, false, 1, 2, false},
        {"dropped a prop 3 s ago", 20, 0.5, false, 3, 2, true},
        {"friendly npc", 20, 0.5, false, 20, 1, false},
    };
    for (const HearingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The NPC faces away from the player: only its ears can tell.
        NpcWorld w({.playerPosition = {0, 0, c.distance}});
        AI* npc = inertNpc(w, c.faction, 180);
        // With 5 s on the clock the shots are stamped 4.5 or 2.5 s, after the spawn grace. A drop
        // 20 s ago is stamped -15 s, which simply counts as long past.
        w.seconds(5);
        w.gun->shootStartTime = w.now() - c.firedAgo;
        w.gun->silentShots = c.silent;
        w.motor->dropTime = w.now() - c.droppedAgo;
        npc->CanSeeTarget();
        EXPECT_EQ(npc->heardPlayer, c.heard);
        if (c.heard) {
            EXPECT_EQ(npc->target.get(), &w.player->transform());
            EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0.5f);
            EXPECT_NEAR(npc->timeout, w.now() + 6, 1e-3);
        } else {
            EXPECT_FALSE(npc->target);
        }
    }
}

TEST(AiPerception, GunFireKeepsALeanTargetAndPursuesIt) {
    NpcWorld w({.playerPosition = {0, 0, 10}});
    AI* npc = inertNpc(w, 2, 180);
    w.seconds(2);
    // The NPC already follows the lean object when the shot is heard. Hearing must leave that
    // target and its eye height of 0 alone, where an NPC without a target is given the player's
    // body and 0.5, as in the table above.
    npc->target = &w.lean->transform();
    w.fireGun();
    npc->CanSeeTarget();
    EXPECT_TRUE(npc->heardPlayer);
    EXPECT_EQ(npc->target.get(), &w.lean->transform());
    EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0);
    EXPECT_TRUE(npc->pursueTarget);
}

// ---------------------------------------------------------------------------------
// The player behind the NPC

struct BehindCase {
    const char* name;
    Vec3 player;
    bool sprinting;
    bool heard;
    double attackedAgo;
    bool visible;
};

TEST(AiPerception, AnUnalertedNpcDoesNotSeeAPlayerBehindItUnlessThePlayerSprints) {
    // The positions are all 8 m from the NPC, so only the angle and the alert inputs differ. The
    // angle is counted from straight ahead: {6.553, -4.589} lies at 125 degrees and is hidden,
    // {7.518, -2.736} lies at 110 degrees and is still seen.
    const BehindCase cases[] = {
        {"in front", {0, 0, 8}, false, false, 100, true},
        {"to the side", {8, 0, 0}, false, false, 100, true},
        {"behind", {0, 0, -8}, false, false, 100, false},
        {"125 degrees round", {6.553f, 0, -4.589f}, false, false, 100, false},
        {"110 degrees round", {7.518f, 0, -2.736f}, false, false, 100, true},
        {"behind, sprinting", {0, 0, -8}, true, false, 100, true},
        {"behind, heard before", {0, 0, -8}, false, true, 100, true},
        {"behind, attacked 3 s ago", {0, 0, -8}, false, false, 3, true},
    };
    for (const BehindCase& c : cases) {
        SCOPED_TRACE(c.name);
        NpcWorld w({.playerPosition = c.player});
        AI* npc = inertNpc(w, 2);
        // At 20 s an attack 3 s ago is stamped 17 s and one 100 s ago is stamped -80 s, so the
        // rows without an attack are far outside the alert time.
        w.seconds(20);
        aimAtPlayer(w, *npc);
        w.motor->sprintActive = c.sprinting;
        npc->heardPlayer = c.heard;
        npc->attackedTime = static_cast<float>(w.now() - c.attackedAgo);
        npc->CanSeeTarget();
        EXPECT_EQ(npc->targetVisible, c.visible);
        // Checking the flag as well shows that a player who is not seen was ruled out for being
        // behind, and not by range or a blocked cast.
        EXPECT_EQ(npc->playerIsBehind, !c.visible);
    }
}

TEST(AiPerception, WithoutAPlayerMotorSightStillWorks) {
    for (const float z : {8.0f, -8.0f}) {
        SCOPED_TRACE(z);
        NpcWorld w({.playerPosition = {0, 0, z}});
        AI* npc = inertNpc(w, 2);
        // The motor carries the sprint and lean state that sight reads. With it gone, a player in
        // front must still be seen and one behind must still be hidden.
        w.engine().destroy(w.motor);
        w.seconds(20);
        aimAtPlayer(w, *npc);
        npc->CanSeeTarget();
        EXPECT_EQ(npc->targetVisible, z > 0);
    }
}

// ---------------------------------------------------------------------------------
// Walls, range and driving

struct WallCase {
    const char* name;
    bool wall;
    bool driving;
    float distance;
    bool visible;
    bool blocked;
};

TEST(AiPerception, WallsBlockSightExceptForADrivingPlayerWithinRange) {
    // The third row is the odd one: a driving player is visible although `sightBlocked` stays
    // true, so the two flags are not opposites. The last row shows that driving does not lift the
    // range limit, and that being out of range also reports as blocked.
    const WallCase cases[] = {
        {"open floor", false, false, 12, true, false},
        {"wall between", true, false, 12, false, true},
        {"wall between, driving", true, true, 12, true, true},
        {"beyond attack range, driving", false, true, 31, false, true},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        NpcWorld w({.withPlayerState = true, .playerPosition = {0, 0, c.distance}});
        AI* npc = inertNpc(w, 2);
        if (c.wall) w.addWall({0, 1.5f, 6}, {6, 3, 0.5f});
        w.playerState->driving = c.driving;
        w.seconds(1.1);
        aimAtPlayer(w, *npc);
        npc->CanSeeTarget();
        EXPECT_EQ(npc->targetVisible, c.visible);
        EXPECT_EQ(npc->sightBlocked, c.blocked);
    }
}

TEST(AiPerception, ThePlayerBehindRuleComesBeforeDriving) {
    NpcWorld w({.withPlayerState = true, .playerPosition = {0, 0, -8}});
    AI* npc = inertNpc(w, 2);
    // At 8 m with no wall, a driving player would pass on range and sight alike, so only the order
    // of the two rules can hide it here.
    w.playerState->driving = true;
    w.seconds(20);
    aimAtPlayer(w, *npc);
    npc->CanSeeTarget();
    EXPECT_FALSE(npc->targetVisible);
    EXPECT_TRUE(npc->playerIsBehind);
}

struct PlayerInTheWayCase {
    const char* name;
    int faction;
    Vec3 player;     ///< the player's feet; the body capsule stands 0 to 2 m above them
    Vec3 leanLocal;  ///< the lean collider, relative to the player
    bool visible;
};

TEST(AiPerception, AFriendlyNpcAimingAtAnotherNpcIsBlockedByThePlayersBodyOrLeanCollider) {
    // Both on the player's layer, as on the rig; the enemy stands 10 m ahead of the ally.
    const PlayerInTheWayCase cases[] = {
        {"body in the way", 1, {0, 0, 5}, {0, 1.6f, 0}, false},
        {"lean collider in the way", 1, {1.2f, 0, 5}, {-1.2f, 0.4f, 0}, false},
        {"player off the line", 1, {5, 0, 5}, {-1.2f, 0.4f, 0}, true},
        {"a hostile NPC sees past the player", 2, {0, 0, 5}, {0, 1.6f, 0}, true},
    };
    for (const PlayerInTheWayCase& c : cases) {
        SCOPED_TRACE(c.name);
        NpcWorld w({.playerPosition = c.player});
        // The rows depend on body and lean collider sharing this layer, so the case stops here if
        // the rig's layer is ever changed.
        ASSERT_EQ(w.player->layer(), 11);
        w.lean->setLayer(11);
        w.lean->transform().setLocalPosition(c.leanLocal);
        auto* leanCol = w.world().add<SphereCollider>(w.lean);
        leanCol->setRadius(0.3f);
        w.motor->leanCol = leanCol;
        // The collider was placed through its transform, so the physics scene is brought up to
        // date before the sight casts run.
        w.physics->syncTransforms();

        AI* npc = inertNpc(w, c.faction);
        AI* other = inertNpc(w, c.faction == 1 ? 2 : 1, 180, {0, 0, 10}, "Other");
        w.seconds(1.1);
        npc->target = &other->transform();
        npc->TargetAIComponent = other;
        npc->targetEyeHeight = other->eyeHeight;
        npc->CanSeeTarget();
        EXPECT_EQ(npc->targetVisible, c.visible);
        EXPECT_EQ(npc->sightBlocked, !c.visible);
    }
}

TEST(AiPerception, ABlockedNpcHearsItsTargetAttackingWithinListenRange) {
    for (const float distance : {12.0f, 40.0f}) {
        SCOPED_TRACE(distance);
        NpcWorld w({.playerPosition = {50, 0, 50}});
        AI* npc = inertNpc(w, 2);
        AI* other = inertNpc(w, 1, 180, {0, 0, distance}, "Other");
        npc->attackRange = 100;  // sight range beyond the hearing range
        w.addWall({0, 1.5f, 6}, {6, 3, 0.5f});
        w.seconds(1.1);
        npc->attackRangeAmt = 100;
        npc->target = &other->transform();
        npc->TargetAIComponent = other;
        // An attack time 2 s ahead is what a real shot leaves behind, so the inert target counts
        // as attacking. At 12 m it is within hearing and at 40 m it is not, while the wall hides
        // it both times.
        other->attackTime = static_cast<float>(w.now() + 2);
        npc->CanSeeTarget();
        EXPECT_FALSE(npc->targetVisible);
        EXPECT_EQ(npc->heardTarget, distance < npc->listenRange);
    }
}

TEST(AiPerception, AnAlertedNpcFollowsThePlayersLean) {
    NpcWorld w({.playerPosition = {0, 0, 10}});
    AI* npc = inertNpc(w, 2);
    w.seconds(1.1);
    aimAtPlayer(w, *npc);
    npc->attackedTime = static_cast<float>(w.now() - 1);
    w.motor->leanAmt = 0.5f;
    npc->CanSeeTarget();
    EXPECT_EQ(npc->target.get(), &w.lean->transform());
    EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0);
    EXPECT_TRUE(npc->targetVisible);
    EXPECT_TRUE(npc->pursueTarget);

    // No time passes between the two looks. Straightening up must by itself bring back the body,
    // its eye height and the end of the pursuit.
    w.motor->leanAmt = 0;
    npc->CanSeeTarget();
    EXPECT_EQ(npc->target.get(), &w.player->transform());
    EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0.5f);
    EXPECT_FALSE(npc->pursueTarget);
}

TEST(AiPerception, SightRangeWidensSixfoldForSixSecondsAfterAnAttack) {
    NpcWorld w({.playerPosition = {0, 0, 200}});
    // This brain is not inert, because the widened range is worked out by its own stand-watch
    // tick: 6 x 10 = 60. The player at 200 m stays beyond even that, so no attack begins. The last
    // check comes 7.5 s after the hit.
    AI* npc = w.addNpc({.configure = [](AI& ai) {
        ai.factionNum = 2;
        ai.attackRange = 10;
    }});
    w.seconds(0.5);
    npc->attackedTime = static_cast<float>(w.now());
    w.seconds(1.5);  // the next stand-watch tick keeps the range up
    EXPECT_FLOAT_EQ(npc->attackRangeAmt, 60);
    w.seconds(6);
    EXPECT_FLOAT_EQ(npc->attackRangeAmt, 10);
}

// ---------------------------------------------------------------------------------
// Target choice through the registry

struct QueryCase {
    const char* name;
    int callerFaction;
    float playerDistance;
    bool crouched;
    /// How far beyond 6, 8 and 10 m the NPCs of factions 1, 2 and 3 stand.
    float npcsFurther;
    const char* expected;  // object name of the chosen target, "" for none
};

TEST(AiPerception, TheClosestTargetQueryPicksByFactionAndThePlayersStance) {
    // With `npcsFurther` at 1 the NPCs stand at 7, 9 and 11 m, so faction 1 gets F2 at 9 m, while
    // factions 2 and 3 get F1 at 7 m. At 40 they stand at 46 m and more, which leaves only the
    // player at 14 m to be found or missed.
    const QueryCase cases[] = {
        {"faction 1 takes the nearest of 2 and 3", 1, 50, false, 1, "F2"},
        {"faction 2 takes the nearest of 1 and 3", 2, 50, false, 1, "F1"},
        {"faction 3 takes the nearest of 1 and 2", 3, 50, false, 1, "F1"},
        {"faction 4 takes nobody", 4, 50, false, 1, ""},
        {"a nearer player wins for faction 2", 2, 4, false, 1, "FPS Player"},
        {"faction 1 never takes the player", 1, 4, false, 1, "F2"},
        {"crouching shortens the detection range", 2, 14, true, 40, ""},
        {"standing at the same distance is seen", 2, 14, false, 40, "FPS Player"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        NpcWorld w({.playerPosition = {0, 0, -c.playerDistance}});
        inertNpc(w, 1, 0, {c.npcsFurther + 6, 0, 0}, "F1");
        inertNpc(w, 2, 0, {c.npcsFurther + 8, 0, 0}, "F2");
        inertNpc(w, 3, 0, {c.npcsFurther + 10, 0, 0}, "F3");
        w.motor->crouched = c.crouched;
        // The caller is added last, when its possible targets are in place, and is not inert: its
        // own tick makes the query. Facing 90 degrees it looks at the NPCs and has the player
        // squarely to its side, not behind it.
        AI* caller =
            w.addNpc({.yaw = 90, .name = "Caller", .configure = [&](AI& ai) { ai.factionNum = c.callerFaction; }});
        w.seconds(1.1);
        const std::string chosen = caller->target ? caller->target->gameObject().name() : "";
        EXPECT_EQ(chosen, c.expected);
        // Only the names F1 to F3 have two characters, so this picks the cases where an NPC was
        // chosen. The brain reference must then belong to the same object as the target.
        if (chosen.size() == 2) {
            EXPECT_EQ(caller->TargetAIComponent.get(), caller->target->gameObject().getComponent<AI>());
            EXPECT_FLOAT_EQ(caller->targetEyeHeight, 0.4f);
        }
    }
}

}  // namespace
}  // namespace duskfall::test
