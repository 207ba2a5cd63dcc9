// FPSPlayer: level start, the reflection table and the small shared helpers.

#include <string>

#include "game/common/game_mode.h"
#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/in_game_menu.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/mouse_look.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/screen_fade.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/fpskit/world_recenter.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

// Layer pairs that never touch: the player (11), NPCs (13), ignore-raycast (2) and
// the level's helper layers 8, 10 and 12, as the level scenes are laid out (the
// meanings are in platform/physics/layers.h).
constexpr int kIgnoredLayerPairs[][2] = {{11, 12}, {12, 12}, {8, 2},  {8, 13}, {8, 12},  {8, 11},  {8, 10},
                                         {2, 2},   {11, 13}, {13, 0}, {13, 2}, {13, 10}, {13, 11}, {13, 13}};

// Used for the opening fade in start. startFade also takes this length as the delay before it
// destroys a copy that has no ScreenFade.
constexpr float kFadeInSeconds = 3.5f;

}  // namespace

FPSPlayer::FPSPlayer() = default;
FPSPlayer::~FPSPlayer() = default;

// Narrows the engine's double clock to float, so precision falls as play goes on: past 4096
// seconds, neighbouring values are about 0.0005 s apart. The bullet time code reads time().time()
// directly instead.
float FPSPlayer::now() const { return static_cast<float>(time().time()); }

// Null when no WeaponInventory was found under weaponObj, so callers must check the result. It
// also stays null until takeRigComponents has run.
WeaponController* FPSPlayer::currentWeapon() const {
    return weaponInventory ? weaponInventory->currentWeapon() : nullptr;
}

// Without an InputMapper on the player, this and inputPressed report false, so a missing mapper
// looks the same as no button being touched.
bool FPSPlayer::inputHeld(InputButton button) const { return inputMapper && inputMapper->held(button); }

bool FPSPlayer::inputPressed(InputButton button) const { return inputMapper && inputMapper->pressed(button); }

// ---------------------------------------------------------------------------------
// Level start

void FPSPlayer::start() {
    // The order of these steps matters. This one finds basePanel, to which
    // createCrosshairAndHitMarker later attaches the crosshair.
    detachFromWrapperObject();
    lowlife = false;
    menupauseOn = true;
    takeRigComponents();
    takeAudioSources();
    // Puts the time scale back to 1 before the fade and the two timed routines below are started.
    resetTimeAndUseTimes();
    ignoreLayerPairs();
    focusCrowd();
    startFade(true, kFadeInSeconds);
    createDisplays();
    createCrosshairAndHitMarker();
    initReticleColors();
    startRoutine("Delaybullettext", Delaybullettext());
    applyModeVulnerability();
    startMorvaFigures();
    applyNoReloadAndBulletSwitch();
    startRoutine("delaypausebut", delaypausebut());
}

// Moves the wrapper's children, the player's own object among them, to the top level and then
// destroys the empty wrapper. The panel lookup comes before the early returns because the
// crosshair needs it even when nothing is detached.
void FPSPlayer::detachFromWrapperObject() {
    basePanel = find(touch_names::controlPanel);
    if (!detachFromWrapper) return;
    GameObject* wrapper = gameObject().parent();
    if (!wrapper) return;
    // Copy the list: reparenting changes the wrapper's children.
    const std::vector<GameObject*> children = wrapper->children();
    // The children must leave before the wrapper is destroyed, or they would still belong to it,
    // and the player with them.
    for (GameObject* child : children) engine().reparent(*child, nullptr);
    destroy(wrapper);
}

// Gathers the parts of the rig from four places: the player's own object, the main camera, the
// camera's parent and the NPC manager. A part that isn't found is left null, so the code using it
// has to check.
void FPSPlayer::takeRigComponents() {
    GameObject* cameraObject = find(fpskit_names::mainCamera);
    mainCamera = cameraObject ? &cameraObject->transform() : nullptr;
    ironSights = getComponent<IronSights>();
    inputMapper = getComponent<InputMapper>();
    playerMotor = getComponent<PlayerMotor>();
    worldRecenter = getComponent<WorldRecenter>();
    GameObject* cameraParent = cameraObject ? cameraObject->parent() : nullptr;
    mouseLook = cameraParent ? cameraParent->getComponent<MouseLook>() : nullptr;
    inGameMenu = cameraParent ? cameraParent->getComponent<InGameMenu>() : nullptr;
    cameraRig = cameraObject ? cameraObject->getComponent<CameraRig>() : nullptr;
    // The rig's weapon object replaces the value set through the class table, even if the rig's
    // own is null. Without a rig the set value stays and is searched below.
    if (cameraRig) weaponObj = cameraRig->weaponObj;
    if (weaponObj) {
        weaponEffects = weaponObj->getComponentInChildren<WeaponEffects>(true);
        weaponInventory = weaponObj->getComponentInChildren<WeaponInventory>(true);
    }
    menuDisplayed = false;
    GameObject* npcManager = find(fpskit_names::npcManager);
    npcRegistry = npcManager ? npcManager->getComponent<NpcRegistry>() : nullptr;
}

