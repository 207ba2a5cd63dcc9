// AI perception: the sight and hearing test, and the choice of a target through the
// NPC registry's closest-target query.
//
// Sight is one cast per test, all hits collected, against props and walls (layers 0,
// 2 and 3): NPCs and the player sit on layers 13 and 11 and never block their own
// line of sight. A friendly NPC the player has not attacked also casts against the
// player's layer, so that the player's body or lean collider between it and another
// NPC blocks its sight: it must not shoot through the player. The test runs only from
// the routines' ticks.

#include "game/enemies/ai.h"

#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace duskfall {

namespace {

/// Seconds during which an attacked NPC keeps its widened senses.
constexpr float kAlertSeconds = 6;

bool isSelfOrBelow(const Transform& t, const Transform& root) { return &t == &root || t.isChildOf(root); }

}  // namespace

// ---------------------------------------------------------------------------------
// The player, as the brain sees it

Transform* AI::playerBody() const { return playerTransform.get(); }

Transform* AI::leanObject() const { return playerMotor ? playerMotor->leanObj.get() : nullptr; }

float AI::playerCapsuleHeight() const {
    return playerMotor && playerMotor->capsule ? playerMotor->capsuleHeight() : 0.0f;
}

float AI::playerChestHeight() const { return playerCapsuleHeight() * 0.25f; }

bool AI::targetIsPlayerBody() const { return target && target.get() == playerBody(); }

bool AI::targetIsLeanObject() const { return target && target.get() == leanObject(); }

bool AI::targetIsLiveNpc() const { return TargetAIComponent && TargetAIComponent->enabled(); }

void AI::targetPlayerBody() {
    target = playerBody();
    targetEyeHeight = playerChestHeight();
    TargetAIComponent = nullptr;
}

Vec3 AI::eyePosition() const { return transform().position() + upVec * eyeHeight; }

// ---------------------------------------------------------------------------------
// CanSeeTarget

void AI::CanSeeTarget() {
    if (now() - spawnTime < 1) return;  // grace time after spawning
    if (dropLostTarget()) return traceSight(NpcSight::NoTarget);
    if ((factionNum != 1 || playerAttacked) && playerBody() && playerMotor && playerMotor->capsule) {
        if (senseThePlayer()) return;  // heard: reported by the hearing test
    }
    if (!target || (!targetIsPlayerBody() && !targetIsLeanObject() && !targetIsLiveNpc())) {
        targetVisible = false;
        return traceSight(NpcSight::NoTarget);
    }
    measureTarget();
    if (targetDistance > attackRangeAmt) {
        sightBlocked = true;
        targetVisible = false;
        return traceSight(NpcSight::OutOfRange);
    }
    castSight();
    if (playerBehindUnnoticed()) {
        sightBlocked = true;
        playerIsBehind = true;
        targetVisible = false;
        return traceSight(NpcSight::Behind);
    }
    playerIsBehind = false;
    walkSightHits();
    if (!sightBlocked || (FPSPlayerComponent && FPSPlayerComponent->driving)) {
        pursueTarget = targetIsLeanObject();
        targetVisible = true;
        return traceSight(NpcSight::Visible);
    }
    listenToTargetAttacking();
    targetVisible = false;
    traceSight(NpcSight::Blocked);
}

bool AI::dropLostTarget() {
    const bool targetBrainOff = TargetAIComponent && !TargetAIComponent->enabled();
    const bool targetGone = target && !target->gameObject().activeInHierarchy();
    if (!targetBrainOff && !targetGone && !golfcar) return false;
    target = nullptr;
    TargetAIComponent = nullptr;
    targetVisible = false;
    heardTarget = false;
    return true;
}

bool AI::senseThePlayer() {
    const Vec3 chest = playerBody()->position() + upVec * playerChestHeight();
    const float d = distance(eyePosition(), chest);
    if (hearGunFire(d)) return true;
    if (huntPlayer) targetPlayerBody();
    if (d < attackRangeAmt) followLeaning(d);
    return false;
}

bool AI::hearGunFire(float d) {
    if (heardPlayer || huntPlayer) return false;
    if (now() - static_cast<float>(playerMotor->dropTime) <= 2.5f) return false;  // a dropped prop masks the shot
    if (d >= listenRange) return false;
    if (target && !targetIsPlayerBody() && !targetIsLeanObject()) return false;
    WeaponController* weapon = weaponInventory ? weaponInventory->currentWeapon() : nullptr;
    if (!weapon) return false;
    heardWeapon_ = weapon;
    if (now() - weapon->shootStartTime >= 2 || weapon->silentShots) return false;
    if (targetIsLeanObject()) {
        targetEyeHeight = 0;
        pursueTarget = true;
    } else {
        targetPlayerBody();
    }
    timeout = now() + kAlertSeconds;
    heardPlayer = true;
    if (NpcTraceSink* sink = traceSink()) sink->heard(gameObject(), NpcHearing::GunFire, playerBody());
    return true;
}

