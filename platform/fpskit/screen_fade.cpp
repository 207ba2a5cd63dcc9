/*
 * Steps an opacity along a real-time clock, copies it into the object's image and requests the
 * object's destruction at the end. `startFade` resets all progress.
 */
#include "platform/fpskit/screen_fade.h"

#include "platform/core/engine.h"
#include "platform/ui/image.h"

namespace duskfall {

void ScreenFade::startFade(const Color& color, float seconds, bool in) {
    fadeColor = color;
    fadeLength = std::max(0.0f, seconds);
    fadeIn = in;
    elapsed_ = 0;
    running_ = true;
    finished_ = false;
    alpha_ = fadeIn ? 1.0f : 0.0f;
    show();
}

void ScreenFade::update() {
    if (!running_) return;
    elapsed_ += time().unscaledDeltaTime();
    // A length of zero counts as complete, which avoids the division and ends the fade on the
    // first update. One second into a four-second fade in, t is 0.25 and the opacity 0.75.
    const float t = fadeLength > 0 ? clamp01(static_cast<float>(elapsed_ / fadeLength)) : 1.0f;
    alpha_ = fadeIn ? 1.0f - t : t;
    show();
    if (t < 1) return;
    running_ = false;
    finished_ = true;
    // The delay counts scaled time; a paused game keeps the covered screen until it resumes.
    destroy(&gameObject(), fadeIn ? 0.0 : holdTime);
}

void ScreenFade::show() {
    if (auto* image = getComponent<Image>()) {
        Color c = fadeColor;
        c.a = fadeColor.a * alpha_;
        image->setColor(c);
    }
}

void ScreenFade::describe(ClassBuilder<ScreenFade>& c) {
    c.field("fadeColor", &ScreenFade::fadeColor);
    c.field("fadeLength", &ScreenFade::fadeLength);
    c.field("fadeIn", &ScreenFade::fadeIn);
    c.field("holdTime", &ScreenFade::holdTime);
}

}  // namespace duskfall
