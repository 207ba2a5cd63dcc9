// ExplosiveObject: the blast (`Detonate`) and the clean-up after it (`DetectDestroyed`).

#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/enemies/location_damage.h"
#include "game/level/fps_player.h"
#include "game/world/breakable_object.h"
#include "game/world/explosive_object.h"
#include "game/world/world_names.h"
#include "platform/core/engine.h"
#include "platform/fpskit/decal_fader.h"
#include "platform/fpskit/falling_prop.h"
#include "platform/fpskit/fps_kit.h"
#include "platform/fpskit/land_mine.h"
#include "platform/fpskit/object_pool.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/media/animation.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {
namespace {

/// Amounts below this are not dealt (the push still is).
constexpr float kMinBlastDamage = 1;
/// What a hit zone in range takes, whatever the distance.
constexpr float kZoneBlastDamage = 1000;
/// What a car in range takes: it wrecks at once.
constexpr float kCarBlastDamage = 1000;
/// The push lifts: its apparent centre is this far below the blast, metres.
constexpr float kUpwardsModifier = 3;
/// Seconds between two looks at whether the explosion sound has ended.
constexpr double kSoundPollInterval = 0.2;

}  // namespace

Routine ExplosiveObject::Detonate() {
    co_await wait(damageDelay);
    if (!detonatecar) showBlast();
    blast();
    co_await DetectDestroyed();
}

void ExplosiveObject::showBlast() {
    const Vec3 at = transform().position();
    if (WeaponEffectsComponent) WeaponEffectsComponent->playExplosion(at);
    if (auto* renderer = getComponent<MeshRenderer>()) renderer->setEnabled(false);
    if (AudioSource* source = aSource.get()) {
        const float scale = static_cast<float>(time().timeScale());
        source->setPitch(random().range(0.75f * scale, scale));
        source->play();
        audioPlayed = true;
    }
}

// The blast: every collider in range, in the order the physics returns them.
void ExplosiveObject::blast() {
    Physics* physics = engine().findModule<Physics>();
    const Vec3 center = transform().position();
    if (physics) {
        // Triggers count, as the casts of engines of this kind do by default: mines are triggers.
        physics->overlapSphere(
            {.center = center, .radius = radius, .mask = blastMask, .triggers = QueryTriggers::Collide}, overlap_);
        // Refs: a target's answer may destroy what comes later in the list.
        inRange_.assign(overlap_.begin(), overlap_.end());
        for (const Ref<Collider>& ref : inRange_) {
            Collider* target = ref.get();
            if (!target || &target->transform() == &transform()) continue;
            damageTarget(*target, center);
        }
    }
    if (objectPoolIndex == 0) switchOffOwnColliders();
}

// A collider other than the explosive's own and the target's on the line from the
// target to the blast shields the target.
bool ExplosiveObject::shielded(const Collider& target, const Vec3& from, const Vec3& to) {
    Physics& physics = engine().module<Physics>();
    const Vec3 line = to - from;
    const float length = glm::length(line);
    if (length < 1e-5f) return false;
    physics.raycastAll({.origin = from,
                        .direction = line / length,
                        .maxDistance = length,
                        .mask = obstructionMask,
                        .triggers = QueryTriggers::Ignore},
                       lineHits_);
    for (const RaycastHit& hit : lineHits_) {
        if (!hit.collider || hit.collider == &target) continue;
        const Transform& t = hit.collider->transform();
        if (&t == &transform() || t.isChildOf(transform())) continue;
        return true;
    }
    return false;
}

void ExplosiveObject::damageTarget(Collider& target, const Vec3& center) {
    GameObject& o = target.gameObject();
    const Vec3 at = o.transform().position();
    if (shielded(target, at, center)) return;
    hitCollider = &target;
    const float d = distance(center, at);
    explosionDamageAmt = explosionDamage * clamp01(1.0f - d / radius);
    if (explosionDamageAmt >= kMinBlastDamage) {
        switch (o.layer()) {
            case layers::kPlayer: damagePlayer(o); break;
            case layers::kNpc: damageNpcLayer(o, center); break;
            case layers::kProps: damagePropLayer(o); break;
            default: break;
        }
    }
    pushBody(o, center);
}

void ExplosiveObject::damagePlayer(GameObject& target) {
    if (auto* player = target.getComponent<FPSPlayer>()) player->ApplyDamage(explosionDamageAmt, nullptr, false);
}

