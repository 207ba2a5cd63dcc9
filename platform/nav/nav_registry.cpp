#include "platform/nav/nav_registry.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"

namespace duskfall {

void registerNavComponents(ComponentRegistry& registry) { registry.add<NavMeshAgent>("NavMeshAgent"); }

void installNavigation(Engine& engine) {
    if (engine.findModule<Navigation>()) return;
    engine.addModule(std::make_unique<Navigation>(engine));
    // Agents enabled before the module existed join now (off the mesh until a bake).
    for (NavMeshAgent* agent : engine.findAll<NavMeshAgent>())
        if (agent->isActiveAndEnabled()) agent->onEnable();
}

}  // namespace duskfall
