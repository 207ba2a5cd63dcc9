#pragma once
// Menu: the one controller behind every menu screen: the mode selection "Menuselect",
// the mode screens "Menu", "Menu2", "Menu3", "Menu4" and the level screens "Levels",
// "Level2" ... "Level6". Each menu scene carries one; its buttons are bound to the
// operations below by name. It talks to the rest of the game only through the store
// and by loading scenes (asynchronously).
//
// Sources:
//   menu_start.cpp    the creation steps, the mode selection and the music track
//   menu_levels.cpp   location, level, free-mode and back buttons, enemy toggles
//   menu_options.cpp  the mode options' indicators, every frame
//
// When created (every menu scene, level screens included), in this order:
//   1. "playgameRate" = 1, "playgame" = 1          (stops the loading scene's counter)
//   2. the pointer is released and shown
//   3. "playads2" = 1
//   4. main menu only (`goodmenu`): the menu track on the music object (started if its
//      source is enabled and silent; a playing track is not restarted); "touch",
//      "Rocketmode", "Minigunmode" = 0; the horror defaults ("HorrorMorva" = 1, the
//      seven other characters 0, "Difficulty" = 1, "HorrorBots" = 1)
//   5. "Playlevel2" = 0
//   6. the touch kit's gamepad manager and event-system objects are kept
//   7. `musicobj` (found as "music" when unset) has its audio source switched on
//   8. "LevelUnlock" >= 61 hides `unlock2obj`; above 61 it is lowered to 61
//   9. "EndLevel", "FREEMODE", "NonStopMode", "SurvivalMode", "Morvanumber", "Easy1",
//      "Robot1", "Morva1", "Alien1", "Assault" = 0, in that order
//  10. first run ("FirstRun" 0): "LevelUnlock" = 1, "FirstRun" = 1, "Easy" = 0
//  11. "LevelUnlock" <= 1 switches on the hint animation of `housefirstanim`
//
// Mode selection. List A is "Easy1", "Robot1", "Morva1", "Alien1", "Robot", "Easy",
// "Morva", "Alien", "EndLevel", "FREEMODE", "NonStopMode", "SurvivalMode",
// "Morvanumber" = 0 in that order; list B the same without the four toggles "Robot",
// "Easy", "Morva", "Alien".
//   aMenuNormal            -> "Menu" (writes nothing: the next screen's creation clears)
//   aMenuAssault           list A -> "Menu2"
//   aMenuTotalDestruction  list B -> "Menu3"
//   aMenuHorror            list A, horror track -> "Menu4"
//   NonStop                "Level" 1, "ExitMenu" 0, "EndLevel" 0, "NonStopMode" 1,
//                          "Map" random 0..5 -> "Loading"
//   aSurvivalMode          "Level" 1, "ExitMenu" 0, "EndLevel" 0, "SurvivalMode" 1,
//                          "Easy1" .. "Alien1" 1, "Map" random 0..5 -> "Loading"
//   Menu1 -> "Menuselect"; BackMain: menu track -> "Menuselect"
// A track switch finds "music" (kept in `objectMusic`), sets the clip on its audio
// source and plays it from the start; without a music object the scene still loads.
//
// Locations, levels and free mode (menu_levels.cpp):
//   House, Office, Supermarket, PizzaHouse, aMuseum, aUrbancity: "EndLevel" 0,
//     "ExitMenu" 0, "Map" 0..5 -> the location's level screen
//   aBunker, aCementery, aSpace, aBank, aPirates, aWestern, aHouseMorva: "Level" 1,
//     "EndLevel" 0, "ExitMenu" 0, "Assault" 1, "Map" 6..12 -> "Loading"
//   Level01 .. Level60: "Level" nn -> "Loading"; the tenth of each location (10, 20 ...
//     60) instead writes "FREEMODE" = 1 and opens the confirmation panel
//     `levelsbuymenu` (`updatebuylevel` fills its picture and caption); its play
//     button `aaShowRewardedAdLevel` shows the wait overlay `waitobj`, switches the
//     input objects off and loads "Loading" in the same frame while "FREEMODE" is 1;
//     `aaClose` hides the panel and leaves "FREEMODE" and "Level" as they are
//   BackMap -> "Menu"; BackLevels -> the level screen of "Map" (none for 6 and up)
//   aWeapons -> the weapon shop "Weapons" from a level screen (maps 0 to 5 only); the
//     shop ends in "Loading", so a stored "Level" that is not an open, non-free level
//     of the stored map becomes the furthest open one of it first
//   EasyMode, aRobotMode, aMorvaMode, aAlienMode flip "Easy", "Robot", "Morva",
//     "Alien" (1 when not 1, else 0)
//
// Every scene reference is optional; a missing one skips its step. The controller keeps
// no state between scenes.

