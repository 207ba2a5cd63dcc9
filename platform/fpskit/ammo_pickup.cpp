/*
 * Adds rounds to a weapon reached through the camera rig's inventory, whichever object used the
 * pickup.
 */
#include "platform/fpskit/ammo_pickup.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"

namespace duskfall {

bool AmmoPickup::use(GameObject& user) {
    (void)user;
    CameraRig* rig = CameraRig::find(engine());
    WeaponInventory* inventory = rig ? rig->inventory() : nullptr;
    WeaponController* weapon = inventory ? inventory->controllerAt(weaponNumber) : nullptr;
    // A missing rig, inventory or weapon all end here, before any ammunition changes, so false
    // means nothing was given.
    if (!weapon) return false;
    weapon->ammo += ammoToAdd;
    return true;
}

void AmmoPickup::describe(ClassBuilder<AmmoPickup>& c) {
    c.inherit<Pickup>();
    c.field("weaponNumber", &AmmoPickup::weaponNumber);
    c.field("ammoToAdd", &AmmoPickup::ammoToAdd);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
