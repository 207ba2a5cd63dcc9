/*
 * Checks which weapon is out, which ones can be chosen and how a switch runs over time. The
 * fixture carries weapons 1, 2 and 7 and owns 3 without carrying it, which leaves gaps for the
 * search to step over. Before the first frame a test may set the current number directly, as a
 * scene would; afterwards it goes through selectWeapon() or the input. A switch is still running
 * after 0.4 s and done after 0.6 s, so tests wait 0.6 s before they read the new weapon.
 */
#include <gtest/gtest.h>

#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

class WeaponInventoryTest : public KitWorld {
protected:
    WeaponController* knife = nullptr;
    WeaponController* pistol = nullptr;
    WeaponController* shotgun = nullptr;
    WeaponController* sniper = nullptr;

    WeaponInventoryTest() {
        knife = addWeapon(1);
        pistol = addWeapon(2);
        // In its slot but not carried: it can be looked up, yet not selected or counted until
        // haveWeapon is set.
        shotgun = addWeapon(3, false);
        sniper = addWeapon(7);
        inventory->currentWeaponNumber = 2;
    }
    /// Which weapon objects are active, by weapon number.
    std::vector<int> shown() const {
        std::vector<int> out;
        // The index is the weapon number. Numbers without a weapon hold null, so the entry is
        // tested before it is asked whether it is active.
        for (int i = 0; i < static_cast<int>(inventory->weaponOrder.size()); ++i)
            if (inventory->weaponOrder[static_cast<std::size_t>(i)] &&
                inventory->weaponOrder[static_cast<std::size_t>(i)]->activeSelf())
                out.push_back(i);
        return out;
    }
};

TEST_F(WeaponInventoryTest, WeaponNumbersIndexTheOrderAndOnlyTheCurrentWeaponIsOut) {
    w.frames(1);
    EXPECT_EQ(inventory->controllerAt(3), shotgun);
    EXPECT_EQ(inventory->controllerAt(0), nullptr) << "empty slot";
    // The highest weapon is 7, so the order ends there and 8 is the first number past it.
    EXPECT_EQ(inventory->controllerAt(8), nullptr) << "out of range";
    EXPECT_EQ(inventory->currentWeapon(), pistol);
    EXPECT_EQ(shown(), std::vector<int>{2});
    // Knife, pistol and sniper; the shotgun is not carried.
    EXPECT_EQ(inventory->totalWeapons, 3);
}

TEST_F(WeaponInventoryTest, SwitchingPutsTheOldWeaponAwayAndDrawsTheNewOneAfterTheSwitchTime) {
    w.frames(1);
    ASSERT_TRUE(inventory->selectWeapon(7));
    EXPECT_TRUE(inventory->switching);
    // Between putting away and drawing no weapon is active at all.
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(inventory->selectWeapon(1)) << "no second switch while one is under way";
    w.seconds(0.4);
    EXPECT_TRUE(inventory->switching);
    // The old weapon stays the current one until the new one is drawn, even though it is already
    // hidden.
    EXPECT_EQ(inventory->currentWeapon(), pistol);
    w.seconds(0.2);
    EXPECT_FALSE(inventory->switching);
    EXPECT_EQ(inventory->currentWeapon(), sniper);
    EXPECT_EQ(shown(), std::vector<int>{7});
}

TEST_F(WeaponInventoryTest, OnlyCarriedOtherWeaponsCanBeSelected) {
    w.frames(1);
    struct Case {
        const char* name;
        int number;
    };
    // A refused choice must also leave the switching flag down, or it would block the valid
    // choices after it.
    for (const Case& c : {Case{"not carried", 3}, Case{"the current one", 2}, Case{"empty slot", 0},
                          Case{"out of range", 42}, Case{"negative", -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(inventory->selectWeapon(c.number));
        EXPECT_FALSE(inventory->switching);
    }
}

TEST_F(WeaponInventoryTest, NextAndPreviousStepThroughCarriedWeaponsAndWrap) {
    w.frames(1);
    // This just asks and switches nothing. Upward from 2 it passes 3, not carried, and the empty 4
    // to 6, and arrives at 7.
    EXPECT_EQ(inventory->nextCarried(+1), 7) << "the shotgun is not carried";
    EXPECT_EQ(inventory->nextCarried(-1), 1);
    input->tap(InputButton::NextWeapon);
    // The switch must be over before the next tap, which would otherwise be refused.
    w.seconds(0.6);
    EXPECT_EQ(inventory->currentWeaponNumber, 7);
    input->tap(InputButton::NextWeapon);
    w.seconds(0.6);
    EXPECT_EQ(inventory->currentWeaponNumber, 1) << "wraps past the end";
    input->tap(InputButton::PreviousWeapon);
    w.seconds(0.6);
    EXPECT_EQ(inventory->currentWeaponNumber, 7) << "wraps past the start";
}

TEST_F(WeaponInventoryTest, AWeaponButtonSelectsItsNumber) {
    w.frames(1);
    input->selectWeapon(1);
    w.seconds(0.6);
    EXPECT_EQ(inventory->currentWeapon(), knife);
}

TEST_F(WeaponInventoryTest, AWeaponGivenLaterCanBeSelectedAndCounts) {
    w.frames(1);
    shotgun->haveWeapon = true;
    w.frames(1);
    // The total is counted again after the start, so a weapon picked up during play is included.
    EXPECT_EQ(inventory->totalWeapons, 4);
    EXPECT_TRUE(inventory->selectWeapon(3));
}

TEST_F(WeaponInventoryTest, StartsWithTheNextCarriedWeaponWhenTheSceneChoiceIsNotCarried) {
    // Upward from the choice, so a loadout's firearm comes before the melee weapons.
    inventory->currentWeaponNumber = 3;
    w.frames(1);
    // From 3 the search goes up to 7 and not down to the nearer pistol at 2.
    EXPECT_EQ(inventory->currentWeaponNumber, 7);
    EXPECT_EQ(shown(), std::vector<int>{7});
}

TEST_F(WeaponInventoryTest, TheEmptyHandsArePassedOverForACarriedWeapon) {
    WeaponController* hands = addWeapon(0);
    hands->unarmed = true;
    sniper->haveWeapon = false;
    pistol->haveWeapon = false;
    inventory->currentWeaponNumber = 3;
    w.frames(1);
    // From 3 upward nothing is carried, 7 included; after the wrap slot 0 is skipped for being
    // unarmed, which leaves 1.
    EXPECT_EQ(inventory->currentWeaponNumber, 1) << "wraps past the end to the knife, passing the hands";
}

TEST_F(WeaponInventoryTest, SwitchingAwayAbandonsAReload) {
    pistol->bulletsLeft = 0;
    pistol->ammo = 10;
    w.frames(1);
    pistol->reload();
    ASSERT_TRUE(pistol->lastReload);
    inventory->selectWeapon(7);
    // No frame has run since the selection, so the reload is dropped at once, the sights are
    // released with it and no round reaches the magazine.
    EXPECT_FALSE(pistol->lastReload);
    EXPECT_FALSE(player->getComponent<IronSights>()->reloading);
    EXPECT_EQ(pistol->bulletsLeft, 0);
}

}  // namespace
}  // namespace duskfall::test
