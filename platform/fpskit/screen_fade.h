#pragma once
// ScreenFade: a full-screen colour fade, on a copy of the fade template. `startFade`
// sets the colour, the length and the direction: fading in goes from the colour to
// clear, fading out from clear to the colour. The fade runs in real time (it must
// finish while the game is paused or slowed) and writes its alpha into the UI image on
// the same object, if any. When done it removes its object: at once after a fade in,
// `holdTime` seconds later after a fade out (the screen stays covered meanwhile).

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace duskfall {

class ScreenFade : public Component {
public:
    Color fadeColor = Color::black();
    /// Seconds. [Limit: >= 0]
    float fadeLength = 1;
    bool fadeIn = true;
    /// Seconds a finished fade out stays before the object goes.
    float holdTime = 1;

    /// Starts (or restarts) the fade.
    void startFade(const Color& color, float seconds, bool in);
    /// Opacity now, 0..1.
    float alpha() const { return alpha_; }
    bool finished() const { return finished_; }

    void update() override;

    static void describe(ClassBuilder<ScreenFade>& c);

private:
    void show();
    double elapsed_ = 0;
    float alpha_ = 0;
    bool running_ = false;
    bool finished_ = false;
};

}  // namespace duskfall
