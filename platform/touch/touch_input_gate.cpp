#include "platform/touch/touch_input_gate.h"

#include "platform/core/engine.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/virtual_joystick.h"

namespace duskfall {

bool TouchInputGate::inputBlocked(const Engine& engine) {
    for (const TouchInputGate* gate : engine.cachedAll<TouchInputGate>(true)) {
        const Scene* scene = gate->gameObject().scene();
        if (scene && scene->loading) continue;  // its scene is not running yet
        if (!gate->isActiveAndEnabled()) return true;
    }
    return false;
}

void TouchInputGate::onEnable() { apply(); }
void TouchInputGate::onDisable() { apply(); }
void TouchInputGate::onDestroy() { apply(); }  // destroying: no longer among the gates

void TouchInputGate::apply() {
    Engine& e = engine();
    const bool blocked = inputBlocked(e);
    if (blocked) {
        // Let go first, so the releases reach the mapper as releases, not as the
        // blanket zero of the block, and nothing held comes back when it lifts.
        for (TouchButton* b : e.findAll<TouchButton>(true)) b->release();
        for (VirtualJoystick* j : e.findAll<VirtualJoystick>(true)) j->release();
    }
    if (InputMapper* m = inputMapper.get()) {
        m->setBlocked(blocked);
        return;
    }
    for (InputMapper* m : e.findAll<InputMapper>(true)) m->setBlocked(blocked);
}

void TouchInputGate::describe(ClassBuilder<TouchInputGate>& c) { c.field("inputMapper", &TouchInputGate::inputMapper); }

}  // namespace duskfall
