// Navigation costs: baking a floor with obstacles, and the crowd update of many agents
// through our API next to the bare Detour crowd on a mesh baked the same way (the
// API's overhead is the ratio of the two). One iteration is one frame of 1/60 s, so a
// simulated second costs 60 iterations; both sides run the same number of frames, with
// crowds of the same capacity and neighbour cells and agents of the same settings, and
// give an agent a new target on the same condition (no path and none pending). The bare
// side also steers as the API does: the separation fades near the destination, the
// neighbour range follows the speed (the shortest while held up on the way), avoidance
// is sampled on the way only, and parameters go to the crowd only when they change; and
// it works out path state, arrival and being held up after the update as the API does,
// within the timed frame. The API's crowd steps as Detour's does, so both sides move
// their agents to the same positions frame by frame; the counters (paths requested,
// arrivals) show it.
//
// The bare-Detour case needs Recast's headers on the include path (the bench target
// linked with duskfall::recast, or -isystem /usr/include/recastnavigation); without
// them only the API cases are built.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_registry.h"
#include "platform/nav/navigation.h"
#include "platform/physics/box_collider.h"

#if __has_include(<DetourCrowd.h>)
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#define DUSKFALL_BENCH_BARE_DETOUR 1
#endif

namespace duskfall {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCrowdFrames = 1200;  // 20 simulated seconds
constexpr float kArrival = 0.05f;   // the API's arrival distance with no stopping distance

// The crowd capacity the API picks for n agents: its default, doubled until they fit.
int crowdCapacity(int n) {
    int capacity = 128;
    while (capacity < n) capacity *= 2;
    return capacity;
}
constexpr float kHalf = 30.0f;  // the floor is 60 x 60 m

// Boxes of the level: a floor (top at y = 0) and 30 pillars.
struct LevelBox {
    Vec3 at;
    Vec3 size;
};

std::vector<LevelBox> levelBoxes() {
    std::vector<LevelBox> boxes{{{0, -0.5f, 0}, {2 * kHalf, 1, 2 * kHalf}}};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-kHalf + 3, kHalf - 3), size(1, 4);
    for (int i = 0; i < 30; ++i) boxes.push_back({{pos(rng), 1, pos(rng)}, {size(rng), 2, size(rng)}});
    return boxes;
}

void buildLevel(Engine& engine) {
    for (const LevelBox& b : levelBoxes()) {
        GameObject* o = engine.createObject("Box");
        o->transform().setPosition(b.at);
        o->addComponent<BoxCollider>()->setSize(b.size);
    }
}

void BM_BakeFloor(benchmark::State& state) {
    Engine engine{EngineOptions{}};
    installNavigation(engine);
    buildLevel(engine);
    Navigation& nav = engine.module<Navigation>();
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake());
}
BENCHMARK(BM_BakeFloor)->Unit(benchmark::kMillisecond);

// Agents start on a ring and are sent across; arrived ones get a new random target.
std::vector<Vec3> startPoints(int n) {
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float r = 10.0f + static_cast<float>(i % 10) * 1.5f;
        out.push_back({std::cos(a) * r, 0, std::sin(a) * r});
    }
    return out;
}

void BM_CrowdUpdate_Api(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine{EngineOptions{}};
    installNavigation(engine);
    buildLevel(engine);
    Navigation& nav = engine.module<Navigation>();
    nav.bake();
    std::vector<NavMeshAgent*> agents;
    for (const Vec3& p : startPoints(n)) {
        GameObject* o = engine.createObject("Agent");
        o->transform().setPosition(p);
        auto* a = o->addComponent<NavMeshAgent>();
        a->setSpeed(3.5f);
        a->setAcceleration(60);
        a->setObstacleAvoidanceType(ObstacleAvoidanceType::LowQuality);
        if (a->isOnNavMesh()) agents.push_back(a);
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-kHalf + 2, kHalf - 2);
    long requests = 0, arrivals = 0;
    for (NavMeshAgent* a : agents) requests += a->setDestination(-a->transform().position());
    std::vector<bool> had(agents.size(), false);
    for (auto _ : state) {
        nav.frameUpdate(kFrame);
        state.PauseTiming();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            NavMeshAgent* a = agents[i];
            if (a->pathPending()) continue;
            if (a->hasPath()) {
                had[i] = true;
                continue;
            }
            arrivals += had[i] && a->remainingDistance() == 0;
            had[i] = false;
            requests += a->setDestination({pos(rng), 0, pos(rng)});
        }
        state.ResumeTiming();
    }
    state.counters["agents"] = static_cast<double>(agents.size());
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["arrivals"] = static_cast<double>(arrivals);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(agents.size()));
}
BENCHMARK(BM_CrowdUpdate_Api)->Arg(100)->Arg(1000)->Iterations(kCrowdFrames)->Unit(benchmark::kMicrosecond);

