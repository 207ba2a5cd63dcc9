#pragma once
// VirtualJoystick: an on-screen stick of the touch rig. A finger lands, and dragging
// it away from that landing point deflects the stick: the offset, divided by
// `radius`, gives an axis value in -1..1 (length at most 1), zero inside the dead
// zone and rising linearly from the dead zone's edge to full deflection at `radius`.
// The value goes to the shooter kit's input mapper as its move axis (x strafe, y
// forward) or its look axis (x yaw, y pitch) each time it changes; lifting the finger
// centres the stick and writes zero.
//
// Points are screen pixels, x to the right and y up, so dragging up walks forward.
// Drivers call `press`, `drag` and `release`. A hidden or disabled stick, or one
// pressed while input is blocked (TouchInputGate), ignores the press; hiding a held
// stick releases it. The mapper is its control panel's (TouchControlPanel::mapperFor).
// A held stick is one finger on the screen (TouchScreen::touchCount).

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace duskfall {

/// Which axis of the input mapper a stick drives. Scene files write "Move" or "Look".
enum class JoystickAxis { Move, Look };

class VirtualJoystick : public Component {
public:
    JoystickAxis axis = JoystickAxis::Move;
    /// Drag distance for full deflection, in screen pixels. [Limit: > 0]
    float radius = 100;
    /// Part of `radius` around the landing point that reads zero. [Limit: 0..1)
    float deadZone = 0.1f;

    /// The axis value for a drag `offset` (pixels) from the landing point; pure.
    static Vec2 axisFor(const Vec2& offset, float radius, float deadZone);

    /// A finger lands at `point`. False when the press is ignored.
    bool press(const Vec2& point);
    /// The held finger moves to `point`; ignored while not held.
    void drag(const Vec2& point);
    /// The finger lifts: the stick centres and the mapper's axis reads zero.
    void release();

    bool held() const { return held_; }
    /// Where the finger landed (the stick's centre for this drag).
    const Vec2& origin() const { return origin_; }
    /// The current deflection, -1..1 on each axis, length at most 1.
    const Vec2& value() const { return value_; }

    void onDisable() override;

    static void describe(ClassBuilder<VirtualJoystick>& c);

private:
    void write(const Vec2& v);
    bool held_ = false;
    Vec2 origin_{0, 0};
    Vec2 value_{0, 0};
};

template <>
struct FieldCodec<JoystickAxis> {
    static std::string kind() { return "joystick axis (\"Move\" or \"Look\")"; }
    static void read(const Value& v, JoystickAxis& out, ReadContext&) {
        if (v.isString() && v.asString() == "Move") out = JoystickAxis::Move;
        else if (v.isString() && v.asString() == "Look") out = JoystickAxis::Look;
        else throw FieldError("expected \"Move\" or \"Look\"");
    }
    static void copy(const JoystickAxis& s, JoystickAxis& d, const CopyContext&) { d = s; }
};

}  // namespace duskfall
