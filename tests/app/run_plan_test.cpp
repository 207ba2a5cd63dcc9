// The run event a trace starts with: every run reads back as the same plan, and a run
// event someone damaged is refused with what is wrong, never read with undefined
// results.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "app/app_options.h"
#include "app/sim_run.h"
#include "platform/core/json.h"

namespace duskfall {
namespace {

using ::testing::HasSubstr;

// Goes through JSON text as a trace file does, so a number that loses digits when written or
// parsed is caught; handing over the Value itself would hide that.
Value throughText(const Value& v) { return parseJson(toJson(v)); }

TEST(RunPlan, EverySeedReadsBackExactly) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // The edges of number types: 2^53 + 1 is the first whole number a double cannot hold, 2^63 is
    // one more than a signed 64-bit integer holds, and the last is the largest seed.
    for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, (std::uint64_t{1} << 53) + 1,
                                     std::uint64_t{INT64_MAX}, std::uint64_t{1} << 63, kMax}) {
        RunPlan plan;
        plan.seed = seed;
        plan.frames = 5;
        // The first store is what the run starts from and is written into the event; the second
        // starts empty and receives what is read back.
        MemoryPreferenceStore initial, filled;
        const RunPlan back = RunPlan::fromValue(throughText(plan.toValue(initial)), filled);
        EXPECT_EQ(back.seed, seed);
        EXPECT_EQ(back.frames, 5);
    }
}

TEST(RunPlan, SetsAndTheStartingStoreReadBack) {
    RunPlan plan;
    plan.sets.push_back(parseSetOption("Level=9"));
    // The quotes make this value text although it is all digits, while the 9 above is a number.
    // The distinction has to survive the round trip.
    plan.sets.push_back(parseSetOption("beforeTime=\"123\""));
    MemoryPreferenceStore initial, filled;
    // The lowest int, written as a subtraction because 2147483648 alone does not fit an int.
    initial.setInt("Gold", -2147483647 - 1);
    initial.setString("name", "Ash");
    const RunPlan back = RunPlan::fromValue(throughText(plan.toValue(initial)), filled);
    ASSERT_EQ(back.sets.size(), 2u);
    EXPECT_EQ(back.sets[0].number, 9);
    EXPECT_EQ(back.sets[1].text, "123");
    EXPECT_EQ(filled.getInt("Gold"), -2147483647 - 1);
    EXPECT_EQ(filled.getString("name"), "Ash");
}

// One way to damage a run event: a single member is replaced and the rest stays valid.
struct Damage {
    const char* name;
    const char* member;
    const char* json;     ///< the member's damaged value
    const char* message;  ///< part of the error
};
// GoogleTest finds this by its name and prints the case name; otherwise it would dump the struct's
// bytes.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class DamagedRunEvent : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRunEvent, IsRefusedSayingWhat) {
    RunPlan plan;
    MemoryPreferenceStore initial, filled;
    // Starting from a plan that reads back correctly leaves the replaced member as the only
    // possible reason for the refusal.
    Value run = plan.toValue(initial);
    // Damaged values are given as JSON text, so one table can hold fractions, lists and numbers
    // such as 1e300, whose conversion to int would be undefined in C++.
    run.set(GetParam().member, parseJson(GetParam().json));
    try {
        RunPlan::fromValue(run, filled);
        FAIL() << "accepted";
    } catch (const CommandError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRunEvent,
    ::testing::Values(Damage{"frames_beyond_int", "frames", "1e300", "damaged frame count"},
                      Damage{"frames_fraction", "frames", "2.5", "damaged frame count"},
                      Damage{"frames_below_none", "frames", "-2", "damaged frame count"},
                      Damage{"seed_negative", "seed", "-1", "damaged seed"},
                      Damage{"seed_as_number", "seed", "1e300", "damaged seed"},
                      Damage{"seed_text", "seed", "\"lucky\"", "damaged seed"},
                      Damage{"seconds_negative", "seconds", "-3", "damaged length in seconds"},
                      Damage{"set_value_number", "set", R"([{"key": "Level", "value": 2.5}])", "damaged set entry"},
                      Damage{"set_value_bool", "set", R"([{"key": "Level", "value": true}])", "damaged set entry"},
                      Damage{"set_value_beyond_int", "set", R"([{"key": "Level", "value": 3000000000}])",
                             "damaged set entry \"Level\""},
                      Damage{"store_value_beyond_int", "store", R"({"Gold": 3000000000})",
                             "damaged store entry \"Gold\""},
                      Damage{"store_value_list", "store", R"({"Gold": [1]})", "damaged store entry \"Gold\""},
                      Damage{"scene_missing", "scene", "7", "has no scene"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace duskfall
