/*
 * Holds a collider's triangle data and convex flag, and calls shapeChanged() when new ones are
 * set, which is the cue to build the physics shape again.
 */
#include "platform/physics/mesh_collider.h"

namespace duskfall {

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    // Setting the same value skips the costly shape change.
    if (convex_ == convex) return;
    convex_ = convex;
    shapeChanged();
}

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) {
    c.inherit<Collider>();
    c.field("vertices", &MeshCollider::vertices_);
    c.field("triangles", &MeshCollider::triangles_);
    c.field("convex", &MeshCollider::convex_);
}

}  // namespace duskfall
