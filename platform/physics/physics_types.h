#pragma once
// The value types of the physics service: layer masks, the layers and tag the game
// gives a fixed meaning, force modes, and the small query structs and their results.
//
// Queries are plain structs with safe defaults: every layer, triggers excluded, no
// distance limit. Fill the fields that matter with designated initializers:
//
//   physics.raycast({.origin = eye, .direction = forward, .maxDistance = 50,
//                    .mask = LayerMask::all().without(layers::kIgnoreRaycast)});
//
// Results point at live components; they are valid until the end of the frame (the
// engine frees destroyed components only then), so keep them no longer than that.

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "platform/core/math.h"

namespace duskfall {

class Collider;
class Rigidbody;
class Transform;

/// Layers and the tag the game gives a fixed meaning.
namespace layers {
inline constexpr int kProps = 0;          ///< props and explosives (also the default layer)
inline constexpr int kIgnoreRaycast = 2;  ///< skipped by casts that leave it out of their mask
inline constexpr int kPlayer = 11;
inline constexpr int kNpc = 13;
inline constexpr int kCount = 32;
}  // namespace layers
/// The tag of the player's collider.
inline constexpr const char* kPlayerTag = "Player";

/// A set of layers 0..31, one bit each.
struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;

    constexpr LayerMask() = default;
    /// From raw bits, so that `1u << layers::kNpc` reads as a mask.
    constexpr LayerMask(std::uint32_t raw) : bits(raw) {}

    static constexpr LayerMask all() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask none() { return LayerMask(0u); }
    static constexpr LayerMask of(std::initializer_list<int> list) {
        std::uint32_t b = 0;
        for (int l : list) b |= bit(l);
        return LayerMask(b);
    }
    /// Every layer but "ignore raycast", what engines of this kind cast against by default.
    static constexpr LayerMask defaultRaycastLayers() { return all().without(layers::kIgnoreRaycast); }
    constexpr LayerMask with(int layer) const { return LayerMask(bits | bit(layer)); }
    constexpr LayerMask without(int layer) const { return LayerMask(bits & ~bit(layer)); }
    constexpr bool contains(int layer) const { return (bits & bit(layer)) != 0; }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.bits == b.bits; }

private:
    static constexpr std::uint32_t bit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
};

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
