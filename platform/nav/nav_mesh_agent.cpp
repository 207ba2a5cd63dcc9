/*
 * Keeps one agent's settings and path state and passes changes on to the Navigation module through
 * nav_. A null nav_ means no module was found, and a negative crowdIndex_ means the agent has no
 * place on the mesh; isOnNavMesh tests both, and settings changed off the mesh are still stored
 * here. onEnable looks up the module and registers the agent; onDisable and onDestroy take it out
 * again.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/nav/navigation.h"

namespace duskfall {

bool NavMeshAgent::isOnNavMesh() const { return nav_ != nullptr && crowdIndex_ >= 0; }

bool NavMeshAgent::setDestination(Vec3 target) {
    if (!isOnNavMesh()) return false;
    return nav_->requestDestination(*this, target);
}

Vec3 NavMeshAgent::destination() const {
    return request_ == PathRequestState::None ? transform().position() : destination_;
}

void NavMeshAgent::resetPath() {
    // The fields are cleared before the mesh test, so an agent off the mesh drops its request as
    // well.
    request_ = PathRequestState::None;
    pathStatus_ = PathStatus::Invalid;
    arrived_ = false;
    if (isOnNavMesh()) nav_->resetAgentPath(*this);
}

bool NavMeshAgent::hasPath() const { return isOnNavMesh() && request_ == PathRequestState::Valid && !arrived_; }

float NavMeshAgent::remainingDistance() const { return isOnNavMesh() ? nav_->remainingDistance(*this) : 0.0f; }

void NavMeshAgent::setStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    if (isOnNavMesh()) nav_->agentStoppedChanged(*this);
}

void NavMeshAgent::setSpeed(float metresPerSecond) {
    speed_ = std::max(metresPerSecond, 0.0f);
    settingsChanged();
}

void NavMeshAgent::setAcceleration(float metresPerSecondSquared) {
    acceleration_ = std::max(metresPerSecondSquared, 0.0f);
    settingsChanged();
}

// No settingsChanged follows here, unlike for speed or radius, so the module is not told of the
// new value.
void NavMeshAgent::setAngularSpeed(float degreesPerSecond) { angularSpeed_ = std::max(degreesPerSecond, 0.0f); }

void NavMeshAgent::setStoppingDistance(float metres) { stoppingDistance_ = std::max(metres, 0.0f); }

void NavMeshAgent::setRadius(float metres) {
    radius_ = std::max(metres, 0.01f);
    settingsChanged();
}

void NavMeshAgent::setHeight(float metres) {
    height_ = std::max(metres, 0.01f);
    settingsChanged();
}

void NavMeshAgent::setObstacleAvoidanceType(ObstacleAvoidanceType type) {
    if (avoidance_ == type) return;
    avoidance_ = type;
    settingsChanged();
}

Vec3 NavMeshAgent::velocity() const { return isOnNavMesh() ? velocity_ : vec::zero; }

bool NavMeshAgent::warp(const Vec3& position) {
    // Only the module is needed, not a place on the mesh, since warping is how an agent off the
    // mesh can get one.
    if (!nav_) return false;
    return nav_->warpAgent(*this, position);
}

void NavMeshAgent::settingsChanged() {
    if (isOnNavMesh()) nav_->agentSettingsChanged(*this);
}

void NavMeshAgent::onEnable() {
    nav_ = engine().findModule<Navigation>();
    if (nav_) nav_->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (nav_) nav_->removeAgent(*this);
}

void NavMeshAgent::onDestroy() {
    // onDisable leaves nav_ set, so removeAgent can run a second time here for the same agent.
    if (nav_) nav_->removeAgent(*this);
    nav_ = nullptr;
}

void NavMeshAgent::describe(ClassBuilder<NavMeshAgent>& c) {
    c.field("speed", &NavMeshAgent::speed_);
    c.field("acceleration", &NavMeshAgent::acceleration_);
    c.field("angularSpeed", &NavMeshAgent::angularSpeed_);
    c.field("stoppingDistance", &NavMeshAgent::stoppingDistance_);
    c.field("radius", &NavMeshAgent::radius_);
    c.field("height", &NavMeshAgent::height_);
    c.field("baseOffset", &NavMeshAgent::baseOffset_);
    c.field("updateRotation", &NavMeshAgent::updateRotation_);
    c.field("isStopped", &NavMeshAgent::stopped_);
    c.field("obstacleAvoidanceType", &NavMeshAgent::avoidance_);
}

}  // namespace duskfall
