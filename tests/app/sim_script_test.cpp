// Scripts of timed actions and the numbers sim reads from text: what is accepted and
// what each bad line says.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/app_options.h"
#include "app/sim_run.h"
#include "app/sim_script.h"

namespace duskfall {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Feeds small texts to the four readers behind sim's command line and compares what they accept
// with fixed answers. parseScript turns a whole script into actions sorted for playing, or throws
// a ScriptError naming the file and line. parseSeconds and parseSeed report a bad number as an
// empty optional, while checkUntil returns nothing and throws CommandError. The tests share no
// state, so they can run in any order.
TEST(SimScript, ActionsAreOrderedByTimeAndEqualTimesKeepFileOrder) {
    const auto actions = parseScript(
        "at 2 tap fire\n"
        "# a comment\n"
        "at 1e0 set Level 4\n"
        "at 0.5 hold fire 0.25\n"
        "at 1 click \"HUD/Win/Next Button\"\n");
    std::vector<std::string> order;
    order.reserve(actions.size());
    for (const auto& a : actions) order.push_back(std::to_string(a.line) + ":" + a.verb);
    EXPECT_THAT(order, ElementsAre("4:hold", "3:set", "5:click", "1:tap"));
    EXPECT_DOUBLE_EQ(actions[0].duration, 0.25);
    // The quotes are dropped but the space inside them stays part of the target.
    EXPECT_EQ(actions[2].target, "HUD/Win/Next Button");
}

struct BadLine {
    const char* name;
    const char* line;
    const char* message;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class BadScriptLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptLine, IsRefusedNamingTheLine) {
    const std::string script = std::string("at 0 tap use\n") + GetParam().line + "\nat 9 tap use\n";
    try {
        parseScript(script, "s.txt");
        FAIL() << "accepted";
    } catch (const ScriptError& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("s.txt:2: "));
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadScriptLine,
                         ::testing::Values(
                             // A time that is not a number would break the ordering: later actions never ran.
                             BadLine{"time_nan", "at nan tap fire",
                                     "expected a time in seconds (a number >= 0), got \"nan\""},
                             BadLine{"time_infinite", "at inf tap fire", "got \"inf\""},
                             BadLine{"time_negative", "at -1 tap fire", "got \"-1\""},
                             BadLine{"time_with_tail", "at 2xyz tap fire", "got \"2xyz\""},
                             BadLine{"hold_nan", "at 1 hold fire nan", "expected a hold time in seconds"},
                             BadLine{"set_beyond_int", "at 1 set Level 3000000000", "not a 32-bit integer"},
                             BadLine{"unclosed_quote", "at 1 click \"HUD", "unclosed quote"},
                             BadLine{"unknown_verb", "at 1 dance", "unknown action"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The whole text has to be the number: a tail or a leading space refuses it, and 1e400 is beyond
// the range of a double.
TEST(SimNumbers, SecondsAreFiniteAndNotNegative) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"0", 0.0},
                 {"1.5", 1.5},
                 {"2e3", 2000.0},
                 {"nan", std::nullopt},
                 {"inf", std::nullopt},
                 {"-5", std::nullopt},
                 {"2xyz", std::nullopt},
                 {"", std::nullopt},
                 {" 1", std::nullopt},
                 {"1e400", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseSeconds(c.text), c.value) << c.text;
}

// 18446744073709551615 is 2^64 - 1, the largest seed. One more must give no value instead of
// wrapping to 0.
TEST(SimNumbers, SeedsAreWholeNumbersOfSixtyFourBitsNeverWrapped) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> value;
    } cases[] = {{"0", 0u},
                 {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
                 {"18446744073709551616", std::nullopt},
                 {"-1", std::nullopt},
                 {"+1", std::nullopt},
                 {"1.0", std::nullopt},
                 {"", std::nullopt},
                 {"0x10", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseSeed(c.text), c.value) << c.text;
}

TEST(SimNumbers, StopConditionsAreCheckedWhole) {
    for (const char* ok : {"", "result", "scene:House", "seconds:2.5"}) EXPECT_NO_THROW(checkUntil(ok)) << ok;
    // The number after "seconds:" follows the same rules as a script's time.
    for (const char* bad : {"seconds:2xyz", "seconds:nan", "seconds:-5", "seconds:", "scene:", "later"})
        EXPECT_THROW(checkUntil(bad), CommandError) << bad;
}

}  // namespace
}  // namespace duskfall
