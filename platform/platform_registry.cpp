#include "platform/platform_registry.h"

namespace duskfall {

void registerPlatformComponents(ComponentRegistry& registry) {
    (void)registry;
}

std::shared_ptr<const ComponentRegistry> platformRegistry() {
    // Type information only, the same for every engine: built once, never changed.
    static const std::shared_ptr<const ComponentRegistry> registry = [] {
        auto r = std::make_shared<ComponentRegistry>();
        registerPlatformComponents(*r);
        return r;
    }();
    return registry;
}

}  // namespace duskfall
