// CharacterDamage: the two death forms and the per-frame ragdoll switch-over.
//
//   Die          fewer than two rigid bodies: the NPC is swapped for a copy of its dead
//                body in the same pose, pushed along the killing shot.
//   RagDollDie   a ragdoll rig: the brain and the attack are switched off; the next
//                update lets every body of the rig fall.

#include <cmath>

#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/enemies/npc_spawner.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/projectile.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

namespace {

/// Radius and reach of the cast that finds the body part the killing shot pushes.
constexpr float kImpulseCastRadius = 0.2f;
constexpr float kImpulseCastLength = 750;
constexpr float kShotImpulse = 10;
/// A blast pushes every body of the dead copy from this far below its centre.
constexpr float kBlastLift = 2.5f;
constexpr float kBlastImpulseMin = 4.5f;
constexpr float kBlastImpulseMax = 7.5f;
/// Directions this short count as none.
constexpr float kMinDirection = 0.00001f;
/// Velocity change given to the falling rig, m/s along the NPC's up axis.
constexpr float kRagdollKick = 5;
/// The dropped weapon lands this far in front of the NPC, m.
constexpr float kGunDropAhead = 0.35f;
// Classes of other folders reached by their registered names: the game only switches
// them on, starts one routine and reads whether they are there.
constexpr char kBodyRemoverClass[] = "RemoveBody";
constexpr char kExplosiveClass[] = "ExplosiveObject";
constexpr char kDetonateRoutine[] = "Detonate";
constexpr char kWeaponPickupClass[] = "WeaponPickup";

Vec3 directionOrZero(Vec3 v) {
    const float len = glm::length(v);
    return len > kMinDirection ? v / len : Vec3{0, 0, 0};
}

}  // namespace

// ---------------------------------------------------------------------------------
// Die: the replacement body

void CharacterDamage::Die() {
    startRobotSequence();
    unregister();
    stopBrain();
    if (!deadReplacement) return;
    dropStuckProjectiles();
    createDeadBody();
    pushDeadBody();
    if (dead)
        if (Component* remover = bodyRemoverOn(dead->gameObject())) remover->setEnabled(removeBody);
    GameObject* doomed = &gameObject();
    if (notParent && transform().parent()) doomed = &transform().parent()->gameObject();
    // The effect chosen a moment ago waits 0.1 s; this object goes at the end of the frame.
    handOverDeathEffect();
    destroy(doomed);
}

void CharacterDamage::startRobotSequence() {
    if (!robot || !dieSound) return;
    if (auto* animator = getComponent<Animator>()) animator->setEnabled(false);
    startRoutine("delayrobotdead", delayrobotdead());
    if (exploder) setOffExploder(*exploder);
    if (AI* brain = AIComponent.get())
        if (brain->NPCAttackComponent) brain->NPCAttackComponent->setEnabled(false);
    if (removeBody && RemoveBodyComponent) RemoveBodyComponent->setEnabled(true);
}

void CharacterDamage::setOffExploder(GameObject& carried) {
    Component* explosive = carried.getComponent(kExplosiveClass);
    if (!explosive) return;
    // An explosive the robot carries leaves it first: the body may be removed at the
    // end of this frame, long before the blast.
    const Transform& body = notParent && transform().parent() ? *transform().parent() : transform();
    if (&carried != &gameObject() && carried.transform().isChildOf(body)) engine().reparent(carried, nullptr, true);
    explosive->setEnabled(true);
    // The blast routine runs on the explosive itself: a dead body replaces this NPC at
    // the end of the frame, which would end any routine of this component before the
    // explosive's delay is over.
    if (const MethodInfo* detonate = explosive->classInfo().method(kDetonateRoutine)) {
        std::string error;
        detonate->call(*explosive, MessageArg{}, error);
    }
}

void CharacterDamage::dropStuckProjectiles() {
    for (Projectile* projectile : gameObject().getComponentsInChildren<Projectile>(true)) {
        GameObject& arrow = projectile->gameObject();
        arrow.transform().setParent(nullptr);
        if (auto* body = arrow.getComponent<Rigidbody>()) body->setKinematic(false);
        if (auto* box = arrow.getComponent<BoxCollider>()) box->setTrigger(false);
        arrow.setTag(tags::kUsable);
        // The kit's projectile has no falling state of its own: the non-kinematic body
        // makes it drop.
    }
}

void CharacterDamage::createDeadBody() {
    GameObject* copy = instantiate(deadReplacement->gameObject());
    if (!copy) return;
    copy->transform().setPosition(transform().position());
    copy->transform().setRotation(transform().rotation());
    dead = &copy->transform();
    RemoveBodyComponent = bodyRemoverOn(*copy);
    CopyTransformsRecurse(transform(), copy->transform());

    auto* physics = engine().findModule<Physics>();
    const AI* brain = AIComponent.get();
    const PlayerMotor* motor = brain ? brain->playerMotor.get() : nullptr;
    if (!physics || !motor || !motor->capsule) return;
    for (Collider* collider : copy->getComponentsInChildren<Collider>(true))
        physics->ignoreCollision(*collider, *motor->capsule);
}

