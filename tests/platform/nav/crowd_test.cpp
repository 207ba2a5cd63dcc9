// The crowd against Detour's own (dtCrowd), frame by frame: both step the same agents
// on the same baked mesh, and every agent must come out of every update with the same
// bits in its position, velocities, corners, corridor, walls, neighbours and move
// request. The agents mix avoidance of each quality and none, separation on and off,
// speeds from a crawl to a run, agents that stand (speed 0, no target), agents off the
// mesh (one of them among the others) and a velocity-driven one; they walk as a pack
// to one point, cross the wall the other way, wait for the path queue on long ways,
// try for a raised block no path reaches, change and drop targets mid-run, and leave
// and join the crowd; and sixty press together round one point, far more than the 32
// agents a neighbour search meets before it stops, which ours must stop at just where
// Detour's does.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/random.h"
#include "platform/nav/crowd.h"
#include "platform/nav/nav_backend.h"

namespace duskfall::nav_detail {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The largest agent radius. Our crowd searches for the mesh within 6 / 4.5 / 6 of it,
// Detour's within 2 / 1.5 / 2 of the radius it is given: it is given three times as
// much, and at a radius of 0.5 both products come out the same float.
constexpr float kMaxRadius = 0.5f;
constexpr int kCapacity = 24;
constexpr int kPackCapacity = 64;

void addSolidBox(TriangleSoup& soup, const Vec3& centre, const Vec3& size) { soup.addBox(Mat4(1), centre, size); }

/// A 40 x 30 m floor (top at y = 0, x from -15 to 25) with a wall across the middle
/// (x from -8 to 8 at z = 0), a few pillars, a block 3 m high whose top no path
/// reaches, and east of x = 15 a wood of thin posts: many small polygons, so that the
/// ways through it are too long for an agent's first short search.
BakedMesh bakeLevel() {
    TriangleSoup soup;
    addSolidBox(soup, {5, -0.5f, 0}, {40, 1, 30});
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 12; ++j)
            addSolidBox(soup, {16.0f + 2.3f * float(i) + (j % 2 ? 1.1f : 0.0f), 1, -13.5f + 2.4f * float(j)},
                        {0.6f, 2, 0.6f});
    addSolidBox(soup, {0, 1, 0}, {16, 2, 1});
    addSolidBox(soup, {4, 1, -6}, {1.5f, 2, 1.5f});
    addSolidBox(soup, {-4, 1, -8}, {1.5f, 2, 1.5f});
    addSolidBox(soup, {-10, 1, -5}, {2, 2, 1});
    addSolidBox(soup, {11, 1, -9}, {1, 2, 3});
    addSolidBox(soup, {-6, 1, 7}, {2, 2, 2});
    addSolidBox(soup, {9, 1.5f, 9}, {4, 3, 4});
    BakedMesh baked;
    EXPECT_TRUE(buildNavMesh(soup, NavMeshSettings{}, baked));
    return baked;
}

std::string floats(const float* v, int n) {
    std::ostringstream s;
    s << std::setprecision(9) << "(";
    for (int i = 0; i < n; ++i) s << (i ? ", " : "") << v[i];
    s << ")";
    return s.str();
}

bool sameBits(const float* a, const float* b, int n) { return std::memcmp(a, b, sizeof(float) * n) == 0; }

struct DetourCrowdFreer {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// The two crowds, told the same things; `differences` lists every field of every
// slot in which they disagree.
class CrowdPair {
public:
    CrowdPair(dtNavMesh* mesh, int capacity)
        : capacity_(capacity), detour_(dtAllocCrowd()), query_(dtAllocNavMeshQuery()) {
        EXPECT_TRUE(detour_->init(capacity, kMaxRadius * 3.0f, mesh));
        EXPECT_TRUE(ours_.init(capacity, kMaxRadius, mesh));
        EXPECT_TRUE(dtStatusSucceed(query_->init(mesh, 2048)));
        // The four qualities' sampling, as the Navigation module sets them.
        for (auto type : {ObstacleAvoidanceType::LowQuality, ObstacleAvoidanceType::MediumQuality,
                          ObstacleAvoidanceType::GoodQuality, ObstacleAvoidanceType::HighQuality}) {
            const AvoidanceSettings settings = Navigation::avoidanceSettings(type);
            const dtObstacleAvoidanceParams p = avoidanceParams(settings);
            detour_->setObstacleAvoidanceParams(settings.paramsIndex, &p);
            ours_.setAvoidanceParams(settings.paramsIndex, p);
        }
        for (dtQueryFilter* f : {detour_->getEditableFilter(0), &ours_.filter(), &filter_}) {
            f->setIncludeFlags(kWalkFlag);
            f->setExcludeFlags(0);
        }
    }

