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
    std::string text;              ///< the new text

    /// The widget object's path ("Canvas/Gold"), built when asked for: most reports
    /// go to observers that do not read it.
    std::string path() const;
};

/// A button fired (it was interactable, active and enabled).
struct ButtonClick {
    const Component* button = nullptr;
    GameObject* object = nullptr;  ///< the button's object

    /// The button object's path.
    std::string path() const;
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
    void notify(std::vector<Entry<F>>& observers, const E& event);
    /// Drops the entries removed during reports, once no report runs.
    void compact();

    std::vector<Entry<TextObserver>> textObservers_;
    std::vector<Entry<ClickObserver>> clickObservers_;
    ObserverId lastId_ = 0;
    /// Reports running (an observer may set another text); while one runs, a removed
    /// observer's entry is only marked (id 0), so the walk's indices stay valid.
    int reporting_ = 0;
    bool removedWhileReporting_ = false;
};

}  // namespace duskfall
