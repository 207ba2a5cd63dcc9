#pragma once
// Purchaser: the option panels of the four play modes on a menu scene (one per scene,
// on the object "Purchaser"). An offer button opens its mode's panel
// (`BuyNonConsumable`: blood, `3`: no reload, `4`: rocket launcher, `5`: minigun); the
// panel's button switches the mode on: the wait overlay shows, then in a routine
// whose one step runs at once the mode's key is written 1 ("Bloodmode", "touch",
// "Rocketmode", "Minigunmode"), the panel is hidden and the overlay with it.
//
// `changeBlood` flips blood mode ("BLOOD MODE ON" / "BLOOD MODE OFF" in the log) and
// shows or hides `bloodcheck` with it; `checkblood` shows `bloodcheck` while
// "Bloodmode" is not 0. Blood mode lasts until it is switched off; the other three
// last one visit of the levels (the main menu's start clears them, Menu).
//
// The modes act in the levels: the objective tracker gives the rocket launcher and the
// minigun, the player state hides the reload button, the kit's weapons keep 999
// rounds, NPC damage and hit zones read blood mode. Every reference is optional.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class Purchaser : public Component {
public:
    Ref<GameObject> musicobj;
    /// The ads object ("Ads"), found when created if unset; not used further.
    Ref<GameObject> adsobj;
    /// The option panels: blood, no reload, rocket launcher, minigun.
    Ref<GameObject> selectblood;
    Ref<GameObject> selectautofire;
    Ref<GameObject> selectrocket;
    Ref<GameObject> selectminigun;
    /// A wait overlay shown while a mode is being switched on.
    Ref<GameObject> waitobj;
    /// The blood mode's "on" mark.
    Ref<GameObject> bloodcheck;

    void BuyNonConsumable();
    void BuyNonConsumable3();
    void BuyNonConsumable4();
    void BuyNonConsumable5();
    void iwantbloodmode();
    void iwantautofiremode();
    void iwantrocketmode();
    void iwantminigunmode();
    void changeBlood();
    void checkblood();

    void awake() override;

    static void describe(ClassBuilder<Purchaser>& c);

private:
    void switchOn(std::string_view key, Ref<GameObject>& panel);
    Routine grant(std::string_view key, Ref<GameObject>& panel);
};

}  // namespace duskfall
