/*
 * Heals the player state found on the user object, and reports through the return value whether
 * there was one.
 */
#include "platform/fpskit/health_pickup.h"

#include "platform/core/engine.h"
#include "platform/fpskit/hit_receivers.h"

namespace duskfall {

bool HealthPickup::use(GameObject& user) {
    auto* player = user.getComponent<PlayerDamageReceiver>();
    if (!player) return false;
    // False marks this as plain healing, not the hungry/thirsty kind.
    player->healPlayer(healthToAdd, false);
    return true;
}

void HealthPickup::describe(ClassBuilder<HealthPickup>& c) {
    c.inherit<Pickup>();
    c.field("healthToAdd", &HealthPickup::healthToAdd);
}

}  // namespace duskfall
