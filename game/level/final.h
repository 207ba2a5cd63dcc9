#pragma once
// Final: the result panel of a level, on the win panel (`win`) and on the lose panel
// (`lose`) of the HUD.
//
// Opening. The objective tracker (or the player state, two seconds after death)
// activates the panel; each switch from inactive to active runs the opening once:
// "EndLevel" = 1, the player made invulnerable, the pause button hidden, the kill,
// score and time lines filled in, the panel's buttons shown and one second of bullet
// time. The level start also switches the panels on for a moment (the warm-up); the
// player state's `initscreens2` is still false then, and the panel only mutes itself.
//
// Buttons (bound by name in the scene): `NextLevel` goes straight into the following
// level's scene; `Retry` and `BackMenu` go through "Loading", back to the same map or
// on to the mode selection. Each runs its work in a routine whose first step calls
// `NextLevel2`, `Retry2` or `BackMenu2`, which are public too. Every way out puts
// the time scale back to 1.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class AudioSource;
class FPSPlayer;
class Text;
class WaveManager;

class Final : public Component {
public:
    /// The HUD's pause button; hidden when the panel opens.
    Ref<GameObject> pause;
    /// The level's wave manager; its kill count is shown.
    Ref<duskfall::WaveManager> WaveManager;
    /// The panel's kill count, score and time lines.
    Ref<Text> Kills;
    Ref<Text> Gold;
    Ref<Text> TimeText;
    /// The objective tracker's object ("DinoCounter"); its elapsed time is shown.
    Ref<GameObject> Dinocounter;
    /// The persistent music object; found by the name "music" when not set.
    Ref<GameObject> musicobj;
    /// The player object; taken from the camera rig on "Main Camera" when not set.
    Ref<GameObject> playerObj;
    /// The player state on "FPS Player", found when not set.
    Ref<FPSPlayer> FPSPlayerComponent;
    /// The panel's own audio source, taken from the panel object when not set.
    Ref<AudioSource> Soundobj;
    /// This is the win panel; `win1button` is its next button.
    bool win = false;
    Ref<GameObject> win1button;
    /// This is the lose panel; its retry and back buttons.
    bool lose = false;
    Ref<GameObject> lose1button;
    Ref<GameObject> lose2button;

    // Button operations.
    void NextLevel();
    void Retry();
    void BackMenu();
    /// The work of the three buttons, done at once.
    void NextLevel2();
    void Retry2();
    void BackMenu2();

    // Routines (started by name).
    Routine delayinit();
    Routine nextie();
    Routine retryie();
    Routine backie();

    void onEnable() override;

    static void describe(ClassBuilder<Final>& c);

private:
    void takeReferences();
    void freezeOutcome();
    void fillLines();
    void hideLoseButtons();
    /// "Level" + 1, skipping the free-mode slot in normal play.
    int advanceLevel();
    /// "Map" of the level just entered.
    void chooseNextMap(int level);
};

}  // namespace duskfall
