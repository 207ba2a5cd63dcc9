#pragma once
// Physics: the engine's physics service (Bullet behind this API). One per engine,
// installed with installPhysics(engine) and reached with engine.module<Physics>().
//
// What it offers: ray, sphere and line casts and overlap spheres with layer masks and
// a trigger policy; trigger enter events; rigid bodies; a 32x32 layer collision matrix
// and per-pair ignores; gravity; a fixed step.
//
// Order: the engine runs `fixedStep` after the components' fixedUpdate, in scaled
// time. Each step (1) reads the transforms of static colliders, triggers and kinematic
// bodies that moved since the last step (the engine lists the transforms written)
// and the poses game code gave dynamic bodies, (2) advances the world by the
// engine's fixedDeltaTime, (3) writes dynamic bodies' poses to their transforms,
// (4) sends trigger enter events. With autoSimulation off, nothing runs until
// `simulate` is called.
//
// Queries see the world as of the last fixed step, or of the frame's first query when
// no step ran yet that frame; a collider enabled since is seen at once. After moving
// objects by hand call `syncTransforms` to make a query see them in the same frame.
//
// Cost: the first-hit casts allocate nothing; the "all hits" forms fill a vector the
// caller passes (reuse it) and return hits nearest first, one per collider.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/math.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

class Collider;
class Engine;
class Rigidbody;

class Physics final : public EngineModule {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Queries.
    /// The nearest hit along the ray, or nothing.
    std::optional<RaycastHit> raycast(const RayQuery& query);
    /// Every collider the ray crosses, nearest first, into `hits` (cleared first).
    std::size_t raycastAll(const RayQuery& query, std::vector<RaycastHit>& hits);
    std::vector<RaycastHit> raycastAll(const RayQuery& query) { return collected(&Physics::raycastAll, query); }
    /// The nearest collider the swept sphere touches, or nothing.
    std::optional<RaycastHit> sphereCast(const SphereCastQuery& query);
    /// Every collider the swept sphere touches, nearest first, into `hits` (cleared first).
    std::size_t sphereCastAll(const SphereCastQuery& query, std::vector<RaycastHit>& hits);
    std::vector<RaycastHit> sphereCastAll(const SphereCastQuery& query) {
        return collected(&Physics::sphereCastAll, query);
    }
    /// The nearest hit on the segment from start to end, or nothing.
    std::optional<RaycastHit> linecast(const LinecastQuery& query);
    /// Every collider overlapping the sphere, in no set order, into `colliders` (cleared first).
    std::size_t overlapSphere(const OverlapSphereQuery& query, std::vector<Collider*>& colliders);
    std::vector<Collider*> overlapSphere(const OverlapSphereQuery& query) {
        return collected(&Physics::overlapSphere, query);
    }

    // Which colliders touch.
    /// Layers a and b (0..31) stop (or start again) touching and triggering each other.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    /// Two colliders stop (or start again) touching and triggering each other. The
    /// ignore is dropped when either collider is destroyed.
    void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool getIgnoreCollision(const Collider& a, const Collider& b) const;

    // Simulation.
    /// m/s², (0, -9.81, 0) by default.
    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& gravity);
    bool autoSimulation() const { return autoSimulation_; }
    void setAutoSimulation(bool on) { autoSimulation_ = on; }
    /// Advances the world by `dt` seconds now (steps 1-4 above).
    void simulate(double dt);
    /// Reads every collider's and kinematic body's transform now.
    void syncTransforms();
    /// Colliders in the world (enabled, on active objects).
    std::size_t colliderCount() const;

    // EngineModule.
    void fixedStep(double dt) override;

private:
    friend class Collider;
    friend class Rigidbody;
    struct World;

    // Called by the components.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderDestroyed(Collider& collider);
    void rebuildCollider(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void bodySettingsChanged(Rigidbody& body);
    Vec3 bodyVelocity(const Rigidbody& body, bool angular) const;
    void setBodyVelocity(Rigidbody& body, const Vec3& v, bool angular);
    void applyForce(Rigidbody& body, const Vec3& force, const Vec3* worldPoint, ForceMode mode, bool torque);
    void bodyBounds(const Rigidbody& body, Vec3& min, Vec3& max);
    bool bodySleeping(const Rigidbody& body) const;
    void wakeBody(Rigidbody& body);
    void sweepKinematic(Rigidbody& body);
    void prepareQuery();
    // Backend steps (physics_world.cpp, physics_step.cpp, physics_queries.cpp).
    void resolveStructure();
    /// The colliders under the transforms moved since the last sync, in join order.
    void collectMovedColliders();
    void rebuildBodyNow(detail::BodySlot& body);
    void writeBodyPoses();
    void applyDrag(float dt);
    void setKinematicVelocities(float dt);
    void sendTriggerEvents();
    std::optional<RaycastHit> castRay(const RayQuery& query, std::vector<RaycastHit>* all);
    std::optional<RaycastHit> sweepSphere(const SphereCastQuery& query, std::vector<RaycastHit>* all);
    /// The returning form of a query that fills the caller's vector.
    template <class Query, class Item>
    std::vector<Item> collected(std::size_t (Physics::*fill)(const Query&, std::vector<Item>&), const Query& query) {
        std::vector<Item> items;
        (this->*fill)(query, items);
        return items;
    }

    Engine& engine_;
    std::unique_ptr<World> world_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool autoSimulation_ = true;
    std::uint64_t lastSyncFrame_ = ~std::uint64_t{0};
};

}  // namespace duskfall
