// BreakableObject: prop points by mode and the "+N" pop-up, who breaks a prop and how,
// what a break does to the object and its parent.

#include "game/world/breakable_object.h"

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/damage_zone.h"
#include "platform/fpskit/hit_routing.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "tests/game/world/world_fixture.h"

namespace duskfall::test {
namespace {

// Damages props and checks the gold they bring, the pop-up that shows it, bullet time and what
// becomes of the object. A test builds a WorldLevel, places a crate, sets its fields, lets the
// level settle and then deals damage, either by calling ApplyDamage or through a damage source of
// the kit. Gold is read from the store before and after, and the pop-up tells a player's break
// from an NPC's. Two tables run the same checks over the game modes and over the damage sources.
constexpr Vec3 kAt{0, 0.5f, 30};

struct ModeCase {
    const char* mode;
    // Store keys handed to the WorldLevel constructor, because components read the store when they
    // wake up; setting them later could be too late.
    std::map<std::string_view, int> keys;
    bool robot;
    bool scores;
};

class PropPoints : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PropPoints, ASmashedPropScoresOnlyInTheModesWherePropsScore) {
    const ModeCase& c = GetParam();
    WorldLevel l(c.keys);
    BreakableObject* crate = l.crate("Crate", kAt);
    crate->robot = c.robot;
    // With chance 0 the break cannot start bullet time, which keeps the run independent of that
    // draw.
    crate->sloMoKillChance = 0;
    l.settle();
    // The gain is taken as a difference, so the test does not depend on the gold the level starts
    // with.
    const int before = l.getInt(keys::GoldLevel);
    crate->ApplyDamage(50, false);
    const int gained = l.getInt(keys::GoldLevel) - before;
    EXPECT_TRUE(crate->broken) << c.mode;
    EXPECT_TRUE(crate->isDestroying()) << c.mode << ": the prop breaks in every mode";
    if (!c.scores) {
        EXPECT_EQ(gained, 0) << c.mode;
        // The text must stay empty: a pop-up reading "+0" would fail too.
        EXPECT_EQ(l.scoreText->text(), "") << c.mode;
        return;
    }
    // The prize is drawn at random, so any of the three amounts passes; the text below must then
    // match the one drawn.
    EXPECT_TRUE(gained == 50 || gained == 100 || gained == 150) << c.mode << ": " << gained;
    EXPECT_EQ(l.scoreText->text(), "+" + std::to_string(gained)) << c.mode;
    EXPECT_TRUE(l.scorePopup->activeSelf()) << c.mode;
    EXPECT_TRUE(l.level.fpsPlayer->scoreupdate) << c.mode;
}

INSTANTIATE_TEST_SUITE_P(Table, PropPoints,
                         ::testing::Values(ModeCase{"normal", {}, false, true},
                                           ModeCase{"non-stop", {{keys::NonStopMode, 1}}, false, true},
                                           ModeCase{"assault", {{keys::Assault, 1}, {keys::Map, 6}}, false, true},
                                           ModeCase{"free", {{keys::FREEMODE, 1}}, false, false},
                                           ModeCase{"survival", {{keys::SurvivalMode, 1}}, false, false},
                                           ModeCase{"a robot's part", {}, true, false}));

TEST(PropPoints, NoPointsOnceTheLevelHasEnded) {
    WorldLevel l;
    BreakableObject* crate = l.crate("Crate", kAt);
    l.settle();
    // Set after settling, so the level has started normally and only the break happens after its
    // end.
    l.w.setInt(keys::EndLevel, 1);
    const int before = l.getInt(keys::GoldLevel);
    crate->ApplyDamage(50, false);
    EXPECT_EQ(l.getInt(keys::GoldLevel), before);
    EXPECT_TRUE(crate->isDestroying());
}

TEST(PropPoints, EachDrawGivesOneOfTheThreePrizesWithItsText) {
    // Over many props every prize shows, each with its own text.
    WorldLevel l;
    std::map<int, int> seen;
    // Forty draws make a missing prize very unlikely: if the three were equally likely, the chance
    // would be about 3 x (2/3)^40, less than one in a million.
    for (int i = 0; i < 40; ++i) {
        // Crates stand 2 m apart along z, from 30 to 108, so each new one has its own place.
        BreakableObject* crate = l.crate("Crate" + std::to_string(i), kAt + Vec3(0, 0, 2.0f * static_cast<float>(i)));
        crate->sloMoKillChance = 0;
        l.settle();
        l.w.setInt(keys::GoldLevel, 0);  // never reaching the target, which would end the level
        const int before = l.getInt(keys::GoldLevel);
        crate->ApplyDamage(60, false);
        const int gained = l.getInt(keys::GoldLevel) - before;
        ASSERT_EQ(l.scoreText->text(), "+" + std::to_string(gained));
        ++seen[gained];
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen.count(50) && seen.count(100) && seen.count(150));
}

TEST(PropBreak, NpcGunfireUsesTheOtherPopupAndNeverStartsBulletTime) {
    WorldLevel l;
    BreakableObject* crate = l.crate("Crate", kAt);
    // Chance 1 would start bullet time for a player's break, as the next test shows, so its
    // absence here is due to the NPC flag alone.
    crate->sloMoKillChance = 1;
    l.settle();
    crate->ApplyDamage(50, true);
    EXPECT_TRUE(l.scoreMorvaPopup->activeSelf());
    EXPECT_FALSE(l.scorePopup->activeSelf());
    EXPECT_NE(l.scoreMorvaText->text(), "");
    EXPECT_FALSE(l.level.fpsPlayer->bulletTimeActive);
}

TEST(PropBreak, APlayerBreakMayStartBulletTime) {
    WorldLevel l;
    BreakableObject* crate = l.crate("Crate", kAt);
    crate->sloMoKillChance = 1;
    l.settle();
    crate->ApplyDamage(50, false);
    EXPECT_TRUE(l.level.fpsPlayer->bulletTimeActive);
}

TEST(PropBreak, DamageBelowTheHitPointsLeavesItAndItBreaksOnce) {
    WorldLevel l;
    BreakableObject* crate = l.crate("Crate", kAt);
    crate->sloMoKillChance = 0;
    l.settle();
    crate->ApplyDamage(30, false);
    EXPECT_FALSE(crate->broken);
    const int before = l.getInt(keys::GoldLevel);
    // A crate has 50 hit points: the first 30 leave 20, the second 30 break it, and the third hit
    // finds it broken and must not pay again.
    crate->ApplyDamage(30, false);
    const int once = l.getInt(keys::GoldLevel);
    crate->ApplyDamage(30, false);
    EXPECT_GT(once, before);
    EXPECT_EQ(l.getInt(keys::GoldLevel), once);
}

TEST(PropBreak, WithoutThePlayerStateThePropSendsExplodeAndStays) {
    WorldLevel l;
    BreakableObject* crate = l.crate("Crate", kAt);
    l.settle();
    // Cleared after settling, so the prop has started with a player state and lacks it only when
    // it explodes.
    crate->fpsplayer = nullptr;
    crate->StartExplosion();
    // A destroyed object goes at the end of its frame, so one frame is enough to show that the
    // crate was not destroyed.
    l.w.frames(1);
    EXPECT_NE(l.w.find("Crate"), nullptr);
    EXPECT_NE(l.w.find("Crate (Mesh Explosion)"), nullptr) << "the mesh exploder answered";
}

TEST(PropSetUp, APropLeavesItsParentAndARobotsPartStaysAttachedWithoutItsBody) {
    WorldLevel l;
    GameObject* group = l.w.make("Group");
    GameObject* loose = l.w.make("Loose", group);
    l.w.add<Rigidbody>(loose);
    auto* prop = l.w.add<BreakableObject>(loose);
    GameObject* robot = l.w.make("Robot");
    GameObject* part = l.w.make("Arm", robot);
    // Flags set before the object wakes up, as a scene file sets them.
    part->setActive(false);
    l.w.add<Rigidbody>(part);
    l.w.add<BreakableObject>(part)->robot = true;
    part->setActive(true);
    l.w.frames(1);
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_TRUE(prop->moveobj);
    EXPECT_NE(loose->getComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(part->parent(), robot);
    EXPECT_EQ(part->getComponent<Rigidbody>(), nullptr);
}

struct SourceCase {
    const char* source;
    // True when the break should show the NPC pop-up, scoreMorvaPopup, in place of the player's
    // scorePopup.
    bool byNpc;
};

class PropDamageSources : public ::testing::TestWithParam<SourceCase> {};

// Every damage source of the kit reaches the prop through the hit routing.
TEST_P(PropDamageSources, BreaksThePropAsThePlayerOrAsAnNpc) {
    const SourceCase& c = GetParam();
    WorldLevel l;
    BreakableObject* crate = l.crate("Crate", kAt);
    crate->sloMoKillChance = 0;
    // A prop that breaks during a frame is destroyed at its end.
    Ref<BreakableObject> prop = crate;
    l.settle();
    const std::string source = c.source;
    if (source == "weapon" || source == "npc gunfire") {
        WeaponHit hit;
        // 60 is more than the crate's 50 hit points, so a single hit breaks it.
        hit.damage = 60;
        hit.isPlayer = source == "weapon";
        hit.fromNpc = source == "npc gunfire";
        routeHit(crate->gameObject(), hit);
    } else if (source == "grenade blast") {
        // The centre is 1 m from the crate and the radius 5 m, so the crate is well inside the
        // blast.
        dealBlastDamage(l.w.engine(), {.center = kAt + Vec3(1, 0, 0), .radius = 5, .damage = 100, .isPlayer = true});
    } else if (source == "damage zone") {
        GameObject* zone = l.w.make("Fire");
        zone->transform().setPosition(kAt + Vec3(0, 0, 10));
        l.w.add<BoxCollider>(zone)->setTrigger(true);
        l.w.add<DamageZone>(zone)->damage = 60;
        // The zone acts through physics contact, not through a call, so the crate is moved onto it
        // and frames have to run. Without gravity its new body does not fall out of the zone.
        crate->gameObject().transform().setPosition(kAt + Vec3(0, 0, 10));
        l.w.add<Rigidbody>(&crate->gameObject())->setUseGravity(false);
        l.w.frames(3);
    }
    // Broken and on its way out, or already gone when frames have run since; the
    // pop-up the break shows says whose break it was.
    EXPECT_TRUE(!prop || (prop->broken && prop->isDestroying())) << c.source;
    EXPECT_EQ(l.scorePopup->activeSelf(), !c.byNpc) << c.source;
    EXPECT_EQ(l.scoreMorvaPopup->activeSelf(), c.byNpc) << c.source;
}

INSTANTIATE_TEST_SUITE_P(Table, PropDamageSources,
                         ::testing::Values(SourceCase{"weapon", false}, SourceCase{"npc gunfire", true},
                                           SourceCase{"grenade blast", false}, SourceCase{"damage zone", false}));

}  // namespace
}  // namespace duskfall::test
