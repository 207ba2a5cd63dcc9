// The player state's use reticles for pickups in reach (by pickup kind and what the
// inventory holds), and the screen fade at level start and at death.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "platform/fpskit/ammo_pickup.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/health_pickup.h"
#include "platform/fpskit/screen_fade.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/fpskit/weapon_pickup.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/ui/texture.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall {
namespace {

using test::buildLevel;
using test::LevelOptions;
using test::LevelRig;
using test::SceneBuild;
using test::TestWorld;

// Which use reticle a pickup in reach shows.
TEST(PlayerPickupReticle, ByPickupKindAndInventory) {
    // Door stands for a usable object with no pickup component at all. It is the one kind that
    // also brings up the car button.
    enum class Kind { Weapon, Health, Ammo, Door };
    struct Case {
        const char* name;
        Kind kind;
        bool ownReticle;
        // These decide between the reticles. A carried weapon whose pickup stays in place shows
        // noPickup. A new weapon with a full inventory shows swap, but only if useSwap is on;
        // otherwise the pickup's own reticle is used.
        bool carried, removeOnUse, inventoryFull, useSwap;
        // The name of the texture that must be showing. A pickup without a reticle of its own
        // falls back to the player's general one, named pickup.
        const char* expected;
        bool carButton;
    };
    const Case cases[] = {
        {"new weapon", Kind::Weapon, true, false, true, false, true, "own", false},
        {"new weapon, no reticle of its own", Kind::Weapon, false, false, true, false, true, "pickup", false},
        {"carried weapon, pickup stays", Kind::Weapon, true, true, false, false, true, "noPickup", false},
        {"carried weapon, pickup goes", Kind::Weapon, true, true, true, false, true, "own", false},
        {"full inventory", Kind::Weapon, true, false, true, true, true, "swap", false},
        {"full inventory, no swap reticle", Kind::Weapon, true, false, true, true, false, "own", false},
        {"health", Kind::Health, true, false, true, false, true, "own", false},
        {"ammunition", Kind::Ammo, false, false, true, false, true, "pickup", false},
        {"any other usable object", Kind::Door, false, false, true, false, true, "pickup", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.engine().prefs().setInt(keys::focus, 1);
        // Declared outside the lambda and captured by reference, since the button is created while
        // the level is being built and checked after it.
        GameObject* car = nullptr;
        LevelOptions options;
        options.extra = [&](SceneBuild& s, LevelRig& r) {
            AssetLibrary& assets = s.engine().assets();
            FPSPlayer& p = *r.fpsPlayer;
            p.pickupReticle = &assets.emplace<Texture>("pickup");
            p.swapReticle = &assets.emplace<Texture>("swap");
            p.noPickupReticle = &assets.emplace<Texture>("noPickup");
            p.useSwapReticle = c.useSwap;
            car = s.make("CarButton", r.hud);
            car->setActive(false);
            p.usecarbutton = car;
            GameObject* item = s.make("Item");
            item->setTag("Usable");
            item->transform().setPosition({0, 0.8f, 1.5f});
            s.add<BoxCollider>(item)->setSize({0.5f, 0.5f, 0.5f});
            // Stays null for Door, so that row's ownReticle and removeOnUse values are not applied
            // to anything.
            Pickup* pickup = nullptr;
            if (c.kind == Kind::Weapon) {
                auto* weapon = s.add<WeaponPickup>(item);
                // The same weapon as the Sniper, whose haveWeapon flag is set below from the
                // carried column.
                weapon->weaponNumber = 7;
                pickup = weapon;
            } else if (c.kind == Kind::Health) {
                pickup = s.add<HealthPickup>(item);
            } else if (c.kind == Kind::Ammo) {
                pickup = s.add<AmmoPickup>(item);
            }
            if (pickup) {
                pickup->removeOnUse = c.removeOnUse;
                if (c.ownReticle) pickup->pickupReticle = &assets.emplace<Texture>("own");
            }
            r.inventory->maxWeapons = 3;
        };
        // Only the empty hands and the knife, unless the sniper rifle is carried.
        w.engine().prefs().setInt(keys::Weapon, 99);
        w.engine().prefs().setInt(keys::Weapon2, 1);
        LevelRig level = buildLevel(w, options);
        // Ownership is changed after the build and before the frames that follow, so the player's
        // reticle choice already sees it.
        level.weapon("Sniper")->haveWeapon = c.carried;
        // One more weapon on top of the starting ones reaches the limit of 3 set in the hook,
        // without the pickup's own weapon being carried.
        if (c.inventoryFull) level.weapon("M1911")->haveWeapon = true;
        w.frames(3);
        // An assertion, because the next line reads the name through this reference and must not
        // do so when it is empty.
        ASSERT_TRUE(level.fpsPlayer->pickupTex);
        EXPECT_EQ(level.fpsPlayer->pickupTex->name, c.expected);
        EXPECT_TRUE(level.fpsPlayer->crosshairTextureState);
        EXPECT_EQ(car->activeSelf(), c.carButton);
    }
}

TEST(PlayerFade, LevelStartFadesInAndDeathFadesOut) {
    TestWorld w;
    w.engine().prefs().setInt(keys::focus, 1);
    w.engine().prefs().setInt(keys::SurvivalMode, 1);
    LevelRig level = buildLevel(w);
    w.frames(1);
    std::vector<ScreenFade*> fades = w.engine().findAll<ScreenFade>();
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_TRUE(fades[0]->fadeIn);
    EXPECT_FLOAT_EQ(fades[0]->fadeLength, 3.5f);
    EXPECT_EQ(fades[0]->fadeColor, Color::black());
    // Longer than the 3.5 s fade, which must have removed itself by then. The empty list also
    // guarantees that the fade found after the damage is a new one.
    w.seconds(4.0);
    EXPECT_TRUE(w.engine().findAll<ScreenFade>().empty());

    // One hit meant to kill. No frame runs before the next search, so the death fade has to be
    // created within this call.
    level.fpsPlayer->ApplyDamage(500, nullptr, false);
    fades = w.engine().findAll<ScreenFade>();
    ASSERT_EQ(fades.size(), 1u);
    // The opposite direction to the start fade, and shorter: 2.5 s against 3.5 s.
    EXPECT_FALSE(fades[0]->fadeIn);
    EXPECT_FLOAT_EQ(fades[0]->fadeLength, 2.5f);
}

}  // namespace
}  // namespace duskfall
