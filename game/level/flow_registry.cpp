/*
 * Ties the level-flow component classes to the names that scene files use for them.
 */
#include "game/level/flow_registry.h"

#include "game/enemies/npc_spawner.h"
#include "game/level/activatenext.h"
#include "game/level/final.h"
#include "game/level/levels.h"
#include "game/level/loading.h"
#include "game/level/waitevent.h"
#include "game/level/warmup_text.h"
#include "game/level/wave_manager.h"
#include "game/level/wave_text.h"

namespace duskfall {

// The string is what a scene refers to, so renaming a class must leave its string as it is;
// `waitevent` and `activatenext` are lower case there too.
void registerFlowComponents(ComponentRegistry& registry) {
    registry.add<NPCSpawner>("NPCSpawner");
    registry.add<WaveManager>("WaveManager");
    registry.add<WaveText>("WaveText");
    registry.add<WarmupText>("WarmupText");
    registry.add<Loading>("Loading");
    registry.add<Levels>("Levels");
    registry.add<waitevent>("waitevent");
    registry.add<Final>("Final");
    registry.add<activatenext>("activatenext");
}

}  // namespace duskfall
