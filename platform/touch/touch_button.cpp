/*
 * Turns a finger on a screen button into one of three effects: a named virtual button held, a
 * weapon requested, or a mapper button held. held_ pairs press with release, so the touch screen's
 * finger count goes up and down once per press. Presses and taps pass the input gate, while
 * releases skip it so that letting go works when input is blocked or the button is disabled.
 */
#include "platform/touch/touch_button.h"

#include <array>
#include <cstddef>

#include "platform/core/engine.h"
#include "platform/touch/touch_control_panel.h"
#include "platform/touch/touch_input_gate.h"
#include "platform/touch/touch_screen.h"
#include "platform/touch/virtual_buttons.h"

namespace duskfall {

namespace {

// In enumerator order; the assert keeps the table in step with InputButton.
constexpr std::array<std::string_view, 18> kButtonNames = {
    "Fire",  "Zoom",   "Use",      "Reload",    "Menu",       "Pause",      "BulletTime",     "Jump",  "Crouch",
    "Prone", "Sprint", "LeanLeft", "LeanRight", "HoldBreath", "NextWeapon", "PreviousWeapon", "Melee", "Grenade"};
static_assert(kButtonNames.size() == static_cast<std::size_t>(InputButton::Count),
              "every input button needs its scene name");

}  // namespace

// Values past the table, such as InputButton::Count, give an empty view instead of reading out of
// bounds.
std::string_view TouchButton::buttonName(InputButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < kButtonNames.size() ? kButtonNames[i] : std::string_view{};
}

std::optional<InputButton> TouchButton::buttonFromName(std::string_view name) {
    for (std::size_t i = 0; i < kButtonNames.size(); ++i)
        if (kButtonNames[i] == name) return static_cast<InputButton>(i);
    return std::nullopt;
}

bool TouchButton::accepting() const { return isActiveAndEnabled() && !TouchInputGate::inputBlocked(engine()); }

// A second press while held returns false, so the finger is not counted twice.
bool TouchButton::press() {
    if (held_ || !accepting()) return false;
    held_ = true;
    touchScreen(engine()).touchDown();
    if (isVirtualButton()) {
        VirtualButtons::of(engine()).setButton(virtualButton, true);
        return true;
    }
    InputMapper* m = TouchControlPanel::mapperFor(*this);
    // held_ stays true here, and the matching release still takes the finger off the screen count.
    if (!m) return true;  // nothing to drive yet; the press still shows
    if (isWeaponButton()) m->selectWeapon(weaponNumber);
    else m->setButton(button.value, true);
    return true;
}

// Repeated calls are harmless: held_ is cleared first and guards the touchUp, so onDisable may
// follow an ordinary release.
void TouchButton::release() {
    if (!held_) return;
    held_ = false;
    touchScreen(engine()).touchUp();
    if (isWeaponButton()) return;  // the weapon was asked for on the press
    if (isVirtualButton()) {
        VirtualButtons::of(engine()).setButton(virtualButton, false);
        return;
    }
    if (InputMapper* m = TouchControlPanel::mapperFor(*this)) m->setButton(button.value, false);
}

// Leaves held_ and the finger count alone, so no release has to follow. It is refused while a
// finger holds the button, and returns true even when there is no mapper to drive.
bool TouchButton::tap() {
    if (held_ || !accepting()) return false;
    if (isVirtualButton()) {
        VirtualButtons::of(engine()).tap(virtualButton);
        return true;
    }
    InputMapper* m = TouchControlPanel::mapperFor(*this);
    if (!m) return true;
    if (isWeaponButton()) m->selectWeapon(weaponNumber);
    else m->tap(button.value);
    return true;
}

void TouchButton::onDisable() { release(); }

void TouchButton::describe(ClassBuilder<TouchButton>& c) {
    c.field("button", &TouchButton::button);
    c.field("weaponNumber", &TouchButton::weaponNumber);
    c.field("virtualButton", &TouchButton::virtualButton);
    c.method("press", &TouchButton::press);
    c.method("release", &TouchButton::release);
    c.method("tap", &TouchButton::tap);
}

}  // namespace duskfall