#ifdef DUSKFALL_BENCH_BARE_DETOUR
// The Navigation module's settings for the bare bake, over the level's bounds.
rcConfig bareConfig(const std::vector<float>& verts, int nv) {
    rcConfig cfg{};
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.cs = 0.1f;
    // The API's grid: cells centred on multiples of the cell size.
    for (int axis : {0, 2}) {
        cfg.bmin[axis] = (std::floor(cfg.bmin[axis] / cfg.cs - 0.5f) + 0.5f) * cfg.cs;
        cfg.bmax[axis] = (std::ceil(cfg.bmax[axis] / cfg.cs - 0.5f) + 0.5f) * cfg.cs;
    }
    cfg.ch = 0.02f;
    cfg.walkableSlopeAngle = 45;
    cfg.walkableHeight = 100;
    cfg.walkableClimb = 20;
    cfg.walkableRadius = 5;
    cfg.maxEdgeLen = 120;
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 64;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 0.6f;
    cfg.detailSampleMaxError = 0.02f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// The same bake as the Navigation module's, straight on Recast and Detour.
dtNavMesh* bareBake() {
    std::vector<float> verts;
    std::vector<int> tris;
    for (const LevelBox& b : levelBoxes()) {
        const int base = static_cast<int>(verts.size() / 3);
        for (int i = 0; i < 8; ++i) {
            verts.push_back(b.at.x + ((i & 1) ? 0.5f : -0.5f) * b.size.x);
            verts.push_back(b.at.y + ((i & 2) ? 0.5f : -0.5f) * b.size.y);
            verts.push_back(b.at.z + ((i & 4) ? 0.5f : -0.5f) * b.size.z);
        }
        // The top face, wound so that its normal points up; the sides only block.
        const int faces[][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                                {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
        for (const auto& f : faces) tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
    }
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    rcContext ctx(false);
    const rcConfig cfg = bareConfig(verts, nv);
    rcHeightfield* hf = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = 2;
    p.walkableRadius = 0.5f;
    p.walkableClimb = 0.4f;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    dtCreateNavMeshData(&p, &data, &size);
    dtNavMesh* mesh = dtAllocNavMesh();
    mesh->init(data, size, DT_TILE_FREE_DATA);
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    return mesh;
}

// An agent's path state as the API keeps it: asked for, followed, or arrived; and
// whether it is held up, far below its speed on its way.
struct BareAgent {
    int id = -1;
    enum class Path { None, Requesting, Valid, Failed } path = Path::None;
    bool arrived = false;
    bool heldUp = false;
    float target[3] = {};
    bool hasPath() const { return path == Path::Valid && !arrived; }
    bool pathPending() const { return path == Path::Requesting; }
    bool onItsWay() const { return (path == Path::Requesting || path == Path::Valid) && !arrived; }
};

// The way left along the agent's corners, and straight on to the target past them.
float remaining(const dtCrowdAgent& ag, const BareAgent& a) {
    if (a.path == BareAgent::Path::Requesting || ag.ncorners == 0) return dtVdist(a.target, ag.npos);
    float total = 0;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        total += dtVdist(from, &ag.cornerVerts[i * 3]);
        from = &ag.cornerVerts[i * 3];
    }
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) total += dtVdist(from, a.target);
    return total;
}

// The API's low-quality avoidance.
dtObstacleAvoidanceParams lowQualityAvoidance() {
    dtObstacleAvoidanceParams low{};
    low.velBias = 0.4f;
    low.weightDesVel = 2.0f;
    low.weightCurVel = 0.75f;
    low.weightSide = 0.75f;
    low.weightToi = 2.5f;
    low.horizTime = 1.0f;
    low.gridSize = 33;
    low.adaptiveDivs = 5;
    low.adaptiveRings = 2;
    low.adaptiveDepth = 1;
    return low;
}

// The API's agent: radius 0.5, height 2, speed 3.5, its optimisation range, and its
// steering by need: the neighbour range two radii plus a second at its top speed (no
// speed while held up on its way), within 3 to 8 radii; avoidance only on its way.
dtCrowdAgentParams apiAgentParams(const BareAgent& a) {
    dtCrowdAgentParams ap{};
    ap.radius = 0.5f;
    ap.height = 2;
    ap.maxAcceleration = 60;
    ap.maxSpeed = 3.5f;
    const float speed = a.onItsWay() && a.heldUp ? 0.0f : ap.maxSpeed;
    ap.collisionQueryRange = std::clamp(2 * ap.radius + speed * 1.0f, 3 * ap.radius, 8 * ap.radius);
    ap.pathOptimizationRange = 0.5f * 30;
    ap.separationWeight = 1;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (a.onItsWay() && ap.maxSpeed > 0) ap.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    ap.obstacleAvoidanceType = 0;
    return ap;
}

// Gives the crowd the agent's parameters, as the API does only when they steer
// otherwise than the ones it has (the separation weight is faded every frame).
void sendParams(dtCrowd& crowd, const BareAgent& a) {
    const dtCrowdAgentParams ap = apiAgentParams(a);
    const dtCrowdAgentParams& now = crowd.getAgent(a.id)->params;
    if (now.radius == ap.radius && now.height == ap.height && now.maxAcceleration == ap.maxAcceleration &&
        now.maxSpeed == ap.maxSpeed && now.collisionQueryRange == ap.collisionQueryRange &&
        now.pathOptimizationRange == ap.pathOptimizationRange && now.updateFlags == ap.updateFlags &&
        now.obstacleAvoidanceType == ap.obstacleAvoidanceType && now.queryFilterType == ap.queryFilterType)
        return;
    crowd.updateAgentParameters(a.id, &ap);
}

// The API's separation, faded from two widest query ranges (8 radii) of the
// destination to one.
void fadeSeparation(dtCrowd& crowd, const BareAgent& a) {
    dtCrowdAgent* ag = crowd.getEditableAgent(a.id);
    const bool going = a.path != BareAgent::Path::None && !a.arrived;
    const float range = ag->params.radius * 8;
    ag->params.separationWeight =
        going ? std::clamp((dtVdist2D(a.target, ag->npos) - range) / range, 0.0f, 1.0f) : 1.0f;
}

// Held up: on its way (with a speed) below a quarter of its top speed, and free
// again only above half of it.
void noteHeldUp(dtCrowd& crowd, BareAgent& a) {
    const dtCrowdAgent* ag = crowd.getAgent(a.id);
    const float speed = std::sqrt(ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2]);
    const float maxSpeed = ag->params.maxSpeed;
    const bool held = a.onItsWay() && maxSpeed > 0 && speed < (a.heldUp ? 0.5f : 0.25f) * maxSpeed;
    if (held == a.heldUp) return;
    a.heldUp = held;
    sendParams(crowd, a);
}

