#pragma once
// Display: the frame and screen settings of one engine, as components set them and
// the desktop window obeys them. Headless runs keep them and report every change to
// observers (the run trace records them); nothing headless depends on them.
//
//   Display& d = Display::of(engine());
//   d.setTargetFrameRate(1000);                    // the title screen's start-up
//   d.setVSyncCount(1);                            // one frame per vertical blank
//   d.setSleepTimeout(SleepTimeout::NeverSleep);
//   d.setQualityLevel(0, true);                    // the pause menu's "Low"
//
// What the window does with them:
//  - vSyncCount 1..4: presents one frame every N vertical blanks; the target frame
//    rate is then ignored, as vertical sync decides the pace.
//  - vSyncCount 0: no vertical sync; the window waits between frames so that at most
//    `targetFrameRate` frames a second are drawn. A target of 0 or less means "as fast
//    as the machine goes" (the desktop default, -1).
//  - sleepTimeout NeverSleep keeps the screen saver off while the window is open;
//    SystemSetting leaves it to the desktop.
//  - qualityLevel picks a row of `qualityLevels()`: the share of the window's pixels
//    the 3D view is drawn at (then scaled up) and how finely round shapes are built.
//    The UI is always drawn at the window's full resolution.
// The simulation never changes with any of these: the game steps at its fixed rate
// whatever the window draws (see DesktopWindow).
//
// Per-engine state (Engine::processState), reached with `Display::of(engine)`. A new
// engine starts at frame rate -1, vertical sync 1, SystemSetting, the highest level.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace duskfall {

class Engine;

/// How long the screen may stay on without input. The values are the ones engines
/// of this kind give these two settings.
enum class SleepTimeout { NeverSleep = -1, SystemSetting = -2 };

/// One row of the quality table.
struct QualityLevel {
    std::string_view name;
    /// Fraction of the window's width and height the 3D view is drawn at. [Limit: 0..1]
    float renderScale = 1;
    /// Segments around a sphere or capsule. [Limit: >= 6]
    int roundSegments = 16;
};

/// A setting was set: its name ("targetFrameRate", "vSyncCount", "sleepTimeout",
/// "qualityLevel") and the value now in force. `applyExpensiveChanges` is meaningful
/// for "qualityLevel" only.
struct DisplayChange {
    std::string_view setting;
    int value = 0;
    bool applyExpensiveChanges = true;
};

class Display {
public:
    using Observer = std::function<void(const DisplayChange&)>;

    /// The settings of `engine`.
    static Display& of(Engine& engine);

    /// "Low", "Medium", "High": the quality levels, lowest first.
    static std::span<const QualityLevel> qualityLevels();

    /// Frames a second the window aims for without vertical sync; 0 or less: no limit.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int framesPerSecond);

    /// 0: vertical sync off; 1..4: vertical blanks per presented frame. Values
    /// outside 0..4 are taken as the nearest of them.
    int vSyncCount() const { return vSyncCount_; }
    void setVSyncCount(int count);

    SleepTimeout sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(SleepTimeout timeout);

    /// Index into qualityLevels(). A level outside the table is taken as the nearest.
    /// `applyExpensiveChanges` is recorded; the window has no change costly enough to
    /// put off, so it applies every level at once either way.
    int qualityLevel() const { return qualityLevel_; }
    void setQualityLevel(int level, bool applyExpensiveChanges = true);
    const QualityLevel& quality() const { return qualityLevels()[static_cast<std::size_t>(qualityLevel_)]; }

    /// Told of every set, in the order observers were added, also when the value
    /// does not change (a component setting a value is what the trace shows). One
    /// added during a report hears from the next set on.
    void addObserver(Observer observer) { observers_.push_back(std::move(observer)); }

private:
    void tell(const DisplayChange& change) const;

    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
    SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
    int qualityLevel_ = 2;
    std::vector<Observer> observers_;
};

}  // namespace duskfall
