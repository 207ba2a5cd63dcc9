/*
 * Gathers the component classes of the platform's parts into one registry and installs the physics
 * and navigation services into an engine. The two are separate: registering touches no engine.
 */
#include "platform/platform_registry.h"

#include "platform/fpskit/fpskit_registry.h"
#include "platform/media/media_registry.h"
#include "platform/nav/nav_registry.h"
#include "platform/physics/physics_registry.h"
#include "platform/touch/touch_registry.h"
#include "platform/ui/ui_registry.h"

namespace duskfall {

void registerPlatformComponents(ComponentRegistry& registry) {
    registerPhysicsComponents(registry);
    registerNavComponents(registry);
    registerMediaComponents(registry);
    registerUiComponents(registry);
    registerFpsKitComponents(registry);
    registerTouchComponents(registry);
}

void installPlatformModules(Engine& engine) {
    installPhysics(engine);
    installNavigation(engine);
}

std::shared_ptr<const ComponentRegistry> platformRegistry() {
    // Type information only, the same for every engine: built once, never changed.
    static const std::shared_ptr<const ComponentRegistry> registry = [] {
        // The registry is filled while still mutable and shared as const afterwards. A
        // function-local static is initialised once, even if several threads make the first call
        // together.
        auto r = std::make_shared<ComponentRegistry>();
        registerPlatformComponents(*r);
        return r;
    }();
    return registry;
}

}  // namespace duskfall
