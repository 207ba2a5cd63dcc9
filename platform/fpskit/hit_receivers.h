#pragma once
// Hit receivers: what the kit's damage sources (weapon controllers, projectiles,
// grenades, land mines, the NPC attack component) hand their hits to. The kit cannot
// know the game's components, so it defines these small interfaces; a game component
// inherits the one it answers next to Component, and the kit finds it on the object
// that was hit with getComponent / getComponentInParent (a dynamic_cast, so the order
// of the bases does not matter):
//
//   class CharacterDamage : public Component, public NpcHealthReceiver { ... };
//
// Which receiver takes a hit is decided in one place, `routeHit` (hit_routing.h):
// a hit zone on the hit object first, then the NPC health component on it or a
// parent, then a breakable prop, then anything with a plain damage entry
// (explosives, mines, falling props), then the player.
//
// Hits are described by one value, `WeaponHit`, so every receiver reads the same
// facts and no receiver grows a row of positional flags. Pointers in it are only
// valid during the call.

#include "platform/core/math.h"

namespace duskfall {

class GameObject;
class Rigidbody;
class Transform;

/// One hit as the kit delivers it.
struct WeaponHit {
    /// Damage points as the weapon, blast or NPC states them (receivers scale).
    float damage = 0;
    /// Unit direction the hit travelled (zero for a blast).
    Vec3 attackDir{0, 0, 0};
    /// Where the shot came from (the camera, the NPC's eye, the blast centre).
    Vec3 attackerPos{0, 0, 0};
    /// The shooter's transform (the player object, the NPC, the mine); may be null.
    Transform* attacker = nullptr;
    bool isPlayer = false;     ///< the player's weapon, projectile or grenade
    bool isExplosion = false;  ///< a grenade or mine blast
    bool isMelee = false;      ///< a melee swing
    bool fromNpc = false;      ///< an NPC's shot (breakable props break "by an NPC")
    /// The rigid body on the object that was hit, if any, and the push to give it.
    Rigidbody* hitBody = nullptr;
    float bodyForce = 0;
    /// World point and surface normal of the impact (the blast centre for a blast).
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
};

/// The NPC's health component (`CharacterDamage`). Found on the hit object or a parent.
class NpcHealthReceiver {
public:
    virtual ~NpcHealthReceiver() = default;
    virtual void applyNpcDamage(const WeaponHit& hit) = 0;
};

/// A body-part hit zone (`LocationDamage`). Found on the hit object only: the zone
/// scales the damage of player hits and forwards it to the NPC's health.
class HitZoneReceiver {
public:
    virtual ~HitZoneReceiver() = default;
    virtual void applyZoneDamage(const WeaponHit& hit) = 0;
    /// The brian reaction (`hitbrian`), run by the impact handler for hits on objects
    /// tagged "Brian" after it enabled the brain on the hit object's parent.
    virtual void hitBrian() = 0;
};

/// A breakable prop (`BreakableObject.ApplyDamage(damage, ismorva)`); `ismorva` is
/// true for NPC gunfire.
class PropDamageReceiver {
public:
    virtual ~PropDamageReceiver() = default;
    virtual void applyPropDamage(float damage, bool ismorva) = 0;
};

/// Anything with a plain damage entry (`ApplyDamage(float)`): explosive objects,
/// falling props, and the kit's own land mines.
class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    virtual void applyDamage(float damage) = 0;
};

/// The player state: damage from NPC shots, mines and blasts, healing from pickups.
/// Found on the player object.
class PlayerDamageReceiver {
public:
    virtual ~PlayerDamageReceiver() = default;
    /// `attacker` may be null.
    virtual void applyPlayerDamage(float damage, Transform* attacker, bool isMeleeAttack) = 0;
    virtual void healPlayer(float amount, bool isHungryThirsty) = 0;
};

/// The level's progress bar (`ProgressBarScript`): filled by hits on the slender
/// figure and on the child. Registered with FpsKit::setProgressBar when enabled.
class ProgressBarReceiver {
public:
    virtual ~ProgressBarReceiver() = default;
    virtual void addValue(float amount) = 0;     ///< the slender bar step
    virtual void addValueKid(float amount) = 0;  ///< the kid bar step
};

}  // namespace duskfall
