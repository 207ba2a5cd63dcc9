#pragma once
// DesktopInput: the keyboard and mouse as the shooter kit's input mapper sees them.
// The window turns its events into the calls below and, once before every simulated
// frame, `applyTo` writes what is held into the mapper, as a finger on the touch
// controls would:
//
//   W A S D          move (strafe and forward)          R  reload    E  use
//   mouse, locked    look                               Space  jump  C  crouch
//   left button      fire        right button  zoom     Shift  sprint
//   1 .. 9           weapon by number                   G  grenade   B  bullet time
//   wheel            next / previous weapon             Esc  pause   Tab  the kit's menu
//
// A key pressed and let go between two frames still counts as one frame's press.
// Only changes are written, so an on-screen stick or button the mouse holds is not
// undone by keys that are up. Mouse motion turns into a look axis that turns the view
// by `degreesPerPixel` per pixel (the axis is clamped to -1..1, so a very fast flick
// turns at most the look's full speed).

#include <array>
#include <cstddef>
#include <span>

#include "platform/core/math.h"
#include "platform/fpskit/input_mapper.h"

namespace duskfall {

/// The keys the game uses; the window maps its key codes onto these.
enum class Key {
    W,
    A,
    S,
    D,
    R,
    E,
    C,
    G,
    B,
    Space,
    Shift,
    Escape,
    Tab,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Count
};

enum class MouseButton { Left, Right };

/// What one key does: hold a mapper button, pick a weapon, or push the move axis.
struct KeyBinding {
    enum class Kind { Button, Weapon, Move };
    Key key;
    Kind kind;
    InputButton button = InputButton::Fire;  ///< Button
    int weapon = -1;                         ///< Weapon
    Vec2 move{0, 0};                         ///< Move: this key's share of the move axis
};

/// The table above, one row a key.
std::span<const KeyBinding> keyBindings();

class DesktopInput {
public:
    /// Degrees the view turns per pixel of mouse motion.
    float degreesPerPixel = 0.15f;

    void keyDown(Key key);
    void keyUp(Key key);
    void mouseDown(MouseButton button);
    void mouseUp(MouseButton button);
    /// Motion of the locked pointer, pixels (x right, y down as windows report it).
    void mouseMoved(float dx, float dy);
    /// Wheel steps (up +).
    void wheel(int steps);
    /// Everything up: the window lost the focus, or the pointer was freed.
    void releaseAll();

    /// Writes the changes since the last call into `mapper`. `lookSpeed` is the mouse
    /// look's degrees per second at full axis, `stepSeconds` the simulated frame.
    void applyTo(InputMapper& mapper, float lookSpeed, double stepSeconds);

private:
    static constexpr std::size_t kButtons = static_cast<std::size_t>(InputButton::Count);
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<bool, 2> mouse_{};
    std::array<bool, kButtons> written_{};
    std::array<bool, kButtons> pressed_{};  // went down since the last applyTo
    Vec2 writtenMove_{0, 0};
    Vec2 mouseDelta_{0, 0};
    bool lookWritten_ = false;
    int wheel_ = 0;
    int weapon_ = -1;
};

}  // namespace duskfall
