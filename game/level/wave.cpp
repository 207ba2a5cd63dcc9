/*
 * Decides once, at creation, whether an enemy group stays active, by reading pairs of stored
 * settings.
 */
#include "game/level/wave.h"

#include "game/common/store_keys.h"
#include "platform/prefs/prefs.h"

namespace duskfall {

void wave::describe(ClassBuilder<wave>& c) {
    c.field("robot", &wave::robot);
    c.field("alien", &wave::alien);
}

void wave::awake() {
    const Prefs& store = prefs();
    // Either key is enough, but it must be exactly 1: a stored 2 counts as not chosen.
    const auto chosen = [&](std::string_view normalKey, std::string_view survivalKey) {
        return store.getInt(normalKey) == 1 || store.getInt(survivalKey) == 1;
    };
    if (!robot && !alien) gameObject().setActive(chosen(keys::Easy, keys::Easy1));
    if (robot) gameObject().setActive(chosen(keys::Robot, keys::Robot1));
    if (alien) gameObject().setActive(chosen(keys::Alien, keys::Alien1));
}

}  // namespace duskfall
