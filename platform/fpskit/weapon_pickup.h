#pragma once
// WeaponPickup: a weapon lying in the level. Used by the player it gives the weapon of
// `weaponNumber` in the inventory's weapon order and draws it; a weapon already
// carried takes `ammoToAdd` rounds instead. When the inventory is full (total =
// maximum) and the new weapon counts toward the total, the current weapon is given up
// in exchange. Nothing happens (and the pickup stays) when the number names no
// weapon of the inventory.

#include "platform/fpskit/pickup.h"

namespace duskfall {

class WeaponPickup : public Pickup {
public:
    int weaponNumber = 0;
    int ammoToAdd = 0;

    static void describe(ClassBuilder<WeaponPickup>& c);

protected:
    bool use(GameObject& user) override;
};

}  // namespace duskfall
