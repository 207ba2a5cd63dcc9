// The log's switch: off, nothing is recorded or forwarded, while inspectors (muted
// sinks, switch observers) still hear of it. Its history is bounded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"

namespace duskfall {
namespace {

using ::testing::ElementsAre;

// Drives a Log directly, without an engine, and watches it through callbacks that fill local
// vectors or a counter. One test switches the log off and on again and checks which lines reach
// the sinks, the muted sinks and the stored history. The other writes far more lines than are kept
// and checks both ends of what is left.
TEST(LogSwitch, OffTheLinesGoToInspectorsOnly) {
    Log log;
    std::vector<std::string> forwarded, muted, switches;
    log.addSink([&](const LogLine& l) { forwarded.push_back(l.text); });
    log.addMutedSink([&](const LogLine& l) { muted.push_back(std::string(logLevelName(l.level)) + " " + l.text); });
    log.addSwitchObserver([&](bool on) { switches.push_back(on ? "on" : "off"); });

    log.info("one");
    log.setEnabled(false);
    log.setEnabled(false);  // already off: nobody is told again
    log.info("two");
    log.error("three");
    EXPECT_FALSE(log.contains("two"));
    // Errors written while the log is off are not counted either.
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    log.setEnabled(true);
    log.info("four");

    EXPECT_THAT(forwarded, ElementsAre("one", "four"));
    EXPECT_THAT(muted, ElementsAre("info two", "error three"));
    EXPECT_THAT(switches, ElementsAre("off", "on"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].text, "four");
}

TEST(LogHistory, ALongRunKeepsItsRecentLinesAndForwardsEveryOne) {
    Log log;
    std::size_t forwarded = 0;
    log.addSink([&](const LogLine&) { ++forwarded; });
    // Several times the limit, plus a few so that the run does not end on a multiple of it.
    const std::size_t written = Log::kKeptLines * 5 + 7;
    for (std::size_t i = 0; i < written; ++i) log.info("line " + std::to_string(i));
    EXPECT_EQ(forwarded, written);
    EXPECT_LE(log.lines().size(), Log::kKeptLines);
    EXPECT_GE(log.lines().size(), Log::kKeptLines / 2);
    EXPECT_EQ(log.lines().back().text, "line " + std::to_string(written - 1));
    EXPECT_TRUE(log.contains("line " + std::to_string(written - Log::kKeptLines / 2)));
}

}  // namespace
}  // namespace duskfall
