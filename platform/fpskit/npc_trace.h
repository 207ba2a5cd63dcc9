#pragma once
// NpcTrace: where NPC brains report their decisions - behaviour changes, targets,
// sight and hearing, path requests, deaths - to whoever listens (the run trace of
// `sim --trace-ai`). One per engine, reached with `NpcTrace::of(engine)`; the listener
// is an `NpcTraceSink` set by the driver.
//
// Cost: a brain keeps a pointer to its engine's NpcTrace and tests `sink()` before
// each report, so with no sink set a report is one load and a branch: nothing is
// built, nothing allocated. Reports are plain data (the NPC's object, enums, points);
// a sink decides what to record and when (it may drop repeats).

#include "platform/core/math.h"

namespace duskfall {

class Engine;
class GameObject;
class Transform;

/// The brain's top-level behaviour (and the shot inside a hunt).
enum class NpcBehaviour { StandWatch, Patrol, Hunt, Attack };
/// What one sight test decided.
enum class NpcSight {
    NoTarget,    ///< nothing to look at (or the target was lost)
    OutOfRange,  ///< the target is beyond the sight range
    Behind,      ///< the player is behind an NPC that has not noticed them
    Blocked,     ///< something stands in the line of sight
    Visible,
};
/// What the brain heard.
enum class NpcHearing { GunFire, TargetAttacking };

const char* npcBehaviourName(NpcBehaviour behaviour);  ///< "stand watch", "patrol", "hunt", "attack"
const char* npcSightName(NpcSight sight);              ///< "no target", "out of range", "behind", "blocked", "visible"
const char* npcHearingName(NpcHearing hearing);        ///< "gunfire", "target attacking"

class NpcTraceSink {
public:
    virtual ~NpcTraceSink() = default;
    /// Said at every tick of a behaviour routine and when one starts.
    virtual void behaviour(const GameObject& npc, NpcBehaviour behaviour) = 0;
    /// The current target (null: none); said after each sight test and target choice.
    virtual void target(const GameObject& npc, const Transform* target) = 0;
    /// One sight test's result; `distance` to the target in metres (0 without one).
    virtual void sight(const GameObject& npc, NpcSight sight, const Transform* target, float distance) = 0;
    /// The brain began to hear `source` (the player's gun, an NPC's attack).
    virtual void heard(const GameObject& npc, NpcHearing what, const Transform* source) = 0;
    /// The brain asked its agent for a path to `destination`; `accepted` false when the
    /// agent refused (off the mesh, or no mesh point near the destination).
    virtual void pathRequest(const GameObject& npc, const Vec3& destination, bool accepted) = 0;
    /// The NPC died; `byPlayer` counts explosions as the player's.
    virtual void death(const GameObject& npc, bool byPlayer, bool explosion) = 0;
};

class NpcTrace {
public:
    static NpcTrace& of(Engine& engine);
    /// The listener, not owned; null switches reporting off.
    void setSink(NpcTraceSink* sink) { sink_ = sink; }
    NpcTraceSink* sink() const { return sink_; }

private:
    NpcTraceSink* sink_ = nullptr;
};

}  // namespace duskfall
