// FPSPlayer, vitals: the kit's in-game menu, the pause trigger, regeneration, hunger
// and thirst, damage with blocking and camera kick, healing, death and restart.

#include <cmath>
#include <string>
#include <vector>

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/in_game_menu.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

// Seconds, passed to `startFade` for both death and restart.
constexpr float kDeathFadeSeconds = 2.5f;
// Fractions of the way from the current view to the kicked one, not angles: 0.15 turns the view 15
// percent of the way.
constexpr float kMaxKick = 0.15f;
constexpr float kBlockedKick = 0.025f;

/// Hit points as the displays show them: nearest integer, halves to even.
std::string roundedPoints(float points) { return std::to_string(static_cast<long long>(std::nearbyint(points))); }

/// Sets the display's own text and the second text among its children.
void setDisplayTexts(const Ref<GameObject>& display, float points) {
    if (!display) return;
    const std::vector<Text*> texts = display->getComponentsInChildren<Text>(true);
    // 2.5 points show as "2", 3.5 as "4" and 0.4 as "0".
    const std::string line = roundedPoints(points);
    for (std::size_t i = 0; i < texts.size() && i < 2; ++i) texts[i]->setText(line);
}

// An unset source or clip means silence, so callers pass optional sounds without testing them.
void playOn(const Ref<AudioSource>& source, const AssetRef<AudioClip>& clip, float volume = 1) {
    if (source && clip) source->playOneShot(clip, volume);
}

/// A kick angle: −100..100, with the small values pushed out to ±50 so every hit
/// visibly turns the view.
float kickAngle(Random& random) {
    // The upper bound is exclusive. A draw of 12 becomes 50, −7 becomes −50, 73 stays 73 and 0
    // stays 0.
    int v = random.range(-100, 101);
    if (v >= 1 && v <= 49) v = 50;
    if (v <= -1 && v >= -49) v = -50;
    return static_cast<float>(v);
}

