/*
 * Answers a trigger contact by enabling one referenced collider; with the reference unset, the
 * contact does nothing. Repeated contacts leave it enabled.
 */
#include "game/enemies/edge_climb_trigger_activate.h"

#include "platform/physics/collider.h"

namespace duskfall {

void EdgeClimbTriggerActivate::onTriggerEnter(Collider& other) {
    (void)other;
    if (triggerToActivate) triggerToActivate->setEnabled(true);
}

void EdgeClimbTriggerActivate::describe(ClassBuilder<EdgeClimbTriggerActivate>& c) {
    c.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

}  // namespace duskfall
