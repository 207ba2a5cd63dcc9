#include "platform/media/media_registry.h"
#include "platform/ui/ui_registry.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

// The UI suite's scenes name widgets, cameras and (on widget objects) audio sources.
void registerSuiteComponents(ComponentRegistry& registry) {
    registerUiComponents(registry);
    registerMediaComponents(registry);
}

}  // namespace duskfall::test
