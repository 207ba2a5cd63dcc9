/*
 * Keeps box extents non-negative, so (-2, 1, 3) is stored as (2, 1, 3), then requests a rebuild.
 */
#include "platform/physics/box_collider.h"

namespace duskfall {

void BoxCollider::setSize(const Vec3& size) {
    size_ = glm::abs(size);
    shapeChanged();
}

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    c.inherit<Collider>();
    c.field("size", &BoxCollider::size_);
}

}  // namespace duskfall
