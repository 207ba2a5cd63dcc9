#pragma once
// DinosaurCount: the objective tracker of a level, on the HUD object "DinoCounter".
//
// What it does, in the order the engine reaches it:
//   awake   equips the loadout chosen in the weapon shop ("Weapon", "Weapon2" and their
//           upgrade keys) on the weapon controllers under the weapon inventory;
//   start   resets the level's keys, writes the target "Gold", starts the countdown,
//           shows the intro title, and begins the two routines below;
//   delayUpdate      the tick, once a second of scaled time: elapsed time, the
//                    countdown line "时间: mm:ss", win and loss, "LevelUnlock";
//   Delaybullettext  the warm-up: the result panels are switched on for 0.01 s while the
//                    player state's `initscreens2` tells them to do nothing (no player
//                    state, no warm-up).
//
// The tick chain stops for good when the tracker's object is inactive at the end of a
// tick. Once a tick has written "EndLevel" = 1 the countdown and the normal-mode
// decision stop; in survival and the "Assault" family the win test keeps re-activating
// `win` every second.
//
// Ownership: every reference is a weak handle into the level scene; a missing one makes
// the step that needs it skip.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class FPSPlayer;
class Text;

class DinosaurCount : public Component {
public:
    /// Seconds left on the countdown (normal and non-stop play).
    float DinoCount = 0;
    /// Scaled seconds elapsed since level start, counted by the ticks; the result
    /// panel shows it.
    float Timepositive = 0;
    /// Copies of the keys taken at level start.
    int Map = 0;
    int Level = 0;
    int Weapon = 0;
    int Weapon2 = 0;

    /// The lose and the win panel of the result panel (scene).
    Ref<GameObject> lose;
    Ref<GameObject> win;
    /// The intro panel; its first child's first child carries the title text (scene).
    Ref<GameObject> begin;

    // The weapon objects under the weapon inventory, each with a weapon controller
    // (scene). `MP4` is the M4, `Rpg` the rocket launcher.
    Ref<GameObject> Knife;
    Ref<GameObject> M1911;
    Ref<GameObject> Shotgun;
    Ref<GameObject> MP5;
    Ref<GameObject> AK47;
    Ref<GameObject> MP4;
    Ref<GameObject> Sniper;
    Ref<GameObject> Katana;
    Ref<GameObject> Bow;
    Ref<GameObject> Shield;
    Ref<GameObject> FragGrenade;
    Ref<GameObject> Baseball;
    Ref<GameObject> Rpg;
    Ref<GameObject> Minigun;

    /// The touch rig's weapon buttons 14 (rocket launcher) and 13 (minigun), found by
    /// their scene paths during loadout equipping.
    Ref<GameObject> Rocketobjbutton;
    Ref<GameObject> Minigunbutton;
    /// The touch rig's on-screen control panel, found by name at level start.
    Ref<GameObject> basePanel;
    /// The tracker's own text widget: the countdown line.
    Ref<Text> guiTextComponent;
    /// The player state on "FPS Player".
    Ref<FPSPlayer> FPSPlayerComponent;
    /// The touch rig's weapon-button group "Weapons", hidden at level start.
    Ref<GameObject> WeaponsObj;
    /// "Main Camera" and "Directional light", kept at level start.
    Ref<GameObject> mainCamera;
    Ref<GameObject> directionalLight;

    // Hooks.
    void awake() override;
    void start() override;

    // Routines (started by name).
    /// The once-a-second tick.
    Routine delayUpdate();
    /// The result panels' warm-up.
    Routine Delaybullettext();

    static void describe(ClassBuilder<DinosaurCount>& c);

private:
    // Loadout equipping (awake).
    void equipFirearm(int weapon);
    void equipMeleeAndThrown(int weapon2);
    void equipShieldOrAllFirearms(int weapon, int weapon2);
    void equipAllMelee(int weapon2);
    /// Sets the have-weapon flag of the weapon controller on `weaponObject` and adds
    /// the store values of `ammoKey` and `damageKey` (either may be empty).
    void give(const Ref<GameObject>& weaponObject, std::string_view ammoKey = {}, std::string_view damageKey = {});

    // Level start (start).
    void resetTimeAndPhysics();
    void hideWeaponButtons();
    void attachToControlPanel();
    void takeTextAndPlayer();
    void writeLevelKeys();
    void startCountdown();
    void showIntroTitle();

    // The tick.
    void runCountdownAndDecide();
    void unlockNextLevel();
    void setLine(const std::string& text);
};

}  // namespace duskfall
