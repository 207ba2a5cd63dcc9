/*
 * Names the four fields for reflection and stores a new string before reporting it, so an observer
 * that reads the widget back finds the text it was told.
 */
#include "platform/ui/text_mesh.h"

#include "platform/core/reflection.h"
#include "platform/ui/ui_events.h"

namespace duskfall {

void TextMesh::describe(ClassBuilder<TextMesh>& c) {
    c.field("text", &TextMesh::text_);
    c.field("color", &TextMesh::color_);
    c.field("characterSize", &TextMesh::characterSize_);
    c.field("fontSize", &TextMesh::fontSize_);
}

void TextMesh::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    UiEvents::of(engine()).textChanged(*this, text_);
}

}  // namespace duskfall
