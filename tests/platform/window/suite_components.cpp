#include "platform/platform_registry.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

// The window suite's scenes use the platform's classes.
void registerSuiteComponents(ComponentRegistry& registry) { registerPlatformComponents(registry); }

}  // namespace duskfall::test
