#pragma once
// The component classes of the game and the platform, as one registry.

#include <memory>

#include "platform/core/reflection.h"

namespace duskfall {

/// Adds the game's component classes.
void registerGameComponents(ComponentRegistry& registry);
/// Platform and game classes together, built once.
std::shared_ptr<const ComponentRegistry> gameRegistry();

}  // namespace duskfall
