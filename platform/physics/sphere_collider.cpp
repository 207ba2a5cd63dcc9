/*
 * Sets a sphere's radius, raising negative values to 0 before shapeChanged() is called, and
 * describes it for reflection.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

namespace duskfall {

void SphereCollider::setRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    shapeChanged();
}

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    c.inherit<Collider>();
    c.field("radius", &SphereCollider::radius_);
}

}  // namespace duskfall
