#include "platform/ui/button.h"

#include "platform/core/reflection.h"
#include "platform/ui/ui_events.h"

namespace duskfall {

void Button::describe(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable_);
    c.field("onClick", &Button::onClick_);
}

bool Button::click() {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    UiEvents::of(engine()).buttonClicked(*this);
    invokePersistentCalls(*this, onClick_);
    // A listener may add or remove listeners: run the ones there were at the click.
    // (A destroyed button stays readable until the end of the frame.)
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener();
    return true;
}

}  // namespace duskfall
