// Navigation, the bake: the walkable geometry of the loaded scenes as one triangle
// soup, Recast's steps from voxels to polygons, and the Detour mesh made of them.

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_backend.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

using namespace nav_detail;

namespace {

// Grids larger than this per side would overflow the single-tile mesh's 16-bit vertex
// indices on big levels; the cell size grows instead.
constexpr int kMaxGridSide = 2048;
constexpr float kMaxWorldCoordinate = 1e6f;  // metres from the origin

struct RecastFreer {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFreer>;

void addBox(TriangleSoup& soup, const BoxCollider& box) {
    soup.addBox(box.transform().localToWorld(), box.center(), box.size());
}

void addMesh(TriangleSoup& soup, const MeshCollider& mesh) {
    const Mat4 m = mesh.transform().localToWorld();
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (const Vec3& v : mesh.vertices()) soup.addVertex(Vec3(m * Vec4(v, 1.0f)));
    const auto& t = mesh.triangles();
    const int n = static_cast<int>(mesh.vertices().size());
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= n || t[i + 1] >= n || t[i + 2] >= n) continue;
        soup.tris.insert(soup.tris.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
    }
}

// Active in the hierarchy once its scene is built: the own flags up the parent chain
// (a scene being built has every object inactive still).
bool wouldBeActive(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return !o.isTemplate();
}

bool belongsToBody(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (const Rigidbody* rb = p->getComponent<Rigidbody>(); rb && rb->enabled()) return true;
    return false;
}

void collectStatic(const GameObject& o, TriangleSoup& soup) {
    if (!wouldBeActive(o)) return;
    if (!belongsToBody(o)) {
        for (const BoxCollider* box : o.getComponents<BoxCollider>())
            if (box->enabled() && !box->isTrigger()) addBox(soup, *box);
        for (const MeshCollider* mesh : o.getComponents<MeshCollider>())
            if (mesh->enabled() && !mesh->isTrigger()) addMesh(soup, *mesh);
    }
    for (const GameObject* child : o.children()) collectStatic(*child, soup);
}

NavMeshSettings readSettings(const Value& sceneSettings, NavMeshSettings s) {
    const Value* nav = sceneSettings.find("navigation");
    if (!nav || !nav->isObject()) return s;
    // Clamped as doubles: a number beyond a float's (or an int's) range would be
    // undefined to convert.
    auto number = [&](const char* key, float& out, float lo) {
        if (const Value* v = nav->find(key); v && v->isNumber())
            out = static_cast<float>(std::clamp(v->asNumber(), static_cast<double>(lo), 1e6));
    };
    number("agentRadius", s.agentRadius, 0.01f);
    number("agentHeight", s.agentHeight, 0.01f);
    number("maxClimb", s.maxClimb, 0.0f);
    number("maxSlope", s.maxSlope, 0.0f);
    number("cellSize", s.cellSize, 0.01f);
    number("cellHeight", s.cellHeight, 0.01f);
    s.maxSlope = std::min(s.maxSlope, 90.0f);
    if (const Value* v = nav->find("maxAgents"); v && v->isNumber())
        s.maxAgents = static_cast<int>(std::clamp(v->asNumber(), 1.0, 65536.0));
    return s;
}

// Grid alignment. Levels are laid out on round numbers, so wall faces tend to lie on
// multiples of the cell size. Were the grid to start at the geometry's lowest corner,
// such faces would fall on cell borders, where the rasteriser hands a face to the cell
// on its one side for some walls and on its other side for others: a symmetric room
// kept one cell more clearance from its low walls than from its high ones. Centring
// the cells on multiples of the cell size puts those faces inside cells, the same way
// on every side, and makes the voxels of a level the same wherever its bounds happen
// to lie. The bounds only grow.
void alignGridToCellCentres(float* bmin, float* bmax, float cs) {
    for (int axis : {0, 2}) {
        bmin[axis] = (std::floor(bmin[axis] / cs - 0.5f) + 0.5f) * cs;
        bmax[axis] = (std::ceil(bmax[axis] / cs - 0.5f) + 0.5f) * cs;
    }
}

// Step 1: the voxel grid over the soup's bounds, its cells centred on multiples of the
// cell size. The cell size grows on levels wider than kMaxGridSide cells. False for
// geometry beyond any level's size (or beyond a float's range), which gives Recast
// grid sizes it cannot work with: no mesh for it.
bool gridConfig(const TriangleSoup& soup, const NavMeshSettings& s, rcConfig& cfg) {
    const int nverts = static_cast<int>(soup.verts.size() / 3);
    cfg = rcConfig{};
    rcCalcBounds(soup.verts.data(), nverts, cfg.bmin, cfg.bmax);
    for (int axis = 0; axis < 3; ++axis)
        if (!(cfg.bmin[axis] >= -kMaxWorldCoordinate && cfg.bmax[axis] <= kMaxWorldCoordinate)) return false;
    cfg.cs = s.cellSize;
    const float longest = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    cfg.cs = std::max(cfg.cs, longest / static_cast<float>(kMaxGridSide));
    alignGridToCellCentres(cfg.bmin, cfg.bmax, cfg.cs);
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return true;
}

// Step 2: voxelise the walkable triangles, then drop spans agents cannot stand on.
RecastPtr<rcHeightfield> voxelise(rcContext& ctx, const rcConfig& cfg, const TriangleSoup& soup) {
    const int nverts = static_cast<int>(soup.verts.size() / 3);
    const int ntris = static_cast<int>(soup.tris.size() / 3);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts, soup.tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return nullptr;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    return solid;
}

// Step 3: regions, contours, polygons and their detail meshes. The voxels go once the
// compact heightfield holds what is needed of them.
struct PolygonMeshes {
    RecastPtr<rcPolyMesh> polys;
    RecastPtr<rcPolyMeshDetail> detail;
};

bool buildPolygons(rcContext& ctx, const rcConfig& cfg, RecastPtr<rcHeightfield> solid, PolygonMeshes& out) {
    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return false;
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    out.polys.reset(rcAllocPolyMesh());
    if (!out.polys || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *out.polys)) return false;
    out.detail.reset(rcAllocPolyMeshDetail());
    if (!out.detail ||
        !rcBuildPolyMeshDetail(&ctx, *out.polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *out.detail))
        return false;
    if (out.polys->npolys == 0) return false;
    for (int i = 0; i < out.polys->npolys; ++i)
        out.polys->flags[i] = out.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    return true;
}

