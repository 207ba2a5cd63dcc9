#pragma once
// TextMesh: text placed in the 3D world (score pop-ups, shop price labels): a string,
// its colour, the size of one character in world units and the font size. Headless it
// keeps state only. Changes of the string made through `setText` are reported to the
// engine's UiEvents, as for UI text.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace duskfall {

template <class T>
class ClassBuilder;

class TextMesh : public Component {
public:
    static void describe(ClassBuilder<TextMesh>& c);

    const std::string& text() const { return text_; }
    /// Sets the string; a different one is reported to UiEvents.
    void setText(std::string text);
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    /// World units per character.
    float characterSize() const { return characterSize_; }
    void setCharacterSize(float size) { characterSize_ = size; }
    /// Points; 0 takes the font's own size.
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }

private:
    std::string text_;
    Color color_ = Color::white();
    float characterSize_ = 1;
    int fontSize_ = 0;
};

}  // namespace duskfall
