#pragma once
// MenuWeapons2: the weapon shop's second page (scene "Weapons2"): the knife, bow,
// katana, frag grenade and shield. Its buttons, bound by name, select the second item
// ("Weapon2" 1, 8, 9, 10 or 13, then "Loading" starts the level chosen before), raise
// the damage and ammunition counters of the five items, and buy the bow, katana,
// grenade, shield and the soldier. Prices, limits and steps are the tables of
// weapon_shop.h, which also tells the rules.
//
// Every frame, in this order: the gold line "Gold: N" on `GoldText` (0 below 1); the
// soldier marks when "Soldier" is 1; the seven counter texts in field order; the lock
// covers of the owned items hidden.
//
// The page keeps no state: everything is in the store. Every reference is the scene's;
// a missing one skips its step. The purchase sound is played as a one-shot on the
// page object's audio source.

#include <array>
#include <cstddef>
#include <utility>

#include "game/frontend/weapon_shop.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class AudioClip;
class TextMesh;

class MenuWeapons2 : public Component {
public:
    /// Played on every successful purchase.
    AssetRef<AudioClip> cash;
    /// The gold line.
    Ref<TextMesh> GoldText;
    /// The upgrade counters, "Ammo +N" and "Damage +N".
    Ref<TextMesh> KnifeDamageText;
    Ref<TextMesh> BowAmmoText;
    Ref<TextMesh> BowDamageText;
    Ref<TextMesh> KatanaDamageText;
    Ref<TextMesh> GrenadeAmmoText;
    Ref<TextMesh> GrenadeDamageText;
    Ref<TextMesh> ShieldDamageText;
    /// Covers over the items not yet bought; hidden once owned.
    Ref<GameObject> Bowlock;
    Ref<GameObject> Katanalock;
    Ref<GameObject> Grenadelock;
    Ref<GameObject> Shieldlock;
    /// Whether the soldier is owned.
    Ref<GameObject> SoldierOn;
    Ref<GameObject> SoldierOff;

    void update() override;

    static void describe(ClassBuilder<MenuWeapons2>& c);

    // The shop's tables this page binds, and its fields in their order (weapon_shop_page.h).
    static constexpr auto& selections = shop::secondItems;
    static constexpr auto& upgrades = shop::secondUpgrades;
    static constexpr auto& purchases = shop::secondPurchases;
    /// The counter texts in the order of shop::secondUpgrades.
    static constexpr std::array<Ref<TextMesh> MenuWeapons2::*, shop::secondUpgrades.size()> counterTexts{
        &MenuWeapons2::KnifeDamageText,  &MenuWeapons2::BowAmmoText,     &MenuWeapons2::BowDamageText,
        &MenuWeapons2::KatanaDamageText, &MenuWeapons2::GrenadeAmmoText, &MenuWeapons2::GrenadeDamageText,
        &MenuWeapons2::ShieldDamageText};
    /// The lock covers in the order of shop::secondPurchases (the soldier has none).
    static constexpr std::array<Ref<GameObject> MenuWeapons2::*, 4> locks{
        &MenuWeapons2::Bowlock, &MenuWeapons2::Katanalock, &MenuWeapons2::Grenadelock, &MenuWeapons2::Shieldlock};

    /// A button operation of the tables, as a member the class table can bind.
    template <void (*Operation)(MenuWeapons2&)>
    void run() {
        Operation(*this);
    }
};

}  // namespace duskfall
