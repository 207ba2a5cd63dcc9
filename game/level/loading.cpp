/*
 * Runs the loading scene as one chain: `start` prepares time and music, the `delay` routine waits
 * and counts the play, and `Begin` picks the scene to open from the store.
 */
#include "game/level/loading.h"

#include <string>

#include "game/common/game_mode.h"
#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "platform/core/engine.h"
#include "platform/media/audio_source.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

namespace {

constexpr double firstWait = 0.1;
constexpr double secondWait = 1;

}  // namespace

void Loading::start() {
    // Comes before the routine starts because its waits run on scaled time: a scale left at 0
    // would hold them up for good.
    time().setTimeScale(1);
    log().info("TIME SCALE 1");
    silenceMusic();
    startRoutine("delay");
}

void Loading::silenceMusic() {
    if (!musicobj) musicobj = find("music");
    if (!musicobj) return;
    // The next menu scene switches the music on again.
    if (auto* source = musicobj->getComponent<AudioSource>()) source->setEnabled(false);
}

Routine Loading::delay() {
    co_await wait(firstWait);
    // Counted before `Begin` chooses, so a pass that ends in the menu or finds no level scene
    // counts as well.
    if (prefs().getInt(keys::playgameRate) == 0) prefs().setInt(keys::playgame, prefs().getInt(keys::playgame) + 1);
    co_await wait(secondWait);
    Begin();
}

void Loading::Begin() {
    // Leaving the run always reaches the mode selection, whatever "Map" holds, so a
    // damaged map number cannot trap the player on this screen.
    if (prefs().getInt(keys::ExitMenu) == 1) {
        engine().scenes().loadSceneAsync(scenes::Menuselect);
        return;
    }
    const int map = prefs().getInt(keys::Map);
    const std::string_view scene = mode::levelScene(map);
    // After this warning the routine is over and nothing here tries again.
    if (scene.empty()) {
        std::string line = "Loading: no level scene for Map ";
        line += std::to_string(map);
        log().warning(std::move(line));
        return;
    }
    engine().scenes().loadSceneAsync(scene);
}

void Loading::describe(ClassBuilder<Loading>& c) {
    c.field("musicobj", &Loading::musicobj);
    c.method("Begin", &Loading::Begin);
    c.method("delay", &Loading::delay);
    c.looksUp(Lookup::object("music").into("musicobj").madeByAnotherScene());
    c.looksUp(Lookup::scene(std::string(scenes::Menuselect)));
    // Declares the scene of each map number from 0 up to mapCount - 1, the same lookup `Begin`
    // makes for the one stored map.
    for (int map = 0; map < mode::mapCount; ++map)
        c.looksUp(Lookup::scene(std::string(mode::levelScene(map))).when("\"Map\" = " + std::to_string(map)));
}

}  // namespace duskfall
