// FPSPlayer, bullet time: the player's on/off switch, the slow-motion run each frame
// and the timed request others make (`ActivateBulletTime`).
//
// The run moves the time scale toward `bulletTimeSpeed` while bullet time is active
// and back to 1 afterwards, at most 3 × the frame's scaled delta per frame, and keeps
// the physics step and the player's sound pitch in step with it.

#include <cmath>

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/player_motor.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/prefs/prefs.h"

namespace duskfall {

namespace {

constexpr double kTimeScaleRate = 3;
constexpr double kSnapToNormal = 0.05;
constexpr double kWatchInterval = 0.1;

double moveTowards(double current, double target, double maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

/// Switches an indicator off and on again, so that its show animation restarts.
void restart(const Ref<GameObject>& indicator) {
    if (!indicator) return;
    indicator->setActive(false);
    indicator->setActive(true);
}

void hide(const Ref<GameObject>& indicator) {
    if (indicator) indicator->setActive(false);
}

}  // namespace

void FPSPlayer::handleBulletTimeSwitch() {
    if (!inputPressed(InputButton::BulletTime) || bulletTimeActive) return;
    if (allowBulletTime) {
        prefs().setInt(keys::bulletoff, 1);
        allowBulletTime = false;
        restart(bulletOFF);
        hide(bulletON);
    } else {
        prefs().setInt(keys::bulletoff, 0);
        allowBulletTime = true;
        restart(bulletON);
        hide(bulletOFF);
    }
}

void FPSPlayer::runBulletTime() {
    if (!allowBulletTime) return;
    const double scale = time().timeScale();
    for (const Ref<AudioSource>* source : {&otherfx, &otherfx2, &hitmarkfx})
        if (*source) (*source)->setPitch(static_cast<float>(scale));
    if (!(scale > 0) || restarting) return;
    time().setFixedDeltaTime(initialFixedTime * scale);
    const double step = kTimeScaleRate * time().deltaTime();
    if (bulletTimeActive) {
        if (!bullettimefxstate) {
            if (otherfx && enterBulletTimeFx) otherfx->playOneShot(enterBulletTimeFx);
            bullettimefxstate = true;
        }
        time().setTimeScale(moveTowards(scale, bulletTimeSpeed, step));
        return;
    }
    if (bullettimefxstate) {
        if (otherfx && exitBulletTimeFx) otherfx->playOneShot(exitBulletTimeFx);
        if (playerMotor) playerMotor->speedMult = 1;
        bullettimefxstate = false;
    }
    if (1 - std::abs(scale) > kSnapToNormal) {
        time().setTimeScale(moveTowards(scale, 1, step));
    } else {
        time().setTimeScale(1);
    }
}

void FPSPlayer::ActivateBulletTime(float duration) {
    if (bulletTimeActive) return;
    bulletTimeActive = true;
    bulletTimeStart_ = time().time();
    // A watch left over from a run that death cut short must not end this one.
    stopRoutine("bulletTimeWatch");
    startRoutine("bulletTimeWatch", bulletTimeWatch(duration));
}

Routine FPSPlayer::bulletTimeWatch(float duration) {
    for (;;) {
        co_await wait(kWatchInterval);
        // The player switched bullet time off, or the duration is over.
        if (!allowBulletTime || time().time() > bulletTimeStart_ + duration) {
            bulletTimeActive = false;
            co_return;
        }
    }
}

void FPSPlayer::UpdateHitTime() {
    hitTime = now();
    hitMarkerState = false;
}

}  // namespace duskfall
