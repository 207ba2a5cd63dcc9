#pragma once
// FPSPlayer: the player state on the object "FPS Player", the hub of a level.
//
// Vitals half (fps_player_setup.cpp, fps_player_vitals.cpp, fps_player_bullet_time.cpp):
// hit points with blocking and camera kick, healing and regeneration, optional hunger
// and thirst, death and the lose panel, the restart fade, bullet time, the kit's
// in-game menu and the pause trigger, the Morva figures of survival, the warm-up of
// the pause menu and the bullet-time indicators.
//
// Aiming half (fps_player_aiming.cpp, fps_player_use.cpp): the zoom state machine, the
// crosshair rectangle, visibility and position, the reticle alpha and texture, the hit
// marker, and the use button (pick up, activate, command allies, send them to a point).
//
// Frame order: `update` runs the vitals steps, then the aiming steps; `lateUpdate`
// places the crosshair after all movement of the frame.
//
// Mode: only survival and the "Assault" family make the player vulnerable; in normal,
// non-stop and free play hits still play pain sounds and kick the camera but cost no
// hit points.
//
// Ownership: every reference is a weak handle into the level; the component owns the
// display copies it creates (they belong to the scene and die with it). A missing
// optional reference (a clip, the block particles) skips its step.
//
// Times are seconds of scaled game time; distances are metres.

#include <string>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"
#include "platform/fpskit/hit_receivers.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/player_state_link.h"
#include "platform/physics/physics_types.h"
#include "platform/ui/texture.h"

namespace duskfall {

class AI;
class AudioClip;
class AudioSource;
class CameraRig;
class Collider;
class InGameMenu;
class IronSights;
class MouseLook;
class NpcRegistry;
class PlayerMotor;
class Text;
class WeaponController;
class WeaponEffects;
class WeaponInventory;
class WorldRecenter;

class FPSPlayer : public Component, public PlayerDamageReceiver, public PlayerAimLink, public CrosshairSource {
public:
    FPSPlayer();
    ~FPSPlayer() override;

    // ==============================================================================
    // Vitals and level switches

    /// The weapon root (taken from the camera rig at level start).
    Ref<GameObject> weaponObj;
    /// The screen-fade template, copied for the level-start fade, death and restart.
    Ref<GameObject> levelLoadFadeObj;
    /// Templates of the health, hunger, thirst and help displays (scene).
    Ref<GameObject> healthGuiObj;
    Ref<GameObject> hungerGuiObj;
    Ref<GameObject> thirstGuiObj;
    Ref<GameObject> helpGuiObj;
    /// The copies made at level start.
    Ref<GameObject> healthGuiObjInstance;
    Ref<GameObject> hungerGuiObjInstance;
    Ref<GameObject> thirstGuiObjInstance;
    Ref<GameObject> helpGuiObjInstance;
    /// Time of the last confirmed hit on an enemy (`UpdateHitTime`).
    float hitTime = -10;
    /// Hit points are low (0 < hp <= 25 after a hit).
    bool lowlife = false;
    /// The hit-marker sound has played for the current hit.
    bool hitMarkerState = false;
    /// Detach the player rig from the wrapper object that holds it, at level start.
    bool detachFromWrapper = true;
    float hitPoints = 100;
    /// Healing never goes above this.
    float maximumHitPoints = 200;
    /// Keep the health display.
    bool showHealth = true;
    /// Keep negative hit points instead of clamping to 0 after death.
    bool showHpUnderZero = true;
    /// Set at level start from the mode.
    bool invulnerable = false;
    bool regenerateHealth = false;
    /// Regeneration stops at this value.
    float maxRegenHealth = 100;
    /// Seconds without damage before regeneration.
    float healthRegenDelay = 7;
    /// Hit points regenerated per second.
    float healthRegenRate = 25;
    float timeLastDamaged = 0;
    /// Hits taken while alive, blocked ones and those of an invulnerable player
    /// included: what the run summary reports as "hits".
    int hitsTaken = 0;
    /// Hit points those hits took, after blocking, or would have taken an invulnerable
    /// player (healing excluded): what balance runs report as the damage taken.
    double damageTaken = 0;

