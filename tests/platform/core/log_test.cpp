// The log's switch: off, nothing is recorded or forwarded, while inspectors (muted
// sinks, switch observers) still hear of it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace duskfall {
namespace {

using ::testing::ElementsAre;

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
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    log.setEnabled(true);
    log.info("four");

    EXPECT_THAT(forwarded, ElementsAre("one", "four"));
    EXPECT_THAT(muted, ElementsAre("info two", "error three"));
    EXPECT_THAT(switches, ElementsAre("off", "on"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].text, "four");
}

}  // namespace
}  // namespace duskfall
