/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand
 * by walking up the parent chain, so a world query costs more the deeper the object sits. World
 * setters convert into the parent's space before writing the local value. The parent and child
 * links belong to the game objects, and changes to them are passed on to the engine.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace duskfall {

Transform::Transform(GameObject& owner) : owner_(&owner) { life_ = owner.lifeToken(); }

void Transform::markMoved() {
    moved_ = true;
    owner_->engine().transformMoved(*this);
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

Mat4 Transform::localToWorld() const {
    // Scale applies first, then rotation, then translation: with position (1,0,0) and scale 2, the
    // local point (1,0,0) lands at (3,0,0) in the parent's space.
    Mat4 local =
        glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    const Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

// Needs a nonzero scale on each axis up the chain, as a zero leaves the matrix without an inverse.
// setPosition depends on this for the parent.
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    // Under an unrotated, unscaled parent at (10,0,0), world (12,0,0) is stored as (2,0,0).
    write(localPosition_, p ? p->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    // Undoes the parent's rotation, the reverse of the product in rotation(). Normalising keeps
    // rounding errors from building up over repeated turns.
    write(localRotation_, glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

// Multiplies per axis and ignores rotation, so it is inexact for a rotated child of an unevenly
// scaled parent. Under scale (2,1,1), a child turned 90 degrees about z still reports 2 on x,
// though its x axis lies along the parent's unscaled y.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }

void Transform::translate(const Vec3& delta, bool self) {
    // The self case turns the delta by the world rotation but does not scale it, so distances stay
    // in world units.
    setPosition(position() + (self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& degrees, bool self) {
    const Quat r = eulerRotation(degrees);
    if (self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world axes.
        write(localRotation_, glm::normalize(localRotation_ * r));
    } else {
        setRotation(r * rotation());
    }
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 dir = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, worldUp));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    owner_->engine().reparent(*owner_, newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

Transform* Transform::root() const {
    const GameObject* o = owner_;
    while (o->parent_) o = o->parent_;
    return const_cast<Transform*>(&o->transform_);
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_->children_[static_cast<std::size_t>(index)]->transform_;
}

// Follows one child name per segment; an empty path gives this transform. The first match is
// final: if two children are named "a" and only the second holds "b", "a/b" yields null.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (GameObject* c : at->owner_->children_)
            if (!c->isDestroying() && c->name() == name) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// Checks direct children first, then searches each child's subtree in order, so a deep match under
// the first child wins over a shallower one under the second.
Transform* Transform::findDescendant(std::string_view name) const {
    if (Transform* direct = find(name)) return direct;
    for (GameObject* c : owner_->children_)
        if (!c->isDestroying())
            if (Transform* deeper = c->transform_.findDescendant(name)) return deeper;
    return nullptr;
}

int Transform::siblingIndex() const {
    const GameObject* p = owner_->parent_;
    if (!p) {
        const Scene* s = owner_->scene();
        if (!s) return 0;
        const auto& list = owner_->template_ ? s->templates : s->roots;
        return static_cast<int>(std::find(list.begin(), list.end(), owner_) - list.begin());
    }
    return static_cast<int>(std::find(p->children_.begin(), p->children_.end(), owner_) - p->children_.begin());
}

void Transform::setSiblingIndex(int index) {
    GameObject* p = owner_->parent_;
    if (!p) return;
    auto& list = p->children_;
    list.erase(std::find(list.begin(), list.end(), owner_));
    // Clamped after the removal: among four siblings, index 9 becomes 3, the last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, owner_);
    owner_->engine().structureChanged();
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

// Begins with the root's own name, whereas find begins with a child's name, so the result cannot
// be passed to the root's find unchanged.
std::string Transform::path() const {
    const Transform* p = parent();
    return p ? p->path() + "/" + owner_->name() : owner_->name();
}

}  // namespace duskfall
