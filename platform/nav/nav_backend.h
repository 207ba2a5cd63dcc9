#pragma once
// Private to platform/nav: the Detour objects behind the Navigation API, shared by the
// bake (nav_bake.cpp: Recast from the level's geometry to a Detour mesh), the crowd
// (nav_crowd.cpp: the agents in the crowd of crowd.h) and the mesh queries and debug
// dump (navigation.cpp). Only those files, and the tests that bake a mesh for the
// crowd alone (tests/platform/nav/crowd_test.cpp), include it; Recast and Detour stay
// out of every public header.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/crowd.h"
#include "platform/nav/navigation.h"

namespace duskfall {

namespace nav_detail {

/// The polygon flag of walkable ground: what every query filter includes.
inline constexpr unsigned short kWalkFlag = 1;
/// Longest polygon path a query follows.
inline constexpr int kMaxPolys = 256;
/// Half extents of the search for the mesh point under a target (metres).
inline constexpr float kTargetSearchHorizontal = 3.0f;
inline constexpr float kTargetSearchVertical = 4.0f;

struct DetourFreer {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

inline const float* ptr(const Vec3& v) { return &v.x; }
inline Vec3 toVec(const float* f) { return {f[0], f[1], f[2]}; }

// Detour's own copy of the mesh after a successful bake.
struct BakedMesh {
    std::unique_ptr<dtNavMesh, DetourFreer> mesh;
};

// World-space triangles the baker reads.
struct TriangleSoup {
    std::vector<float> verts;
    std::vector<int> tris;

    int addVertex(const Vec3& v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return static_cast<int>(verts.size() / 3) - 1;
    }
    /// Adds a triangle wound so that Recast's normal (v1-v0)x(v2-v0) points `outward`.
    void addFacing(int a, int b, int c, const Vec3& outward) {
        const Vec3 va = toVec(&verts[3 * a]), vb = toVec(&verts[3 * b]), vc = toVec(&verts[3 * c]);
        if (glm::dot(glm::cross(vb - va, vc - va), outward) < 0) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    }
    /// Adds the twelve outward-facing triangles of a box of `size` round `centre`, both
    /// in the space that `toWorld` maps into world space (nav_bake.cpp).
    void addBox(const Mat4& toWorld, const Vec3& centre, const Vec3& size);
};

/// Bakes the walkable faces of `soup` into a one-tile Detour mesh with the sizes of
/// `settings` (nav_bake.cpp). False, and `out` untouched, when no mesh comes of them.
bool buildNavMesh(const TriangleSoup& soup, const NavMeshSettings& settings, BakedMesh& out);

/// The crowd's avoidance sampling for an agent of `settings` (nav_crowd.cpp).
dtObstacleAvoidanceParams avoidanceParams(const AvoidanceSettings& settings);

}  // namespace nav_detail

struct Navigation::Backend {
    nav_detail::BakedMesh baked;
    std::unique_ptr<dtNavMeshQuery, nav_detail::DetourFreer> query;
    std::unique_ptr<nav_detail::Crowd> crowd;
    int capacity = 0;
    dtQueryFilter filter;

    bool ready() const { return crowd != nullptr; }
};

}  // namespace duskfall
