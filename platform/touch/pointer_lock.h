#pragma once
// PointerLock: the mouse pointer's state for one engine, as the window driver shows
// it: locked to the window centre (the mouse turns the view) or free, and visible or
// hidden. The game's menus release it when they open. In a level the window driver
// locks it while the shooter kit's mouse look turns the view and frees it while the
// look says the pointer is released (MouseLook::pointerReleased: pause menu, end of
// level, time scale 0). Headless nothing reads it but the game and tests.
//
// It is per-engine state (Engine::processState), reached with `pointerLock(engine)`.
// A new engine starts with the pointer free and visible.

namespace duskfall {

class Engine;

class PointerLock {
public:
    bool locked() const { return locked_; }
    bool visible() const { return visible_; }
    void setLocked(bool locked) { locked_ = locked; }
    void setVisible(bool visible) { visible_ = visible; }

    /// Locked and hidden: the mouse turns the view.
    void lock() {
        locked_ = true;
        visible_ = false;
    }
    /// Free and visible: the pointer clicks menus.
    void release() {
        locked_ = false;
        visible_ = true;
    }

private:
    bool locked_ = false;
    bool visible_ = true;
};

/// The pointer state of `engine`.
PointerLock& pointerLock(Engine& engine);

}  // namespace duskfall
