// The crowd's step follows Detour's own crowd update (DetourCrowd.cpp), phase for
// phase and in the same float operations, so that agents steer and move as they did
// under it. It is altered: the neighbour search is a grid of our own that answers as
// Detour's does, the neighbour-reading phases work on flat copies of the agents' hot data,
// off-mesh links are left out and the step is cut into one function per phase.
// Detour's licence:
//
// Copyright (c) 2009-2010 Mikko Mononen memon@inside.org
//
// This software is provided 'as-is', without any express or implied
// warranty.  In no event will the authors be held liable for any damages
// arising from the use of this software.
// Permission is granted to anyone to use this software for any purpose,
// including commercial applications, and to alter it and redistribute it
// freely, subject to the following restrictions:
// 1. The origin of this software must not be misrepresented; you must not
//    claim that you wrote the original software. If you use this software
//    in a product, an acknowledgment in the product documentation would be
//    appreciated but is not required.
// 2. Altered source versions must be plainly marked as such, and must not be
//    misrepresented as being the original software.
// 3. This notice may not be removed or altered from any source distribution.

#include "platform/nav/crowd.h"

#include <DetourCommon.h>
#include <DetourMath.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/nav/ordered_insert.h"

namespace duskfall::nav_detail {

namespace {

constexpr int kMaxPathResult = 256;         // polygons in a corridor
constexpr int kPathQueueNodes = 4096;       // search nodes of the long path searches
constexpr int kQueryNodes = 512;            // search nodes of the local queries
constexpr int kPathQueueIterations = 100;   // long path search steps per update
constexpr int kQuickSearchIterations = 20;  // the first search toward a new target
constexpr int kQuickSearchPolys = 32;
constexpr int kRequestsPerUpdate = 8;           // long path searches started per update
constexpr int kCheckLookahead = 10;             // corridor polygons checked for validity
constexpr float kTargetReplanDelay = 1.0f;      // seconds before a short corridor replans
constexpr float kTopologyOptimizeEvery = 0.5f;  // seconds
constexpr float kCollisionResolveFactor = 0.7f;
constexpr int kCollisionRounds = 4;
// The neighbour grid's cells are nine of the largest agent radii wide (4.5 m for the
// usual 0.5 m agents), as our agents have always been steered: with the search's cap
// on the agents it meets, the cell size decides which agents of a dense pack are heeded.
// A query (1.5 to 4 m round an agent) reads one to nine cells, and an agent sits in at
// most four. The width is made as it always was, the radius times three times three,
// so that it is the same float.
constexpr float kGridCellRadii = 3.0f;  // applied twice

bool followsTarget(const dtCrowdAgent& ag) {
    return ag.targetState != DT_CROWDAGENT_TARGET_NONE && ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

bool walking(const dtCrowdAgent& ag) { return ag.state == DT_CROWDAGENT_STATE_WALKING; }

/// Inserts `ag` into `queue` (of `n`, at most `max`), longest `key` first.
template <typename Key>
int insertByLongestWait(dtCrowdAgent* ag, dtCrowdAgent** queue, int n, int max, Key key) {
    return insertInOrder(std::span(queue, static_cast<std::size_t>(max)), n, ag,
                         [&](const dtCrowdAgent* a, const dtCrowdAgent* b) { return key(*a) > key(*b); });
}

void smoothSteerDirection(const dtCrowdAgent& ag, float* dir) {
    // Toward the next corner, bent toward the one after it so that turns are cut.
    if (!ag.ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    const float* p0 = &ag.cornerVerts[0];
    const float* p1 = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, ag.npos);
    dtVsub(dir1, p1, ag.npos);
    dir0[1] = 0;
    dir1[1] = 0;
    const float len0 = dtVlen(dir0);
    const float len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

void straightSteerDirection(const dtCrowdAgent& ag, float* dir) {
    if (!ag.ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    dtVsub(dir, &ag.cornerVerts[0], ag.npos);
    dir[1] = 0;
    dtVnormalize(dir);
}

/// How far the end of the path is, up to `range` (`range` when it is not in sight).
float distanceToGoal(const dtCrowdAgent& ag, float range) {
    if (!ag.ncorners) return range;
    const bool endOfPath = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    if (endOfPath) return std::min(dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), range);
    return range;
}

}  // namespace

void Crowd::Freer::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void Crowd::Freer::operator()(dtObstacleAvoidanceQuery* q) const { dtFreeObstacleAvoidanceQuery(q); }

Crowd::Crowd() = default;
Crowd::~Crowd() = default;

bool Crowd::init(int maxAgents, float maxAgentRadius, dtNavMesh* nav) {
    maxAgents_ = std::max(maxAgents, 0);
    // Six radii sideways and four and a half up and down: wide enough to find the mesh
    // again for an agent whose polygon went away under it.
    dtVset(placementHalfExtents_, maxAgentRadius * 6.0f, maxAgentRadius * 4.5f, maxAgentRadius * 6.0f);
    cellSize_ = maxAgentRadius * kGridCellRadii * kGridCellRadii;

    avoidance_.reset(dtAllocObstacleAvoidanceQuery());
    if (!avoidance_ || !avoidance_->init(6, 8)) return false;
    for (dtObstacleAvoidanceParams& p : avoidanceParams_) {
        p.velBias = 0.4f;
        p.weightDesVel = 2.0f;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.75f;
        p.weightToi = 2.5f;
        p.horizTime = 2.5f;
        p.gridSize = 33;
        p.adaptiveDivs = 7;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 5;
    }
    pathResult_.assign(kMaxPathResult, 0);
    if (!pathQueue_.init(kMaxPathResult, kPathQueueNodes, nav)) return false;

    agents_ = std::make_unique<dtCrowdAgent[]>(static_cast<std::size_t>(maxAgents_));
    for (int i = 0; i < maxAgents_; ++i) {
        agents_[i].active = false;
        if (!agents_[i].corridor.init(kMaxPathResult)) return false;
    }
    const auto slots = static_cast<std::size_t>(maxAgents_);
    active_.reserve(slots);
    points_.reserve(slots);
    moving_.resize(slots);
    pushX_.resize(slots);
    pushZ_.resize(slots);
    dispX_.resize(slots);
    dispZ_.resize(slots);
    pushers_.reserve(slots);

    navQuery_.reset(dtAllocNavMeshQuery());
    return navQuery_ && !dtStatusFailed(navQuery_->init(nav, kQueryNodes));
}

void Crowd::setAvoidanceParams(int index, const dtObstacleAvoidanceParams& params) {
    if (index >= 0 && index < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS) avoidanceParams_[index] = params;
}

const dtCrowdAgent* Crowd::agent(int index) const {
    return index >= 0 && index < maxAgents_ ? &agents_[index] : nullptr;
}

dtCrowdAgent* Crowd::editableAgent(int index) { return index >= 0 && index < maxAgents_ ? &agents_[index] : nullptr; }

void Crowd::setAgentParams(int index, const dtCrowdAgentParams& params) {
    if (index >= 0 && index < maxAgents_) agents_[index].params = params;
}

int Crowd::addAgent(const float* pos, const dtCrowdAgentParams& params) {
    int index = 0;
    while (index < maxAgents_ && agents_[index].active) ++index;
    if (index == maxAgents_) return -1;
    dtCrowdAgent& ag = agents_[index];
    ag.params = params;

    // Placed on the nearest mesh point; off the mesh, the agent waits where it is.
    float nearest[3];
    dtPolyRef ref = 0;
    dtVcopy(nearest, pos);
    if (dtStatusFailed(navQuery_->findNearestPoly(pos, placementHalfExtents_, &filter_, &ref, nearest))) {
        dtVcopy(nearest, pos);
        ref = 0;
    }
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVcopy(ag.npos, nearest);
    ag.desiredSpeed = 0;
    ag.state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    ag.active = true;
    return index;
}

void Crowd::removeAgent(int index) {
    if (index >= 0 && index < maxAgents_) agents_[index].active = false;
}

bool Crowd::requestMoveTarget(int index, dtPolyRef ref, const float* pos) {
    if (index < 0 || index >= maxAgents_ || !ref) return false;
    dtCrowdAgent& ag = agents_[index];
    ag.targetRef = ref;
    dtVcopy(ag.targetPos, pos);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    return true;
}

void Crowd::requestReplan(dtCrowdAgent& ag) {
    // The same target again, keeping what can be kept of the corridor.
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = true;
    ag.targetState = ag.targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
}

bool Crowd::resetMoveTarget(int index) {
    if (index < 0 || index >= maxAgents_) return false;
    dtCrowdAgent& ag = agents_[index];
    ag.targetRef = 0;
    dtVset(ag.targetPos, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    return true;
}

// ---------------------------------------------------------------------------------
// The update

void Crowd::update(float dt) {
    collectActive();
    checkPaths(dt);
    startRequests();
    pathQueue_.update(kPathQueueIterations);
    finishRequests();
    optimizeTopology(dt);
    findNeighbours();
    findCorners();
    steer();
    avoid();
    integrate(dt);
    pushApart();
    moveAlongCorridors();
}

void Crowd::collectActive() {
    active_.clear();
    for (int i = 0; i < maxAgents_; ++i)
        if (agents_[i].active) active_.push_back(&agents_[i]);
}

void Crowd::checkPaths(float dt) {
    for (dtCrowdAgent* agp : active_) {
        dtCrowdAgent& ag = *agp;
        if (!walking(ag)) continue;
        ag.targetReplanTime += dt;
        bool replan = false;

        // An agent whose polygon is gone is put back on the mesh, or marked lost.
        float agentPos[3];
        dtPolyRef agentRef = ag.corridor.getFirstPoly();
        dtVcopy(agentPos, ag.npos);
        if (!navQuery_->isValidPolyRef(agentRef, &filter_)) {
            float nearest[3];
            dtVcopy(nearest, agentPos);
            agentRef = 0;
            navQuery_->findNearestPoly(ag.npos, placementHalfExtents_, &filter_, &agentRef, nearest);
            dtVcopy(agentPos, nearest);
            if (!agentRef) {
                ag.corridor.reset(0, agentPos);
                ag.partial = false;
                ag.boundary.reset();
                ag.state = DT_CROWDAGENT_STATE_INVALID;
                continue;
            }
            // Only the first polygon is fixed: the replan can use the rest.
            ag.corridor.fixPathStart(agentRef, agentPos);
            ag.boundary.reset();
            dtVcopy(ag.npos, agentPos);
            replan = true;
        }
        if (!followsTarget(ag)) continue;

        // A target whose polygon is gone is looked for again; not found, the request ends.
        if (ag.targetState != DT_CROWDAGENT_TARGET_FAILED) {
            if (!navQuery_->isValidPolyRef(ag.targetRef, &filter_)) {
                float nearest[3];
                dtVcopy(nearest, ag.targetPos);
                ag.targetRef = 0;
                navQuery_->findNearestPoly(ag.targetPos, placementHalfExtents_, &filter_, &ag.targetRef, nearest);
                dtVcopy(ag.targetPos, nearest);
                replan = true;
            }
            if (!ag.targetRef) {
                ag.corridor.reset(agentRef, agentPos);
                ag.partial = false;
                ag.targetState = DT_CROWDAGENT_TARGET_NONE;
            }
        }
        if (!ag.corridor.isValid(kCheckLookahead, navQuery_.get(), &filter_)) replan = true;
        // A short corridor that ends short of the target is planned again after a while.
        if (ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.targetReplanTime > kTargetReplanDelay &&
            ag.corridor.getPathCount() < kCheckLookahead && ag.corridor.getLastPoly() != ag.targetRef)
            replan = true;
        if (replan && ag.targetState != DT_CROWDAGENT_TARGET_NONE) requestReplan(ag);
    }
}

void Crowd::startRequests() {
    // A new request first searches a few steps toward the target, so the agent sets
    // off at once; a corridor that does not reach it waits for a full search in the
    // path queue, those waiting longest first.
    dtCrowdAgent* queue[kRequestsPerUpdate];
    int queued = 0;
    for (dtCrowdAgent* agp : active_) {
        dtCrowdAgent& ag = *agp;
        if (ag.state == DT_CROWDAGENT_STATE_INVALID || !followsTarget(ag)) continue;
        if (ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING) {
            const dtPolyRef* path = ag.corridor.getPath();
            const int npath = ag.corridor.getPathCount();
            float reqPos[3];
            dtPolyRef reqPath[kQuickSearchPolys];
            int reqPathCount = 0;
            navQuery_->initSlicedFindPath(path[0], ag.targetRef, ag.npos, ag.targetPos, &filter_);
            navQuery_->updateSlicedFindPath(kQuickSearchIterations, nullptr);
            // A replan keeps to the corridor it has where it can.
            const dtStatus status =
                ag.targetReplan
                    ? navQuery_->finalizeSlicedFindPathPartial(path, npath, reqPath, &reqPathCount, kQuickSearchPolys)
                    : navQuery_->finalizeSlicedFindPath(reqPath, &reqPathCount, kQuickSearchPolys);
            if (!dtStatusFailed(status) && reqPathCount > 0) {
                if (reqPath[reqPathCount - 1] != ag.targetRef) {
                    // Short of the target: aim at the nearest point of the last polygon.
                    if (dtStatusFailed(
                            navQuery_->closestPointOnPoly(reqPath[reqPathCount - 1], ag.targetPos, reqPos, nullptr)))
                        reqPathCount = 0;
                } else {
                    dtVcopy(reqPos, ag.targetPos);
                }
            } else {
                reqPathCount = 0;
            }
            if (!reqPathCount) {
                // No way found: the full search starts from where the agent stands.
                dtVcopy(reqPos, ag.npos);
                reqPath[0] = path[0];
                reqPathCount = 1;
            }
            ag.corridor.setCorridor(reqPos, reqPath, reqPathCount);
            ag.boundary.reset();
            ag.partial = false;
            if (reqPath[reqPathCount - 1] == ag.targetRef) {
                ag.targetState = DT_CROWDAGENT_TARGET_VALID;
                ag.targetReplanTime = 0.0f;
            } else {
                ag.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
            }
        }
        if (ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE)
            queued = insertByLongestWait(&ag, queue, queued, kRequestsPerUpdate,
                                         [](const dtCrowdAgent& a) { return a.targetReplanTime; });
    }
    for (int i = 0; i < queued; ++i) {
        dtCrowdAgent& ag = *queue[i];
        ag.targetPathqRef = pathQueue_.request(ag.corridor.getLastPoly(), ag.targetRef, ag.corridor.getTarget(),
                                               ag.targetPos, &filter_);
        if (ag.targetPathqRef != DT_PATHQ_INVALID) ag.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }
}

void Crowd::finishRequests() {
    for (dtCrowdAgent* agp : active_) {
        dtCrowdAgent& ag = *agp;
        if (ag.targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) continue;
        const dtStatus status = pathQueue_.getRequestStatus(ag.targetPathqRef);
        if (dtStatusFailed(status)) {
            // The search failed: ask again while the target is still on the mesh.
            ag.targetPathqRef = DT_PATHQ_INVALID;
            ag.targetState = ag.targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
            ag.targetReplanTime = 0.0f;
        } else if (dtStatusSucceed(status)) {
            applyPathResult(ag);
        }
    }
}

void Crowd::applyPathResult(dtCrowdAgent& ag) {
    const dtPolyRef* path = ag.corridor.getPath();
    const int npath = ag.corridor.getPathCount();
    float targetPos[3];
    dtVcopy(targetPos, ag.targetPos);
    dtPolyRef* res = pathResult_.data();
    int nres = 0;
    const dtStatus status = pathQueue_.getPathResult(ag.targetPathqRef, res, &nres, kMaxPathResult);
    bool valid = !dtStatusFailed(status) && nres > 0;
    ag.partial = dtStatusDetail(status, DT_PARTIAL_RESULT);

    // The search began at the end of the corridor as it was then; the agent has moved
    // on meanwhile, so the corridor so far goes in front of the result.
    if (valid && path[npath - 1] != res[0]) valid = false;
    if (valid) {
        if (npath > 1) {
            if ((npath - 1) + nres > kMaxPathResult) nres = kMaxPathResult - (npath - 1);
            std::memmove(res + npath - 1, res, sizeof(dtPolyRef) * static_cast<std::size_t>(nres));
            std::memcpy(res, path, sizeof(dtPolyRef) * static_cast<std::size_t>(npath - 1));
            nres += npath - 1;
            // Where the joined path goes into a polygon and straight back, cut the loop.
            for (int j = 0; j < nres; ++j) {
                if (j - 1 >= 0 && j + 1 < nres && res[j - 1] == res[j + 1]) {
                    std::memmove(res + (j - 1), res + (j + 1),
                                 sizeof(dtPolyRef) * static_cast<std::size_t>(nres - (j + 1)));
                    nres -= 2;
                    j -= 2;
                }
            }
        }
        if (res[nres - 1] != ag.targetRef) {
            // Short of the target: aim at the nearest point of the last polygon.
            float nearest[3];
            if (dtStatusSucceed(navQuery_->closestPointOnPoly(res[nres - 1], targetPos, nearest, nullptr)))
                dtVcopy(targetPos, nearest);
            else valid = false;
        }
    }
    if (valid) {
        ag.corridor.setCorridor(targetPos, res, nres);
        ag.boundary.reset();
        ag.targetState = DT_CROWDAGENT_TARGET_VALID;
    } else {
        ag.targetState = DT_CROWDAGENT_TARGET_FAILED;
    }
    ag.targetReplanTime = 0.0f;
}

void Crowd::optimizeTopology(float dt) {
    // One agent an update, the one that waited longest past the interval, has its
    // corridor's polygons searched for a shorter way.
    dtCrowdAgent* queue[1];
    int queued = 0;
    for (dtCrowdAgent* agp : active_) {
        dtCrowdAgent& ag = *agp;
        if (!walking(ag) || !followsTarget(ag) || (ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) == 0) continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime >= kTopologyOptimizeEvery)
            queued =
                insertByLongestWait(&ag, queue, queued, 1, [](const dtCrowdAgent& a) { return a.topologyOptTime; });
    }
    for (int i = 0; i < queued; ++i) {
        queue[i]->corridor.optimizePathTopology(navQuery_.get(), &filter_);
        queue[i]->topologyOptTime = 0;
    }
}

void Crowd::findNeighbours() {
    // Every agent on the mesh or off it is filed; walking agents renew their walls when
    // they have moved a quarter of their range or the walls' polygons are gone, and
    // take their nearest neighbours.
    points_.clear();
    for (dtCrowdAgent* agp : active_) {
        const dtCrowdAgent& ag = *agp;
        const int slot = slotOf(agp);
        points_.push_back({ag.npos[0], ag.npos[1], ag.npos[2], ag.params.height, ag.params.radius, slot});
        Moving& m = moving_[static_cast<std::size_t>(slot)];
        dtVcopy(m.pos, ag.npos);
        m.radius = ag.params.radius;
        dtVcopy(m.vel, ag.vel);
        dtVcopy(m.dvel, ag.dvel);
    }
    // Room for four cells an agent, as in Detour's crowd: an agent of the largest
    // radius touches at most four.
    grid_.build(points_, cellSize_, static_cast<std::size_t>(maxAgents_) * 4);

    NeighbourGrid::Neighbour found[DT_CROWDAGENT_MAX_NEIGHBOURS];
    for (std::size_t i = 0; i < active_.size(); ++i) {
        dtCrowdAgent& ag = *active_[i];
        if (!walking(ag)) continue;
        const float range = ag.params.collisionQueryRange;
        const float updateThr = range * 0.25f;
        if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) > dtSqr(updateThr) ||
            !ag.boundary.isValid(navQuery_.get(), &filter_))
            ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, range, navQuery_.get(), &filter_);
        ag.nneis = grid_.nearest(points_[i], range, found);
        for (int j = 0; j < ag.nneis; ++j) ag.neis[j] = {found[j].id, found[j].distSqr};
    }
}

