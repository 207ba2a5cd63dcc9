/*
 * Ties each touch component class to its scene-file name. The names are separate string literals,
 * so renaming a C++ class must leave its string alone.
 */
#include "platform/touch/touch_registry.h"

#include "platform/core/reflection.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_control_panel.h"
#include "platform/touch/touch_input_gate.h"
#include "platform/touch/virtual_joystick.h"

namespace duskfall {

void registerTouchComponents(ComponentRegistry& registry) {
    registry.add<TouchControlPanel>("TouchControlPanel");
    registry.add<VirtualJoystick>("VirtualJoystick");
    registry.add<TouchButton>("TouchButton");
    registry.add<TouchInputGate>("TouchInputGate");
}

}  // namespace duskfall
