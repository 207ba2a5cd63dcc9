// Navigation, the crowd: the crowd (crowd.h) owns the agents' positions; the agents join,
// leave and ask for destinations here, and once a frame the crowd moves them.

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_backend.h"
#include "platform/nav/nav_mesh_agent.h"

namespace duskfall {

using namespace nav_detail;

namespace {

// Crowd steering, tuned so that hunters close in on a standing player as a pack
// instead of waiting in line behind the first one to arrive:
//  - an agent heeds the neighbours it can reach within the avoidance horizon: two
//    radii plus its top speed x kAvoidanceHorizon, at least kMinQueryRadii of its own
//    radii (the neighbours it touches, for separation and collisions) and at most
//    kCollisionQueryRadii (avoidance and separation look no further). An agent held
//    up (on its way, but moving at under kHeldUpBelow of its top speed until it is
//    back above kFreeAbove) counts as standing: a crowd pressing round the player so
//    looks at its touching neighbours only, which keeps the crowd's neighbour grid
//    queries short where agents are densest;
//  - only an agent on its way (a path, not stopped, a speed above 0) avoids others:
//    a standing one steers nowhere, so its avoidance sampling is skipped;
//  - separation spreads agents that walk together, but round a destination others
//    already stand at it holds latecomers off (a weight of 2 over 12 radii kept a
//    second chaser circling about 4 m from the player). So it has the weight
//    kSeparationWeight until an agent comes within kSeparationFadeStart query ranges
//    of its destination, and is gone by kSeparationFadeEnd query ranges;
//  - avoidance looks kAvoidanceHorizon seconds ahead: time enough to steer round an
//    agent coming the other way, but agents standing round the destination no longer
//    keep a latecomer circling at a distance;
//  - an agent beyond the detail radius of the focus (the player) looks at its
//    touching neighbours only and samples no avoidance, as one held up does: it
//    walks its path kept apart by separation and the crowd's pushing, and the cost of
//    a crowd's far members, which grows with how close they walk, stays small.
constexpr float kCollisionQueryRadii = 8.0f;
constexpr float kMinQueryRadii = 3.0f;
constexpr float kHeldUpBelow = 0.25f;
constexpr float kFreeAbove = 0.5f;
constexpr float kPathOptimizationRadii = 30.0f;
constexpr float kSeparationWeight = 1.0f;
constexpr float kSeparationFadeStart = 2.0f;
constexpr float kSeparationFadeEnd = 1.0f;
constexpr float kAvoidanceHorizon = 1.0f;
// A distant agent steers in full again once it is within this share of the detail
// radius of the focus.
constexpr float kNearAgainWithin = 0.9f;

/// The separation weight of an agent `toDestination` metres from its destination.
float separationWeight(float toDestination, float collisionQueryRange) {
    const float start = kSeparationFadeStart * collisionQueryRange;
    const float end = kSeparationFadeEnd * collisionQueryRange;
    return kSeparationWeight * std::clamp((toDestination - end) / (start - end), 0.0f, 1.0f);
}

}  // namespace

dtObstacleAvoidanceParams nav_detail::avoidanceParams(const AvoidanceSettings& a) {
    // The crowd's defaults but for the horizon, with the sampling of the chosen quality.
    dtObstacleAvoidanceParams p{};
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
    return p;
}

namespace {

/// The neighbour search range of an agent of `radius` at top speed `maxSpeed`.
float collisionQueryRange(float radius, float maxSpeed) {
    return std::clamp(2 * radius + maxSpeed * kAvoidanceHorizon, kMinQueryRadii * radius,
                      kCollisionQueryRadii * radius);
}

/// The range the separation fades over: the agent's widest, whatever its speed, so
/// that the fade round a destination does not move with the speed.
float separationFadeRange(float radius) { return radius * kCollisionQueryRadii; }

float yawDegrees(const Vec3& dir) { return glm::degrees(std::atan2(dir.x, dir.z)); }

float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

/// The crowd's parameters for an agent; `onItsWay` is true while it follows a path,
/// `heldUp` while it does so far below its speed, `distant` while it is beyond the
/// focus's detail radius.
dtCrowdAgentParams crowdParams(const NavMeshAgent& agent, bool onItsWay, bool heldUp, bool distant) {
    dtCrowdAgentParams p{};
    p.radius = agent.radius();
    p.height = agent.height();
    p.maxAcceleration = agent.acceleration();
    p.maxSpeed = agent.isStopped() ? 0.0f : agent.speed();
    const bool touchOnly = (onItsWay && heldUp) || distant;
    p.collisionQueryRange = collisionQueryRange(p.radius, touchOnly ? 0.0f : p.maxSpeed);
    p.pathOptimizationRange = agent.radius() * kPathOptimizationRadii;
    p.separationWeight = kSeparationWeight;  // faded near the destination every frame
    const bool moving = onItsWay && p.maxSpeed > 0;
    const AvoidanceSettings a = Navigation::avoidanceSettings(agent.obstacleAvoidanceType());
    const bool avoids = a.enabled && moving && !distant;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (avoids) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(avoids ? a.paramsIndex : 0);
    p.queryFilterType = 0;
    return p;
}

/// True when two parameter sets steer alike (the separation weight is set every frame).
bool sameSteering(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange && a.updateFlags == b.updateFlags &&
           a.obstacleAvoidanceType == b.obstacleAvoidanceType && a.queryFilterType == b.queryFilterType;
}

}  // namespace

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
    const dtCrowdAgent* ag = backend_->crowd->agent(agent.crowdIndex_);
    if (!ag || !ag->active) return s;
    s.onMesh = true;
    s.position = toVec(ag->npos);
    s.velocity = toVec(ag->vel);
    s.maxSpeed = ag->params.maxSpeed;
    s.maxAcceleration = ag->params.maxAcceleration;
    s.radius = ag->params.radius;
    s.avoidance = (ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
    s.avoidanceParams = s.avoidance ? ag->params.obstacleAvoidanceType : -1;
    s.distant = agent.distant_;
    s.neighbourRange = ag->params.collisionQueryRange;
    s.neighbours = ag->nneis;
    for (int i = 0; i < ag->ncorners; ++i) s.corridor.push_back(toVec(&ag->cornerVerts[i * 3]));
    return s;
}

std::size_t Navigation::agentCount() const {
    return static_cast<std::size_t>(
        std::count_if(agents_.begin(), agents_.end(), [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

// ---------------------------------------------------------------------------------
// Agents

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
    agent.heldUp_ = false;
    agent.distant_ = beyondDetail(position, false);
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
    const dtCrowdAgentParams params = crowdParams(agent, onItsWay(agent), agent.heldUp_, agent.distant_);
    agent.crowdIndex_ = backend_->crowd->addAgent(nearest, params);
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
        const dtCrowdAgent* ag = backend_->crowd->agent(a->crowdIndex_);
        kept.push_back({a, toVec(ag->npos), a->request_ != PathRequestState::None && !a->arrived_});
        a->crowdIndex_ = -1;
    }
    int capacity = std::max({settings_.maxAgents, backend_->capacity, 1});
    while (capacity < static_cast<int>(agents_.size())) capacity *= 2;
    float maxRadius = settings_.agentRadius;
    for (const NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius());

    backend_->crowd = std::make_unique<Crowd>();
    backend_->crowd->init(capacity, maxRadius, backend_->baked.mesh.get());
    backend_->capacity = capacity;
    for (auto type : {ObstacleAvoidanceType::LowQuality, ObstacleAvoidanceType::MediumQuality,
                      ObstacleAvoidanceType::GoodQuality, ObstacleAvoidanceType::HighQuality}) {
        const AvoidanceSettings a = avoidanceSettings(type);
        backend_->crowd->setAvoidanceParams(a.paramsIndex, avoidanceParams(a));
    }
    backend_->crowd->filter().setIncludeFlags(kWalkFlag);
    backend_->crowd->filter().setExcludeFlags(0);

    for (const Kept& k : kept) {
        // The path is requested again.
        const dtCrowdAgentParams params = crowdParams(*k.agent, false, false, k.agent->distant_);
        k.agent->crowdIndex_ = backend_->crowd->addAgent(ptr(k.position), params);
        if (k.agent->crowdIndex_ >= 0 && k.hadPath) requestAgain(*k.agent, k.agent->destination_);
    }
}

void Navigation::noteHeldUp(NavMeshAgent& agent, float speed, float maxSpeed) {
    const bool going = onItsWay(agent) && maxSpeed > 0;
    const bool held = going && speed < (agent.heldUp_ ? kFreeAbove : kHeldUpBelow) * maxSpeed;
    if (held == agent.heldUp_) return;
    agent.heldUp_ = held;
    agentSettingsChanged(agent);
}

void Navigation::setFocus(Transform* focus) {
    focus_ = focus;
    takeFocusPosition();
}

void Navigation::takeFocusPosition() {
    const Transform* focus = focus_.get();
    focusPosition_ = focus ? std::optional<Vec3>(focus->position()) : std::nullopt;
}

void Navigation::setDetailRadius(float metres) {
    // Below 0 is 0; a radius that is no number is ignored.
    if (metres >= 0) detailRadius_ = metres;
    else if (metres < 0) detailRadius_ = 0;
}

bool Navigation::beyondDetail(const Vec3& position, bool wasDistant) const {
    if (!focusPosition_) return false;
    const float limit = wasDistant ? detailRadius_ * kNearAgainWithin : detailRadius_;
    const Vec3 d = position - *focusPosition_;
    return glm::dot(d, d) > limit * limit;
}

void Navigation::noteDistance(NavMeshAgent& agent, const Vec3& position) {
    const bool distant = beyondDetail(position, agent.distant_);
    if (distant == agent.distant_) return;
    agent.distant_ = distant;
    agentSettingsChanged(agent);
}

bool Navigation::onItsWay(const NavMeshAgent& agent) {
    return (agent.request_ == PathRequestState::Requesting || agent.request_ == PathRequestState::Valid) &&
           !agent.arrived_;
}

void Navigation::agentSettingsChanged(NavMeshAgent& agent) {
    // Called whenever a setting or the path state changes; the crowd hears of it only
    // when the parameters it steers by differ.
    if (!backend_->ready() || agent.crowdIndex_ < 0) return;
    const dtCrowdAgentParams params = crowdParams(agent, onItsWay(agent), agent.heldUp_, agent.distant_);
    const dtCrowdAgent* ag = backend_->crowd->agent(agent.crowdIndex_);
    if (ag && ag->active && sameSteering(ag->params, params)) return;
    backend_->crowd->setAgentParams(agent.crowdIndex_, params);
}

bool Navigation::requestDestination(NavMeshAgent& agent, const Vec3& target) {
    if (!backend_->ready() || agent.crowdIndex_ < 0) return false;
    // Chasers set the same destination every frame: keep the path being followed, and
    // for the very point asked for last time, skip looking for it on the mesh again.
    const bool following =
        (agent.request_ == PathRequestState::Requesting || agent.request_ == PathRequestState::Valid) &&
        !agent.arrived_;
    if (following && target == agent.askedFor_) return true;
    const float extents[3] = {kTargetSearchHorizontal, kTargetSearchVertical, kTargetSearchHorizontal};
    dtPolyRef ref = 0;
    float nearest[3];
    backend_->query->findNearestPoly(ptr(target), extents, &backend_->filter, &ref, nearest);
    if (!ref) return false;
    if (following && glm::length(toVec(nearest) - agent.destination_) < 1e-3f) {
        agent.askedFor_ = target;
        return true;
    }
    if (!backend_->crowd->requestMoveTarget(agent.crowdIndex_, ref, nearest)) return false;
    agent.askedFor_ = target;
    agent.destination_ = toVec(nearest);
    agent.request_ = PathRequestState::Requesting;
    agent.pathStatus_ = PathStatus::Invalid;
    agent.arrived_ = false;
    agentSettingsChanged(agent);
    return true;
}

void Navigation::requestAgain(NavMeshAgent& agent, const Vec3& target) {
    // The crowd slot is new: the request must reach it even for the same destination.
    agent.request_ = PathRequestState::None;
    if (!requestDestination(agent, target)) agent.pathStatus_ = PathStatus::Invalid;
}

void Navigation::resetAgentPath(NavMeshAgent& agent) {
    if (!backend_->ready() || agent.crowdIndex_ < 0) return;
    backend_->crowd->resetMoveTarget(agent.crowdIndex_);
    agentSettingsChanged(agent);
}

void Navigation::agentStoppedChanged(NavMeshAgent& agent) {
    if (!backend_->ready() || agent.crowdIndex_ < 0) return;
    agentSettingsChanged(agent);
    if (!agent.isStopped()) return;
    // A stopped agent stands at once: the crowd would otherwise brake at its acceleration.
    dtCrowdAgent* ag = backend_->crowd->editableAgent(agent.crowdIndex_);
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
    agent.lastWritten_ = toVec(backend_->crowd->agent(agent.crowdIndex_)->npos) + vec::up * agent.baseOffset();
    agent.transform().setPosition(agent.lastWritten_);
    return true;
}

float Navigation::remainingDistance(const NavMeshAgent& agent) const {
    if (agent.request_ == PathRequestState::None || agent.arrived_) return 0.0f;
    if (!backend_->ready() || agent.crowdIndex_ < 0) return 0.0f;
    const dtCrowdAgent* ag = backend_->crowd->agent(agent.crowdIndex_);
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
    takeFocusPosition();
    readAgentInputs();
    backend_->crowd->update(static_cast<float>(dt));
    writeAgentOutputs(static_cast<float>(dt));
}

void Navigation::readAgentInputs() {
    // One pass over the agents before the crowd moves them (with a thousand agents,
    // each pass over them costs its reads from memory): an agent whose transform was
    // moved by hand since the last write is placed there; the others have their
    // separation faded near their destinations and their detail set by their distance
    // from the focus. (The moved list is kept between frames: placing may grow the
    // crowd, so the list is filled first.)
    moved_.clear();
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) continue;
        const Vec3 position = agent->transform().position();
        if (glm::length(position - agent->lastWritten_) > 1e-3f) {
            moved_.push_back(agent);
            continue;
        }
        fadeSeparation(*agent);
        noteDistance(*agent, position);
    }
    if (moved_.empty()) return;
    const Crowd* crowd = backend_->crowd.get();
    for (NavMeshAgent* agent : moved_) {
        const bool hadPath = agent->request_ != PathRequestState::None && !agent->arrived_;
        const Vec3 target = agent->destination_;
        backend_->crowd->removeAgent(agent->crowdIndex_);
        if (placeAgent(*agent, agent->transform().position()) && hadPath) requestAgain(*agent, target);
    }
    // A crowd grown meanwhile holds every agent anew, with its separation unfaded.
    const bool grown = backend_->crowd.get() != crowd;
    for (NavMeshAgent* agent : grown ? agents_ : moved_)
        if (agent->crowdIndex_ >= 0) fadeSeparation(*agent);
}

void Navigation::fadeSeparation(NavMeshAgent& agent) {
    dtCrowdAgent* ag = backend_->crowd->editableAgent(agent.crowdIndex_);
    if (!ag || !ag->active) return;
    const bool going = agent.request_ != PathRequestState::None && !agent.arrived_;
    Vec3 toDestination = agent.destination_ - toVec(ag->npos);
    toDestination.y = 0;
    ag->params.separationWeight =
        going ? separationWeight(glm::length(toDestination), separationFadeRange(ag->params.radius))
              : kSeparationWeight;
}

void Navigation::writeAgentOutputs(float dt) {
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = backend_->crowd->agent(agent->crowdIndex_);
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
                agentSettingsChanged(*agent);
            }
        }

        // Arrival within the stopping distance ends the path.
        if (agent->request_ == PathRequestState::Valid && !agent->arrived_) {
            const float left = remainingDistance(*agent);
            if (left <= std::max(agent->stoppingDistance(), 0.05f)) {
                agent->arrived_ = true;
                backend_->crowd->resetMoveTarget(agent->crowdIndex_);
                agentSettingsChanged(*agent);
            }
        }

        // Pose.
        const Vec3 position = toVec(ag->npos) + vec::up * agent->baseOffset();
        agent->velocity_ = toVec(ag->vel);
        agent->transform().setPosition(position);
        agent->lastWritten_ = position;
        const Vec3 flat(agent->velocity_.x, 0, agent->velocity_.z);
        noteHeldUp(*agent, glm::length(flat), ag->params.maxSpeed);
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
