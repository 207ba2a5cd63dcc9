/*
 * Opens option panels and stores the chosen play modes as integers in the preferences. Each offer
 * has a pair of buttons: one only shows the panel, the other goes through the shared `switchOn`,
 * which passes the mode's key and panel to the `grant` routine. Blood mode can also be flipped
 * directly, without a panel or the overlay.
 */
#include "game/frontend/purchaser.h"

#include "game/common/store_keys.h"
#include "game/frontend/frontend_names.h"
#include "platform/core/engine.h"

namespace duskfall {

void Purchaser::awake() {
    if (!adsobj) adsobj = find(frontend_names::ads);
}

void Purchaser::BuyNonConsumable() { setActiveIfSet(selectblood, true); }
void Purchaser::BuyNonConsumable3() { setActiveIfSet(selectautofire, true); }
void Purchaser::BuyNonConsumable4() { setActiveIfSet(selectrocket, true); }
void Purchaser::BuyNonConsumable5() { setActiveIfSet(selectminigun, true); }

void Purchaser::iwantbloodmode() { switchOn(keys::Bloodmode, selectblood); }
void Purchaser::iwantautofiremode() { switchOn(keys::touch, selectautofire); }
void Purchaser::iwantrocketmode() { switchOn(keys::Rocketmode, selectrocket); }
void Purchaser::iwantminigunmode() { switchOn(keys::Minigunmode, selectminigun); }

void Purchaser::switchOn(std::string_view key, Ref<GameObject>& panel) {
    // The overlay has to be shown before the routine starts. `grant` runs to its end inside
    // `startRoutine` and hides the overlay, so the reverse order would leave it on screen.
    setActiveIfSet(waitobj, true);
    startRoutine("grant", grant(key, panel));
}

// One step, run at once: the mode is on before the button's call returns.
Routine Purchaser::grant(std::string_view key, Ref<GameObject>& panel) {
    // `panel` refers to this component's own field and `key` is only a view. Both are used without
    // a suspension in between; a wait added here would make the routine depend on them outliving
    // it.
    prefs().setInt(key, 1);
    setActiveIfSet(panel, false);
    setActiveIfSet(waitobj, false);
    // Besides ending the routine, this is the statement that makes the function a coroutine, as it
    // awaits nothing.
    co_return;
}

void Purchaser::changeBlood() {
    // Only 0 counts as off, so a stored 1 or any other non-zero value flips to 0, and 0 flips to
    // 1.
    const bool on = prefs().getInt(keys::Bloodmode) == 0;
    prefs().setInt(keys::Bloodmode, on ? 1 : 0);
    log().info(on ? "BLOOD MODE ON" : "BLOOD MODE OFF");
    setActiveIfSet(bloodcheck, on);
}

void Purchaser::checkblood() { setActiveIfSet(bloodcheck, prefs().getInt(keys::Bloodmode) != 0); }

void Purchaser::describe(ClassBuilder<Purchaser>& c) {
    c.field("musicobj", &Purchaser::musicobj);
    c.field("adsobj", &Purchaser::adsobj);
    c.field("selectblood", &Purchaser::selectblood);
    c.field("selectautofire", &Purchaser::selectautofire);
    c.field("selectrocket", &Purchaser::selectrocket);
    c.field("selectminigun", &Purchaser::selectminigun);
    c.field("waitobj", &Purchaser::waitobj);
    c.field("bloodcheck", &Purchaser::bloodcheck);
    c.method("BuyNonConsumable", &Purchaser::BuyNonConsumable);
    c.method("BuyNonConsumable3", &Purchaser::BuyNonConsumable3);
    c.method("BuyNonConsumable4", &Purchaser::BuyNonConsumable4);
    c.method("BuyNonConsumable5", &Purchaser::BuyNonConsumable5);
    c.method("iwantbloodmode", &Purchaser::iwantbloodmode);
    c.method("iwantautofiremode", &Purchaser::iwantautofiremode);
    c.method("iwantrocketmode", &Purchaser::iwantrocketmode);
    c.method("iwantminigunmode", &Purchaser::iwantminigunmode);
    c.method("changeBlood", &Purchaser::changeBlood);
    c.method("checkblood", &Purchaser::checkblood);
}

}  // namespace duskfall