// The order of the AudioSource components on the player decides their roles: first otherfx, second
// hitmarkfx, third otherfx2. Reordering them in the scene swaps the sounds' channels.
void FPSPlayer::takeAudioSources() {
    const std::vector<AudioSource*> sources = gameObject().getComponents<AudioSource>();
    // Gives null past the end of the list. With two sources on the object, at(2) is null and
    // otherfx2 stays empty.
    const auto at = [&](std::size_t i) -> AudioSource* { return i < sources.size() ? sources[i] : nullptr; };
    otherfx = at(0);
    hitmarkfx = at(1);
    otherfx2 = at(2);
    // A spatial blend of 0 plays these sounds flat, without placing them in the level.
    for (AudioSource* source : {at(0), at(1), at(2)})
        if (source) source->setSpatialBlend(0);
}

void FPSPlayer::resetTimeAndUseTimes() {
    time().setTimeScale(1);
    // The normal physics step, which runBulletTime multiplies by the time scale: a step of 0.02 s
    // becomes 0.01 s at half speed. It has to be read while the step is at its normal length,
    // because a shortened one would be taken as the base for the whole level.
    initialFixedTime = static_cast<float>(time().fixedDeltaTime());
    usePressTime = 0;
    useReleaseTime = -8;
}

void FPSPlayer::ignoreLayerPairs() {
    auto* physics = engine().findModule<Physics>();
    if (!physics) return;
    // A pair that names one layer twice, such as {13, 13}, stops objects on that layer from
    // colliding with each other.
    for (const auto& pair : kIgnoredLayerPairs) physics->ignoreLayerCollision(pair[0], pair[1]);
}

void FPSPlayer::focusCrowd() {
    // NPCs near the player steer round each other with care; far ones walk their paths.
    if (auto* nav = engine().findModule<Navigation>()) nav->setFocus(&transform());
}

// Creates a display only if its template is set. Health differs from the others: its copy is made
// even when showHealth is off and is then hidden, whereas help, hunger and thirst get no copy at
// all when their switch is off.
void FPSPlayer::createDisplays() {
    if (healthGuiObj) {
        healthGuiObjInstance = engine().instantiate(*healthGuiObj, vec::zero, identityRotation());
        setHealthTexts();
        if (!showHealth) setActiveIfSet(healthGuiObjInstance, false);
    }
    if (showHelpText && helpGuiObj) helpGuiObjInstance = instantiate(*helpGuiObj);
    // Only the texts: the hunger and thirst clocks keep their scene values, so the
    // first point comes on the interval counted from time 0, not from level start.
    if (usePlayerHunger && hungerGuiObj) {
        hungerGuiObjInstance = instantiate(*hungerGuiObj);
        // Comes after the copy is stored, so that the new display starts with the current values
        // instead of the template's text.
        setHungerTexts();
    }
    if (usePlayerThirst && thirstGuiObj) {
        thirstGuiObjInstance = instantiate(*thirstGuiObj);
        setThirstTexts();
    }
}

// Both copies are created at (0.5, 0.5), but a crosshair that goes onto the control panel has that
// position replaced by the panel's local origin. The hit marker stays off the panel and keeps its
// position.
void FPSPlayer::createCrosshairAndHitMarker() {
    const Vec3 screenCentre{0.5f, 0.5f, 0};
    if (CrosshairGuiObj) {
        crosshairInstance = engine().instantiate(*CrosshairGuiObj, screenCentre, identityRotation());
        if (basePanel) {
            engine().reparent(*crosshairInstance, basePanel.get(), false);
            Transform& t = crosshairInstance->transform();
            // Position, rotation and scale are reset after the move to the panel, because local
            // values count from the new parent.
            t.setLocalPosition(vec::zero);
            t.setLocalRotation(identityRotation());
            t.setLocalScale(vec::one);
            // A UI element is also placed relative to its anchors, so that offset is cleared too.
            if (auto* rect = crosshairInstance->getComponent<RectTransform>()) rect->setAnchoredPosition({0, 0});
        }
    }
    if (hitmarkerGuiObj) hitmarkerInstance = engine().instantiate(*hitmarkerGuiObj, screenCentre, identityRotation());
}

