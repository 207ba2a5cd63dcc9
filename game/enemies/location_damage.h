#pragma once
// LocationDamage: one body-part hit zone (head, chest, limb) of an NPC.
//
// The zone sits on a body-part collider and points at the NPC's brain. Hits on the
// collider come here instead of the NPC's health: player hits are scaled by the zone's
// `damageMultiplier` (a head zone carries a large one, a limb a small one), other hits
// pass unscaled, and every hit is forwarded to the brain's `CharacterDamage` with the
// zone's own rigid body and push force.
//
// `hitbrian` is the reaction of the scripted character brian (and of scream and gore
// effects): a chance of bullet time, the zone's collider off for 3 s, the "gshot" clip,
// the scream shown once, and with blood on 300 hit points off per call.
//
// Ownership: weak handles only; the zone owns nothing.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"
#include "platform/fpskit/hit_receivers.h"

namespace duskfall {

class AI;
class Rigidbody;
class Transform;

class LocationDamage : public Component, public HitZoneReceiver {
public:
    /// The NPC's brain; its `CharacterDamageComponent` receives the hits.
    Ref<AI> AIComponent;
    /// Factor on damage from the player.
    float damageMultiplier = 1;
    /// Push force passed on with every hit.
    float damageForce = 2.75f;
    /// Shown on the first `hitbrian` call of each enabling (a scream, for instance).
    Ref<GameObject> scream;
    bool screamState = false;
    // Scene data only.
    float sloMoKillChance = 0;
    float sloMoTime = 0.9f;
    /// This zone belongs to brian.
    bool brian = false;
    bool morva = false;  // scene data only
    Ref<Transform> myTransform;
    /// The zone's rigid body, passed on as the hit body.
    Ref<Rigidbody> thisRigidBody;

    /// One hit on the zone. `attacker` may be null.
    void ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Transform* attacker, bool isPlayer,
                     bool isExplosion);
    /// The brian reaction.
    void hitbrian();
    /// Switches the zone's collider off for 3 s.
    Routine enablecollider();

    void onEnable() override;

    // HitZoneReceiver (the kit's weapons, projectiles and impact handler).
    void applyZoneDamage(const WeaponHit& hit) override;
    void hitBrian() override { hitbrian(); }

    static void describe(ClassBuilder<LocationDamage>& c);

private:
    bool bloodOn() const;
};

}  // namespace duskfall
