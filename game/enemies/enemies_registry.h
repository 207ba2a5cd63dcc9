#pragma once
// The component classes of the enemies: the NPC brain and what belongs to it.

namespace duskfall {

class ComponentRegistry;

/// Adds the enemy components under their scene names.
void registerEnemyComponents(ComponentRegistry& registry);

}  // namespace duskfall
