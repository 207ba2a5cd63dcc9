/*
 * Runs a level's result panel; one class serves both outcomes, told apart by the flags `win` and
 * `lose`. Enabling it either mutes it for the warm-up or freezes the outcome, shows the buttons
 * and fills the lines. A button press hides the buttons and starts a routine by name, which writes
 * keys to the preferences store and loads a scene. Those keys carry the choice across the scene
 * change, so they are written before the load is requested. On the way to the next level, the
 * level must be stored before the map is derived from it.
 */
#include "game/level/final.h"
#include "game/common/object_names.h"

#include <string>

#include "game/common/game_mode.h"
#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "game/level/clock_text.h"
#include "game/level/dinosaur_count.h"
#include "game/level/fps_player.h"
#include "game/level/wave_manager.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/mouse_look.h"
#include "platform/media/audio_source.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

constexpr int nextButtonFontSize = 40;
constexpr float finishingBulletTime = 1;
// Above the last location block, normal play moves on to random locations.
constexpr int firstRandomMapLevel = 61;

}  // namespace

// ---------------------------------------------------------------------------------
// Opening

void Final::onEnable() {
    // The warm-up test needs the player state and the mute needs the audio source, so both are
    // looked up first. With no player state the test fails and the panel opens as for a real
    // result.
    takeReferences();
    if (FPSPlayerComponent && !FPSPlayerComponent->initscreens2) {
        // The level-start warm-up: stay silent, do nothing.
        if (Soundobj) Soundobj->setEnabled(false);
        return;
    }
    if (Soundobj) Soundobj->setEnabled(true);
    if (!musicobj) musicobj = find("music");
    startRoutine("delayinit");
    freezeOutcome();
    fillLines();
    if (FPSPlayerComponent) FPSPlayerComponent->ActivateBulletTime(finishingBulletTime);
}

// A reference that is already set is kept, so a value from the scene wins over the lookup. One
// that was not found is looked for again at the next opening.
void Final::takeReferences() {
    if (!FPSPlayerComponent)
        if (GameObject* player = find(object_names::fpsPlayer)) FPSPlayerComponent = player->getComponent<FPSPlayer>();
    if (!Soundobj) Soundobj = getComponent<AudioSource>();
}

Routine Final::delayinit() {
    if (auto* look = engine().findFirst<MouseLook>()) look->levelEnded = true;
    if (win && win1button) {
        win1button->setActive(true);
        if (Transform* label = win1button->transform().child(0))
            if (auto* text = label->gameObject().getComponent<Text>()) text->setFontSize(nextButtonFontSize);
    }
    if (lose) {
        if (lose1button) lose1button->setActive(true);
        if (lose2button) lose2button->setActive(true);
    }
    co_return;
}

// Game time runs on behind the open panel, so the player is shielded from further hits. The flag
// goes to the player state on `playerObj`, which is looked up separately from
// `FPSPlayerComponent`; without a camera rig or a preset object this step is skipped.
void Final::freezeOutcome() {
    prefs().setInt(keys::EndLevel, 1);
    if (!playerObj)
        if (CameraRig* rig = CameraRig::find(engine())) playerObj = rig->playerObj;
    if (playerObj)
        if (auto* state = playerObj->getComponent<FPSPlayer>()) state->invulnerable = true;
    if (pause) pause->setActive(false);
}

// Takes a snapshot at opening; later changes are not shown. A line whose widget or source is
// absent keeps its text. A stored score of 150 reads "+ 150".
void Final::fillLines() {
    if (Kills && WaveManager) Kills->setText(std::to_string(WaveManager->killedNpcs));
    if (Gold) {
        std::string line = "+ ";
        line += std::to_string(prefs().getInt(keys::GoldLevel));
        Gold->setText(std::move(line));
    }
    if (TimeText && Dinocounter)
        if (auto* tracker = Dinocounter->getComponent<DinosaurCount>())
            TimeText->setText(minutesAndSeconds(tracker->Timepositive));
}

// ---------------------------------------------------------------------------------
// Next

void Final::NextLevel() {
    startRoutine("nextie");
    if (win && win1button) win1button->setActive(false);
}

Routine Final::nextie() {
    NextLevel2();
    co_return;
}

void Final::NextLevel2() {
    time().setTimeScale(1);
    // This branch returns before the level advances, so "Level" and "Map" keep their values.
    // Writing 1 here lets the next call take the normal path.
    if (prefs().getInt(keys::playads2) <= 0) {
        // No menu has run since the store was made: go through the menu first.
        prefs().setInt(keys::playads2, 1);
        prefs().setInt(keys::EndLevel, 1);
        time().setTimeScale(1);
        engine().scenes().loadScene(scenes::Menuselect);
        return;
    }
    // Hidden here as well as in `NextLevel`, because this method is registered too and can be
    // called directly. Each call advances "Level", so a repeated press during the background load
    // would skip a level.
    if (win && win1button) win1button->setActive(false);
    prefs().setInt(keys::FREEMODE, 0);
    const int level = advanceLevel();
    if (prefs().getInt(keys::SurvivalMode) == 1)
        prefs().setInt(keys::Morvainitwave, prefs().getInt(keys::Morvanumber));  // survivors start the next wave
    chooseNextMap(level);
    const std::string_view scene = mode::levelScene(prefs().getInt(keys::Map));
    // An empty scene name means no load, although "Level" and "Map" are already written.
    if (!scene.empty()) engine().scenes().loadSceneAsync(scene);
}

