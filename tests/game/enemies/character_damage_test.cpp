// CharacterDamage: health rules per kind, the faction gate, turning on the attacker,
// kill rewards, the death effect choice and the scene-event routines; the death forms
// are character_damage_death_test.cpp.

#include "game/enemies/character_damage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/npc_spawner.h"
#include "game/level/fps_player.h"
#include "game/level/wave_manager.h"
#include "platform/core/engine.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/media/animation.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/game/support/damage_world.h"

namespace duskfall::test {
namespace {

using ::testing::Contains;

// ---------------------------------------------------------------------------------
// Health rules per kind

enum class Kind { Plain, Morva, Swat, RobotRules };

// One run: an NPC of the given kind starts with hitPoints, takes the hits in order from the
// player, and must end with expectedHitPoints and die equal to dead.
struct HealthCase {
    const char* name;
    Kind kind;
    int survival;
    float hitPoints;
    std::vector<float> hits;
    float expectedHitPoints;
    bool dead;
};

class HealthRules : public ::testing::TestWithParam<HealthCase> {};

// A plain NPC loses 1000 points per damage point, so 200000 after a hit of 150 is 50000, and a
// second one takes it to -100000. Morva and swat lose a fixed amount whatever the damage: swat at
// 50 hit by 1, 20 and 5000 ends at 47.
TEST_P(HealthRules, HitsCostWhatTheKindLoses) {
    const HealthCase& c = GetParam();
    DamageWorld world({{keys::Level, 1}, {keys::SurvivalMode, c.survival}});
    Kind kind = c.kind;
    // The robot rules are switched on by the flag in CharacterDamage, not by the robot flag in AI
    // that the reward and death effect tests set. The two are separate fields, so setting one here
    // does not stand in for the other.
    Npc npc = world.addNpc({.hitPoints = c.hitPoints,
                            .brain =
                                [kind](AI& b) {
                                    b.morva = kind == Kind::Morva;
                                    b.swat = kind == Kind::Swat;
                                },
                            .health = [kind](CharacterDamage& h) { h.robot = kind == Kind::RobotRules; }});
    // The loop does not stop at death, so a row that lists hits after the lethal one also tests
    // that a dead NPC ignores them.
    for (float hit : c.hits) world.playerHit(*npc.health, hit);
    EXPECT_FLOAT_EQ(npc.health->hitPoints, c.expectedHitPoints);
    EXPECT_EQ(npc.health->die, c.dead);
}

// The last argument turns the row's name into the test name. GoogleTest needs these names unique
// within the suite and made of letters, digits and underscores, so a new row must not use spaces
// or reuse a name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HealthRules,
    ::testing::Values(
        // A spawned zombie: 200000 points stand for 200 damage points.
        HealthCase{"PlainSurvivesFirstHit", Kind::Plain, 0, 200000, {150}, 50000, false},
        HealthCase{"PlainDiesFromSecondHit", Kind::Plain, 0, 200000, {150, 150}, -100000, true},
        // A hit whose raw damage reaches the hit points is lethal and leaves 0.
        HealthCase{"PlainRawLethalHitLeavesZero", Kind::Plain, 0, 100, {100}, 0, true},
        HealthCase{"MorvaOutsideSurvivalLosesNothing", Kind::Morva, 0, 100, {1000, 5000}, 100, false},
        HealthCase{"MorvaInSurvivalLosesFivePerHit", Kind::Morva, 1, 100, {1, 5000}, 90, false},
        HealthCase{"SwatLosesOnePerHit", Kind::Swat, 0, 50, {1, 20, 5000}, 47, false},
        HealthCase{"SwatDiesAtZero", Kind::Swat, 0, 2, {1000, 1000}, 0, true},
        HealthCase{"RobotRulesLoseTheDamageItself", Kind::RobotRules, 0, 100, {30, 30}, 40, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CharacterDamage, PlainHitPlaysTheHitClipOnce) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 200000});
    EXPECT_EQ(npc.health->fireAnimName1, "gshot");
    EXPECT_EQ(npc.health->fireAnimName2, "die");
    EXPECT_EQ(npc.health->fireAnimName3, "standup");
    EXPECT_EQ(npc.health->fireAnimName4, "crawling");
    // Forgets the clips played while the NPC was set up, so the match below can come only from the
    // hit.
    npc.animation->clearPlays();
    world.playerHit(*npc.health, 10);
    EXPECT_THAT(animationCalls(*npc.animation), Contains("Play:gshot"));
    // Once in the test name means the wrap mode: the hit clip runs to its end and does not loop.
    EXPECT_EQ(npc.animation->state("gshot")->wrapMode(), WrapMode::Once);
}