// Step 4: the Detour tile made of the polygons.
bool buildDetourMesh(const PolygonMeshes& meshes, const rcConfig& cfg, const NavMeshSettings& s, BakedMesh& out) {
    const rcPolyMesh* pmesh = meshes.polys.get();
    const rcPolyMeshDetail* dmesh = meshes.detail.get();
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return false;
    std::unique_ptr<dtNavMesh, DetourFreer> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    out.mesh = std::move(mesh);
    return true;
}

}  // namespace

void nav_detail::TriangleSoup::addBox(const Mat4& toWorld, const Vec3& centre, const Vec3& size) {
    const Vec3 half = size * 0.5f;
    int idx[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 local =
            centre + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        idx[i] = addVertex(Vec3(toWorld * Vec4(local, 1.0f)));
    }
    const Vec3 worldCentre = Vec3(toWorld * Vec4(centre, 1.0f));
    // Each face by its corner bits: the axis bit fixed at 0 or 1.
    for (int axis = 0; axis < 3; ++axis) {
        const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const int base = side ? bit : 0;
            const int a = idx[base], b = idx[base | u], c = idx[base | u | v], d = idx[base | v];
            const Vec3 faceCentre = (toVec(&verts[3 * a]) + toVec(&verts[3 * c])) * 0.5f;
            const Vec3 outward = faceCentre - worldCentre;
            addFacing(a, b, c, outward);
            addFacing(a, c, d, outward);
        }
    }
}

bool nav_detail::buildNavMesh(const TriangleSoup& soup, const NavMeshSettings& s, BakedMesh& out) {
    const int ntris = static_cast<int>(soup.tris.size() / 3);
    if (ntris == 0) return false;
    rcContext ctx(false);
    rcConfig cfg;
    if (!gridConfig(soup, s, cfg)) return false;
    RecastPtr<rcHeightfield> solid = voxelise(ctx, cfg, soup);
    if (!solid) return false;
    PolygonMeshes meshes;
    if (!buildPolygons(ctx, cfg, std::move(solid), meshes)) return false;
    return buildDetourMesh(meshes, cfg, s, out);
}

// ---------------------------------------------------------------------------------
// Baking

bool Navigation::bake() {
    TriangleSoup soup;
    for (const auto& scene : engine_.loadedScenes()) {
        for (const GameObject* root : scene->roots) collectStatic(*root, soup);
    }
    return bakeFrom(soup.verts, soup.tris);
}

bool Navigation::bakeTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles) {
    TriangleSoup soup;
    for (const Vec3& v : vertices) soup.addVertex(v);
    const int n = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        soup.tris.insert(soup.tris.end(), {a, b, c});
    }
    return bakeFrom(soup.verts, soup.tris);
}

bool Navigation::bakeFrom(const std::vector<float>& verts, const std::vector<int>& tris) {
    // The old crowd goes with the old mesh; agents are placed again on the new one.
    if (backend_->ready())
        for (NavMeshAgent* agent : agents_)
            if (agent->crowdIndex_ >= 0) backend_->crowd->removeAgent(agent->crowdIndex_);
    for (NavMeshAgent* agent : agents_) agent->crowdIndex_ = -1;
    backend_ = std::make_unique<Backend>();
    TriangleSoup soup{verts, tris};
    BakedMesh baked;
    const bool ok = buildNavMesh(soup, settings_, baked);
    if (ok) {
        backend_->baked = std::move(baked);
        backend_->query.reset(dtAllocNavMeshQuery());
        backend_->query->init(backend_->baked.mesh.get(), 4096);
        backend_->filter.setIncludeFlags(kWalkFlag);
        backend_->filter.setExcludeFlags(0);
    }
    placeAllAgents();
    return ok;
}

// ---------------------------------------------------------------------------------
// Scenes

void Navigation::sceneBuilt(Scene& scene) {
    if (scene.kept) return;
    settings_ = readSettings(scene.settings, NavMeshSettings{});
    bake();
}

}  // namespace duskfall
