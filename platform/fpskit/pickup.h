#pragma once
// Pickup: the base of the kit's pickups (WeaponPickup, HealthPickup, AmmoPickup), on
// an object tagged "Usable". The player's use action sends "PickUpItem" upwards from
// the collider it reached, with the player object as argument; the pickup then gives
// what it holds (`use`) and, with `removeOnUse`, removes its object. A pickup with a
// `removeTime` removes itself that many seconds of scaled time after it started
// (prizes that must be taken quickly). `pickupReticle` is its own use reticle; unset,
// the player state shows its general one.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Texture;

class Pickup : public Component {
public:
    AssetRef<Texture> pickupReticle;
    bool removeOnUse = true;
    /// Seconds until the pickup removes itself; 0 keeps it.
    float removeTime = 0;
    /// Times it was used.
    int uses = 0;

    /// The use message; `user` is the player object. Nothing without a user.
    void PickUpItem(GameObject* user);

    void start() override;

    static void describe(ClassBuilder<Pickup>& c);

protected:
    /// Gives what the pickup holds; false when it could give nothing (it then stays).
    virtual bool use(GameObject& user) = 0;
};

}  // namespace duskfall
