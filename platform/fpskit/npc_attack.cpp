/*
 * Turns a brain's request to attack into one ray shot and its consequences. fire() checks the
 * conditions and the rate, castShot() finds what the ray strikes, and deliver() routes the damage,
 * shows the impact and feeds the progress bar. The target only sets the direction: whatever stands
 * in the way takes the hit instead.
 */
#include "platform/fpskit/npc_attack.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/fps_kit.h"
#include "platform/fpskit/hit_routing.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace duskfall {

bool NpcAttack::fire() {
    if (!isActiveAndEnabled()) return false;
    NpcBrainLink* brain = getComponent<NpcBrainLink>();
    if (!brain || brain->npcIsDown()) return false;
    const double now = time().time();
    // With fireRate 1 and a shot at 10.0, calls before 11.0 are refused; the very low initial
    // lastFireTime lets the first shot through.
    if (now - lastFireTime < fireRate) return false;
    Transform* target = brain->npcTarget();
    if (!target) return false;

    // The rate is spent only once a target exists, so a call refused for lack of one does not
    // delay the next shot.
    lastFireTime = now;
    ++shotsFired;
    if (muzzleFlash && muzzleFlashEnabled) {
        // Switching off first matters when the flash is still active from the previous shot:
        // activating it again alone would change nothing.
        muzzleFlash->setActive(false);
        muzzleFlash->setActive(true);
    }
    const Vec3 from = transform().position() + transform().up() * brain->npcEyeHeight();
    const Vec3 to = target->position() + target->up() * brain->npcTargetEyeHeight();
    if (const auto hit = castShot(*brain, from, to)) deliver(hit->collider->gameObject(), *hit, from);
    return true;
}

// Takes the first hit in list order whose parent brain is not this one. Scenery has no brain, so
// the lookup gives null, which differs from `brain`, and walls stop the shot. Without a physics
// module the shot counts as a miss.
std::optional<RaycastHit> NpcAttack::castShot(NpcBrainLink& brain, const Vec3& from, const Vec3& to) {
    Physics* physics = engine().findModule<Physics>();
    if (!physics) return std::nullopt;
    std::vector<RaycastHit> hits;
    physics->raycastAll({.origin = from, .direction = to - from, .maxDistance = range, .mask = brain.npcSearchMask()},
                        hits);
    // The ray starts inside the NPC's own body: its colliders never stop the shot.
    for (const RaycastHit& hit : hits)
        if (hit.collider && hit.collider->getComponentInParent<NpcBrainLink>() != &brain) return hit;
    return std::nullopt;
}

void NpcAttack::deliver(GameObject& target, const RaycastHit& hit, const Vec3& from) {
    WeaponHit h;
    h.damage = damage;
    h.attackDir = normalizedOrZero(hit.point - from);
    h.attackerPos = from;
    h.attacker = &transform();
    h.fromNpc = true;
    h.hitBody = hit.rigidbody();
    h.point = hit.point;
    h.normal = hit.normal;
    routeHit(target, h);

    CameraRig* rig = CameraRig::find(engine());
    if (WeaponEffects* fx = rig ? rig->effects() : nullptr) fx->impact(target, hit.point, hit.normal);
    // An NPC's hit on the child fills the kid bar twice as fast as the impact alone.
    if (target.compareTag(tags::kKid))
        if (ProgressBarReceiver* bar = installFpsKit(engine()).progressBar()) bar->addValueKid(0.1f);
}

void NpcAttack::describe(ClassBuilder<NpcAttack>& c) {
    c.field("fireRate", &NpcAttack::fireRate);
    c.field("damage", &NpcAttack::damage);
    c.field("range", &NpcAttack::range);
    c.field("muzzleFlash", &NpcAttack::muzzleFlash);
    c.field("muzzleFlashEnabled", &NpcAttack::muzzleFlashEnabled);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
