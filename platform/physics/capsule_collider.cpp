/*
 * Forces capsule settings into range instead of rejecting them, then has the base class rebuild
 * the shape.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

namespace duskfall {

void CapsuleCollider::setRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = std::max(height, 0.0f);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // An axis out of range goes to the nearer end: 5 becomes 2, -1 becomes 0.
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.inherit<Collider>();
    c.field("radius", &CapsuleCollider::radius_);
    c.field("height", &CapsuleCollider::height_);
    c.field("direction", &CapsuleCollider::direction_);
}

}  // namespace duskfall
