#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "game/common/game_mode.h"
#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/frontend/menugraphicspause.h"
#include "game/level/dinosaur_count.h"
#include "game/world/breakable_object.h"
#include "game/world/explosive_object.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/mouse_look.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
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

/// Metres beyond an explosive's radius it keeps away from one that has been set off.
constexpr float kBlastMargin = 1.5f;
/// Walking that moved less than this in a check interval is stuck.
constexpr float kStuckDistance = 0.15f;
constexpr double kStuckCheckSeconds = 0.5;
constexpr double kStrafeSeconds = 0.6;

/// Modes in which smashed props raise the score.
bool propsScore(const Prefs& store) {
    const mode::Mode m = mode::current(store);
    return m != mode::Mode::Free && m != mode::Mode::Survival;
}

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
        if (GameObject* manager = engine().cachedFind(fpskit_names::npcManager))
            registry_ = manager->getComponent<NpcRegistry>();
    NpcRegistry* registry = registry_.get();
    if (!registry) return nullptr;
    // The Morva figures score nothing and take many hits: one is fought first only
    // when it is `morvaPenalty` metres nearer than every other enemy.
    NpcBrainLink* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    registry->forEachNpc([&](NpcBrainLink& npc) {
        if (!alive(npc) || !NpcRegistry::factionsFight(kPlayerFaction, npc.npcFaction())) return;
        const AI* brain = dynamic_cast<const AI*>(&npc);
        const float penalty = brain && brain->morva ? morvaPenalty : 0.0f;
        const float d = glm::length(npc.npcComponent().transform().position() - from) + penalty;
        if (d < bestDistance) {
            bestDistance = d;
            best = &npc;
        }
    });
    return best;
}

void Autopilot::listWorldObjects() {
    const Scene* scene = engine().activeScene();
    const int handle = scene ? scene->handle : 0;
    if (handle == listedScene_) return;
    // Once per level: props only go away, so the list is pruned as they do.
    listedScene_ = handle;
    props_.clear();
    explosives_.clear();
    for (BreakableObject* prop : engine().findAll<BreakableObject>()) props_.emplace_back(prop);
    for (ExplosiveObject* explosive : engine().findAll<ExplosiveObject>()) explosives_.emplace_back(explosive);
    prop_ = nullptr;
    pauseMenu_ = engine().findFirst<Menugraphicspause>(true);
    levelSince_ = time().unscaledTime();
    pausedSince_ = -1;
    pausedThisLevel_ = false;
}

BreakableObject* Autopilot::nearestProp(const Vec3& from) {
    BreakableObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ref<BreakableObject>& ref : props_) {
        BreakableObject* prop = ref.get();
        if (!prop || prop->broken || prop->robot || !prop->gameObject().activeInHierarchy()) continue;
        const float d = glm::length(prop->transform().position() - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = prop;
        }
    }
    return best;
}

bool Autopilot::fleeBlast(const Rig& rig, const Vec3& from) {
    for (const Ref<ExplosiveObject>& ref : explosives_) {
        const ExplosiveObject* e = ref.get();
        if (!e || !e->detonated || e->audioPlayed || e->detonatecar) continue;
        const Vec3 away = flat(from - e->transform().position());
        const float d = glm::length(away);
        if (d > e->radius + kBlastMargin) continue;
        const Vec3 direction = d > 1e-3f ? away / d : flat(rig.camera->forward());
        const Vec3 goal = from + direction * (e->radius + kBlastMargin);
        steerViewToward(rig, time().unscaledDeltaTime(), {goal.x, rig.camera->position().y, goal.z});
        rig.input->setButton(InputButton::Fire, false);
        rig.input->setMoveAxis({0, 1});
        return true;
    }
    return false;
}

