/*
 * Gives the test world's component registry the physics components first, then the navigation
 * ones.
 */
#include "platform/nav/nav_registry.h"
#include "platform/physics/physics_registry.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

void registerSuiteComponents(ComponentRegistry& registry) {
    registerPhysicsComponents(registry);
    registerNavComponents(registry);
}

}  // namespace duskfall::test