    bool usePlayerHunger = false;
    float maxHungerPoints = 100;
    /// Hunger grows by 1 every this many seconds, up to the maximum.
    float hungerInterval = 7;
    float hungerPoints = 0;
    float lastHungerTime = 0;
    float lastStarveTime = 0;
    /// At full hunger, `starveDmgAmt` hit points every `starveInterval` seconds.
    float starveInterval = 3;
    float starveDmgAmt = -5;

    bool usePlayerThirst = false;
    float maxThirstPoints = 100;
    float thirstInterval = 7;
    float thirstPoints = 0;
    float lastThirstTime = 0;
    float lastThirstDmgTime = 0;
    float thirstDmgInterval = 3;
    float thirstDmgAmt = -5;

    /// Bullet time switched on (set at level start from "bulletoff").
    bool allowBulletTime = true;
    /// Create the help display.
    bool showHelpText = true;
    /// No pain sound before this time.
    float gotHitTimer = -1;
    /// Camera-kick divisor.
    float painScreenKickAmt = 0.016f;
    /// Time scale aimed at during bullet time.
    float bulletTimeSpeed = 0.35f;
    bool bulletTimeActive = false;
    /// Physics step at level start.
    float initialFixedTime = 0;
    /// Set by a restart; stops the time-scale handling.
    bool restarting = false;

    AssetRef<AudioClip> painLittle;
    AssetRef<AudioClip> painBig;
    AssetRef<AudioClip> painDrown;
    AssetRef<AudioClip> gasp;
    AssetRef<AudioClip> die;
    AssetRef<AudioClip> dieDrown;
    AssetRef<AudioClip> enterBulletTimeFx;
    AssetRef<AudioClip> exitBulletTimeFx;
    AssetRef<AudioClip> hitMarker;

    /// Optional effect shown at a blocked hit, `blockParticlesPos` in front of the camera.
    Ref<GameObject> blockParticles;
    float blockParticlesPos = 0;
    /// The player object's audio sources 0, 2 and 1.
    Ref<AudioSource> otherfx;
    Ref<AudioSource> otherfx2;
    Ref<AudioSource> hitmarkfx;
    /// The entry sound of the running bullet time has played.
    bool bullettimefxstate = false;
    /// The last hit was blocked.
    bool blockState = false;
    /// Cosine between the player's facing and the attacker direction at the last block test.
    float blockAngle = 0;
    /// The kit's in-game menu is shown.
    bool menuDisplayed = false;
    /// The pause trigger is locked (the first 3 s, and from each opening until Continue).
    bool menupauseOn = true;
    /// Time scale saved when the in-game menu or the pause menu opened.
    float menuTime = 0;
    float pauseTime = 0;
    /// The pause menu paused the game.
    bool paused = false;
    /// The pause menu and the lose panel (scene).
    Ref<GameObject> pausemenu;
    Ref<GameObject> lose;
    /// The HUD score line and the two "+N" pop-up panels (scene).
    Ref<GameObject> GoldText;
    Ref<GameObject> Score;
    Ref<GameObject> ScoreMorva;
    /// The life bar; its first child carries a filled image.
    Ref<GameObject> lifeplayerbar;
    /// Bullet-time on and off indicators.
    Ref<GameObject> bulletON;
    Ref<GameObject> bulletOFF;
    /// The touch rig's reload button; hidden at level start in no-reload mode.
    Ref<GameObject> reloadbut;
    /// The Morva counter display and the five Morva figures of survival.
    Ref<GameObject> morvas;
    Ref<GameObject> Morva0;
    Ref<GameObject> Morva1;
    Ref<GameObject> Morva2;
    Ref<GameObject> Morva3;
    Ref<GameObject> Morva4;
    /// Shared counter of the blood decals.
    int decalblood = 0;
    /// The player drives a vehicle.
    bool driving = false;
    /// Warm-up done: for the pause menu and bullet indicators; for the result panels.
    bool initscreens = false;
    bool initscreens2 = false;
    /// Number of live explosion pieces.
    int explosionactivate = 0;
    /// The score display must refresh.
    bool scoreupdate = false;

    // ==============================================================================
    // Aiming and use