// Only the alpha changes; the red, green and blue set for the level are kept. A disabled crosshair
// gets alpha 0, which makes it invisible while its object still exists.
void FPSPlayer::initReticleColors() {
    pickupReticleColor.a = 0.5f;
    reticleColor.a = crosshairEnabled ? 0.25f : 0.0f;
}

// The game mode decides here, so the value of invulnerable set through the class table doesn't
// outlast level start. The life bar is shown exactly when the player can be hurt.
void FPSPlayer::applyModeVulnerability() {
    const Prefs& store = prefs();
    const bool vulnerable = mode::playerVulnerable(mode::current(store));
    setActiveIfSet(lifeplayerbar, vulnerable);
    invulnerable = !vulnerable;
}

// Resets the stored count, then chooses the figures by mode. With SurvivalMode 0, at most Morva0
// is switched on; with 1, the counter and the first Morvainitwave figures are; any other value
// stops at the check below.
void FPSPlayer::startMorvaFigures() {
    Prefs& store = prefs();
    store.setInt(keys::Morvanumber, 0);
    if (store.getInt(keys::SurvivalMode) == 0 && (store.getInt(keys::Morva1) == 1 || store.getInt(keys::Morva) == 1))
        setActiveIfSet(Morva0, true);
    if (store.getInt(keys::SurvivalMode) != 1) return;
    if (morvas) {
        morvas->setActive(true);
        // The counter's text is expected on the first child of morvas. With no child, or no Text
        // on it, the count is simply not written.
        Transform* first = morvas->transform().childCount() > 0 ? morvas->transform().child(0) : nullptr;
        if (Text* count = first ? first->gameObject().getComponent<Text>() : nullptr) {
            std::string line = "x";
            // The count was set to 0 at the top of this method, so the line reads "x0" at level
            // start.
            line += std::to_string(store.getInt(keys::Morvanumber));
            count->setText(line);
        }
    }
    // Level 1 writes 5 to the store, so all five figures appear there. Other levels use the number
    // already stored.
    if (store.getInt(keys::Level) == 1) store.setInt(keys::Morvainitwave, 5);
    const int n = store.getInt(keys::Morvainitwave);
    // Keeps the loop inside the five-entry array below. For 0 or 6 no figure is switched on; for
    // 3, Morva0 to Morva2 are.
    if (n < 1 || n > 5) return;
    const Ref<GameObject>* figures[] = {&Morva0, &Morva1, &Morva2, &Morva3, &Morva4};
    for (int i = 0; i < n; ++i) setActiveIfSet(*figures[i], true);
}

void FPSPlayer::applyNoReloadAndBulletSwitch() {
    if (prefs().getInt(keys::touch) == 1 && reloadbut) reloadbut->setActive(false);
    // The stored flag is inverted: 0 means bullet time is allowed, 1 means it is off.
    // handleBulletTimeSwitch writes it the same way, so the player's choice carries over to the
    // next level start.
    allowBulletTime = prefs().getInt(keys::bulletoff) == 0;
}

// Fading in starts opaque black and clears; fading out goes to black. The kit's fade
// removes its copy when done.
void FPSPlayer::startFade(bool fadeIn, float seconds) {
    if (!levelLoadFadeObj) return;
    GameObject* copy = instantiate(*levelLoadFadeObj);
    if (!copy) return;
    if (auto* fade = copy->getComponent<ScreenFade>()) {
        fade->startFade(Color::black(), seconds, fadeIn);
    } else {
        // A template without a fade would leave its copy on screen for good.
        destroy(copy, seconds);
    }
}

// Switches the two bullet time indicators and the pause menu on for 0.01 s and then off, so each
// has been active once before play. initscreens is false meanwhile and turns true only after all
// three are hidden.
Routine FPSPlayer::Delaybullettext() {
    initscreens = false;
    setActiveIfSet(bulletON, true);
    setActiveIfSet(bulletOFF, true);
    setActiveIfSet(pausemenu, true);
    co_await wait(0.01);
    setActiveIfSet(bulletON, false);
    setActiveIfSet(bulletOFF, false);
    setActiveIfSet(pausemenu, false);
    initscreens = true;
}

