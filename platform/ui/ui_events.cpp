#include "platform/ui/ui_events.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace duskfall {

UiEvents& UiEvents::of(Engine& engine) { return engine.processState<UiEvents>(); }

UiEvents::ObserverId UiEvents::addTextObserver(TextObserver observer) {
    textObservers_.push_back({++lastId_, std::move(observer)});
    return lastId_;
}

UiEvents::ObserverId UiEvents::addClickObserver(ClickObserver observer) {
    clickObservers_.push_back({++lastId_, std::move(observer)});
    return lastId_;
}

void UiEvents::removeObserver(ObserverId id) {
    std::erase_if(textObservers_, [id](const auto& e) { return e.id == id; });
    std::erase_if(clickObservers_, [id](const auto& e) { return e.id == id; });
}

template <class F, class E>
void UiEvents::notify(const std::vector<Entry<F>>& observers, const E& event) {
    // An observer may add or remove observers (or set another text): work from a copy
    // of the list, and skip entries removed meanwhile.
    const std::vector<Entry<F>> snapshot = observers;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& entry : snapshot) {
        const bool stillThere =
            std::any_of(observers.begin(), observers.end(), [&](const auto& e) { return e.id == entry.id; });
        if (stillThere) entry.call(event);
    }
}

void UiEvents::textChanged(const Component& widget, const std::string& text) {
    if (textObservers_.empty()) return;
    const TextChange change{&widget, &widget.gameObject(), widget.gameObject().transform().path(), text};
    notify(textObservers_, change);
}

void UiEvents::buttonClicked(const Component& button) {
    if (clickObservers_.empty()) return;
    const ButtonClick click{&button, &button.gameObject(), button.gameObject().transform().path()};
    notify(clickObservers_, click);
}

}  // namespace duskfall
