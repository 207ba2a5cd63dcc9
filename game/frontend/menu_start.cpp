// Menu: what the controller does when its scene starts, the mode selection screen's
// operations and the music track.

#include <array>
#include <string>

#include "game/common/game_mode.h"
#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "game/frontend/frontend_names.h"
#include "game/frontend/level_screens.h"
#include "game/frontend/menu.h"
#include "game/frontend/music.h"
#include "platform/core/engine.h"
#include "platform/media/animation.h"
#include "platform/media/audio_source.h"
#include "platform/scene/scene_manager.h"
#include "platform/touch/pointer_lock.h"
#include "platform/touch/touch_names.h"

namespace duskfall {

namespace {

/// Cleared by the assault and horror buttons (the enemy toggles included).
constexpr std::array<std::string_view, 13> listA{
    keys::Easy1, keys::Robot1,   keys::Morva1,   keys::Alien1,      keys::Robot,        keys::Easy,       keys::Morva,
    keys::Alien, keys::EndLevel, keys::FREEMODE, keys::NonStopMode, keys::SurvivalMode, keys::Morvanumber};
/// Cleared by the total-destruction button (the enemy toggles kept).
constexpr std::array<std::string_view, 9> listB{keys::Easy1,       keys::Robot1,       keys::Morva1,
                                                keys::Alien1,      keys::EndLevel,     keys::FREEMODE,
                                                keys::NonStopMode, keys::SurvivalMode, keys::Morvanumber};
/// Cleared whenever a menu scene starts.
constexpr std::array<std::string_view, 10> modeKeys{
    keys::EndLevel, keys::FREEMODE, keys::NonStopMode, keys::SurvivalMode, keys::Morvanumber,
    keys::Easy1,    keys::Robot1,   keys::Morva1,      keys::Alien1,       keys::Assault};
/// The options that last one visit of the levels.
constexpr std::array<std::string_view, 3> visitOptions{keys::touch, keys::Rocketmode, keys::Minigunmode};
/// Horror characters the main menu switches off.
constexpr std::array<std::string_view, 7> horrorOff{
    keys::HorrorGrandpa, keys::HorrorRedodered, keys::HorrorNosferatu,  keys::HorrorSlender,
    keys::HorrorSpider,  keys::HorrorSpiderMom, keys::HorrorMorvaRemake};
/// The survival run's enemy groups, all switched on.
constexpr std::array<std::string_view, 4> survivalGroups{keys::Easy1, keys::Robot1, keys::Morva1, keys::Alien1};

constexpr int normalHorrorDifficulty = 1;
/// Non-stop and survival draw one of the six normal-play locations.
constexpr int randomMapEnd = 6;

}  // namespace

// Prefers the source that the Music component points to and falls back on one attached to the
// object itself. The result is null when there is neither, so callers check it before use.
AudioSource* musicSourceOf(GameObject& musicObject) {
    if (auto* music = musicObject.getComponent<Music>())
        if (music->audioObj) return music->audioObj.get();
    return musicObject.getComponent<AudioSource>();
}

// --- Creation -----------------------------------------------------------------------

void Menu::awake() {
    // The order matters in places. firstRun writes "LevelUnlock" before showFirstLocationHint
    // reads it, and clearModeKeys has emptied the mode keys before any button of the new screen
    // can set one.
    countPlays();
    pointerLock(engine()).release();
    prefs().setInt(keys::playads2, 1);
    // The reference works as a flag: a scene that supplies it gets the normal track and the
    // default options back. Other menu scenes leave both alone, so a horror track chosen by the
    // previous screen can play on.
    if (goodmenu) {
        startMenuTrack();
        writeMainMenuDefaults();
    }
    prefs().setInt(keys::Playlevel2, 0);
    findInputObjects();
    switchMusicOn();
    capLevelUnlock();
    clearModeKeys();
    firstRun();
    showFirstLocationHint();
}

// Writes the fixed value 1 to both keys at every start; nothing is added up.
void Menu::countPlays() {
    prefs().setInt(keys::playgameRate, 1);
    prefs().setInt(keys::playgame, 1);
}

// Unlike switchTrack, this does not restart music that is already running. It gives up quietly if
// the music object, its source or its Music component is missing.
void Menu::startMenuTrack() {
    objectMusic = find(frontend_names::music);
    if (!objectMusic) return;
    AudioSource* source = musicSourceOf(*objectMusic);
    auto* music = objectMusic->getComponent<Music>();
    if (!source || !music) return;
    // The clip is set even while the source is disabled; only the play call depends on the source
    // being enabled and idle.
    source->setClip(music->musicNormal);
    // A track that is already playing goes on.
    if (source->enabled() && !source->isPlaying()) source->play();
}

// With the visit options at 0, showModeOptions offers autofire, rocket and minigun again. The two
// gore keys are not in that list and keep their values. Of the horror characters written here,
// "HorrorMorva" is the one left on.
void Menu::writeMainMenuDefaults() {
    for (std::string_view key : visitOptions) writeZero(key);
    prefs().setInt(keys::HorrorMorva, 1);
    for (std::string_view key : horrorOff) writeZero(key);
    prefs().setInt(keys::Difficulty, normalHorrorDifficulty);
    prefs().setInt(keys::HorrorBots, 1);
}

// Runs at every scene start and replaces whatever the two fields held. blockInput depends on the
// result.
void Menu::findInputObjects() {
    gamepadevent = find(touch_names::gamepadManager);
    eventsystem = find(touch_names::eventSystem);
}

void Menu::switchMusicOn() {
    // A reference given by the scene wins; the search by name is only for an empty one.
    if (!musicobj) musicobj = find(frontend_names::music);
    if (!musicobj) return;
    // The loading scene switched it off.
    if (auto* source = musicobj->getComponent<AudioSource>()) source->setEnabled(true);
}

// Reaching the maximum and passing it are treated apart. At exactly maxLevelUnlock the object is
// hidden and the store stays untouched; at maxLevelUnlock + 3 the object is hidden and the stored
// value is cut back to the maximum.
void Menu::capLevelUnlock() {
    const int unlocked = prefs().getInt(keys::LevelUnlock);
    if (unlocked >= mode::maxLevelUnlock && unlock2obj) unlock2obj->setActive(false);
    if (unlocked > mode::maxLevelUnlock) prefs().setInt(keys::LevelUnlock, mode::maxLevelUnlock);
}

// Each mode is therefore chosen afresh after a menu scene starts. startRandomRun and
// chooseSingleMap set their keys later, at the press of a button.
void Menu::clearModeKeys() {
    for (std::string_view key : modeKeys) writeZero(key);
}

void Menu::firstRun() {
    if (prefs().getInt(keys::FirstRun) != 0) return;
    // Starts progress at level 1. "FirstRun" must be written along with it, or each later menu
    // start would throw the player's progress away.
    prefs().setInt(keys::LevelUnlock, 1);
    prefs().setInt(keys::FirstRun, 1);
    prefs().setInt(keys::Easy, 0);
}

void Menu::showFirstLocationHint() {
    // The hint is for a player who has opened nothing beyond level 1; from "LevelUnlock" 2 on it
    // is not switched on.
    if (!housefirstanim || prefs().getInt(keys::LevelUnlock) > 1) return;
    if (auto* hint = housefirstanim->getComponent<Animation>()) hint->setEnabled(true);
}

// --- Mode selection ------------------------------------------------------------------

void Menu::aMenuNormal() { loadScene(scenes::Menu); }

void Menu::aMenuAssault() {
    for (std::string_view key : listA) writeZero(key);
    loadScene(scenes::Menu2);
}

// Uses listB so that the enemy groups the player toggled are still in force on the next screen,
// where listA would reset them.
void Menu::aMenuTotalDestruction() {
    for (std::string_view key : listB) writeZero(key);
    loadScene(scenes::Menu3);
}

void Menu::aMenuHorror() {
    for (std::string_view key : listA) writeZero(key);
    // The track is changed on the music object before the load is requested. BackMain is the
    // counterpart that brings the normal track back.
    switchTrack(true);
    loadScene(scenes::Menu4);
}

void Menu::NonStop() { startRandomRun(keys::NonStopMode, false); }

void Menu::aSurvivalMode() { startRandomRun(keys::SurvivalMode, true); }

// Shared by non-stop and survival, which differ in the mode key and in whether all enemy groups
// are forced on. The mode key and the groups are among those clearModeKeys empties, so they must
// be written after this screen has started and the run must go directly to Loading.
void Menu::startRandomRun(std::string_view modeKey, bool allEnemyGroups) {
    prefs().setInt(keys::Level, 1);
    writeZero(keys::ExitMenu);
    writeZero(keys::EndLevel);
    prefs().setInt(modeKey, 1);
    if (allEnemyGroups)
        for (std::string_view key : survivalGroups) prefs().setInt(key, 1);
    // "Assault" stays 0 (cleared when the screen started): a normal level on the map.
    prefs().setInt(keys::Map, random().range(0, randomMapEnd));
    loadScene(scenes::Loading);
}

// Leaves the current track as it is, whereas BackMain first returns to the normal one.
void Menu::Menu1() { loadScene(scenes::Menuselect); }

void Menu::BackMain() {
    switchTrack(false);
    loadScene(scenes::Menuselect);
}

// Sets the clip and calls play whether or not something is already playing. As in startMenuTrack,
// a missing part ends the method with the music unchanged.
void Menu::switchTrack(bool horror) {
    objectMusic = find(frontend_names::music);
    if (!objectMusic) return;
    AudioSource* source = musicSourceOf(*objectMusic);
    auto* music = objectMusic->getComponent<Music>();
    if (!source || !music) return;
    source->setClip(horror ? music->musicHorror : music->musicNormal);
    source->play();
}

// --- Shared --------------------------------------------------------------------------

void Menu::describeLookups(ClassBuilder<Menu>& c) {
    c.looksUp(Lookup::object(frontend_names::music).into("musicobj").madeByAnotherScene());
    c.looksUp(Lookup::object(touch_names::gamepadManager));
    c.looksUp(Lookup::object(touch_names::eventSystem));
    for (std::string_view scene : {scenes::Menuselect, scenes::Menu, scenes::Menu2, scenes::Menu3, scenes::Menu4,
                                   scenes::Loading, scenes::Weapons})
        c.looksUp(Lookup::scene(std::string(scene)));
    // The screen that chooseLocation and BackLevels open depends on the stored map, so each entry
    // carries its condition: the entry for map 2 reads "Map" = 2.
    for (int map = 0; map < static_cast<int>(level_screens::byMap.size()); ++map)
        c.looksUp(Lookup::scene(std::string(level_screens::byMap[static_cast<std::size_t>(map)]))
                      .when("\"Map\" = " + std::to_string(map)));
}

// The load is asynchronous, so this scene is still alive when the call returns. Callers therefore
// write their keys first, and aaShowRewardedAdLevel blocks input while it waits.
void Menu::loadScene(std::string_view scene) { engine().scenes().loadSceneAsync(scene); }

void Menu::writeZero(std::string_view key) { prefs().setInt(key, 0); }

}  // namespace duskfall
