/*
 * Switches the panel's own object on and off through three operations.
 */
#include "platform/ui/panel_switch.h"

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"

namespace duskfall {

void PanelSwitch::Show() { gameObject().setActive(true); }
void PanelSwitch::Hide() { gameObject().setActive(false); }
void PanelSwitch::Toggle() { gameObject().setActive(!gameObject().activeSelf()); }

void PanelSwitch::describe(ClassBuilder<PanelSwitch>& c) {
    // Button calls look methods up by these names, so scene files depend on the exact spelling.
    c.method("Show", &PanelSwitch::Show);
    c.method("Hide", &PanelSwitch::Hide);
    c.method("Toggle", &PanelSwitch::Toggle);
}

}  // namespace duskfall
