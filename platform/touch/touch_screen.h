#pragma once
// TouchScreen: how many fingers are on the screen of one engine. Menus that snap a
// scrolled strip into place once the player lets go ask `touchCount() == 0`.
//
// Fingers on the rig's controls are counted by the controls themselves: a
// TouchButton or VirtualJoystick press puts one down and its release lifts it (a
// tap is down and up within the call, so it never shows). A finger elsewhere on the
// screen (dragging a scroll strip, say) is put down and lifted by the driver with
// `touchDown` and `touchUp`. The count never drops below zero.
//
// Per-engine state (Engine::processState), reached with `touchScreen(engine)`; a new
// engine starts with no finger down.

namespace duskfall {

class Engine;

class TouchScreen {
public:
    /// Fingers on the screen now.
    int touchCount() const { return fingers_; }
    /// A finger lands.
    void touchDown() { ++fingers_; }
    /// A finger lifts; does nothing when none is down.
    void touchUp() {
        if (fingers_ > 0) --fingers_;
    }

private:
    int fingers_ = 0;
};

/// The touch screen of `engine`.
TouchScreen& touchScreen(Engine& engine);

}  // namespace duskfall
