#pragma once
// HealthPickup: a medical kit. Used by the player it heals the player state on the
// user object (PlayerDamageReceiver::healPlayer) by `healthToAdd`.

#include "platform/fpskit/pickup.h"

namespace duskfall {

class HealthPickup : public Pickup {
public:
    float healthToAdd = 25;

    static void describe(ClassBuilder<HealthPickup>& c);

protected:
    bool use(GameObject& user) override;
};

}  // namespace duskfall
