/*
 * Ties the front end's component classes to the names they are registered under. The one function
 * here fills the registry it is given and keeps nothing itself, so these classes are in that
 * registry only after the call.
 */
#include "game/frontend/frontend_registry.h"

#include "game/frontend/adsinit.h"
#include "game/frontend/buttoninit.h"
#include "game/frontend/buyscript.h"
#include "game/frontend/cameramovements.h"
#include "game/frontend/horrorsmenu.h"
#include "game/frontend/maps.h"
#include "game/frontend/menu.h"
#include "game/frontend/menu_weapons.h"
#include "game/frontend/menu_weapons2.h"
#include "game/frontend/menugraphicspause.h"
#include "game/frontend/music.h"
#include "game/frontend/pageposition.h"
#include "game/frontend/purchaser.h"
#include "game/frontend/rotate.h"
#include "game/frontend/select_mus.h"
#include "game/frontend/slider_menu.h"
#include "game/frontend/textures.h"

namespace duskfall {

void registerFrontendComponents(ComponentRegistry& registry) {
    // Each string matches its class name exactly, including case, as in pageposition and
    // Menugraphicspause. The header's file name can differ: SelectMus comes from select_mus.h. A
    // new component needs both its include and its line here.
    registry.add<adsinit>("adsinit");
    registry.add<buttoninit>("buttoninit");
    registry.add<Music>("Music");
    registry.add<SelectMus>("SelectMus");
    registry.add<cameramovements>("cameramovements");
    registry.add<Rotate>("Rotate");
    registry.add<pageposition>("pageposition");
    registry.add<textures>("textures");
    registry.add<Menu>("Menu");
    registry.add<Maps>("Maps");
    registry.add<SliderMenu>("SliderMenu");
    registry.add<Purchaser>("Purchaser");
    registry.add<buyscript>("buyscript");
    registry.add<horrorsmenu>("horrorsmenu");
    registry.add<Menugraphicspause>("Menugraphicspause");
    registry.add<MenuWeapons>("MenuWeapons");
    registry.add<MenuWeapons2>("MenuWeapons2");
}

}  // namespace duskfall
