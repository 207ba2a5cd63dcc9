/*
 * Flies projectiles and sets off land mines in a small physics world, then reads the outcome off
 * fake receivers that record their hits. The fixture arms the player with weapon 8 and gives it a
 * projectile template; a test changes launcher or template first, runs frames, pulls the trigger
 * and lets simulated time carry the copy to its target. One test launches a copy by hand, and the
 * two mine tests use another weapon or a walking NPC instead. Grenades and mines are destroyed
 * when they burst, so those results are read from victims, effect restarts and failed lookups.
 */
#include <gtest/gtest.h>

#include "platform/fpskit/land_mine.h"
#include "platform/fpskit/projectile.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

class ProjectileTest : public KitWorld {
protected:
    WeaponController* launcher = nullptr;
    GameObject* shell = nullptr;  // the projectile template
    Projectile* shellSettings = nullptr;

    ProjectileTest() {
        launcher = addWeapon(8);
        launcher->damage = 60;
        launcher->reloadable = false;
        launcher->ammo = 5;
        launcher->projectileSpeed = 40;
        inventory->currentWeaponNumber = 8;
        shell = w->createObjectIn(*w->activeScene(), "Arrow", nullptr, true);
        shellSettings = shell->addComponent<Projectile>();
        launcher->projectile = shell;
    }
    void pull() {
        input->tap(InputButton::Fire);
        w.frames(1);
    }
    // Finds a launched copy, not the template: the test without ammunition expects null here
    // although the shell exists.
    Projectile* flying() { return w->findFirst<Projectile>(); }
};

TEST_F(ProjectileTest, AnArrowHitsTheNpcAndSticksInIt) {
    GameObject* npc = box("Npc", {0, 1, 10});
    auto* health = npc->addComponent<FakeNpcHealth>();
    w.frames(1);
    pull();
    EXPECT_EQ(launcher->ammo, 4);
    Projectile* arrow = flying();
    ASSERT_NE(arrow, nullptr);
    // At 40 units per second one frame of 1/60 s covers about 0.67 units, far short of the box's
    // near face at z 9.5.
    EXPECT_EQ(health->got.count(), 0) << "still in flight";
    w.seconds(0.5);
    ASSERT_EQ(health->got.count(), 1);
    EXPECT_FLOAT_EQ(health->got.lastDamage(), 60);
    EXPECT_TRUE(health->got.hits[0].isPlayer);
    EXPECT_TRUE(arrow->hit);
    EXPECT_EQ(arrow->gameObject().parent(), npc);
    EXPECT_EQ(playerState->hitsConfirmed, 1);

    // Stuck: it moves with what it hit and hits nothing more.
    npc->transform().setPosition({0, 1, 12});
    w.seconds(0.5);
    EXPECT_EQ(health->got.count(), 1);
    // The arrow stopped at the near face, z 9.5. As a child of the NPC it shares the move from 10
    // to 12 and ends at 11.5.
    EXPECT_NEAR(arrow->transform().position().z, 11.5f, 1e-3f);
}

TEST_F(ProjectileTest, AProjectileBreaksAPropAsItsShootersNeverAsNpcGunfire) {
    // Props tell NPC gunfire apart ("by an NPC"); only the NPC attack component fires
    // that, so a projectile is never it, whoever launched it.
    struct Case {
        const char* name;
        bool byPlayer;
    };
    const Case cases[] = {{"launched by the player", true}, {"launched by no player", false}};
    w.frames(1);
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The crates are not removed between cases, so each case gets its own lane: x 10, then x
        // 20.
        x += 10;
        GameObject* crate = box("Crate", {x, 1, 5});
        auto* prop = crate->addComponent<FakeProp>();
        GameObject* copy = w->instantiate(*shell, {x, 1, 1}, identityRotation());
        // Launched without the weapon, so the damage is the 25 given here and not the launcher's
        // 60. The shooter's transform is the player's in both cases; just the flag differs.
        copy->getComponent<Projectile>()->launch({0, 0, 40}, 25, &player->transform(), c.byPlayer);
        w.seconds(0.3);
        // Comparing the whole vector also proves that the crate was hit exactly once.
        ASSERT_EQ(prop->damage, std::vector<float>{25});
        EXPECT_EQ(prop->byNpc, std::vector<bool>{false});
    }
}

