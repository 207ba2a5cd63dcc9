/*
 * Turns finger positions into an axis value for the input mapper. A press fixes the origin, each
 * drag passes its offset from there through axisFor, and a release recentres the stick; all three
 * send their result through write. The held flag orders the sequence: without an accepted press,
 * drag and release do nothing.
 */
#include "platform/touch/virtual_joystick.h"

#include <algorithm>

#include "platform/fpskit/input_mapper.h"
#include "platform/touch/touch_control_panel.h"
#include "platform/touch/touch_input_gate.h"
#include "platform/touch/touch_screen.h"

namespace duskfall {

Vec2 VirtualJoystick::axisFor(const Vec2& offset, float radius, float deadZone) {
    if (!(radius > 0)) return {0, 0};
    const float dz = std::clamp(deadZone, 0.0f, 0.99f);
    const float reach = glm::length(offset) / radius;  // 1 at full deflection
    // With a dead zone of 0 this still catches a zero offset, which would divide by zero below.
    if (reach <= dz) return {0, 0};
    // Rescale from the dead zone's edge so the value starts at 0 instead of jumping.
    const float amount = std::min(1.0f, (reach - dz) / (1.0f - dz));
    // Dividing by reach * radius, the offset's length, leaves a unit direction. With radius 100,
    // dead zone 0.1 and offset (55, 0), amount is 0.5 and the result (0.5, 0).
    return offset / (reach * radius) * amount;
}

bool VirtualJoystick::press(const Vec2& point) {
    if (held_ || !isActiveAndEnabled() || TouchInputGate::inputBlocked(engine())) return false;
    held_ = true;
    touchScreen(engine()).touchDown();
    origin_ = point;
    write({0, 0});
    return true;
}

void VirtualJoystick::drag(const Vec2& point) {
    if (!held_) return;
    write(axisFor(point - origin_, radius, deadZone));
}

void VirtualJoystick::release() {
    if (!held_) return;
    held_ = false;
    touchScreen(engine()).touchUp();
    write({0, 0});
}

void VirtualJoystick::write(const Vec2& v) {
    value_ = v;
    InputMapper* m = TouchControlPanel::mapperFor(*this);
    if (!m) return;
    if (axis == JoystickAxis::Move) m->setMoveAxis(v);
    else m->setLookAxis(v);
}

void VirtualJoystick::onDisable() { release(); }

void VirtualJoystick::describe(ClassBuilder<VirtualJoystick>& c) {
    c.field("axis", &VirtualJoystick::axis);
    c.field("radius", &VirtualJoystick::radius);
    c.field("deadZone", &VirtualJoystick::deadZone);
    c.method("release", &VirtualJoystick::release);
}

}  // namespace duskfall
