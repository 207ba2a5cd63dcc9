#include "platform/nav/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPolys = 256;
// Grids larger than this per side would overflow the single-tile mesh's 16-bit vertex
// indices on big levels; the cell size grows instead.
constexpr int kMaxGridSide = 2048;
constexpr float kMaxWorldCoordinate = 1e6f;  // metres from the origin
// Half extents of the search for the mesh point under a target (metres).
constexpr float kTargetSearchHorizontal = 3.0f;
constexpr float kTargetSearchVertical = 4.0f;

struct RecastFreer {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFreer>;

struct DetourFreer {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

const float* ptr(const Vec3& v) { return &v.x; }
Vec3 toVec(const float* f) { return {f[0], f[1], f[2]}; }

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
};

void addBox(TriangleSoup& soup, const BoxCollider& box) {
    const Mat4 m = box.transform().localToWorld();
    const Vec3 half = box.size() * 0.5f;
    int idx[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = box.center() + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                               (i & 4) ? half.z : -half.z);
        idx[i] = soup.addVertex(Vec3(m * Vec4(local, 1.0f)));
    }
    const Vec3 centre = Vec3(m * Vec4(box.center(), 1.0f));
    // Each face by its corner bits: the axis bit fixed at 0 or 1.
    for (int axis = 0; axis < 3; ++axis) {
        const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const int base = side ? bit : 0;
            const int a = idx[base], b = idx[base | u], c = idx[base | u | v], d = idx[base | v];
            const Vec3 faceCentre = (toVec(&soup.verts[3 * a]) + toVec(&soup.verts[3 * c])) * 0.5f;
            const Vec3 outward = faceCentre - centre;
            soup.addFacing(a, b, c, outward);
            soup.addFacing(a, c, d, outward);
        }
    }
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

// Detour's own copy of the mesh after a successful bake.
struct BakedMesh {
    std::unique_ptr<dtNavMesh, DetourFreer> mesh;
};

bool buildNavMesh(const TriangleSoup& soup, const NavMeshSettings& s, BakedMesh& out) {
    const int nverts = static_cast<int>(soup.verts.size() / 3);
    const int ntris = static_cast<int>(soup.tris.size() / 3);
    if (ntris == 0) return false;
    rcContext ctx(false);

    rcConfig cfg{};
    rcCalcBounds(soup.verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Geometry beyond any level's size (or beyond a float's range) gives Recast grid
    // sizes it cannot work with: no mesh for it.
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

    // Voxelise the walkable triangles, then drop spans agents cannot stand on.
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts, soup.tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // Regions, contours, polygons.
    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return false;
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) return false;
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // Detour tile data.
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

// Crowd steering, tuned so that hunters close in on a standing player as a pack
// instead of waiting in line behind the first one to arrive:
//  - an agent heeds the neighbours within kCollisionQueryRadii of its own radii
//    (avoidance and separation look no further);
//  - separation spreads agents that walk together, but round a destination others
//    already stand at it holds latecomers off (a weight of 2 over 12 radii kept a
//    second chaser circling about 4 m from the player). So it has the weight
//    kSeparationWeight until an agent comes within kSeparationFadeStart query ranges
//    of its destination, and is gone by kSeparationFadeEnd query ranges;
//  - avoidance looks kAvoidanceHorizon seconds ahead: time enough to steer round an
//    agent coming the other way, but agents standing round the destination no longer
//    keep a latecomer circling at a distance.
constexpr float kCollisionQueryRadii = 8.0f;
constexpr float kPathOptimizationRadii = 30.0f;
constexpr float kSeparationWeight = 1.0f;
constexpr float kSeparationFadeStart = 2.0f;
constexpr float kSeparationFadeEnd = 1.0f;
constexpr float kAvoidanceHorizon = 1.0f;

/// The separation weight of an agent `toDestination` metres from its destination.
float separationWeight(float toDestination, float collisionQueryRange) {
    const float start = kSeparationFadeStart * collisionQueryRange;
    const float end = kSeparationFadeEnd * collisionQueryRange;
    return kSeparationWeight * std::clamp((toDestination - end) / (start - end), 0.0f, 1.0f);
}

