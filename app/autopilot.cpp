#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/common/store_keys.h"
#include "game/level/dinosaur_count.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/mouse_look.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"

namespace duskfall {
namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979f;
/// The player's allies; everything that fights them is fair game.
constexpr int kPlayerFaction = 1;

Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }

bool alive(NpcBrainLink& npc) { return npc.npcComponent().isActiveAndEnabled() && !npc.npcIsDown(); }

}  // namespace

Autopilot& Autopilot::install(Engine& engine) {
    GameObject* object = engine.createObject("Autopilot");
    engine.keepAcrossLoads(*object);
    return *object->addComponent<Autopilot>();
}

bool findPlayerRig(Engine& engine, PlayerRig& rig) { return playerRigOf(CameraRig::find(engine), rig); }

bool playerRigOf(CameraRig* cameraRig, PlayerRig& rig) {
    if (!cameraRig || !cameraRig->playerObj) return false;
    rig.player = cameraRig->playerObj.get();
    rig.camera = &cameraRig->transform();
    rig.input = cameraRig->input();
    rig.look = rig.player->getComponentInChildren<MouseLook>();
    if (!rig.look)
        if (Transform* parent = rig.camera->parent()) rig.look = parent->gameObject().getComponent<MouseLook>();
    return rig.input != nullptr;
}

NpcBrainLink* Autopilot::nearestHostile(const Vec3& from) {
    // Found once per level: the handle expires with the level's scene.
    if (!registry_)
        if (GameObject* manager = engine().find(fpskit_names::npcManager)) registry_ = manager->getComponent<NpcRegistry>();
    NpcRegistry* registry = registry_.get();
    if (!registry) return nullptr;
    NpcBrainLink* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (NpcBrainLink* npc : registry->npcs()) {
        if (!alive(*npc) || !NpcRegistry::factionsFight(kPlayerFaction, npc->npcFaction())) continue;
        const float d = glm::length(npc->npcComponent().transform().position() - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = npc;
        }
    }
    return best;
}

Vec3 Autopilot::nextWaypoint(const Vec3& from, const Vec3& to) const {
    const Navigation* nav = engine().findModule<Navigation>();
    if (!nav || !nav->hasNavMesh()) return to;
    const auto start = nav->samplePosition(from, 3);
    const auto end = nav->samplePosition(to, 3);
    if (!start || !end) return to;
    const std::vector<Vec3> path = nav->findPath(*start, *end);
    // The first corner far enough ahead to steer by (the path starts where we stand).
    for (const Vec3& corner : path)
        if (glm::length(flat(corner - from)) > 0.5f) return corner;
    return to;
}

bool Autopilot::clearShot(const Rig& rig, const Vec3& aimPoint, const Transform& target) const {
    Physics* physics = engine().findModule<Physics>();
    if (!physics) return true;
    const Vec3 origin = rig.camera->position();
    const Vec3 toTarget = aimPoint - origin;
    const float distance = glm::length(toTarget);
    if (distance < 1e-4f) return true;
    const auto hit = physics->raycast({.origin = origin,
                                       .direction = toTarget / distance,
                                       .maxDistance = distance + 1,
                                       .mask = LayerMask::defaultRaycastLayers().without(layers::kPlayer)});
    if (!hit || !hit->collider) return true;
    const Transform& hitTransform = hit->collider->transform();
    return &hitTransform == &target || hitTransform.isChildOf(target);
}

float steerViewToward(const PlayerRig& rig, double realDelta, const Vec3& point) {
    const Vec3 toPoint = point - rig.camera->position();
    if (glm::length(toPoint) < 1e-4f) {
        rig.input->setLookAxis({0, 0});
        return 0;
    }
    const Vec3 want = glm::normalize(toPoint);
    const Vec3 forward = rig.camera->forward();
    const Vec3 right = rig.camera->right();
    // Yaw error about the world up (right +), pitch error (up +), in degrees.
    const float yawError = std::atan2(glm::dot(flat(want), flat(right)), glm::dot(flat(want), flat(forward))) * kDegrees;
    const float pitchError =
        (std::asin(std::clamp(want.y, -1.0f, 1.0f)) - std::asin(std::clamp(forward.y, -1.0f, 1.0f))) * kDegrees;
    // The look turns `sensitivity` degrees per real second at full deflection.
    const float perFrame = (rig.look ? rig.look->sensitivity : 180.0f) * static_cast<float>(std::max(realDelta, 1e-3));
    rig.input->setLookAxis({std::clamp(yawError / perFrame, -1.0f, 1.0f), std::clamp(pitchError / perFrame, -1.0f, 1.0f)});
    const float cosine = std::clamp(glm::dot(want, forward), -1.0f, 1.0f);
    return std::acos(cosine) * kDegrees;
}

void Autopilot::idle(const Rig& rig) {
    rig.input->setMoveAxis({0, 0});
    rig.input->setLookAxis({0, 0});
    rig.input->setButton(InputButton::Fire, false);
}

void Autopilot::pressResultButton() {
    DinosaurCount* tracker = engine().findFirst<DinosaurCount>();
    if (!tracker) return;
    for (GameObject* panel : {tracker->win.get(), tracker->lose.get()}) {
        if (!panel || !panel->activeInHierarchy()) continue;
        for (Button* button : panel->getComponentsInChildren<Button>())
            if (button->isActiveAndEnabled() && button->interactable()) {
                button->click();
                resultSeenAt_ = -1;
                return;
            }
    }
}

void Autopilot::update() {
    Rig rig;
    if (!cameraRig_) cameraRig_ = CameraRig::find(engine());
    const bool haveRig = playerRigOf(cameraRig_.get(), rig);
    if (prefs().getInt(keys::EndLevel) == 1) {
        if (haveRig) idle(rig);
        if (resultSeenAt_ < 0) resultSeenAt_ = time().unscaledTime();
        if (time().unscaledTime() - resultSeenAt_ >= resultDelay) pressResultButton();
        return;
    }
    resultSeenAt_ = -1;
    if (!haveRig) return;

    const Vec3 position = rig.player->transform().position();
    NpcBrainLink* target = nearestHostile(position);
    if (!target) {
        idle(rig);
        return;
    }
    const Transform& targetTransform = target->npcComponent().transform();
    const Vec3 targetPosition = targetTransform.position();
    const Vec3 aimPoint = targetPosition + targetTransform.up() * target->npcEyeHeight();
    const float distance = glm::length(flat(targetPosition - position));

    const bool inRange = distance <= fireRange && clearShot(rig, aimPoint, targetTransform);
    if (inRange) {
        const float offAim = steerViewToward(rig, time().unscaledDeltaTime(), aimPoint);
        rig.input->setButton(InputButton::Fire, offAim <= fireCone);
    } else {
        const Vec3 waypoint = nextWaypoint(position, targetPosition);
        steerViewToward(rig, time().unscaledDeltaTime(), {waypoint.x, rig.camera->position().y, waypoint.z});
        rig.input->setButton(InputButton::Fire, false);
    }
    rig.input->setMoveAxis({0, distance > arriveDistance ? 1.0f : 0.0f});
}

}  // namespace duskfall
