/*
 * Gives access to the engine's trace object and turns the trace enums into fixed text. The names
 * are string literals, so callers may keep the pointers and must not free them.
 */
#include "platform/fpskit/npc_trace.h"

#include "platform/core/engine.h"

namespace duskfall {

NpcTrace& NpcTrace::of(Engine& engine) { return engine.processState<NpcTrace>(); }

const char* npcBehaviourName(NpcBehaviour behaviour) {
    switch (behaviour) {
        case NpcBehaviour::StandWatch: return "stand watch";
        case NpcBehaviour::Patrol: return "patrol";
        case NpcBehaviour::Hunt: return "hunt";
        case NpcBehaviour::Attack: return "attack";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

const char* npcSightName(NpcSight sight) {
    switch (sight) {
        case NpcSight::NoTarget: return "no target";
        case NpcSight::OutOfRange: return "out of range";
        case NpcSight::Behind: return "behind";
        case NpcSight::Blocked: return "blocked";
        case NpcSight::Visible: return "visible";
    }
    return "?";
}

const char* npcHearingName(NpcHearing hearing) {
    // Everything other than GunFire gets the second name, so a new enumerator needs its own case
    // here.
    return hearing == NpcHearing::GunFire ? "gunfire" : "target attacking";
}

}  // namespace duskfall