TEST_F(ProjectileTest, WithoutAmmunitionNothingIsLaunched) {
    launcher->ammo = 0;
    w.frames(1);
    pull();
    EXPECT_EQ(flying(), nullptr);
}

TEST_F(ProjectileTest, AGrenadeRestsWhereItLandsAndBurstsWhenItsFuseEnds) {
    // What flies is a copy of the shell, so these settings must be on the template before the
    // pull.
    shellSettings->explosive = true;
    shellSettings->fuseTime = 1.0f;
    shellSettings->blastRadius = 4;
    box("Wall", {0, 1, 5});
    GameObject* npc = w.make("Npc");
    auto* health = npc->addComponent<FakeNpcHealth>();
    // Two colliders of one NPC: the blast reaches its health once.
    box("Legs", {1, 1, 3}, npc);
    box("Chest", {1, 2, 3}, npc);
    w.frames(1);
    pull();
    // The wall's face at z 4.5 is reached after about 0.11 s, so the grenade has long been at rest
    // while half of its 1 s fuse is still to run.
    w.seconds(0.5);
    Projectile* grenade = flying();
    ASSERT_NE(grenade, nullptr);
    EXPECT_TRUE(grenade->hit);
    EXPECT_NEAR(grenade->transform().position().z, 4.5f, 1e-3f);
    EXPECT_EQ(health->got.count(), 0) << "not before the fuse ends";
    // About 1.1 s since the launch, just past the fuse.
    w.seconds(0.6);
    ASSERT_EQ(health->got.count(), 1);
    EXPECT_TRUE(health->got.hits[0].isExplosion);
    EXPECT_GT(health->got.lastDamage(), 0);
    // The centre of the legs is about 1.8 units from the burst, inside the radius of 4, so the
    // damage lies strictly between 0 and the launcher's 60.
    EXPECT_LT(health->got.lastDamage(), 60) << "falls off with distance";
    EXPECT_EQ(flying(), nullptr) << "removed after the burst";
    EXPECT_EQ(restarts(effects->explosion.get()), 1);
}

TEST_F(ProjectileTest, AShotSetsOffAMineWhoseBlastReachesWhatIsNear) {
    GameObject* mine = box("Mine", {0, 1, 6});
    auto* settings = mine->addComponent<LandMine>();
    settings->damage = 200;
    settings->blastRadius = 5;
    GameObject* near = box("Near", {2, 1, 6});
    auto* health = near->addComponent<FakeNpcHealth>();
    GameObject* far = box("Far", {0, 1, 20});
    auto* farHealth = far->addComponent<FakeNpcHealth>();
    // Weapon 5 takes the launcher's place, and the mine must burst within the frame of the pull;
    // an arrow would need several frames for the 5.5 units.
    addWeapon(5);
    inventory->currentWeaponNumber = 5;
    w.frames(1);
    input->tap(InputButton::Fire);
    w.frames(1);
    // The mine is destroyed by its blast: what it did is read off its victims.
    ASSERT_EQ(health->got.count(), 1);
    // The blast falls off linearly with distance: 2 units out of a radius of 5 leave 3/5 of 200,
    // which is 120. The far box, 14 units away, gets nothing.
    EXPECT_NEAR(health->got.lastDamage(), 200 * (1 - 2.0f / 5), 1e-3f);
    EXPECT_EQ(farHealth->got.count(), 0);
    EXPECT_EQ(w.find("Mine"), nullptr) << "the mine is gone";
}

TEST_F(ProjectileTest, AnNpcSteppingOnAMineSetsItOff) {
    GameObject* mine = box("Mine", {0, 0, 10});
    mine->getComponent<BoxCollider>()->setTrigger(true);
    auto* settings = mine->addComponent<LandMine>();
    GameObject* walker = box("Walker", {0, 0, 20});
    walker->setLayer(layers::kNpc);
    walker->addComponent<Rigidbody>()->setKinematic(true);
    auto* health = walker->addComponent<FakeNpcHealth>();
    w.seconds(0.1);
    // The mine's settings can be read just up to here: the blast destroys the mine and this
    // pointer goes stale, so the rest is checked through the walker and a lookup by name.
    EXPECT_FALSE(settings->detonated);
    walker->transform().setPosition({0, 0, 10});
    w.seconds(0.1);
    EXPECT_EQ(health->got.count(), 1);
    EXPECT_EQ(w.find("Mine"), nullptr) << "set off and gone";
}

}  // namespace
}  // namespace duskfall::test