void Crowd::findCorners() {
    // The next corners to steer for, and a shortcut when the one after next is in sight.
    for (dtCrowdAgent* agp : active_) {
        dtCrowdAgent& ag = *agp;
        if (!walking(ag) || !followsTarget(ag)) continue;
        ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, DT_CROWDAGENT_MAX_CORNERS,
                                              navQuery_.get(), &filter_);
        if ((ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag.ncorners > 0) {
            const float* target = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
            ag.corridor.optimizePathVisibility(target, ag.params.pathOptimizationRange, navQuery_.get(), &filter_);
        }
    }
}

void Crowd::steer() {
    for (dtCrowdAgent* agp : active_) {
        dtCrowdAgent& ag = *agp;
        if (!walking(ag) || ag.targetState == DT_CROWDAGENT_TARGET_NONE) continue;
        float dvel[3] = {0, 0, 0};
        if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
            dtVcopy(dvel, ag.targetPos);
            ag.desiredSpeed = dtVlen(ag.targetPos);
        } else {
            if (ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS) smoothSteerDirection(ag, dvel);
            else straightSteerDirection(ag, dvel);
            // Slowing down over the last two radii of the path.
            const float slowDownRadius = ag.params.radius * 2;
            const float speedScale = distanceToGoal(ag, slowDownRadius) / slowDownRadius;
            ag.desiredSpeed = ag.params.maxSpeed;
            dtVscale(dvel, dvel, ag.desiredSpeed * speedScale);
        }

        if (ag.params.updateFlags & DT_CROWD_SEPARATION) {
            // Away from each neighbour within range, the more the nearer, averaged.
            const float separationDist = ag.params.collisionQueryRange;
            const float invSeparationDist = 1.0f / separationDist;
            const float separationWeight = ag.params.separationWeight;
            float w = 0;
            float disp[3] = {0, 0, 0};
            for (int j = 0; j < ag.nneis; ++j) {
                const Moving& nei = moving_[static_cast<std::size_t>(ag.neis[j].idx)];
                float diff[3];
                dtVsub(diff, ag.npos, nei.pos);
                diff[1] = 0;
                const float distSqr = dtVlenSqr(diff);
                if (distSqr < 0.00001f || distSqr > dtSqr(separationDist)) continue;
                const float dist = dtMathSqrtf(distSqr);
                const float weight = separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
                dtVmad(disp, disp, diff, weight / dist);
                w += 1.0f;
            }
            if (w > 0.0001f) {
                dtVmad(dvel, dvel, disp, 1.0f / w);
                // No faster than the agent wants to go.
                const float speedSqr = dtVlenSqr(dvel);
                const float desiredSqr = dtSqr(ag.desiredSpeed);
                if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
            }
        }
        dtVcopy(ag.dvel, dvel);
        dtVcopy(moving_[static_cast<std::size_t>(slotOf(agp))].dvel, dvel);
    }
}

