#pragma once
// adsinit: the ad start-up of the title screen. Its object ("init") is kept across
// every scene load, one instance per process: a later copy of the title scene
// destroys its own at creation (the first instance wins).
//
// When created it sets the display for the whole run (target frame rate 1000,
// vertical sync every frame, the screen never sleeps). When it starts it clears the
// per-launch keys "banner", "Playlevel2" and "musicenable" (the music player adopts
// the first music object made after that) and keeps the touch kit's gamepad manager
// and event-system objects.
//
// `Menu1` is the title's play step (buttoninit.playbutton calls it): "playsub" + 1;
// the wait screen (first child of "waitobjmodes", searched only while `waitobj` is
// unset, since a kept instance's reference may point into an old scene) is shown and
// input is blocked by switching the two kit objects off; `delayplay` opens
// "Menuselect" two seconds (scaled) later. Without "waitobjmodes" play still opens
// "Menuselect", with input left on.
//
// Focus: gaining it writes "focus" = 1 and logs "setfocus1", losing it "focus" = 0
// and "setfocus0" (the player state pauses a level while "focus" is 0).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class adsinit : public Component {
public:
    /// The wait-screen holder ("waitobjmodes"), found on the first play when unset.
    Ref<GameObject> waitobj;
    /// The touch kit's event-system and gamepad-manager objects, found when it starts.
    Ref<GameObject> eventsystem;
    Ref<GameObject> gamepadevent;
    /// The title's no-connection notice; no step uses it.
    Ref<GameObject> internetobj;

    /// The kept instance's object, if any.
    static GameObject* initobj(Engine& engine);

    /// The play step.
    void Menu1();
    /// Its tail: two seconds, then "Menuselect".
    Routine delayplay();

    void awake() override;
    void start() override;
    void onApplicationFocus(bool focused) override;

    static void describe(ClassBuilder<adsinit>& c);
};

}  // namespace duskfall
