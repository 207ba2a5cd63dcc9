#pragma once
// The component classes of game/level under their scene-file names: the objective
// tracker, the player state, the enemy-group filter and start points, the wave
// manager, loading and level screens, the result panel and the score displays.

namespace duskfall {

class ComponentRegistry;

/// Adds the level components under their scene names.
void registerLevelComponents(ComponentRegistry& registry);

}  // namespace duskfall