void Crowd::avoid() {
    // Agents that avoid sample for a velocity clear of their neighbours and walls; the
    // others take the velocity they want.
    for (dtCrowdAgent* agp : active_) {
        dtCrowdAgent& ag = *agp;
        if (!walking(ag)) continue;
        if ((ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) == 0) {
            dtVcopy(ag.nvel, ag.dvel);
            continue;
        }
        avoidance_->reset();
        for (int j = 0; j < ag.nneis; ++j) {
            const Moving& nei = moving_[static_cast<std::size_t>(ag.neis[j].idx)];
            avoidance_->addCircle(nei.pos, nei.radius, nei.vel, nei.dvel);
        }
        // Walls the agent is behind cannot be run into.
        for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
            const float* s = ag.boundary.getSegment(j);
            if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue;
            avoidance_->addSegment(s, s + 3);
        }
        const int type = std::clamp<int>(ag.params.obstacleAvoidanceType, 0, DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS - 1);
        avoidance_->sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel, ag.nvel,
                                           &avoidanceParams_[type], nullptr);
    }
}

void Crowd::integrate(float dt) {
    // The velocity turns toward the chosen one no faster than the acceleration allows.
    for (dtCrowdAgent* agp : active_) {
        dtCrowdAgent& ag = *agp;
        if (!walking(ag)) continue;
        const float maxDelta = ag.params.maxAcceleration * dt;
        float dv[3];
        dtVsub(dv, ag.nvel, ag.vel);
        const float ds = dtVlen(dv);
        if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
        dtVadd(ag.vel, ag.vel, dv);
        if (dtVlen(ag.vel) > 0.0001f) dtVmad(ag.npos, ag.npos, ag.vel, dt);
        else dtVset(ag.vel, 0, 0, 0);
    }
}

