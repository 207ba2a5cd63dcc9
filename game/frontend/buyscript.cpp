/*
 * Relays button presses to a Purchaser on another object, keeping no purchase state of its own.
 * Every relay goes through purchaser(), which resolves the object and its component, so a null
 * result is handled the same way for each button.
 */
#include "game/frontend/buyscript.h"

#include "game/frontend/frontend_names.h"
#include "game/frontend/purchaser.h"

namespace duskfall {

void buyscript::awake() {
    if (!purchaserobj) purchaserobj = find(frontend_names::purchaser);
    if (!bloodobj) bloodobj = find(frontend_names::bloodButton);
    // Without the blood button the initial checkblood is skipped; the relays below do not depend
    // on bloodobj.
    if (!bloodobj) return;
    if (Purchaser* p = purchaser()) p->checkblood();
}

Purchaser* buyscript::purchaser() {
    // A found object is kept, while its component is fetched again on each call.
    if (!purchaserobj) purchaserobj = find(frontend_names::purchaser);
    return purchaserobj ? purchaserobj->getComponent<Purchaser>() : nullptr;
}

void buyscript::BLOOD() {
    if (Purchaser* p = purchaser()) p->BuyNonConsumable();
}

void buyscript::changeBlood() {
    if (Purchaser* p = purchaser()) p->changeBlood();
}

void buyscript::NORELOAD() {
    if (Purchaser* p = purchaser()) p->BuyNonConsumable3();
}

void buyscript::ROCKET() {
    if (Purchaser* p = purchaser()) p->BuyNonConsumable4();
}

void buyscript::MINIGUN() {
    if (Purchaser* p = purchaser()) p->BuyNonConsumable5();
}

void buyscript::describe(ClassBuilder<buyscript>& c) {
    c.field("purchaserobj", &buyscript::purchaserobj);
    c.field("bloodobj", &buyscript::bloodobj);
    c.method("BLOOD", &buyscript::BLOOD);
    c.method("changeBlood", &buyscript::changeBlood);
    c.method("NORELOAD", &buyscript::NORELOAD);
    c.method("ROCKET", &buyscript::ROCKET);
    c.method("MINIGUN", &buyscript::MINIGUN);
    c.looksUp(Lookup::object(frontend_names::purchaser).into("purchaserobj").carrying("Purchaser"));
}

}  // namespace duskfall