void Autopilot::engage(const Rig& rig, const Transform& target, const Vec3& aimPoint) {
    const Vec3 position = rig.player->transform().position();
    const Vec3 targetPosition = target.position();
    const float distance = glm::length(flat(targetPosition - position));
    const std::optional<Vec3> shot = distance <= fireRange ? lineOfFire(rig, aimPoint, target) : std::nullopt;
    if (shot) {
        const float offAim = steerViewToward(rig, time().unscaledDeltaTime(), *shot);
        pullTrigger(rig, offAim <= fireCone);
    } else {
        const Vec3 waypoint = nextWaypoint(position, targetPosition);
        steerViewToward(rig, time().unscaledDeltaTime(), {waypoint.x, rig.camera->position().y, waypoint.z});
        rig.input->setButton(InputButton::Fire, false);
    }
    // Blocked without a shot: walk on even when close, so the line clears.
    const bool walk = distance > arriveDistance || !shot;
    rig.input->setMoveAxis({walk ? sideStep(rig) : 0.0f, walk ? 1.0f : 0.0f});
}

// A semi-automatic weapon fires once a press: the trigger is let go every other frame.
// An empty weapon with no spare rounds is put away for the next one.
void Autopilot::pullTrigger(const Rig& rig, bool want) {
    WeaponInventory* inventory = cameraRig_ ? cameraRig_->inventory() : nullptr;
    WeaponController* weapon = inventory ? inventory->currentWeapon() : nullptr;
    if (weapon && weapon->usesMagazine() && weapon->bulletsLeft <= 0 && weapon->ammo <= 0 && !weapon->lastReload) {
        rig.input->setButton(InputButton::Fire, false);
        rig.input->tap(InputButton::NextWeapon);
        return;
    }
    const bool press = want && !(weapon && weapon->semiAuto && triggerDown_);
    rig.input->setButton(InputButton::Fire, press);
    triggerDown_ = press;
}

// A person pressed against a corner steps aside: when the body has hardly moved for
// half a second of walking, it strafes for a while, the other way each time.
float Autopilot::sideStep(const Rig& rig) {
    const Vec3 at = rig.player->transform().position();
    const double now = time().time();
    if (now >= stuckCheckAt_) {
        if (glm::length(flat(at - stuckFrom_)) < kStuckDistance) {
            strafe_ = strafe_ > 0 ? -1.0f : 1.0f;
            strafeUntil_ = now + kStrafeSeconds;
        }
        stuckFrom_ = at;
        stuckCheckAt_ = now + kStuckCheckSeconds;
    }
    return now < strafeUntil_ ? strafe_ : 0.0f;
}

Vec3 Autopilot::nextWaypoint(const Vec3& from, const Vec3& to) const {
    const Navigation* nav = engine().findModule<Navigation>();
    if (!nav || !nav->hasNavMesh()) return to;
    const auto start = nav->samplePosition(from, 3);
    const auto end = nav->samplePosition(to, 3);
    if (!start || !end) return to;
    nav->findPath(*start, *end, path_);
    // The first corner far enough ahead to steer by (the path starts where we stand).
    for (const Vec3& corner : path_)
        if (glm::length(flat(corner - from)) > 0.5f) return corner;
    return to;
}

std::optional<Vec3> Autopilot::lineOfFire(const Rig& rig, const Vec3& aimPoint, const Transform& target) const {
    Physics* physics = engine().findModule<Physics>();
    if (!physics) return aimPoint;
    const Vec3 origin = rig.camera->position();
    const Vec3 toTarget = aimPoint - origin;
    const float distance = glm::length(toTarget);
    if (distance < 1e-4f) return aimPoint;
    const auto hit = physics->raycast(
        {.origin = origin, .direction = toTarget / distance, .maxDistance = distance + 1, .mask = masks::kPlayerRays});
    if (!hit || !hit->collider) return aimPoint;
    const Transform& hitTransform = hit->collider->transform();
    if (&hitTransform == &target || hitTransform.isChildOf(target)) return aimPoint;
    // A prop in the way is worth a shot too where props score.
    if (propsScore(prefs()))
        if (auto* prop = hit->collider->gameObject().getComponentInParent<BreakableObject>(); prop && !prop->robot)
            return hit->point;
    return std::nullopt;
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
    const float yawError =
        std::atan2(glm::dot(flat(want), flat(right)), glm::dot(flat(want), flat(forward))) * kDegrees;
    const float pitchError =
        (std::asin(std::clamp(want.y, -1.0f, 1.0f)) - std::asin(std::clamp(forward.y, -1.0f, 1.0f))) * kDegrees;
    // The look turns `sensitivity` degrees per real second at full deflection.
    const float perFrame = (rig.look ? rig.look->sensitivity : 180.0f) * static_cast<float>(std::max(realDelta, 1e-3));
    rig.input->setLookAxis(
        {std::clamp(yawError / perFrame, -1.0f, 1.0f), std::clamp(pitchError / perFrame, -1.0f, 1.0f)});
    const float cosine = std::clamp(glm::dot(want, forward), -1.0f, 1.0f);
    return std::acos(cosine) * kDegrees;
}

