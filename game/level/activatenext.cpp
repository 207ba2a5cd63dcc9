/*
 * Starts a delayed unlock of the Button each time the object is enabled.
 */
#include "game/level/activatenext.h"

#include "platform/ui/button.h"

namespace duskfall {

namespace {

constexpr double delaySeconds = 1;

}  // namespace

void activatenext::onEnable() { startRoutine("delayactivate"); }

Routine activatenext::delayactivate() {
    co_await wait(delaySeconds);
    // Looked up after the wait; an object without a Button is left alone.
    if (auto* button = getComponent<Button>()) button->setInteractable(true);
}

void activatenext::describe(ClassBuilder<activatenext>& c) { c.method("delayactivate", &activatenext::delayactivate); }

}  // namespace duskfall
