#pragma once
// Hit routing: the one rule by which every damage source of the kit (weapon
// controllers, projectiles, grenades, land mines, the NPC attack component) finds the
// receiver of a hit (hit_receivers.h).
//
// `routeHit` looks at the object that was hit, then at each parent in turn, as
// engines of this kind send damage upwards, and gives the hit to the first of:
//   1. a hit zone (HitZoneReceiver), on the hit object itself only;
//   2. an NPC's health (NpcHealthReceiver);
//   3. a breakable prop (PropDamageReceiver), told whether an NPC fired;
//   4. a plain damage entry (DamageReceiver: explosives, mines, falling props);
//   5. the player state (PlayerDamageReceiver).
// Receivers get the hit whether or not their component is enabled: a switched-off
// explosive or a dead NPC decides for itself what a hit means.
//
// `dealBlastDamage` is the radial form for grenades and mines: every collider on the
// mask within the radius routes a hit whose damage falls off linearly with distance,
// each receiver once, and every rigid body in range is pushed away from the centre.

#include <cstdint>

#include "platform/core/math.h"
#include "platform/fpskit/hit_receivers.h"
#include "platform/physics/layers.h"

namespace duskfall {

class Engine;
class GameObject;

/// Who took a routed hit.
enum class HitTaker { None, HitZone, NpcHealth, Prop, Damageable, Player };

/// True for the receivers that stand for an NPC (the weapon confirms a hit on them).
inline bool isNpcTaker(HitTaker t) { return t == HitTaker::HitZone || t == HitTaker::NpcHealth; }

HitTaker routeHit(GameObject& target, const WeaponHit& hit);

struct Blast {
    Vec3 center{0, 0, 0};
    float radius = 5;    ///< metres [Limit: > 0]
    float damage = 100;  ///< at the centre
    /// Layers the blast reaches (raw layer bits).
    LayerMask mask = LayerMask::all();
    /// Impulse given to rigid bodies at the centre, falling off to 0 at the radius.
    float force = 10;
    Transform* attacker = nullptr;
    bool isPlayer = false;  ///< the player threw or fired it
};

/// Routes the blast to every receiver in range; returns how many receivers were hit.
/// Needs the physics module; without one nothing happens.
int dealBlastDamage(Engine& engine, const Blast& blast);

}  // namespace duskfall
