#pragma once
// Text: a UI text widget: a string, its colour and font size. Headless it keeps state
// only; a window driver draws it in its RectTransform. Each change of the string made
// through `setText` is reported to the engine's UiEvents (the trace records them).

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace duskfall {

template <class T>
class ClassBuilder;

class Text : public Component {
public:
    static void describe(ClassBuilder<Text>& c);

    const std::string& text() const { return text_; }
    /// Sets the string; a different one is reported to UiEvents.
    void setText(std::string text);
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    /// Points.
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }

private:
    std::string text_;
    Color color_ = Color::black();
    int fontSize_ = 14;
};

}  // namespace duskfall
