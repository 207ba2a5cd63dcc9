// LocationDamage: scaling of player hits, what is passed on, the missing-brain line,
// and the brian reaction.

#include "game/enemies/location_damage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/hit_receivers.h"
#include "platform/media/animation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/support/damage_world.h"

namespace duskfall::test {
namespace {

using ::testing::Contains;

// Counted by substring search in the log, so text before or after it on a line does no harm, but
// this wording must equal the logged one character for character.
constexpr char kMissingBrainLine[] =
    "<color=red>LocationDamage:</color> NPC body part hit without reference to its main AI script component, "
    "please set reference in inspector.";

// The pointers are borrowed from the world that built the zone, so a Zone must not be used after
// its DamageWorld is gone.
struct Zone {
    GameObject* object = nullptr;
    LocationDamage* zone = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* collider = nullptr;
};

/// A head zone under the NPC: box collider, kinematic rigid body, the zone.
Zone addZone(DamageWorld& world, const Npc& npc, float multiplier, bool brian = false) {
    Zone z;
    z.object = world.w.make("Head", npc.object);
    // The object stays inactive while it is put together, so that activation at the end finds the
    // collider, the body and the zone's fields already set.
    z.object->setActive(false);
    z.object->setLayer(layers::kNpc);
    // The height matches the ray that the brian test casts at y = 1.7; move one and the other must
    // follow.
    z.object->transform().setLocalPosition({0, 1.7f, 0});
    z.collider = world.w.add<BoxCollider>(z.object);
    z.body = world.w.add<Rigidbody>(z.object);
    z.body->setKinematic(true);
    z.zone = world.w.add<LocationDamage>(z.object);
    z.zone->AIComponent = npc.brain;
    z.zone->damageMultiplier = multiplier;
    z.zone->brian = brian;
    z.object->setActive(true);
    return z;
}

// Hits the zone directly, without a ray, along the line from the player to the zone. The player's
// transform is the attacker even when isPlayer is false, so the table's cases differ only in
// damage and flags.
void zoneHit(DamageWorld& world, LocationDamage& zone, float damage, bool isPlayer, bool isExplosion) {
    const Vec3 from = world.level.player->transform().position();
    zone.ApplyDamage(damage, normalizedOrZero(zone.transform().position() - from), from,
                     &world.level.player->transform(), isPlayer, isExplosion);
}

TEST(LocationDamage, ScalesOnlyPlayerHits) {
    struct Case {
        const char* name;
        float damage;
        bool isPlayer;
        bool isExplosion;
        float lost;  // hit points lost by a plain NPC: 1000 x what arrives
    } cases[] = {
        {"player shot", 40, true, false, 160000},
        {"explosion", 1000, false, true, 1000000},
        {"npc shot", 40, false, false, 40000},
    };
    // With a multiplier of 4, the player's 40 arrives as 160 and costs 160000 points, while the
    // explosion's 1000 and the NPC's 40 arrive unscaled. Each case gets its own world, so the loss
    // is counted from full health.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageWorld world({{keys::Level, 1}});
        // Well above the largest loss of 1000000, so the NPC survives, and small enough for a
        // float to hold the whole numbers exactly.
        Npc npc = world.addNpc({.hitPoints = 5000000});
        Zone head = addZone(world, npc, 4);
        zoneHit(world, *head.zone, c.damage, c.isPlayer, c.isExplosion);
        EXPECT_FLOAT_EQ(5000000 - npc.health->hitPoints, c.lost);
    }
}

TEST(LocationDamage, PassesItsOwnBodyAndForceNotTheWeapons) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 5000000});
    Zone head = addZone(world, npc, 2);
    // Zone and weapon carry different bodies and forces (6.5 against 99), so a value passed
    // through from the weapon would show in the checks.
    head.zone->damageForce = 6.5f;
    GameObject* elsewhere = world.w.make("Crate");
    auto* weaponBody = world.w.add<Rigidbody>(elsewhere);

    WeaponHit hit;
    hit.damage = 10;
    hit.isPlayer = true;
    hit.attacker = &world.level.player->transform();
    hit.hitBody = weaponBody;
    hit.bodyForce = 99;
    // Enters through the receiver interface with a WeaponHit instead of calling ApplyDamage. The
    // multiplier still counts: 10 x 2 arrives as 20 and costs 20000 points.
    static_cast<HitZoneReceiver&>(*head.zone).applyZoneDamage(hit);

    EXPECT_EQ(npc.health->lastHitBody(), head.body);
    EXPECT_FLOAT_EQ(npc.health->lastBodyForce(), 6.5f);
    EXPECT_FLOAT_EQ(5000000 - npc.health->hitPoints, 20000);
}

TEST(LocationDamage, ZoneWithoutBrainLogsOnEveryHitAndForwardsNothing) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 200000});
    Zone orphan = addZone(world, npc, 1);
    // Only the zone's reference is cleared; the NPC above it keeps its brain and health. Its
    // unchanged hit points therefore show that the zone does not look for another way to reach it.
    orphan.zone->AIComponent = nullptr;
    zoneHit(world, *orphan.zone, 10, true, false);
    zoneHit(world, *orphan.zone, 10, true, false);
    EXPECT_FLOAT_EQ(npc.health->hitPoints, 200000);
    int lines = 0;
    for (const std::string& line : world.w.logLines()) lines += line.find(kMissingBrainLine) != std::string::npos;
    EXPECT_EQ(lines, 2);
}

