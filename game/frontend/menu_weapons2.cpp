/*
 * Connects the second shop page to the same shared code as the first: shop::refresh redraws it
 * every frame, and the class table binds its references and takes its button operations from the
 * shared tables.
 */
#include "game/frontend/menu_weapons2.h"

#include <string>

#include "game/frontend/weapon_shop_page.h"
#include "platform/media/audio_clip.h"

namespace duskfall {

void MenuWeapons2::update() { shop::refresh(*this); }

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
    shop::describeOperations(c);
    // Selecting an item ends the shop here. Loading then uses the stored map and level, which
    // Menu::aWeapons had matched to each other before the shop opened.
    c.looksUp(Lookup::scene(std::string(scenes::Loading)));
}

}  // namespace duskfall
