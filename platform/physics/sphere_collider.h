#pragma once
// SphereCollider: a sphere of `radius` around `center`; the object's largest scale
// axis scales the radius.

#include "platform/physics/collider.h"

namespace duskfall {

class SphereCollider final : public Collider {
public:
    Kind kind() const override { return Kind::Sphere; }
    /// Metres before scale. [Limit: >= 0]
    float radius() const { return radius_; }
    void setRadius(float radius);

    static void describe(ClassBuilder<SphereCollider>& c);

private:
    float radius_ = 0.5f;
};

}  // namespace duskfall
