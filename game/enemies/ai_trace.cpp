// AI decision reports: what the brain tells the engine's NpcTrace listener at each
// behaviour tick and sight test. Only reached when a listener is set (ai.h).

#include "game/enemies/ai.h"

namespace duskfall {

void AI::reportTick(NpcTraceSink& sink, NpcBehaviour behaviour) {
    sink.behaviour(gameObject(), behaviour);
    sink.target(gameObject(), target.get());
}

void AI::reportSight(NpcTraceSink& sink, NpcSight sight) {
    sink.sight(gameObject(), sight, target.get(), sight == NpcSight::NoTarget ? 0.0f : targetDistance);
    sink.target(gameObject(), target.get());
}

}  // namespace duskfall
