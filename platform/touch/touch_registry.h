#pragma once
// Registers the touch-control kit's component classes under the names scene files
// use: "TouchControlPanel", "VirtualJoystick", "TouchButton", "TouchInputGate".
//
// The rest of the kit is not components: PointerLock and TouchScreen are per-engine
// state (pointer_lock.h, touch_screen.h), buildTouchRig builds the standard rig in
// code (touch_rig.h), TouchDriver presses inputs and clicks buttons by name for
// headless drivers (touch_driver.h), and touch_names.h holds the rig's object names.

namespace duskfall {

class ComponentRegistry;

void registerTouchComponents(ComponentRegistry& registry);

}  // namespace duskfall