void fillAvoidanceParams(dtObstacleAvoidanceParams& p, const AvoidanceSettings& a) {
    // The crowd's defaults but for the horizon, with the sampling of the chosen quality.
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = kAvoidanceHorizon;
    p.gridSize = 33;
    p.adaptiveDivs = static_cast<unsigned char>(a.adaptiveDivisions);
    p.adaptiveRings = static_cast<unsigned char>(a.adaptiveRings);
    p.adaptiveDepth = static_cast<unsigned char>(a.adaptiveDepth);
}

float yawDegrees(const Vec3& dir) { return glm::degrees(std::atan2(dir.x, dir.z)); }

float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

}  // namespace

struct Navigation::Backend {
    BakedMesh baked;
    std::unique_ptr<dtNavMeshQuery, DetourFreer> query;
    std::unique_ptr<dtCrowd, DetourFreer> crowd;
    int capacity = 0;
    dtQueryFilter filter;

    bool ready() const { return crowd != nullptr; }
};

Navigation::Navigation(Engine& engine) : engine_(engine), backend_(std::make_unique<Backend>()) {}

Navigation::~Navigation() {
    for (NavMeshAgent* agent : agents_) {
        agent->crowdIndex_ = -1;
        agent->nav_ = nullptr;
    }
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

bool Navigation::hasNavMesh() const { return backend_->query != nullptr; }

std::vector<std::vector<Vec3>> Navigation::polygons() const {
    std::vector<std::vector<Vec3>> out;
    if (!hasNavMesh()) return out;
    const dtNavMesh& mesh = *backend_->baked.mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            std::vector<Vec3> loop;
            for (int v = 0; v < poly.vertCount; ++v) loop.push_back(toVec(&tile->verts[poly.verts[v] * 3]));
            out.push_back(std::move(loop));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------
// Queries

std::optional<Vec3> Navigation::samplePosition(const Vec3& position, float maxDistance) const {
    if (!hasNavMesh()) return std::nullopt;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(backend_->query->findNearestPoly(ptr(position), extents, &backend_->filter, &ref, nearest)) ||
        ref == 0)
        return std::nullopt;
    const Vec3 found = toVec(nearest);
    if (glm::length(found - position) > maxDistance) return std::nullopt;
    return found;
}

std::vector<Vec3> Navigation::findPath(const Vec3& from, const Vec3& to) const {
    std::vector<Vec3> out;
    if (!hasNavMesh()) return out;
    const float extents[3] = {kTargetSearchHorizontal, kTargetSearchVertical, kTargetSearchHorizontal};
    dtNavMeshQuery& q = *backend_->query;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    q.findNearestPoly(ptr(from), extents, &backend_->filter, &startRef, start);
    q.findNearestPoly(ptr(to), extents, &backend_->filter, &endRef, end);
    if (!startRef || !endRef) return out;
    dtPolyRef path[kMaxPolys];
    int npath = 0;
    if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &backend_->filter, path, &npath, kMaxPolys)) ||
        npath == 0)
        return out;
    if (path[npath - 1] != endRef) q.closestPointOnPoly(path[npath - 1], end, end, nullptr);
    float straight[kMaxPolys * 3];
    int nstraight = 0;
    q.findStraightPath(start, end, path, npath, straight, nullptr, nullptr, &nstraight, kMaxPolys);
    for (int i = 0; i < nstraight; ++i) out.push_back(toVec(&straight[i * 3]));
    return out;
}

AvoidanceSettings Navigation::avoidanceSettings(ObstacleAvoidanceType type) {
    // Sampling density grows with the quality, as in the crowd's reference set-up.
    switch (type) {
        case ObstacleAvoidanceType::None: return {};
        case ObstacleAvoidanceType::LowQuality: return {true, 0, 5, 2, 1};
        case ObstacleAvoidanceType::MediumQuality: return {true, 1, 5, 2, 2};
        case ObstacleAvoidanceType::GoodQuality: return {true, 2, 7, 2, 3};
        case ObstacleAvoidanceType::HighQuality: return {true, 3, 7, 3, 3};
    }
    return {};
}