// Holds menupauseOn for 3 seconds and then clears it. The opening fade started in the same call
// lasts 3.5, so at normal time scale the flag drops about half a second before the fade ends.
Routine FPSPlayer::delaypausebut() {
    menupauseOn = true;
    co_await wait(3.0);
    menupauseOn = false;
}

// ---------------------------------------------------------------------------------
// Reflection

namespace {
// The fields in groups, in the order they are described (the class table keeps it).

/// Health, hunger and thirst, with the objects that show them.
void describeVitals(ClassBuilder<FPSPlayer>& c) {
    // The quoted name is plain text that the compiler doesn't compare with the member, so renaming
    // a field in C++ means checking its string here as well.
    c.field("weaponObj", &FPSPlayer::weaponObj);
    c.field("levelLoadFadeObj", &FPSPlayer::levelLoadFadeObj);
    c.field("healthGuiObj", &FPSPlayer::healthGuiObj);
    c.field("hungerGuiObj", &FPSPlayer::hungerGuiObj);
    c.field("thirstGuiObj", &FPSPlayer::thirstGuiObj);
    c.field("helpGuiObj", &FPSPlayer::helpGuiObj);
    c.field("hitTime", &FPSPlayer::hitTime);
    c.field("detachFromWrapper", &FPSPlayer::detachFromWrapper);
    c.field("hitPoints", &FPSPlayer::hitPoints);
    c.field("maximumHitPoints", &FPSPlayer::maximumHitPoints);
    c.field("showHealth", &FPSPlayer::showHealth);
    c.field("showHpUnderZero", &FPSPlayer::showHpUnderZero);
    c.field("invulnerable", &FPSPlayer::invulnerable);
    c.field("regenerateHealth", &FPSPlayer::regenerateHealth);
    c.field("maxRegenHealth", &FPSPlayer::maxRegenHealth);
    c.field("healthRegenDelay", &FPSPlayer::healthRegenDelay);
    c.field("healthRegenRate", &FPSPlayer::healthRegenRate);
    c.field("usePlayerHunger", &FPSPlayer::usePlayerHunger);
    c.field("maxHungerPoints", &FPSPlayer::maxHungerPoints);
    c.field("hungerInterval", &FPSPlayer::hungerInterval);
    c.field("starveInterval", &FPSPlayer::starveInterval);
    c.field("starveDmgAmt", &FPSPlayer::starveDmgAmt);
    c.field("usePlayerThirst", &FPSPlayer::usePlayerThirst);
    c.field("maxThirstPoints", &FPSPlayer::maxThirstPoints);
    c.field("thirstInterval", &FPSPlayer::thirstInterval);
    c.field("thirstDmgInterval", &FPSPlayer::thirstDmgInterval);
    c.field("thirstDmgAmt", &FPSPlayer::thirstDmgAmt);
}

/// Bullet time, pain and the sounds and effects of being hit.
void describeFeedback(ClassBuilder<FPSPlayer>& c) {
    // The value set here lasts only until applyNoReloadAndBulletSwitch replaces it with the stored
    // choice.
    c.field("allowBulletTime", &FPSPlayer::allowBulletTime);
    c.field("showHelpText", &FPSPlayer::showHelpText);
    c.field("painScreenKickAmt", &FPSPlayer::painScreenKickAmt);
    // The time scale that runBulletTime moves toward. It should be above 0, because that method
    // returns early at a scale of 0 and could not bring time back to normal.
    c.field("bulletTimeSpeed", &FPSPlayer::bulletTimeSpeed);
    c.field("painLittle", &FPSPlayer::painLittle);
    c.field("painBig", &FPSPlayer::painBig);
    c.field("painDrown", &FPSPlayer::painDrown);
    c.field("gasp", &FPSPlayer::gasp);
    c.field("die", &FPSPlayer::die);
    c.field("dieDrown", &FPSPlayer::dieDrown);
    c.field("enterBulletTimeFx", &FPSPlayer::enterBulletTimeFx);
    c.field("exitBulletTimeFx", &FPSPlayer::exitBulletTimeFx);
    c.field("hitMarker", &FPSPlayer::hitMarker);
    c.field("blockParticles", &FPSPlayer::blockParticles);
    c.field("blockParticlesPos", &FPSPlayer::blockParticlesPos);
}

/// The game's screen: menus, score, ammunition, the crosshair and reticles.
void describeHud(ClassBuilder<FPSPlayer>& c) {
    c.field("pausemenu", &FPSPlayer::pausemenu);
    c.field("lose", &FPSPlayer::lose);
    c.field("GoldText", &FPSPlayer::GoldText);
    c.field("Score", &FPSPlayer::Score);
    c.field("ScoreMorva", &FPSPlayer::ScoreMorva);
    c.field("lifeplayerbar", &FPSPlayer::lifeplayerbar);
    c.field("bulletON", &FPSPlayer::bulletON);
    c.field("bulletOFF", &FPSPlayer::bulletOFF);
    c.field("reloadbut", &FPSPlayer::reloadbut);
    c.field("morvas", &FPSPlayer::morvas);
    c.field("Morva0", &FPSPlayer::Morva0);
    c.field("Morva1", &FPSPlayer::Morva1);
    c.field("Morva2", &FPSPlayer::Morva2);
    c.field("Morva3", &FPSPlayer::Morva3);
    c.field("Morva4", &FPSPlayer::Morva4);
    c.field("decalblood", &FPSPlayer::decalblood);
    c.field("driving", &FPSPlayer::driving);
    c.field("CrosshairGuiObj", &FPSPlayer::CrosshairGuiObj);
    c.field("hitmarkerGuiObj", &FPSPlayer::hitmarkerGuiObj);
    c.field("crosshairSize", &FPSPlayer::crosshairSize);
    c.field("zoomDelay", &FPSPlayer::zoomDelay);
    c.field("dzAiming", &FPSPlayer::dzAiming);
    c.field("crosshairEnabled", &FPSPlayer::crosshairEnabled);
    c.field("useSwapReticle", &FPSPlayer::useSwapReticle);
    c.field("aimingReticle", &FPSPlayer::aimingReticle);
    c.field("hitmarkerReticle", &FPSPlayer::hitmarkerReticle);
    c.field("pickupReticle", &FPSPlayer::pickupReticle);
    c.field("swapReticle", &FPSPlayer::swapReticle);
    c.field("noPickupReticle", &FPSPlayer::noPickupReticle);
    // The alpha of this colour and of reticleColor is overwritten by initReticleColors at level
    // start, so only their red, green and blue have a lasting effect.
    c.field("pickupReticleColor", &FPSPlayer::pickupReticleColor);
    c.field("reticleColor", &FPSPlayer::reticleColor);
    c.field("hitmarkerColor", &FPSPlayer::hitmarkerColor);
    c.field("rayMask", &FPSPlayer::rayMask);
    c.field("reachDistance", &FPSPlayer::reachDistance);
    c.field("raycastCrosshair", &FPSPlayer::raycastCrosshair);
    c.field("usecarbutton", &FPSPlayer::usecarbutton);
}
}  // namespace

