#pragma once
// WeaponController: one weapon of the player, on its own object under the weapon
// root. Only the current weapon's object is active (the WeaponInventory switches
// them), so only the current weapon reads input and fires.
//
// Kinds, by settings: a firearm (the default: a magazine of `bulletsPerClip` rounds
// refilled from `ammo`), a melee weapon (`meleeSwingDelay` > 0: a press swings, and
// the blow lands `meleeSwingDelay` seconds later within `meleeRange`), a projectile
// weapon (`projectile` set: bow, rocket launcher, grenade; each shot copies the
// template in front of the camera) and the empty hands (`unarmed`: fires nothing).
//
// A shot casts a ray from the camera ("Main Camera", the CameraRig) along its view on
// `rayMask`, hands the hit to its receiver through `routeHit` (a hit zone, an NPC's
// health, a breakable prop, a plain damage entry: hit_routing.h), tells the player
// state about hits on NPCs (`PlayerAimLink::aimHitConfirmed`), and shows the impact
// through the weapon effects (WeaponEffects::impact, which runs the tag routes).
//
// No-reload mode: while the store key "touch" is 1, a weapon that reloads and is not
// the second pistol (`secondPistol`) holds 999 rounds in its magazine when it starts
// and again after every shot.
//
// Read by the game: `haveWeapon`, `ammo`, `damage` (the loadout adds upgrades to
// them), `fireRate`, `lastShotTime`, `shootStartTime`, `silentShots` (NPC hearing),
// `meleeSwingDelay`, `meleeActive`, `unarmed`, the zoom and block fields, the reload
// state (`bulletsPerClip`, `bulletsToReload`, `lastReload`, `reloadLastStartTime`,
// `reloadLastTime`), the crosshair flags, `lookDirection()`. Written by the game:
// `shooting` (cleared on restart), `haveWeapon`, `ammo`, `damage`.
//
// Times are seconds of scaled game time; distances metres.

#include <optional>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

class AudioClip;
class CameraRig;
class InputMapper;
class WeaponInventory;

class WeaponController : public Component {
public:
    // Ownership and counts.
    /// The player carries this weapon.
    bool haveWeapon = false;
    /// Weapon number: the index of this weapon in the inventory's `weaponOrder`.
    int weaponNumber = 0;
    /// Counts toward the inventory's `totalWeapons` (a full inventory swaps weapons).
    bool addsToTotalWeaps = true;
    /// A pickup of this weapon would give a second copy instead of ammunition.
    bool dropWillDupe = false;
    /// Spare rounds outside the magazine.
    int ammo = 30;
    /// Magazine size, rounds in it now, and rounds one reload puts in (a whole
    /// magazine for most weapons, one shell for a pump shotgun).
    int bulletsPerClip = 10;
    int bulletsLeft = 10;
    int bulletsToReload = 10;
    /// The weapon uses a magazine and reloads (melee weapons and empty hands never do).
    bool reloadable = true;
    /// The second pistol of a pair: never given 999 rounds in no-reload mode.
    bool secondPistol = false;

    // Firing.
    /// Damage points of one hit (receivers scale them).
    int damage = 10;
    /// Seconds between two shots or swings.
    float fireRate = 0.15f;
    /// True: fires once per press. False: keeps firing while the button is held.
    bool semiAuto = false;
    /// Ray length of a shot (metres).
    float range = 200;
    /// Push given to a rigid body that is hit.
    float force = 2;
    /// Layers the shot ray hits; default every layer but ignore-raycast and the player.
    LayerMask rayMask = masks::kPlayerRays;
    /// Shots make no noise NPCs hear.
    bool silentShots = false;
    /// Time of the last shot (or swing) and of the start of the current burst.
    double lastShotTime = -10;
    double shootStartTime = -10;
    /// The trigger is held and the weapon is firing.
    bool shooting = false;

    // Melee.
    /// Seconds from a swing's start to the blow; 0 for weapons that do not swing.
    float meleeSwingDelay = 0;
    float meleeRange = 2.5f;
    /// Damage factor of a blow on an NPC that can be stabbed from behind.
    float backstabMult = 3;
    /// A swing is under way (its blow has not landed yet).
    bool meleeActive = false;
    /// The empty hands: no shots, no crosshair change.
    bool unarmed = false;

    // Projectile weapons.
    /// Template copied for each shot (it carries a Projectile or Grenade); unset for
    /// ray weapons.
    Ref<GameObject> projectile;
    /// Launch speed of the copy (m/s).
    float projectileSpeed = 40;

    // Zoom and block.
    bool canZoom = true;
    /// Zooming raises a block instead of aiming down the sights; no blows while it is up.
    bool zoomIsBlock = false;
    /// Share of damage a block stops, 0..1.
    float blockDefense = 0;
    /// Blocks only melee attacks.
    bool onlyBlockMelee = false;
    /// Cosine of the widest angle between the view and the attacker that is blocked.
    float blockCoverage = 0.5f;
    /// A blocked hit ends the block (the player state unzooms).
    bool hitCancelsBlock = false;
    AssetRef<AudioClip> blockSound;

    // Reload state.
    float reloadTime = 1.5f;
    /// A reload is under way.
    bool lastReload = false;
    /// Start and length of the last reload.
    double reloadLastStartTime = -10;
    float reloadLastTime = 0;

    // Crosshair flags.
    bool showAimingCrosshair = true;
    bool showZoomedCrosshair = false;

    /// Fires once now if the weapon can (carried, rate, rounds, no reload running);
    /// true when it did. The update calls it for the fire button.
    bool fire();
    /// Starts a reload if the magazine is not full and there is spare ammunition.
    void reload();
    /// Where shots go: the camera's view (the weapon's own forward without a camera).
    Vec3 lookDirection() const;
    /// Where shots start: the camera's position (the weapon's without one).
    Vec3 shotOrigin() const;
    /// True for a firearm that uses a magazine.
    bool usesMagazine() const { return reloadable && !unarmed && meleeSwingDelay <= 0; }
    /// True while no-reload mode keeps this weapon's magazine at 999.
    bool noReloadApplies() const;

    void start() override;
    void onDisable() override;
    void update() override;

    static void describe(ClassBuilder<WeaponController>& c);

private:
    InputMapper* input() const;
    CameraRig* rig() const;
    void readTrigger(const InputMapper& input);
    void finishReload();
    void landMeleeBlow();
    void shootRay(float reach, bool melee);
    void launchProjectile();
    void keepMagazineFull();
    bool blocking() const;
    double now() const;
    double swingStart_ = -10;
};

}  // namespace duskfall
