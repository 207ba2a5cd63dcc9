#pragma once
// FallingProp: a prop held in place (a kinematic rigid body: a lamp, a shelf board)
// that drops when something damages it. Any damage above 0 makes its body dynamic with
// gravity, once.

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/fpskit/hit_receivers.h"

namespace duskfall {

class FallingProp : public Component, public DamageReceiver {
public:
    bool fallen = false;

    void applyDamage(float damage) override;

    static void describe(ClassBuilder<FallingProp>& c);
};

}  // namespace duskfall
