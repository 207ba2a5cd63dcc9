#pragma once
// A level scene built in code, the way a level scene file lays it out, for the game
// suites: the player rig, the objective tracker "DinoCounter" with its result panels
// and intro panel, the HUD objects the player state drives, "NPC Manager" and the
// standard touch rig. Its object tree is the one the shipped level's prefabs build
// (PlayerCamera, Player, TouchRig, LevelHud; tests/game/level/
// level_fixture_content_test.cpp compares them): the same objects at the same paths
// with the same flags, carrying the components the suites need; the behaviour a suite
// tests (the result panels' Final, the gold lines ...) it adds in `extra`.
//
//   TestWorld w;
//   w->prefs().setInt(keys::Level, 1);     // store keys first: components read them
//   w->prefs().setInt(keys::focus, 1);     // else the pause menu opens after 3 s
//   LevelRig level = buildLevel(w);        // defines and loads the scene "LevelTest"
//   w.frames(1);                           // the components' starts run
//   level.input->setButton(InputButton::Zoom, true);
//
// After buildLevel every component has woken up (the tracker has equipped the
// loadout: with "Weapon" = "Weapon2" = 0 every weapon but the rocket launcher and the
// minigun is carried) and none has started. The first frame runs the level start; the
// warm-ups end in the frame after. `LevelOptions::extra` changes the scene before it
// wakes up (fields the components read at awake or start).
//
// Layout (object names in quotes are the ones components look up):
//
//   "CameraParent"            MouseLook, InGameMenu (menuPanel "KitMenu")
//     "Main Camera"           Camera, CameraRig (playerObj, weaponObj)
//       "WeaponRoot"          WeaponInventory, WeaponEffects, WeaponPivot
//         "Unarmed", "Knife", "M1911", ... "Rpg"   WeaponController, weapon numbers
//                             0..14 (see weaponNames), weapon order of the inventory
//   "FPS Player"              layer 11, tag "Player": CapsuleCollider, PlayerMotor,
//                             InputMapper, IronSights, WorldRecenter, FPSPlayer,
//                             AudioSource ×3 (otherfx, hitmarkfx, otherfx2)
//   "HUD"
//     "DinoCounter"           RectTransform, Text, DinosaurCount
//     "GoldText", "Goldtext2" the score lines (Text)
//     "Lose", "Win"           the result panels (inactive): "Title", "Kills", "Gold",
//                             "Time" and the buttons "RetryButton", "BackButton" /
//                             "NextButton" (inactive, with a "Label")
//     "Begin"/"Frame"/"Title" the intro panel (inactive); "Title" carries the Text
//     "PauseMenu"             the pause menu (inactive): "Screen" (inactive) with
//                             "Main" (texts and buttons) and "NoBack" (inactive)
//     "BulletON", "BulletOFF" (inactive)
//     "LifeBar"/"Fill"        the life bar; "Fill" carries the Image (inactive)
//     "Morvas"/"Count"        the Morva counter (inactive)
//     "KillPopup", "KillPopupNpc"   score pop-ups (inactive): "Frame"/"Text"
//   "Morva0" .. "Morva4"      the Morva figures of survival (inactive, layer 13):
//                             "Head", "LifeBar"/"Back", "Fill", "Chest", "Legs"
//   "NPC Manager"             NpcRegistry
//   "StartPoints"/"Start0".."Start3"  start points 10 m apart on x (MovePlayerAndCamera
//                             on the player when LevelOptions::withStartPoints)
//   "TouchRig" ...            buildTouchRig (touch_rig.h)
//   templates: "FadeTemplate" (ScreenFade), "HealthDisplay" (Text + child Text), "HungerDisplay",
//              "ThirstDisplay", "HelpDisplay", "Crosshair" (CrosshairDisplay),
//              "HitMarker" (HitMarker)
//
// The audio clips named in clipNames are assets of the engine (length 1 s) and are set
// on the player state. Physics is installed, so layer ignores and ray casts work.

#include <array>
#include <functional>
#include <map>
#include <string>

#include "platform/core/engine.h"
#include "platform/touch/touch_rig.h"
#include "tests/support/test_world.h"

