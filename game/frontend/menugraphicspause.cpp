/*
 * Freezes the game while the pause object is active and handles the buttons on it. Enabling the
 * object collects its references and, once the player has finished starting up, shows the screen
 * and stops time. Continue restores the saved time scale and deactivates the object, while Reset
 * and Yes set the scale to 1 and load a scene. The "pauseMenu" key follows the object's active
 * state, even when the pause itself is skipped.
 */
#include "game/frontend/menugraphicspause.h"
#include "game/common/object_names.h"

#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "game/frontend/frontend_names.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/display/display.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

namespace {

constexpr char trackerObject[] = "DinoCounter";

}  // namespace

void Menugraphicspause::onEnable() {
    prefs().setInt(keys::pauseMenu, 1);
    findReferences();
    // The player state warms the pause object up at level start: not a pause.
    if (!FPSPlayerComponent || !FPSPlayerComponent->initscreens) return;
    pauseStep();
}

void Menugraphicspause::onDisable() { prefs().setInt(keys::pauseMenu, 0); }

// Searches only for references that are still empty, so later pauses reuse what was found. An
// object that was missing is looked for again the next time.
void Menugraphicspause::findReferences() {
    if (!musicobj) musicobj = find(frontend_names::music);
    if (!adsobj) adsobj = find(frontend_names::ads);
    if (!Dinocounter) Dinocounter = find(trackerObject);
    if (!FPSPlayerComponent)
        if (GameObject* player = find(object_names::fpsPlayer)) FPSPlayerComponent = player->getComponent<FPSPlayer>();
}

void Menugraphicspause::pauseStep() {
    // FPSPlayerComponent is used without a check because onEnable returns early when it is empty;
    // a new caller must ensure the same.
    if (prefs().getInt(keys::SurvivalMode) == 1 || prefs().getInt(keys::Assault) == 1)
        FPSPlayerComponent->invulnerable = false;
    showPauseScreen(true);
    time().setTimeScale(0);
}

void Menugraphicspause::showPauseScreen(bool visible) {
    // The pause screen is taken to be the first child, so the order of the children matters. With
    // no children nothing is shown or hidden.
    if (!gameObject().children().empty()) gameObject().children().front()->setActive(visible);
}

void Menugraphicspause::Continue() {
    // The scale the pause replaced (bullet time included), as the player state saved it.
    const float saved = FPSPlayerComponent ? FPSPlayerComponent->pauseTime : 0.0f;
    // A saved scale of 0.5 is restored as 0.5. A saved 0, or no player at all, gives 1, since
    // restoring 0 would leave the game frozen.
    time().setTimeScale(saved > 0 ? saved : 1.0);
    if (FPSPlayerComponent) FPSPlayerComponent->menupauseOn = false;
    // Comes last because deactivating the object leads to onDisable, which clears "pauseMenu".
    gameObject().setActive(false);
}

void Menugraphicspause::Reset() {
    // Undoes the 0 set by pauseStep before the current level is loaded again.
    time().setTimeScale(1);
    showPauseScreen(false);
    engine().scenes().loadScene(engine().scenes().activeSceneName());
}

// Swaps the main panel for the confirmation; No swaps them back. Time stays stopped through both.
void Menugraphicspause::Sure() {
    setActiveIfSet(noback, true);
    setActiveIfSet(main, false);
}

void Menugraphicspause::No() {
    setActiveIfSet(noback, false);
    setActiveIfSet(main, true);
}

void Menugraphicspause::Yes() {
    time().setTimeScale(1);
    showPauseScreen(false);
    // Marks the level as left from the pause menu; the location buttons and random runs write it
    // back to 0. "Assault" is not cleared here but at the next menu start, in clearModeKeys.
    prefs().setInt(keys::ExitMenu, 1);
    prefs().setInt(keys::FREEMODE, 0);
    prefs().setInt(keys::NonStopMode, 0);
    prefs().setInt(keys::SurvivalMode, 0);
    engine().scenes().loadScene(scenes::Loading);
}

void Menugraphicspause::Menu1() { engine().scenes().loadScene(scenes::Menuselect); }

void Menugraphicspause::setQuality(int level) { Display::of(engine()).setQualityLevel(level, true); }
void Menugraphicspause::Low() { setQuality(0); }
void Menugraphicspause::Medium() { setQuality(1); }
void Menugraphicspause::High() { setQuality(2); }

void Menugraphicspause::describe(ClassBuilder<Menugraphicspause>& c) {
    c.field("qualitylevel", &Menugraphicspause::qualitylevel);
    c.field("adsobj", &Menugraphicspause::adsobj);
    c.field("check1", &Menugraphicspause::check1);
    c.field("check2", &Menugraphicspause::check2);
    c.field("check3", &Menugraphicspause::check3);
    c.field("noback", &Menugraphicspause::noback);
    c.field("main", &Menugraphicspause::main);
    c.field("musicobj", &Menugraphicspause::musicobj);
    c.field("Dinocounter", &Menugraphicspause::Dinocounter);
    c.field("FPSPlayerComponent", &Menugraphicspause::FPSPlayerComponent);
    c.method("Continue", &Menugraphicspause::Continue);
    c.method("Reset", &Menugraphicspause::Reset);
    c.method("Sure", &Menugraphicspause::Sure);
    c.method("No", &Menugraphicspause::No);
    c.method("Yes", &Menugraphicspause::Yes);
    c.method("Menu1", &Menugraphicspause::Menu1);
    c.method("Low", &Menugraphicspause::Low);
    c.method("Medium", &Menugraphicspause::Medium);
    c.method("High", &Menugraphicspause::High);
    c.looksUp(Lookup::object(object_names::fpsPlayer).into("FPSPlayerComponent").carrying("FPSPlayer"));
    // Uses the same constant as findReferences, so the declared lookup and the real search cannot
    // drift apart.
    c.looksUp(Lookup::object(trackerObject).into("Dinocounter"));
    c.looksUp(Lookup::object(frontend_names::music).into("musicobj").madeByAnotherScene());
    c.looksUp(Lookup::scene(std::string(scenes::Loading)));
    c.looksUp(Lookup::scene(std::string(scenes::Menuselect)));
}

}  // namespace duskfall
