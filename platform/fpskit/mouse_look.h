#pragma once
// MouseLook: turns the view from the input mapper's look axis. It sits on the camera's
// parent and rotates that object: yaw about the world up, pitch about its own right
// axis, pitch held within `minimumY`..`maximumY` degrees.
//
// It does not turn the view while the game's pause menu shows (store key "pauseMenu"
// not 0), while the level has ended (`levelEnded`, set by the result panel), or while
// the time scale is 0 (the kit's in-game menu); the pointer is released then
// (`pointerReleased`). Turning runs in real time, so bullet time does not slow the
// aim down.
//
// Read by the game: `dzAiming` (dead-zone aiming), `levelEnded`, `pointerReleased()`.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class InputMapper;

class MouseLook : public Component {
public:
    /// Degrees per second at full axis deflection.
    float sensitivity = 180;
    /// Pitch limits, degrees (up +).
    float minimumY = -85;
    float maximumY = 85;
    /// Dead-zone aiming: the weapon aims inside a zone before the view turns.
    bool dzAiming = false;
    /// The end-of-level flag: the view stops turning and the pointer is released.
    bool levelEnded = false;
    /// The mapper to read; unset: the camera rig's player's mapper.
    Ref<InputMapper> inputMapper;

    /// Current yaw and pitch in degrees.
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    /// True while the view does not turn (pause menu, end of level, time scale 0).
    bool pointerReleased() const;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<MouseLook>& c);

private:
    InputMapper* mapper() const;
    float yaw_ = 0;
    float pitch_ = 0;
};

}  // namespace duskfall
