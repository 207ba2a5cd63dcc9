#include "platform/fpskit/fpskit_registry.h"
#include "platform/physics/physics_registry.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

// The kit's classes and the physics shapes its test levels are made of; the fakes of
// kit_fixture.h are added in code and need no names.
void registerSuiteComponents(ComponentRegistry& registry) {
    registerPhysicsComponents(registry);
    registerFpsKitComponents(registry);
}

}  // namespace duskfall::test
