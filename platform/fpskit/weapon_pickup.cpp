/*
 * Gives either a weapon or rounds to the rig's inventory, and reports through its result whether
 * the number led to a weapon controller.
 */
#include "platform/fpskit/weapon_pickup.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"

namespace duskfall {

bool WeaponPickup::use(GameObject& user) {
    (void)user;  // the weapons are the rig's, found through the camera
    CameraRig* rig = CameraRig::find(engine());
    WeaponInventory* inventory = rig ? rig->inventory() : nullptr;
    WeaponController* weapon = inventory ? inventory->controllerAt(weaponNumber) : nullptr;
    if (!weapon) return false;
    if (weapon->haveWeapon) {
        weapon->ammo += ammoToAdd;
        return true;
    }
    // Giving a weapon up only clears its flag: its spare rounds stay on the controller, and a
    // later pickup adds to them.
    if (weapon->addsToTotalWeaps && inventory->totalWeapons >= inventory->maxWeapons)
        if (WeaponController* given = inventory->currentWeapon()) given->haveWeapon = false;
    // Must be set before selectWeapon, which refuses a weapon that is not carried.
    weapon->haveWeapon = true;
    weapon->ammo += ammoToAdd;
    inventory->selectWeapon(weaponNumber);
    return true;
}

void WeaponPickup::describe(ClassBuilder<WeaponPickup>& c) {
    c.inherit<Pickup>();
    c.field("weaponNumber", &WeaponPickup::weaponNumber);
    c.field("ammoToAdd", &WeaponPickup::ammoToAdd);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
