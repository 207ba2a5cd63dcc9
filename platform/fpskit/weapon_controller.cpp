/*
 * Runs a weapon's shots, reloads and melee swings from the player's input. Each frame `update`
 * first settles timed work, a reload that is due or a swing whose blow lands, and then reads the
 * buttons, which may call `reload` or `fire`. `fire` passes a row of refusals before it spends a
 * round and launches a projectile or casts a ray. `lastReload` and `meleeActive` hold further
 * shots back while a reload or swing is under way, and the iron sights are told when a reload
 * starts and ends.
 */
#include "platform/fpskit/weapon_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/hit_routing.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/player_state_link.h"
#include "platform/fpskit/projectile.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/media/audio_clip.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

namespace {
// Written into `bulletsLeft` at start and after each shot while the no-reload preference applies,
// so a shot that takes the count to 998 is made good at once.
constexpr int kNoReloadRounds = 999;
}  // namespace

double WeaponController::now() const { return time().time(); }

CameraRig* WeaponController::rig() const { return CameraRig::find(engine()); }

InputMapper* WeaponController::input() const {
    // The rig's mapper comes first; the search through the parents serves when there is no rig or
    // it has no mapper.
    if (CameraRig* r = rig())
        if (InputMapper* mapper = r->input()) return mapper;
    return getComponentInParent<InputMapper>();
}

Vec3 WeaponController::lookDirection() const {
    CameraRig* r = rig();
    return r ? r->transform().forward() : transform().forward();
}

// Shots leave from the camera, in line with `lookDirection`; the weapon's own transform stands in
// only when no rig is found.
Vec3 WeaponController::shotOrigin() const {
    CameraRig* r = rig();
    return r ? r->transform().position() : transform().position();
}

bool WeaponController::noReloadApplies() const {
    return usesMagazine() && !secondPistol && prefs().getInt(fpskit_keys::noReload) == 1;
}

void WeaponController::keepMagazineFull() {
    if (noReloadApplies()) bulletsLeft = kNoReloadRounds;
}

void WeaponController::start() { keepMagazineFull(); }

void WeaponController::onDisable() {
    // Putting the weapon away abandons a reload or a swing and releases the trigger.
    if (lastReload) {
        // Rounds move only in `finishReload`, so abandoning a reload costs no ammo and keeps the
        // rounds already loaded one by one.
        lastReload = false;
        if (CameraRig* r = rig())
            if (auto* sights = r->playerPart<IronSights>()) sights->reloading = false;
    }
    meleeActive = false;
    shooting = false;
}

void WeaponController::update() {
    if (!haveWeapon) return;
    // Settled before the trigger is read, so a reload that ends in this frame no longer blocks a
    // shot in the same frame.
    if (lastReload && now() >= reloadLastStartTime + reloadLastTime) finishReload();
    if (meleeActive && now() >= swingStart_ + meleeSwingDelay) landMeleeBlow();
    if (InputMapper* mapper = input()) readTrigger(*mapper);
}

void WeaponController::readTrigger(const InputMapper& mapper) {
    if (mapper.pressed(InputButton::Reload)) reload();
    if (!mapper.held(InputButton::Fire)) {
        shooting = false;
        return;
    }
    // A semi-automatic needs a fresh press for each shot; other weapons go on firing while the
    // button is held, paced by `fireRate`.
    if (!semiAuto || mapper.pressed(InputButton::Fire)) fire();
}

