#pragma once
// TouchButton: one on-screen button of the touch rig. While pressed it holds an input
// button of the shooter kit's input mapper down (fire, zoom, reload, jump...); a weapon
// button instead asks the mapper for a weapon by number when pressed (the rig's weapon
// buttons 13, minigun, and 14, rocket launcher); a button with a `virtualButton` name
// holds that VirtualButtons entry down instead ("Select Music" of the menus).
//
// Drivers (the window's touch handler, the headless autopilot, tests) press it through
// `press`, `release` and `tap`; scene buttons can call "press", "release" and "tap" by
// name. A button that is hidden (its object inactive), disabled, or pressed while
// input is blocked (TouchInputGate) ignores the press. Hiding a held button releases
// it. A held button is one finger on the screen (TouchScreen::touchCount).
//
// The mapper it drives is its control panel's (TouchControlPanel::mapperFor).

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/fpskit/input_mapper.h"

namespace duskfall {

/// A scene field naming an input button by its enumerator ("Fire", "BulletTime").
struct InputButtonName {
    InputButton value = InputButton::Fire;
};

class TouchButton : public Component {
public:
    /// The mapper button held down while pressed. Unused by weapon and virtual buttons.
    InputButtonName button;
    /// The weapon number selected on a press; -1 for a plain button.
    int weaponNumber = -1;
    /// A VirtualButtons name held down instead of a mapper button; empty: none.
    std::string virtualButton;

    bool isWeaponButton() const { return weaponNumber >= 0; }
    bool isVirtualButton() const { return !isWeaponButton() && !virtualButton.empty(); }
    /// Drives the input mapper's `button` (neither a weapon nor a virtual button).
    bool isMapperButton() const { return !isWeaponButton() && virtualButton.empty(); }
    /// A finger is on the button (a press not yet released).
    bool held() const { return held_; }

    /// A finger goes down. False when the press is ignored (see above).
    bool press();
    /// The finger lifts. Does nothing when the button is not held.
    void release();
    /// A press for exactly one frame (InputMapper::tap), or a weapon request.
    bool tap();

    void onDisable() override;

    /// The enumerator name of an input button ("Fire"), and back.
    static std::string_view buttonName(InputButton b);
    static std::optional<InputButton> buttonFromName(std::string_view name);

    static void describe(ClassBuilder<TouchButton>& c);

private:
    /// Whether a press would be taken now; logs nothing.
    bool accepting() const;
    bool held_ = false;
};

template <>
struct FieldCodec<InputButtonName> {
    static std::string kind() { return "input button name"; }
    static void read(const Value& v, InputButtonName& out, ReadContext&) {
        if (!v.isString()) throw FieldError(std::string("expected an input button name, got ") + v.typeName());
        auto b = TouchButton::buttonFromName(v.asString());
        if (!b) throw FieldError("unknown input button '" + v.asString() + "'");
        out.value = *b;
    }
    static void copy(const InputButtonName& s, InputButtonName& d, const CopyContext&) { d = s; }
};

}  // namespace duskfall
