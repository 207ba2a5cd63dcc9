/*
 * Fills one component registry with the platform's classes and then the game's, area by area, and
 * hands that finished registry out shared and read-only.
 */
#include "game/game_registry.h"

#include "game/enemies/enemies_registry.h"
#include "game/frontend/frontend_registry.h"
#include "game/host/host_registry.h"
#include "game/level/level_registry.h"
#include "game/world/world_registry.h"
#include "platform/platform_registry.h"

namespace duskfall {

void registerGameComponents(ComponentRegistry& registry) {
    registerLevelComponents(registry);
    registerEnemyComponents(registry);
    registerHostComponents(registry);
    registerWorldComponents(registry);
    registerFrontendComponents(registry);
}

std::shared_ptr<const ComponentRegistry> gameRegistry() {
    // A function-local static: the lambda runs on the first call only, and threads arriving
    // meanwhile wait for it to finish.
    static const std::shared_ptr<const ComponentRegistry> registry = [] {
        auto r = std::make_shared<ComponentRegistry>();
        registerPlatformComponents(*r);
        registerGameComponents(*r);
        return r;
    }();
    return registry;
}

}  // namespace duskfall
