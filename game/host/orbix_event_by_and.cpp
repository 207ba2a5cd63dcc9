#include "game/host/orbix_event_by_and.h"

#include "game/host/orbix_event_by_and_mgr.h"

namespace duskfall {

void OrbixEventByAnd::onEnable() {
    // Made (and so enabled, asking once) on first use, then asked again here.
    OrbixEventByAndMgr::Ins(engine()).enableRoutine();
}

void OrbixEventByAnd::UEInveke() { invokePersistentCalls(*this, ue); }

void OrbixEventByAnd::describe(ClassBuilder<OrbixEventByAnd>& c) {
    c.field("ue", &OrbixEventByAnd::ue);
    c.method("UEInveke", &OrbixEventByAnd::UEInveke);
}

}  // namespace duskfall
