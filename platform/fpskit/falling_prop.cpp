/*
 * Releases a fixed body on the first positive damage; `fallen` is set even without a rigid body
 * and makes later hits return early.
 */
#include "platform/fpskit/falling_prop.h"

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

void FallingProp::applyDamage(float damage) {
    if (fallen || damage <= 0) return;
    fallen = true;
    if (auto* body = getComponent<Rigidbody>()) {
        body->setKinematic(false);
        body->setUseGravity(true);
        body->wakeUp();
    }
}

void FallingProp::describe(ClassBuilder<FallingProp>& c) { c.field("fallen", &FallingProp::fallen); }

}  // namespace duskfall
