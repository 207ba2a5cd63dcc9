#pragma once
// Collider: the base of the shapes the physics service knows (box, sphere, capsule,
// triangle mesh). A collider is in the physics world while it is enabled on an object
// active in the hierarchy; disabled colliders and colliders on inactive objects are
// never hit, never touch anything and fire no trigger events.
//
// Ownership: the component owns its settings; the Physics module owns the backend
// shape and object made from them (see physics.h). Without a Physics module installed
// a collider is inert: it keeps its settings and takes part in nothing.
//
// A collider belongs to the Rigidbody on its own object or on the nearest parent
// (`attachedRigidbody`), else it is static. Its layer is its object's layer. Setters
// rebuild the backend shape at once (cost: one shape rebuild); the object's pose,
// scale and layer are read by the physics service before each fixed step.
//
// Trigger colliders take no contacts; a collider entering one calls `onTriggerEnter`
// on the components of both objects (and of their rigid bodies' objects), once per
// entry, during the fixed step, after the world moved. As in engines of this kind, at
// least one of the two must belong to a Rigidbody (kinematic counts) for the event to
// happen, and disabled components are told too (so a trigger can switch one on).
// Leaving and entering again, or disabling and enabling either collider, is a new entry.
//
// A Rigidbody's non-trigger colliders move as one compound shape: two bodies touch
// unless every pair of their colliders is ignored (layer matrix or per-pair ignore).
// Trigger colliders and concave meshes stay shapes of their own that follow their
// object's transform.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

class Physics;
class Rigidbody;

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh };
    virtual Kind kind() const = 0;

    /// Trigger colliders report entries instead of touching.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// Centre of the shape in the object's local space (scaled with the object).
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);

    /// The enabled Rigidbody on this object or the nearest parent, or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// The object's physics layer (0..31).
    int layer() const;
    /// True while the collider is part of the physics world.
    bool isSimulated() const { return slot_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(ClassBuilder<Collider>& c);

protected:
    /// Derived setters call this after changing a shape field.
    void shapeChanged();

private:
    friend class Physics;
    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};
    Physics* physics_ = nullptr;
    detail::ColliderSlot* slot_ = nullptr;
};

}  // namespace duskfall
