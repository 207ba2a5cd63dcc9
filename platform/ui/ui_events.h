#pragma once
// UiEvents: what the UI widgets of one engine report to observers (the trace, tests):
// text changes of `Text` and `TextMesh` widgets and button clicks that fired. One list
// per engine, made on first use and kept for the engine's whole life; reach it with
// `UiEvents::of(engine)`.
//
// Only changes made through the widgets' setters are reported: the values a scene file
// writes while the scene is built are the widgets' starting state, not changes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace duskfall {

class Component;
class Engine;
class GameObject;

/// A widget's text was set to a different string.
struct TextChange {
    const Component* widget = nullptr;
    GameObject* object = nullptr;  ///< the widget's object
    std::string path;              ///< the widget object's path ("Canvas/Gold")
    std::string text;              ///< the new text
};

/// A button fired (it was interactable, active and enabled).
struct ButtonClick {
    const Component* button = nullptr;
    GameObject* object = nullptr;  ///< the button's object
    std::string path;              ///< the button object's path
};

class UiEvents {
public:
    using TextObserver = std::function<void(const TextChange&)>;
    using ClickObserver = std::function<void(const ButtonClick&)>;

    /// The engine's list.
    static UiEvents& of(Engine& engine);

    /// Identifies an observer for removal; 0 is never used.
    using ObserverId = std::uint64_t;

    /// Observers are told in the order they were added.
    ObserverId addTextObserver(TextObserver observer);
    ObserverId addClickObserver(ClickObserver observer);
    /// Removes an observer of either kind (one added during a report is told from the
    /// next report on; one removed during a report is not told again).
    void removeObserver(ObserverId id);

    /// Called by the widgets.
    void textChanged(const Component& widget, const std::string& text);
    void buttonClicked(const Component& button);

private:
    template <class F>
    struct Entry {
        ObserverId id;
        F call;
    };
    template <class F, class E>
    static void notify(const std::vector<Entry<F>>& observers, const E& event);

    std::vector<Entry<TextObserver>> textObservers_;
    std::vector<Entry<ClickObserver>> clickObservers_;
    ObserverId lastId_ = 0;
};

}  // namespace duskfall
