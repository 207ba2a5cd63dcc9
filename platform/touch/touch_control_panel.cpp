/*
 * Finds the controls below the panel and decides which input mapper they write to. Controls call
 * mapperFor, which climbs to their panel and uses its mapper, falling back to the engine's first
 * one. Lookups walk the hierarchy on each call, so controls added or removed later are taken into
 * account.
 */
#include "platform/touch/touch_control_panel.h"

#include "platform/core/engine.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/virtual_joystick.h"

namespace duskfall {

InputMapper* TouchControlPanel::mapper() const {
    if (InputMapper* m = inputMapper.get()) return m;
    // Headless rigs and test scenes often leave the reference out; one player per
    // level makes the first active mapper the right one.
    return engine().cachedFirst<InputMapper>();
}

// A control with no panel above it still works, driving the engine's first mapper.
InputMapper* TouchControlPanel::mapperFor(const Component& control) {
    if (auto* panel = control.getComponentInParent<TouchControlPanel>()) return panel->mapper();
    return control.engine().cachedFirst<InputMapper>();
}

std::vector<TouchButton*> TouchControlPanel::buttons() const {
    return gameObject().getComponentsInChildren<TouchButton>(true);
}

std::vector<VirtualJoystick*> TouchControlPanel::joysticks() const {
    return gameObject().getComponentsInChildren<VirtualJoystick>(true);
}

TouchButton* TouchControlPanel::buttonFor(InputButton button) const {
    for (TouchButton* b : buttons())
        if (b->isMapperButton() && b->button.value == button) return b;
    return nullptr;
}

TouchButton* TouchControlPanel::weaponButton(int weaponNumber) const {
    // Plain buttons carry weaponNumber -1, so without this check asking for -1 would return one of
    // them.
    if (weaponNumber < 0) return nullptr;
    for (TouchButton* b : buttons())
        if (b->weaponNumber == weaponNumber) return b;
    return nullptr;
}

// Hidden controls are included; releasing a button that is not held does nothing.
void TouchControlPanel::releaseAll() {
    for (TouchButton* b : buttons()) b->release();
    for (VirtualJoystick* j : joysticks()) j->release();
}

void TouchControlPanel::describe(ClassBuilder<TouchControlPanel>& c) {
    c.field("inputMapper", &TouchControlPanel::inputMapper);
    c.method("show", &TouchControlPanel::show);
    c.method("hide", &TouchControlPanel::hide);
    c.method("setVisible", &TouchControlPanel::setVisible);
    c.method("releaseAll", &TouchControlPanel::releaseAll);
}

}  // namespace duskfall
