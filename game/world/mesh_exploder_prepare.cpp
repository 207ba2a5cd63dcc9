// MeshExploder: the preparation of a mesh (the layout is in mesh_explosion_preparation.h).

#include "game/world/mesh_exploder.h"
#include "game/world/mesh_explosion.h"
#include "platform/core/engine.h"
#include "platform/media/mesh.h"

namespace duskfall {
namespace {

/// Directions this short count as none.
constexpr float kMinDirection = 1e-5f;

// Fills the six slots of triangle t: three front corners in order, then the same three reversed so
// that the back faces the other way. For t = 2 and corners 4, 7, 9, slots 12 to 17 receive 4, 7,
// 9, 9, 7, 4. `to` must already have its full size; an attribute the source lacks is skipped.
template <class T>
void copyCorners(const std::vector<T>& from, std::vector<T>& to, std::size_t t, const int* corners) {
    if (from.empty()) return;
    for (std::size_t j = 0; j < 3; ++j) {
        to[6 * t + j] = from[static_cast<std::size_t>(corners[j])];
        to[6 * t + 3 + j] = from[static_cast<std::size_t>(corners[2 - j])];
    }
}

// Leaves `to` empty when the source lacks the attribute, which is how later steps recognise that
// it is absent.
template <class T>
void sizeLike(const std::vector<T>& from, std::vector<T>& to, std::size_t n) {
    if (!from.empty()) to.resize(n);
}

}  // namespace

std::shared_ptr<const MeshExplosionPreparation> MeshExploder::Prepare(const Mesh& mesh, bool cachePreparation) {
    if (!cachePreparation) return PrepareWithoutCaching(mesh);
    auto& cache = engine().processState<MeshPreparationCache>();
    // These flags are the settings that build reads. An option added to build must join the key
    // too, or components set up differently would share one result.
    const MeshPreparationCache::Key key{&mesh, useNormals, useMeshBoundsCenter, type == ExplosionType::Physics};
    if (auto it = cache.entries.find(key); it != cache.entries.end()) return it->second;
    auto prep = PrepareWithoutCaching(mesh);
    // A failed preparation is not stored, so the next request for that mesh tries again and logs
    // again.
    if (prep) cache.entries.emplace(key, prep);
    return prep;
}

std::shared_ptr<const MeshExplosionPreparation> MeshExploder::PrepareWithoutCaching(const Mesh& mesh) {
    if (!mesh.readable) {
        log().error(
            "The mesh is not readable. Switch on the \"Read/Write Enabled\" option on the mesh's import settings.");
        return nullptr;
    }
    return build(mesh);
}

// Gives every triangle six vertices of its own, so that it can move without pulling its neighbours
// along, and records a centroid and a unit flight direction for each. Reads the component's
// options but changes nothing on it.
std::shared_ptr<MeshExplosionPreparation> MeshExploder::build(const Mesh& src) const {
    auto prep = std::make_shared<MeshExplosionPreparation>();
    const std::size_t triangles = src.triangleCount();
    const std::size_t n = 6 * triangles;
    auto out = std::make_shared<Mesh>();
    out->vertices.resize(n);
    sizeLike(src.normals, out->normals, n);
    sizeLike(src.tangents, out->tangents, n);
    sizeLike(src.uv, out->uv, n);
    sizeLike(src.uv2, out->uv2, n);
    sizeLike(src.colors, out->colors, n);
    prep->triangleNormals.resize(triangles);
    prep->triangleCentroids.resize(triangles);
    // With `useNormals` set on a mesh that has no normals, the direction falls back to the
    // centroid-based choices.
    const bool byNormals = useNormals && src.hasNormals();
    // Runs on across the submeshes, so vertex blocks and per-triangle arrays share one numbering
    // for the whole mesh.
    std::size_t t = 0;
    for (const SubMesh& sub : src.subMeshes) {
        SubMesh prepared;
        prepared.triangles.reserve(2 * sub.triangles.size());
        for (std::size_t k = 0; k + 2 < sub.triangles.size(); k += 3, ++t) {
            const int* corners = &sub.triangles[k];
            copyCorners(src.vertices, out->vertices, t, corners);
            copyCorners(src.normals, out->normals, t, corners);
            copyCorners(src.tangents, out->tangents, t, corners);
            copyCorners(src.uv, out->uv, t, corners);
            copyCorners(src.uv2, out->uv2, t, corners);
            copyCorners(src.colors, out->colors, t, corners);
            const int first = static_cast<int>(6 * t);
            // Vertices are no longer shared, so the indices simply count up: triangle 2 uses 12 to
            // 17.
            for (int j = 0; j < 6; ++j) prepared.triangles.push_back(first + j);
            const Vec3 centroid = (out->vertices[6 * t] + out->vertices[6 * t + 1] + out->vertices[6 * t + 2]) / 3.0f;
            Vec3 direction = centroid;
            if (byNormals) direction = (out->normals[6 * t] + out->normals[6 * t + 1] + out->normals[6 * t + 2]) / 3.0f;
            else if (useMeshBoundsCenter) direction = centroid - src.bounds.center;
            const float length = glm::length(direction);
            prep->triangleCentroids[t] = centroid;
            // A centroid of (0, 3, 4) has length 5 and gives (0, 0.6, 0.8). A direction too short
            // to normalise becomes zero instead of being divided by a tiny length.
            prep->triangleNormals[t] = length > kMinDirection ? direction / length : vec::zero;
        }
        prep->frontMeshTrianglesPerSubMesh.push_back(static_cast<int>(sub.triangles.size() / 3));
        out->subMeshes.push_back(std::move(prepared));
    }
    prep->totalFrontTriangles = static_cast<int>(triangles);
    // copyCorners gave the back corners the front's normals and tangents; this call negates them,
    // so it has to come after the loop.
    MeshExplosion::SetBackTriangleVertices(out->vertices, out->normals, out->tangents, prep->totalFrontTriangles);
    out->frequentlyUpdated = true;
    out->recalculateBounds();
    // Runs after the back sides are finished, because the pieces copy all six corners with their
    // normals.
    if (type == ExplosionType::Physics) buildPhysicsPieces(*prep, *out);
    prep->startMesh = std::move(out);
    return prep;
}

// One small mesh per triangle, around its centroid and turned so that the triangle
// lies in the piece's x-y plane (its box collider is thin along z).
void MeshExploder::buildPhysicsPieces(MeshExplosionPreparation& prep, const Mesh& prepared) const {
    const auto triangles = static_cast<std::size_t>(prep.totalFrontTriangles);
    prep.physicsMeshes.reserve(triangles);
    prep.rotations.reserve(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vec3* v = &prepared.vertices[6 * t];
        // The cross product's length is twice the triangle's area, so a triangle collapsed to a
        // line or a point yields no usable facing and takes the identity rotation below.
        const Vec3 face = glm::cross(v[1] - v[0], v[2] - v[0]);
        const Quat rotation = glm::length(face) > kMinDirection
                                  ? lookRotation(glm::normalize(face), glm::normalize(v[1] - v[0]))
                                  : identityRotation();
        const Quat inverse = glm::inverse(rotation);
        auto piece = std::make_shared<Mesh>();
        for (std::size_t j = 0; j < 6; ++j) {
            // Subtracting the centroid makes it the piece's origin, and the inverse turn flattens
            // the triangle. explodePhysics undoes both through the piece's position and rotation.
            piece->vertices.push_back(inverse * (prepared.vertices[6 * t + j] - prep.triangleCentroids[t]));
            if (prepared.hasNormals()) piece->normals.push_back(inverse * prepared.normals[6 * t + j]);
        }
        piece->subMeshes.push_back({{0, 1, 2, 3, 4, 5}});
        piece->recalculateBounds();
        // Pushed once per triangle together with the rotation, which keeps both arrays aligned
        // with `triangleCentroids`.
        prep.physicsMeshes.push_back(std::move(piece));
        prep.rotations.push_back(rotation);
    }
}

}  // namespace duskfall
