#include "game/frontend/maps.h"

#include "game/common/game_mode.h"
#include "game/common/store_keys.h"
#include "platform/core/engine.h"

namespace duskfall {

namespace {

void showToggle(bool on, Ref<GameObject>& onMark, Ref<GameObject>& offMark) {
    if (onMark) onMark->setActive(on);
    if (offMark) offMark->setActive(!on);
}

}  // namespace

void Maps::update() {
    // Every value above 60 reads 61; one that already is 61 is not written again, as a
    // write every frame would cost a durable store write each frame.
    if (prefs().getInt(keys::LevelUnlock) > mode::maxLevelUnlock)
        prefs().setInt(keys::LevelUnlock, mode::maxLevelUnlock);
    showToggle(prefs().getInt(keys::Easy) == 1, Easycheck, Easycheck2);
    showToggle(prefs().getInt(keys::Robot) == 1, Easyrobotcheck, Easyrobotcheck2);
    showToggle(prefs().getInt(keys::Morva) == 1, Easymorvacheck, Easymorvacheck2);
    showToggle(prefs().getInt(keys::Alien) == 1, Easyaliencheck, Easyaliencheck2);
}

void Maps::describe(ClassBuilder<Maps>& c) {
    c.field("UnlockNonstopmode", &Maps::UnlockNonstopmode);
    c.field("Easycheck", &Maps::Easycheck);
    c.field("Easycheck2", &Maps::Easycheck2);
    c.field("Easyrobotcheck", &Maps::Easyrobotcheck);
    c.field("Easyrobotcheck2", &Maps::Easyrobotcheck2);
    c.field("Easymorvacheck", &Maps::Easymorvacheck);
    c.field("Easymorvacheck2", &Maps::Easymorvacheck2);
    c.field("Easyaliencheck", &Maps::Easyaliencheck);
    c.field("Easyaliencheck2", &Maps::Easyaliencheck2);
}

}  // namespace duskfall
