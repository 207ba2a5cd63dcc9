/*
 * Carries the choices held in the preference store into the horror scene, once, at level start.
 * The store is only read here. The character step walks the table of key and member pairs in the
 * class, while the bots and the ambient light each depend on a single key.
 */
#include "game/level/horrormap.h"

#include "platform/core/engine.h"
#include "platform/display/render_settings.h"

namespace duskfall {

void horrormap::start() {
    activateChosen();
    placeBots();
    if (prefs().getInt(keys::Difficulty) == nightmare) RenderSettings::of(engine()).setAmbientLight(Color::red());
}

void horrormap::activateChosen() {
    bool noneChosen = true;
    for (const Character& c : characters) {
        const int chosen = prefs().getInt(c.key);
        // The table is static and holds member pointers, so `this->*` picks this instance's
        // reference.
        if (chosen == 1) setActiveIfSet(this->*c.object, true);
        if (chosen != 0) noneChosen = false;
    }
    if (!noneChosen) return;
    log().info("morva forced");
    setActiveIfSet(morvaOn, true);
}

void horrormap::placeBots() {
    const bool bots = prefs().getInt(keys::HorrorBots) == 1;
    // Unlike the characters, the bots are set both ways, so their active state in the scene does
    // not matter.
    for (const Ref<GameObject>* bot : {&bot1, &bot2, &bot3}) setActiveIfSet(*bot, bots);
}

void horrormap::describe(ClassBuilder<horrormap>& c) {
    c.field("morvaOn", &horrormap::morvaOn);
    c.field("grandpaOn", &horrormap::grandpaOn);
    c.field("redoderedOn", &horrormap::redoderedOn);
    c.field("nosferatuOn", &horrormap::nosferatuOn);
    c.field("slenderOn", &horrormap::slenderOn);
    c.field("spiderOn", &horrormap::spiderOn);
    c.field("spidermomOn", &horrormap::spidermomOn);
    c.field("morvaremakeOn", &horrormap::morvaremakeOn);
    c.field("bot1", &horrormap::bot1);
    c.field("bot2", &horrormap::bot2);
    c.field("bot3", &horrormap::bot3);
}

}  // namespace duskfall
