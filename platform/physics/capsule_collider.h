#pragma once
// CapsuleCollider: a capsule of total `height` (end cap to end cap) and `radius`
// along one local axis (`direction` 0 = x, 1 = y, 2 = z) around `center`. A height
// below twice the radius makes a sphere, as engines of this kind do.

#include "platform/physics/collider.h"

namespace duskfall {

class CapsuleCollider final : public Collider {
public:
    Kind kind() const override { return Kind::Capsule; }
    /// Metres before scale. [Limit: >= 0]
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// Total height in metres before scale, caps included. [Limit: >= 0]
    float height() const { return height_; }
    void setHeight(float height);
    /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void setDirection(int axis);

    static void describe(ClassBuilder<CapsuleCollider>& c);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace duskfall
