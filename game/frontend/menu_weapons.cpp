#include "game/frontend/menu_weapons.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/ui/text_mesh.h"

namespace duskfall {

void MenuWeapons::update() {
    shop::showGold(GoldText.get(), prefs().getInt(keys::Gold));
    shop::showSoldier(prefs(), SoldierOn, SoldierOff);
    for (std::size_t i = 0; i < counterTexts.size(); ++i) {
        const std::string_view counter = shop::firearmUpgrades[i].counter;
        shop::showCounter((this->*counterTexts[i]).get(), counter, prefs().getInt(counter));
    }
    for (std::size_t i = 0; i < locks.size(); ++i) shop::hideIfOwned(prefs(), shop::firearmPurchases[i].flag, this->*locks[i]);
}

template <std::size_t... I>
void MenuWeapons::describeSelections(ClassBuilder<MenuWeapons>& c, std::index_sequence<I...>) {
    (c.method(std::string(shop::firearms[I].operation), &MenuWeapons::select<I>), ...);
}

template <std::size_t... I>
void MenuWeapons::describeUpgrades(ClassBuilder<MenuWeapons>& c, std::index_sequence<I...>) {
    (c.method(std::string(shop::firearmUpgrades[I].counter), &MenuWeapons::upgrade<I>), ...);
}

template <std::size_t... I>
void MenuWeapons::describePurchases(ClassBuilder<MenuWeapons>& c, std::index_sequence<I...>) {
    (c.method(std::string(shop::firearmPurchases[I].operation), &MenuWeapons::buy<I>), ...);
}

void MenuWeapons::describe(ClassBuilder<MenuWeapons>& c) {
    c.field("cash", &MenuWeapons::cash);
    c.field("GoldText", &MenuWeapons::GoldText);
    c.field("M1911AmmoText", &MenuWeapons::M1911AmmoText);
    c.field("M1911DamageText", &MenuWeapons::M1911DamageText);
    c.field("ShotgunAmmoText", &MenuWeapons::ShotgunAmmoText);
    c.field("ShotgunDamageText", &MenuWeapons::ShotgunDamageText);
    c.field("MP5AmmoText", &MenuWeapons::MP5AmmoText);
    c.field("MP5DamageText", &MenuWeapons::MP5DamageText);
    c.field("AK47AmmoText", &MenuWeapons::AK47AmmoText);
    c.field("AK47DamageText", &MenuWeapons::AK47DamageText);
    c.field("M4AmmoText", &MenuWeapons::M4AmmoText);
    c.field("M4DamageText", &MenuWeapons::M4DamageText);
    c.field("SniperAmmoText", &MenuWeapons::SniperAmmoText);
    c.field("SniperDamageText", &MenuWeapons::SniperDamageText);
    c.field("Shotgunlock", &MenuWeapons::Shotgunlock);
    c.field("MP5lock", &MenuWeapons::MP5lock);
    c.field("AK47lock", &MenuWeapons::AK47lock);
    c.field("M4lock", &MenuWeapons::M4lock);
    c.field("Sniperlock", &MenuWeapons::Sniperlock);
    c.field("SoldierOn", &MenuWeapons::SoldierOn);
    c.field("SoldierOff", &MenuWeapons::SoldierOff);
    describeSelections(c, std::make_index_sequence<shop::firearms.size()>{});
    describeUpgrades(c, std::make_index_sequence<shop::firearmUpgrades.size()>{});
    describePurchases(c, std::make_index_sequence<shop::firearmPurchases.size()>{});
    c.looksUp(Lookup::scene(std::string(scenes::Weapons2)));
}

}  // namespace duskfall
