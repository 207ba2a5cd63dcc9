#pragma once
// WarmupText: the warm-up display the wave manager feeds. It never shows any text;
// it only carries the countdown value and the wave flags the manager writes, and a
// colour whose alpha the manager fades after the wave start.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Text;

class WarmupText : public Component {
public:
    /// Seconds left of the warm-up, as the wave manager last wrote it.
    float warmupTime = 0;
    /// The wave has begun (its start sound played).
    bool waveBegins = false;
    /// The previous wave is complete; cleared while the countdown runs.
    bool waveComplete = false;
    /// The running wave is a robot wave.
    bool robot = false;
    /// The display's colour; mirrored onto the text widget, if any.
    Color textColor = Color::white();
    /// The text widget on the display's object (taken at creation when not set).
    Ref<Text> guiTextComponent;

    /// Sets the colour of the display and of its text widget.
    void setColor(const Color& color);

    void awake() override;

    static void describe(ClassBuilder<WarmupText>& c);
};

}  // namespace duskfall
