#pragma once
// ExplosiveObject: something that blows up when its hit points run out: barrels and
// gas tanks, drivable cars, the player's rockets, thrown grenades, arrows, airplanes
// flying an animated path.
//
// Damage arrives through `ApplyDamage` (the kit's hit routing, other blasts, scene
// events). At 0 hit points a detonation is ordered once and `Detonate` runs: after
// `damageDelay` seconds the shared explosion effect and the sound play at the object,
// its mesh goes invisible, and every collider within `radius` on `blastMask` that no
// collider on `obstructionMask` shields (other than the explosive's own and the
// target's) is dealt `explosionDamage` falling off linearly to 0 at the radius, by
// what it is: the player (layer 11), an NPC's health, airplane or hit zones (layer
// 13: a zone always takes 1000), one breakable prop per detonation, another explosive
// (a chain reaction: it blasts after its own delay), a mine, a falling prop (layer 0).
// Every rigid body in range and unshielded is pushed, whatever the damage.
// `DetectDestroyed` then waits for the sound to end and hands a pooled object back to
// the kit's object pool (`objectPoolIndex` > 0), or leaves the spent object in place,
// invisible and without colliders, with the bullet marks on it taken off.
//
// A car (`detonatecar`) never blasts from damage: it wrecks in place (children 0..6
// off, child 7 the wreck on) and kills a driving player on every hit. Rockets and
// arrows go off on trigger contact instead (`onTriggerEnter`).
//
// The component switches itself off 1 s after it starts; its operations keep working
// (they do not depend on the enabled flag). Enabling it again re-arms rockets and
// puts airplanes back on their path.
//
// Sources: explosive_object.cpp (set-up, damage, triggers, routines),
// explosive_object_blast.cpp (the blast and the clean-up).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"
#include "platform/fpskit/hit_receivers.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

class AudioSource;
class Collider;
class Rigidbody;
class WeaponEffects;

class ExplosiveObject : public Component, public DamageReceiver {
public:
    /// The kit's weapon effects (the shared explosion object); found when it starts.
    Ref<WeaponEffects> WeaponEffectsComponent;
    float hitPoints = 100;
    /// Copy of `hitPoints` taken when it starts; restored on reset.
    float initialHitPoints = 100;
    /// Damage at the centre of the blast.
    float explosionDamage = 200;
    /// Seconds between the detonation order and the blast.
    float damageDelay = 0.2f;
    /// Damage computed for the target being processed.
    float explosionDamageAmt = 0;
    /// Push factor, times each body's mass.
    float blastForce = 15;
    /// Blast radius, metres.
    float radius = 7;
    /// Layers the blast searches and layers that shield a target.
    LayerMask blastMask = LayerMask::all();
    LayerMask obstructionMask = LayerMask::of({layers::kProps});
    Ref<Transform> myTransform;
    bool detonated = false;
    bool audioPlayed = false;
    /// The object's kind in the kit's object pool; 0 = not pooled.
    int objectPoolIndex = 0;
    Ref<AudioSource> aSource;
    Ref<Collider> hitCollider;
    Ref<Rigidbody> hitRigidbody;
    Ref<GameObject> playerObj;
    /// A car: wrecks in place.
    bool detonatecar = false;
    /// Cleared when the car-drop routine ends.
    bool nowactive = false;
    bool airplane = false;
    bool grenadeobj = false;
    bool arrowobj = false;
    /// The car has been wrecked.
    bool die = false;
    bool rocket = false;
    /// The rocket is armed.
    bool rocketon = false;
    /// This detonation has already broken a breakable prop (blocks further prop hits).
    bool explonow = false;

    /// Takes damage; may order a detonation or wreck a car.
    void ApplyDamage(float damage);
    /// The blast (started by a detonation order, or by a robot's death).
    Routine Detonate();
    /// Clean-up after the blast.
    Routine DetectDestroyed();
    /// Makes a pooled object reusable.
    void ResetExplosiveObject();
    Routine delayoff();
    Routine delayrocket();
    Routine delaydetonatecar();

    void onEnable() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;

    // DamageReceiver (the kit's hit routing).
    void applyDamage(float damage) override { ApplyDamage(damage); }

    static void describe(ClassBuilder<ExplosiveObject>& c);

private:
    void restoreAirplane();
    void wreckCar();
    void showBlast();
    void blast();
    bool shielded(const Collider& target, const Vec3& from, const Vec3& to);
    void damageTarget(Collider& target, const Vec3& center);
    void damagePlayer(GameObject& target);
    void damageNpcLayer(GameObject& target, const Vec3& center);
    void damagePropLayer(GameObject& target);
    void pushBody(GameObject& target, const Vec3& center);
    void dropAirplane(ExplosiveObject& plane);
    void switchOffOwnColliders();
    void detachBulletMarks();

    // Reused between blasts, so that a chain of them allocates nothing once warm.
    std::vector<Collider*> overlap_;
    std::vector<Ref<Collider>> inRange_;
    std::vector<RaycastHit> lineHits_;
};

}  // namespace duskfall
