#pragma once
// AmmoPickup: a box of rounds for the weapon of `weaponNumber` in the inventory's
// weapon order; used by the player it adds `ammoToAdd` to that weapon's spare
// ammunition, carried or not. It stays when the number names no weapon.

#include "platform/fpskit/pickup.h"

namespace duskfall {

class AmmoPickup : public Pickup {
public:
    int weaponNumber = 0;
    int ammoToAdd = 30;

    static void describe(ClassBuilder<AmmoPickup>& c);

protected:
    bool use(GameObject& user) override;
};

}  // namespace duskfall
