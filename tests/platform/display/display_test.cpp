// The display settings: what components set is kept (clamped to what a window can
// do), reported to observers on every set, and separate per engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/display/display.h"

namespace duskfall {
namespace {

TEST(DisplayTest, ANewEngineStartsUnlimitedWithVerticalSyncAndTheHighestLevel) {
    Engine engine;
    const Display& d = Display::of(engine);
    EXPECT_EQ(d.targetFrameRate(), -1);
    EXPECT_EQ(d.vSyncCount(), 1);
    EXPECT_EQ(d.sleepTimeout(), SleepTimeout::SystemSetting);
    // Levels are indexed from 0, so with three of them the highest is 2.
    EXPECT_EQ(d.qualityLevel(), static_cast<int>(Display::qualityLevels().size()) - 1);
    EXPECT_EQ(d.quality().name, "High");
}

TEST(DisplayTest, TheQualityTableRunsFromLowToHighAndGetsFinerEachStep) {
    const auto levels = Display::qualityLevels();
    // ASSERT ends the test on a wrong size, because the lines below index up to 2 and would read
    // past the end.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].name, "Low");
    EXPECT_EQ(levels[1].name, "Medium");
    EXPECT_EQ(levels[2].name, "High");
    EXPECT_FLOAT_EQ(levels[2].renderScale, 1.0f);
    // Starts at 1 because each level is compared with the one before it. The comparison is strict,
    // so two equal neighbours fail.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_GT(levels[i].renderScale, levels[i - 1].renderScale) << levels[i].name;
        EXPECT_GT(levels[i].roundSegments, levels[i - 1].roundSegments) << levels[i].name;
    }
    for (const QualityLevel& l : levels) {
        EXPECT_GT(l.renderScale, 0.0f);
        EXPECT_GE(l.roundSegments, 6);
    }
}

// One row of the table below. Lambdas without captures convert to plain function pointers, so
// setters and getters of different types fit one shape, with each result read as an int.
struct SetCase {
    const char* what;
    void (*set)(Display&);
    int (*read)(const Display&);
    int expected;
};

TEST(DisplayTest, ValuesAreKeptOrTakenAsTheNearestAllowed) {
    // Numbers beyond a limit go to the nearest end: vsync 9 becomes 4 and -3 becomes 0, quality 12
    // becomes 2. A sleep value that is no enumerator falls back to -2, while a frame rate of 1000
    // is kept as it is.
    const SetCase cases[] = {
        {"frame rate 1000", [](Display& d) { d.setTargetFrameRate(1000); },
         [](const Display& d) { return d.targetFrameRate(); }, 1000},
        {"frame rate 0", [](Display& d) { d.setTargetFrameRate(0); },
         [](const Display& d) { return d.targetFrameRate(); }, 0},
        {"vsync off", [](Display& d) { d.setVSyncCount(0); }, [](const Display& d) { return d.vSyncCount(); }, 0},
        {"vsync 4", [](Display& d) { d.setVSyncCount(4); }, [](const Display& d) { return d.vSyncCount(); }, 4},
        {"vsync 9", [](Display& d) { d.setVSyncCount(9); }, [](const Display& d) { return d.vSyncCount(); }, 4},
        {"vsync -3", [](Display& d) { d.setVSyncCount(-3); }, [](const Display& d) { return d.vSyncCount(); }, 0},
        {"never sleep", [](Display& d) { d.setSleepTimeout(SleepTimeout::NeverSleep); },
         [](const Display& d) { return static_cast<int>(d.sleepTimeout()); }, -1},
        {"sleep garbage", [](Display& d) { d.setSleepTimeout(static_cast<SleepTimeout>(7)); },
         [](const Display& d) { return static_cast<int>(d.sleepTimeout()); }, -2},
        {"quality 0", [](Display& d) { d.setQualityLevel(0); }, [](const Display& d) { return d.qualityLevel(); }, 0},
        {"quality 1", [](Display& d) { d.setQualityLevel(1, false); },
         [](const Display& d) { return d.qualityLevel(); }, 1},
        {"quality 12", [](Display& d) { d.setQualityLevel(12); }, [](const Display& d) { return d.qualityLevel(); }, 2},
        {"quality -1", [](Display& d) { d.setQualityLevel(-1); }, [](const Display& d) { return d.qualityLevel(); }, 0},
    };
    for (const SetCase& c : cases) {
        // A new engine for each row, so that a row can't pass on a value left by the one before.
        Engine engine;
        Display& d = Display::of(engine);
        c.set(d);
        EXPECT_EQ(c.read(d), c.expected) << c.what;
    }
}

TEST(DisplayTest, EverySetIsReportedWithTheValueInForceEvenWhenNothingChanges) {
    Engine engine;
    Display& d = Display::of(engine);
    std::vector<std::string> seen;
    d.addObserver([&](const DisplayChange& c) {
        // Turns each report into one line of text. The mark "cheap" is added when the setter was
        // told not to apply expensive changes.
        seen.push_back(std::string(c.setting) + "=" + std::to_string(c.value) +
                       (c.applyExpensiveChanges ? "" : " cheap"));
    });
    d.setTargetFrameRate(1000);
    // Sets the value already in force. It must still produce a report, so observers can't take a
    // call as proof of a change.
    d.setVSyncCount(1);  // already 1
    d.setSleepTimeout(SleepTimeout::NeverSleep);
    // Level 7 is reported as 2: observers get the value after clamping, not the one passed in.
    d.setQualityLevel(7, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"targetFrameRate=1000", "vSyncCount=1", "sleepTimeout=-1",
                                              "qualityLevel=2 cheap"}));
}

TEST(DisplayTest, AnObserverAddedDuringAReportHearsFromTheNextSet) {
    Engine engine;
    Display& d = Display::of(engine);
    int late = 0;
    // The vector-like growth matters here: a report that ran on to newly added entries would count
    // them at once, and one holding references into the list could lose them when it grows.
    d.addObserver([&](const DisplayChange&) {
        // Adding from inside a report grows the list being walked.
        for (int i = 0; i < 8; ++i) d.addObserver([&](const DisplayChange&) { ++late; });
    });
    // The first set calls just the outer observer, which adds eight more. They must not hear this
    // report, so late stays 0.
    d.setVSyncCount(0);
    EXPECT_EQ(late, 0);
    // Now the eight from the first report run, once each. The outer observer adds another eight,
    // which wait for a later set, so the count is 8 and not 16.
    d.setVSyncCount(1);
    EXPECT_EQ(late, 8);
}

TEST(DisplayTest, EachEngineHasItsOwnSettings) {
    Engine a, b;
    Display::of(a).setTargetFrameRate(30);
    Display::of(a).setQualityLevel(0);
    // Engine a was changed to 30 and level 0 before this, so b still giving its starting values
    // shows that nothing is shared.
    EXPECT_EQ(Display::of(b).targetFrameRate(), -1);
    EXPECT_EQ(Display::of(b).qualityLevel(), 2);
    EXPECT_EQ(Display::of(a).targetFrameRate(), 30);
}

}  // namespace
}  // namespace duskfall
