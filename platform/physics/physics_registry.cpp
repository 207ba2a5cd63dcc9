/*
 * Ties the physics components to their registered names and plugs one Physics module into an
 * engine, then runs onEnable again on components that were already active, so that they join the
 * new world.
 */
#include "platform/physics/physics_registry.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace duskfall {

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<Rigidbody>("Rigidbody");
}

void installPhysics(Engine& engine) {
    // An engine that already has the module keeps it, so a repeated call neither replaces the
    // world nor enables the components a second time.
    if (engine.findModule<Physics>()) return;
    engine.addModule(std::make_unique<Physics>(engine));
    // Bodies first, so that colliders enabled before find their body at the first step.
    for (Rigidbody* body : engine.findAll<Rigidbody>())
        if (body->isActiveAndEnabled()) body->onEnable();
    for (Collider* collider : engine.findAll<Collider>())
        if (collider->isActiveAndEnabled()) collider->onEnable();
}

}  // namespace duskfall
