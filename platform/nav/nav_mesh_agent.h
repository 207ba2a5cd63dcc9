#pragma once
// NavMeshAgent: a character that walks the scene's navigation mesh. While the agent is
// enabled on an active object and its object stands on (or close above) the baked mesh,
// it is one agent of the Navigation module's crowd; the crowd owns its position and
// moves the object's transform once a frame, after the components' update, in scaled
// time (nothing moves while the time scale is 0).
//
// Ownership and order: components set the destination, speed and the other settings at
// any time; the crowd plans and steers in its one update of the frame, then writes the
// object's position (and turns it toward its velocity at `angularSpeed`). Moving the
// transform by hand between frames places the agent there (as `warp` does).
//
// Placing: the object's origin minus `baseOffset` is the agent's feet. The agent is on
// the mesh when a mesh polygon lies within its radius sideways and half its height up
// or down from there; it is then snapped onto that polygon. An agent placed off the
// mesh, or in a scene without a mesh, reports `isOnNavMesh()` false, refuses
// destinations and does not move. It is placed again when a mesh is baked, when it is
// enabled again or when it is warped. Without a Navigation module installed every
// agent is off the mesh.
//
// Steering by need: the crowd samples the agent's avoidance quality only while it is
// on its way (a path, not stopped, a speed above 0), and it looks for neighbours as
// far as it walks in a second beyond two radii (3 to 8 radii; 3 while held up far
// below its speed, as in a crowd pressing round one point). Far from the crowd's focus
// (Navigation::setFocus, the player) it looks at its touching neighbours only and
// samples no avoidance.

#include <limits>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/nav/nav_types.h"

namespace duskfall {

class Navigation;

class NavMeshAgent final : public Component {
public:
    /// True while the agent is placed on the navigation mesh (and so can move).
    bool isOnNavMesh() const;

    /// Plans a path to the nearest point of the mesh to `target`. False (and nothing
    /// changes) when the agent is off the mesh or no mesh point is near `target`.
    bool setDestination(Vec3 target);
    /// The destination set last (on the mesh), or the agent's position without one.
    Vec3 destination() const;
    /// Drops the path; the agent slows down and stays.
    void resetPath();
    /// True while the agent follows a path: from a planned destination until arrival
    /// within `stoppingDistance` or resetPath.
    bool hasPath() const;
    bool pathPending() const { return request_ == PathRequestState::Requesting; }
    PathRequestState pathRequestState() const { return request_; }
    PathStatus pathStatus() const { return pathStatus_; }
    /// Metres left along the path; 0 without a path.
    float remainingDistance() const;

    /// A stopped agent keeps its path but does not move (it stops at once).
    void setStopped(bool stopped);
    bool isStopped() const { return stopped_; }

    /// Top speed in m/s. [Limit: >= 0]
    void setSpeed(float metresPerSecond);
    float speed() const { return speed_; }
    /// Largest change of velocity in m/s². [Limit: >= 0]
    void setAcceleration(float metresPerSecondSquared);
    float acceleration() const { return acceleration_; }
    /// Turning speed toward the walking direction, degrees/s. [Limit: >= 0]
    void setAngularSpeed(float degreesPerSecond);
    float angularSpeed() const { return angularSpeed_; }
    /// Arrival distance from the destination, metres. [Limit: >= 0]
    void setStoppingDistance(float metres);
    float stoppingDistance() const { return stoppingDistance_; }
    /// The agent's own radius and height for steering (metres). [Limit: > 0]
    float radius() const { return radius_; }
    void setRadius(float metres);
    float height() const { return height_; }
    void setHeight(float metres);
    /// Height of the object's origin above the mesh surface it stands on, metres (0:
    /// the origin is at the feet).
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float metres) { baseOffset_ = metres; }
    /// Whether the crowd turns the object toward its velocity.
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool on) { updateRotation_ = on; }

    void setObstacleAvoidanceType(ObstacleAvoidanceType type);
    ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }

    /// World velocity the crowd gave the agent in the last update, m/s.
    Vec3 velocity() const;
    /// Places the agent at the mesh point nearest `position` (clearing its path); false
    /// when no mesh is near, which leaves it off the mesh.
    bool warp(const Vec3& position);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(ClassBuilder<NavMeshAgent>& c);

private:
    friend class Navigation;
    void settingsChanged();

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float baseOffset_ = 0.0f;
    bool updateRotation_ = true;
    bool stopped_ = false;
    ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::HighQuality;

    // State the Navigation module keeps up to date.
    Navigation* nav_ = nullptr;
    int crowdIndex_ = -1;  // -1: off the mesh
    PathRequestState request_ = PathRequestState::None;
    PathStatus pathStatus_ = PathStatus::Invalid;
    bool arrived_ = false;
    bool heldUp_ = false;   // on its way but far below its speed (nav_crowd.cpp)
    bool distant_ = false;  // beyond the detail radius of the crowd's focus
    Vec3 destination_{0, 0, 0};
    Vec3 askedFor_{0, 0, 0};  // the point last asked for, of which destination_ is the nearest on the mesh
    Vec3 velocity_{0, 0, 0};
    Vec3 lastWritten_{0, 0, 0};  // the position the crowd last gave the transform (offset included)
};

}  // namespace duskfall
