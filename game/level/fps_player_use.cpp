// FPSPlayer, use: the use button acts on taps (press and release on the same
// collider, the frame after the release within 0.4 s of the press). It picks up
// items and activates usable objects ("PickUpItem" and "ActivateObject" sent
// upwards), commands an ally NPC to follow, or sends following allies to the point
// the player looks at (at most every 0.5 s, toward ground-like layers 0 and 10).

#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/enemies/location_damage.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/pickup.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/fpskit/weapon_pickup.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace duskfall {

namespace {

// In seconds. `useUsable` measures two spans against it: from the last release to the press, and
// from the press to now.
constexpr float kTapWindow = 0.4f;
constexpr float kSprintUseDelay = 0.4f;
constexpr float kMoveCommandInterval = 0.5f;
constexpr float kCommandRayLength = 500;

/// The NPC brain a collider stands for: its own, or that of the hit zone on it.
AI* npcOf(const Collider& collider) {
    GameObject& object = collider.gameObject();
    if (object.layer() != layers::kNpc) return nullptr;
    if (AI* brain = object.getComponent<AI>()) return brain;
    if (auto* zone = object.getComponent<LocationDamage>()) return zone->AIComponent.get();
    return nullptr;
}

// A brain without a damage component counts as 0 points, which fails the "more than 0" test for a
// backstab in `useTarget`.
float npcHitPoints(const AI& brain) {
    return brain.CharacterDamageComponent ? brain.CharacterDamageComponent->hitPoints : 0.0f;
}

}  // namespace

// Turns the held state of the button into one press time and one release time: `useState`
// remembers that the press was already recorded, so later frames of the same hold leave
// `usePressTime` alone.
void FPSPlayer::trackUseButton() {
    if (!inputHeld(InputButton::Use)) {
        if (useState) {
            useReleaseTime = now();
            useState = false;
        }
        return;
    }
    if (useState) return;
    usePressTime = now();
    // `update` runs this before `useStep`, so `hitCollider_` is still what the previous ray found,
    // which is what the player was looking at when pressing.
    objToPickup = hitCollider_;
    useState = true;
}

// While this is true `useStep` casts no ray, so nothing can be picked up, activated or commanded.
// Without a motor only the reload and weapon switch tests apply.
bool FPSPlayer::busy() const {
    WeaponController* weapon = currentWeapon();
    if (ironSights && ironSights->reloading) return true;
    if (weapon && weapon->lastReload) return true;
    if (weaponInventory && weaponInventory->switching) return true;
    if (!playerMotor) return false;
    if (playerMotor->holdingObject) return true;
    if (playerMotor->canRun && playerMotor->inputY != 0) return true;
    // The block outlasts the sprint: one that stopped at 10.0 s keeps the player busy up to and
    // including 10.4 s.
    return now() <= playerMotor->sprintStopTime + kSprintUseDelay;
}

void FPSPlayer::useStep() {
    if (busy()) {
        canBackstab = false;
        if (crosshairTextureState) UpdateReticle(true);
    } else if (!castUseRay()) {
        canBackstab = false;
        if (crosshairTextureState) UpdateReticle(true);
        commandFollowers();
    } else if (hit.collider) {
        useTarget(*hit.collider);
    }
    // Must stay last: the steps above read the value from the previous frame. True together with a
    // held button therefore means "pressed this frame", and true with the button up means it was
    // already up a frame ago.
    pickUpBtnState = !inputHeld(InputButton::Use);
}

// Cleared before any early return, so a miss or an absent camera never leaves the previous target
// in `hit` and `hitCollider_`.
bool FPSPlayer::castUseRay() {
    hit = RaycastHit{};
    hitCollider_.reset();
    auto* physics = engine().findModule<Physics>();
    WeaponController* weapon = currentWeapon();
    if (!physics || !mainCamera) return false;
    const float length = reachDistance + (playerMotor ? playerMotor->heightOffset : 0.0f);
    RayQuery query{.maxDistance = length, .mask = rayMask};
    if (cameraRig && cameraRig->thirdPerson) {
        // In third person the ray starts ahead of the camera, past the camera's distance, so
        // whatever lies in between is not hit: distances of 0 and 3 start it 3.5 units forward.
        const float behind = cameraRig->zoomDistance + cameraRig->currentDistance + 0.5f;
        query.origin = mainCamera->position() + mainCamera->forward() * behind;
        query.direction = mainCamera->forward();
    } else {
        query.origin = mainCamera->position();
        query.direction = weapon ? weapon->lookDirection() : mainCamera->forward();
    }
    std::optional<RaycastHit> found = physics->raycast(query);
    if (!found || !found->collider) return false;
    hit = *found;
    hitCollider_ = found->collider;
    return true;
}

