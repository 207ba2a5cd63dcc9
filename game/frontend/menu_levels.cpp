// Menu: the location buttons of the mode screens, the level buttons of the level
// screens with the free-mode confirmation panel, the back buttons and the map
// screen's enemy-group toggles.

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "game/common/game_mode.h"
#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "game/frontend/level_screens.h"
#include "game/frontend/menu.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"

namespace duskfall {

namespace {

/// The free-mode panel's caption for each location, map 0 to 5.
constexpr std::array<std::string_view, 6> freeModeCaptions{
    "HOUSE FREE MODE\nPLAY?",       "OFFICE FREE MODE\nPLAY?", "SUPERMARKET FREE MODE\nPLAY?",
    "PIZZA HOUSE FREE MODE\nPLAY?", "MUSEUM FREE MODE\nPLAY?", "ALIEN CITY INVASION FREE MODE\nPLAY?"};

}  // namespace

// --- Locations -------------------------------------------------------------------------

void Menu::House() { chooseLocation(0); }
void Menu::Office() { chooseLocation(1); }
void Menu::Supermarket() { chooseLocation(2); }
void Menu::PizzaHouse() { chooseLocation(3); }
void Menu::aMuseum() { chooseLocation(4); }
void Menu::aUrbancity() { chooseLocation(5); }

// Maps 6 to 12 go through chooseSingleMap, which starts level 1 straight away instead of opening a
// level screen. The number passed here is the one stored under "Map".
void Menu::aBunker() { chooseSingleMap(6); }
void Menu::aCementery() { chooseSingleMap(7); }
void Menu::aSpace() { chooseSingleMap(8); }
void Menu::aBank() { chooseSingleMap(9); }
void Menu::aPirates() { chooseSingleMap(10); }
void Menu::aWestern() { chooseSingleMap(11); }
void Menu::aHouseMorva() { chooseSingleMap(12); }

// Stores the map and opens its level screen, without choosing a level: "Level" keeps its old value
// until a level button or aWeapons writes it. The map has to be stored first, because
// updatebuylevel aside, the next screen's BackLevels and aWeapons work from that key alone.
void Menu::chooseLocation(int map) {
    writeZero(keys::EndLevel);
    writeZero(keys::ExitMenu);
    prefs().setInt(keys::Map, map);
    loadScene(level_screens::screenOfMap(map));
}

// Skips the level screen, so it must write everything the level buttons would have written.
// "Assault" is set at the press and not earlier, because clearModeKeys puts it back to 0 whenever
// a menu scene starts.
void Menu::chooseSingleMap(int map) {
    prefs().setInt(keys::Level, 1);
    writeZero(keys::EndLevel);
    writeZero(keys::ExitMenu);
    prefs().setInt(keys::Assault, 1);
    prefs().setInt(keys::Map, map);
    loadScene(scenes::Loading);
}

// --- Levels ----------------------------------------------------------------------------

// The map stays the one the location button stored.
void Menu::levelButton(int level) {
    // Stored before the branch because both ways need it: Loading starts the stored level, and
    // updatebuylevel reads the key back to find the location of a free-mode slot.
    prefs().setInt(keys::Level, level);
    if (!mode::isFreeModeSlot(level)) {
        loadScene(scenes::Loading);
        return;
    }
    // Has to be 1 before updatebuylevel runs, which otherwise returns without filling the panel.
    // The same key later lets delayshowlevel load the level.
    prefs().setInt(keys::FREEMODE, 1);
    if (levelsbuymenu) levelsbuymenu->setActive(true);
    updatebuylevel();
}

// Fills the confirmation panel from the store alone, so it takes no argument and can be called
// again at no cost. The picture and the caption are set independently: a scene lacking one of the
// two still gets the other.
void Menu::updatebuylevel() {
    if (prefs().getInt(keys::FREEMODE) != 1) return;
    const int level = prefs().getInt(keys::Level);
    // The index below needs a slot number. A level under levelsPerMap would divide to 0 and give
    // -1, which the cast turns into a huge index.
    if (!mode::isFreeModeSlot(level)) return;
    // A location's free-mode slot is the last number of its block, so the division is exact and 1
    // is taken off to count maps from 0. Slot 1 * levelsPerMap gives map 0, the house; slot 3 *
    // levelsPerMap gives map 2, the supermarket.
    const auto map = static_cast<std::size_t>(level / level_screens::levelsPerMap - 1);
    // The order is that of the map numbers and must match freeModeCaptions, as one index serves
    // both. Pointers are kept so that no asset reference is copied.
    const std::array<const AssetRef<Texture>*, 6> pictures{&housesprite, &officesprite, &supersprite,
                                                           &pizzasprite, &museumsprite, &citysprite};
    if (levelsimagemenu)
        if (auto* image = levelsimagemenu->getComponent<Image>()) image->setSprite(*pictures[map]);
    if (levelstextmenu) levelstextmenu->setText(std::string(freeModeCaptions[map]));
}

void Menu::aaShowRewardedAdLevel() {
    if (waitobj) {
        waitobj->setActive(true);
        blockInput();
    }
    // The routine is started by name, so this string has to stay equal to the one describe
    // registers for delayshowlevel. It starts even when the scene has no waiting object.
    startRoutine("delayshowlevel");
}

// No further button can be pressed until the scene changes.
void Menu::blockInput() {
    // findInputObjects fills both references when the scene starts. Either may be empty, for
    // instance in a scene without a gamepad manager, and is then skipped.
    if (eventsystem) eventsystem->setActive(false);
    if (gamepadevent) gamepadevent->setActive(false);
}

// There is no wait inside: the co_return is what makes this a coroutine that startRoutine can run.
// "FREEMODE" is read when the routine runs, not when the button is pressed.
Routine Menu::delayshowlevel() {
    if (prefs().getInt(keys::FREEMODE) == 1) loadScene(scenes::Loading);
    co_return;
}

void Menu::aaClose() {
    if (levelsbuymenu) levelsbuymenu->setActive(false);
}

// --- Back --------------------------------------------------------------------------------

void Menu::BackMap() { loadScene(scenes::Menu); }

void Menu::BackLevels() {
    const std::string_view screen = level_screens::screenOfMap(prefs().getInt(keys::Map));
    // A map without a level screen gives an empty name, and the button then does nothing rather
    // than ask for a scene with no name.
    if (!screen.empty()) loadScene(screen);
}

// --- Weapon shop -------------------------------------------------------------------------

// The shop ends in "Loading", which starts the stored level of the stored map: it must
// be one the screen's location has open. A level kept from another location (or none,
// on a fresh store) becomes the furthest open one of this location.
void Menu::aWeapons() {
    const int map = prefs().getInt(keys::Map);
    if (level_screens::screenOfMap(map).empty()) return;
    // Levels are numbered through all locations, in blocks of levelsPerMap. Map 0 begins at level
    // 1 and map 2 at 2 * levelsPerMap + 1; for map 2 the last playable level is 3 * levelsPerMap -
    // 1, just before its free-mode slot.
    const int first = map * level_screens::levelsPerMap + 1;
    const int last = first + level_screens::levelsPerMap - 2;  // the free-mode slot is not played from here
    // "LevelUnlock" counts over all locations, so it is brought into this block. Progress that has
    // not reached the location gives its first level, and progress beyond it gives its last. The
    // clamp needs first <= last, which holds while a block has at least two levels.
    const int furthestOpen = std::clamp(prefs().getInt(keys::LevelUnlock), first, last);
    const int level = prefs().getInt(keys::Level);
    // A stored level that is already open here is kept, so the player's own choice survives the
    // visit to the shop.
    if (level < first || level > furthestOpen) prefs().setInt(keys::Level, furthestOpen);
    loadScene(scenes::Weapons);
}

// --- Enemy groups ------------------------------------------------------------------------

void Menu::EasyMode() { flip(keys::Easy); }
void Menu::aRobotMode() { flip(keys::Robot); }
void Menu::aMorvaMode() { flip(keys::Morva); }
void Menu::aAlienMode() { flip(keys::Alien); }

// Any value other than 1, a missing key included, counts as off.
void Menu::flip(std::string_view key) { prefs().setInt(key, prefs().getInt(key) == 1 ? 0 : 1); }

// --- Table -------------------------------------------------------------------------------

namespace {

// Single digits are padded to two places: 7 gives "Level07" and 12 gives "Level12".
std::string levelButtonName(int level) {
    std::string name = "Level";
    if (level < 10) name += '0';
    name += std::to_string(level);
    return name;
}

}  // namespace

// Expands to one registration for each level. The level is a template argument because a method
// bound by name has no parameter to carry it, and 1 is added because the sequence counts from 0.
template <int... N>
void Menu::describeLevelButtons(ClassBuilder<Menu>& c, std::integer_sequence<int, N...>) {
    (c.method(levelButtonName(N + 1), &Menu::levelButtonNumbered<N + 1>), ...);
}

void Menu::describe(ClassBuilder<Menu>& c) {
    c.field("housefirstanim", &Menu::housefirstanim);
    c.field("musicobj", &Menu::musicobj);
    c.field("goodmenu", &Menu::goodmenu);
    c.field("levelsbuymenu", &Menu::levelsbuymenu);
    c.field("levelstextmenu", &Menu::levelstextmenu);
    c.field("levelsimagemenu", &Menu::levelsimagemenu);
    c.field("housesprite", &Menu::housesprite);
    c.field("officesprite", &Menu::officesprite);
    c.field("supersprite", &Menu::supersprite);
    c.field("pizzasprite", &Menu::pizzasprite);
    c.field("museumsprite", &Menu::museumsprite);
    c.field("citysprite", &Menu::citysprite);
    c.field("waitobj", &Menu::waitobj);
    c.field("unlock2obj", &Menu::unlock2obj);
    c.field("eventsystem", &Menu::eventsystem);
    c.field("gamepadevent", &Menu::gamepadevent);
    c.field("objectMusic", &Menu::objectMusic);
    c.field("bloodobj", &Menu::bloodobj);
    c.field("bloodcheck", &Menu::bloodcheck);
    c.field("autofireobj", &Menu::autofireobj);
    c.field("autofirecheck", &Menu::autofirecheck);
    c.field("rocketobj", &Menu::rocketobj);
    c.field("rocketcheck", &Menu::rocketcheck);
    c.field("minigunobj", &Menu::minigunobj);
    c.field("miniguncheck", &Menu::miniguncheck);

    c.method("aMenuNormal", &Menu::aMenuNormal);
    c.method("aMenuAssault", &Menu::aMenuAssault);
    c.method("aMenuTotalDestruction", &Menu::aMenuTotalDestruction);
    c.method("aMenuHorror", &Menu::aMenuHorror);
    c.method("NonStop", &Menu::NonStop);
    c.method("aSurvivalMode", &Menu::aSurvivalMode);
    c.method("Menu1", &Menu::Menu1);
    c.method("BackMain", &Menu::BackMain);

    c.method("House", &Menu::House);
    c.method("Office", &Menu::Office);
    c.method("Supermarket", &Menu::Supermarket);
    c.method("PizzaHouse", &Menu::PizzaHouse);
    c.method("aMuseum", &Menu::aMuseum);
    c.method("aUrbancity", &Menu::aUrbancity);
    c.method("aBunker", &Menu::aBunker);
    c.method("aCementery", &Menu::aCementery);
    c.method("aSpace", &Menu::aSpace);
    c.method("aBank", &Menu::aBank);
    c.method("aPirates", &Menu::aPirates);
    c.method("aWestern", &Menu::aWestern);
    c.method("aHouseMorva", &Menu::aHouseMorva);
    // The sequence runs from 0 to lastBlockLevel - 1, which registers the buttons of levels 1 to
    // lastBlockLevel. A larger constant adds buttons with no change here.
    describeLevelButtons(c, std::make_integer_sequence<int, mode::lastBlockLevel>{});
    c.method("updatebuylevel", &Menu::updatebuylevel);
    c.method("aaShowRewardedAdLevel", &Menu::aaShowRewardedAdLevel);
    c.method("delayshowlevel", &Menu::delayshowlevel);
    c.method("aaClose", &Menu::aaClose);
    c.method("BackMap", &Menu::BackMap);
    c.method("BackLevels", &Menu::BackLevels);
    c.method("aWeapons", &Menu::aWeapons);
    c.method("EasyMode", &Menu::EasyMode);
    c.method("aRobotMode", &Menu::aRobotMode);
    c.method("aMorvaMode", &Menu::aMorvaMode);
    c.method("aAlienMode", &Menu::aAlienMode);
    describeLookups(c);
}

}  // namespace duskfall
