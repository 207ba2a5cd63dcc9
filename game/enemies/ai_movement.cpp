// AI movement: travel on the navigation mesh, the animation and footstep interval for
// a speed, and the patrol route.
//
// While a shot is in progress (`attackFinished` false) the NPC stands: travel and
// search refuse to move it until the shot is over.

#include "game/enemies/ai.h"

#include "game/enemies/character_damage.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/nav/nav_mesh_agent.h"

namespace duskfall {

// Checks run in order: a shot in progress blocks everything, a lost target resets state, and only
// then are hunters excluded, so a hunter still gets that reset.
void AI::SearchTarget(Vec3 position) {
    (void)position;  // the target's own position is used
    if (!attackFinished) return;
    // Any other kind of target, such as an NPC whose brain is off, ends the search; `target`
    // itself stays set.
    if (!target || (!targetIsPlayerBody() && !targetIsLeanObject() && !targetIsLiveNpc())) {
        timeout = 0;
        damaged = false;
        return;
    }
    if (huntPlayer) return;
    speedAmt = walkSpeed;
    TravelToPoint(target->position());
}

void AI::TravelToPoint(Vec3 point) {
    if (!attackFinished || !agent) return;
    const bool accepted = agent->setDestination(point);
    if (NpcTraceSink* sink = traceSink()) sink->pathRequest(gameObject(), point, accepted);
    // The destination is already handed over here, but a golf cart or a downed NPC keeps its
    // stopped flag, speed and animation as they were.
    if (golfcar || isDown()) return;
    // Undoes `stopAgent`, which leaves the agent stopped until the next accepted call of this
    // method.
    agent->setStopped(false);
    agent->setSpeed(speedAmt);
    SetSpeed(speedAmt);
}

// An NPC without a damage component counts as neither down nor crawling.
bool AI::isDown() const { return CharacterDamageComponent && CharacterDamageComponent->down; }

bool AI::isCrawling() const { return CharacterDamageComponent && CharacterDamageComponent->crawling; }

bool AI::npcIsDown() const { return isDown(); }

void AI::stopAgent() {
    if (agent) agent->setStopped(true);
}

void AI::SetSpeed(float speed) {
    const bool hasPath = agent && agent->hasPath();
    if (useAnimator) {
        setAnimatorGait(speed, hasPath);
        return;
    }
    // The comparison is strict because `SearchTarget` commands exactly `walkSpeed`: with
    // `walkSpeed` 1, a speed of 6 runs, 1 walks and 0 idles.
    if (speed > walkSpeed) {
        playGait(fireAnimName4);
        if (AnimatorComponent) AnimatorComponent->setBool("Run", true);
        stepInterval = runStepTime;
    } else if (speed > 0) {
        playGait(fireAnimName3);
        if (AnimatorComponent) AnimatorComponent->setBool(fireAnimName4, true);
        stepInterval = walkStepTime;
    } else {
        if (AnimationComponent) AnimationComponent->crossFade(fireAnimName2);
        if (AnimatorComponent) AnimatorComponent->setBool(fireAnimName4, false);
        stepInterval = -1;
    }
}

void AI::playGait(const std::string& clip) {
    if (!AnimationComponent) return;
    // Crawling replaces both the walk and the run clip; the footstep interval still follows the
    // speed.
    if (isCrawling()) AnimationComponent->play("crawling");
    else AnimationComponent->crossFade(clip);
}

// Unlike the clip branch of `SetSpeed`, a positive speed without a path ends in the last branch,
// so the NPC does not step on the spot.
void AI::setAnimatorGait(float speed, bool hasPath) {
    Animator* a = AnimatorComponent.get();
    if (speed > walkSpeed && hasPath) {
        if (a) {
            a->setBool("Attacking", false);
            a->setBool("Run", true);
            a->setBool("Walk", false);
            a->setBool("Idle", false);
        }
        stepInterval = runStepTime;
    } else if (speed > 0 && hasPath) {
        if (a) {
            a->setBool("Attacking", false);
            a->setBool("Walk", true);
            a->setBool("Idle", false);
            a->setBool("Run", false);
        }
        stepInterval = walkStepTime;
    } else {
        if (a) {
            // Idle waits until the attack window has passed: a shot that sets `attackTime` to 12
            // keeps "Idle" false at 11 and allows it at 12.1.
            if (attackFinished && attackTime < now()) {
                a->setBool("Idle", true);
                a->setBool("Attacking", false);
            } else {
                a->setBool("Idle", false);
            }
            a->setBool("Walk", false);
            a->setBool("Run", false);
        }
        stepInterval = -1;
    }
}

// ---------------------------------------------------------------------------------
// Patrol route

int AI::waypointCount() const { return waypointGroup ? waypointGroup->childCount() : 0; }

int AI::waypointIndex(const Transform* point) const {
    const int n = waypointCount();
    for (int i = 0; i < n; ++i)
        if (waypointGroup->child(i) == point) return i;
    return -1;
}

// Reverses at the ends without repeating them: three points give 0, 1, 2, 1, 0, 1.
Transform* AI::PickNextWaypoint(Transform* current, int index) {
    (void)current;  // the index says where the NPC is
    const int count = waypointCount();
    // The reversals below read `count - 2` and child 1, so they need at least two points.
    if (count < 2) return count == 1 ? waypointGroup->child(0) : nullptr;
    if (!countBackwards) {
        // An index of -1 from `waypointIndex`, for a point outside the route, becomes 0 and starts
        // at the first point.
        if (index < count - 1) return waypointGroup->child(std::max(index + 1, 0));
        countBackwards = true;
        return waypointGroup->child(count - 2);
    }
    if (index > 0) return waypointGroup->child(std::min(index - 1, count - 1));
    countBackwards = false;
    return waypointGroup->child(1);
}

// ---------------------------------------------------------------------------------
// Clips

std::string AI::FindFirstAnimationContaining(Animation* animation, std::string_view keyword) {
    if (!animation) return {};
    // The component's own order decides between several matches: "run_shoot" listed before "shoot"
    // wins for the keyword "shoot".
    for (AnimationState* s : animation->states())
        if (s->name().find(keyword) != std::string::npos) return s->name();
    return {};
}

}  // namespace duskfall
