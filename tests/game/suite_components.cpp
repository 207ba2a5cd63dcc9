#include "game/game_registry.h"
#include "platform/platform_registry.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

// Scenes of the game suites may name any platform or game class.
void registerSuiteComponents(ComponentRegistry& registry) {
    registerPlatformComponents(registry);
    registerGameComponents(registry);
}

}  // namespace duskfall::test
