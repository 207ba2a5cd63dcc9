/*
 * Connects the firearms page to the code both shop pages share. Each frame the page hands itself
 * to shop::refresh, which brings its texts and covers in line with the store. The class table
 * binds the scene's references by name and takes the button operations from the shared code, so a
 * purchase changes the store and the next refresh shows it.
 */
#include "game/frontend/menu_weapons.h"

#include <string>

#include "game/frontend/weapon_shop_page.h"
#include "platform/media/audio_clip.h"

namespace duskfall {

void MenuWeapons::update() { shop::refresh(*this); }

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
    shop::describeOperations(c);
    // Selecting a firearm leads to this scene, the only one the page opens.
    c.looksUp(Lookup::scene(std::string(scenes::Weapons2)));
}

}  // namespace duskfall
