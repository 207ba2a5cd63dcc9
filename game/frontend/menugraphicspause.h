#pragma once
// Menugraphicspause: the pause menu of a level, on the HUD's pause object. The player
// state (FPSPlayer) activates that object when the player presses pause or the app
// loses the focus; this component then freezes the level and shows the pause screen
// (the object's first child). The object itself stays active while the game is paused.
//
// When the object is activated:
//   1. "pauseMenu" = 1 (the kit's mouse look stops turning the view);
//   2. empty references are found: "music", "Ads", "DinoCounter", the FPSPlayer of
//      "FPS Player";
//   3. during the level-start warm-up (the player state's `initscreens` still false)
//      nothing more: the player state switches the object off again at once;
//   4. otherwise the pause step: in survival and the "Assault" family the player is
//      made vulnerable again; the pause screen shows; the time scale becomes 0, which
//      stops every scaled-time wait of the level (countdown, NPC routines, invokes).
// When it is deactivated (Continue, or the scene unloading): "pauseMenu" = 0.
//
// Buttons, bound by name:
//   Continue  the time scale the pause replaced comes back (the player state's
//             `pauseTime`, so a pause in bullet time continues in bullet time; 1 when
//             none was saved); `menupauseOn` = false; the object is switched off
//   Reset     time scale 1, pause screen hidden, the active scene loaded again
//   Sure / No the confirmation `noback` instead of `main`, and back
//   Yes       time scale 1, pause screen hidden, "ExitMenu" = 1, "FREEMODE",
//             "NonStopMode", "SurvivalMode" = 0, then "Loading" (which opens the menu)
//   Menu1     "Menuselect" at once, the time scale left as it is
//   Low, Medium, High  the display's quality level 0, 1, 2, applying expensive
//             changes (platform/display/display.h); the choice is not stored
//
// Fields the scene sets but the component does not use: `qualitylevel`, `adsobj`,
// `check1` to `check3`.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class FPSPlayer;

class Menugraphicspause : public Component {
public:
    /// Not used by the component.
    int qualitylevel = 0;
    /// Found as "Ads" when not set; not used further.
    Ref<GameObject> adsobj;
    /// Not used by the component.
    Ref<GameObject> check1;
    Ref<GameObject> check2;
    Ref<GameObject> check3;
    /// The confirmation asked before going back to the menu.
    Ref<GameObject> noback;
    /// The main pause panel with the buttons.
    Ref<GameObject> main;
    /// Found as "music" when not set.
    Ref<GameObject> musicobj;
    /// Found as "DinoCounter" (the objective tracker's object) when not set.
    Ref<GameObject> Dinocounter;
    /// Found on "FPS Player" when not set.
    Ref<FPSPlayer> FPSPlayerComponent;

    void Continue();
    void Reset();
    void Sure();
    void No();
    void Yes();
    void Menu1();
    void Low();
    void Medium();
    void High();

    void onEnable() override;
    void onDisable() override;

    static void describe(ClassBuilder<Menugraphicspause>& c);

private:
    void findReferences();
    void pauseStep();
    void showPauseScreen(bool visible);
    void setQuality(int level);
};

}  // namespace duskfall
