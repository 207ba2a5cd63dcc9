/*
 * Flies a launched object along a ballistic path and turns its first contact, or the end of its
 * fuse, into damage. `launch` has to come first, because `update` does nothing until it has run.
 * After that each frame either bursts on the fuse or flies one step, and a step that meets a
 * collider hands over to `impact`. Ordinary hits are routed to the target there, while explosives
 * burst or lie at rest.
 */
#include "platform/fpskit/projectile.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/hit_routing.h"
#include "platform/fpskit/player_state_link.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

void Projectile::launch(const Vec3& initialVelocity, float launchDamage, Transform* shooter, bool byPlayer) {
    velocity = initialVelocity;
    damage = launchDamage;
    shooter_ = shooter;
    fromPlayer = byPlayer;
    launchTime_ = time().time();
    launched_ = true;
    // The countdown runs from launch and a hit does not call it off, so a stuck arrow goes at that
    // time too. A fuse has to be shorter than `lifetime` to burst at all.
    destroy(&gameObject(), lifetime);
}

void Projectile::update() {
    if (!launched_ || exploded) return;
    // Tested before the flight and whether or not something was hit, so a grenade can also burst
    // in mid-air. With a fuse of 3, one launched at 10 bursts in the first frame at or after 13.
    if (explosive && fuseTime > 0 && time().time() >= launchTime_ + fuseTime) {
        explode();
        return;
    }
    if (!hit && !resting_) fly(static_cast<float>(time().deltaTime()));
}

void Projectile::fly(float dt) {
    if (dt <= 0) return;
    // Gravity is applied before the step is measured: from rest, with gravity 10 and a frame of
    // 0.1 s, the velocity becomes -1 and the step 0.1 m down.
    velocity.y -= gravity * dt;
    const Vec3 from = transform().position();
    const Vec3 step = velocity * dt;
    const float length = glm::length(step);
    if (length <= 0) return;
    if (Physics* physics = engine().findModule<Physics>()) {
        const auto found =
            physics->raycast({.origin = from, .direction = step, .maxDistance = length, .mask = rayMask});
        if (found && found->collider) {
            transform().setPosition(found->point);
            impact(found->collider->gameObject(), found->point, found->normal, found->rigidbody());
            return;
        }
    }
    transform().setPosition(from + step);
    transform().setRotation(lookRotation(velocity));
}

void Projectile::impact(GameObject& target, const Vec3& point, const Vec3& normal, Rigidbody* body) {
    hit = true;
    hitTime = time().time();
    if (explosive) {
        if (fuseTime <= 0) explode();
        else resting_ = true;  // a grenade lies where it landed until its fuse ends
        return;
    }
    WeaponHit h;
    h.damage = damage;
    // The direction has to be taken before `velocity` is zeroed below.
    h.attackDir = normalizedOrZero(velocity);
    h.attackerPos = shooter_ ? shooter_->position() : point;
    h.attacker = shooter_.get();
    h.isPlayer = fromPlayer;
    // Only an NPC's gunfire breaks props "by an NPC"; a projectile never does, whoever
    // launched it.
    h.fromNpc = false;
    h.hitBody = body;
    h.point = point;
    h.normal = normal;
    const HitTaker taker = routeHit(target, h);
    CameraRig* rig = CameraRig::find(engine());
    if (fromPlayer && isNpcTaker(taker) && rig)
        if (auto* aim = rig->playerPart<PlayerAimLink>()) aim->aimHitConfirmed();
    if (WeaponEffects* fx = rig ? rig->effects() : nullptr) fx->impact(target, point, normal);
    velocity = vec::zero;
    if (stick) engine().reparent(gameObject(), &target, true);
    else destroy(&gameObject());
}

void Projectile::explode() {
    // Set before the blast is dealt, so `update` starts no second burst if it runs again.
    exploded = true;
    Blast blast;
    blast.center = transform().position();
    blast.radius = blastRadius;
    blast.damage = damage;
    blast.force = blastForce;
    blast.attacker = shooter_.get();
    blast.isPlayer = fromPlayer;
    dealBlastDamage(engine(), blast);
    if (CameraRig* rig = CameraRig::find(engine()))
        if (WeaponEffects* fx = rig->effects()) fx->playExplosion(blast.center);
    destroy(&gameObject());
}

void Projectile::describe(ClassBuilder<Projectile>& c) {
    c.field("damage", &Projectile::damage);
    c.field("gravity", &Projectile::gravity);
    c.field("rayMask", &Projectile::rayMask);
    c.field("stick", &Projectile::stick);
    c.field("explosive", &Projectile::explosive);
    c.field("blastRadius", &Projectile::blastRadius);
    c.field("blastForce", &Projectile::blastForce);
    c.field("fuseTime", &Projectile::fuseTime);
    c.field("lifetime", &Projectile::lifetime);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
