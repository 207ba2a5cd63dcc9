#include "platform/media/media_registry.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

// The media suite's scenes name sound and animation components only.
void registerSuiteComponents(ComponentRegistry& registry) { registerMediaComponents(registry); }

}  // namespace duskfall::test