    int add(const Vec3& at, const dtCrowdAgentParams& params) {
        const int d = detour_->addAgent(ptr(at), &params);
        const int o = ours_.addAgent(ptr(at), params);
        EXPECT_EQ(o, d) << "slot of the agent added at " << floats(ptr(at), 3);
        return o;
    }
    void remove(int slot) {
        detour_->removeAgent(slot);
        ours_.removeAgent(slot);
    }
    /// Sends the agent to the mesh point nearest `to`; false when none is near.
    bool target(int slot, const Vec3& to) {
        const float extents[3] = {kTargetSearchHorizontal, kTargetSearchVertical, kTargetSearchHorizontal};
        dtPolyRef ref = 0;
        float nearest[3];
        query_->findNearestPoly(ptr(to), extents, &filter_, &ref, nearest);
        if (!ref) return false;
        const bool d = detour_->requestMoveTarget(slot, ref, nearest);
        const bool o = ours_.requestMoveTarget(slot, ref, nearest);
        EXPECT_EQ(o, d);
        return o;
    }
    void reset(int slot) { EXPECT_EQ(ours_.resetMoveTarget(slot), detour_->resetMoveTarget(slot)); }
    void setParams(int slot, const dtCrowdAgentParams& params) {
        detour_->updateAgentParameters(slot, &params);
        ours_.setAgentParams(slot, params);
    }
    /// Makes the same change to the agent's record in both.
    template <typename Change>
    void edit(int slot, Change change) {
        change(*detour_->getEditableAgent(slot));
        change(*ours_.editableAgent(slot));
    }
    void step() {
        detour_->update(kFrame, nullptr);
        ours_.update(kFrame);
    }

    int capacity() const { return capacity_; }
    const dtCrowdAgent& ours(int slot) const { return *ours_.agent(slot); }

    std::string differences() const {
        std::ostringstream out;
        for (int slot = 0; slot < capacity_; ++slot) {
            const dtCrowdAgent& o = *ours_.agent(slot);
            const dtCrowdAgent& d = *detour_->getAgent(slot);
            compareAgents(slot, o, d, out);
        }
        return out.str();
    }

private:
    int capacity_;
    std::unique_ptr<dtCrowd, DetourCrowdFreer> detour_;
    Crowd ours_;
    std::unique_ptr<dtNavMeshQuery, DetourFreer> query_;
    dtQueryFilter filter_;

