#pragma once
// The platform's own component classes (physics, navigation, UI, media, the kits),
// under the names scene files use.

#include <memory>

#include "platform/core/reflection.h"

namespace duskfall {

/// Adds every platform component class to `registry`.
void registerPlatformComponents(ComponentRegistry& registry);
/// The platform's classes alone, built once.
std::shared_ptr<const ComponentRegistry> platformRegistry();

class Engine;
/// Installs the services a level needs into `engine`: physics and navigation (each
/// once). Call before the first scene loads, so its colliders and agents join them.
void installPlatformModules(Engine& engine);

}  // namespace duskfall
