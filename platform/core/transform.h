#pragma once
// Position, rotation and scale of a game object, local to its parent, and the
// hierarchy queries engines put on the transform (parent, children, find by path).
// World values are computed from the parent chain on each call; hierarchies here are
// shallow, so no cache is kept.
//
// Every write marks the transform moved (its subtree moves with it) and lists it in
// the engine's moved transforms, once, until the list is cleared: the physics sync
// visits only what moved.

#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace duskfall {

class GameObject;

class Transform : public Object {
public:
    explicit Transform(GameObject& owner);

    GameObject& gameObject() const { return *owner_; }

    // Local values.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) { write(localPosition_, p); }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) { write(localRotation_, glm::normalize(q)); }
    Vec3 localEulerAngles() const { return duskfall::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { write(localRotation_, eulerRotation(degrees)); }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) { write(localScale_, s); }

    // World values.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return duskfall::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerRotation(degrees)); }
    Vec3 lossyScale() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;

    Vec3 forward() const { return rotation() * vec::forward; }
    Vec3 right() const { return rotation() * vec::right; }
    Vec3 up() const { return rotation() * vec::up; }

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    /// Moves by `delta` in world space (or in the object's own axes when `self`).
    void translate(const Vec3& delta, bool self = false);
    /// Rotates by Euler degrees about the object's own axes (or the world's).
    void rotate(const Vec3& degrees, bool self = true);
    /// Turns the forward axis toward a world point.
    void lookAt(const Vec3& worldPoint, const Vec3& worldUp = vec::up);

    // Hierarchy.
    Transform* parent() const;
    /// Re-parents; with `worldPositionStays` the world pose is kept. nullptr makes a root.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* child(int index) const;
    /// Child by name, or a path of names separated by '/', inactive children included.
    Transform* find(std::string_view path) const;
    /// A descendant by name (or path, as `find` reads it), inactive ones included: a
    /// direct child first, else depth first through the children, each searched the
    /// same way.
    Transform* findDescendant(std::string_view name) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Transform& ancestor) const;
    /// Slash-separated names from the root down to this object.
    std::string path() const;

    /// Changed by a write (or moved in the tree, or its object's layer changed) since
    /// the moved list was last cleared; an ancestor's move moves it too without
    /// marking it. A write of the value it already has marks nothing.
    bool moved() const { return moved_; }
    /// Marks the transform moved, as a write does.
    void touch() {
        if (!moved_) markMoved();
    }

private:
    friend class Engine;
    void markMoved();
    template <class V>
    void write(V& field, const V& value) {
        const bool changed = field != value;
        field = value;  // stored even when equal: -0 stays -0, as written
        if (changed) touch();
    }

    GameObject* owner_;
    bool moved_ = false;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace duskfall