    static void compareAgents(int slot, const dtCrowdAgent& o, const dtCrowdAgent& d, std::ostringstream& out) {
        auto differ = [&](const char* field, const std::string& ours, const std::string& theirs) {
            out << "  agent " << slot << " " << field << ": ours " << ours << ", Detour's " << theirs << "\n";
        };
        auto number = [&](const char* field, auto a, auto b) {
            if (a != b) differ(field, std::to_string(a), std::to_string(b));
        };
        auto vec = [&](const char* field, const float* a, const float* b, int n) {
            if (!sameBits(a, b, n)) differ(field, floats(a, n), floats(b, n));
        };
        number("active", o.active, d.active);
        if (!o.active || !d.active) return;
        number("state", int(o.state), int(d.state));
        number("partial", o.partial, d.partial);
        vec("npos", o.npos, d.npos, 3);
        vec("vel", o.vel, d.vel, 3);
        vec("dvel", o.dvel, d.dvel, 3);
        vec("nvel", o.nvel, d.nvel, 3);
        vec("desiredSpeed", &o.desiredSpeed, &d.desiredSpeed, 1);
        number("targetState", int(o.targetState), int(d.targetState));
        number("targetRef", o.targetRef, d.targetRef);
        vec("targetPos", o.targetPos, d.targetPos, 3);
        number("targetPathqRef", o.targetPathqRef, d.targetPathqRef);
        number("targetReplan", o.targetReplan, d.targetReplan);
        vec("targetReplanTime", &o.targetReplanTime, &d.targetReplanTime, 1);
        vec("topologyOptTime", &o.topologyOptTime, &d.topologyOptTime, 1);

        number("ncorners", o.ncorners, d.ncorners);
        if (o.ncorners == d.ncorners) {
            vec("cornerVerts", o.cornerVerts, d.cornerVerts, 3 * o.ncorners);
            for (int i = 0; i < o.ncorners; ++i) {
                number("cornerFlags", int(o.cornerFlags[i]), int(d.cornerFlags[i]));
                number("cornerPolys", o.cornerPolys[i], d.cornerPolys[i]);
            }
        }

        const dtPathCorridor& oc = o.corridor;
        const dtPathCorridor& dc = d.corridor;
        number("corridor path count", oc.getPathCount(), dc.getPathCount());
        if (oc.getPathCount() == dc.getPathCount() &&
            !std::equal(oc.getPath(), oc.getPath() + oc.getPathCount(), dc.getPath()))
            differ("corridor path", "", "");
        vec("corridor pos", oc.getPos(), dc.getPos(), 3);
        vec("corridor target", oc.getTarget(), dc.getTarget(), 3);

        const dtLocalBoundary& ob = o.boundary;
        const dtLocalBoundary& db = d.boundary;
        vec("boundary centre", ob.getCenter(), db.getCenter(), 3);
        number("boundary segments", ob.getSegmentCount(), db.getSegmentCount());
        if (ob.getSegmentCount() == db.getSegmentCount())
            for (int i = 0; i < ob.getSegmentCount(); ++i)
                vec("boundary segment", ob.getSegment(i), db.getSegment(i), 6);

        // Neighbours at exactly the same distance may come in either order.
        number("nneis", o.nneis, d.nneis);
        if (o.nneis == d.nneis) {
            auto sorted = [](const dtCrowdAgent& ag) {
                std::vector<std::tuple<float, int>> n;
                n.reserve(static_cast<std::size_t>(ag.nneis));
                for (int i = 0; i < ag.nneis; ++i) n.emplace_back(ag.neis[i].dist, ag.neis[i].idx);
                std::sort(n.begin(), n.end());
                return n;
            };
            const auto on = sorted(o), dn = sorted(d);
            for (std::size_t i = 0; i < on.size(); ++i) {
                const float od = std::get<0>(on[i]), dd = std::get<0>(dn[i]);
                if (std::get<1>(on[i]) != std::get<1>(dn[i]) || !sameBits(&od, &dd, 1)) {
                    differ("neighbour", std::to_string(std::get<1>(on[i])) + " at " + floats(&od, 1),
                           std::to_string(std::get<1>(dn[i])) + " at " + floats(&dd, 1));
                    break;
                }
            }
        }
    }
};

struct AgentSpec {
    Vec3 at;
    float radius = 0.4f;
    float height = 2.0f;
    float maxSpeed = 3.5f;
    float maxAcceleration = 8.0f;
    unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                          DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    unsigned char avoidance = 0;
    float separationWeight = 1.0f;
};

dtCrowdAgentParams paramsOf(const AgentSpec& s) {
    dtCrowdAgentParams p{};
    p.radius = s.radius;
    p.height = s.height;
    p.maxAcceleration = s.maxAcceleration;
    p.maxSpeed = s.maxSpeed;
    p.collisionQueryRange = std::clamp(2 * s.radius + s.maxSpeed, 3 * s.radius, 8 * s.radius);
    p.pathOptimizationRange = 30 * s.radius;
    p.separationWeight = s.separationWeight;
    p.updateFlags = s.flags;
    p.obstacleAvoidanceType = s.avoidance;
    p.queryFilterType = 0;
    return p;
}

constexpr unsigned char kAll = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                               DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
constexpr unsigned char kNoAvoidance = kAll & ~DT_CROWD_OBSTACLE_AVOIDANCE;
constexpr unsigned char kStraight = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
constexpr unsigned char kBare = 0;

// What the run has been through, so that a quiet run cannot pass for a checked one.
struct Coverage {
    std::set<int> targetStates;
    bool partial = false;
    bool invalid = false;
    bool fullNeighbours = false;
    bool avoidedNeighbours = false;
    bool touching = false;
    bool invalidNeighbour = false;
    bool crowded = false;  // a query square held more agents than a search meets

