#pragma once
// NpcAttack: an NPC's gun (or claws), on the NPC's object next to its brain
// (NpcBrainLink). The brain calls `fire()` when it wants to attack; the component
// fires at most once per `fireRate` seconds and never while it is disabled or the NPC
// is down (knocked over).
//
// A shot aims at the brain's target, `npcTargetEyeHeight` up its up axis, from the
// NPC's eye, and casts a ray of `range` metres on the brain's `npcSearchMask`, skipping
// the NPC's own colliders. The first collider hit takes `damage` through `routeHit`
// (hit_routing.h) as an NPC shot: the player state (attacker = this NPC), another
// NPC's hit zone or health, a breakable prop (told an NPC fired). Then the impact is
// shown through the weapon effects (which runs the tag routes), and a hit on an object
// tagged "kid" adds another 0.1 to the progress bar.
//
// The muzzle flash (`muzzleFlash`, optional) is restarted at each shot while
// `muzzleFlashEnabled`; the NPC's health component clears that flag when the NPC dies.

#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

class NpcBrainLink;

class NpcAttack : public Component {
public:
    /// Seconds between two shots.
    float fireRate = 1;
    /// Damage points of one shot.
    float damage = 10;
    /// Ray length (metres).
    float range = 100;
    /// Restarted at each shot (optional).
    Ref<GameObject> muzzleFlash;
    bool muzzleFlashEnabled = true;
    /// Scaled time of the last shot (a shot that hits nothing counts too).
    double lastFireTime = -1e9;
    /// Shots fired (for the trace and tests).
    int shotsFired = 0;

    /// Fires one shot now if the rate allows; true when a shot was fired.
    bool fire();

    static void describe(ClassBuilder<NpcAttack>& c);

private:
    std::optional<RaycastHit> castShot(NpcBrainLink& brain, const Vec3& from, const Vec3& to);
    void deliver(GameObject& target, const RaycastHit& hit, const Vec3& from);
};

}  // namespace duskfall
