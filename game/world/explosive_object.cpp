/*
 * Covers what leads up to a blast: arming, damage and trigger contacts, and the wrecking of cars,
 * which bypasses the blast. Enabling prepares rockets and airplanes, while start finds the
 * references and schedules the component's own switch-off. Damage and rocket contacts both set
 * `detonated` before starting Detonate, so neither orders a second blast while one is pending.
 * `explonow` is shared with the blast code: a contact or the first prop hit sets it, and enabling
 * clears it.
 */
#include "game/world/explosive_object.h"

#include "game/level/fps_player.h"
#include "game/world/breakable_object.h"
#include "game/world/world_names.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/projectile.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/media/animation.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {
namespace {

/// What a hit on a car costs a player who drives it.
constexpr float kDriverDamage = 1000;
/// Hit points of a re-armed rocket or a restored airplane.
constexpr float kArmedHitPoints = 100;
/// A car's intact parts are its children 0..6; child 7 is the wreck.
constexpr int kCarPartCount = 7;
constexpr int kCarWreckChild = 7;

// Returns null for a missing child, so callers can work on objects with fewer children than
// expected.
GameObject* childAt(GameObject& o, std::size_t i) { return i < o.children().size() ? o.children()[i] : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------------
// Set-up

void ExplosiveObject::onEnable() {
    // ResetExplosiveObject leaves this flag alone, so enabling is what lets a reused object break
    // a prop again.
    explonow = false;
    if (rocket) startRoutine("delayrocket", delayrocket());
    if (airplane) restoreAirplane();
}

// Undoes dropAirplane: the parent's path animation runs again, the body stops falling, and the
// child switched on at the drop goes off.
void ExplosiveObject::restoreAirplane() {
    hitPoints = kArmedHitPoints;
    GameObject* parent = gameObject().parent();
    if (parent)
        if (auto* path = parent->getComponent<Animation>()) path->setEnabled(true);
    GameObject* body = childAt(gameObject(), 0);
    if (!body) return;
    // Kinematic first, so that physics no longer drives the body when it is put back at its
    // parent's origin.
    if (auto* rb = body->getComponent<Rigidbody>()) rb->setKinematic(true);
    body->transform().setLocalPosition(vec::zero);
    body->transform().setLocalRotation(identityRotation());
    if (GameObject* fire = childAt(*body, 0)) fire->setActive(false);
}

void ExplosiveObject::start() {
    if (!playerObj)
        if (CameraRig* rig = CameraRig::find(engine())) playerObj = rig->playerObj;
    if (playerObj)
        if (auto* player = playerObj->getComponent<FPSPlayer>()) WeaponEffectsComponent = player->weaponEffects;
    // Fallback for when there is no player state or it carries no effects: the rig's own are used.
    if (!WeaponEffectsComponent)
        if (CameraRig* rig = CameraRig::find(engine())) WeaponEffectsComponent = rig->effects();
    myTransform = &transform();
    // Later damage does not touch this copy; a reset gives back the value held at this moment.
    initialHitPoints = hitPoints;
    aSource = getComponent<AudioSource>();
    startRoutine("delayoff", delayoff());
}

// Being switched off is what lets a later enabling run onEnable, and with it the re-arming, again.
Routine ExplosiveObject::delayoff() {
    co_await wait(1);
    setEnabled(false);
}

Routine ExplosiveObject::delayrocket() {
    hitPoints = kArmedHitPoints;
    // Clears what the last contact left behind, so a reused rocket can fly and detonate again.
    if (auto* projectile = getComponent<Projectile>()) projectile->hit = false;
    detonated = false;
    // onTriggerEnter ignores a rocket until `rocketon` is set, so contacts in the first moments
    // after launch do not set off a newly armed one.
    co_await wait(0.02);
    rocketon = true;
}

Routine ExplosiveObject::delaydetonatecar() {
    // The car drops onto the road without sinking: no vertical motion, no box, then
    // free again.
    auto* body = getComponent<Rigidbody>();
    auto* box = getComponent<BoxCollider>();
    // Remembered so that a body that had no gravity does not gain it at the end.
    const bool gravity = body && body->useGravity();
    if (body) {
        body->setUseGravity(false);
        // Only the vertical part is dropped: (4, -9, 2) becomes (4, 0, 2), and the car keeps
        // rolling.
        body->setVelocity({body->velocity().x, 0, body->velocity().z});
    }
    if (box) box->setEnabled(false);
    co_await wait(0.5);
    if (box) box->setEnabled(true);
    nowactive = false;
    if (body) body->setUseGravity(gravity);
}

// ---------------------------------------------------------------------------------
// Damage

void ExplosiveObject::ApplyDamage(float damage) {
    hitPoints -= damage;
    // With 100 points, two hits of 60 leave 40, then -20, and the second orders the blast. A third
    // hit during the delay only lowers the points, because `detonated` is already set.
    if (hitPoints <= 0 && !detonated && !detonatecar) {
        detonated = true;
        startRoutine("Detonate", Detonate());
    }
    // Only a car not yet wrecked gets further. A driver therefore pays for each hit up to and
    // including the wrecking one, even while the car has points left.
    if (!detonatecar || die) return;
    if (playerObj)
        if (auto* player = playerObj->getComponent<FPSPlayer>(); player && player->driving)
            player->ApplyDamage(kDriverDamage, nullptr, false);
    if (hitPoints <= 0) wreckCar();
}

// Plays the explosion effect directly instead of starting Detonate, so a wrecked car damages and
// pushes nothing around it.
void ExplosiveObject::wreckCar() {
    if (WeaponEffectsComponent) WeaponEffectsComponent->playExplosion(transform().position());
    for (std::size_t i = 0; i < kCarPartCount; ++i)
        if (GameObject* part = childAt(gameObject(), i)) part->setActive(false);
    if (GameObject* wreck = childAt(gameObject(), kCarWreckChild)) wreck->setActive(true);
    // Code that selects objects by the car's former tag no longer matches the wreck.
    gameObject().setTag(tags::kUntagged);
    // Ends the car's damage handling: later hits lower the points but neither hurt a driver nor
    // wreck it again.
    die = true;
}

// ---------------------------------------------------------------------------------
// Trigger contacts: rockets and arrows

void ExplosiveObject::onTriggerEnter(Collider& other) {
    if (explonow) return;
    GameObject& o = other.gameObject();
    // Stays null for anything that is not a breakable on the props layer; both branches below rely
    // on that.
    auto* prop = o.layer() == layers::kProps ? o.getComponent<BreakableObject>() : nullptr;
    if (rocket && rocketon && o.layer() != layers::kIgnoreRaycast) {
        // All three flags are set before the routine starts. `explonow` turns away further
        // contacts and keeps the blast from breaking another prop, and `detonated` stops
        // ApplyDamage from ordering a second blast.
        rocketon = false;
        explonow = true;
        detonated = true;
        startRoutine("Detonate", Detonate());
        if (auto* projectile = getComponent<Projectile>()) {
            projectile->hit = true;
            projectile->hitTime = time().time();
        }
        // The prop that was struck breaks at once, whatever its hit points, without waiting for
        // the blast delay.
        if (prop) prop->StartExplosion();
        return;
    }
    // An arrow only breaks the prop it touches and starts no blast here. Contacts with anything
    // else leave `explonow` unset, so it can still break a prop later.
    if (!rocket && arrowobj && prop) {
        explonow = true;
        prop->StartExplosion();
    }
}

// `hitCollider` and `hitRigidbody`, which the blast overwrites for each target, are not
// registered.
void ExplosiveObject::describe(ClassBuilder<ExplosiveObject>& c) {
    c.field("WeaponEffectsComponent", &ExplosiveObject::WeaponEffectsComponent);
    c.field("hitPoints", &ExplosiveObject::hitPoints);
    c.field("initialHitPoints", &ExplosiveObject::initialHitPoints);
    c.field("explosionDamage", &ExplosiveObject::explosionDamage);
    c.field("damageDelay", &ExplosiveObject::damageDelay);
    c.field("explosionDamageAmt", &ExplosiveObject::explosionDamageAmt);
    c.field("blastForce", &ExplosiveObject::blastForce);
    c.field("radius", &ExplosiveObject::radius);
    c.field("blastMask", &ExplosiveObject::blastMask);
    c.field("obstructionMask", &ExplosiveObject::obstructionMask);
    c.field("myTransform", &ExplosiveObject::myTransform);
    c.field("detonated", &ExplosiveObject::detonated);
    c.field("audioPlayed", &ExplosiveObject::audioPlayed);
    c.field("objectPoolIndex", &ExplosiveObject::objectPoolIndex);
    c.field("aSource", &ExplosiveObject::aSource);
    c.field("playerObj", &ExplosiveObject::playerObj);
    c.field("detonatecar", &ExplosiveObject::detonatecar);
    c.field("nowactive", &ExplosiveObject::nowactive);
    c.field("airplane", &ExplosiveObject::airplane);
    c.field("grenadeobj", &ExplosiveObject::grenadeobj);
    c.field("arrowobj", &ExplosiveObject::arrowobj);
    c.field("die", &ExplosiveObject::die);
    c.field("rocket", &ExplosiveObject::rocket);
    c.field("rocketon", &ExplosiveObject::rocketon);
    c.field("explonow", &ExplosiveObject::explonow);
    c.looksUp(CameraRig::lookup().into("playerObj"));
    c.method("ApplyDamage", &ExplosiveObject::ApplyDamage);
    c.method("Detonate", &ExplosiveObject::Detonate);
    c.method("DetectDestroyed", &ExplosiveObject::DetectDestroyed);
    c.method("ResetExplosiveObject", &ExplosiveObject::ResetExplosiveObject);
    c.method("delayoff", &ExplosiveObject::delayoff);
    c.method("delayrocket", &ExplosiveObject::delayrocket);
    c.method("delaydetonatecar", &ExplosiveObject::delaydetonatecar);
}

}  // namespace duskfall