    void note(const CrowdPair& pair) {
        for (int slot = 0; slot < pair.capacity(); ++slot) {
            const dtCrowdAgent& ag = pair.ours(slot);
            if (!ag.active) continue;
            targetStates.insert(ag.targetState);
            partial = partial || ag.partial;
            invalid = invalid || ag.state == DT_CROWDAGENT_STATE_INVALID;
            fullNeighbours = fullNeighbours || ag.nneis == DT_CROWDAGENT_MAX_NEIGHBOURS;
            avoidedNeighbours =
                avoidedNeighbours ||
                (ag.nneis > 0 && (ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) && dtVlenSqr(ag.dvel) > 0);
            int inSquare = 0;
            for (int other = 0; other < pair.capacity(); ++other) {
                const dtCrowdAgent& o = pair.ours(other);
                const float range = ag.params.collisionQueryRange;
                if (o.active && std::fabs(o.npos[0] - ag.npos[0]) <= range &&
                    std::fabs(o.npos[2] - ag.npos[2]) <= range)
                    ++inSquare;
            }
            crowded = crowded || inSquare > 32;  // Detour's crowd meets 32 per query
            for (int j = 0; j < ag.nneis; ++j) {
                const dtCrowdAgent& other = pair.ours(ag.neis[j].idx);
                touching = touching || dtVdist2D(ag.npos, other.npos) < ag.params.radius + other.params.radius;
                invalidNeighbour = invalidNeighbour || other.state == DT_CROWDAGENT_STATE_INVALID;
            }
        }
    }
};

class CrowdDifferential : public ::testing::Test {
protected:
    void SetUp() override {
        baked_ = bakeLevel();
        ASSERT_TRUE(baked_.mesh);
        pair_ = std::make_unique<CrowdPair>(baked_.mesh.get(), kCapacity);
    }

    /// A crowd of `capacity` slots in place of the one made for the test.
    void resize(int capacity) { pair_ = std::make_unique<CrowdPair>(baked_.mesh.get(), capacity); }

    int add(const AgentSpec& s) { return pair_->add(s.at, paramsOf(s)); }

    /// Steps both crowds `frames` times, stopping at the first frame they part.
    void run(int frames, const std::function<void(int)>& beforeFrame = {}) {
        for (int i = 0; i < frames; ++i, ++frame_) {
            if (beforeFrame) beforeFrame(frame_);
            if (HasFatalFailure()) return;
            pair_->step();
            coverage_.note(*pair_);
            const std::string diff = pair_->differences();
            ASSERT_TRUE(diff.empty()) << "after frame " << frame_ << ":\n" << diff;
        }
    }

    /// The separation fade the Navigation module applies before each update: full
    /// weight far from the destination, none within 8 radii of it.
    void fadeSeparation(int slot) {
        const dtCrowdAgent& ag = pair_->ours(slot);
        if (!ag.active || ag.targetState == DT_CROWDAGENT_TARGET_NONE) return;
        const float range = ag.params.radius * 8;
        const float weight = std::clamp((dtVdist2D(ag.npos, ag.targetPos) - range) / range, 0.0f, 1.0f);
        pair_->edit(slot, [&](dtCrowdAgent& a) { a.params.separationWeight = weight; });
    }