// Stores the new level and returns it. If 7 is stored and 8 is a free-mode slot, normal play
// stores 9; the result of that extra step is not tested again.
int Final::advanceLevel() {
    int level = prefs().getInt(keys::Level) + 1;
    prefs().setInt(keys::Level, level);
    // Every flag 0, not `mode::current` == Normal: a flag of any other value than 0 or 1
    // (which no menu writes) is no normal play to the result panel.
    const bool normalPlay = prefs().getInt(keys::SurvivalMode) == 0 && prefs().getInt(keys::NonStopMode) == 0 &&
                            prefs().getInt(keys::Assault) == 0;
    if (normalPlay && mode::isFreeModeSlot(level)) {
        level += 1;
        prefs().setInt(keys::Level, level);
    }
    return level;
}

// Level 25 writes map 1, then map 2, and fails the test against 30, so 2 stands. Level 20 is not
// above 20 and gets map 1.
void Final::chooseNextMap(int level) {
    const int assault = prefs().getInt(keys::Assault);
    const int survival = prefs().getInt(keys::SurvivalMode);
    const int nonStop = prefs().getInt(keys::NonStopMode);
    if (assault == 0 && survival == 0 && nonStop == 0) {
        // One write for each block of ten levels passed (1 above 10, 2 above 20 ...):
        // levels up to 10 keep the map; above 60 the last location stands until the
        // random draw below replaces it.
        for (int map = 1; map < mode::normalMapCount; ++map)
            if (level > 10 * map) prefs().setInt(keys::Map, map);
    }
    // Non-stop and survival draw a map at every level; otherwise the draw needs level 61 or more
    // and "Assault" at 0. An "Assault" run with the other two flags at 0 therefore keeps its map.
    if ((level >= firstRandomMapLevel && assault == 0) || nonStop == 1 || survival == 1)
        prefs().setInt(keys::Map, random().range(0, mode::normalMapCount));
}

// ---------------------------------------------------------------------------------
// Retry and back

void Final::hideLoseButtons() {
    if (!lose) return;
    if (lose1button) lose1button->setActive(false);
    if (lose2button) lose2button->setActive(false);
}

void Final::Retry() {
    hideLoseButtons();
    startRoutine("retryie");
}

Routine Final::retryie() {
    Retry2();
    co_return;
}

// Leaves "Level", "Map" and the mode keys alone, so the same level is played again.
void Final::Retry2() {
    time().setTimeScale(1);
    prefs().setInt(keys::EndLevel, 0);
    engine().scenes().loadScene(scenes::Loading);
}

void Final::BackMenu() {
    hideLoseButtons();
    startRoutine("backie");
}

Routine Final::backie() {
    BackMenu2();
    co_return;
}

void Final::BackMenu2() {
    time().setTimeScale(1);
    // `Retry2` loads the same scene without writing this key; here it goes in before the load,
    // together with the cleared mode keys.
    prefs().setInt(keys::ExitMenu, 1);
    prefs().setInt(keys::EndLevel, 0);
    prefs().setInt(keys::FREEMODE, 0);
    prefs().setInt(keys::NonStopMode, 0);
    prefs().setInt(keys::SurvivalMode, 0);
    prefs().setInt(keys::Morvanumber, 0);
    prefs().setInt(keys::Easy1, 0);
    prefs().setInt(keys::Robot1, 0);
    prefs().setInt(keys::Morva1, 0);
    engine().scenes().loadScene(scenes::Loading);
}

void Final::describe(ClassBuilder<Final>& c) {
    c.field("pause", &Final::pause);
    c.field("WaveManager", &Final::WaveManager);
    c.field("Kills", &Final::Kills);
    c.field("Gold", &Final::Gold);
    c.field("TimeText", &Final::TimeText);
    c.field("Dinocounter", &Final::Dinocounter);
    c.field("musicobj", &Final::musicobj);
    c.field("playerObj", &Final::playerObj);
    c.field("FPSPlayerComponent", &Final::FPSPlayerComponent);
    c.field("Soundobj", &Final::Soundobj);
    c.field("win", &Final::win);
    c.field("win1button", &Final::win1button);
    c.field("lose", &Final::lose);
    c.field("lose1button", &Final::lose1button);
    c.field("lose2button", &Final::lose2button);
    c.method("NextLevel", &Final::NextLevel);
    c.method("Retry", &Final::Retry);
    c.method("BackMenu", &Final::BackMenu);
    c.method("NextLevel2", &Final::NextLevel2);
    c.method("Retry2", &Final::Retry2);
    c.method("BackMenu2", &Final::BackMenu2);
    // `startRoutine` is given these names as strings, so a renamed routine needs its entry here
    // and its caller changed together.
    c.method("delayinit", &Final::delayinit);
    c.method("nextie", &Final::nextie);
    c.method("retryie", &Final::retryie);
    c.method("backie", &Final::backie);
    c.looksUp(Lookup::object("music").into("musicobj").madeByAnotherScene());
    c.looksUp(Lookup::object(object_names::fpsPlayer).carrying("FPSPlayer").into("FPSPlayerComponent"));
    c.looksUp(CameraRig::lookup().into("playerObj"));
    c.looksUp(Lookup::scene(std::string(scenes::Menuselect)));
    c.looksUp(Lookup::scene(std::string(scenes::Loading)));
    // Declares a scene for each map up to `mapCount`, whereas `chooseNextMap` works with
    // `normalMapCount`.
    for (int map = 0; map < mode::mapCount; ++map)
        c.looksUp(Lookup::scene(std::string(mode::levelScene(map))).when("\"Map\" = " + std::to_string(map)));
}

}  // namespace duskfall
