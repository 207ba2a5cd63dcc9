#pragma once
// Rigidbody: makes its object (and the colliders on it and on children without a
// Rigidbody of their own) one body that the physics service moves.
//
// Dynamic bodies are integrated in fixed steps and write their pose to the object's
// transform after each step; setting the transform of a dynamic body teleports it
// (its velocity is kept). Kinematic bodies follow their transform before each step
// (moving one pushes dynamic bodies) and ignore forces. The body's origin is the
// object's origin, which is also where forces without a position act.
//
// Without a Physics module installed a Rigidbody is inert: it keeps its settings and
// the velocity given to it, and nothing moves.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

class Physics;

class Rigidbody final : public Component {
public:
    /// Kilograms. [Limit: > 0]
    float mass() const { return mass_; }
    void setMass(float kilograms);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    /// Off: the body's colliders touch nothing and fire no triggers (casts still see them).
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool detect);
    /// Linear drag, 1/s: the velocity shrinks by about drag·dt each step. [Limit: >= 0]
    float drag() const { return drag_; }
    void setDrag(float drag);
    /// Angular drag, 1/s. [Limit: >= 0]
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);

    /// World velocity in m/s.
    Vec3 velocity() const;
    /// Ignored for kinematic bodies, as their transform drives them.
    void setVelocity(const Vec3& metresPerSecond);
    /// World angular velocity in radians/s.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& radiansPerSecond);

    /// A force (or impulse, acceleration, velocity change) at the body's origin.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// The same, at a world point: it also turns the body.
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// Torque in world axes (N·m for Force; rad/s for VelocityChange).
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// An explosion of `explosionForce` at `explosionPosition`: the force falls off
    /// linearly from full at the body to zero at `explosionRadius` (measured to the
    /// nearest point of the body's bounds; radius 0 means no falloff and no limit) and
    /// pushes from the centre toward the body's origin. `upwardsModifier` moves the
    /// apparent centre that many metres down, which lifts what it pushes.
    void addExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    /// Moves the body to a world position: a kinematic body moves there during the next
    /// step with the matching velocity (pushing and carrying what it meets, where
    /// setting its transform would teleport it); a dynamic one is teleported.
    void movePosition(const Vec3& worldPosition);
    void moveRotation(const Quat& worldRotation);

    /// Whether the backend put the body to sleep after it came to rest.
    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(ClassBuilder<Rigidbody>& c);

private:
    friend class Physics;
    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool detectCollisions_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    // Kept while the body is not simulated (no Physics module, or disabled).
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    Physics* physics_ = nullptr;
    detail::BodySlot* slot_ = nullptr;
};

}  // namespace duskfall