    BakedMesh baked_;
    std::unique_ptr<CrowdPair> pair_;
    Coverage coverage_;
    int frame_ = 0;
};

TEST_F(CrowdDifferential, StepsEveryAgentAsDetoursCrowdDoes) {
    const Vec3 packPoint{2.3f, 0, -9.1f};
    const Vec3 southPoint{-6.1f, 0, -10.4f};
    const Vec3 northPoint{-3.7f, 0, 10.2f};
    const Vec3 northEast{12.4f, 0, 3.3f};
    const Vec3 blockTop{9.1f, 3, 8.8f};
    const Vec3 woodEnd{23.6f, 0, -12.7f};
    const std::vector<AgentSpec> specs = {
        // 0-7: a pack south of the wall, all bound for one point.
        {{-11.3f, 0, -11.7f}, 0.45f, 2.0f, 3.5f, 8.0f, kAll, 3},
        {{-7.9f, 0, -5.6f}, 0.4f, 1.9f, 4.0f, 10.0f, kAll, 2},
        {{-2.2f, 0, -12.9f}, 0.35f, 2.0f, 3.0f, 6.0f, kAll, 1},
        {{6.7f, 0, -12.2f}, 0.5f, 2.0f, 2.5f, 5.0f, kAll, 0},
        {{9.4f, 0, -3.3f}, 0.3f, 1.8f, 4.5f, 12.0f, kNoAvoidance, 0},
        {{12.8f, 0, -12.6f}, 0.42f, 2.0f, 3.2f, 8.0f, kStraight, 2, 2.0f},
        {{-0.6f, 0, -2.9f}, 0.38f, 2.0f, 3.8f, 9.0f, kAll, 5},
        {{4.9f, 0, -1.7f}, 0.47f, 2.0f, 2.8f, 7.0f, kBare, 0},
        // 8-9: south, bound through the wall for the north side.
        {{-12.1f, 0, -2.4f}, 0.4f, 2.0f, 3.5f, 8.0f, kAll, 3},
        {{1.3f, 0, -5.2f}, 0.44f, 2.0f, 3.0f, 8.0f, kNoAvoidance, 0},
        // 10-12: north, bound for the south side: they meet 8 and 9 coming the other way.
        {{-2.8f, 0, 12.6f}, 0.4f, 2.0f, 3.6f, 8.0f, kAll, 2},
        {{3.1f, 0, 5.7f}, 0.36f, 2.0f, 3.3f, 8.0f, kAll, 1},
        {{-12.7f, 0, 12.1f}, 0.5f, 2.0f, 2.2f, 4.0f, kStraight, 3},
        // 13: for the top of the block, which no path reaches, from a spot too near a
        // pillar, so that it is put on the mesh's edge there; 14: on the block, for the
        // floor.
        {{11.8f, 0, -8.7f}, 0.4f, 2.0f, 3.0f, 8.0f, kAll, 2},
        {{8.6f, 3, 9.3f}, 0.4f, 2.0f, 3.0f, 8.0f, kAll, 2},
        // 15: stands in the pack's way with no target; 16: has one but a speed of 0.
        {{1.1f, 0, -8.3f}, 0.45f, 2.0f, 3.0f, 8.0f, kAll, 1},
        {{3.4f, 0, -9.9f}, 0.4f, 2.0f, 0.0f, 8.0f, kAll, 0},
        // 17-18: on exactly the same spot, bound for the pack's point.
        {{-5.3f, 0, -4.1f}, 0.4f, 2.0f, 3.0f, 8.0f, kAll, 1},
        {{-5.3f, 0, -4.1f}, 0.4f, 2.0f, 3.0f, 8.0f, kAll, 1},
        // 19: beyond the floor's edge, off the mesh.
        {{30.0f, 0, -3.0f}, 0.4f, 2.0f, 3.0f, 8.0f, kAll, 0},
        // 20-21: 4 mm apart, near enough for separation to pass them over; both bound
        // for the far side of the wood.
        {{-9.7f, 0, 9.1f}, 0.4f, 2.0f, 3.0f, 8.0f, kAll, 2},
        {{-9.704f, 0, 9.1f}, 0.4f, 2.0f, 3.0f, 8.0f, kAll, 2},
        // 22: alone, for a point close by, where it settles at an ever slower pace.
        // (Later it crawls.)
        {{-12.6f, 0, 2.7f}, 0.4f, 2.0f, 2.0f, 8.0f, kNoAvoidance, 0},
        // 23: hanging 10 m over the pack's point, too high to be put on the mesh, but
        // tall enough to reach down to the pack: a neighbour that is not walking.
        {{1.8f, 10, -8.7f}, 0.5f, 24.0f, 3.0f, 8.0f, kAll, 0},
    };
    for (std::size_t i = 0; i < specs.size(); ++i) ASSERT_EQ(add(specs[i]), static_cast<int>(i));
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18}) ASSERT_TRUE(pair_->target(i, packPoint)) << i;
    for (int i : {8, 9}) ASSERT_TRUE(pair_->target(i, northPoint));
    ASSERT_TRUE(pair_->target(10, southPoint));
    ASSERT_TRUE(pair_->target(11, packPoint));
    ASSERT_TRUE(pair_->target(12, southPoint));
    ASSERT_TRUE(pair_->target(13, blockTop));
    ASSERT_TRUE(pair_->target(14, southPoint));
    EXPECT_FALSE(pair_->target(19, {40, 0, 40}));  // no mesh near
    for (int i : {20, 21}) ASSERT_TRUE(pair_->target(i, woodEnd));
    ASSERT_TRUE(pair_->target(22, {-11.9f, 0, 4.1f}));

    run(480, [&](int frame) {
        for (int slot = 0; slot < static_cast<int>(specs.size()); ++slot)
            if (slot % 3 != 0) fadeSeparation(slot);
        switch (frame) {
            case 90:
                // Part of the pack turns for another point; the crossers are retold
                // the very target they have.
                for (int i : {0, 1, 2, 3}) pair_->target(i, southPoint);
                pair_->target(8, northPoint);
                break;
            case 150:
                pair_->reset(4);
                pair_->reset(5);
                pair_->target(9, northEast);
                pair_->target(15, northPoint);
                {
                    // Agent 22, settled, sets off again at a crawl of under a millimetre
                    // a second.
                    AgentSpec crawl = specs[22];
                    crawl.maxSpeed = 0.0006f;
                    pair_->setParams(22, paramsOf(crawl));
                    pair_->target(22, {-12.4f, 0, 5.3f});
                }
                break;
            case 200: {
                // Agent 6 is stopped as the module stops one: no speed, no velocity.
                AgentSpec stopped = specs[6];
                stopped.maxSpeed = 0;
                pair_->setParams(6, paramsOf(stopped));
                pair_->edit(6, [](dtCrowdAgent& a) {
                    dtVset(a.vel, 0, 0, 0);
                    dtVset(a.dvel, 0, 0, 0);
                    dtVset(a.nvel, 0, 0, 0);
                });
                AgentSpec moving = specs[16];
                moving.maxSpeed = 3.0f;
                pair_->setParams(16, paramsOf(moving));
                AgentSpec plain = specs[2];
                plain.flags = kNoAvoidance;
                pair_->setParams(2, paramsOf(plain));
                AgentSpec careful = specs[9];
                careful.flags = kAll;
                careful.avoidance = 3;
                pair_->setParams(9, paramsOf(careful));
                break;
            }
            case 260:
                // The pack goes through the wall for the north side, all at once.
                for (int i : {0, 1, 2, 3, 7, 16, 17, 18}) pair_->target(i, northPoint);
                pair_->target(4, blockTop);
                break;
            case 330:
                pair_->target(5, packPoint);
                pair_->reset(13);
                pair_->target(14, northEast);
                // Agent 15 is driven by a velocity instead of a target, as Detour's
                // requestMoveVelocity sets it.
                pair_->edit(15, [](dtCrowdAgent& a) {
                    a.targetRef = 0;
                    dtVset(a.targetPos, 1.2f, 0, 0.7f);
                    a.targetPathqRef = DT_PATHQ_INVALID;
                    a.targetReplan = false;
                    a.targetState = DT_CROWDAGENT_TARGET_VELOCITY;
                });
                break;
            case 400:
                for (int i : {10, 11, 12}) pair_->target(i, northPoint);
                break;
            default: break;
        }
    });

    // The run went where it was meant to: long paths waited for the path queue, paths
    // ended short of their targets, packs filled the neighbour lists, agents touched
    // and steered round each other, and agents stood off the mesh, one among the others.
    EXPECT_TRUE(coverage_.targetStates.contains(DT_CROWDAGENT_TARGET_WAITING_FOR_PATH));
    EXPECT_TRUE(coverage_.targetStates.contains(DT_CROWDAGENT_TARGET_VALID));
    EXPECT_TRUE(coverage_.targetStates.contains(DT_CROWDAGENT_TARGET_NONE));
    EXPECT_TRUE(coverage_.targetStates.contains(DT_CROWDAGENT_TARGET_VELOCITY));
    EXPECT_TRUE(coverage_.partial);
    EXPECT_TRUE(coverage_.invalid);
    EXPECT_TRUE(coverage_.invalidNeighbour);
    EXPECT_TRUE(coverage_.fullNeighbours);
    EXPECT_TRUE(coverage_.avoidedNeighbours);
    EXPECT_TRUE(coverage_.touching);
}

