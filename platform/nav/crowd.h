#pragma once
// Private to platform/nav: the crowd that moves the agents over the mesh, once a frame.
// It keeps Detour's agent record (corridor, local boundary, neighbours, corners and
// move request) and steps the agents as Detour's own crowd does, phase by phase: path
// checks, move requests through a path queue, topology and visibility shortcuts,
// steering with separation, avoidance sampling, integration, four rounds of pushing
// apart, and the move along the corridor, in the same float operations, so agents
// move exactly as they did under it. What differs is how it reads its agents: the
// neighbour search (neighbour_grid.h) answers as Detour's does at a cost its cap
// bounds, and the phases that read neighbours read their positions and velocities
// from flat arrays instead of from the large agent records. The meshes we bake have
// no off-mesh links, so nothing here crosses them.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathQueue.h>

#include <memory>
#include <vector>

#include "platform/nav/neighbour_grid.h"

namespace duskfall::nav_detail {

class Crowd {
public:
    Crowd();
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    /// Makes room for `maxAgents` agents of up to `maxAgentRadius` on `nav`, which must
    /// outlive the crowd. False if the room cannot be had.
    bool init(int maxAgents, float maxAgentRadius, dtNavMesh* nav);

    /// Sets the avoidance sampling of type `index` (0 to 7).
    void setAvoidanceParams(int index, const dtObstacleAvoidanceParams& params);
    /// The filter every agent's queries use.
    dtQueryFilter& filter() { return filter_; }

    /// Adds an agent at the mesh point nearest `pos`; the slot number, or -1 when full.
    int addAgent(const float* pos, const dtCrowdAgentParams& params);
    void removeAgent(int index);
    /// The agent in slot `index`, or null past the slots (an unused slot is inactive).
    const dtCrowdAgent* agent(int index) const;
    dtCrowdAgent* editableAgent(int index);
    void setAgentParams(int index, const dtCrowdAgentParams& params);

    /// Asks for a path to `pos` on polygon `ref`, planned in the next updates.
    bool requestMoveTarget(int index, dtPolyRef ref, const float* pos);
    /// Drops the agent's move request: it brakes and stands.
    bool resetMoveTarget(int index);

    /// Moves every agent on by `dt` seconds.
    void update(float dt);

private:
    // What the phases that read neighbours need of an agent, by slot: its position as
    // the frame found it, its radius, its velocity and this frame's wanted velocity.
    struct Moving {
        float pos[3];
        float radius;
        float vel[3];
        float dvel[3];
    };

    int maxAgents_ = 0;
    std::unique_ptr<dtCrowdAgent[]> agents_;
    std::vector<dtCrowdAgent*> active_;
    std::vector<Moving> moving_;
    // What the collision rounds need of a walking agent with neighbours, beside its
    // flat copy in moving_ (radius, wanted velocity).
    struct Pusher {
        int slot;
        int count;
        int neighbours[DT_CROWDAGENT_MAX_NEIGHBOURS];
    };

    std::vector<float> pushX_, pushZ_, dispX_, dispZ_;  // collision rounds, by slot
    std::vector<Pusher> pushers_;
    std::vector<NeighbourGrid::Point> points_;
    NeighbourGrid grid_;
    float cellSize_ = 1;
    float placementHalfExtents_[3] = {};

    dtObstacleAvoidanceParams avoidanceParams_[DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS] = {};
    dtQueryFilter filter_;
    dtPathQueue pathQueue_;
    std::vector<dtPolyRef> pathResult_;
    struct Freer {
        void operator()(dtNavMeshQuery* q) const;
        void operator()(dtObstacleAvoidanceQuery* q) const;
    };
    std::unique_ptr<dtNavMeshQuery, Freer> navQuery_;
    std::unique_ptr<dtObstacleAvoidanceQuery, Freer> avoidance_;

    int slotOf(const dtCrowdAgent* ag) const { return static_cast<int>(ag - agents_.get()); }
    void requestReplan(dtCrowdAgent& ag);

    // The phases of an update, in order.
    void collectActive();
    void checkPaths(float dt);
    void startRequests();
    void finishRequests();
    void optimizeTopology(float dt);
    void findNeighbours();
    void findCorners();
    void steer();
    void avoid();
    void integrate(float dt);
    void pushApart();
    void moveAlongCorridors();

    void applyPathResult(dtCrowdAgent& ag);
};

}  // namespace duskfall::nav_detail
