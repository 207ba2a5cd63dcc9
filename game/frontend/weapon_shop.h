#pragma once
// The weapon shop's price lists and rules, shared by its two pages (MenuWeapons for
// the firearms, MenuWeapons2 for the melee, bow, grenade and shield items). Each list
// is the one table of what a page's buttons do: the page components bind one
// operation per row, named as the row says.
//
//   Selecting  writes the chosen weapon number and opens the next scene ("Weapons2"
//              after a firearm, "Loading" after the second item). Ownership is not
//              checked: the lock covers keep a locked item's buttons out of reach.
//   Upgrading  allowed while the counter is at or below its limit and "Gold" is at
//              least the price: counter + step, "Gold" - price, the purchase sound.
//              The limit is tested before the step, so a counter may end one step
//              above it ("M1911Ammo" 999 -> 1009, then no more).
//   Buying     allowed while "Gold" is at least the price: flag = 1, "Gold" - price,
//              the purchase sound. Buying an owned item again charges again.
//
// A refused purchase does nothing at all: no write, no sound. A stored negative gold
// refuses every purchase (every price is above 0) and the display shows it as 0.
//
// Display, every frame (`showGold`, `showCounter`): "Gold: N", "Gold: 0" for anything
// below 1; "Ammo +N" or "Damage +N" per upgrade counter. The texts are only written
// when they change, into a small buffer, so a steady frame allocates nothing.

#include <array>
#include <string_view>

#include "game/common/scene_names.h"
#include "game/common/store_keys.h"

namespace duskfall {

class AudioClip;
class Component;
class GameObject;
class Prefs;
class TextMesh;
template <class T>
class AssetRef;
template <class T>
class Ref;

namespace shop {

/// A select button: writes `value` to `key`, then opens `next`.
struct Selection {
    std::string_view operation;
    std::string_view key;
    int value;
    std::string_view next;
};

/// An upgrade button; the operation is named after its counter.
struct Upgrade {
    std::string_view counter;
    int limit;  ///< allowed while counter <= limit
    int step;
    int price;
};

/// A buy button: the ownership flag it sets and its price.
struct Purchase {
    std::string_view operation;
    std::string_view flag;
    int price;
};

// --- First page: firearms ------------------------------------------------------------

inline constexpr std::array<Selection, 6> firearms{{
    {"M1911", keys::Weapon, 2, scenes::Weapons2},
    {"Shotgun", keys::Weapon, 3, scenes::Weapons2},
    {"MP5", keys::Weapon, 4, scenes::Weapons2},
    {"AK47", keys::Weapon, 5, scenes::Weapons2},
    {"M4", keys::Weapon, 6, scenes::Weapons2},
    {"Sniper", keys::Weapon, 7, scenes::Weapons2},
}};

inline constexpr std::array<Upgrade, 12> firearmUpgrades{{
    {keys::M1911Ammo, 999, 10, 100},
    {keys::M1911Damage, 499, 5, 200},
    {keys::ShotgunAmmo, 999, 10, 200},
    {keys::ShotgunDamage, 499, 5, 300},
    {keys::MP5Ammo, 999, 10, 400},
    {keys::MP5Damage, 499, 5, 500},
    {keys::AK47Ammo, 999, 10, 600},
    {keys::AK47Damage, 499, 5, 700},
    {keys::M4Ammo, 999, 10, 800},
    {keys::M4Damage, 499, 5, 900},
    {keys::SniperAmmo, 999, 5, 800},
    {keys::SniperDamage, 499, 2, 900},
}};

inline constexpr Purchase soldier{"BuySoldier", keys::Soldier, 10000};

inline constexpr std::array<Purchase, 6> firearmPurchases{{
    {"BuyShotgun", keys::Shotgun, 2000},
    {"BuyMP5", keys::MP5, 4000},
    {"BuyAK47", keys::AK47, 6000},
    {"BuyM4", keys::M4, 8000},
    {"BuySniper", keys::Sniper, 15000},
    soldier,
}};

// --- Second page: melee, bow, grenade, shield -----------------------------------------

inline constexpr std::array<Selection, 5> secondItems{{
    {"Knife", keys::Weapon2, 1, scenes::Loading},
    {"Bow", keys::Weapon2, 8, scenes::Loading},
    {"Katana", keys::Weapon2, 9, scenes::Loading},
    {"Grenade", keys::Weapon2, 10, scenes::Loading},
    {"Shield", keys::Weapon2, 13, scenes::Loading},
}};

inline constexpr std::array<Upgrade, 7> secondUpgrades{{
    {keys::KnifeDamage, 99, 5, 100},
    {keys::BowAmmo, 999, 10, 100},
    {keys::BowDamage, 99, 5, 300},
    {keys::KatanaDamage, 99, 5, 500},
    {keys::GrenadeAmmo, 999, 1, 200},
    {keys::GrenadeDamage, 99, 5, 600},
    {keys::ShieldDamage, 99, 5, 900},
}};

inline constexpr std::array<Purchase, 5> secondPurchases{{
    {"BuyBow", keys::Bow, 2000},
    {"BuyKatana", keys::Katana, 4000},
    {"BuyGrenade", keys::Grenade, 8000},
    {"BuyShield", keys::Shield, 12000},
    soldier,
}};

// --- Rules --------------------------------------------------------------------------

/// Pays for one upgrade step; false (nothing written) when refused.
bool upgrade(Prefs& prefs, const Upgrade& u);
/// Pays for an item; false (nothing written) when refused.
bool buy(Prefs& prefs, const Purchase& p);

/// Writes the choice and opens the next scene (asynchronously, as the menus do).
void choose(Component& page, const Selection& s);
/// Plays the purchase sound `cash` once on the page object's audio source.
void playCash(Component& page, const AssetRef<AudioClip>& cash);

/// "Gold: N" (N below 1 shows as 0) on `text`, when it differs. Nothing for nullptr.
void showGold(TextMesh* text, int gold);
/// "Ammo +N" or "Damage +N" (by the counter's name) on `text`, when it differs.
void showCounter(TextMesh* text, std::string_view counter, int value);
/// "Soldier" 1 shows `on` and hides `off`; otherwise both stay as they are.
void showSoldier(Prefs& prefs, const Ref<GameObject>& on, const Ref<GameObject>& off);
/// Hides `cover` once `flag` is 1; a cover is never shown again.
void hideIfOwned(Prefs& prefs, std::string_view flag, const Ref<GameObject>& cover);

}  // namespace shop
}  // namespace duskfall