    /// Templates of the crosshair and hit-marker displays; copies are made at level start.
    Ref<GameObject> CrosshairGuiObj;
    Ref<GameObject> hitmarkerGuiObj;
    /// Crosshair rectangle in screen pixels (x, y are -width/2, -height/2).
    ScreenRect crossRect;
    /// Crosshair width and height as a fraction of the screen width.
    float crosshairSize = 0.1f;
    /// Screen width when `crossRect` was last computed.
    float oldWidth = 0;
    /// Times of the last use press and release.
    float usePressTime = 0;
    float useReleaseTime = -8;
    /// The use button is held.
    bool useState = false;
    /// What was targeted when the use button went down.
    Ref<Collider> objToPickup;
    /// The zoom-stop time has been taken since the last unzoom.
    bool zoomBtnState = true;
    /// Time the player last stopped being zoomed.
    float zoomStopTime = 0;
    /// Zoomed: aiming down the sights or blocking.
    bool zoomed = false;
    /// Times of the last zoom press and release.
    float zoomStart = -2;
    float zoomEnd = 0;
    /// A press or a release has been handled.
    bool zoomStartState = false;
    bool zoomEndState = false;
    /// Press length that separates a tap from a hold, s.
    float zoomDelay = 0.4f;
    /// Dead-zone aiming (scene).
    bool dzAiming = false;
    /// The aiming reticle may show.
    bool crosshairEnabled = true;
    bool crosshairVisibleState = true;
    /// A use reticle replaces the crosshair.
    bool crosshairTextureState = false;
    /// Show the swap reticle when a weapon pickup would replace a carried weapon.
    bool useSwapReticle = true;
    AssetRef<Texture> aimingReticle;
    AssetRef<Texture> hitmarkerReticle;
    AssetRef<Texture> pickupReticle;
    AssetRef<Texture> swapReticle;
    AssetRef<Texture> noPickupReticle;
    /// The use reticle to show.
    AssetRef<Texture> pickupTex;
    Color pickupReticleColor = Color::white();
    Color reticleColor = Color::white();
    Color hitmarkerColor = Color::white();
    /// Layers the aiming and use rays hit.
    LayerMask rayMask = LayerMask::all();
    /// Use reach, m.
    float reachDistance = 2.1f;
    /// Results of the use ray and of the command ray.
    RaycastHit hit;
    RaycastHit hit2;
    /// Crosshair in screen pixels and in screen fractions.
    Vec3 camCrosshairPos{0, 0, 0};
    Vec3 crosshairPos{0.5f, 0.5f, 0};
    /// Place the crosshair where the weapon points.
    bool raycastCrosshair = false;
    /// The use button was up at the end of the previous frame.
    bool pickUpBtnState = true;
    /// The targeted NPC can be stabbed from behind.
    bool canBackstab = false;
    /// Time of the last move command to following allies.
    float moveCommandedTime = 0;
    /// The NPC last targeted.
    Ref<AI> AIComponent;
    /// The on-screen car-use button.
    Ref<GameObject> usecarbutton;

    // ==============================================================================
    // Operations

    /// A hit on the player. `attacker` may be null.
    void ApplyDamage(float damage, Transform* attacker, bool isMeleeAttack);
    /// Heals (or, with a negative amount and not `isHungryThirsty`, damages), capped at
    /// `maximumHitPoints`.
    void HealPlayer(float amount, bool isHungryThirsty);
    /// Adds hunger or thirst points (0 .. maximum).
    void UpdateHunger(float hungerPts);
    void UpdateThirst(float thirstPts);
    /// Death: sounds, frozen inputs, fade to black, weapon hidden, `lose` after 2 s.
    void Die();
    /// The kit's in-game menu restart: fade out and freeze the player.
    void RestartMap();
    /// Slow motion for `duration` seconds unless the player switched it off; a request
    /// while it runs is ignored.
    void ActivateBulletTime(float duration);
    /// A confirmed hit on a target: restarts the hit marker.
    void UpdateHitTime();
    /// The gasp of a prop smashed by the player (volume 1) or by an NPC (volume 0.2).
    void Destroysound();
    void Destroysound2();
    /// Plays the hit-marker sound once within 0.3 s of a confirmed hit.
    void UpdateHitmarker();
    /// true: back to the aiming crosshair (hides the car-use button); false: use reticle.
    void UpdateReticle(bool reticleType);