void Crowd::pushApart() {
    // Four rounds: each walking agent is pushed out of the neighbours it overlaps by
    // part of the overlap, averaged, all agents moving together at the end of a round.
    // The rounds work on flat copies of the ground positions (heights do not change)
    // and read only the walking agents that have neighbours, from a short list and the
    // flat copies (an agent with none is pushed by nothing).
    pushers_.clear();
    for (dtCrowdAgent* agp : active_) {
        const dtCrowdAgent& ag = *agp;
        const int slot = slotOf(agp);
        const auto s = static_cast<std::size_t>(slot);
        pushX_[s] = ag.npos[0];
        pushZ_[s] = ag.npos[2];
        if (!walking(ag) || ag.nneis == 0) continue;
        Pusher& p = pushers_.emplace_back();
        p.slot = slot;
        p.count = ag.nneis;
        for (int j = 0; j < ag.nneis; ++j) p.neighbours[j] = ag.neis[j].idx;
    }
    for (int round = 0; round < kCollisionRounds; ++round) {
        for (const Pusher& p : pushers_) {
            const auto s = static_cast<std::size_t>(p.slot);
            const Moving& self = moving_[s];
            float dispX = 0, dispZ = 0;
            float w = 0;
            for (int j = 0; j < p.count; ++j) {
                const int other = p.neighbours[j];
                const auto o = static_cast<std::size_t>(other);
                float diffX = pushX_[s] - pushX_[o];
                float diffZ = pushZ_[s] - pushZ_[o];
                float dist = diffX * diffX + diffZ * diffZ;
                const float reach = self.radius + moving_[o].radius;
                if (dist > dtSqr(reach)) continue;
                dist = dtMathSqrtf(dist);
                float pen = reach - dist;
                if (dist < 0.0001f) {
                    // On top of each other: apart sideways, the two choosing opposite sides.
                    if (p.slot > other) diffX = -self.dvel[2], diffZ = self.dvel[0];
                    else diffX = self.dvel[2], diffZ = -self.dvel[0];
                    pen = 0.01f;
                } else {
                    pen = (1.0f / dist) * (pen * 0.5f) * kCollisionResolveFactor;
                }
                dispX = dispX + diffX * pen;
                dispZ = dispZ + diffZ * pen;
                w += 1.0f;
            }
            if (w > 0.0001f) {
                const float iw = 1.0f / w;
                dispX = dispX * iw;
                dispZ = dispZ * iw;
            }
            dispX_[s] = dispX;
            dispZ_[s] = dispZ;
        }
        for (const Pusher& p : pushers_) {
            const auto s = static_cast<std::size_t>(p.slot);
            pushX_[s] = pushX_[s] + dispX_[s];
            pushZ_[s] = pushZ_[s] + dispZ_[s];
        }
    }
    // Every walking agent takes its pushed position; one pushed by nothing has had
    // nothing added, which leaves it where it was (a zero added turns -0 into 0).
    for (dtCrowdAgent* agp : active_) {
        if (!walking(*agp)) continue;
        const auto s = static_cast<std::size_t>(slotOf(agp));
        agp->npos[0] = pushX_[s] + 0.0f;
        agp->npos[2] = pushZ_[s] + 0.0f;
    }
}

void Crowd::moveAlongCorridors() {
    // Each walking agent moves along its corridor to its new position, kept on the mesh;
    // one without a target keeps only the polygon it stands on.
    for (dtCrowdAgent* agp : active_) {
        dtCrowdAgent& ag = *agp;
        if (!walking(ag)) continue;
        ag.corridor.movePosition(ag.npos, navQuery_.get(), &filter_);
        dtVcopy(ag.npos, ag.corridor.getPos());
        if (!followsTarget(ag)) {
            ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
            ag.partial = false;
        }
    }
}

}  // namespace duskfall::nav_detail
