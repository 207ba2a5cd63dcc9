/*
 * Binds the widget's three fields to names for reflection. Setting an equal string returns early,
 * so observers hear of real changes only.
 */
#include "platform/ui/text.h"

#include "platform/core/reflection.h"
#include "platform/ui/ui_events.h"

namespace duskfall {

void Text::describe(ClassBuilder<Text>& c) {
    c.field("text", &Text::text_);
    c.field("color", &Text::color_);
    c.field("fontSize", &Text::fontSize_);
}

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    UiEvents::of(engine()).textChanged(*this, text_);
}

}  // namespace duskfall
