/*
 * Asks the host on each enabling whether the element may stay, hides it on the agreed answer and
 * wires the click once.
 */
#include "game/host/service_button.h"

#include "platform/core/engine.h"
#include "platform/host/host.h"
#include "platform/ui/button.h"

namespace duskfall {

bool hideWhenHostSays(Component& element, const std::string& value) {
    // The match is exact, so "0" or "-10" leaves the object visible.
    if (value != kHostHides) return false;
    element.engine().log().info("隐藏" + element.gameObject().name());
    element.gameObject().setActive(false);
    return true;
}

void ServiceButton::onEnable() {
    const HostNames names = hostNames();
    Host::of(engine()).call(names.ask, {gameObject().name(), names.reply, TestValue});
    if (FirstEnable) return;
    // Set before the Button is looked up, so an object without one is not tried again.
    FirstEnable = true;
    Button* button = getComponent<Button>();
    if (!button) return;
    // The button may outlive this component (a component can be removed alone).
    button->addListener([self = Ref<ServiceButton>(this)] {
        if (self) self->clicked();
    });
}

void ServiceButton::describe(ClassBuilder<ServiceButton>& c) {
    c.field("TestValue", &ServiceButton::TestValue);
    c.field("FirstEnable", &ServiceButton::FirstEnable);
}

}  // namespace duskfall
