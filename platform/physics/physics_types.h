#pragma once
// The value types of the physics service: force modes, and the small query structs and
// their results. Layers, tags and layer masks are in layers.h.
//
// Queries are plain structs with safe defaults: every layer, triggers excluded, no
// distance limit. Fill the fields that matter with designated initializers:
//
//   physics.raycast({.origin = eye, .direction = forward, .maxDistance = 50,
//                    .mask = LayerMask::all().without(layers::kIgnoreRaycast)});
//
// Results point at live components; they are valid until the end of the frame (the
// engine frees destroyed components only then), so keep them no longer than that.

#include <limits>

#include "platform/core/math.h"
#include "platform/physics/layers.h"

namespace duskfall {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// How Rigidbody::addForce and addTorque read their vector.
enum class ForceMode {
    Force,           ///< newtons (N·m for torque), applied over the next fixed step; uses mass
    Acceleration,    ///< m/s² over the next fixed step; ignores mass
    Impulse,         ///< N·s, an instant change of momentum; uses mass
    VelocityChange,  ///< m/s, an instant change of velocity; ignores mass
};

/// Longest distance a query travels when it names none (metres).
inline constexpr float kMaxQueryDistance = 100000.0f;

/// One hit of a ray or sphere cast.
struct RaycastHit {
    Collider* collider = nullptr;
    /// World point of contact (for a sphere cast, on the surface that was touched).
    Vec3 point{0, 0, 0};
    /// World surface normal at `point`, unit length.
    Vec3 normal{0, 0, 0};
    /// Metres travelled from the origin until the hit.
    float distance = 0;

    /// The rigid body the collider belongs to, or nullptr for a static collider.
    Rigidbody* rigidbody() const;
    /// The collider's transform.
    Transform* transform() const;
};

/// A ray from `origin` along `direction` (normalised by the query; zero hits nothing).
struct RayQuery {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    float maxDistance = kMaxQueryDistance;  ///< metres
    LayerMask mask = LayerMask::all();
    QueryTriggers triggers = QueryTriggers::Ignore;
};

/// A sphere of `radius` swept from `origin` along `direction`. Colliders the sphere
/// already overlaps at the origin are not reported, as engines of this kind do.
struct SphereCastQuery {
    Vec3 origin{0, 0, 0};
    float radius = 0.5f;  ///< metres [Limit: > 0]
    Vec3 direction{0, 0, 1};
    float maxDistance = kMaxQueryDistance;  ///< metres
    LayerMask mask = LayerMask::all();
    QueryTriggers triggers = QueryTriggers::Ignore;
};

/// The segment from `start` to `end`.
struct LinecastQuery {
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    LayerMask mask = LayerMask::all();
    QueryTriggers triggers = QueryTriggers::Ignore;
};

/// Every collider that overlaps a sphere.
struct OverlapSphereQuery {
    Vec3 center{0, 0, 0};
    float radius = 0.5f;  ///< metres [Limit: >= 0]
    LayerMask mask = LayerMask::all();
    QueryTriggers triggers = QueryTriggers::Ignore;
};

namespace detail {
// The backend's records of a collider and of a rigid body (defined in physics_world.h).
struct ColliderSlot;
struct BodySlot;
}  // namespace detail

}  // namespace duskfall
