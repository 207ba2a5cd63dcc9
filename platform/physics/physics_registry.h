#pragma once
// Registration of the physics components under their scene names, and the helper that
// installs the Physics module into an engine.

namespace duskfall {

class ComponentRegistry;
class Engine;

/// Adds BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and Rigidbody.
void registerPhysicsComponents(ComponentRegistry& registry);
/// Adds a Physics module to the engine unless it has one already; colliders and bodies
/// enabled before are taken into the world.
void installPhysics(Engine& engine);

}  // namespace duskfall
