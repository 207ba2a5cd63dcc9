#include "platform/window/frame_pacer.h"

#include <algorithm>

namespace duskfall {

FramePacer::FramePacer(double stepSeconds, int maxStepsPerDraw)
    : step_(stepSeconds > 0 ? stepSeconds : 1.0 / 60), maxSteps_(std::max(1, maxStepsPerDraw)) {}

void FramePacer::advance(double realSeconds) {
    if (realSeconds > 0) accumulated_ += realSeconds;
    // More than the steps of one drawing can cover is dropped: the game slows down
    // instead of spiralling.
    accumulated_ = std::min(accumulated_, step_ * (maxSteps_ + 1));
}

bool FramePacer::stepDue() const { return accumulated_ + 1e-9 >= step_ && stepsSinceDraw_ < maxSteps_; }

void FramePacer::stepTaken() {
    accumulated_ = std::max(0.0, accumulated_ - step_);
    ++stepsSinceDraw_;
}

void FramePacer::drawn() { stepsSinceDraw_ = 0; }

double FramePacer::alpha() const { return std::clamp(accumulated_ / step_, 0.0, 1.0); }

double FramePacer::waitAfterDraw(double drawSeconds, int framesPerSecond) {
    if (framesPerSecond <= 0) return 0;
    return std::max(0.0, 1.0 / framesPerSecond - drawSeconds);
}

}  // namespace duskfall
