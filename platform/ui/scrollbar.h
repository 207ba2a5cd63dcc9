#pragma once
// Scrollbar: a UI scroll bar: a value 0..1 (the scroll position), the handle's size as
// a fraction of the bar, and an optional number of steps the value snaps to. Changing
// the value runs the scene's `onValueChanged` calls (a call without an argument of its
// own receives the new value as a float), then the listeners added in code.
//
// The value is always read clamped to 0..1 and, with two or more steps, snapped to the
// nearest step (steps at 0, 1/(n-1), ..., 1).

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/persistent_call.h"

namespace duskfall {

template <class T>
class ClassBuilder;

class Scrollbar : public Component {
public:
    static void describe(ClassBuilder<Scrollbar>& c);

    /// Scroll position 0..1.
    float value() const;
    /// Sets the value; a change runs onValueChanged.
    void setValue(float value);
    /// Sets the value without telling anyone.
    void setValueWithoutNotify(float value) { value_ = value; }
    /// Handle size as a fraction of the bar, 0..1.
    float size() const { return clamp01(size_); }
    void setSize(float size) { size_ = clamp01(size); }
    /// 0 or 1: continuous; otherwise the number of positions the value snaps to.
    int numberOfSteps() const { return numberOfSteps_; }
    void setNumberOfSteps(int steps) { numberOfSteps_ = steps < 0 ? 0 : steps; }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    const std::vector<PersistentCall>& onValueChanged() const { return onValueChanged_; }
    void addListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }

private:
    float snapped(float raw) const;

    float value_ = 0;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
    bool interactable_ = true;
    std::vector<PersistentCall> onValueChanged_;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace duskfall
