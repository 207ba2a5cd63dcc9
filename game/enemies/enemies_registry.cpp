#include "game/enemies/enemies_registry.h"

#include "game/enemies/ai.h"
#include "platform/core/reflection.h"

namespace duskfall {

void registerEnemyComponents(ComponentRegistry& registry) {
    registry.add<AI>("AI");
}

}  // namespace duskfall