// Two guards are tested apart: fall alone blocks a hit on a living NPC, and an earlier death
// blocks it even after die is cleared by hand.
TEST(CharacterDamage, DeadOrFallingNpcIgnoresHits) {
    DamageWorld world({{keys::Level, 1}});
    Npc falling = world.addNpc({.hitPoints = 200000});
    falling.health->fall = true;
    world.playerHit(*falling.health, 10);
    EXPECT_FLOAT_EQ(falling.health->hitPoints, 200000);

    Npc dead = world.addNpc({.hitPoints = 100});
    // A raw damage of 100 reaches the 100 hit points, so this hit kills; the ASSERT below makes
    // sure the second half really starts from a dead NPC.
    world.playerHit(*dead.health, 100);
    ASSERT_TRUE(dead.health->die);
    // If the death ran again it would set die back to true, so a flag that stays false proves the
    // hit was dropped. It also shows that the guard does not rest on die itself.
    dead.health->die = false;  // a second hit must not run the death again
    world.playerHit(*dead.health, 100);
    EXPECT_FALSE(dead.health->die);
}

// ---------------------------------------------------------------------------------
// Melee from behind

struct MeleeCase {
    const char* name;
    bool behind;
    const char* weapon;
    bool meleeActive;
    float hitPoints;
    float damage;
    float expectedHitPoints;
};

class MeleeFromBehind : public ::testing::TestWithParam<MeleeCase> {};