// True means that a shot or swing began, not that it hit anything. The refusals leave the weapon's
// state alone, except that an empty magazine asks for a reload.
bool WeaponController::fire() {
    if (!haveWeapon || unarmed || !isActiveAndEnabled()) return false;
    if (time().timeScale() <= 0) return false;  // paused: the trigger does nothing
    if (auto* inventory = getComponentInParent<WeaponInventory>(); inventory && inventory->switching) return false;
    if (lastReload || meleeActive) return false;
    // `fireRate` is the least number of seconds between shots: at 0.1, a shot at 5.0 holds the
    // next one back until 5.1.
    if (now() - lastShotTime < fireRate) return false;
    if (zoomIsBlock && blocking()) return false;  // a raised guard does not strike
    if (usesMagazine() && bulletsLeft <= 0) {
        reload();
        return false;
    }
    // Without a magazine, projectiles are taken straight from `ammo`. A ray weapon without one has
    // no ammo test and spends nothing.
    if (!usesMagazine() && projectile && ammo <= 0) return false;

    // Has to precede setting `shooting`, so that only the first shot of a burst stamps the start
    // time.
    if (!shooting) shootStartTime = now();
    shooting = true;
    lastShotTime = now();
    // A delayed swing ends here, before any ammo is spent; `update` lands the blow once the delay
    // has passed.
    if (meleeSwingDelay > 0) {
        meleeActive = true;
        swingStart_ = now();
        return true;
    }
    if (usesMagazine()) --bulletsLeft;
    else if (projectile) --ammo;
    if (projectile) launchProjectile();
    else shootRay(range, false);
    keepMagazineFull();
    return true;
}

// The zoomed state doubles as the raised guard, so the answer means blocking only for a weapon
// with `zoomIsBlock`.
bool WeaponController::blocking() const {
    CameraRig* r = rig();
    auto* aim = r ? r->playerPart<PlayerAimLink>() : nullptr;
    return aim && aim->aimZoomed();
}

void WeaponController::reload() {
    // The full-magazine test also turns away a count held at 999 by the no-reload preference, for
    // clip sizes up to that number.
    if (!usesMagazine() || lastReload || bulletsLeft >= bulletsPerClip || ammo <= 0) return;
    lastReload = true;
    reloadLastStartTime = now();
    reloadLastTime = reloadTime;
    if (CameraRig* r = rig())
        if (auto* sights = r->playerPart<IronSights>()) sights->reloading = true;
}

void WeaponController::finishReload() {
    const int room = bulletsPerClip - bulletsLeft;
    // The batch size, the room and the reserve each limit the move, and a `bulletsToReload` of 0
    // means fill up. A clip of 30 holding 22 with 5 in reserve has room for 8 but gets 5, ending
    // at 27 and 0. The outer maximum keeps a count above the clip size from moving rounds back.
    const int moved = std::max(0, std::min({bulletsToReload > 0 ? bulletsToReload : room, room, ammo}));
    bulletsLeft += moved;
    ammo -= moved;
    // Weapons loaded round by round go on until the magazine is full or ammo runs out.
    if (moved > 0 && bulletsLeft < bulletsPerClip && ammo > 0) {
        // `lastReload` stays set between rounds, so the weapon cannot fire until the whole series
        // is over.
        reloadLastStartTime = now();
        return;
    }
    lastReload = false;
    if (CameraRig* r = rig())
        if (auto* sights = r->playerPart<IronSights>()) sights->reloading = false;
}

void WeaponController::landMeleeBlow() {
    meleeActive = false;
    // The ray is cast when the blow lands, so it follows where the player looks then, not where
    // the swing began.
    shootRay(meleeRange, true);
}

// Bullets and melee blows share this path and differ in reach, the backstab bonus and the melee
// mark on the hit. A miss returns before any damage or effect.
void WeaponController::shootRay(float reach, bool melee) {
    Physics* physics = engine().findModule<Physics>();
    if (!physics) return;
    const Vec3 origin = shotOrigin();
    const Vec3 dir = normalizedOrZero(lookDirection());
    const auto hit = physics->raycast({.origin = origin, .direction = dir, .maxDistance = reach, .mask = rayMask});
    if (!hit || !hit->collider) return;

    CameraRig* r = rig();
    auto* aim = r ? r->playerPart<PlayerAimLink>() : nullptr;
    GameObject& target = hit->collider->gameObject();
    WeaponHit h;
    h.damage = static_cast<float>(damage);
    if (melee && aim && aim->aimCanBackstab()) h.damage *= backstabMult;
    h.attackDir = dir;
    h.attackerPos = origin;
    // The player object is named as the attacker when the rig knows it, otherwise the weapon
    // itself.
    h.attacker = r && r->playerObj ? &r->playerObj->transform() : &transform();
    h.isPlayer = true;
    h.isMelee = melee;
    h.hitBody = hit->rigidbody();
    h.bodyForce = force;
    h.point = hit->point;
    h.normal = hit->normal;

    const HitTaker taker = routeHit(target, h);
    if (isNpcTaker(taker) && aim) aim->aimHitConfirmed();
    // An NPC's health pushes its own ragdoll; anything else hit is pushed here.
    if (!isNpcTaker(taker) && h.hitBody && !h.hitBody->isKinematic())
        h.hitBody->addForceAtPosition(dir * force, hit->point, ForceMode::Impulse);
    if (WeaponEffects* fx = r ? r->effects() : nullptr) fx->impact(target, hit->point, hit->normal);
}

