#pragma once
// The shooter kit's component classes under their scene-file names (each class's own
// name): CameraRig, PlayerMotor, MouseLook, IronSights, WeaponPivot, WorldRecenter,
// InputMapper, InGameMenu, WeaponInventory, WeaponController, WeaponEffects,
// Projectile, LandMine, NpcRegistry, NpcAttack.

#include "platform/core/reflection.h"

namespace duskfall {

void registerFpsKitComponents(ComponentRegistry& registry);

}  // namespace duskfall