// From behind, the knife or an active melee costs nothing: 200000 stays 200000 at damage 50. The
// same damage from the front or from a gun takes 50 * 1000 and leaves 150000. With 40 hit points
// the raw 50 is lethal, so the NPC drops to 0 even from behind.
TEST_P(MeleeFromBehind, UnawareNpcLosesNothingUnlessLethal) {
    const MeleeCase& c = GetParam();
    DamageWorld world({{keys::Level, 1}});
    // The knife rows leave meleeActive false, so they must count as melee through the knife
    // itself, which gets its swing delay here.
    world.level.weapon("Knife")->meleeSwingDelay = 0.4f;
    WeaponController* current = world.level.weapon(c.weapon);
    current->meleeActive = c.meleeActive;
    // The inventory names the current weapon by its index, so the loop finds the index whose
    // weapon is the same object as current. It relies on weaponNames having the same order as the
    // inventory.
    for (std::size_t i = 0; i < weaponNames.size(); ++i)
        if (world.level.weapon(weaponNames[i]) == current)
            world.level.inventory->currentWeaponNumber = static_cast<int>(i);
    Npc npc = world.addNpc({.hitPoints = c.hitPoints});
    // Set by hand just before the hit, with no frame run in between by this test that could let
    // the brain work it out anew.
    npc.brain->playerIsBehind = c.behind;
    world.playerHit(*npc.health, c.damage);
    EXPECT_FLOAT_EQ(npc.health->hitPoints, c.expectedHitPoints);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeleeFromBehind,
                         ::testing::Values(MeleeCase{"KnifeFromBehind", true, "Knife", false, 200000, 50, 200000},
                                           MeleeCase{"MeleeActiveFromBehind", true, "M1911", true, 200000, 50, 200000},
                                           MeleeCase{"KnifeFromBehindLethal", true, "Knife", false, 40, 50, 0},
                                           MeleeCase{"KnifeFromTheFront", false, "Knife", false, 200000, 50, 150000},
                                           MeleeCase{"GunFromBehind", true, "M1911", false, 200000, 50, 150000}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------
// Faction gate and turning on the attacker

struct GateCase {
    const char* name;
    int attackerFaction;
    Kind victim;
    bool hurt;
};

class FactionGate : public ::testing::TestWithParam<GateCase> {};

// Faction 2 hurts morva and swat but spares zombies, faction 1 does the reverse, and faction 3
// hurts both zombies and swat.
TEST_P(FactionGate, AttackerFactionDecidesWhoCanBeHurt) {
    const GateCase& c = GetParam();
    // Survival mode must be on: outside it a morva loses nothing from hits, and the row
    // Faction2HurtsMorva could not tell a passed gate from a closed one.
    DamageWorld world({{keys::Level, 1}, {keys::SurvivalMode, 1}});
    Kind kind = c.victim;
    Npc npc = world.addNpc({.hitPoints = 200000, .brain = [kind](AI& b) {
                                b.morva = kind == Kind::Morva;
                                b.swat = kind == Kind::Swat;
                            }});
    AI* attacker = world.addAttacker(c.attackerFaction);
    // Damage 1 is enough to show in each kind: a zombie would lose 1000 points, a morva 5 and a
    // swat 1, all well short of killing at 200000.
    world.npcHit(*npc.health, *attacker, 1);
    EXPECT_EQ(npc.health->hitPoints < 200000, c.hurt);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactionGate,
                         ::testing::Values(GateCase{"Faction2SparesZombie", 2, Kind::Plain, false},
                                           GateCase{"Faction2HurtsMorva", 2, Kind::Morva, true},
                                           GateCase{"Faction2HurtsSwat", 2, Kind::Swat, true},
                                           GateCase{"Faction1SparesMorva", 1, Kind::Morva, false},
                                           GateCase{"Faction1SparesSwat", 1, Kind::Swat, false},
                                           GateCase{"Faction1HurtsZombie", 1, Kind::Plain, true},
                                           GateCase{"Faction3HurtsZombie", 3, Kind::Plain, true},
                                           GateCase{"Faction3HurtsSwat", 3, Kind::Swat, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The damage of 1000 is far above the 100 hit points, so this checks that the faction gate also
// stops a hit that would take the lethal path.
TEST(CharacterDamage, Faction2CannotKillAZombie) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 100});
    AI* attacker = world.addAttacker(2);
    world.npcHit(*npc.health, *attacker, 1000);
    EXPECT_FALSE(npc.health->die);
    EXPECT_FLOAT_EQ(npc.health->hitPoints, 100);
}

TEST(CharacterDamage, BadlyHurtUnawareNpcTurnsOnItsAttacker) {
    DamageWorld world({{keys::Level, 1}});
    // Below 65 % of its health before the hit: the hit turns it on the shooter.
    Npc byPlayer = world.addNpc({.hitPoints = 200000});
    // Lowered after creation, so the NPC still counts as one that began with 200000. Its limit is
    // then 65 % of that, 130000, and 120000 lies below it.
    byPlayer.health->hitPoints = 120000;
    world.playerHit(*byPlayer.health, 1);
    EXPECT_TRUE(byPlayer.brain->damaged);
    EXPECT_TRUE(byPlayer.brain->playerAttacked);
    EXPECT_EQ(byPlayer.brain->target.get(), &world.level.player->transform());
    // The player is not an AI, so turning on the player leaves this reference empty; turning on
    // another NPC fills it, as checked further down.
    EXPECT_FALSE(byPlayer.brain->TargetAIComponent);

    Npc byNpc = world.addNpc({.hitPoints = 200000});
    byNpc.health->hitPoints = 120000;
    // Faction 3 may hurt a zombie; an attacker of faction 2 would be stopped by the gate and give
    // the victim nothing to turn on.
    AI* attacker = world.addAttacker(3);
    attacker->eyeHeight = 1.7f;
    world.npcHit(*byNpc.health, *attacker, 1);
    EXPECT_TRUE(byNpc.brain->damaged);
    EXPECT_FALSE(byNpc.brain->playerAttacked);
    EXPECT_EQ(byNpc.brain->target.get(), &attacker->transform());
    EXPECT_EQ(byNpc.brain->TargetAIComponent.get(), attacker);
    // The eye height is taken over from the attacker along with the target, so the two must change
    // together.
    EXPECT_FLOAT_EQ(byNpc.brain->targetEyeHeight, 1.7f);
}

// Each row breaks one condition for turning and keeps the others met, so a failure points at that
// condition. The healthy row has 140000 of 200000, which is 70 % and above the limit of 65 %.
TEST(CharacterDamage, NoTurningWhenHealthyAwareFriendlyOrBlasted) {
    DamageWorld world({{keys::Level, 1}});
    struct Case {
        const char* name;
        float hitPointsBefore;
        bool ignoreFriendlyFire;
        bool hunting;
        bool explosion;
    } cases[] = {
        {"healthy", 140000, false, false, false},
        {"ignores friendly fire", 120000, true, false, false},
        {"already hunting", 120000, false, true, false},
        {"explosion", 120000, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback holds c by reference, so it must run while this pass of the loop lasts.
        Npc npc = world.addNpc({.hitPoints = 200000, .brain = [&c](AI& b) {
                                    b.ignoreFriendlyFire = c.ignoreFriendlyFire;
                                    b.huntPlayer = c.hunting;
                                }});
        npc.health->hitPoints = c.hitPointsBefore;
        world.playerHit(*npc.health, 1, c.explosion);
        EXPECT_FALSE(npc.brain->damaged);
        EXPECT_FALSE(npc.brain->playerAttacked);
        // The time of the attack is recorded even though the NPC does not turn, so attackedTime
        // must not be moved behind the conditions for turning.
        EXPECT_FLOAT_EQ(npc.brain->attackedTime, static_cast<float>(world.w.time().time()));
    }
}

// ---------------------------------------------------------------------------------
// Kill rewards

enum class Popup { None, Score, ScoreMorva };
/// Made by the level's spawner (its death is counted by the wave manager), or placed
/// in the scene.
enum class Origin { Spawner, Scene };

// The first three numbers go into the store as the game mode and the level's state, the flags
// describe the victim, and killer, popup, text and goldLevel give who kills it and what must
// follow. goldLevel is the gain from this kill, not the total.
struct RewardCase {
    const char* name;
    int assault;
    int survival;
    int endLevel;
    int faction;
    bool robot;
    bool alien;
    bool morva;
    Killer killer;
    Popup popup;
    const char* text;
    int goldLevel;
    Origin origin = Origin::Spawner;
};

class KillRewards : public ::testing::TestWithParam<RewardCase> {};

// Kills by the player or by an explosion show the score popup, kills by an NPC the ScoreMorva one,
// and both pay the same gold. Assault pays 1; survival pays 25 for a zombie and 75 for a robot or
// an alien.
TEST_P(KillRewards, ModeAndKillerChooseThePopupAndTheScore) {
    const RewardCase& c = GetParam();
    DamageWorld world({{keys::Level, 1}, {keys::Assault, c.assault}, {keys::SurvivalMode, c.survival}});
    // Written after the world is built, so this is the value in the store when the kill comes.
    world.setInt(keys::EndLevel, c.endLevel);
    const int goldBefore = world.getInt(keys::GoldLevel);
    auto* waves = world.w.add<WaveManager>(world.w.make("WaveManager"));
    auto* spawner = world.w.add<NPCSpawner>(world.w.make("Spawner"));
    spawner->WaveManagerComponent = waves;
    // Morva dies from 5 survival points; the others from any lethal hit.
    Npc npc = world.addNpc({.hitPoints = c.morva ? 5.0f : 100.0f, .brain = [&c, spawner](AI& b) {
                                b.factionNum = c.faction;
                                b.robot = c.robot;
                                b.alien = c.alien;
                                b.morva = c.morva;
                                b.spawned = c.origin == Origin::Spawner;
                                // An NPC placed in the scene gets no spawner, so its death must
                                // work without one and leave the wave count at 0.
                                if (b.spawned) b.NPCSpawnerComponent = spawner;
                            }});
    if (c.origin == Origin::Spawner) spawner->Npcs.emplace_back(npc.brain);
    // Cleared here so that a true value below can come only from the kill.
    world.level.fpsPlayer->scoreupdate = false;
    world.hitBy(c.killer, *npc.health, 1000);
    // Without a death the rows that expect no reward would pass for the wrong reason, so the test
    // stops here.
    ASSERT_TRUE(npc.health->die);

    EXPECT_EQ(world.getInt(keys::GoldLevel) - goldBefore, c.goldLevel);
    // The wave count depends on the origin alone: a spawned NPC is counted even where mode,
    // faction or a decided level gives no reward.
    EXPECT_EQ(waves->killedNpcs, c.origin == Origin::Spawner ? 1 : 0);
    EXPECT_EQ(world.scorePopup->activeSelf(), c.popup == Popup::Score);
    EXPECT_EQ(world.scoreMorvaPopup->activeSelf(), c.popup == Popup::ScoreMorva);
    EXPECT_EQ(world.level.fpsPlayer->scoreupdate, c.popup != Popup::None);
    // With Popup::None this picks the ScoreMorva text, but it is not read, as the check below is
    // skipped.
    const Text* shown = c.popup == Popup::Score ? world.scoreText : world.scoreMorvaText;
    if (c.popup != Popup::None) {
        EXPECT_EQ(shown->text(), c.text);
    }
}

// The rows without a reward cover a faction 1 victim in assault, a morva in survival, play in
// neither mode, and a level already decided, where EndLevel is 1.
INSTANTIATE_TEST_SUITE_P(
    Table, KillRewards,
    ::testing::Values(
        RewardCase{"AssaultByPlayer", 1, 0, 0, 3, false, false, false, Killer::Player, Popup::Score, "+1 击杀", 1},
        RewardCase{"AssaultByExplosion", 1, 0, 0, 2, false, false, false, Killer::Explosion, Popup::Score, "+1 击杀",
                   1},
        RewardCase{"AssaultByNpc", 1, 0, 0, 3, false, false, false, Killer::Npc, Popup::ScoreMorva, "+1 击杀", 1},
        RewardCase{"AssaultFriendlyGivesNothing", 1, 0, 0, 1, false, false, false, Killer::Player, Popup::None, "", 0},
        RewardCase{"SurvivalZombieByPlayer", 0, 1, 0, 1, false, false, false, Killer::Player, Popup::Score, "+25", 25},
        RewardCase{"SurvivalRobotByPlayer", 0, 1, 0, 1, true, false, false, Killer::Player, Popup::Score, "+75", 75},
        RewardCase{"SurvivalAlienByExplosion", 0, 1, 0, 1, false, true, false, Killer::Explosion, Popup::Score, "+75",
                   75},
        RewardCase{"SurvivalZombieByNpc", 0, 1, 0, 1, false, false, false, Killer::Npc, Popup::ScoreMorva, "+25", 25},
        RewardCase{"SurvivalRobotByNpc", 0, 1, 0, 3, true, false, false, Killer::Npc, Popup::ScoreMorva, "+75", 75},
        RewardCase{"SurvivalMorvaGivesNothing", 0, 1, 0, 3, false, false, true, Killer::Player, Popup::None, "", 0},
        RewardCase{"NormalPlayGivesNothing", 0, 0, 0, 3, false, false, false, Killer::Player, Popup::None, "", 0},
        RewardCase{"DecidedLevelGivesNothing", 0, 1, 1, 1, false, false, false, Killer::Player, Popup::None, "", 0},
        // An NPC placed in the scene scores like a spawned one, but no spawner counts it.
        RewardCase{"SurvivalPlacedZombieScoresUncounted", 0, 1, 0, 1, false, false, false, Killer::Player, Popup::Score,
                   "+25", 25, Origin::Scene},
        RewardCase{"AssaultPlacedNpcScoresUncounted", 1, 0, 0, 3, false, false, false, Killer::Player, Popup::Score,
                   "+1 击杀", 1, Origin::Scene},
        RewardCase{"SurvivalPlacedRobotKilledByNpcScoresUncounted", 0, 1, 0, 3, true, false, false, Killer::Npc,
                   Popup::ScoreMorva, "+75", 75, Origin::Scene}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CharacterDamage, MorvaDeathCountsDownTheMorvaDisplay) {
    DamageWorld world({{keys::Level, 1}, {keys::SurvivalMode, 1}});
    Npc first = world.addNpc({.hitPoints = 5, .brain = [](AI& b) { b.morva = true; }});
    // The second morva stays alive, so the count goes from 2 to 1 and the display still has a
    // number to show.
    world.addNpc({.hitPoints = 5, .brain = [](AI& b) { b.morva = true; }});
    ASSERT_EQ(world.getInt(keys::Morvanumber), 2);
    // In survival a morva loses 5 points per hit whatever the damage, so damage 1 kills one that
    // has 5.
    world.playerHit(*first.health, 1);
    EXPECT_EQ(world.getInt(keys::Morvanumber), 1);
    EXPECT_EQ(world.level.morvaCount->text(), "x1");
}

// ---------------------------------------------------------------------------------
// Death effect choice over seeded draws

struct EffectCase {
    const char* name;
    int blood;
    int bloodmode;
    bool explosion;
    bool robot;
    bool alien;
    double goryMin;
    double goryMax;
};

class DeathEffectChoice : public ::testing::TestWithParam<EffectCase> {};

// The choice is random, so it is measured as a share over many kills. Either blood or bloodmode is
// enough to allow gore: the shot rows expect the same range for both.
TEST_P(DeathEffectChoice, GoryShareFollowsBloodModeKindAndCause) {
    const EffectCase& c = GetParam();
    DamageWorld world({{keys::Level, 1}, {keys::Blood, c.blood}, {keys::Bloodmode, c.bloodmode}});
    // With a chance of 0.3 or 0.7 the share over 200 kills has a standard deviation of about 0.03,
    // so the allowed 0.1 to each side is about three of them. Fewer kills would need wider bounds.
    constexpr int kKills = 200;
    int gory = 0;
    for (int i = 0; i < kKills; ++i) {
        Npc npc = world.addNpc({.hitPoints = 100, .brain = [&c](AI& b) {
                                    b.robot = c.robot;
                                    b.alien = c.alien;
                                }});
        world.playerHit(*npc.health, 1000, c.explosion);
        // The name of the routine running on this NPC tells which effect was drawn. It is read
        // right after the hit, before time moves on and the routine can end.
        const bool isGory = world.w->isRoutineRunning(*npc.health, "delaysound2");
        const bool isPlain = world.w->isRoutineRunning(*npc.health, "delaysound");
        ASSERT_NE(isGory, isPlain) << "exactly one death effect per kill";
        gory += isGory ? 1 : 0;
    }
    const double share = static_cast<double>(gory) / kKills;
    EXPECT_GE(share, c.goryMin);
    EXPECT_LE(share, c.goryMax);
}

// A robot that is also an alien does burst in blasts, at the normal rate of 7 in 10; the rows
// without gore for robots have alien set to false.
INSTANTIATE_TEST_SUITE_P(Table, DeathEffectChoice,
                         ::testing::Values(
                             // Blood on: 3 in 10 shots and 7 in 10 blasts are gory.
                             EffectCase{"BloodShot", 1, 0, false, false, false, 0.2, 0.4},
                             EffectCase{"BloodmodeShot", 0, 1, false, false, false, 0.2, 0.4},
                             EffectCase{"BloodBlast", 1, 0, true, false, false, 0.6, 0.8},
                             EffectCase{"BloodBlastOnAlienRobot", 1, 0, true, true, true, 0.6, 0.8},
                             // Robots never burst, not even in blasts.
                             EffectCase{"BloodShotRobot", 1, 0, false, true, false, 0, 0},
                             EffectCase{"BloodBlastRobot", 1, 0, true, true, false, 0, 0},
                             // Blood off: every death is plain.
                             EffectCase{"NoBloodShot", 0, 0, false, false, false, 0, 0},
                             EffectCase{"NoBloodBlast", 0, 0, true, false, false, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CharacterDamage, PlainEffectPlaysTheDeathSoundAtTheNpcAtTheTimeScale) {
    DamageWorld world({{keys::Level, 1}});
    AudioClip& scream = world.w->assets().emplace<AudioClip>("zombieDie");
    // The clip lasts 2 s, much longer than the 0.125 s that pass before the test looks for the
    // sound.
    scream.length = 2;
    Npc npc = world.addNpc({.position = {3, 0, 7}, .hitPoints = 100});
    npc.health->dieSound = &scream;
    world.w->time().setTimeScale(0.5);
    world.playerHit(*npc.health, 1000);
    // Set again after the kill, so the wait below runs at half speed whatever the hit did to the
    // time scale.
    world.w->time().setTimeScale(0.5);
    world.w.seconds(0.25);  // 0.125 s of scaled time: past the 0.1 s wait
    GameObject* sound = world.w.find("One shot audio");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->transform().position(), (Vec3{3, 0, 7}));
    auto* source = sound->getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->plays().size(), 1u);
    EXPECT_EQ(source->plays()[0].clip, "zombieDie");
    EXPECT_FLOAT_EQ(source->plays()[0].volume, 1);
    EXPECT_FLOAT_EQ(source->plays()[0].spatialBlend, 0);
    EXPECT_FLOAT_EQ(source->maxDistance(), 500);
    EXPECT_NE(world.w.find("Zombie"), nullptr) << "the plain effect leaves the body";
}

TEST(CharacterDamage, GoryRemovalBurstsGoreAndRemovesTheNpc) {
    DamageWorld world({{keys::Level, 1}, {keys::Blood, 1}});
    // The gore is one object already in the scene that the effect moves to the dead NPC, so its
    // position at the end shows that the burst took place there.
    GameObject* gore = world.w.make("Gore");
    world.level.effects->goreExplosion = gore;
    AudioClip& scream = world.w->assets().emplace<AudioClip>("zombieDie");
    scream.length = 1;
    GameObject* spawnerObject = world.w.make("Spawner");
    auto* spawner = world.w.add<NPCSpawner>(spawnerObject);
    Npc npc = world.addNpc({.position = {4, 0, 2}, .hitPoints = 100});
    npc.health->dieSound = &scream;
    npc.brain->NPCSpawnerComponent = spawner;
    // The spawner must list the NPC first, or the check for an empty list below would prove
    // nothing.
    spawner->Npcs.emplace_back(npc.brain);
    world.w.frames(1);  // the brain registers with the NPC registry
    ASSERT_TRUE(world.level.npcRegistry->contains(*npc.brain));

    // Called directly to skip the random choice. The NPC leaves the registry and the spawner's
    // list within this call, before any time passes, while its body is checked only after the
    // wait.
    npc.health->delaysound2normal();
    EXPECT_FALSE(world.level.npcRegistry->contains(*npc.brain));
    EXPECT_TRUE(spawner->Npcs.empty());
    world.w.seconds(0.2);
    EXPECT_EQ(world.w.find("Zombie"), nullptr);
    EXPECT_EQ(gore->transform().position(), (Vec3{4, 0, 2}));
}

// Neither NPC is given a death sound. In that case the gory effect removes the one with the brian
// flag and leaves the other in the scene.
TEST(CharacterDamage, GoryEffectWithoutSoundLeavesAnOrdinaryNpc) {
    DamageWorld world({{keys::Level, 1}, {keys::Blood, 1}});
    Npc plain = world.addNpc({.name = "Plain", .hitPoints = 100});
    Npc brian = world.addNpc({.name = "Brian", .hitPoints = 100, .brain = [](AI& b) { b.brian = true; }});
    plain.health->delaysound2normal();
    brian.health->delaysound2normal();
    // The same wait is long enough for the removal in the test above, so Plain is still there
    // because it was kept, not because the test looked too early.
    world.w.seconds(0.2);
    EXPECT_NE(world.w.find("Plain"), nullptr);
    EXPECT_EQ(world.w.find("Brian"), nullptr);
}

// ---------------------------------------------------------------------------------
// Scene-event routines

TEST(CharacterDamage, KnockDownLiesTenSecondsThenGetsUp) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 200000});
    // The routine runs up to its first wait as it is started, so both flags are set before any
    // frame.
    world.w->startRoutine(*npc.health, "up", npc.health->up());
    EXPECT_TRUE(npc.health->down);
    EXPECT_TRUE(npc.health->fall);
    // fall ends first, within 1.4 s, while down stays set for the whole time on the ground. As
    // fall blocks hits, the NPC can be hurt again while it still lies there.
    world.w.seconds(1.4);
    EXPECT_FALSE(npc.health->fall);
    EXPECT_TRUE(npc.health->down);
    // Together with the 1.4 s this makes 13.4 s, which covers the ten seconds on the ground and
    // the getting up.
    world.w.seconds(12);
    EXPECT_FALSE(npc.health->down);
    EXPECT_TRUE(npc.animation->enabled());
    // The test does not fix crawling, so it accepts the clip that fits the value the NPC has:
    // crawling if it is set, standup if not.
    EXPECT_THAT(animationCalls(*npc.animation), Contains(npc.health->crawling ? "Play:crawling" : "Play:standup"));
}

TEST(CharacterDamage, JumpingFlagLastsThreeSeconds) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 200000});
    world.w->startRoutine(*npc.health, "jumping", npc.health->jumping());
    EXPECT_TRUE(npc.health->jumping1);
    // The two waits close in on the limit: at 2.9 s the flag must still be set, and at 3.1 s it
    // must be gone.
    world.w.seconds(2.9);
    EXPECT_TRUE(npc.health->jumping1);
    world.w.seconds(0.2);
    EXPECT_FALSE(npc.health->jumping1);
}

}  // namespace
}  // namespace duskfall::test