NavAgentState Navigation::agentState(const NavMeshAgent& agent) const {
    NavAgentState s;
    if (!backend_->ready() || agent.nav_ != this || agent.crowdIndex_ < 0) return s;
    const dtCrowdAgent* ag = backend_->crowd->getAgent(agent.crowdIndex_);
    if (!ag || !ag->active) return s;
    s.onMesh = true;
    s.position = toVec(ag->npos);
    s.velocity = toVec(ag->vel);
    s.maxSpeed = ag->params.maxSpeed;
    s.maxAcceleration = ag->params.maxAcceleration;
    s.radius = ag->params.radius;
    s.avoidance = (ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
    s.avoidanceParams = s.avoidance ? ag->params.obstacleAvoidanceType : -1;
    for (int i = 0; i < ag->ncorners; ++i) s.corridor.push_back(toVec(&ag->cornerVerts[i * 3]));
    return s;
}

std::size_t Navigation::agentCount() const {
    return static_cast<std::size_t>(std::count_if(agents_.begin(), agents_.end(),
                                                  [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

// ---------------------------------------------------------------------------------
// Debug dump

void Navigation::writeSvg(std::ostream& out) const {
    const auto polys = polygons();
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    auto grow = [&](const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    };
    for (const auto& loop : polys)
        for (const Vec3& p : loop) grow(p);
    for (const NavMeshAgent* a : agents_) grow(a->transform().position());
    if (lo.x > hi.x) lo = hi = vec::zero;
    const float margin = 1.0f;
    const float w = hi.x - lo.x + 2 * margin, h = hi.z - lo.z + 2 * margin;
    // Top view: x to the right, z up the page (SVG's y grows downward).
    auto px = [&](const Vec3& p) { return p.x - lo.x + margin; };
    auto py = [&](const Vec3& p) { return hi.z - p.z + margin; };
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << w << ' ' << h << "\" width=\""
        << w * 20 << "\" height=\"" << h * 20 << "\">\n";
    out << "<g fill=\"#9cc3e6\" stroke=\"#2a5d8a\" stroke-width=\"0.03\">\n";
    for (const auto& loop : polys) {
        out << "<polygon points=\"";
        for (const Vec3& p : loop) out << px(p) << ',' << py(p) << ' ';
        out << "\"/>\n";
    }
    out << "</g>\n<g fill=\"none\" stroke=\"#d04020\" stroke-width=\"0.06\">\n";
    for (const NavMeshAgent* a : agents_) {
        const Vec3 at = a->transform().position();
        const NavAgentState s = agentState(*a);
        out << "<circle cx=\"" << px(at) << "\" cy=\"" << py(at) << "\" r=\"" << a->radius() << "\"/>\n";
        if (s.corridor.empty()) continue;
        out << "<polyline points=\"" << px(at) << ',' << py(at) << ' ';
        for (const Vec3& p : s.corridor) out << px(p) << ',' << py(p) << ' ';
        out << "\"/>\n";
    }
    out << "</g>\n</svg>\n";
}

bool Navigation::writeSvg(const std::string& path) const {
    std::ofstream file(path);
    if (!file) return false;
    writeSvg(file);
    file.flush();
    return static_cast<bool>(file);
}

// ---------------------------------------------------------------------------------
// Scenes

void Navigation::sceneBuilt(Scene& scene) {
    if (scene.kept) return;
    settings_ = readSettings(scene.settings, NavMeshSettings{});
    bake();
}

// ---------------------------------------------------------------------------------
// Agents

namespace {

dtCrowdAgentParams crowdParams(const NavMeshAgent& agent) {
    dtCrowdAgentParams p{};
    p.radius = agent.radius();
    p.height = agent.height();
    p.maxAcceleration = agent.acceleration();
    p.maxSpeed = agent.isStopped() ? 0.0f : agent.speed();
    p.collisionQueryRange = agent.radius() * kCollisionQueryRadii;
    p.pathOptimizationRange = agent.radius() * kPathOptimizationRadii;
    p.separationWeight = kSeparationWeight;  // faded near the destination every frame
    const AvoidanceSettings a = Navigation::avoidanceSettings(agent.obstacleAvoidanceType());
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (a.enabled) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(a.enabled ? a.paramsIndex : 0);
    p.queryFilterType = 0;
    return p;
}

}  // namespace

void Navigation::addAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
    agent.nav_ = this;
    agent.crowdIndex_ = -1;
    agent.request_ = PathRequestState::None;
    agent.arrived_ = false;
    placeAgent(agent, agent.transform().position());
}

void Navigation::removeAgent(NavMeshAgent& agent) {
    if (backend_->ready() && agent.crowdIndex_ >= 0) backend_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.velocity_ = vec::zero;
    std::erase(agents_, &agent);
}

void Navigation::placeAllAgents() {
    for (NavMeshAgent* agent : agents_) {
        const bool hadPath = agent->request_ != PathRequestState::None && !agent->arrived_;
        const Vec3 target = agent->destination_;
        agent->crowdIndex_ = -1;
        if (placeAgent(*agent, agent->transform().position()) && hadPath) requestAgain(*agent, target);
        else agent->request_ = PathRequestState::None;
    }
}

bool Navigation::placeAgent(NavMeshAgent& agent, const Vec3& position) {
    agent.crowdIndex_ = -1;
    agent.velocity_ = vec::zero;
    if (!hasNavMesh()) return false;
    // On the mesh means standing on it or close above it, within the agent's own size.
    const float r = std::max(agent.radius(), settings_.agentRadius);
    const float extents[3] = {r, std::max(agent.height(), settings_.agentHeight) * 0.5f, r};
    const Vec3 feet = position - vec::up * agent.baseOffset();
    dtPolyRef ref = 0;
    float nearest[3];
    backend_->query->findNearestPoly(ptr(feet), extents, &backend_->filter, &ref, nearest);
    if (!ref) return false;

    if (!backend_->ready() || static_cast<int>(agents_.size()) > backend_->capacity) growCrowd();
    const dtCrowdAgentParams params = crowdParams(agent);
    agent.crowdIndex_ = backend_->crowd->addAgent(nearest, &params);
    // The transform stays as it was until the crowd's next update writes it.
    agent.lastWritten_ = position;
    return agent.crowdIndex_ >= 0;
}

void Navigation::growCrowd() {
    // A crowd has a fixed number of slots: make one large enough for every enabled
    // agent and move the agents of the old one across, keeping their destinations.
    struct Kept {
        NavMeshAgent* agent;
        Vec3 position;
        bool hadPath;
    };
    std::vector<Kept> kept;
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0 || !backend_->ready()) continue;
        const dtCrowdAgent* ag = backend_->crowd->getAgent(a->crowdIndex_);
        kept.push_back({a, toVec(ag->npos), a->request_ != PathRequestState::None && !a->arrived_});
        a->crowdIndex_ = -1;
    }
    int capacity = std::max({settings_.maxAgents, backend_->capacity, 1});
    while (capacity < static_cast<int>(agents_.size())) capacity *= 2;
    float maxRadius = settings_.agentRadius;
    for (const NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius());

    backend_->crowd.reset(dtAllocCrowd());
    backend_->crowd->init(capacity, maxRadius, backend_->baked.mesh.get());
    backend_->capacity = capacity;
    for (auto type : {ObstacleAvoidanceType::LowQuality, ObstacleAvoidanceType::MediumQuality,
                      ObstacleAvoidanceType::GoodQuality, ObstacleAvoidanceType::HighQuality}) {
        const AvoidanceSettings a = avoidanceSettings(type);
        dtObstacleAvoidanceParams p{};
        fillAvoidanceParams(p, a);
        backend_->crowd->setObstacleAvoidanceParams(a.paramsIndex, &p);
    }
    dtQueryFilter* filter = backend_->crowd->getEditableFilter(0);
    filter->setIncludeFlags(kWalkFlag);
    filter->setExcludeFlags(0);

    for (const Kept& k : kept) {
        const dtCrowdAgentParams params = crowdParams(*k.agent);
        k.agent->crowdIndex_ = backend_->crowd->addAgent(ptr(k.position), &params);
        if (k.agent->crowdIndex_ >= 0 && k.hadPath) requestAgain(*k.agent, k.agent->destination_);
    }
}

void Navigation::agentSettingsChanged(NavMeshAgent& agent) {
    if (!backend_->ready() || agent.crowdIndex_ < 0) return;
    const dtCrowdAgentParams params = crowdParams(agent);
    backend_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
}

bool Navigation::requestDestination(NavMeshAgent& agent, const Vec3& target) {
    if (!backend_->ready() || agent.crowdIndex_ < 0) return false;
    const float extents[3] = {kTargetSearchHorizontal, kTargetSearchVertical, kTargetSearchHorizontal};
    dtPolyRef ref = 0;
    float nearest[3];
    backend_->query->findNearestPoly(ptr(target), extents, &backend_->filter, &ref, nearest);
    if (!ref) return false;
    // Chasers set the same destination every frame: keep the path being followed.
    const bool following = (agent.request_ == PathRequestState::Requesting || agent.request_ == PathRequestState::Valid) &&
                           !agent.arrived_;
    if (following && glm::length(toVec(nearest) - agent.destination_) < 1e-3f) return true;
    if (!backend_->crowd->requestMoveTarget(agent.crowdIndex_, ref, nearest)) return false;
    agent.destination_ = toVec(nearest);
    agent.request_ = PathRequestState::Requesting;
    agent.pathStatus_ = PathStatus::Invalid;
    agent.arrived_ = false;
    return true;
}

void Navigation::requestAgain(NavMeshAgent& agent, const Vec3& target) {
    // The crowd slot is new: the request must reach it even for the same destination.
    agent.request_ = PathRequestState::None;
    if (!requestDestination(agent, target)) agent.pathStatus_ = PathStatus::Invalid;
}

void Navigation::resetAgentPath(NavMeshAgent& agent) {
    if (backend_->ready() && agent.crowdIndex_ >= 0) backend_->crowd->resetMoveTarget(agent.crowdIndex_);
}

void Navigation::agentStoppedChanged(NavMeshAgent& agent) {
    if (!backend_->ready() || agent.crowdIndex_ < 0) return;
    agentSettingsChanged(agent);
    if (!agent.isStopped()) return;
    // A stopped agent stands at once: the crowd would otherwise brake at its acceleration.
    dtCrowdAgent* ag = backend_->crowd->getEditableAgent(agent.crowdIndex_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    agent.velocity_ = vec::zero;
}

bool Navigation::warpAgent(NavMeshAgent& agent, const Vec3& position) {
    if (backend_->ready() && agent.crowdIndex_ >= 0) backend_->crowd->removeAgent(agent.crowdIndex_);
    agent.request_ = PathRequestState::None;
    agent.arrived_ = false;
    if (!placeAgent(agent, position)) return false;
    // A warp moves the object at once, onto the mesh.
    agent.lastWritten_ = toVec(backend_->crowd->getAgent(agent.crowdIndex_)->npos) + vec::up * agent.baseOffset();
    agent.transform().setPosition(agent.lastWritten_);
    return true;
}

float Navigation::remainingDistance(const NavMeshAgent& agent) const {
    if (agent.request_ == PathRequestState::None || agent.arrived_) return 0.0f;
    if (!backend_->ready() || agent.crowdIndex_ < 0) return 0.0f;
    const dtCrowdAgent* ag = backend_->crowd->getAgent(agent.crowdIndex_);
    if (agent.request_ == PathRequestState::Requesting || ag->ncorners == 0)
        return glm::length(agent.destination_ - toVec(ag->npos));
    float total = 0;
    Vec3 from = toVec(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 corner = toVec(&ag->cornerVerts[i * 3]);
        total += glm::length(corner - from);
        from = corner;
    }
    // The crowd keeps a few corners only; the rest of the way is at least straight.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) total += glm::length(agent.destination_ - from);
    return total;
}

// ---------------------------------------------------------------------------------
// The frame

void Navigation::frameUpdate(double dt) {
    if (!backend_->ready() || dt <= 0) return;
    readAgentInputs();
    fadeSeparationNearDestinations();
    backend_->crowd->update(static_cast<float>(dt), nullptr);
    writeAgentOutputs(static_cast<float>(dt));
}

void Navigation::readAgentInputs() {
    // An agent whose transform was moved by hand since the last write is placed there.
    std::vector<NavMeshAgent*> moved;
    for (NavMeshAgent* agent : agents_)
        if (agent->crowdIndex_ >= 0 && glm::length(agent->transform().position() - agent->lastWritten_) > 1e-3f)
            moved.push_back(agent);
    for (NavMeshAgent* agent : moved) {
        const bool hadPath = agent->request_ != PathRequestState::None && !agent->arrived_;
        const Vec3 target = agent->destination_;
        backend_->crowd->removeAgent(agent->crowdIndex_);
        if (placeAgent(*agent, agent->transform().position()) && hadPath) requestAgain(*agent, target);
    }
}

void Navigation::fadeSeparationNearDestinations() {
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = backend_->crowd->getEditableAgent(agent->crowdIndex_);
        if (!ag || !ag->active) continue;
        const bool going = agent->request_ != PathRequestState::None && !agent->arrived_;
        Vec3 toDestination = agent->destination_ - toVec(ag->npos);
        toDestination.y = 0;
        ag->params.separationWeight =
            going ? separationWeight(glm::length(toDestination), ag->params.collisionQueryRange) : kSeparationWeight;
    }
}

void Navigation::writeAgentOutputs(float dt) {
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = backend_->crowd->getAgent(agent->crowdIndex_);
        if (!ag || !ag->active) continue;

        // Path state.
        if (agent->request_ == PathRequestState::Requesting || agent->request_ == PathRequestState::Valid) {
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                agent->request_ = PathRequestState::Valid;
                // A partial path ends on another polygon than the destination's.
                const bool reaches = ag->corridor.getPathCount() > 0 && ag->corridor.getLastPoly() == ag->targetRef;
                agent->pathStatus_ = reaches ? PathStatus::Complete : PathStatus::Partial;
            } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                agent->request_ = PathRequestState::Failed;
                agent->pathStatus_ = PathStatus::Invalid;
            }
        }

        // Arrival within the stopping distance ends the path.
        if (agent->request_ == PathRequestState::Valid && !agent->arrived_) {
            const float left = remainingDistance(*agent);
            if (left <= std::max(agent->stoppingDistance(), 0.05f)) {
                agent->arrived_ = true;
                backend_->crowd->resetMoveTarget(agent->crowdIndex_);
            }
        }

        // Pose.
        const Vec3 position = toVec(ag->npos) + vec::up * agent->baseOffset();
        agent->velocity_ = toVec(ag->vel);
        agent->transform().setPosition(position);
        agent->lastWritten_ = position;
        const Vec3 flat(agent->velocity_.x, 0, agent->velocity_.z);
        if (agent->updateRotation() && glm::length(flat) > 0.05f) {
            const float current = yawDegrees(agent->transform().forward());
            const float wanted = yawDegrees(flat);
            const float maxTurn = agent->angularSpeed() * dt;
            const float turn = std::clamp(wrapDegrees(wanted - current), -maxTurn, maxTurn);
            agent->transform().setRotation(eulerRotation({0, current + turn, 0}));
        }
    }
}

}  // namespace duskfall
