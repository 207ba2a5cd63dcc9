/*
 * Fires a twelve-round gun in a physics world and checks who receives the hit, what ammunition is
 * left and when the weapon refuses to fire. Input goes through the player's mapper and acts in the
 * next frame, so a pull is a tap followed by one frame. Tests set the gun's fields directly and
 * then let simulated time pass for the fire rate, reloads and swings. Where a table of cases
 * shares one world, counters are compared with their value before the shot, and waits of 0.3 s or
 * more keep one case's fire interval from blocking the next.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/physics/layers.h"
#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

// The members are public because the lambdas in the last test reach the gun through a
// WeaponControllerTest reference, and C++ does not let a derived test class use a protected member
// through a reference to its base.
class WeaponControllerTest : public KitWorld {
public:
    WeaponController* gun = nullptr;

    WeaponControllerTest() {
        gun = addWeapon(2);
        gun->bulletsPerClip = 12;
        gun->bulletsLeft = 12;
        // Rounds moved per reload step. Equal to the magazine size it fills the gun in one go; the
        // shell-by-shell test sets it to 1.
        gun->bulletsToReload = 12;
        gun->ammo = 24;
        gun->damage = 40;
        // Seconds between two shots, not shots per second.
        gun->fireRate = 0.25f;
        inventory->currentWeaponNumber = 2;
    }

    /// One trigger pull on the next frame.
    void pull() {
        input->tap(InputButton::Fire);
        w.frames(1);
    }
};

// ---------------------------------------------------------------------------------
// No-reload mode ("touch" = 1): 999 rounds at start and after every shot, only for
// weapons that use a magazine and are not the second pistol.

struct NoReloadCase {
    const char* name;
    int touch;
    bool secondPistol;
    bool melee;
    int expectedAtStart;
    int expectedAfterShot;
};

TEST_F(WeaponControllerTest, NoReloadModeKeeps999RoundsInReloadingWeaponsOnly) {
    // A normal shot takes one round, 12 to 11. In no-reload mode the firearm is back at 999 after
    // its shot, and the melee weapon stays at 12 because a blow uses no round.
    const NoReloadCase cases[] = {
        {"no-reload firearm", 1, false, false, 999, 999},
        {"no-reload second pistol", 1, true, false, 12, 11},
        {"normal mode firearm", 0, false, false, 12, 11},
        {"no-reload melee weapon", 1, false, true, 12, 12},
    };
    for (const NoReloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case: the mode must be stored before the weapon's first frame,
        // since the count at start is already checked after that frame.
        TestWorld fresh;
        installPhysics(fresh.engine());
        fresh.setInt("touch", c.touch);
        GameObject* camera = fresh.make("Main Camera");
        auto* cameraRig = camera->addComponent<CameraRig>();
        GameObject* p = fresh.make("FPS Player");
        auto* mapper = p->addComponent<InputMapper>();
        // The weapon hangs under the camera while the mapper sits on the player; this is the one
        // link between the two that the test sets.
        cameraRig->playerObj = p;
        GameObject* weaponObject = fresh.make("Gun", camera);
        auto* weapon = weaponObject->addComponent<WeaponController>();
        weapon->haveWeapon = true;
        weapon->bulletsPerClip = 12;
        weapon->bulletsLeft = 12;
        weapon->secondPistol = c.secondPistol;
        // A swing delay above zero is what makes this a melee weapon; no separate flag is set.
        if (c.melee) weapon->meleeSwingDelay = 0.1f;
        fresh.frames(1);
        EXPECT_EQ(weapon->bulletsLeft, c.expectedAtStart);
        mapper->tap(InputButton::Fire);
        fresh.frames(1);
        EXPECT_EQ(weapon->bulletsLeft, c.expectedAfterShot);
    }
}

// ---------------------------------------------------------------------------------
// A shot from the camera hands the hit to the receiver the routing picks.

TEST_F(WeaponControllerTest, ShotFromTheCameraReachesTheReceiverInFront) {
    GameObject* npc = w.make("Zombie");
    auto* health = npc->addComponent<FakeNpcHealth>();
    // The collider is on the child and the health on its parent, so the shot has to look up the
    // hierarchy for its receiver.
    GameObject* body = box("Body", {0, 1, 5}, npc);
    body->setLayer(layers::kNpc);
    w.frames(1);

    pull();
    ASSERT_EQ(health->got.count(), 1);
    const WeaponHit& hit = health->got.hits[0];
    EXPECT_FLOAT_EQ(hit.damage, 40);
    EXPECT_TRUE(hit.isPlayer);
    EXPECT_FALSE(hit.isMelee);
    EXPECT_EQ(hit.attacker, &player->transform());
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);  // the near face of the box
    EXPECT_NEAR(hit.attackerPos.y, 1.0f, 1e-4f);
    EXPECT_EQ(playerState->hitsConfirmed, 1);
    EXPECT_EQ(restarts(bloodImpact), 1) << "a hit on an NPC shows the flesh impact";
    EXPECT_EQ(gun->bulletsLeft, 11);
}

TEST_F(WeaponControllerTest, EachReceiverKindTakesTheShot) {
    enum Kind { Zone, Health, Prop, Plain, Wall };
    struct Case {
        const char* name;
        Kind kind;
        bool confirmsHit;
        // A pointer to member, so that the table can name one of the fixture's effect objects and
        // the loop can apply it to this test's own world.
        GameObject* KitWorld::*expectedEffect;
    };
    const Case cases[] = {
        {"hit zone", Zone, true, &KitWorld::bloodImpact},
        {"NPC health", Health, true, &KitWorld::bloodImpact},
        {"breakable prop", Prop, false, &KitWorld::defaultImpact},
        {"plain damage entry", Plain, false, &KitWorld::defaultImpact},
        {"bare wall: the impact handler only", Wall, false, &KitWorld::defaultImpact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* target = box(c.name, {0, 1, 5});  // the previous one is gone by now
        FakeHitZone* zone = c.kind == Zone ? target->addComponent<FakeHitZone>() : nullptr;
        FakeNpcHealth* health = c.kind == Health ? target->addComponent<FakeNpcHealth>() : nullptr;
        FakeProp* prop = c.kind == Prop ? target->addComponent<FakeProp>() : nullptr;
        FakeDamageable* plain = c.kind == Plain ? target->addComponent<FakeDamageable>() : nullptr;
        const int confirmedBefore = playerState->hitsConfirmed;
        // The effect objects live through all cases and three of them share the default impact, so
        // just the difference counts.
        const int effectBefore = restarts(this->*c.expectedEffect);
        w.seconds(0.3);  // past the fire rate
        pull();
        if (zone) {
            EXPECT_EQ(zone->got.lastDamage(), 40);
        }
        if (health) {
            EXPECT_EQ(health->got.lastDamage(), 40);
        }
        if (prop) {
            ASSERT_EQ(prop->damage.size(), 1u);
            EXPECT_EQ(prop->damage[0], 40);
            EXPECT_FALSE(prop->byNpc[0]) << "the player's shot is not NPC gunfire";
        }
        if (plain) {
            EXPECT_EQ(plain->damage, std::vector<float>{40});
        }
        // Hit zones and NPC health count as confirmed hits for the player; props, plain receivers
        // and bare walls take the shot without counting.
        EXPECT_EQ(playerState->hitsConfirmed - confirmedBefore, c.confirmsHit ? 1 : 0);
        EXPECT_EQ(restarts(this->*c.expectedEffect) - effectBefore, 1);
        // The effect is moved to the point of impact, the near face of the box at z 4.5, and not
        // to the target's centre.
        EXPECT_NEAR((this->*c.expectedEffect)->transform().position().z, 4.5f, 1e-3f);
        w->destroy(target);
        // The removal needs this frame; the next target is placed at the same spot and would
        // otherwise overlap the old one.
        w.frames(1);
    }
}

TEST_F(WeaponControllerTest, HitZoneOnTheBodyPartWinsOverTheNpcHealthAbove) {
    GameObject* npc = w.make("Zombie");
    auto* health = npc->addComponent<FakeNpcHealth>();
    // The zone sits on the struck object and the health one level above. The nearer receiver takes
    // the shot alone, so the NPC is not damaged twice.
    GameObject* head = box("Head", {0, 1, 5}, npc);
    auto* zone = head->addComponent<FakeHitZone>();
    w.frames(1);
    pull();
    EXPECT_EQ(zone->got.count(), 1);
    EXPECT_EQ(health->got.count(), 0);
}

TEST_F(WeaponControllerTest, ShotsMissWhatIsOutOfRangeOrOnLeftOutLayers) {
    struct Case {
        const char* name;
        Vec3 position;
        int layer;
    };
    // The test sets no range on the gun, so the first case relies on the range in force being
    // shorter than the 249.5 units to the box. The other three stand within reach and are missed
    // for their layer or direction.
    const Case cases[] = {
        {"beyond the range", {0, 1, 250}, 0},
        {"on the player layer", {0, 1, 5}, layers::kPlayer},
        {"on ignore-raycast", {0, 1, 5}, layers::kIgnoreRaycast},
        {"behind the camera", {0, 1, -5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* target = box(c.name, c.position);
        target->setLayer(c.layer);
        auto* health = target->addComponent<FakeNpcHealth>();
        w.seconds(0.3);
        pull();
        EXPECT_EQ(health->got.count(), 0);
        w->destroy(target);
        w.frames(1);
    }
    // Counted over all four cases: a shot that meets nothing must not leave a surface effect
    // either.
    EXPECT_EQ(restarts(defaultImpact), 0);
}

// ---------------------------------------------------------------------------------
// Rate of fire, bursts, reload, melee.

TEST_F(WeaponControllerTest, HoldingTheTriggerFiresAtTheFireRateAndStampsTheBurstStart) {
    w.frames(1);
    const double burstStart = w.time().time();
    input->setButton(InputButton::Fire, true);
    w.seconds(1.0);  // 60 frames at 1/60 s: shots at 0, 0.25, 0.5, 0.75, 1.0 (rounded to frames)
    input->setButton(InputButton::Fire, false);
    w.frames(1);
    const int shots = 12 - gun->bulletsLeft;
    // The interval of 0.25 s is 15 frames, so shots fall on frames 1, 16, 31 and 46, with a fifth
    // if rounding lets frame 61 into the hold. Both counts are accepted.
    EXPECT_GE(shots, 4);
    EXPECT_LE(shots, 5);
    // The stamp is the time of the first shot, one frame after burstStart was read. Later shots of
    // the same burst must not move it.
    EXPECT_NEAR(gun->shootStartTime, burstStart + 1.0 / 60.0, 1e-9);
    EXPECT_FALSE(gun->shooting);

    // A new pull starts a new burst.
    w.seconds(0.5);
    pull();
    EXPECT_NEAR(gun->shootStartTime, w.time().time(), 1e-9);
}

TEST_F(WeaponControllerTest, SemiAutomaticWeaponsFireOncePerPress) {
    gun->semiAuto = true;
    // Shorter than a frame, so the fire rate cannot be what holds the gun back: in half a second
    // of holding, just the one-shot-per-press rule keeps it at 11 rounds.
    gun->fireRate = 0.01f;
    input->setButton(InputButton::Fire, true);
    w.seconds(0.5);
    EXPECT_EQ(gun->bulletsLeft, 11);
}

TEST_F(WeaponControllerTest, AnEmptyMagazineReloadsFromTheSpareAmmunition) {
    gun->bulletsLeft = 0;
    auto* sights = player->getComponent<IronSights>();
    w.frames(1);
    pull();  // the dry pull starts the reload
    EXPECT_TRUE(gun->lastReload);
    // The reload state is mirrored on the player's sights, so both flags must rise and fall
    // together.
    EXPECT_TRUE(sights->reloading);
    EXPECT_EQ(gun->bulletsLeft, 0);
    // The extra 0.05 s is three frames of slack, as the reload can end just on a frame.
    w.seconds(gun->reloadTime + 0.05);
    EXPECT_FALSE(gun->lastReload);
    EXPECT_FALSE(sights->reloading);
    EXPECT_EQ(gun->bulletsLeft, 12);
    // The 12 rounds loaded were taken from the 24 spare ones.
    EXPECT_EQ(gun->ammo, 12);
}

TEST_F(WeaponControllerTest, ShellByShellReloadStopsWhenTheSpareAmmunitionRunsOut) {
    gun->bulletsLeft = 8;
    // One round per step of 0.2 s. The magazine lacks four and a second is long enough for them,
    // but the two spare rounds end the reload at 10.
    gun->bulletsToReload = 1;
    gun->ammo = 2;
    gun->reloadTime = 0.2f;
    w.frames(1);
    input->tap(InputButton::Reload);
    w.seconds(1.0);
    EXPECT_EQ(gun->bulletsLeft, 10);
    EXPECT_EQ(gun->ammo, 0);
    EXPECT_FALSE(gun->lastReload);
}

TEST_F(WeaponControllerTest, MeleeBlowLandsAfterTheSwingDelayWithTheBackstabFactor) {
    struct Case {
        const char* name;
        bool backstab;
        float expected;
    };
    const Case cases[] = {{"front", false, 40}, {"from behind", true, 120}};
    // Turns the fixture's gun into a melee weapon. The target's near face at z 1.5 is inside the
    // range of 2.5, so both blows can land.
    gun->meleeSwingDelay = 0.2f;
    gun->meleeRange = 2.5f;
    gun->backstabMult = 3;
    GameObject* target = box("Npc", {0, 1, 2});
    auto* health = target->addComponent<FakeNpcHealth>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playerState->backstab = c.backstab;
        const int before = health->got.count();
        // Lets the previous swing and its fire interval run out before the next blow.
        w.seconds(0.5);
        pull();
        EXPECT_TRUE(gun->meleeActive);
        EXPECT_EQ(health->got.count(), before) << "not before the swing delay";
        // With the frame of the pull this makes about 0.27 s, past the swing delay of 0.2 s. From
        // behind, the damage is 40 times 3, which is 120.
        w.seconds(0.25);
        EXPECT_FALSE(gun->meleeActive);
        ASSERT_EQ(health->got.count(), before + 1);
        EXPECT_FLOAT_EQ(health->got.lastDamage(), c.expected);
        EXPECT_TRUE(health->got.hits.back().isMelee);
    }
}

TEST_F(WeaponControllerTest, NothingFiresWhilePausedSwitchingBlockingOrUnarmed) {
    struct Case {
        const char* name;
        std::function<void(WeaponControllerTest&, bool)> set;  // true: into the state, false: out
    };
    const Case cases[] = {
        {"paused", [](WeaponControllerTest& t, bool on) { t.w.time().setTimeScale(on ? 0 : 1); }},
        {"unarmed", [](WeaponControllerTest& t, bool on) { t.gun->unarmed = on; }},
        {"not carried", [](WeaponControllerTest& t, bool on) { t.gun->haveWeapon = !on; }},
        {"switching away and back",
         [](WeaponControllerTest& t, bool on) {
             if (on) {
                 t.inventory->selectWeapon(3);
                 return;
             }
             // The switch away must finish before the way back is asked for, because the inventory
             // refuses a selection while one is under way. The second wait lets weapon 2 be drawn
             // again.
             t.w.seconds(0.6);
             t.inventory->selectWeapon(2);
             t.w.seconds(0.6);
         }},
        {"guard raised",
         [](WeaponControllerTest& t, bool on) {
             t.gun->zoomIsBlock = on;
             t.playerState->zoomed = on;
         }},
    };
    auto* target = box("Npc", {0, 1, 5})->addComponent<FakeNpcHealth>();
    // Gives the switching case a weapon to change to; added before the first frame, like the
    // fixture's own.
    addWeapon(3);
    w.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = target->got.count();
        c.set(*this, true);
        // A direct call and a trigger pull are both tried, as either way of firing has to respect
        // the state.
        EXPECT_FALSE(gun->fire());
        pull();
        EXPECT_EQ(target->got.count(), before);
        c.set(*this, false);
        // Proves that the refusal came from the state itself and that leaving it restores the gun,
        // which the next case depends on.
        pull();
        EXPECT_EQ(target->got.count(), before + 1) << "fires again once the state is over";
        w.seconds(0.3);
    }
}

}  // namespace
}  // namespace duskfall::test
