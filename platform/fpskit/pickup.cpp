/*
 * Runs the pickup's use() on request and handles removal, either after use or after a set
 * lifetime.
 */
#include "platform/fpskit/pickup.h"

#include "platform/core/engine.h"
#include "platform/ui/texture.h"

namespace duskfall {

void Pickup::start() {
    // Zero or a negative time means no timed removal.
    if (removeTime > 0) destroy(&gameObject(), removeTime);
}

void Pickup::PickUpItem(GameObject* user) {
    if (!user || gameObject().isDestroying()) return;
    // A refused use leaves the pickup in place and uncounted.
    if (!use(*user)) return;
    ++uses;
    if (removeOnUse) destroy(&gameObject());
}

void Pickup::describe(ClassBuilder<Pickup>& c) {
    c.field("pickupReticle", &Pickup::pickupReticle);
    c.field("removeOnUse", &Pickup::removeOnUse);
    c.field("removeTime", &Pickup::removeTime);
    c.method("PickUpItem", &Pickup::PickUpItem);
}

}  // namespace duskfall