TEST_F(CrowdDifferential, AgentsLeavingAndJoiningKeepBothInStep) {
    const Vec3 north{-2.6f, 0, 11.3f}, south{3.7f, 0, -10.8f}, west{-12.2f, 0, -2.2f};
    const Vec3 wood{23.4f, 0, 12.9f}, blockTop{9.2f, 3, 9.3f};
    std::vector<AgentSpec> specs;
    for (int i = 0; i < 16; ++i) {
        AgentSpec s;
        const float fi = static_cast<float>(i);
        s.at = {-11.5f + 1.47f * fi, 0, i % 2 ? -6.3f - 0.31f * fi : 5.2f + 0.43f * fi};
        s.radius = 0.3f + 0.013f * fi;
        s.maxSpeed = 2.5f + 0.11f * fi;
        s.flags = i % 4 == 3 ? kNoAvoidance : kAll;
        s.avoidance = static_cast<unsigned char>(i % 4);
        specs.push_back(s);
    }
    for (std::size_t i = 0; i < specs.size(); ++i) {
        ASSERT_EQ(add(specs[i]), static_cast<int>(i));
        pair_->target(static_cast<int>(i), i % 2 ? north : south);
    }

    AgentSpec joiner;
    joiner.radius = 0.42f;
    joiner.maxSpeed = 3.4f;
    joiner.avoidance = 2;
    run(320, [&](int frame) {
        switch (frame) {
            case 40:
                // Three leave; two join the next frame in the lowest free slots.
                for (int i : {3, 7, 11}) pair_->remove(i);
                break;
            case 41:
                joiner.at = {0.7f, 0, -3.1f};
                ASSERT_EQ(add(joiner), 3);
                pair_->target(3, north);
                joiner.at = {-7.7f, 0, 4.4f};
                ASSERT_EQ(add(joiner), 7);
                pair_->target(7, south);
                break;
            case 80:
                joiner.at = {10.3f, 0, 6.1f};
                ASSERT_EQ(add(joiner), 11);
                pair_->target(11, west);
                break;
            case 100:
                // One leaves and is placed again elsewhere in the same frame.
                pair_->remove(0);
                joiner.at = {6.2f, 0, 12.4f};
                ASSERT_EQ(add(joiner), 0);
                pair_->target(0, south);
                break;
            case 149:
                // Every agent asks for a long way at once, a third of them for the top of
                // the block, whose searches cover the whole floor: the path queue fills,
                // and takes some updates over them.
                for (int i = 0; i < 16; ++i) pair_->target(i, i % 3 ? wood : blockTop);
                break;
            case 150: {
                // Two leave while their searches are still queued (in the path queue
                // first); new agents take their slots at once, and one more fills a slot
                // never used.
                std::vector<int> waiting;
                for (unsigned char state :
                     {DT_CROWDAGENT_TARGET_WAITING_FOR_PATH, DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE})
                    for (int i = 0; i < 16; ++i)
                        if (pair_->ours(i).targetState == state) waiting.push_back(i);
                ASSERT_GE(waiting.size(), 2u);
                ASSERT_EQ(pair_->ours(waiting[0]).targetState, DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
                pair_->remove(waiting[0]);
                pair_->remove(waiting[1]);
                joiner.at = {-1.9f, 0, -11.6f};
                ASSERT_EQ(add(joiner), std::min(waiting[0], waiting[1]));
                pair_->target(std::min(waiting[0], waiting[1]), north);
                joiner.at = {12.1f, 0, -1.2f};
                ASSERT_EQ(add(joiner), std::max(waiting[0], waiting[1]));
                ASSERT_EQ(add(joiner), 16);  // on the same spot
                pair_->target(16, west);
                break;
            }
            case 220:
                for (int i = 0; i < 17; i += 2) pair_->remove(i);
                break;
            case 221:
                // Five join again, in the even slots from 0 up.
                for (int k = 0; k < 5; ++k) {
                    joiner.at = {-10.0f + 2.3f * static_cast<float>(k), 0, 9.5f};
                    ASSERT_EQ(add(joiner), 2 * k);
                    pair_->target(2 * k, south);
                }
                break;
            default: break;
        }
    });
    EXPECT_TRUE(coverage_.targetStates.contains(DT_CROWDAGENT_TARGET_WAITING_FOR_PATH));
    EXPECT_TRUE(coverage_.targetStates.contains(DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE));
    EXPECT_TRUE(coverage_.partial);
    EXPECT_TRUE(coverage_.touching);
}

TEST_F(CrowdDifferential, ADensePackStepsAsDetoursCrowdDoes) {
    // Sixty agents on a loose grid north of the wall, all bound for its middle: they
    // press together, and every neighbour search stops at the 32 agents it meets.
    resize(kPackCapacity);
    const Vec3 middle{1.1f, 0, 7.3f}, south{-2.4f, 0, -9.6f}, east{5.9f, 0, 12.2f};
    Random jitter(31);
    std::vector<AgentSpec> specs;
    for (int i = 0; i < 60; ++i) {
        AgentSpec s;
        const int column = i % 8, row = i / 8;
        const float x = -3.5f + 1.2f * static_cast<float>(column) + jitter.range(-0.3f, 0.3f);
        const float z = 2.6f + 1.3f * static_cast<float>(row) + jitter.range(-0.3f, 0.3f);
        s.at = {x, 0, z};
        s.radius = jitter.range(0.3f, 0.5f);
        s.maxSpeed = jitter.range(2.0f, 4.0f);
        s.maxAcceleration = jitter.range(5.0f, 10.0f);
        s.flags = i % 5 == 4 ? kNoAvoidance : i % 7 == 6 ? kStraight : kAll;
        s.avoidance = static_cast<unsigned char>(i % 4);
        specs.push_back(s);
        ASSERT_EQ(add(s), i);
        ASSERT_TRUE(pair_->target(i, middle));
    }
    run(360, [&](int frame) {
        for (int slot = 0; slot < 60; ++slot)
            if (slot % 2) fadeSeparation(slot);
        switch (frame) {
            case 120:
                // A third leave the pack for the far side of the wall, all at once.
                for (int i = 0; i < 60; i += 3) pair_->target(i, south);
                break;
            case 200:
                // Some leave the crowd and join again at the pack's edge.
                for (int i = 1; i < 60; i += 6) pair_->remove(i);
                for (int i = 1; i < 60; i += 6) {
                    AgentSpec s = specs[static_cast<std::size_t>(i)];
                    s.at = {-3.2f + 0.7f * float(i % 11), 0, 12.9f};
                    ASSERT_EQ(add(s), i);
                    ASSERT_TRUE(pair_->target(i, east));
                }
                break;
            case 260:
                for (int i = 0; i < 60; i += 3) pair_->target(i, middle);
                break;
            default: break;
        }
    });
    EXPECT_TRUE(coverage_.crowded);
    EXPECT_TRUE(coverage_.fullNeighbours);
    EXPECT_TRUE(coverage_.touching);
}

}  // namespace
}  // namespace duskfall::nav_detail