#include <string_view>
#include <utility>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"
#include "platform/ui/text.h"
#include "platform/ui/texture.h"

namespace duskfall {

class AudioSource;

class Menu : public Component {
public:
    /// Hint on the first location's button; its legacy animation is switched on for a
    /// new player.
    Ref<GameObject> housefirstanim;
    /// The persistent music object; found as "music" when created if unset.
    Ref<GameObject> musicobj;
    /// This is the main menu's instance: it writes the horror defaults and sets the
    /// menu track.
    bool goodmenu = false;
    /// The free-mode confirmation panel, its caption and the holder of its picture.
    Ref<GameObject> levelsbuymenu;
    Ref<Text> levelstextmenu;
    Ref<GameObject> levelsimagemenu;
    /// Pictures of the six locations, map 0 to 5.
    AssetRef<Texture> housesprite;
    AssetRef<Texture> officesprite;
    AssetRef<Texture> supersprite;
    AssetRef<Texture> pizzasprite;
    AssetRef<Texture> museumsprite;
    AssetRef<Texture> citysprite;
    /// The wait overlay shown while a level opens.
    Ref<GameObject> waitobj;
    /// Hidden once all sixty levels are open.
    Ref<GameObject> unlock2obj;
    /// The touch kit's event-system and gamepad-manager objects, found when created.
    Ref<GameObject> eventsystem;
    Ref<GameObject> gamepadevent;
    /// The music object, found as "music" at each track switch.
    Ref<GameObject> objectMusic;
    /// Mode options: for each mode its offer button and its "on" mark.
    Ref<GameObject> bloodobj;
    Ref<GameObject> bloodcheck;
    Ref<GameObject> autofireobj;
    Ref<GameObject> autofirecheck;
    Ref<GameObject> rocketobj;
    Ref<GameObject> rocketcheck;
    Ref<GameObject> minigunobj;
    Ref<GameObject> miniguncheck;

    // Mode selection (menu_start.cpp).
    void aMenuNormal();
    void aMenuAssault();
    void aMenuTotalDestruction();
    void aMenuHorror();
    void NonStop();
    void aSurvivalMode();
    void Menu1();
    void BackMain();

    // Locations of normal play.
    void House();
    void Office();
    void Supermarket();
    void PizzaHouse();
    void aMuseum();
    void aUrbancity();
    // Single-level maps.
    void aBunker();
    void aCementery();
    void aSpace();
    void aBank();
    void aPirates();
    void aWestern();
    void aHouseMorva();
    /// The level button `Level<nn>` (bound by name, "Level01" ... "Level60").
    void levelButton(int level);
    // The free-mode confirmation panel.
    void updatebuylevel();
    void aaShowRewardedAdLevel();
    Routine delayshowlevel();
    void aaClose();
    // Back buttons.
    void BackMap();
    void BackLevels();
    /// Opens the weapon shop for a level of the stored map.
    void aWeapons();
    // Enemy-group toggles.
    void EasyMode();
    void aRobotMode();
    void aMorvaMode();
    void aAlienMode();

    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Menu>& c);

private:
    template <int Level>
    void levelButtonNumbered() {
        levelButton(Level);
    }
    template <int... N>
    static void describeLevelButtons(ClassBuilder<Menu>& c, std::integer_sequence<int, N...>);
    static void describeLookups(ClassBuilder<Menu>& c);

    // Creation steps (menu_start.cpp).
    void countPlays();
    void startMenuTrack();
    void writeMainMenuDefaults();
    void findInputObjects();
    void switchMusicOn();
    void capLevelUnlock();
    void clearModeKeys();
    void firstRun();
    void showFirstLocationHint();

    void switchTrack(bool horror);
    void loadScene(std::string_view scene);
    void writeZero(std::string_view key);
    void chooseLocation(int map);
    void chooseSingleMap(int map);
    void startRandomRun(std::string_view modeKey, bool allEnemyGroups);
    void flip(std::string_view key);
    void blockInput();

    // Indicators (menu_options.cpp).
    void showModeOptions();
};

/// The music object's audio source: the music player's `audioObj` once it has started,
/// else the object's own audio source; nullptr without either.
AudioSource* musicSourceOf(GameObject& musicObject);

}  // namespace duskfall
