/*
 * Binds the world component classes to the strings by which the registry knows them. The strings
 * equal the C++ class names but are separate literals: renaming a class leaves scene files valid,
 * while changing a string breaks those that use it. A new component needs its include and a line
 * here.
 */
#include "game/world/world_registry.h"

#include "game/world/ammopickupmore.h"
#include "game/world/bloodspl.h"
#include "game/world/breakable_object.h"
#include "game/world/explosive_object.h"
#include "game/world/fade.h"
#include "game/world/mesh_exploder.h"
#include "game/world/mesh_explosion.h"
#include "game/world/nightvision.h"
#include "game/world/opencommode.h"
#include "game/world/opendoor.h"
#include "platform/core/reflection.h"

namespace duskfall {

void registerWorldComponents(ComponentRegistry& registry) {
    registry.add<ExplosiveObject>("ExplosiveObject");
    registry.add<BreakableObject>("BreakableObject");
    registry.add<MeshExploder>("MeshExploder");
    registry.add<MeshExplosion>("MeshExplosion");
    registry.add<Fade>("Fade");
    registry.add<bloodspl>("bloodspl");
    registry.add<opencommode>("opencommode");
    registry.add<opendoor>("opendoor");
    registry.add<Ammopickupmore>("Ammopickupmore");
    registry.add<nightvision>("nightvision");
}

}  // namespace duskfall
