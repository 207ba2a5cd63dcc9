#pragma once
// The component classes of game/enemies under their scene-file names: the NPC brain,
// NPC damage and hit zones, the scripted NPC helpers and the spawner.

namespace duskfall {

class ComponentRegistry;

/// Adds the enemy components under their scene names.
void registerEnemyComponents(ComponentRegistry& registry);

}  // namespace duskfall
