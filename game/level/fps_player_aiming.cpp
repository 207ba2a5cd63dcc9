// FPSPlayer, aiming: the zoom state machine, the crosshair rectangle, visibility and
// position, the reticle alpha, the hit marker.
//
// Zoom: a press shorter than `zoomDelay` (scaled by the time scale) toggles the zoom,
// a longer one holds it until release. The iron sights' zoom mode picks the delay:
// 0 makes every press a hold, 1 every press a toggle, 2 tells taps from holds.

#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/mouse_look.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/fpskit/weapon_pivot.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/ui/camera.h"

namespace duskfall {

namespace {

// Seconds after hitTime during which the hit sound may still start.
constexpr float kHitMarkerSeconds = 0.3f;
// Seconds the crosshair stays back after a zoom ends, counted from the zoomStopTime that
// handleProne stamps.
constexpr float kCrosshairReturnDelay = 0.2f;
constexpr float kCrosshairRayLength = 100;
constexpr float kAimFallbackDistance = 2000;

}  // namespace

// Without iron sights, or with a mode outside 0 to 2, zoomDelay keeps the value it already has.
// The 999 acts as a toggle because, at time scale 1, a press would have to last longer than 999
// seconds to count as a hold.
void FPSPlayer::readZoomMode() {
    if (!ironSights) return;
    switch (ironSights->zoomMode) {
        case 0: zoomDelay = 0; break;
        case 1: zoomDelay = 999; break;
        case 2: zoomDelay = 0.4f; break;
        default: break;
    }
}

// zoomStartState lets a press act once, however many calls see the button down. releaseZoom clears
// that mark, so when a reload or another block ends with the button still held, the next call
// takes it as a new press.
void FPSPlayer::handleZoomInput() {
    const double scale = time().timeScale();
    if (!inputHeld(InputButton::Zoom)) {
        blockState = false;
        releaseZoom();
        return;
    }
    WeaponController* weapon = currentWeapon();
    const bool reloading = ironSights && ironSights->reloading;
    const bool motorBlocks = playerMotor && (playerMotor->proneMove || playerMotor->hideWeapon);
    if (!weapon || !weapon->canZoom || blockState || reloading || motorBlocks) {
        releaseZoom();
        return;
    }
    if (zoomStartState) return;
    zoomStart = now();
    zoomStartState = true;
    zoomEndState = false;
    // zoomEnd still holds the previous release, so the difference is normally negative and the
    // press flips the zoom at once: a release at 9.2 and a press at 10.0 give -0.8, which is below
    // 0.4. releaseZoom later decides whether the flip lasts.
    if (zoomEnd - zoomStart < zoomDelay * scale) zoomed = !zoomed;
}

// zoomEndState makes repeated calls return early, so the release time is stamped once per press.
// With a zoomDelay of 0.4 at time scale 1, a press from 10.0 to 10.2 keeps its flip, while one
// lasting until 10.5 ends unzoomed; at scale 0.5 the limit drops to 0.2 seconds.
void FPSPlayer::releaseZoom() {
    if (zoomEndState) return;
    zoomEnd = now();
    zoomEndState = true;
    zoomStartState = false;
    // A held press unzooms on release; a tap keeps the state it flipped to.
    if (now() - zoomStart > zoomDelay * time().timeScale()) zoomed = false;
}

void FPSPlayer::handleProne() {
    if (playerMotor && playerMotor->proneMove) {
        // Ends the press directly instead of through releaseZoom, whose tap test would leave a
        // toggled zoom on. Moving while prone drops the zoom however it was started.
        zoomEndState = true;
        zoomStartState = false;
        zoomed = false;
    } else if (zoomed) {
        zoomBtnState = false;
        return;
    }
    // zoomBtnState is cleared while zoomed, so the stop time is stamped once when the zoom ends.
    // Stamping it on later calls too would keep pushing back the crosshair's return.
    if (!zoomBtnState) {
        zoomStopTime = now();
        zoomBtnState = true;
    }
}

void FPSPlayer::updateCrossRect() {
    const auto screenWidth = static_cast<float>(engine().screen().width);
    if (screenWidth == oldWidth && crossRect.width == crosshairSize * screenWidth) return;
    // Both sides come from the screen width, which keeps the rectangle square, and the offsets
    // centre it on the origin. A crosshairSize of 0.05 on a 1920 pixel wide screen gives sides of
    // 96 and an x and y of -48.
    crossRect.width = crossRect.height = crosshairSize * screenWidth;
    crossRect.x = -crossRect.width / 2;
    crossRect.y = -crossRect.height / 2;
    oldWidth = screenWidth;
}

void FPSPlayer::UpdateHitmarker() {
    if (now() < hitTime + kHitMarkerSeconds) {
        WeaponController* weapon = currentWeapon();
        const bool swinging = weapon && (weapon->meleeSwingDelay != 0 || weapon->meleeActive);
        // During a melee swing the mark stays unset, so the sound is put off and still plays if
        // the swing ends inside the window. UpdateHitTime clears the mark again, which gives a new
        // hit its own sound.
        if (!hitMarkerState && !swinging) {
            if (hitmarkfx && hitMarker) hitmarkfx->playOneShot(hitMarker);
            hitMarkerState = true;
        }
    } else {
        hitMarkerState = false;
    }
}

// The state is sticky: when neither the show nor the hide conditions are met, the last value
// stays. Third person overrides both the reload and the zoom.
void FPSPlayer::updateCrosshairVisibility() {
    WeaponController* weapon = currentWeapon();
    if (!weapon) return;
    const bool reloading = ironSights && ironSights->reloading;
    const bool thirdPerson = cameraRig && cameraRig->thirdPerson;
    const bool aimShown = !zoomed || (dzAiming && !weapon->zoomIsBlock) || weapon->showZoomedCrosshair;
    if ((!reloading && aimShown) || thirdPerson) {
        // A weapon whose reload amount equals its clip size is ready at once; for others the time
        // of the last reload step must have run out first.
        const bool magazineReady = weapon->bulletsPerClip == weapon->bulletsToReload ||
                                   weapon->reloadLastStartTime + weapon->reloadLastTime < now();
        if (magazineReady && now() > zoomStopTime + kCrosshairReturnDelay) crosshairVisibleState = true;
    } else if ((weapon->meleeSwingDelay == 0 || weapon->zoomIsBlock) && !weapon->unarmed) {
        crosshairVisibleState = false;
    }
}

void FPSPlayer::updateReticleAlpha() {
    WeaponController* weapon = currentWeapon();
    float alpha = 0;
    if (crosshairEnabled && weapon && weapon->showAimingCrosshair) {
        auto* pivot = weaponObj ? weaponObj->getComponentInChildren<WeaponPivot>(true) : nullptr;
        const bool thirdPerson = cameraRig && cameraRig->thirdPerson;
        if (!pivot || !pivot->deadzoneZooming) {
            alpha = pivot && pivot->deadzoneLooking ? 0.5f : 0.25f;
        } else if (thirdPerson) {
            alpha = 0.25f;
        } else if (zoomed) {
            alpha = 0.5f;
        } else {
            alpha = pivot->swayLeading ? 0.25f : 0.0f;
        }
    }
    reticleColor.a = alpha;
}

void FPSPlayer::UpdateReticle(bool reticleType) {
    if (reticleType) {
        if (usecarbutton) usecarbutton->setActive(false);
        crosshairTextureState = false;
    } else {
        crosshairTextureState = true;
    }
}

// After all movement of the frame the crosshair follows where the weapon points.
void FPSPlayer::lateUpdate() { placeCrosshair(); }

// crosshairPos is a fraction of the screen, with 0.5, 0.5 as the centre, and that centre is the
// fallback when aiming at the hit is off or the weapon or camera is missing.
void FPSPlayer::placeCrosshair() {
    WeaponController* weapon = currentWeapon();
    const bool aimAtHit = (mouseLook && mouseLook->dzAiming) || raycastCrosshair;
    Camera* camera = mainCamera ? mainCamera->gameObject().getComponent<Camera>() : nullptr;
    if (!aimAtHit || !weapon || weapon->unarmed || !camera) {
        crosshairPos = {0.5f, 0.5f, 0};
        return;
    }
    Vec3 aimPoint{0, 0, 0};
    std::optional<RaycastHit> found;
    if (auto* physics = engine().findModule<Physics>())
        found = physics->raycast({.origin = mainCamera->position(),
                                  .direction = weapon->lookDirection(),
                                  .maxDistance = kCrosshairRayLength,
                                  .mask = rayMask});
    if (found) {
        aimPoint = found->point;
    } else {
        // With no hit within the ray's length, a point far along the pivot's forward direction
        // stands in for one, so the crosshair still follows the weapon's sway.
        auto* pivot = weaponObj ? weaponObj->getComponentInChildren<WeaponPivot>(true) : nullptr;
        const Vec3 aim = pivot && pivot->pivotChild ? pivot->pivotChild->forward() : weapon->lookDirection();
        aimPoint = weapon->transform().position() + aim * kAimFallbackDistance;
    }
    camCrosshairPos = camera->worldToScreenPoint(aimPoint);
    const Screen& screen = engine().screen();
    // Turns pixels into fractions: x 480 on a 1920 pixel wide screen becomes 0.25.
    crosshairPos = {camCrosshairPos.x / static_cast<float>(screen.width),
                    camCrosshairPos.y / static_cast<float>(screen.height), 0};
}

// A copy of the values as they are at the call; later changes to the player do not reach it.
CrosshairState FPSPlayer::crosshairState() const {
    CrosshairState s;
    s.crosshairPos = crosshairPos;
    s.crossRect = crossRect;
    s.crosshairVisibleState = crosshairVisibleState;
    s.crosshairTextureState = crosshairTextureState;
    s.pickupTex = pickupTex.get();
    s.aimingReticle = aimingReticle.get();
    s.hitmarkerReticle = hitmarkerReticle.get();
    s.pickupReticleColor = pickupReticleColor;
    s.reticleColor = reticleColor;
    s.hitmarkerColor = hitmarkerColor;
    s.hitTime = hitTime;
    return s;
}

}  // namespace duskfall
