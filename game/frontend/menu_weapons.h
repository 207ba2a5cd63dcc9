#pragma once
// MenuWeapons: the weapon shop's first page, the firearms (scene "Weapons"). Its
// buttons, bound by name, select a firearm ("Weapon" 2 to 7, then "Weapons2" opens),
// raise the ammunition and damage counters of the pistol, shotgun, MP5, AK47, M4 and
// sniper rifle, and buy the five firearms and the soldier. Prices, limits and steps
// are the tables of weapon_shop.h, which also tells the rules.
//
// Every frame, in this order: the gold line "Gold: N" on `GoldText` (0 below 1); the
// soldier marks when "Soldier" is 1; the twelve counter texts in field order; the lock
// covers of the owned firearms hidden.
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

class MenuWeapons : public Component {
public:
    /// Played on every successful purchase.
    AssetRef<AudioClip> cash;
    /// The gold line.
    Ref<TextMesh> GoldText;
    /// The upgrade counters, "Ammo +N" and "Damage +N".
    Ref<TextMesh> M1911AmmoText;
    Ref<TextMesh> M1911DamageText;
    Ref<TextMesh> ShotgunAmmoText;
    Ref<TextMesh> ShotgunDamageText;
    Ref<TextMesh> MP5AmmoText;
    Ref<TextMesh> MP5DamageText;
    Ref<TextMesh> AK47AmmoText;
    Ref<TextMesh> AK47DamageText;
    Ref<TextMesh> M4AmmoText;
    Ref<TextMesh> M4DamageText;
    Ref<TextMesh> SniperAmmoText;
    Ref<TextMesh> SniperDamageText;
    /// Covers over the firearms not yet bought; hidden once owned.
    Ref<GameObject> Shotgunlock;
    Ref<GameObject> MP5lock;
    Ref<GameObject> AK47lock;
    Ref<GameObject> M4lock;
    Ref<GameObject> Sniperlock;
    /// Whether the soldier is owned.
    Ref<GameObject> SoldierOn;
    Ref<GameObject> SoldierOff;

    void update() override;

    static void describe(ClassBuilder<MenuWeapons>& c);

    // The shop's tables this page binds, and its fields in their order (weapon_shop_page.h).
    static constexpr auto& selections = shop::firearms;
    static constexpr auto& upgrades = shop::firearmUpgrades;
    static constexpr auto& purchases = shop::firearmPurchases;
    /// The counter texts in the order of shop::firearmUpgrades.
    static constexpr std::array<Ref<TextMesh> MenuWeapons::*, shop::firearmUpgrades.size()> counterTexts{
        &MenuWeapons::M1911AmmoText,     &MenuWeapons::M1911DamageText, &MenuWeapons::ShotgunAmmoText,
        &MenuWeapons::ShotgunDamageText, &MenuWeapons::MP5AmmoText,     &MenuWeapons::MP5DamageText,
        &MenuWeapons::AK47AmmoText,      &MenuWeapons::AK47DamageText,  &MenuWeapons::M4AmmoText,
        &MenuWeapons::M4DamageText,      &MenuWeapons::SniperAmmoText,  &MenuWeapons::SniperDamageText};
    /// The lock covers in the order of shop::firearmPurchases (the soldier has none).
    static constexpr std::array<Ref<GameObject> MenuWeapons::*, 5> locks{
        &MenuWeapons::Shotgunlock, &MenuWeapons::MP5lock, &MenuWeapons::AK47lock, &MenuWeapons::M4lock,
        &MenuWeapons::Sniperlock};

    /// A button operation of the tables, as a member the class table can bind.
    template <void (*Operation)(MenuWeapons&)>
    void run() {
        Operation(*this);
    }
};

}  // namespace duskfall