    // Routines (started by name).
    /// Warm-up of the bullet indicators and the pause menu.
    Routine Delaybullettext();
    /// Locks the pause trigger for the first three seconds.
    Routine delaypausebut();
    /// Hides the weapon and opens `lose` two seconds later.
    Routine Dead();

    // PlayerDamageReceiver (the kit's damage sources and pickups).
    void applyPlayerDamage(float damage, Transform* attacker, bool isMeleeAttack) override {
        ApplyDamage(damage, attacker, isMeleeAttack);
    }
    void healPlayer(float amount, bool isHungryThirsty) override { HealPlayer(amount, isHungryThirsty); }
    // PlayerAimLink (the kit's weapon controllers and projectiles).
    bool aimZoomed() const override { return zoomed; }
    bool aimCanBackstab() const override { return canBackstab; }
    void aimHitConfirmed() override { UpdateHitTime(); }
    // CrosshairSource (the kit's crosshair display and hit marker).
    CrosshairState crosshairState() const override;

    // Hooks.
    void start() override;
    void update() override;
    void lateUpdate() override;

    static void describe(ClassBuilder<FPSPlayer>& c);

    // The kit's parts of the rig, taken at level start (weak: any may be missing).
    Ref<Transform> mainCamera;
    Ref<CameraRig> cameraRig;
    Ref<IronSights> ironSights;
    Ref<InputMapper> inputMapper;
    Ref<PlayerMotor> playerMotor;
    Ref<WorldRecenter> worldRecenter;
    Ref<MouseLook> mouseLook;
    Ref<WeaponEffects> weaponEffects;
    Ref<WeaponInventory> weaponInventory;
    Ref<InGameMenu> inGameMenu;
    Ref<NpcRegistry> npcRegistry;
    /// The touch kit's on-screen control panel.
    Ref<GameObject> basePanel;
    Ref<GameObject> crosshairInstance;
    Ref<GameObject> hitmarkerInstance;

private:
    float now() const;
    /// The weapon inventory's current weapon controller, or nullptr.
    WeaponController* currentWeapon() const;
    bool inputHeld(InputButton button) const;
    bool inputPressed(InputButton button) const;

    // Level start (fps_player_setup.cpp).
    void detachFromWrapperObject();
    void takeRigComponents();
    void takeAudioSources();
    void resetTimeAndUseTimes();
    void ignoreLayerPairs();
    void focusCrowd();
    void createDisplays();
    void createCrosshairAndHitMarker();
    void applyModeVulnerability();
    void startMorvaFigures();
    void applyNoReloadAndBulletSwitch();
    void initReticleColors();
    void startFade(bool fadeIn, float seconds);

    // Per-frame vitals (fps_player_vitals.cpp, fps_player_bullet_time.cpp).
    void handleInGameMenu();
    void handlePauseTrigger();
    void handleBulletTimeSwitch();
    void runBulletTime();
    void regenerate();
    void runHunger();
    void runThirst();
    void setHealthTexts();
    void setHungerTexts();
    void setThirstTexts();
    void setLifeBarFill();
    void kickCamera(float damage);
    void tryBlock(float& damage, Transform* attacker, bool isMeleeAttack);
    void playPainSound(float damage);
    Routine bulletTimeWatch(float duration);
    void freezeMotor();

    // Per-frame aiming and use (fps_player_aiming.cpp, fps_player_use.cpp).
    void readZoomMode();
    /// Steps b and c of the zoom state machine.
    void handleZoomInput();
    void releaseZoom();
    /// Prone and zoom-stop time; false when the zoom-stop step is skipped.
    void handleProne();
    void updateCrossRect();
    void updateCrosshairVisibility();
    void updateReticleAlpha();
    void trackUseButton();
    bool busy() const;
    void useStep();
    bool castUseRay();
    void commandFollowers();
    void useTarget(Collider& target);
    void useUsable(Collider& target);
    void chooseUseReticle(Collider& target);
    void useOther(Collider& target);
    void placeCrosshair();

    double bulletTimeStart_ = 0;
    /// The collider of `hit`, as a weak handle: `hit` keeps a plain pointer, and the
    /// use press of the next frame reads it after end-of-frame destruction.
    Ref<Collider> hitCollider_;
};

}  // namespace duskfall
