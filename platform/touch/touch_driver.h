#pragma once
// TouchDriver: presses, holds and releases the player's inputs and touch controls by
// name, and clicks UI buttons by object path, for drivers without a screen (the
// headless autopilot, `sim --script`, tests). It acts only through what a finger or a
// key would reach: the shooter kit's InputMapper, the rig's TouchButtons and
// VirtualJoysticks, and platform/ui Buttons.
//
// Names, resolved in this order:
//   1. A name with '/' is an object path ("TouchRig/ControlPanel/WeaponButton14").
//   2. A kit input by its InputButton name, in any case, '-', '_' and spaces ignored
//      ("fire", "BulletTime", "bullet-time", "next_weapon"): written straight into the
//      input mapper, as a keyboard would. The mapper is the control panel's
//      (TouchControlPanel::mapper) when the scene has a panel, else the first active
//      InputMapper.
//   3. Otherwise an object name ("FireButton", "WeaponButton13").
//   4. Otherwise the `virtualButton` name of a TouchButton ("Select Music"): that button.
// An object is pressed through its TouchButton (so a hidden or disabled button
// refuses, as it would under a finger); `tap` and `click` on an object without a
// TouchButton click its UI Button. A VirtualJoystick object is driven with `stick`.
//
// Every action reports what happened (DriveResult); nothing is pressed while input is
// blocked (TouchInputGate: the gamepad manager or event system switched off), which is
// what keeps the wait screens' "no further button can be pressed" true for scripts.
//
// Holds: `hold(name, seconds)` presses now and lets go once `seconds` of unscaled time
// have passed (scripts run on unscaled time so they still act while the game is
// paused), and never before one frame has seen the press. Call `tick()` once before
// every Engine::step; it ends the holds that are due. Pressing what is already held
// keeps it held (a hold's release time is replaced by the new one; a plain press
// drops it). Objects that vanish while held (scene loads) are forgotten.
//
// While input is blocked, `tick` also lets go of everything the driver holds, as the
// block lifts every finger off the touch controls.
//
// Swipes: `drag(name, delta, seconds)` puts a finger on the ScrollRect of the object
// `name` (name or path) and moves it by `delta` UI units in equal shares of unscaled
// time over `seconds`, one move per frame (ScrollRect::drag, so the view's drag calls
// run each frame); the finger lifts in the tick after the last move was seen by a
// frame. While the finger is down TouchScreen counts it. A new drag on the same view
// takes over from the one under way.
//
// One driver per engine; it keeps no state in the engine and may be dropped at any
// time (call `releaseAll` first to lift what it holds). A script runner's loop:
//
//   TouchDriver input(engine);
//   for (;;) {
//       for (each script action due now)   // "at 1.5 hold fire 0.2"
//           if (DriveResult r = input.hold("fire", 0.2); r != DriveResult::Done)
//               engine.log().warning("hold fire: " + std::string(driveResultText(r)));
//       input.tick();
//       engine.step();
//   }

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/fpskit/input_mapper.h"

namespace duskfall {

class Engine;
class GameObject;
class ScrollRect;
class TouchButton;
class VirtualJoystick;

enum class DriveResult {
    Done,
    NotFound,  ///< no such input, object, control or mapper
    Hidden,    ///< the object exists but is not active in the hierarchy
    Blocked,   ///< input is blocked (TouchInputGate)
    Refused,   ///< the control or button said no (disabled, not interactable)
};

/// "done", "not found", "hidden", "input blocked", "refused".
std::string_view driveResultText(DriveResult result);

class TouchDriver {
public:
    explicit TouchDriver(Engine& engine) : engine_(engine) {}

    /// Puts `name` down until `release` (or `releaseAll`).
    DriveResult press(std::string_view name);
    /// Lets go of `name`. Done also when it was not held; NotFound when nothing has
    /// that name.
    DriveResult release(std::string_view name);
    /// Presses `name` now and lets go once `seconds` (>= 0) of unscaled time have
    /// passed and a frame has seen the press.
    DriveResult hold(std::string_view name, double seconds);
    /// A press for exactly one frame; on an object with only a UI Button, a click.
    DriveResult tap(std::string_view name);
    /// Clicks the UI Button on the object at `path` (or by name).
    DriveResult click(std::string_view path);
    /// Deflects the VirtualJoystick on `name` by `deflection` (-1..1 each axis,
    /// length at most 1): the stick's axis reads exactly that. Zero lets go.
    DriveResult stick(std::string_view name, const Vec2& deflection);
    /// Asks the input mapper for weapon `weaponNumber` this frame, as a weapon key would.
    DriveResult selectWeapon(int weaponNumber);
    /// Sets the mapper's move or look axis, as a keyboard or mouse would.
    DriveResult setMoveAxis(const Vec2& axis);
    DriveResult setLookAxis(const Vec2& axis);
    /// Swipes the ScrollRect on `name` by `delta` UI units over `seconds` (>= 0).
    DriveResult drag(std::string_view name, const Vec2& delta, double seconds);

    /// Ends the holds that are due; call once before each Engine::step.
    void tick();
    /// Lets go of everything this driver holds.
    void releaseAll();
    /// True while this driver holds what `name` stands for (any spelling of it).
    bool holding(std::string_view name) const;
    /// True while a finger of this driver drags a view.
    bool dragging() const { return !drags_.empty(); }

    /// The input button a kit input name stands for (rule 2 above), if any.
    static std::optional<InputButton> inputFromName(std::string_view name);

private:
    struct Held {
        enum class Kind { Input, Button, Joystick } kind = Kind::Input;
        Ref<InputMapper> mapper;  // Input
        InputButton input = InputButton::Fire;
        Ref<TouchButton> button;          // Button
        Ref<VirtualJoystick> joystick;    // Joystick
        std::optional<double> releaseAt;  // unscaled seconds; none: until released
        std::uint64_t pressFrame = 0;
    };
    struct Drag {
        Ref<ScrollRect> view;
        Vec2 delta{0, 0};
        Vec2 moved{0, 0};
        double start = 0;  // unscaled seconds
        double seconds = 0;
        bool finished = false;            // the last move is made
        std::uint64_t lastMoveFrame = 0;  // the frame that sees it
    };

    InputMapper* mapper() const;
    GameObject* object(std::string_view name) const;
    /// The object of rules 3 and 4.
    GameObject* control(std::string_view name) const;
    DriveResult pressAndRemember(std::string_view name, std::optional<double> releaseAt);
    DriveResult resolve(std::string_view name, Held& held) const;
    std::optional<Held> target(std::string_view name) const;
    std::optional<std::size_t> indexOf(std::string_view name) const;
    Held* heldEntry(std::string_view name);
    void drop(const Held& held);
    static bool stillHeld(const Held& held);
    void letGo(Held& held);
    void forgetVanished();
    void moveDrags();
    void liftDrags();

    Engine& engine_;
    std::vector<Held> held_;
    std::vector<Drag> drags_;
};

}  // namespace duskfall