void WeaponController::launchProjectile() {
    if (!projectile) return;
    const Vec3 dir = normalizedOrZero(lookDirection());
    // The copy appears half a metre ahead of the shot origin.
    const Vec3 at = shotOrigin() + dir * 0.5f;
    GameObject* copy = engine().instantiate(*projectile, at, lookRotation(dir));
    if (!copy) return;
    CameraRig* r = rig();
    Transform* shooter = r && r->playerObj ? &r->playerObj->transform() : &transform();
    // `launch` replaces the damage set on the template with the weapon's own. A copy without a
    // Projectile is still created but is given no velocity here.
    if (auto* p = copy->getComponent<Projectile>())
        p->launch(dir * projectileSpeed, static_cast<float>(damage), shooter, true);
}

// Covers the weapon's setup and its ammo counts; passing state such as `lastReload`, `meleeActive`
// and the start times is not registered.
void WeaponController::describe(ClassBuilder<WeaponController>& c) {
    c.field("haveWeapon", &WeaponController::haveWeapon);
    c.field("weaponNumber", &WeaponController::weaponNumber);
    c.field("addsToTotalWeaps", &WeaponController::addsToTotalWeaps);
    c.field("dropWillDupe", &WeaponController::dropWillDupe);
    c.field("ammo", &WeaponController::ammo);
    c.field("bulletsPerClip", &WeaponController::bulletsPerClip);
    c.field("bulletsLeft", &WeaponController::bulletsLeft);
    c.field("bulletsToReload", &WeaponController::bulletsToReload);
    c.field("reloadable", &WeaponController::reloadable);
    c.field("secondPistol", &WeaponController::secondPistol);
    c.field("damage", &WeaponController::damage);
    c.field("fireRate", &WeaponController::fireRate);
    c.field("semiAuto", &WeaponController::semiAuto);
    c.field("range", &WeaponController::range);
    c.field("force", &WeaponController::force);
    c.field("rayMask", &WeaponController::rayMask);
    c.field("silentShots", &WeaponController::silentShots);
    c.field("meleeSwingDelay", &WeaponController::meleeSwingDelay);
    c.field("meleeRange", &WeaponController::meleeRange);
    c.field("backstabMult", &WeaponController::backstabMult);
    c.field("unarmed", &WeaponController::unarmed);
    c.field("projectile", &WeaponController::projectile);
    c.field("projectileSpeed", &WeaponController::projectileSpeed);
    c.field("canZoom", &WeaponController::canZoom);
    c.field("zoomIsBlock", &WeaponController::zoomIsBlock);
    c.field("blockDefense", &WeaponController::blockDefense);
    c.field("onlyBlockMelee", &WeaponController::onlyBlockMelee);
    c.field("blockCoverage", &WeaponController::blockCoverage);
    c.field("hitCancelsBlock", &WeaponController::hitCancelsBlock);
    c.field("blockSound", &WeaponController::blockSound);
    c.field("reloadTime", &WeaponController::reloadTime);
    c.field("showAimingCrosshair", &WeaponController::showAimingCrosshair);
    c.field("showZoomedCrosshair", &WeaponController::showZoomedCrosshair);
    c.method("reload", &WeaponController::reload);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
