/*
 * Turns each trigger entry into one WeaponHit, giving the zone's position as the attacker's and
 * the entering collider's as the hit point, then passes it to routeHit.
 */
#include "platform/fpskit/damage_zone.h"

#include "platform/core/engine.h"
#include "platform/fpskit/hit_routing.h"
#include "platform/physics/collider.h"

namespace duskfall {

void DamageZone::onTriggerEnter(Collider& other) {
    WeaponHit hit;
    hit.damage = damage;
    hit.attackerPos = transform().position();
    hit.point = other.transform().position();
    hit.hitBody = other.attachedRigidbody();
    routeHit(other.gameObject(), hit);
}

void DamageZone::describe(ClassBuilder<DamageZone>& c) { c.field("damage", &DamageZone::damage); }

}  // namespace duskfall
