#pragma once
// OrbixEventByAndMgr: asks the host whether to release the scene events of the
// OrbixEventByAnd components. One per engine, through `Ins` (object
// "OrbixEventByAndMgr", kept across loads).
//
// Its enable routine (when it is enabled, and each time an OrbixEventByAnd is) logs
// "OrbixEventByAndMgr刷新" and calls "SetOrbixEvent" with its object's name, the
// answer method "orbixSetOrbixEvent" and `TestValue`. The answer is logged; "-1" runs
// the event list of every active OrbixEventByAnd, in the order the engine lists them,
// and sets `isOk`; any other value clears `isOk`.

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class OrbixEventByAndMgr : public Component {
public:
    static constexpr const char* kClassName = "OrbixEventByAndMgr";

    /// Passed to the host with the request.
    std::string TestValue = "-1";
    /// The last answer released the events.
    bool isOk = false;
    /// Set by the first enable routine.
    bool FirstEnable = false;

    /// The engine's instance, made on first use.
    static OrbixEventByAndMgr& Ins(Engine& engine);

    /// Asks the host (see above).
    void enableRoutine();
    /// The host's answer.
    void orbixSetOrbixEvent(const std::string& value);

    void onEnable() override { enableRoutine(); }

    static void describe(ClassBuilder<OrbixEventByAndMgr>& c);
};

}  // namespace duskfall