// Reached only when the short use ray found nothing, so a usable object or an NPC within reach
// takes precedence over a move order.
void FPSPlayer::commandFollowers() {
    // An order given at 20.0 s blocks the next until after 20.5 s. The time is stored only once a
    // suitable surface was hit, so a failed attempt costs no waiting.
    if (!(now() > moveCommandedTime + kMoveCommandInterval)) return;
    // A fresh press of use commands; without one the ray would change nothing.
    if (!pickUpBtnState || !inputHeld(InputButton::Use)) return;
    auto* physics = engine().findModule<Physics>();
    if (!physics || !mainCamera) return;
    WeaponController* weapon = currentWeapon();
    const bool thirdPerson = cameraRig && cameraRig->thirdPerson;
    const Vec3 direction = !thirdPerson && weapon ? weapon->lookDirection() : mainCamera->forward();
    std::optional<RaycastHit> found = physics->raycast(
        {.origin = mainCamera->position(), .direction = direction, .maxDistance = kCommandRayLength, .mask = rayMask});
    hit2 = found ? *found : RaycastHit{};
    if (!found || !found->collider) return;
    const int layer = found->collider->gameObject().layer();
    if (layer != layers::kWalkable && layer != layers::kProps) return;
    if (npcRegistry) npcRegistry->moveFollowingNpcs(found->point);
    moveCommandedTime = now();
    pickUpBtnState = false;
}

// The usable tag decides the branch: a collider with that tag goes to `useUsable` even if an NPC
// stands behind it, and is then not commanded.
void FPSPlayer::useTarget(Collider& target) {
    WeaponController* weapon = currentWeapon();
    AI* npc = npcOf(target);
    canBackstab = weapon && weapon->meleeSwingDelay > 0 && npc && npc->playerIsBehind && npcHitPoints(*npc) > 0;
    // Written only while a backstab is possible and not cleared afterwards, so `AIComponent` has
    // meaning only together with `canBackstab`.
    if (canBackstab) AIComponent = npc;
    if (target.gameObject().compareTag(tags::kUsable)) {
        useUsable(target);
    } else {
        useOther(target);
    }
}

void FPSPlayer::useUsable(Collider& target) {
    // Press at 5.0 s, release at 5.2 s: the release frame still has `pickUpBtnState` false, the
    // next one has it true, 5.0 − 5.2 is below 0.4 and now is before 5.4, so the tap counts. A
    // press less than 0.4 s after the previous release passes on the press frame itself.
    const bool tapOnTarget = pickUpBtnState && usePressTime - useReleaseTime < kTapWindow &&
                             now() < usePressTime + kTapWindow && objToPickup == &target;
    if (tapOnTarget) {
        GameObject& object = target.gameObject();
        object.sendMessageUpwards("PickUpItem", &gameObject());
        object.sendMessageUpwards("ActivateObject");
        // Also keeps `chooseUseReticle` from running below, so `target` is not read again after
        // the messages, whose receivers may have changed the object.
        pickUpBtnState = false;
        if (playerMotor) playerMotor->cancelSprint();
        // Puts the end of the tap window at −7.6 s, before any game time, so the same tap cannot
        // fire twice.
        usePressTime = -8;
        objToPickup = nullptr;
    }
    // Skipped while the button is held, which keeps the reticle chosen before the press.
    if (pickUpBtnState) chooseUseReticle(target);
    crosshairTextureState = true;
}

void FPSPlayer::chooseUseReticle(Collider& target) {
    Pickup* pickup = target.gameObject().getComponentInParent<Pickup>();
    if (!pickup) {
        // Any other usable object (a door, a drawer, a car).
        pickupTex = pickupReticle;
        if (usecarbutton) usecarbutton->setActive(true);
        return;
    }
    const AssetRef<Texture> own = pickup->pickupReticle ? pickup->pickupReticle : pickupReticle;
    pickupTex = own;
    auto* weaponPickup = dynamic_cast<WeaponPickup*>(pickup);
    if (!weaponPickup || !weaponInventory) return;
    WeaponController* weapon = weaponInventory->controllerAt(weaponPickup->weaponNumber);
    if (!weapon) return;
    // Ownership is tested before free space, so a weapon already carried never shows the swap
    // reticle, even with a full inventory.
    if (weapon->haveWeapon || weapon->dropWillDupe) {
        pickupTex = weaponPickup->removeOnUse ? own : noPickupReticle;
    } else if (weaponInventory->totalWeapons == weaponInventory->maxWeapons && weapon->addsToTotalWeaps) {
        pickupTex = useSwapReticle ? swapReticle : own;
    }
}

void FPSPlayer::useOther(Collider& target) {
    // Looking at anything not usable drops the pending tap, so a press begun on an item cannot
    // complete after the view crossed this collider.
    objToPickup = nullptr;
    AI* npc = npcOf(target);
    const bool ally = npc && npc->factionNum == 1 && npc->followOnUse && npc->enabled();
    if (!ally) {
        if (npc || crosshairTextureState) UpdateReticle(true);
        return;
    }
    pickupTex = pickupReticle;
    crosshairTextureState = true;
    // Allies react to the press itself, not to a completed tap, and once per press because
    // `pickUpBtnState` is false for the rest of the hold.
    if (pickUpBtnState && inputHeld(InputButton::Use)) {
        npc->CommandNPC();
        pickUpBtnState = false;
        if (playerMotor) playerMotor->cancelSprint();
    }
}

}  // namespace duskfall