void Autopilot::idle(const Rig& rig) {
    rig.input->setMoveAxis({0, 0});
    rig.input->setLookAxis({0, 0});
    rig.input->setButton(InputButton::Fire, false);
}

void Autopilot::pressResultButton() {
    DinosaurCount* tracker = engine().cachedFirst<DinosaurCount>();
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

bool Autopilot::handlePause(const Rig& rig, bool haveRig) {
    const Menugraphicspause* menu = pauseMenu_.get();
    const bool open = menu && menu->gameObject().activeInHierarchy() && time().timeScale() <= 0;
    const double now = time().unscaledTime();
    if (open) {
        pausedThisLevel_ = true;
        if (haveRig) idle(rig);
        if (pausedSince_ < 0) pausedSince_ = now;
        // A continue while the focus is still gone would only pause again.
        if (now - pausedSince_ >= resumeDelay && prefs().getInt(keys::focus) != 0) pressContinue();
        return true;
    }
    pausedSince_ = -1;
    // The player state ignores the press in its first seconds: press until it opens.
    if (menu && haveRig && pauseAfter >= 0 && !pausedThisLevel_ && now - levelSince_ >= pauseAfter)
        rig.input->tap(InputButton::Pause);
    return false;
}

void Autopilot::pressContinue() {
    for (Button* button : pauseMenu_->gameObject().getComponentsInChildren<Button>())
        for (const PersistentCall& call : button->onClick())
            if (call.method == "Continue" && button->isActiveAndEnabled() && button->interactable()) {
                button->click();
                pausedSince_ = -1;
                return;
            }
}

void Autopilot::update() {
    Rig rig;
    if (!cameraRig_) cameraRig_ = CameraRig::find(engine());
    const bool haveRig = playerRigOf(cameraRig_.get(), rig);
    listWorldObjects();
    if (handlePause(rig, haveRig)) return;
    if (prefs().getInt(keys::EndLevel) == 1) {
        if (haveRig) idle(rig);
        if (resultSeenAt_ < 0) resultSeenAt_ = time().unscaledTime();
        if (time().unscaledTime() - resultSeenAt_ >= resultDelay) pressResultButton();
        return;
    }
    resultSeenAt_ = -1;
    if (!haveRig) return;

    const Vec3 position = rig.player->transform().position();
    if (fleeBlast(rig, position)) return;
    NpcBrainLink* target = nearestHostile(position);
    const float npcDistance = target ? glm::length(target->npcComponent().transform().position() - position)
                                     : std::numeric_limits<float>::max();
    if (BreakableObject* prop = propsScore(prefs()) ? nearestProp(position) : nullptr;
        prop && glm::length(prop->transform().position() - position) < npcDistance) {
        if (prop_ != prop) {
            prop_ = prop;
            propSince_ = time().time();
        }
        if (time().time() - propSince_ > propPatience) {
            // Out of reach for good (on a shelf, behind something): leave it.
            std::erase(props_, Ref<BreakableObject>(prop));
            prop_ = nullptr;
        } else {
            engage(rig, prop->transform(), prop->transform().position());
            return;
        }
    }
    if (!target) {
        idle(rig);
        return;
    }
    const Transform& targetTransform = target->npcComponent().transform();
    engage(rig, targetTransform, targetTransform.position() + targetTransform.up() * target->npcEyeHeight());
}

}  // namespace duskfall
