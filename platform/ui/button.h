#pragma once
// Button: a UI button. A click fires when the button is interactable and active and
// enabled; it then runs the calls bound in the scene file (`onClick`, see
// persistent_call.h), in order, then the listeners added in code, in the order they were
// added. A click on a button that is not interactable, disabled or on an inactive
// object does nothing. Input (a touch, a mouse press) is the window driver's or the
// touch kit's; they and tests call `click()`.
//
//   { "type": "Button", "fields": { "interactable": false,
//       "onClick": [ { "target": "ResultPanel", "method": "NextLevel" } ] } }

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/persistent_call.h"

namespace duskfall {

template <class T>
class ClassBuilder;

class Button : public Component {
public:
    static void describe(ClassBuilder<Button>& c);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    /// The calls bound in the scene file.
    const std::vector<PersistentCall>& onClick() const { return onClick_; }
    void addPersistentCall(PersistentCall call) { onClick_.push_back(std::move(call)); }
    /// A listener added in code; runs after the scene's calls.
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    /// How many listeners code has added.
    std::size_t listenerCount() const { return listeners_.size(); }
    /// Removes the listeners added in code (the scene's calls stay, as engines do).
    void removeAllListeners() { listeners_.clear(); }

    /// A press and release on the button. True when it fired.
    bool click();

private:
    bool interactable_ = true;
    std::vector<PersistentCall> onClick_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace duskfall
