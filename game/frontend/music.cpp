/*
 * Keeps one music object alive from scene to scene by comparing each new instance with a reference
 * held in the engine's process state. Waking decides whether an object is adopted or removed;
 * starting then fills in the references that other screens reach through it.
 */
#include "game/frontend/music.h"

#include "game/common/store_keys.h"
#include "game/frontend/frontend_names.h"
#include "platform/core/engine.h"

namespace duskfall {

namespace {

/// What the music player shares between its instances: the adopted object.
struct MusicState {
    Ref<GameObject> music;
};

}  // namespace

GameObject* Music::adopted(Engine& engine) { return engine.processState<MusicState>().music.get(); }

void Music::awake() {
    if (prefs().getInt(keys::musicenable) == 1) destroy(&gameObject());
    Ref<GameObject>& music = engine().processState<MusicState>().music;
    if (!music) {
        engine().keepAcrossLoads(gameObject());
        music = &gameObject();
        // Written only after the test at the top has run, so an object does not remove itself
        // because of its own mark.
        prefs().setInt(keys::musicenable, 1);
    } else if (music.get() != &gameObject()) {
        destroy(&gameObject());
    }
}

void Music::start() {
    audioObj = gameObject().getComponent<AudioSource>();
    // Looked up unconditionally, replacing whatever the scene set, while `adsobj` below keeps a
    // value that is already there.
    adscontroller = find(frontend_names::init);
    if (!adsobj) adsobj = find(frontend_names::ads);
}

void Music::describe(ClassBuilder<Music>& c) {
    c.field("musicNormal", &Music::musicNormal);
    c.field("musicHorror", &Music::musicHorror);
    c.field("audioObj", &Music::audioObj);
    c.field("adscontroller", &Music::adscontroller);
    c.field("adsobj", &Music::adsobj);
    c.looksUp(Lookup::object(frontend_names::init).into("adscontroller").madeByAnotherScene());
}

}  // namespace duskfall
