/*
 * Binds each component class of the kit to the name string that scene files use for it. The
 * function only fills the registry it is given; it creates no components. FpsKit is not in the
 * list because it is an engine module, added by installFpsKit.
 */
#include "platform/fpskit/fpskit_registry.h"

#include "platform/fpskit/ammo_pickup.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/crosshair_display.h"
#include "platform/fpskit/damage_zone.h"
#include "platform/fpskit/decal_fader.h"
#include "platform/fpskit/drag_rigidbody.h"
#include "platform/fpskit/falling_prop.h"
#include "platform/fpskit/health_pickup.h"
#include "platform/fpskit/hit_marker.h"
#include "platform/fpskit/in_game_menu.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/land_mine.h"
#include "platform/fpskit/mouse_look.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/object_pool.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/projectile.h"
#include "platform/fpskit/remove_body.h"
#include "platform/fpskit/screen_fade.h"
#include "platform/fpskit/timed_destroyer.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/fpskit/weapon_pickup.h"
#include "platform/fpskit/weapon_pivot.h"
#include "platform/fpskit/world_recenter.h"

namespace duskfall {

// A new component needs its header above and a line here. The string is separate from the C++
// name, so renaming a class leaves scenes working as long as its string stays the same.
void registerFpsKitComponents(ComponentRegistry& registry) {
    // The player rig.
    registry.add<CameraRig>("CameraRig");
    registry.add<PlayerMotor>("PlayerMotor");
    registry.add<MouseLook>("MouseLook");
    registry.add<IronSights>("IronSights");
    registry.add<WeaponPivot>("WeaponPivot");
    registry.add<WorldRecenter>("WorldRecenter");
    // Its awake installs the FpsKit module, so a scene with an input mapper gets latched input
    // without further setup.
    registry.add<InputMapper>("InputMapper");
    registry.add<InGameMenu>("InGameMenu");
    // Weapons and what they fire.
    registry.add<WeaponInventory>("WeaponInventory");
    registry.add<WeaponController>("WeaponController");
    registry.add<WeaponEffects>("WeaponEffects");
    registry.add<Projectile>("Projectile");
    registry.add<LandMine>("LandMine");
    registry.add<DamageZone>("DamageZone");
    // NPCs.
    registry.add<NpcRegistry>("NpcRegistry");
    registry.add<NpcAttack>("NpcAttack");
    registry.add<RemoveBody>("RemoveBody");
    // Pickups and small pieces.
    registry.add<WeaponPickup>("WeaponPickup");
    // The shared Pickup base has no entry of its own; HealthPickup brings in the base's
    // description through `inherit`.
    registry.add<HealthPickup>("HealthPickup");
    registry.add<AmmoPickup>("AmmoPickup");
    // Looks for InputMapper and PlayerMotor on its own object, so it belongs beside them on the
    // player.
    registry.add<DragRigidbody>("DragRigidbody");
    // Also a DamageReceiver, which is how routed hits and blasts reach it.
    registry.add<FallingProp>("FallingProp");
    registry.add<ObjectPool>("ObjectPool");
    registry.add<DecalFader>("DecalFader");
    registry.add<ScreenFade>("ScreenFade");
    registry.add<TimedDestroyer>("TimedDestroyer");
    registry.add<CrosshairDisplay>("CrosshairDisplay");
    registry.add<HitMarker>("HitMarker");
}

}  // namespace duskfall
