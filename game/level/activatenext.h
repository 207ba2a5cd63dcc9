#pragma once
// activatenext: makes the button on its object interactable one second (scaled time)
// after each time the object is shown. The button starts non-interactable by its
// scene setting, so a result panel's buttons cannot be hit by a tap meant for the
// level.

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class activatenext : public Component {
public:
    /// Waits one second and makes the button interactable (started on enabling).
    Routine delayactivate();

    void onEnable() override;

    static void describe(ClassBuilder<activatenext>& c);
};

}  // namespace duskfall
