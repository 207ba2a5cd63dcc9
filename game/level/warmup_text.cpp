/*
 * Carries values written from outside and keeps its colour in step with an optional text widget.
 */
#include "game/level/warmup_text.h"

#include "platform/ui/text.h"

namespace duskfall {

void WarmupText::awake() {
    // A widget already set in the scene data is kept.
    if (!guiTextComponent) guiTextComponent = getComponent<Text>();
    // The display never shows words; it only carries the wave manager's values.
    if (guiTextComponent) {
        guiTextComponent->setText("");
        // The widget's own colour replaces the default white, so the field matches the widget
        // before setColor() is first called.
        textColor = guiTextComponent->color();
    }
}

void WarmupText::setColor(const Color& color) {
    textColor = color;
    if (guiTextComponent) guiTextComponent->setColor(color);
}

void WarmupText::describe(ClassBuilder<WarmupText>& c) {
    c.field("warmupTime", &WarmupText::warmupTime);
    c.field("waveBegins", &WarmupText::waveBegins);
    c.field("waveComplete", &WarmupText::waveComplete);
    c.field("robot", &WarmupText::robot);
    c.field("textColor", &WarmupText::textColor);
    c.field("guiTextComponent", &WarmupText::guiTextComponent);
}

}  // namespace duskfall
