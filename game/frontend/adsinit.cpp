/*
 * Keeps one object alive across scene loads, applies display settings and runs the step from the
 * title to the menu. The kept instance lives in per-process engine state, so copies from later
 * scenes can see it. Control runs from awake through start to Menu1, which starts delayplay for
 * the scene change.
 */
#include "game/frontend/adsinit.h"

#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "game/frontend/frontend_names.h"
#include "platform/core/engine.h"
#include "platform/display/display.h"
#include "platform/scene/scene_manager.h"
#include "platform/touch/touch_names.h"

namespace duskfall {

namespace {

constexpr int targetFrameRate = 1000;
constexpr int vSyncEveryFrame = 1;
constexpr double playWait = 2;

/// The one kept instance of the process.
struct AdsinitState {
    // Once the kept object is gone this handle reads as empty, and the next instance to awake
    // takes its place.
    Ref<GameObject> initobj;
};

}  // namespace

GameObject* adsinit::initobj(Engine& engine) { return engine.processState<AdsinitState>().initobj.get(); }

void adsinit::awake() {
    Ref<GameObject>& kept = engine().processState<AdsinitState>().initobj;
    if (!kept) {
        engine().keepAcrossLoads(gameObject());
        kept = &gameObject();
    } else if (kept.get() != &gameObject()) {
        // A duplicate still runs the display calls below, which set the same values again.
        destroy(&gameObject());
    }
    Display& display = Display::of(engine());
    display.setTargetFrameRate(targetFrameRate);
    display.setVSyncCount(vSyncEveryFrame);
    display.setSleepTimeout(SleepTimeout::NeverSleep);
}

void adsinit::start() {
    prefs().setInt(keys::banner, 0);
    prefs().setInt(keys::Playlevel2, 0);
    prefs().setInt(keys::musicenable, 0);
    // Either search may find nothing, which is why Menu1 tests both handles before switching the
    // objects off.
    gamepadevent = find(touch_names::gamepadManager);
    eventsystem = find(touch_names::eventSystem);
}

void adsinit::Menu1() {
    prefs().setInt(keys::playsub, prefs().getInt(keys::playsub) + 1);
    if (!waitobj) waitobj = find(frontend_names::waitScreenHolder);
    if (waitobj) {
        if (eventsystem) eventsystem->setActive(false);
        if (gamepadevent) gamepadevent->setActive(false);
        // The child count is checked first because an empty holder has no child 0 to show.
        if (waitobj->transform().childCount() > 0) waitobj->transform().child(0)->gameObject().setActive(true);
    }
    // The routine is started by name alone, so this string must match the one registered in
    // describe.
    startRoutine("delayplay");
}

Routine adsinit::delayplay() {
    co_await wait(playWait);
    engine().scenes().loadSceneAsync(scenes::Menuselect);
}

void adsinit::onApplicationFocus(bool focused) {
    prefs().setInt(keys::focus, focused ? 1 : 0);
    log().info(focused ? "setfocus1" : "setfocus0");
}

void adsinit::describe(ClassBuilder<adsinit>& c) {
    c.field("waitobj", &adsinit::waitobj);
    c.field("eventsystem", &adsinit::eventsystem);
    c.field("gamepadevent", &adsinit::gamepadevent);
    c.field("internetobj", &adsinit::internetobj);
    c.method("Menu1", &adsinit::Menu1);
    c.method("delayplay", &adsinit::delayplay);
    c.looksUp(Lookup::object(frontend_names::waitScreenHolder).into("waitobj"));
    c.looksUp(Lookup::object(touch_names::gamepadManager));
    c.looksUp(Lookup::object(touch_names::eventSystem));
    c.looksUp(Lookup::scene(std::string(scenes::Menuselect)));
}

}  // namespace duskfall