TEST(LocationDamage, BrianHitTurnsTheZoneOffForThreeSeconds) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.position = {0, 0, 20}, .hitPoints = 900, .brain = [](AI& b) { b.brian = true; }});
    Zone head = addZone(world, npc, 1, true);
    auto& physics = world.w->module<Physics>();
    RayQuery ray;
    ray.origin = {0, 1.7f, 10};
    ray.direction = {0, 0, 1};
    ray.mask = LayerMask::of({layers::kNpc});
    // Transforms are synced before each cast so that the ray meets the current state. Comparing
    // with the head's own collider keeps another collider on the NPC layer from passing for the
    // zone.
    auto zoneFound = [&] {
        physics.syncTransforms();
        auto hit = physics.raycast(ray);
        return hit && hit->collider == head.collider;
    };
    ASSERT_TRUE(zoneFound());

    // Forgets what was played while the NPC started, so that a recorded gshot can only come from
    // the hit below.
    npc.animation->clearPlays();
    head.zone->hitbrian();
    EXPECT_FALSE(zoneFound());
    EXPECT_THAT(animationCalls(*npc.animation), Contains("Play:gshot"));
    // Scaled seconds: the hit may have started bullet time.
    const double hitTime = world.w.time().time();
    auto runUntil = [&](double scaled) {
        while (world.w.time().time() < hitTime + scaled) world.w.frames(1);
    };
    // The checks at 2.9 and 3.1 enclose the three seconds; the loop steps whole frames and may
    // overshoot slightly, which the margin absorbs.
    runUntil(2.9);
    EXPECT_FALSE(zoneFound());
    runUntil(3.1);
    EXPECT_TRUE(zoneFound());
}

TEST(LocationDamage, ThreeBrianHitsRemoveA900PointNpcOnlyWithBlood) {
    struct Case {
        const char* name;
        int blood;
        int bloodmode;
        bool removed;
        float hitPointsLeft;
    } cases[] = {
        {"Blood", 1, 0, true, 0},
        {"Bloodmode", 0, 1, true, 0},
        {"blood off", 0, 0, false, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blood keys are passed to the world's constructor, so they are stored before the NPC
        // and its zone come to life. Either key alone is enough.
        DamageWorld world({{keys::Level, 1}, {keys::Blood, c.blood}, {keys::Bloodmode, c.bloodmode}});
        Npc npc = world.addNpc({.name = "Brian", .hitPoints = 900, .brain = [](AI& b) { b.brian = true; }});
        Zone head = addZone(world, npc, 1, true);
        // All three hits land without a frame in between. The collider that the first one switches
        // off does not matter, since hitbrian is called directly and not through a ray.
        for (int i = 0; i < 3; ++i) head.zone->hitbrian();
        EXPECT_FLOAT_EQ(npc.health->hitPoints, c.hitPointsLeft);
        // Hit points change within the call, but the removal is only looked for after some time
        // has run. The lookup goes by name, hence the distinct name given above.
        world.w.seconds(0.2);
        EXPECT_EQ(world.w.find("Brian") == nullptr, c.removed);
    }
}

TEST(LocationDamage, ScreamShowsOnceAndOnlyNonBrianZonesKeepTheirCollider) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 900});
    Zone chest = addZone(world, npc, 1, false);
    GameObject* scream = world.w.make("Scream");
    scream->setActive(false);
    chest.zone->scream = scream;

    chest.zone->hitbrian();
    EXPECT_TRUE(scream->activeSelf());
    EXPECT_TRUE(chest.zone->screamState);
    EXPECT_TRUE(chest.collider->enabled()) << "only a brian zone switches its collider off";
    // Hidden by hand, so that a second showing would be noticed.
    scream->setActive(false);
    chest.zone->hitbrian();
    EXPECT_FALSE(scream->activeSelf()) << "shown at most once per enabling";

    // Switching the object off and on enables the zone anew, which allows the scream once more.
    chest.object->setActive(false);
    chest.object->setActive(true);
    chest.zone->hitbrian();
    EXPECT_TRUE(scream->activeSelf());
}

TEST(LocationDamage, BrianHitsStartBulletTimeAboutHalfTheTime) {
    int started = 0;
    constexpr int kWorlds = 24;
    for (int seed = 1; seed <= kWorlds; ++seed) {
        // Each seed gives a world of its own, so bullet time left from one hit cannot count for
        // the next and a run can be repeated.
        DamageWorld world({{keys::Level, 1}}, static_cast<std::uint64_t>(seed));
        Npc npc = world.addNpc({.hitPoints = 900, .brain = [](AI& b) { b.brian = true; }});
        Zone head = addZone(world, npc, 1, true);
        head.zone->hitbrian();
        started += world.level.fpsPlayer->bulletTimeActive ? 1 : 0;
    }
    // With 24 worlds the limits are 6 and 18, both excluded: 7 to 17 starts pass, which leaves
    // room for chance around the expected 12.
    EXPECT_GT(started, kWorlds / 4);
    EXPECT_LT(started, kWorlds * 3 / 4);
}

}  // namespace
}  // namespace duskfall::test
