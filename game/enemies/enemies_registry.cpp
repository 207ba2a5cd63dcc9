/*
 * Adds seven component classes to the caller's registry, pairing a C++ type with the string that
 * stands for it. AI and NPCSpawner are added here but not by registerDamageComponents, which
 * repeats the other five names and adds score displays instead.
 */
#include "game/enemies/enemies_registry.h"

#include "game/enemies/ai.h"
#include "game/enemies/brian_position.h"
#include "game/enemies/character_damage.h"
#include "game/enemies/edge_climb_trigger_activate.h"
#include "game/enemies/location_damage.h"
#include "game/enemies/npc_spawner.h"
#include "game/enemies/screamslow.h"
#include "platform/core/reflection.h"

namespace duskfall {

void registerEnemyComponents(ComponentRegistry& registry) {
    registry.add<AI>("AI");
    registry.add<CharacterDamage>("CharacterDamage");
    registry.add<LocationDamage>("LocationDamage");
    registry.add<BrianPosition>("BrianPosition");
    registry.add<Screamslow>("Screamslow");
    registry.add<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
    registry.add<NPCSpawner>("NPCSpawner");
}

}  // namespace duskfall