void ExplosiveObject::damageNpcLayer(GameObject& target, const Vec3& center) {
    if (auto* health = target.getComponent<CharacterDamage>())
        health->ApplyDamage(explosionDamageAmt, vec::zero, center, &transform(), false, true, nullptr, 0);
    if (auto* plane = target.getComponent<ExplosiveObject>(); plane && plane->airplane) dropAirplane(*plane);
    if (auto* zone = target.getComponent<LocationDamage>()) {
        if (!zone->brian) {
            zone->ApplyDamage(kZoneBlastDamage, vec::zero, center, &transform(), false, true);
        } else {
            if (GameObject* parent = target.parent())
                if (auto* brain = parent->getComponent<AI>()) brain->setEnabled(true);
            zone->hitbrian();
        }
    }
}

void ExplosiveObject::dropAirplane(ExplosiveObject& plane) {
    GameObject& o = plane.gameObject();
    if (GameObject* parent = o.parent())
        if (auto* path = parent->getComponent<Animation>()) {
            path->setEnabled(false);
            path->stop();
        }
    GameObject* body = o.children().empty() ? nullptr : o.children()[0];
    if (body)
        if (auto* rb = body->getComponent<Rigidbody>()) rb->setKinematic(false);
    if (WeaponEffectsComponent && WeaponEffectsComponent->explosion)
        if (auto* sound = WeaponEffectsComponent->explosion->getComponent<AudioSource>()) {
            sound->setEnabled(false);
            sound->setEnabled(true);
        }
    if (body && !body->children().empty()) body->children()[0]->setActive(true);
}

void ExplosiveObject::damagePropLayer(GameObject& target) {
    if (auto* prop = target.getComponent<BreakableObject>()) {
        // One prop per detonation; an arrow's blast breaks none.
        if (explonow || (arrowobj && !rocket && !grenadeobj)) return;
        explonow = true;
        if (grenadeobj && !rocket) prop->StartExplosion();
        else prop->ApplyDamage(explosionDamageAmt, false);
        return;
    }
    if (auto* other = target.getComponent<ExplosiveObject>()) {
        other->ApplyDamage(other->detonatecar ? kCarBlastDamage : explosionDamageAmt);
        return;
    }
    if (auto* mine = target.getComponent<LandMine>()) {
        mine->applyDamage(explosionDamageAmt);
        return;
    }
    if (auto* falling = target.getComponent<FallingProp>()) falling->applyDamage(explosionDamageAmt);
}

void ExplosiveObject::pushBody(GameObject& target, const Vec3& center) {
    auto* body = target.getComponent<Rigidbody>();
    if (!body) return;
    hitRigidbody = body;
    body->addExplosionForce(blastForce * body->mass(), center, radius, kUpwardsModifier, ForceMode::Impulse);
}

void ExplosiveObject::switchOffOwnColliders() {
    if (!detonatecar)
        if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
    if (auto* mesh = getComponent<MeshCollider>()) mesh->setEnabled(false);
}

// ---------------------------------------------------------------------------------
// Clean-up

Routine ExplosiveObject::DetectDestroyed() {
    while (!audioPlayed || (aSource && aSource->isPlaying())) co_await wait(kSoundPollInterval);
    if (objectPoolIndex != 0) {
        ResetExplosiveObject();
        if (ObjectPool* pool = installFpsKit(engine()).objectPool()) pool->recycle(gameObject(), objectPoolIndex);
        co_return;
    }
    detachBulletMarks();
}

void ExplosiveObject::ResetExplosiveObject() {
    detonated = false;
    audioPlayed = false;
    hitPoints = initialHitPoints;
    if (!detonatecar)
        if (auto* renderer = getComponent<MeshRenderer>()) renderer->setEnabled(true);
}

// Bullet marks stuck to the spent object go to the pool, switched off, so they do not
// hang in the air where it stood.
void ExplosiveObject::detachBulletMarks() {
    ObjectPool* pool = installFpsKit(engine()).objectPool();
    for (DecalFader* mark : gameObject().getComponentsInChildren<DecalFader>(true)) {
        GameObject& markObject = mark->gameObject();
        GameObject* holder = markObject.parent();
        if (holder && holder != &gameObject()) {
            if (pool) engine().reparent(*holder, &pool->gameObject(), true);
            holder->setActive(false);
        }
        markObject.setActive(false);
    }
}

}  // namespace duskfall