void AI::followLeaning(float d) {
    const float lean = std::abs(playerMotor->leanAmt);
    const bool alerted = now() - attackedTime < kAlertSeconds || heardPlayer;
    if (d > 2 && lean > 0.1f && targetIsPlayerBody() && alerted && leanObject()) {
        target = leanObject();
        targetEyeHeight = 0;
    }
    if ((d < 2 || lean < 0.1f) && targetIsLeanObject()) {
        target = playerBody();
        targetEyeHeight = playerChestHeight();
    }
}

void AI::measureTarget() {
    targetPos = target->position() + target->up() * targetEyeHeight;
    const Vec3 toTarget = targetPos - eyePosition();
    targetDistance = glm::length(toTarget);
    targetDirection = targetDistance > 0.00001f ? toTarget / targetDistance : vec::zero;
}

void AI::castSight() {
    hits.clear();
    sightBlocked = false;
    auto* physics = engine().findModule<Physics>();
    if (!physics) return;
    const float agentRadius = agent ? agent->radius() : 0.0f;
    const Vec3 eye = eyePosition();
    // A friendly NPC's sight is also blocked by the player (body capsule and lean collider).
    const LayerMask mask = friendlyToThePlayer() ? masks::kNpcSight.with(layers::kPlayer) : masks::kNpcSight;
    // The body is looked at with a fat sphere, the lean object with a thin one, other
    // targets with a plain ray. `hits` is reused from test to test.
    if (targetIsPlayerBody() || targetIsLeanObject()) {
        const float radius = agentRadius * (targetIsPlayerBody() ? 0.35f : 0.1f);
        if (radius > 0) {
            physics->sphereCastAll({.origin = eye,
                                    .radius = radius,
                                    .direction = targetDirection,
                                    .maxDistance = targetDistance,
                                    .mask = mask},
                                   hits);
            return;
        }
    }
    physics->raycastAll({.origin = eye, .direction = targetDirection, .maxDistance = targetDistance, .mask = mask},
                        hits);
}

bool AI::playerBehindUnnoticed() const {
    if (huntPlayer || timeout >= now() || now() - attackedTime <= kAlertSeconds) return false;
    const bool sprinting = playerMotor && playerMotor->sprintActive;
    if (!targetIsPlayerBody() || heardPlayer || sprinting) return false;
    const Vec3 toTarget = normalizedOrZero(targetPos - eyePosition());
    return glm::dot(toTarget, transform().forward()) < -0.45f;
}

bool AI::friendlyToThePlayer() const { return factionNum == 1 && !playerAttacked; }

void AI::walkSightHits() {
    const bool friendlyUnprovoked = friendlyToThePlayer();
    for (const RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        const Transform& t = hit.collider->transform();
        const bool onTarget = isSelfOrBelow(t, *target);
        if (!onTarget && !isSelfOrBelow(t, transform())) {
            sightBlocked = true;
            return;
        }
        if (friendlyUnprovoked && playerMotor &&
            (hit.collider == playerMotor->capsule.get() || hit.collider == playerMotor->leanCol.get())) {
            sightBlocked = true;
            return;
        }
        if (onTarget) {
            attackHit = hit;
            return;
        }
    }
}

void AI::listenToTargetAttacking() {
    if (!TargetAIComponent || huntPlayer) return;
    if (TargetAIComponent->attackTime <= now()) return;
    if (distance(transform().position(), target->position()) >= listenRange) return;
    timeout = now() + kAlertSeconds;
    if (NpcTraceSink* sink = traceSink(); sink && !heardTarget)
        sink->heard(gameObject(), NpcHearing::TargetAttacking, target.get());
    heardTarget = true;
}

// ---------------------------------------------------------------------------------
// Target choice through the registry

void AI::runClosestTargetQuery() {
    if (!NPCRegistryComponent) return;
    NPCRegistryComponent->findClosestTarget(gameObject(), *this, transform().position(), attackRangeAmt, factionNum);
}

void AI::npcSetTarget(Transform* newTarget, NpcBrainLink* targetBrain, float newTargetEyeHeight) {
    target = newTarget;
    TargetAIComponent = targetBrain ? dynamic_cast<AI*>(targetBrain) : nullptr;
    targetEyeHeight = newTargetEyeHeight;
    if (NpcTraceSink* sink = traceSink()) sink->target(gameObject(), target.get());
}

}  // namespace duskfall
