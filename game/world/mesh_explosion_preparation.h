#pragma once
// MeshExplosionPreparation: what a mesh exploder works out once per source mesh,
// before anything breaks, so that breaking costs only a copy.
//
// `startMesh` holds every source triangle t as vertices 6t..6t+2 (its corners in
// source order, with all their attributes) and 6t+3..6t+5 (the same corners reversed,
// normal and tangent negated): each triangle owns its vertices and shows from both
// sides. Sub-meshes keep their triangles in source order, so triangle t of the
// prepared mesh is front triangle t. The mesh is marked as frequently updated.
//
// Preparations are shared: the per-engine cache (`MeshPreparationCache`) holds one per
// source mesh asset and set of direction settings, and every copy reads the same
// record.

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/math.h"

namespace duskfall {

class Mesh;

struct MeshExplosionPreparation {
    std::shared_ptr<const Mesh> startMesh;
    /// Per triangle: the unit direction it flies (zero for none).
    std::vector<Vec3> triangleNormals;
    /// Per triangle: the mean of its corners.
    std::vector<Vec3> triangleCentroids;
    int totalFrontTriangles = 0;
    /// Per triangle, for one rigid piece each (physics explosions): its mesh around
    /// its centroid in the piece's own frame, and the piece's rotation.
    std::vector<std::shared_ptr<const Mesh>> physicsMeshes;
    std::vector<Quat> rotations;
    std::vector<int> frontMeshTrianglesPerSubMesh;
};

/// The preparations of one engine, by source mesh asset and the settings that shape
/// them (direction from the normals, from the bounds centre, physics pieces).
struct MeshPreparationCache {
    using Key = std::tuple<const Mesh*, bool, bool, bool>;
    std::map<Key, std::shared_ptr<const MeshExplosionPreparation>> entries;
};

}  // namespace duskfall
