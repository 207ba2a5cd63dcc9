#pragma once
// Engine time. `time` and `deltaTime` are scaled by `timeScale` (0 pauses them);
// `unscaledTime` follows the driver's real frame time. Times are seconds, kept in
// double so that long runs do not drift.

#include <cstdint>

namespace duskfall {

/// Slack when comparing times: scaled time is a sum of frame steps, and a wait, invoke
/// or fixed step of exactly n steps must not miss its frame through rounding.
inline constexpr double kTimeEpsilon = 1e-7;

class Time {
public:
    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since the active scene was loaded.
    double timeSinceSceneLoad() const { return time_ - sceneLoadTime_; }
    double timeScale() const { return timeScale_; }
    /// Takes effect from the next frame. Negative values count as 0.
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    /// [Limit: > 0]
    void setFixedDeltaTime(double dt) {
        if (dt > 0) fixedDeltaTime_ = dt;
    }
    /// Frames completed so far: while a frame runs, that frame's number (from 0).
    std::uint64_t frameCount() const { return frameCount_; }
    /// True while a frame (`Engine::step`) runs; false between frames.
    bool inFrame() const { return inFrame_; }
    /// The number of the next frame to begin: `frameCount() + 1` during a frame,
    /// `frameCount()` between frames.
    std::uint64_t nextFrameNumber() const { return frameCount_ + (inFrame_ ? 1 : 0); }
    /// True while the fixed steps of a frame run (deltaTime reads the fixed step then).
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class Engine;
    double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
    double sceneLoadTime_ = 0;
    double timeScale_ = 1;
    double fixedDeltaTime_ = 0.02;
    double fixedAccumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    bool inFrame_ = false;
};

}  // namespace duskfall
