#include "platform/fpskit/input_mapper.h"

#include "platform/core/engine.h"
#include "platform/fpskit/fps_kit.h"

namespace duskfall {

namespace {
Vec2 clampAxis(const Vec2& v) { return {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)}; }
}  // namespace

void InputMapper::awake() { installFpsKit(engine()); }

void InputMapper::setButton(InputButton b, bool down) {
    Button& button = buttons_[static_cast<std::size_t>(b)];
    // A press that goes down and up again between two latches still counts as one
    // frame's press: the down edge is remembered until the next latch.
    if (down && !button.wanted) button.tapPending = true;
    button.wanted = down;
}

void InputMapper::tap(InputButton b) { buttons_[static_cast<std::size_t>(b)].tapPending = true; }

void InputMapper::setMoveAxis(const Vec2& v) { wantedMove_ = clampAxis(v); }

void InputMapper::setLookAxis(const Vec2& v) { wantedLook_ = clampAxis(v); }

void InputMapper::latch() {
    for (Button& b : buttons_) {
        const bool wasHeld = b.held;
        const bool down = (b.wanted || b.tapPending) && !blocked_;
        b.tapPending = false;
        b.held = down;
        // While blocked there are no edges either; a button still down when the block
        // lifts is pressed afresh.
        b.pressed = down && !wasHeld;
        b.released = !down && wasHeld && !blocked_;
    }
    move_ = blocked_ ? Vec2{0, 0} : wantedMove_;
    look_ = blocked_ ? Vec2{0, 0} : wantedLook_;
    selectedWeapon_ = blocked_ ? -1 : requestedWeapon_;
    requestedWeapon_ = -1;
}

void InputMapper::describe(ClassBuilder<InputMapper>& c) { (void)c; }

}  // namespace duskfall
