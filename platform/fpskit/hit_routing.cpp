/*
 * Delivers hits to the component that should answer them. A direct hit goes straight through
 * routeHit; a blast gathers the colliders in its sphere, asks receiverOf who would answer for
 * each, and routes a scaled hit only for receivers not yet reached. Rigid bodies are tracked in a
 * set of their own, so the push does not depend on a receiver being found.
 */
#include "platform/fpskit/hit_routing.h"

#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

HitTaker routeHit(GameObject& target, const WeaponHit& hit) {
    // Checked before the climb and on the target alone, so a zone on a parent is not considered.
    if (auto* zone = target.getComponent<HitZoneReceiver>()) {
        zone->applyZoneDamage(hit);
        return HitTaker::HitZone;
    }
    // The nearest object wins before the order of kinds does: a plain damage entry on the target
    // takes the hit even if its parent has NPC health.
    for (GameObject* o = &target; o; o = o->parent()) {
        if (auto* health = o->getComponent<NpcHealthReceiver>()) {
            health->applyNpcDamage(hit);
            return HitTaker::NpcHealth;
        }
        if (auto* prop = o->getComponent<PropDamageReceiver>()) {
            prop->applyPropDamage(hit.damage, hit.fromNpc);
            return HitTaker::Prop;
        }
        if (auto* plain = o->getComponent<DamageReceiver>()) {
            plain->applyDamage(hit.damage);
            return HitTaker::Damageable;
        }
        if (auto* player = o->getComponent<PlayerDamageReceiver>()) {
            player->applyPlayerDamage(hit.damage, hit.attacker, hit.isMelee);
            return HitTaker::Player;
        }
    }
    return HitTaker::None;
}

namespace {
// The component a routed hit on `target` would reach, without delivering it: a blast
// must hit a multi-collider receiver (an NPC's body, a prop with several colliders)
// only once.
const void* receiverOf(GameObject& target) {
    // Must test the same kinds in the same order as routeHit, or a blast would mark one receiver
    // as reached and damage another.
    if (auto* zone = target.getComponent<HitZoneReceiver>()) return zone;
    for (GameObject* o = &target; o; o = o->parent()) {
        if (auto* r = o->getComponent<NpcHealthReceiver>()) return r;
        if (auto* r = o->getComponent<PropDamageReceiver>()) return r;
        if (auto* r = o->getComponent<DamageReceiver>()) return r;
        if (auto* r = o->getComponent<PlayerDamageReceiver>()) return r;
    }
    return nullptr;
}
}  // namespace

int dealBlastDamage(Engine& engine, const Blast& blast) {
    Physics* physics = engine.findModule<Physics>();
    // Rejecting a zero radius also protects the division in the falloff below.
    if (!physics || blast.radius <= 0) return 0;
    const std::vector<Collider*> colliders =
        physics->overlapSphere({.center = blast.center, .radius = blast.radius, .mask = blast.mask});
    // Refs: a receiver may destroy what it was given (a mine sets off a chain).
    std::vector<Ref<Collider>> inRange(colliders.begin(), colliders.end());
    std::unordered_set<const void*> reached;
    std::unordered_set<Rigidbody*> pushed;
    int hits = 0;
    for (const Ref<Collider>& ref : inRange) {
        Collider* c = ref.get();
        if (!c) continue;
        GameObject& target = c->gameObject();
        const Vec3 at = target.transform().position();
        // Measured to the object's origin, not the collider's surface. At radius 5 and distance 2
        // the factor is 0.6, so 100 damage becomes 60; an origin beyond the radius gives 0 but
        // still counts as a hit.
        const float falloff = clamp01(1.0f - distance(at, blast.center) / blast.radius);
        // The first collider found for a receiver sets its damage; later ones fail the insert and
        // are skipped.
        if (const void* receiver = receiverOf(target); receiver && reached.insert(receiver).second) {
            WeaponHit hit;
            hit.damage = blast.damage * falloff;
            hit.attackDir = normalizedOrZero(at - blast.center);
            hit.attackerPos = blast.center;
            hit.attacker = blast.attacker;
            hit.isPlayer = blast.isPlayer;
            hit.isExplosion = true;
            hit.hitBody = c->attachedRigidbody();
            // `bodyForce` stays 0, since the blast pushes bodies itself below.
            hit.point = blast.center;
            routeHit(target, hit);
            ++hits;
        }
        // Tested after the hit is routed, so a falling prop that this blast has just made dynamic
        // is pushed too.
        if (Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic() && pushed.insert(body).second)
            body->addExplosionForce(blast.force, blast.center, blast.radius, 1.0f, ForceMode::Impulse);
    }
    return hits;
}

}  // namespace duskfall
