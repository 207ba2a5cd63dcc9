#include "game/frontend/menu_weapons2.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/ui/text_mesh.h"

namespace duskfall {

void MenuWeapons2::update() {
    shop::showGold(GoldText.get(), prefs().getInt(keys::Gold));
    shop::showSoldier(prefs(), SoldierOn, SoldierOff);
    for (std::size_t i = 0; i < counterTexts.size(); ++i) {
        const std::string_view counter = shop::secondUpgrades[i].counter;
        shop::showCounter((this->*counterTexts[i]).get(), counter, prefs().getInt(counter));
    }
    for (std::size_t i = 0; i < locks.size(); ++i) shop::hideIfOwned(prefs(), shop::secondPurchases[i].flag, this->*locks[i]);
}

template <std::size_t... I>
void MenuWeapons2::describeSelections(ClassBuilder<MenuWeapons2>& c, std::index_sequence<I...>) {
    (c.method(std::string(shop::secondItems[I].operation), &MenuWeapons2::select<I>), ...);
}

template <std::size_t... I>
void MenuWeapons2::describeUpgrades(ClassBuilder<MenuWeapons2>& c, std::index_sequence<I...>) {
    (c.method(std::string(shop::secondUpgrades[I].counter), &MenuWeapons2::upgrade<I>), ...);
}

template <std::size_t... I>
void MenuWeapons2::describePurchases(ClassBuilder<MenuWeapons2>& c, std::index_sequence<I...>) {
    (c.method(std::string(shop::secondPurchases[I].operation), &MenuWeapons2::buy<I>), ...);
}

void MenuWeapons2::describe(ClassBuilder<MenuWeapons2>& c) {
    c.field("cash", &MenuWeapons2::cash);
    c.field("GoldText", &MenuWeapons2::GoldText);
    c.field("KnifeDamageText", &MenuWeapons2::KnifeDamageText);
    c.field("BowAmmoText", &MenuWeapons2::BowAmmoText);
    c.field("BowDamageText", &MenuWeapons2::BowDamageText);
    c.field("KatanaDamageText", &MenuWeapons2::KatanaDamageText);
    c.field("GrenadeAmmoText", &MenuWeapons2::GrenadeAmmoText);
    c.field("GrenadeDamageText", &MenuWeapons2::GrenadeDamageText);
    c.field("ShieldDamageText", &MenuWeapons2::ShieldDamageText);
    c.field("Bowlock", &MenuWeapons2::Bowlock);
    c.field("Katanalock", &MenuWeapons2::Katanalock);
    c.field("Grenadelock", &MenuWeapons2::Grenadelock);
    c.field("Shieldlock", &MenuWeapons2::Shieldlock);
    c.field("SoldierOn", &MenuWeapons2::SoldierOn);
    c.field("SoldierOff", &MenuWeapons2::SoldierOff);
    describeSelections(c, std::make_index_sequence<shop::secondItems.size()>{});
    describeUpgrades(c, std::make_index_sequence<shop::secondUpgrades.size()>{});
    describePurchases(c, std::make_index_sequence<shop::secondPurchases.size()>{});
    c.looksUp(Lookup::scene(std::string(scenes::Loading)));
}

}  // namespace duskfall
