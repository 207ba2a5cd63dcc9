#pragma once
// The navigation component classes under their scene-file names, and the helper that
// installs the Navigation module into an engine.

#include "platform/core/reflection.h"

namespace duskfall {

class Engine;

/// Adds NavMeshAgent.
void registerNavComponents(ComponentRegistry& registry);
/// Adds a Navigation module to the engine unless it has one already; agents enabled
/// before are taken into its crowd (off the mesh until a bake).
void installNavigation(Engine& engine);

}  // namespace duskfall