void CharacterDamage::pushDeadBody() {
    if (!dead) return;
    if (auto* physics = engine().findModule<Physics>()) {
        SphereCastQuery q;
        q.origin = attackerPos2;
        q.radius = kImpulseCastRadius;
        q.direction = attackDir2;
        q.maxDistance = kImpulseCastLength;
        q.mask = raymask;
        const auto hit = physics->sphereCast(q);
        Rigidbody* hitBody = hit ? hit->rigidbody() : nullptr;
        if (hitBody && attackDir2.x != 0) {
            hitBody->addForce(attackDir2 * kShotImpulse, ForceMode::Impulse);
            return;
        }
    }
    const Vec3 npcPosition = transform().position();
    for (Rigidbody* body : dead->gameObject().getComponentsInChildren<Rigidbody>()) {
        if (explosionCheck) {
            const Vec3 from = attackerPos2 + Vec3{0, 1, 0} * -kBlastLift;
            const float magnitude = random().range(kBlastImpulseMin, kBlastImpulseMax);
            body->addForce(directionOrZero(npcPosition - from) * magnitude, ForceMode::Impulse);
        } else if (body->gameObject().name() == "Chest") {
            body->addForce(directionOrZero(npcPosition - attackerPos2) * kShotImpulse, ForceMode::Impulse);
        }
    }
}

// ---------------------------------------------------------------------------------
// RagDollDie and the switch-over

void CharacterDamage::RagDollDie(Rigidbody* hitBody, float bodyForce) {
    (void)hitBody;  // carried for the scene's sake; the fall itself pushes the rig
    (void)bodyForce;
    unregister();
    if (auto* animator = getComponent<Animator>()) animator->setEnabled(false);
    ragdollActive = true;
    AI* brain = AIComponent.get();
    if (brain) {
        if (NpcAttack* attack = brain->NPCAttackComponent.get()) {
            attack->muzzleFlashEnabled = false;
            attack->setEnabled(false);
        }
        engine().stopAllRoutines(*brain);
        if (brain->agent) brain->agent->setEnabled(false);
        brain->setEnabled(false);
    }
    if (RemoveBodyComponent) RemoveBodyComponent->setEnabled(removeBody);
}

void CharacterDamage::update() {
    if (robot || bodies.size() < 2) return;
    if (!ragdollActive && !ragdollState) setUpRig();
    else if (ragdollActive && ragdollState) letRigFall();
}

void CharacterDamage::setUpRig() {
    if (plainKind() && bip) {
        bip->setActive(false);
    } else {
        for (const Ref<Rigidbody>& body : bodies) {
            if (!body) continue;
            body->setKinematic(true);
            body->setDetectCollisions(false);
            if (auto* collider = body->gameObject().getComponent<Collider>()) collider->setEnabled(false);
        }
    }
    if (gunObj) gunObj->gameObject().setActive(true);
    if (Collider* own = ownCollider()) {
        own->setEnabled(true);
        if (Rigidbody* body = ownBody()) body->setDetectCollisions(true);
    }
    ragdollState = true;
}

void CharacterDamage::letRigFall() {
    if (Collider* own = ownCollider()) own->setEnabled(false);
    Rigidbody* ownRigidbody = ownBody();
    if (ownRigidbody) ownRigidbody->setDetectCollisions(false);
    const Vec3 kick = transform().up() * kRagdollKick;
    const bool wholeRig = !plainKind() || !bip;
    for (const Ref<Rigidbody>& body : bodies) {
        if (!body) continue;
        if (wholeRig) {
            if (auto* collider = body->gameObject().getComponent<Collider>()) collider->setEnabled(true);
            body->setKinematic(false);
            // The set-up switched collision detection off while the rig was carried;
            // a falling rig without it would drop through the floor. The NPC's own
            // body (one of `bodies` when the NPC object carries one) stays switched off.
            if (body.get() != ownRigidbody) body->setDetectCollisions(true);
        }
        body->addForce(kick, ForceMode::VelocityChange);
    }
    dropGun();
    ragdollState = false;
}

void CharacterDamage::dropGun() {
    if (!gunObj) return;
    gunObj->gameObject().setActive(false);
    if (!gunItem) return;
    GameObject* copy = instantiate(*gunItem);
    if (!copy) return;
    gunInst = copy;
    Transform& t = copy->transform();
    t.setPosition(gunObj->position());
    t.setRotation(gunObj->rotation());
    t.rotate(Vec3{0, 180, 180});
    t.translate(transform().forward() * kGunDropAhead, false);
    // The pickup's timed removal: the copy goes after `gunStayTime` seconds.
    if (gunStayTime > 0 && copy->getComponent(kWeaponPickupClass)) destroy(copy, gunStayTime);
}

Component* CharacterDamage::bodyRemoverOn(const GameObject& object) { return object.getComponent(kBodyRemoverClass); }

Collider* CharacterDamage::ownCollider() const { return getComponent<Collider>(); }

Rigidbody* CharacterDamage::ownBody() const { return getComponent<Rigidbody>(); }

// ---------------------------------------------------------------------------------
// Pose copy and the robot's fall

void CharacterDamage::CopyTransformsRecurse(Transform& source, Transform& destination) {
    destination.setPosition(source.position());
    destination.setRotation(source.rotation());
    for (int i = 0; i < destination.childCount(); ++i) {
        Transform* child = destination.child(i);
        Transform* namesake = nullptr;
        for (int j = 0; j < source.childCount() && !namesake; ++j)
            if (source.child(j)->gameObject().name() == child->gameObject().name()) namesake = source.child(j);
        if (namesake) CopyTransformsRecurse(*namesake, *child);
    }
}

Routine CharacterDamage::delayrobotdead() {
    co_await wait(1);
    Animation* own = getComponent<Animation>();
    if (!own) co_return;
    own->setEnabled(true);
    if (AnimationState* s = own->state(fireAnimName2)) s->setWrapMode(WrapMode::Once);
    own->play(fireAnimName2);
}

}  // namespace duskfall
