#pragma once
// BoxCollider: an oriented box of `size` (local units, scaled by the object) around
// `center`. Static boxes are also what the navigation baker reads as walkable ground.

#include "platform/physics/collider.h"

namespace duskfall {

class BoxCollider final : public Collider {
public:
    Kind kind() const override { return Kind::Box; }
    /// Full extents along the object's local axes (metres before scale).
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);

    static void describe(ClassBuilder<BoxCollider>& c);

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace duskfall
