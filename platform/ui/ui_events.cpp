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
    if (id == 0) return;
    if (reporting_ > 0) {
        for (auto& e : textObservers_)
            if (e.id == id) e.id = 0;
        for (auto& e : clickObservers_)
            if (e.id == id) e.id = 0;
        removedWhileReporting_ = true;
        return;
    }
    std::erase_if(textObservers_, [id](const auto& e) { return e.id == id; });
    std::erase_if(clickObservers_, [id](const auto& e) { return e.id == id; });
}

void UiEvents::compact() {
    if (reporting_ > 0 || !removedWhileReporting_) return;
    std::erase_if(textObservers_, [](const auto& e) { return e.id == 0; });
    std::erase_if(clickObservers_, [](const auto& e) { return e.id == 0; });
    removedWhileReporting_ = false;
}

template <class F, class E>
void UiEvents::notify(std::vector<Entry<F>>& observers, const E& event) {
    // Only the observers there when the report starts are told; one added meanwhile is
    // told from the next report on, one removed meanwhile is not told again. The call
    // runs on a copy of its function, as an observer that adds another may move the
    // list (a small function copies without allocating).
    const std::size_t count = observers.size();
    ++reporting_;
    for (std::size_t i = 0; i < count; ++i) {
        if (observers[i].id == 0) continue;
        const F call = observers[i].call;  // NOLINT(performance-unnecessary-copy-initialization)
        call(event);
    }
    --reporting_;
    compact();
}

void UiEvents::textChanged(const Component& widget, const std::string& text) {
    if (textObservers_.empty()) return;
    const TextChange change{&widget, &widget.gameObject(), text};
    notify(textObservers_, change);
}

void UiEvents::buttonClicked(const Component& button) {
    if (clickObservers_.empty()) return;
    const ButtonClick click{&button, &button.gameObject()};
    notify(clickObservers_, click);
}

std::string TextChange::path() const { return object ? object->transform().path() : std::string(); }

std::string ButtonClick::path() const { return object ? object->transform().path() : std::string(); }

}  // namespace duskfall