namespace duskfall {
class AudioClip;
class AudioSource;
class Camera;
class CameraRig;
class DinosaurCount;
class FPSPlayer;
class Image;
class InGameMenu;
class InputMapper;
class IronSights;
class MouseLook;
class MovePlayerAndCamera;
class NpcRegistry;
class PlayerMotor;
class Text;
class WeaponController;
class WeaponEffects;
class WeaponInventory;
class WeaponPivot;
}  // namespace duskfall

namespace duskfall::test {

/// Weapon objects in weapon-number order (the inventory's weapon order).
inline constexpr std::array<const char*, 15> weaponNames{"Unarmed",     "Knife",    "M1911",  "Shotgun", "MP5",
                                                         "AK47",        "MP4",      "Sniper", "Bow",     "Katana",
                                                         "FragGrenade", "Baseball", "Shield", "Minigun", "Rpg"};

/// Sound assets set on the player state's clip fields of the same names.
inline constexpr std::array<const char*, 9> clipNames{"painLittle", "painBig",  "painDrown",         "gasp",
                                                      "die",        "dieDrown", "enterBulletTimeFx", "exitBulletTimeFx",
                                                      "hitMarker"};

struct LevelOptions {
    /// Scene name the level is registered and loaded under.
    std::string sceneName = "LevelTest";
    /// Add MovePlayerAndCamera and four start points.
    bool withStartPoints = false;
    /// Runs after the standard objects are made, before the scene wakes up: extra
    /// objects, or fields to change on the standard ones.
    std::function<void(SceneBuild&, struct LevelRig&)> extra;
};

/// Everything buildLevel made, by role. Pointers stay valid while the scene is loaded.
struct LevelRig {
    // Player rig.
    GameObject* cameraParent = nullptr;
    MouseLook* mouseLook = nullptr;
    InGameMenu* inGameMenu = nullptr;
    GameObject* kitMenuPanel = nullptr;
    GameObject* mainCamera = nullptr;
    Camera* camera = nullptr;
    CameraRig* cameraRig = nullptr;
    GameObject* weaponRoot = nullptr;
    WeaponInventory* inventory = nullptr;
    WeaponEffects* effects = nullptr;
    WeaponPivot* pivot = nullptr;
    std::map<std::string, WeaponController*> weapons;  ///< by weaponNames
    GameObject* player = nullptr;
    PlayerMotor* motor = nullptr;
    InputMapper* input = nullptr;
    IronSights* ironSights = nullptr;
    FPSPlayer* fpsPlayer = nullptr;
    std::array<AudioSource*, 3> audio{};  ///< the player's sources 0, 1, 2
    MovePlayerAndCamera* mover = nullptr;
    std::array<GameObject*, 4> startPoints{};

    // HUD and level objects.
    GameObject* hud = nullptr;
    GameObject* dinoCounter = nullptr;
    DinosaurCount* tracker = nullptr;
    Text* countdownText = nullptr;
    GameObject* lose = nullptr;
    GameObject* win = nullptr;
    GameObject* begin = nullptr;
    Text* title = nullptr;
    GameObject* pausemenu = nullptr;
    /// The pause menu's screen (its first child, inactive), main panel and confirmation.
    GameObject* pauseScreen = nullptr;
    GameObject* pauseMain = nullptr;
    GameObject* pauseNoBack = nullptr;
    GameObject* bulletON = nullptr;
    GameObject* bulletOFF = nullptr;
    GameObject* lifeBar = nullptr;
    Image* lifeFill = nullptr;
    GameObject* morvas = nullptr;
    Text* morvaCount = nullptr;
    std::array<GameObject*, 5> morvaFigures{};
    GameObject* npcManager = nullptr;
    NpcRegistry* npcRegistry = nullptr;
    TouchRig touch;

    // Templates.
    GameObject* fadeTemplate = nullptr;
    GameObject* healthDisplay = nullptr;
    GameObject* hungerDisplay = nullptr;
    GameObject* thirstDisplay = nullptr;
    GameObject* helpDisplay = nullptr;
    GameObject* crosshair = nullptr;
    GameObject* hitMarker = nullptr;

    WeaponController* weapon(const std::string& name) const;
    /// The clip asset of that name (clipNames).
    static const AudioClip* clip(Engine& engine, const std::string& name);
};

/// Defines the level scene and loads it now (outside a frame); components have woken
/// up, none has started yet.
LevelRig buildLevel(TestWorld& world, const LevelOptions& options = {});

}  // namespace duskfall::test