// The path state, arrival and being held up, as the API works them out after the
// update, with the parameters they change.
void followUp(dtCrowd& crowd, BareAgent& a) {
    const dtCrowdAgent* ag = crowd.getAgent(a.id);
    if (a.path == BareAgent::Path::Requesting || a.path == BareAgent::Path::Valid) {
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            a.path = BareAgent::Path::Valid;
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            a.path = BareAgent::Path::Failed;
            sendParams(crowd, a);
        }
    }
    if (a.hasPath() && remaining(*ag, a) <= kArrival) {
        a.arrived = true;
        crowd.resetMoveTarget(a.id);
        sendParams(crowd, a);
    }
    noteHeldUp(crowd, a);
}

void BM_CrowdUpdate_Bare(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    dtNavMesh* mesh = bareBake();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 4096);
    dtCrowd* crowd = dtAllocCrowd();
    // The API's crowd files agents in neighbour cells nine of its largest radii wide;
    // Detour's makes its cells three times the radius it is given, so it is given three
    // radii (which also makes its placement search the API's: 6 radii sideways, 4.5 up).
    // With the neighbour search's cap, the cell width decides which agents of a dense
    // pack are heeded.
    crowd->init(crowdCapacity(n), 3 * 0.5f, mesh);
    const dtObstacleAvoidanceParams low = lowQualityAvoidance();
    crowd->setObstacleAvoidanceParams(0, &low);
    dtQueryFilter filter;
    const float ext[3] = {3, 4, 3};
    long requests = 0, arrivals = 0;
    auto request = [&](BareAgent& a, const Vec3& target) {
        dtPolyRef ref = 0;
        query->findNearestPoly(&target.x, ext, &filter, &ref, a.target);
        if (!ref || !crowd->requestMoveTarget(a.id, ref, a.target)) return;
        a.path = BareAgent::Path::Requesting;
        a.arrived = false;
        sendParams(*crowd, a);
        ++requests;
    };
    std::vector<BareAgent> agents;
    for (const Vec3& s : startPoints(n)) {
        dtPolyRef ref = 0;
        float pt[3];
        const float half[3] = {0.5f, 1, 0.5f};
        query->findNearestPoly(&s.x, half, &filter, &ref, pt);
        if (!ref) continue;
        BareAgent a;
        const dtCrowdAgentParams ap = apiAgentParams(a);  // standing
        a.id = crowd->addAgent(pt, &ap);
        request(a, -s);
        agents.push_back(a);
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-kHalf + 2, kHalf - 2);
    std::vector<bool> had(agents.size(), false);
    for (auto _ : state) {
        for (const BareAgent& a : agents) fadeSeparation(*crowd, a);
        crowd->update(kFrame, nullptr);
        for (BareAgent& a : agents) followUp(*crowd, a);  // timed: the API's update does it
        state.PauseTiming();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            BareAgent& a = agents[i];
            if (a.pathPending()) continue;
            if (a.hasPath()) {
                had[i] = true;
                continue;
            }
            arrivals += had[i] && a.arrived;
            had[i] = false;
            request(a, {pos(rng), 0, pos(rng)});
        }
        state.ResumeTiming();
    }
    state.counters["agents"] = static_cast<double>(agents.size());
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["arrivals"] = static_cast<double>(arrivals);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(agents.size()));
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}
BENCHMARK(BM_CrowdUpdate_Bare)->Arg(100)->Arg(1000)->Iterations(kCrowdFrames)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace duskfall

BENCHMARK_MAIN();
