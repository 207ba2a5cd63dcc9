// AI routines: the three top-level behaviours (StandWatch, Patrol, AttackTarget), the
// short actions they start (Shoot, RotateTowards), and the routines that run beside
// them for the NPC's whole life (footsteps, animation culling, health bar, Morva's
// object-breaking cycle), plus Morva's trigger reaction.
//
// Exactly one top-level behaviour runs at a time. StandWatch and Patrol run
// AttackTarget as a sub-step (co_await) and resume when it ends; Shoot runs inside
// AttackTarget the same way. Tick periods: StandWatch 1.3 s, Patrol and AttackTarget
// 0.3 s (chasers far from the player pause longer), culling and health bar 0.1 s.

#include "game/enemies/ai.h"

#include "game/enemies/character_damage.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/player_motor.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/image.h"

namespace duskfall {

namespace {

// StandWatch reaches its 1.3 s period by adding this to the one-second wait inside its pass.
constexpr float kTick = 0.3f;
/// Beyond this distance to the player the NPC's legacy animation is switched off.
constexpr float kCullDistance = 100;
/// Hit points the floating health bar shows as full.
constexpr float kLifebarFull = 100;

}  // namespace

// ---------------------------------------------------------------------------------
// Shared steps

bool AI::seesOrHearsSomething() const { return (target && targetVisible) || heardPlayer || heardTarget; }

// Halts the agent and shows an idle pose. With an animator, the idle flag is raised only when no
// attack is running and attackTime has passed, so the firing pose is not cut short; the walk and
// run flags are cleared in any case. On the legacy path idleFlag is not used.
void AI::stopAndIdle(std::string_view idleFlag) {
    speedAmt = 0;
    stopAgent();
    SetSpeed(0);
    if (useAnimator) {
        if (!AnimatorComponent) return;
        if (attackFinished && attackTime < now()) AnimatorComponent->setBool(idleFlag, true);
        AnimatorComponent->setBool("Walk", false);
        AnimatorComponent->setBool("Run", false);
    } else if (AnimationComponent) {
        AnimationComponent->crossFade(fireAnimName2, 0.3f);
    }
}

// Must run before CanSeeTarget and the registry query, as both read attackRangeAmt. For six
// seconds after a hit the range is six times as large: an attackRange of 20 becomes 120. The loop
// of AttackTarget does not refresh it.
void AI::rangeAndContactUpkeep() {
    attackRangeAmt = now() - attackedTime < 6 ? attackRange * 6 : attackRange;
    // The collision pairs are switched off once. While the player or its capsule is absent the
    // flag stays false, so a later pass tries again.
    if (collisionState) return;
    if (!playerObj || !playerObj->activeInHierarchy() || !playerMotor || !playerMotor->capsule) return;
    if (auto* physics = engine().findModule<Physics>())
        for (const Ref<Collider>& c : colliders)
            if (c) physics->ignoreCollision(*c, *playerMotor->capsule);
    collisionState = true;
}

// Picks stop, walk or run by distance. With pickNextDestDist 2 the NPC stands within 2 units and
// runs beyond 4. In between it keeps its present speed until two seconds after the last run, then
// walks, so that it does not flip between gaits at the border.
void AI::followPlayerStep(std::string_view idleFlag) {
    if (!playerTransform) return;
    const Vec3 playerPos = playerTransform->position();
    const float d = distance(transform().position(), playerPos);
    if (d <= pickNextDestDist) {
        stopAndIdle(idleFlag);
        return;
    }
    if (d > 2 * pickNextDestDist) {
        speedAmt = runSpeed;
        lastRunTime = now();
    } else if (now() - lastRunTime > 2) {
        speedAmt = walkSpeed;
    }
    TravelToPoint(playerPos);
}

// ---------------------------------------------------------------------------------
// StandWatch: the idle sentry

Routine AI::StandWatch() {
    for (;;) {
        // A hunting NPC leaves the sentry loop for good: the routine ends after SpawnNPC instead
        // of looping on.
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        traceTick(NpcBehaviour::StandWatch);
        rangeAndContactUpkeep();
        CanSeeTarget();
        // This pause is the sentry's reaction time: what CanSeeTarget found is acted on a second
        // later.
        co_await wait(1.0);

        if (seesOrHearsSomething()) {
            co_await AttackTarget();
            traceTick(NpcBehaviour::StandWatch);
        } else {
            // Asked only when nothing is sensed. A target set by the query still has to pass
            // CanSeeTarget in the next pass before it counts as seen.
            runClosestTargetQuery();
        }

        // Shoot sets attackTime two seconds ahead, so the NPC holds its place for that long after
        // a shot.
        if (attackTime < now()) {
            if (!followPlayer || orderedMove) returnToStartPosition();
            else followPlayerStep("Idle");
        }
        co_await wait(kTick);
    }
}

// startPosition is the NPC's post, which Patrol moves to the last waypoint when a route ends. An
// ordered NPC runs to it, others walk, and within pickNextDestDist the NPC stands idle.
void AI::returnToStartPosition() {
    if (distance(transform().position(), startPosition) > pickNextDestDist) {
        speedAmt = orderedMove ? runSpeed : walkSpeed;
        TravelToPoint(startPosition);
        return;
    }
    stopAndIdle("Idle");
}

// ---------------------------------------------------------------------------------
// Patrol: walks the waypoint route

Routine AI::Patrol() {
    for (;;) {
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        // Without a route the NPC becomes a sentry. The co_return must follow the start directly,
        // or two top-level behaviours would run at once.
        if (!curWayPoint || !waypointGroup) {
            startRoutine("StandWatch", StandWatch());
            co_return;
        }
        traceTick(NpcBehaviour::Patrol);
        // The position is copied before curWayPoint may move on. In the pass of arrival the NPC is
        // therefore still sent to the old point, and it heads for the new one in the next pass.
        const Vec3 waypoint = curWayPoint->position();
        const float d = distance(transform().position(), waypoint);
        const int index = waypointIndex(curWayPoint.get());
        const bool arrived = d <= pickNextDestDist;

        // The route ends at its last point when patrolOnce is set, index 3 of 4 for example, or at
        // once when it has a single point. Moving startPosition here keeps StandWatch from walking
        // the NPC back to its former post.
        if (arrived && ((patrolOnce && index == waypointCount() - 1) || waypointCount() == 1)) {
            speedAmt = 0;
            startPosition = waypoint;
            startRoutine("StandWatch", StandWatch());
            co_return;
        }
        if (arrived && !(patrolOnce && index == waypointCount() - 1)) {
            curWayPoint = PickNextWaypoint(curWayPoint.get(), index);
            if (spawned) walkOnPatrol = true;  // it ran to its first point
        }

        rangeAndContactUpkeep();
        CanSeeTarget();
        if (seesOrHearsSomething()) {
            co_await AttackTarget();
            traceTick(NpcBehaviour::Patrol);
            co_await wait(kTick);
            // Starts the pass afresh, because the waypoint, distance and index were read before a
            // hunt that may have led the NPC far away.
            continue;
        }
        runClosestTargetQuery();
        if (attackTime < now()) {
            // Following without an order tails the player. Neither flag, or both together, means
            // walking the route. An order without following leads to startPosition, where the NPC
            // turns into a sentry.
            if (!orderedMove && followPlayer) {
                followPlayerStep(fireAnimName2);
            } else if (!orderedMove || followPlayer) {
                speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
                TravelToPoint(waypoint);
            } else if (distance(transform().position(), startPosition) > pickNextDestDist) {
                speedAmt = walkSpeed;
                TravelToPoint(startPosition);
            } else {
                stopAndIdle(fireAnimName2);
                startRoutine("StandWatch", StandWatch());
                co_return;
            }
        }
        co_await wait(kTick);
    }
}

// ---------------------------------------------------------------------------------
// AttackTarget: chase, face and shoot one target

Routine AI::AttackTarget() {
    // The loop ends, and the waiting StandWatch or Patrol resumes, when the target is gone, out of
    // range or given up.
    for (;;) {
        if (time().timeSinceSceneLoad() < 1) co_await wait(1.0);
        traceTick(NpcBehaviour::Hunt);
        if (!target || (TargetAIComponent && !TargetAIComponent->enabled() && !huntPlayer)) {
            forgetHunt();
            co_return;
        }
        playAlertOnce();
        // Measured between the two origins, unlike targetDistance, which CanSeeTarget takes from
        // the eye to the aimed height.
        const float dist = distance(transform().position(), target->position());

        // A hunter is set on the player again in each pass and skips the range test below, so
        // distance does not end its chase.
        if (huntPlayer) {
            if (playerTransform) {
                targetPlayerBody();
                speedAmt = walkSpeed;
                TravelToPoint(playerTransform->position());
            }
        } else {
            if (heardPlayer && (targetIsPlayerBody() || targetIsLeanObject())) {
                speedAmt = walkSpeed;
                SearchTarget();
            }
            if (heardTarget) {
                speedAmt = walkSpeed;
                SearchTarget();
            }
            // Drops just the target. If a heard flag is still set and no new target comes, the
            // caller enters this routine again and the null target leads to forgetHunt, which
            // clears the flags.
            if (dist > attackRangeAmt) {
                target = nullptr;
                speedAmt = walkSpeed;
                co_return;
            }
        }

        // faceTarget turns to this point and aimAngle measures against it, so it has to be fresh
        // before either is called.
        if (pursueTarget && leanObject()) lastVisibleTargetPosition = leanObject()->position();
        else if (target) lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
        CanSeeTarget();

        // An NPC with golfcar set neither searches nor fires. Once the spawn grace time is over
        // CanSeeTarget clears its target, so the next pass ends the hunt.
        if (!golfcar) {
            if (targetVisible) {
                // Keeps the hunt alive for six seconds after the last sight: a target last seen at
                // 40 s is given up in the first pass after 46 s, unless a noise extends the time.
                timeout = now() + 6;
                if (dist > shootRange) {
                    if (!huntPlayer) {
                        // targetDistance100 is the distance to the player, not to the target. At
                        // 60 units the pass takes 1.3 s, at 40 units 0.8 s, so distant fights
                        // search for paths less often.
                        if (targetDistance100 > 50) co_await wait(1.0);
                        else if (targetDistance100 > 30) co_await wait(0.5);
                        SearchTarget();
                    }
                } else {
                    faceTarget();
                }
                // Aim check.
                speedAmt = walkSpeed;
                if (dist < shootRange && aimAngle() < shootAngle) {
                    if (attackFinished) {
                        // The loop stands still until the attack is over, so two attacks of one
                        // hunt cannot overlap.
                        co_await Shoot();
                        traceTick(NpcBehaviour::Hunt);
                    } else {
                        speedAmt = 0;
                        SetSpeed(0);
                        stopAgent();
                    }
                }
            } else if (!huntPlayer && attackFinished) {
                // Out of sight, the NPC searches until timeout runs out and then gives up.
                if (timeout > now()) {
                    speedAmt = walkSpeed;
                    SetSpeed(walkSpeed);
                    SearchTarget();
                } else {
                    giveUpTarget();
                    co_return;
                }
            }
        }
        co_await wait(kTick);
    }
}

// Called when the target or its brain is gone. A zero timeout ends the alert at once, and clearing
// damaged lets CharacterDamage::turnOnAttacker choose a new attacker again.
void AI::forgetHunt() {
    TargetAIComponent = nullptr;
    timeout = 0;
    heardPlayer = false;
    heardTarget = false;
    damaged = false;
}

// Unlike forgetHunt this clears alertTaunt, so the next hunt opens with an alert sound again. The
// timeout needs no reset, since it has already run out here.
void AI::giveUpTarget() {
    heardPlayer = false;
    heardTarget = false;
    alertTaunt = false;
    speedAmt = 0;
    SetSpeed(0);
    stopAgent();
    target = nullptr;
}

void AI::playAlertOnce() {
    // With no clips the flag stays unset. With clips but no vocalFx the alert still counts as
    // played.
    if (alertTaunt || alertSnds.empty()) return;
    if (vocalFx) {
        vocalFx->setVolume(alertVol);
        vocalFx->setPitch(random().range(0.94f, 1.0f));
        vocalFx->setSpatialBlend(1);
        if (const AssetRef<AudioClip>& clip = pickOne(alertSnds)) vocalFx->playOneShot(clip);
    }
    lastTauntTime = now();
    alertTaunt = true;
}

// The list must not be empty. The upper bound of the integer draw is exclusive, so three clips
// give 0 to 2. The result refers into the list and is valid only while the list is unchanged.
const AssetRef<AudioClip>& AI::pickOne(const std::vector<AssetRef<AudioClip>>& clips) {
    return clips[static_cast<std::size_t>(random().range(0, static_cast<int>(clips.size())))];
}

void AI::faceTarget() {
    if (!turning && !isDown()) {
        // An earlier turn may still be in its opening wait, when turning is not yet true. It has
        // to be stopped, or two routines would write the rotation at once.
        stopRoutine("RotateTowards");
        startRoutine("RotateTowards", RotateTowards(lastVisibleTargetPosition, 20, 2, true));
    }
    speedAmt = 0;
    SetSpeed(0);
    if (agent) agent->setSpeed(0);
}

// Angle in degrees between the NPC's forward and the target, with the target's height left out.
// Forward (0, 0, 1) and an offset of (3, 0, 3) give a cosine of 0.707 and so 45 degrees. A target
// straight above or below counts as 0, that is, aimed at.
float AI::aimAngle() const {
    const Vec3 forward = transform().forward();
    Vec3 toTarget = lastVisibleTargetPosition - (transform().position() + transform().up() * eyeHeight);
    toTarget.y = 0;
    const float lengths = glm::length(forward) * glm::length(toTarget);
    if (lengths < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos yields NaN and the comparison with
    // shootAngle would fail.
    const float cosine = std::clamp(glm::dot(forward, toTarget) / lengths, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

// ---------------------------------------------------------------------------------
// Shoot: one attack

Routine AI::Shoot() {
    traceTick(NpcBehaviour::Attack);
    // Stays false until the recovery wait is over. AttackTarget and stopAndIdle read it to leave a
    // running attack alone.
    attackFinished = false;
    playShootAnimation();
    speedAmt = 0;
    SetSpeed(0);
    stopAgent();
    co_await wait(delayShootTime);

    // With brian set the NPC goes through the whole attack, waits included, but nothing is fired.
    if (!brian && NPCAttackComponent) NPCAttackComponent->fire();
    if (cancelAttackTaunt && vocalFx) vocalFx->stop();
    // Besides holding StandWatch and Patrol in place, this makes the NPC audible:
    // listenToTargetAttacking takes an attackTime in the future as a sign of firing.
    attackTime = now() + 2;

    if (useAnimator) {
        // With a delayShootTime of 0.2 and a shotDuration of 0.5, the recovery lasts 0.7 to 1.45
        // s.
        co_await wait(delayShootTime + random().range(shotDuration, shotDuration + 0.75f));
    } else {
        co_await wait(shootClipLength() + delayShootTime + random().range(shotDuration, shotDuration + randShotDelay));
        // playShootAnimation raises this flag on the legacy path too if an animator is present, so
        // it has to be lowered here.
        if (AnimatorComponent) AnimatorComponent->setBool(fireAnimName1, false);
    }
    attackFinished = true;
    if (useAnimator && AnimatorComponent) AnimatorComponent->setBool("Attacking", false);
}

void AI::playShootAnimation() {
    if (useAnimator) {
        if (!AnimatorComponent) return;
        AnimatorComponent->setBool("Idle", false);
        AnimatorComponent->setBool("Walk", false);
        AnimatorComponent->setBool("Run", false);
        AnimatorComponent->setBool("Attacking", true);
        return;
    }
    if (AnimationComponent && !isDown()) {
        if (isCrawling()) AnimationComponent->play("crawlingattack");
        // During a jump the firing clip is not faded in, so the jump's clip goes on.
        const bool jumping = CharacterDamageComponent && CharacterDamageComponent->jumping1;
        if (!jumping) AnimationComponent->crossFade(fireAnimName1, 0.3f);
    }
    if (AnimatorComponent) AnimatorComponent->setBool(fireAnimName1, true);
}

// Yields 0 without a legacy animation or a clip of that name; Shoot then waits for its delays
// alone.
float AI::shootClipLength() const {
    if (!AnimationComponent) return 0;
    const AnimationState* s = static_cast<const Animation&>(*AnimationComponent).state(fireAnimName1);
    return s ? static_cast<float>(s->length()) : 0.0f;
}

// ---------------------------------------------------------------------------------
// RotateTowards: turn on the spot

Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    // The time limit counts from here, so the opening wait and the pauses between steps use up
    // part of turnTimer.
    const float begin = now();
    co_await wait(0.1);
    SetSpeed(0);
    stopAgent();
    for (;;) {
        if (now() - begin > turnTimer || cancelRotate) break;
        co_await wait(0.1);
        turning = true;
        if (pursueTarget && leanObject()) position = leanObject()->position();
        else if (attacking && target && (targetIsPlayerBody() || targetIsLiveNpc()))
            lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
        else lastVisibleTargetPosition = position;

        const Vec3 here = transform().position();
        const float dx = lastVisibleTargetPosition.x - here.x;
        const float dz = lastVisibleTargetPosition.z - here.z;
        // Only a point (almost) straight above or below ends the turn: a target lying
        // exactly along one world axis (dx or dz zero) still has a direction to face.
        if (dx * dx + dz * dz < 1e-10f) break;
        const Quat look = lookRotation(Vec3{dx, 0, dz});
        // Share of the remaining angle turned in this step. At a rotationSpeed of 20, a frame of
        // 0.02 s turns 0.4 of it. From 0.05 s on the cap applies, as a larger share would swing
        // past the target.
        const float step = std::min(1.0f, rotationSpeed * static_cast<float>(time().deltaTime()));
        const Quat turned = glm::slerp(transform().rotation(), look, step);
        // Keeps the yaw alone, so the NPC stays upright whatever pitch or roll the blend holds.
        transform().setRotation(eulerRotation(Vec3{0, eulerAngles(turned).y, 0}));
        co_await nextFrame();
    }
    // A routine stopped from outside never gets here, which is why faceTarget stops it only while
    // turning is false. Clearing cancelRotate keeps the next turn from ending at once.
    turning = false;
    cancelRotate = false;
}

// ---------------------------------------------------------------------------------
// Side routines

Routine AI::PlayFootSteps() {
    if (!initfoot) {
        co_await wait(1.0);
        initfoot = true;
    }
    for (;;) {
        co_await wait(1.0);
        // A stepInterval of zero or less mutes the steps while the loop keeps running. With 0.5 a
        // step sounds each 1.5 s.
        if (!footSteps.empty() && stepInterval > 0 && footstepsFx) {
            footstepsFx->setPitch(1);
            footstepsFx->setVolume(footStepVol);
            if (const AssetRef<AudioClip>& clip = pickOne(footSteps)) footstepsFx->playOneShot(clip);
        }
        co_await wait(stepInterval);  // a negative interval resumes next frame
    }
}

Routine AI::Delaydistance() {
    for (;;) {
        co_await wait(0.1);
        if (!playerTransform) continue;
        // Stored before the animation check, because AttackTarget needs it for its pauses even on
        // NPCs without a legacy animation.
        targetDistance100 = distance(transform().position(), playerTransform->position());
        if (!AnimationComponent) continue;
        const bool near = targetDistance100 < kCullDistance;
        // Acts only when the 100-unit border is crossed, so the settings are not written anew on
        // each tick.
        if (near == AnimationComponent->enabled()) continue;
        AnimationComponent->setEnabled(near);
        if (!swat && agent)
            agent->setObstacleAvoidanceType(near ? ObstacleAvoidanceType::LowQuality : ObstacleAvoidanceType::None);
    }
}

Routine AI::lifebar() {
    for (;;) {
        co_await wait(0.1);
        // Skips the tick rather than ending, so the bar starts to work once both parts are
        // present.
        if (!lifebarobj || !CharacterDamageComponent) continue;
        Transform& bar = lifebarobj->transform();
        const float hitPoints = CharacterDamageComponent->hitPoints;
        Image* fill = bar.childCount() >= 2 ? bar.child(1)->gameObject().getComponent<Image>() : nullptr;
        if (fill) fill->setFillAmount(hitPoints / kLifebarFull);
        if (playerTransform)
            for (int i = 0; i < std::min(2, bar.childCount()); ++i) bar.child(i)->lookAt(playerTransform->position());
        // In a death through dieFrom, stopBrain ends this routine first; hideHealthBar does the
        // same work there for Morva and swat NPCs.
        if (hitPoints <= 0) {
            if (fill) fill->setFillAmount(0);
            lifebarobj->setActive(false);
            co_return;
        }
    }
}

Routine AI::delayshootmorva() {
    for (;;) {
        // Arms onTriggerEnter again, which sets this flag on a contact. One object at most is
        // therefore broken per cycle.
        shootmorva = false;
        gameObject().setLayer(layers::kProps);
        // Without a wait between the two layer changes the second would overwrite the first before
        // anything could notice it.
        co_await wait(0.01);
        gameObject().setLayer(layers::kNpc);
        co_await wait(random().range(5, 11));  // whole seconds, 5 to 10
    }
}

// ---------------------------------------------------------------------------------
// Morva breaks the breakable objects it touches

void AI::onTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    // The flag is tested first and set below before the explosion starts, so further contacts in
    // the same cycle are ignored.
    if (!morva || shootmorva || !object.compareTag(tags::kUntagged)) return;
    Component* breakable = object.getComponent("BreakableObject");
    if (!breakable) return;
    shootmorva = true;
    target = &object.transform();
    lastVisibleTargetPosition = object.transform().position() + object.transform().up() * targetEyeHeight;
    Vec3 facing = lastVisibleTargetPosition - transform().position();
    facing.y = 0;
    // A zero vector has no direction to look in, so an object straight above or below leaves the
    // rotation as it is.
    if (glm::length(facing) > 1e-5f) transform().setRotation(lookRotation(facing));
    if (AnimationComponent) AnimationComponent->crossFade(fireAnimName1, 0.3f);
    // Component and method are both reached by name, so these strings must match the registered
    // ones exactly.
    engine().callMethod(*breakable, "StartExplosionMorva");
}

}  // namespace duskfall
