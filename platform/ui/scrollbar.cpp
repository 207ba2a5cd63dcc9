/*
 * Stores the bar's value in snapped form on setValue and snaps again on reading, since scene
 * fields and the silent setter store it raw.
 */
#include "platform/ui/scrollbar.h"

#include <cmath>

#include "platform/core/reflection.h"

namespace duskfall {

void Scrollbar::describe(ClassBuilder<Scrollbar>& c) {
    c.field("value", &Scrollbar::value_);
    c.field("size", &Scrollbar::size_);
    c.field("numberOfSteps", &Scrollbar::numberOfSteps_);
    c.field("interactable", &Scrollbar::interactable_);
    c.field("onValueChanged", &Scrollbar::onValueChanged_);
}

float Scrollbar::snapped(float raw) const {
    const float v = clamp01(raw);
    if (numberOfSteps_ < 2) return v;
    // Five steps leave four intervals: 0.3 becomes round(1.2) / 4 = 0.25.
    const float steps = static_cast<float>(numberOfSteps_ - 1);
    return std::round(v * steps) / steps;
}

float Scrollbar::value() const { return snapped(value_); }

void Scrollbar::setValue(float v) {
    const float before = value();
    value_ = snapped(v);
    if (value_ == before) return;
    // Listeners may set the value again or change the listener list, so this round uses copies of
    // both.
    const float now = value_;
    invokePersistentCalls(*this, onValueChanged_, MessageArg(now));
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener(now);
}

}  // namespace duskfall
