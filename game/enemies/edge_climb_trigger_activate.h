#pragma once
// EdgeClimbTriggerActivate: arms a further trigger when anything enters its own.
// It never disarms it and does not look at what entered.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Collider;

class EdgeClimbTriggerActivate : public Component {
public:
    /// The trigger collider switched on.
    Ref<Collider> triggerToActivate;

    void onTriggerEnter(Collider& other) override;

    static void describe(ClassBuilder<EdgeClimbTriggerActivate>& c);
};

}  // namespace duskfall
