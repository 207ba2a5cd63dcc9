/*
 * Passes presses of title-screen buttons on to other scene objects; each step is skipped when its
 * target is missing.
 */
#include "game/frontend/buttoninit.h"

#include "game/frontend/adsinit.h"
#include "game/frontend/frontend_names.h"

namespace duskfall {

void buttoninit::awake() {
    if (!initscript) initscript = find(frontend_names::init);
}

void buttoninit::playbutton() {
    if (!initscript) return;
    // The component is fetched at each press, so an object without adsinit makes the press do
    // nothing.
    if (auto* start = initscript->getComponent<adsinit>()) start->Menu1();
}

void buttoninit::closeinternet() {
    if (closeobj) closeobj->setActive(false);
}

void buttoninit::describe(ClassBuilder<buttoninit>& c) {
    c.field("initscript", &buttoninit::initscript);
    c.field("closeobj", &buttoninit::closeobj);
    c.method("playbutton", &buttoninit::playbutton);
    c.method("closeinternet", &buttoninit::closeinternet);
    c.looksUp(Lookup::object(frontend_names::init).into("initscript").carrying("adsinit"));
}

}  // namespace duskfall
