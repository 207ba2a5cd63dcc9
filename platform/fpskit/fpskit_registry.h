#pragma once
// The shooter kit's component classes under their scene-file names (each class's own
// name): CameraRig, PlayerMotor, MouseLook, IronSights, WeaponPivot, WorldRecenter,
// InputMapper, InGameMenu, WeaponInventory, WeaponController, WeaponEffects,
// Projectile, LandMine, NpcRegistry, NpcAttack, RemoveBody, WeaponPickup, HealthPickup,
// AmmoPickup, DragRigidbody, ScreenFade, TimedDestroyer, CrosshairDisplay, HitMarker.
// The positional sound player is a function (positional_sound.h), not a component.

#include "platform/core/reflection.h"

namespace duskfall {

void registerFpsKitComponents(ComponentRegistry& registry);

}  // namespace duskfall
