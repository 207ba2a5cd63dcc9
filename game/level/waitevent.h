#pragma once
// waitevent: a waiting overlay. While its object is active the touch controls take no
// input (the kit's gamepad manager and UI event-system objects are switched off), the
// automatic physics simulation is stopped and the main camera draws only what lies
// within 5 m. Switching the overlay off gives the input back; the camera distance and
// the physics simulation stay as they are until the next level start restores them.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class waitevent : public Component {
public:
    /// The touch kit's UI event-system object and gamepad manager, found by name
    /// each time the overlay is enabled.
    Ref<GameObject> eventsystem;
    Ref<GameObject> gamepadevent;

    void onEnable() override;
    void onDisable() override;

    static void describe(ClassBuilder<waitevent>& c);
};

}  // namespace duskfall
