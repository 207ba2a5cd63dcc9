#pragma once
// A fresh engine with the standard touch rig driving one player's input mapper.
// Input readings are taken with `latch()`, the once-a-frame step the shooter kit's
// module performs before update. Tests that step the engine instead (the driver's)
// leave the latching to the module; no test does both, so each reading is one latch.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/fpskit/fpskit_registry.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_control_panel.h"
#include "platform/touch/touch_input_gate.h"
#include "platform/touch/touch_names.h"
#include "platform/touch/touch_registry.h"
#include "platform/touch/touch_rig.h"
#include "platform/touch/virtual_joystick.h"
#include "platform/ui/ui_registry.h"

namespace duskfall::test {

/// The classes the touch suite's scenes use: the UI widgets, the shooter kit (its input
/// mapper) and the touch kit.
inline void registerTouchSuiteClasses(ComponentRegistry& registry) {
    registerUiComponents(registry);
    registerFpsKitComponents(registry);
    registerTouchComponents(registry);
}

inline std::shared_ptr<ComponentRegistry> touchTestRegistry() {
    auto reg = std::make_shared<ComponentRegistry>();
    registerTouchSuiteClasses(*reg);
    return reg;
}

inline EngineOptions touchEngineOptions() {
    EngineOptions options;
    options.seed = 1;
    options.registry = touchTestRegistry();
    return options;
}

class TouchFixture : public ::testing::Test {
protected:
    Engine engine{touchEngineOptions()};
    InputMapper* mapper = engine.createObject("FPS Player")->addComponent<InputMapper>();
    TouchRig rig = buildTouchRig(engine, mapper);

    void latch() { mapper->latch(); }
    TouchButton& button(InputButton b) {
        TouchButton* found = rig.panel->buttonFor(b);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    /// True when any input button reads held.
    bool anyHeld() const {
        for (int i = 0; i < static_cast<int>(InputButton::Count); ++i)
            if (mapper->held(static_cast<InputButton>(i))) return true;
        return false;
    }
};

}  // namespace duskfall::test
