/*
 * Tests an NPC's gunfire: how often it fires, when it refuses, what its shots hit and what the
 * victims are told. The fixture sets up a shooter whose FakeBrain supplies the target, eye height
 * and search mask, and the NpcAttack reads them when fire() is called. Each hit is then checked at
 * the receiving end, on the player state, a hit zone, a prop or the bar. fireRate is the number of
 * seconds between shots, so tests that fire more than once wait a little over 1 s in between.
 */
#include <gtest/gtest.h>

#include "platform/fpskit/npc_attack.h"
#include "platform/physics/layers.h"
#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

class NpcAttackTest : public KitWorld {
protected:
    GameObject* shooter = nullptr;
    FakeBrain* brain = nullptr;
    NpcAttack* attack = nullptr;

    NpcAttackTest() {
        shooter = w.make("Swat");
        shooter->setLayer(layers::kNpc);
        brain = shooter->addComponent<FakeBrain>();
        brain->eyeHeight = 1.5f;
        attack = shooter->addComponent<NpcAttack>();
        attack->fireRate = 1;
        attack->damage = 10;
        // Its own body around the eye: the shot must pass through it.
        shooter->addComponent<BoxCollider>()->setSize({1, 4, 1});
        // The player stands 10 m ahead, its body at eye level.
        player->transform().setPosition({0, 1.5f, 10});
        // The shooter's eye is at 1.5 and the player's body is centred at the same height, so the
        // shot runs level.
        player->addComponent<BoxCollider>();
        aimAt(&player->transform());
    }
    // A null target leaves the shooter with nothing to aim at.
    void aimAt(Transform* target, float eye = 0) {
        brain->target = target;
        brain->targetEyeHeight = eye;
    }
    /// fire() once a frame for `seconds`; how many shots went off.
    int fireFor(double seconds) {
        int shots = 0;
        auto* driver = w.recorder("Driver");
        driver->on("update", [&](Recorder&) { shots += attack->fire() ? 1 : 0; });
        w.seconds(seconds);
        // The callback refers to the local shot counter, so the driver is destroyed, and a frame
        // run, before this function returns.
        w->destroy(&driver->gameObject());
        w.frames(1);
        return shots;
    }
};

TEST_F(NpcAttackTest, FiresAtTheTargetAtMostOncePerFireRate) {
    w.frames(1);
    EXPECT_EQ(fireFor(2.5), 3);  // at 0, 1 and 2 s
    // Three entries of 10 show that every shot reached the player, in spite of the collider around
    // the shooter's own eye.
    EXPECT_EQ(playerState->damage, (std::vector<float>{10, 10, 10}));
    EXPECT_EQ(playerState->attackers.front(), &shooter->transform());
    EXPECT_EQ(attack->shotsFired, 3);
}

TEST_F(NpcAttackTest, DoesNotFireWhileDownDisabledOrWithoutATarget) {
    struct Case {
        const char* name;
        bool down, disabled, noTarget;
    };
    // Only one condition is set per case, so each has to be enough to stop the shot by itself.
    const Case cases[] = {
        {"down", true, false, false}, {"disabled", false, true, false}, {"no target", false, false, true}};
    w.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brain->down = c.down;
        attack->setEnabled(!c.disabled);
        aimAt(c.noTarget ? nullptr : &player->transform());
        EXPECT_FALSE(attack->fire());
        // Longer than the fire rate, so a refusal in the next case comes from its own condition
        // and not from the time since the last call.
        w.seconds(1.1);
    }
    EXPECT_TRUE(playerState->damage.empty());
    EXPECT_EQ(attack->shotsFired, 0);

    // Back on its feet it fires at once: the refused calls did not use up the rate.
    brain->down = false;
    attack->setEnabled(true);
    aimAt(&player->transform());
    EXPECT_TRUE(attack->fire());
}

TEST_F(NpcAttackTest, NpcShotsReachHitZonesAndPropsAsNpcGunfire) {
    player->transform().setPosition({0, 1.5f, 100});  // out of the way
    GameObject* enemy = w.make("Zombie");
    GameObject* chest = box("Chest", {0, 1.5f, 6}, enemy);
    // The zone sits on a child of the enemy, as a body part would, and records the details of each
    // hit it gets.
    auto* zone = chest->addComponent<FakeHitZone>();
    GameObject* crate = box("Crate", {5, 1.5f, 0});
    auto* prop = crate->addComponent<FakeProp>();
    w.frames(1);

    aimAt(&chest->transform());
    ASSERT_TRUE(attack->fire());
    ASSERT_EQ(zone->got.count(), 1);
    EXPECT_FLOAT_EQ(zone->got.hits[0].damage, 10);
    EXPECT_TRUE(zone->got.hits[0].fromNpc);
    EXPECT_FALSE(zone->got.hits[0].isPlayer);
    EXPECT_EQ(zone->got.hits[0].attacker, &shooter->transform());

    w.seconds(1.1);
    // This target lies to the side along +x, while the first was ahead along +z. The shooter is
    // not turned, so the aim must follow the target.
    aimAt(&crate->transform());
    ASSERT_TRUE(attack->fire());
    EXPECT_EQ(prop->byNpc, std::vector<bool>{true});
    EXPECT_TRUE(playerState->damage.empty());
}

TEST_F(NpcAttackTest, AimsAlongTheBrainsSearchMaskOnly) {
    player->setLayer(layers::kPlayer);
    // Every layer except the player's. The shooter still has a target and fires, but the ray
    // passes through the player.
    brain->searchMask = ~(1u << layers::kPlayer);
    w.frames(1);
    EXPECT_TRUE(attack->fire()) << "the shot goes off";
    EXPECT_TRUE(playerState->damage.empty()) << "but the player's layer is not on the mask";
}

// Each of the five shots makes two calls to the bar, 10 in all, and together they add 1.0, which
// is 0.2 per shot.
TEST_F(NpcAttackTest, AnNpcHitOnTheChildAddsTwoTenthsToTheKidBar) {
    auto* bar = w.make("Bar")->addComponent<FakeBar>();
    GameObject* kid = box("Kid", {0, 1.5f, 5});
    kid->setTag("kid");
    w.frames(1);
    aimAt(&kid->transform());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(attack->fire());
        w.seconds(1.05);
    }
    EXPECT_EQ(bar->kidCalls, 10);
    EXPECT_NEAR(bar->kid, 1.0f, 1e-5f);
}

TEST_F(NpcAttackTest, MuzzleFlashRestartsWhileItsFlagIsOn) {
    GameObject* flash = effectObject("Flash");
    attack->muzzleFlash = flash;
    w.frames(1);
    attack->fire();
    EXPECT_EQ(restarts(flash), 1);
    // With the flag off, the second shot must leave the restart count at the 1 it got from the
    // first.
    attack->muzzleFlashEnabled = false;
    w.seconds(1.1);
    attack->fire();
    EXPECT_EQ(restarts(flash), 1);
}

}  // namespace
}  // namespace duskfall::test
