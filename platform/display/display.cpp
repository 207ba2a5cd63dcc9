#include "platform/display/display.h"

#include <algorithm>
#include <array>

#include "platform/core/engine.h"

namespace duskfall {

namespace {

constexpr std::array<QualityLevel, 3> kLevels = {{
    {"Low", 0.5f, 8},
    {"Medium", 0.75f, 12},
    {"High", 1.0f, 16},
}};

}  // namespace

Display& Display::of(Engine& engine) { return engine.processState<Display>(); }

std::span<const QualityLevel> Display::qualityLevels() { return kLevels; }

void Display::setTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = framesPerSecond;
    tell({"targetFrameRate", targetFrameRate_});
}

void Display::setVSyncCount(int count) {
    vSyncCount_ = std::clamp(count, 0, 4);
    tell({"vSyncCount", vSyncCount_});
}

void Display::setSleepTimeout(SleepTimeout timeout) {
    sleepTimeout_ = timeout == SleepTimeout::NeverSleep ? SleepTimeout::NeverSleep : SleepTimeout::SystemSetting;
    tell({"sleepTimeout", static_cast<int>(sleepTimeout_)});
}

void Display::setQualityLevel(int level, bool applyExpensiveChanges) {
    qualityLevel_ = std::clamp(level, 0, static_cast<int>(kLevels.size()) - 1);
    tell({"qualityLevel", qualityLevel_, applyExpensiveChanges});
}

void Display::tell(const DisplayChange& change) const {
    // An observer may add another, which hears from the next set on: walk the ones
    // there now by index, each through a copy, as the list may grow under the call.
    const std::size_t n = observers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Observer call = observers_[i];
        call(change);
    }
}

}  // namespace duskfall
