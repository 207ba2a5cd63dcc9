/*
 * Turns a click into a call of the host.
 */
#include "game/host/policy_manager.h"

#include "platform/host/host.h"

namespace duskfall {

void PolicyManager::Policy() { Host::of(engine()).call("Policy"); }

void PolicyManager::clicked() { Policy(); }

void PolicyManager::describe(ClassBuilder<PolicyManager>& c) {
    // Brings in `TestValue` and `FirstEnable` as fields of this class too.
    c.inherit<ServiceButton>();
    c.method("setPolicy", &PolicyManager::setPolicy);
    c.method("Policy", &PolicyManager::Policy);
}

}  // namespace duskfall