/// Where the view heads on the ground plane: the camera's forward without its pitch,
/// or, looking straight up or down, the direction the top of the view points to on the
/// ground (behind when looking up).
Vec3 heading(const Transform& camera) {
    const Vec3 forward = camera.forward();
    Vec3 flat(forward.x, 0, forward.z);
    if (glm::length(flat) < 1e-4f) {
        // Looking straight up, the top of the view leans backwards, so it is negated to point
        // ahead; looking straight down it already points ahead.
        const Vec3 up = camera.up() * (forward.y > 0 ? -1.0f : 1.0f);
        flat = Vec3(up.x, 0, up.z);
    }
    return normalizedOrZero(flat);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Every frame

void FPSPlayer::update() {
    handleInGameMenu();
    handlePauseTrigger();
    handleBulletTimeSwitch();
    runBulletTime();
    regenerate();
    runHunger();
    runThirst();

    readZoomMode();
    handleZoomInput();
    handleProne();
    updateCrossRect();
    UpdateHitmarker();
    updateCrosshairVisibility();
    updateReticleAlpha();
    // Must run before `useStep`: it reads the collider of the previous ray, which `useStep` then
    // replaces, and supplies the press and release times that the tap test needs.
    trackUseButton();
    useStep();
}

void FPSPlayer::handleInGameMenu() {
    if (!inputPressed(InputButton::Menu)) return;
    menuDisplayed = !menuDisplayed;
    if (inGameMenu) inGameMenu->setEnabled(menuDisplayed);
    // Has to precede the scale choice below: with `paused` cleared, the closing press restores
    // `menuTime` instead of staying at 0.
    if (!menuDisplayed) paused = false;
    const double scale = time().timeScale();
    if (scale > 0) {
        // Opening the menu at scale 0.4 stores 0.4 and stops time; the closing press finds scale 0
        // and puts 0.4 back.
        if (!paused) menuTime = static_cast<float>(scale);
        time().setTimeScale(0);
    } else {
        time().setTimeScale(paused ? 0.0 : menuTime);
    }
}

void FPSPlayer::handlePauseTrigger() {
    const bool asked = inputPressed(InputButton::Pause) || prefs().getInt(keys::focus) == 0;
    // `menupauseOn` acts as a latch: a focus value that stays 0 would otherwise repeat the request
    // every frame. It must be false again before another request is taken.
    if (!asked || menupauseOn) return;
    menupauseOn = true;
    const double scale = time().timeScale();
    if (scale > 0) {
        paused = true;
        // Only the running scale is remembered here; this method itself does not stop time.
        pauseTime = static_cast<float>(scale);
        if (pausemenu) pausemenu->setActive(true);
    } else {
        paused = false;
        if (pausemenu) pausemenu->setActive(false);
    }
}

void FPSPlayer::regenerate() {
    if (!regenerateHealth || invulnerable) return;
    if (hitPoints < maxRegenHealth && now() > timeLastDamaged + healthRegenDelay) {
        // Scaled by frame time, so a rate of 5 adds 0.1 points in a 0.02 s frame. `HealPlayer`
        // refreshes the number but not the bar, hence the call after it.
        HealPlayer(healthRegenRate * static_cast<float>(time().deltaTime()), false);
        setLifeBarFill();
    }
    // `ApplyDamage` raises the flag at 25 points or less and it drops here above 75, so the range
    // between keeps the current state and the flag does not flicker.
    if (lowlife && hitPoints > 75) lowlife = false;
}

void FPSPlayer::runHunger() {
    if (!usePlayerHunger) {
        if (hungerGuiObjInstance) hungerGuiObjInstance->setActive(false);
        return;
    }
    if (hungerGuiObjInstance) hungerGuiObjInstance->setActive(true);
    if (now() > lastHungerTime + hungerInterval) UpdateHunger(1);
    // Exact comparison of floats works because `UpdateHunger` clamps to `maxHungerPoints` itself,
    // so a full value is that very number.
    if (hungerPoints == maxHungerPoints && now() > lastStarveTime + starveInterval && hitPoints > 0) {
        // Healing does nothing below 1 point, so a player already dead with a fraction
        // of a point left (0 < hp < 1) would otherwise die again every interval.
        const bool wasAlive = hitPoints >= 1;
        // The amount is added as it is, so it must be negative to hurt: 3 points and −5 leave −2,
        // which is below 1 and ends in "Die".
        HealPlayer(starveDmgAmt, true);
        if (wasAlive && hitPoints < 1) gameObject().sendMessage("Die");
        // Counts as damage for `regenerate`, which waits `healthRegenDelay` from this moment.
        timeLastDamaged = now();
        lastStarveTime = now();
    }
}

void FPSPlayer::runThirst() {
    if (!usePlayerThirst) {
        if (thirstGuiObjInstance) thirstGuiObjInstance->setActive(false);
        return;
    }
    if (thirstGuiObjInstance) thirstGuiObjInstance->setActive(true);
    if (now() > lastThirstTime + thirstInterval) UpdateThirst(1);
    // Runs after `runHunger` in the same frame and sees its result, so if starvation has just
    // killed the player, `wasAlive` is false or this test fails and no second death follows.
    if (thirstPoints == maxThirstPoints && now() > lastThirstDmgTime + thirstDmgInterval && hitPoints > 0) {
        // As with hunger: no second death for a player already below 1 point.
        const bool wasAlive = hitPoints >= 1;
        HealPlayer(thirstDmgAmt, true);
        if (wasAlive && hitPoints < 1) Die();
        timeLastDamaged = now();
        lastThirstDmgTime = now();
    }
}

// ---------------------------------------------------------------------------------
// Damage and healing

void FPSPlayer::ApplyDamage(float damage, Transform* attacker, bool isMeleeAttack) {
    if (hitPoints < 1) {
        if (!showHpUnderZero) hitPoints = 0;
        return;
    }
    ++hitsTaken;
    tryBlock(damage, attacker, isMeleeAttack);
    if (damage > 0) damageTaken += damage / 2;
    timeLastDamaged = now();
    if (!invulnerable) {
        // Half the damage is taken off: a hit of 40 costs 20 points, or 10 if a block defence of
        // 0.5 first cut it to 20. An invulnerable player loses nothing but still gets the sound
        // and the kick.
        hitPoints -= damage / 2;
        setLifeBarFill();
    }
    setHealthTexts();
    if (!blockState && hitPoints > 0 && hitPoints <= 25 && !lowlife) lowlife = true;
    playPainSound(damage);
    kickCamera(damage);
    WeaponController* weapon = currentWeapon();
    // Done after the sound and the kick, since both still need `zoomed` and `blockState` as they
    // were during the hit.
    if (weapon && weapon->zoomIsBlock) {
        if (weapon->hitCancelsBlock) {
            zoomed = false;
        } else {
            blockState = false;
        }
    }
    if (hitPoints < 1) gameObject().sendMessage("Die");
}

// Changes `damage` in place only on a successful block; every early return leaves it and
// `blockState` untouched. A hit without an attacker, such as a negative heal, cannot be blocked.
void FPSPlayer::tryBlock(float& damage, Transform* attacker, bool isMeleeAttack) {
    WeaponController* weapon = currentWeapon();
    if (!attacker || !weapon) return;
    if (!weapon->zoomIsBlock || weapon->blockDefense <= 0 || !zoomed) return;
    if (weapon->onlyBlockMelee && !isMeleeAttack) return;
    // No block while the weapon's own attack is under way: a shot at 10.0 s with a `fireRate` of
    // 0.5 allows blocking after 10.5 s.
    if (!(now() > weapon->lastShotTime + weapon->fireRate)) return;
    const Vec3 offset = attacker->position() - transform().position();
    // An attacker at the player's own position gives a zero vector rather than a division by zero,
    // and so a `blockAngle` of 0.
    const Vec3 toAttacker = glm::length(offset) < 0.00001f ? vec::zero : glm::normalize(offset);
    // The player faces where the view heads: the body itself does not turn, and the
    // view's pitch does not turn the shield away from an attacker in front.
    const Vec3 facing = mainCamera ? heading(*mainCamera) : transform().forward();
    // A cosine, not an angle: 1 is straight ahead, 0 to the side, −1 behind. A `blockCoverage` of
    // 0.5 therefore covers attackers less than 60 degrees off the view direction.
    blockAngle = glm::dot(toAttacker, facing);
    if (blockAngle <= weapon->blockCoverage) return;
    playOn(otherfx, weapon->blockSound);
    if (blockParticles && mainCamera) {
        // Adds the camera's distance from the player, so the particles do not appear between a
        // third-person camera and the player.
        const float zoomDistance = cameraRig ? cameraRig->zoomDistance + cameraRig->currentDistance : 0.0f;
        blockParticles->transform().setPosition(mainCamera->position() +
                                                mainCamera->forward() * (blockParticlesPos + zoomDistance));
    }
    blockState = true;
    // A defence of 0.8 turns a hit of 40 into 8.
    damage *= 1 - weapon->blockDefense;
}

// Both kinds of pain sound share `gotHitTimer`, so after one plays, hits in the next 0.5 to 0.75 s
// are silent. A blocked hit makes no pain sound above water.
void FPSPlayer::playPainSound(float damage) {
    const bool underWater = playerMotor && playerMotor->holdingBreath;
    bool played = false;
    if (underWater) {
        if (painDrown && now() > gotHitTimer) {
            playOn(otherfx, painDrown);
            played = true;
        }
    } else if (!blockState && now() > gotHitTimer && painBig && painLittle) {
        // `damage` is the value after blocking but before halving, while `hitPoints` already has
        // the hit taken off.
        playOn(otherfx, damage > 30 || hitPoints < 40 ? painBig : painLittle);
        played = true;
    }
    if (played) gotHitTimer = now() + random().range(0.5f, 0.75f);
}

void FPSPlayer::kickCamera(float damage) {
    if (!mainCamera || (cameraRig && cameraRig->thirdPerson)) return;
    const float kickX = kickAngle(random());
    const float kickY = kickAngle(random());
    // The target may lie up to 100 degrees away on each axis; only the fraction in `amount` is
    // actually turned.
    const Vec3 target = mainCamera->localEulerAngles() - Vec3{kickX, kickY, 0};
    // Damage 30 with `painScreenKickAmt` 16 gives 0.1875, clamped to 0.15; aiming with a
    // non-blocking weapon cuts it to 0.0625. A block replaces the result, whatever the damage.
    float amount = damage / (painScreenKickAmt * 10);
    WeaponController* weapon = currentWeapon();
    if (zoomed && weapon && !weapon->zoomIsBlock) amount /= 3;
    if (blockState) amount = kBlockedKick;
    amount = std::clamp(amount, 0.0f, kMaxKick);
    mainCamera->setLocalRotation(glm::slerp(mainCamera->localRotation(), eulerRotation(target), amount));
}

// With `isHungryThirsty` a negative amount is subtracted whole and death is left to the caller;
// without it the amount goes through `ApplyDamage`, which halves it and handles death. So −10
// costs 10 points in the first case and 5 in the second.
void FPSPlayer::HealPlayer(float amount, bool isHungryThirsty) {
    if (hitPoints < 1) return;
    if (hitPoints + amount > maximumHitPoints) {
        hitPoints = maximumHitPoints;
    } else if (amount < 0 && !isHungryThirsty) {
        // A negative heal is a hit of that size.
        ApplyDamage(-amount, nullptr, false);
    } else {
        hitPoints += amount;
    }
    setHealthTexts();
}

// A negative amount feeds the player: 20 points and −30 end at 0. Every change restarts the hunger
// interval, so eating also delays the next automatic point.
void FPSPlayer::UpdateHunger(float hungerPts) {
    if (hitPoints < 1) return;
    hungerPoints = std::max(0.0f, std::min(maxHungerPoints, hungerPoints + hungerPts));
    setDisplayTexts(hungerGuiObjInstance, hungerPoints);
    lastHungerTime = now();
}

// Clamps to `maxThirstPoints` exactly, which the equality test in `runThirst` relies on.
void FPSPlayer::UpdateThirst(float thirstPts) {
    if (hitPoints < 1) return;
    thirstPoints = std::max(0.0f, std::min(maxThirstPoints, thirstPoints + thirstPts));
    setDisplayTexts(thirstGuiObjInstance, thirstPoints);
    lastThirstTime = now();
}

void FPSPlayer::setHealthTexts() { setDisplayTexts(healthGuiObjInstance, hitPoints); }
void FPSPlayer::setHungerTexts() { setDisplayTexts(hungerGuiObjInstance, hungerPoints); }
void FPSPlayer::setThirstTexts() { setDisplayTexts(thirstGuiObjInstance, thirstPoints); }

// Needs an `Image` on the bar's first child and does nothing otherwise. A full bar stands for 100
// points, not for `maximumHitPoints`: 75 points fill 0.75.
void FPSPlayer::setLifeBarFill() {
    if (!lifeplayerbar || lifeplayerbar->transform().childCount() == 0) return;
    if (auto* fill = lifeplayerbar->transform().child(0)->gameObject().getComponent<Image>())
        fill->setFillAmount(hitPoints / 100);
}

// ---------------------------------------------------------------------------------
// Death and restart

void FPSPlayer::Die() {
    bulletTimeActive = false;
    const bool drowning = playerMotor && playerMotor->drowning;
    playOn(otherfx, drowning ? dieDrown : die);
    freezeMotor();
    startFade(false, kDeathFadeSeconds);
    startRoutine("Dead", Dead());
}

// Runs as a routine so that the weapon disappears first and the `lose` object appears after a wait
// of 2.0, without holding up `Die`.
Routine FPSPlayer::Dead() {
    if (weaponObj) weaponObj->setActive(false);
    co_await wait(2.0);
    if (lose) lose->setActive(true);
}

void FPSPlayer::RestartMap() {
    // The in-game menu may have set the scale to 0, so time is set running before the fade starts.
    time().setTimeScale(1);
    startFade(false, kDeathFadeSeconds);
    restarting = true;
    freezeMotor();
    if (WeaponController* weapon = currentWeapon()) weapon->shooting = false;
}

// Clears the current input once; it does not disable the motor, so input written later moves the
// player again.
void FPSPlayer::freezeMotor() {
    if (!playerMotor) return;
    playerMotor->inputX = 0;
    playerMotor->inputY = 0;
    playerMotor->cancelSprint();
}

// ---------------------------------------------------------------------------------
// Sounds others trigger

void FPSPlayer::Destroysound() {
    if (!otherfx2) return;
    // The pitch stays on the source, so `Destroysound2` plays at whatever was set last. With
    // bullet time allowed it is left alone here.
    if (!allowBulletTime) otherfx2->setPitch(random().range(0.8f, 1.0f));
    playOn(otherfx2, gasp, 1);
}

void FPSPlayer::Destroysound2() { playOn(otherfx2, gasp, 0.2f); }

}  // namespace duskfall
