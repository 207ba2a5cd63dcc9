#pragma once
// InputMapper: the player's input for this frame, in the kit's terms. Whatever drives
// the game (a touch control, the headless autopilot, a script, a keyboard) writes
// into it; the kit's components and the game read it.
//
// A button has three readings, as engines of this kind give them:
//   held(a)      the button is down this frame;
//   pressed(a)   it went down this frame (a "press");
//   released(a)  it went up this frame.
// Drivers call `setButton(a, down)` between or during frames (or `tap(a)` for one
// frame's press); the readings are latched once a frame, just before the components'
// update (EngineModule::beforeUpdate of the kit's module calls `latch`), so every
// reader in a frame sees the same values whatever its update order. Axes are -1..1
// and hold their value until set again.

#include <array>
#include <cstddef>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace duskfall {

enum class InputButton {
    Fire,
    Zoom,
    Use,
    Reload,
    Menu,   ///< the kit's in-game menu
    Pause,  ///< the game's pause menu
    BulletTime,
    Jump,
    Crouch,
    Prone,
    Sprint,
    LeanLeft,
    LeanRight,
    HoldBreath,
    NextWeapon,
    PreviousWeapon,
    Melee,
    Grenade,
    Count
};

class InputMapper : public Component {
public:
    // Readings (valid for the whole frame).
    bool held(InputButton b) const { return state(b).held; }
    bool pressed(InputButton b) const { return state(b).pressed; }
    bool released(InputButton b) const { return state(b).released; }
    /// Movement: x strafe (right +), y forward (+). Look: x yaw (right +), y pitch (up +).
    Vec2 moveAxis() const { return move_; }
    Vec2 lookAxis() const { return look_; }
    /// Weapon number asked for this frame by a weapon button, or -1.
    int selectedWeapon() const { return selectedWeapon_; }

    // Driver side.
    void setButton(InputButton b, bool down);
    /// Down for exactly one frame: a press this frame, a release the next.
    void tap(InputButton b);
    void setMoveAxis(const Vec2& v);
    void setLookAxis(const Vec2& v);
    void selectWeapon(int weaponNumber) { requestedWeapon_ = weaponNumber; }
    /// While blocked (an event system or gamepad object deactivated) every reading is
    /// released and zero.
    void setBlocked(bool blocked) { blocked_ = blocked; }
    bool blocked() const { return blocked_; }

    /// Computes this frame's readings from what the drivers set (once a frame).
    void latch();

    /// Makes sure the kit's module runs (it calls `latch` every frame).
    void awake() override;

    static void describe(ClassBuilder<InputMapper>& c);

private:
    struct Button {
        bool wanted = false;  // what the driver set
        bool tapPending = false;
        bool held = false, pressed = false, released = false;
    };
    const Button& state(InputButton b) const { return buttons_[static_cast<std::size_t>(b)]; }
    std::array<Button, static_cast<std::size_t>(InputButton::Count)> buttons_{};
    Vec2 move_{0, 0}, look_{0, 0};              // this frame's readings
    Vec2 wantedMove_{0, 0}, wantedLook_{0, 0};  // what the driver set
    int selectedWeapon_ = -1, requestedWeapon_ = -1;
    bool blocked_ = false;
};

}  // namespace duskfall
