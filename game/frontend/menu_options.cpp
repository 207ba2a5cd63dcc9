// Menu: every frame, for each play mode whose offer button the scene gives, either the
// offer button or the mode's "on" mark. An "on" mark is never hidden here: once shown
// it stays until its scene ends.

#include "game/common/store_keys.h"
#include "game/frontend/menu.h"
#include "platform/core/engine.h"

namespace duskfall {

namespace {

/// The offer while the mode is off, the mark once it is on.
void offerOrMark(bool on, Ref<GameObject>& offer, Ref<GameObject>& mark) {
    if (!offer) return;
    if (!on) {
        setActiveIfSet(offer, true);
        return;
    }
    setActiveIfSet(offer, false);
    setActiveIfSet(mark, true);
}

}  // namespace

void Menu::update() { showModeOptions(); }

void Menu::showModeOptions() {
    // Blood is on when either gore switch is.
    const bool blood = prefs().getInt(keys::Blood) != 0 || prefs().getInt(keys::Bloodmode) != 0;
    offerOrMark(blood, bloodobj, bloodcheck);
    offerOrMark(prefs().getInt(keys::touch) != 0, autofireobj, autofirecheck);
    offerOrMark(prefs().getInt(keys::Rocketmode) != 0, rocketobj, rocketcheck);
    offerOrMark(prefs().getInt(keys::Minigunmode) != 0, minigunobj, miniguncheck);
}

}  // namespace duskfall
