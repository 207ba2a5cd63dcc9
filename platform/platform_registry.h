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

}  // namespace duskfall
