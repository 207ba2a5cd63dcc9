#pragma once
// Navigation: the engine's navigation service (Recast and Detour behind this API). One
// per engine, installed with installNavigation(engine) (nav_registry.h) and reached with
// engine.module<Navigation>().
//
// Baking: when a scene's objects exist (before they wake up) the module bakes one
// navigation mesh from the walkable geometry of every loaded scene: the enabled,
// non-trigger box and mesh colliders on active objects that belong to no Rigidbody
// (static level geometry). Faces up to `maxSlope` steep are walkable; the sizes come
// from the scene's "navigation" settings (nav_types.h). Geometry made outside a scene
// load (engine.createObject) is baked by calling `bake()` once it stands. A bake
// re-places every agent. The mesh is one tile: on levels wider than 2048 cells the
// cell size grows to fit. Cells are centred on multiples of the cell size, so that
// walls laid out on round numbers keep the same clearance on every side.
//
// Agents: the crowd (Detour) owns agent positions. Once a frame, after the components'
// update, `frameUpdate` (1) takes settings, destinations and hand-made moves from the
// NavMeshAgent components, (2) fades each agent's separation from its neighbours out
// as it nears its destination (so that a pack closes in on a shared target instead of
// holding its latecomers off), (3) advances the crowd by the scaled frame time, (4)
// writes positions and rotations to the agents' transforms. Nothing moves at time
// scale 0.
//
// Focus: the crowd steers in full only round its focus (the player, as the game sets
// it). An agent farther than `detailRadius` from it steers by the neighbours it
// touches alone (as one held up does) and samples no avoidance: far members of a crowd
// walk their paths, keep apart and push out of each other, and are steered with care
// again once they come within the radius (less a little, so that an agent on the
// border does not switch every frame). Without a focus, or once its object is gone,
// every agent steers in full.
//
// Cost: a bake is proportional to the voxels of the level (area / cellSize²), about
// 0.15 s for a 60 x 60 m floor at the default 0.1 m cells; the crowd update is about
// linear in agents (neighbour search on a grid), about 4 µs per agent and frame, and
// allocates nothing unless agents were moved by hand (bench/bench_nav.cpp).

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/nav/nav_types.h"

namespace duskfall {

class Engine;
class NavMeshAgent;
class Transform;
struct Scene;

/// What the crowd holds for one agent (for tests and the debug dump).
struct NavAgentState {
    bool onMesh = false;
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float maxSpeed = 0;
    float maxAcceleration = 0;
    float radius = 0;
    bool avoidance = false;      ///< obstacle avoidance switched on
    int avoidanceParams = -1;    ///< the crowd's avoidance parameter slot
    bool distant = false;        ///< beyond the focus's detail radius
    float neighbourRange = 0;    ///< how far it looks for neighbours to steer by, m
    int neighbours = 0;          ///< the neighbours it steered by in the last update
    std::vector<Vec3> corridor;  ///< the next corners of its path, nearest first
};

class Navigation final : public EngineModule {
public:
    explicit Navigation(Engine& engine);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    /// The settings of the next bake (a scene's "navigation" settings replace them).
    const NavMeshSettings& settings() const { return settings_; }
    void setSettings(const NavMeshSettings& settings) { settings_ = settings; }

    /// Bakes the mesh from the walkable geometry of the loaded scenes now. False (and
    /// no mesh) when nothing walkable was found.
    bool bake();
    /// Bakes from the given triangles (world space, three indices each) alone.
    bool bakeTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles);
    bool hasNavMesh() const;
    /// Polygons of the mesh, each a loop of world points (for the dump and tests).
    std::vector<std::vector<Vec3>> polygons() const;

    /// The mesh point nearest `position` within `maxDistance` metres (horizontally and
    /// vertically), or nothing.
    std::optional<Vec3> samplePosition(const Vec3& position, float maxDistance) const;
    /// A straight path (corner points, start and end included) between two mesh points,
    /// empty when none.
    std::vector<Vec3> findPath(const Vec3& from, const Vec3& to) const;
    /// The same path written into `corners` (cleared first; its storage is reused, for
    /// callers that ask every frame); the number of corners.
    std::size_t findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

    /// The object the crowd steers most carefully round (see Focus above); nullptr
    /// for none.
    void setFocus(Transform* focus);
    Transform* focus() const { return focus_.get(); }
    /// Metres round the focus within which agents steer in full. [Limit: >= 0]
    static constexpr float kDefaultDetailRadius = 20.0f;
    void setDetailRadius(float metres);
    float detailRadius() const { return detailRadius_; }

    /// The crowd parameters an avoidance quality maps onto.
    static AvoidanceSettings avoidanceSettings(ObstacleAvoidanceType type);
    /// What the crowd holds for an agent (onMesh false when it has none).
    NavAgentState agentState(const NavMeshAgent& agent) const;
    std::size_t agentCount() const;

    /// Writes the mesh polygons and the agents' paths as an SVG top view (x right,
    /// z up the page).
    void writeSvg(std::ostream& out) const;
    /// The same into a file; false when it cannot be written.
    bool writeSvg(const std::string& path) const;

    // EngineModule.
    void frameUpdate(double dt) override;
    void sceneBuilt(Scene& scene) override;

private:
    friend class NavMeshAgent;
    struct Backend;

    // Called by the agents.
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void agentSettingsChanged(NavMeshAgent& agent);
    /// The agent follows a path (requested or planned, not arrived).
    static bool onItsWay(const NavMeshAgent& agent);
    /// Marks the agent held up or free by its speed after the crowd's update.
    void noteHeldUp(NavMeshAgent& agent, float speed, float maxSpeed);
    /// Reads where the focus stands now (nothing once it is gone).
    void takeFocusPosition();
    /// True when an agent at `position` is beyond the focus's detail radius (or, when
    /// it was, still beyond the share of it that brings it near again).
    bool beyondDetail(const Vec3& position, bool wasDistant) const;
    /// Marks the agent distant or near by its distance from the focus.
    void noteDistance(NavMeshAgent& agent, const Vec3& position);
    bool requestDestination(NavMeshAgent& agent, const Vec3& target);
    void requestAgain(NavMeshAgent& agent, const Vec3& target);
    void resetAgentPath(NavMeshAgent& agent);
    void agentStoppedChanged(NavMeshAgent& agent);
    bool warpAgent(NavMeshAgent& agent, const Vec3& position);
    float remainingDistance(const NavMeshAgent& agent) const;

    bool bakeFrom(const std::vector<float>& verts, const std::vector<int>& tris);
    void placeAllAgents();
    bool placeAgent(NavMeshAgent& agent, const Vec3& position);
    void growCrowd();
    void readAgentInputs();
    void fadeSeparation(NavMeshAgent& agent);
    void writeAgentOutputs(float dt);

    Engine& engine_;
    std::unique_ptr<Backend> backend_;
    NavMeshSettings settings_;
    std::vector<NavMeshAgent*> agents_;  // enabled agents, on the mesh or not
    std::vector<NavMeshAgent*> moved_;   // readAgentInputs' list, kept for its capacity
    Ref<Transform> focus_;
    float detailRadius_ = kDefaultDetailRadius;
    std::optional<Vec3> focusPosition_;  // this frame's, while there is a focus
};

}  // namespace duskfall