// The groups are added in this order and the class table keeps it, so swapping the calls or
// inserting a field moves the entries that follow.
void FPSPlayer::describe(ClassBuilder<FPSPlayer>& c) {
    describeVitals(c);
    describeFeedback(c);
    describeHud(c);
    c.method("Die", &FPSPlayer::Die);
    c.method("RestartMap", &FPSPlayer::RestartMap);
    // A request made while bullet time is active is ignored, so a second call neither restarts nor
    // lengthens the run.
    c.method("ActivateBulletTime", &FPSPlayer::ActivateBulletTime);
    c.method("UpdateHitTime", &FPSPlayer::UpdateHitTime);
    c.method("Destroysound", &FPSPlayer::Destroysound);
    c.method("Destroysound2", &FPSPlayer::Destroysound2);
    c.method("UpdateHitmarker", &FPSPlayer::UpdateHitmarker);
    c.method("UpdateReticle", &FPSPlayer::UpdateReticle);
    c.method("UpdateHunger", &FPSPlayer::UpdateHunger);
    c.method("UpdateThirst", &FPSPlayer::UpdateThirst);
    c.method("Delaybullettext", &FPSPlayer::Delaybullettext);
    c.method("delaypausebut", &FPSPlayer::delaypausebut);
    c.method("Dead", &FPSPlayer::Dead);
    // These entries declare the objects that detachFromWrapperObject and takeRigComponents find by
    // name. When one of those lookups changes, its entry here should change with it.
    c.looksUp(Lookup::object(touch_names::controlPanel));
    c.looksUp(CameraRig::lookup());
    // Names the component as well, since takeRigComponents needs the NpcRegistry on that object
    // and not just the object.
    c.looksUp(Lookup::object(fpskit_names::npcManager).carrying("NpcRegistry"));
}

}  // namespace duskfall
