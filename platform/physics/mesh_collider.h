#pragma once
// MeshCollider: a triangle mesh given in the object's local space (vertices plus three
// indices per triangle), for level geometry. A concave mesh is static: on a rigid body
// it follows the body's transform but never moves by physics. With `convex` set, the
// convex hull of the vertices is used instead, which may be part of a moving body
// (a small rigid piece of a shattered mesh is one triangle with `convex` set).
//
// Walkable faces for the navigation baker are those whose normal (v1-v0)x(v2-v0)
// points up, which is the usual clockwise-from-above winding of this engine's meshes.

#include <vector>

#include "platform/physics/collider.h"

namespace duskfall {

class MeshCollider final : public Collider {
public:
    Kind kind() const override { return Kind::Mesh; }

    const std::vector<Vec3>& vertices() const { return vertices_; }
    /// Three vertex indices per triangle.
    const std::vector<int>& triangles() const { return triangles_; }
    /// Replaces the mesh; indices out of range drop their triangle.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

    static void describe(ClassBuilder<MeshCollider>& c);

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

}  // namespace duskfall
