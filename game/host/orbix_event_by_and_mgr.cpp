/*
 * Passes a request to the host and turns its answer into running the scene's event lists. Creating
 * the instance through `Ins` enables it, which already sends one request. The answer arrives later
 * or at once through `orbixSetOrbixEvent`, found by object and method name.
 */
#include "game/host/orbix_event_by_and_mgr.h"

#include <vector>

#include "game/common/singleton.h"
#include "game/host/orbix_event_by_and.h"
#include "platform/core/engine.h"
#include "platform/host/host.h"

namespace duskfall {

namespace {
constexpr char kRelease[] = "-1";
}

OrbixEventByAndMgr& OrbixEventByAndMgr::Ins(Engine& engine) {
    return findOrCreateSingleton<OrbixEventByAndMgr>(engine);
}

void OrbixEventByAndMgr::enableRoutine() {
    log().info("OrbixEventByAndMgr刷新");
    // The method string has to match the one registered in `describe`.
    Host::of(engine()).call("SetOrbixEvent", {gameObject().name(), "orbixSetOrbixEvent", TestValue});
    FirstEnable = true;
}

void OrbixEventByAndMgr::orbixSetOrbixEvent(const std::string& value) {
    log().info(value);
    if (value != kRelease) {
        isOk = false;
        return;
    }
    // The active triggers are listed first, then run: an event list that switches
    // another trigger on or off does not change who fires this time.
    std::vector<Ref<OrbixEventByAnd>> triggers;
    for (OrbixEventByAnd* t : engine().findAll<OrbixEventByAnd>())
        if (t->isActiveAndEnabled()) triggers.emplace_back(t);
    // An earlier list may have destroyed a later trigger, hence the test just before each run.
    for (auto& t : triggers)
        if (t && !t->isDestroying()) t->UEInveke();
    // Set after the loop, so the event lists still see the result of the previous answer.
    isOk = true;
}

void OrbixEventByAndMgr::describe(ClassBuilder<OrbixEventByAndMgr>& c) {
    c.field("TestValue", &OrbixEventByAndMgr::TestValue);
    c.field("isOk", &OrbixEventByAndMgr::isOk);
    c.field("FirstEnable", &OrbixEventByAndMgr::FirstEnable);
    c.method("orbixSetOrbixEvent", &OrbixEventByAndMgr::orbixSetOrbixEvent);
}

}  // namespace duskfall
