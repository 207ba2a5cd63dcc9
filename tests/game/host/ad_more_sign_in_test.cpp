// The sign-in calendar of the incentive canvas: a week of claims with the clock
// moved a day at a time, new cycles, skipped days, month and year ends, and the
// calendar popping up once per process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/host/incentive_fixture.h"

namespace duskfall {
namespace {

using test::beijing;
using test::IncentiveRun;

struct SignIn : ::testing::Test {
    // Plays the part of the device's saved data: each launch shares it, so what one run stores the
    // next one finds. Tests with several cases replace it to start each case from nothing.
    std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
    std::uint64_t seed = 7;
    // Each call stands for a new process at the given time, with its own seed but the same store.
    IncentiveRun launch(std::int64_t utcMillis) { return IncentiveRun(store, utcMillis, seed++); }
};

TEST_F(SignIn, AWeekOfClaimsPaysTheDayCoinsAndTheNextDayStartsANewCycle) {
    const int dayCoins[] = {5, 10, 15, 20, 25, 30, 35, 5, 10};  // the eighth day is day 1 again
    int coins = 0;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("day " + std::to_string(i + 1));
        // One launch per day. The run ends with the loop body, so the next day knows only what
        // reached the store.
        IncentiveRun run = launch(beijing(2024, 6, 10 + i));
        EXPECT_TRUE(run.shown("签到"));
        EXPECT_TRUE(run.w().logged("isNewDay"));
        // The slot wraps after seven: i = 6 offers day 7, and i = 7 offers day 1 again with no
        // marks left.
        EXPECT_EQ(run.highlightedDay(), i % 7 + 1);
        EXPECT_EQ(run.claimedMarks(), i % 7) << "the days already signed in this cycle";
        ASSERT_TRUE(run.claim());
        coins += dayCoins[i];
        EXPECT_EQ(run.coins(), coins);
        // The count stays at 7 after the last claim of a cycle; it goes back to the start only
        // when the next day's launch finds it full.
        EXPECT_EQ(run.w().getInt(keys::WEEK), i % 7 + 1);
        // Only the day of the month is stored, 10 for June 10, which is what later launches
        // compare with.
        EXPECT_EQ(run.w().getInt(keys::DAY), 10 + i);
        EXPECT_EQ(run.claimedMarks(), i % 7 + 1);
        EXPECT_EQ(run.text("主页/金币/Value"), std::to_string(coins));
        EXPECT_TRUE(run.shown("签到/签到成功"));
        EXPECT_FALSE(run.shown("签到/领取"));
        EXPECT_FALSE(run.shown("签到/主签到/Day" + std::to_string(i % 7 + 1) + "/guang"));
        // One claim a day: the buttons are gone with the choice.
        EXPECT_FALSE(run.claim());
        EXPECT_EQ(run.coins(), coins);
    }
}

TEST_F(SignIn, TheDoubleClaimPaysTwiceTheDay) {
    const struct {
        int week;  // days signed before
        // Twice the coins of the day after the signed ones: with 3 signed the fourth day is due,
        // so 2 * 20 = 40.
        int paid;
    } cases[] = {{0, 10}, {3, 40}, {6, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.week);
        store = std::make_shared<MemoryPreferenceStore>();
        store->setInt(std::string(keys::WEEK), c.week);
        // Any day other than today's 10 makes the launch count as a new day, so that there is
        // something to claim.
        store->setInt(std::string(keys::DAY), 9);
        IncentiveRun run = launch(beijing(2024, 6, 10));
        ASSERT_TRUE(run.claim(true));
        EXPECT_EQ(run.coins(), c.paid);
        EXPECT_EQ(run.w().getInt(keys::WEEK), c.week + 1);
    }
}

TEST_F(SignIn, TheDayIsJudgedByTheDayOfTheMonthInTheDevicesZone) {
    struct Case {
        const char* what;
        // The first claim is the fourth of the cycle and raises the count to 4, so a new day
        // afterwards offers slot 5.
        std::int64_t signedAt;  // a claim made then, with "WEEK" = 3 before it
        std::int64_t openedAt;
        bool newDay;
        int highlighted;  // the slot offered when new
    } cases[] = {
        {"the next day", beijing(2024, 6, 10), beijing(2024, 6, 11), true, 5},
        {"later the same day", beijing(2024, 6, 10, 0, 5), beijing(2024, 6, 10, 23, 59), false, 0},
        {"days skipped keep the cycle", beijing(2024, 6, 10), beijing(2024, 6, 14), true, 5},
        {"month end", beijing(2024, 1, 31, 22), beijing(2024, 2, 1, 7), true, 5},
        {"leap day", beijing(2024, 2, 28), beijing(2024, 2, 29), true, 5},
        {"year end", beijing(2024, 12, 31, 23, 30), beijing(2025, 1, 1, 0, 10), true, 5},
        {"the same day of the next month counts as signed", beijing(2024, 5, 5), beijing(2024, 6, 5), false, 0},
        {"the same day of the next year too", beijing(2024, 12, 31), beijing(2025, 12, 31), false, 0},
        // 17:00 UTC is 01:00 the next day in Beijing.
        {"midnight in the device's zone, not in UTC", beijing(2024, 6, 10, 23), beijing(2024, 6, 11, 1), true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store = std::make_shared<MemoryPreferenceStore>();
        store->setInt(std::string(keys::WEEK), 3);
        {
            // The inner block ends the first process before the second one opens the same store.
            IncentiveRun first = launch(c.signedAt);
            ASSERT_TRUE(first.claim());
        }
        // Taken after the first claim, so the check at the end sees only what the second launch
        // pays.
        const int coins = store->getInt(std::string(keys::Coin));
        IncentiveRun run = launch(c.openedAt);
        EXPECT_EQ(run.w().logged("isNewDay"), c.newDay);
        // The two log lines exclude each other: a launch reports either a new day or an old one.
        EXPECT_EQ(run.w().logged("oldDay"), !c.newDay);
        EXPECT_EQ(run.highlightedDay(), c.highlighted);
        EXPECT_EQ(run.claimedMarks(), 4);
        EXPECT_EQ(run.claim(), c.newDay);
        // The fifth day is worth 25 coins. On a day already signed the claim fails and the coins
        // stay as they were.
        EXPECT_EQ(run.coins(), coins + (c.newDay ? 25 : 0));
    }
}

TEST_F(SignIn, ACountOutsideTheCycleStartsANewOne) {
    for (int week : {7, 12, -3}) {
        SCOPED_TRACE(week);
        store = std::make_shared<MemoryPreferenceStore>();
        store->setInt(std::string(keys::WEEK), week);
        IncentiveRun run = launch(beijing(2024, 6, 10));
        // The count is repaired in the store at launch, before a claim is made. This covers a full
        // cycle of 7, a value above it and a negative one.
        EXPECT_EQ(run.w().getInt(keys::WEEK), 0);
        EXPECT_EQ(run.highlightedDay(), 1);
        EXPECT_EQ(run.claimedMarks(), 0);
        ASSERT_TRUE(run.claim());
        EXPECT_EQ(run.coins(), 5);
    }
}

TEST_F(SignIn, TheDayCoinsAreSceneData) {
    // The override replaces the seven day amounts in the scene data, so the first day's double
    // claim pays 2 * 100.
    IncentiveRun run(store, beijing(2024, 6, 10), 1,
                     R"({"": {"AdMore": {"签到金币": [100, 200, 300, 400, 500, 600, 700]}}})");
    ASSERT_TRUE(run.claim(true));
    EXPECT_EQ(run.coins(), 200);
}

TEST_F(SignIn, TheCalendarPopsUpOncePerProcess) {
    IncentiveRun run = launch(beijing(2024, 6, 10));
    EXPECT_TRUE(run.shown("签到"));
    // The canvas goes and a new one is made in the same process: its calendar stays hidden.
    run.w()->destroy(&run.canvas()->gameObject());
    // Lets the destruction finish before Home is loaded, so that the new canvas does not meet the
    // old one and give way to it.
    run.w().frames(1);
    run.w().loadScene("Home");
    run.w().frames(1);
    ASSERT_TRUE(run.canvas());
    EXPECT_FALSE(run.shown("签到"));
    // The flag belongs to the engine's process state and not to the canvas or the store, so it
    // outlives the destroyed canvas but not a restart.
    EXPECT_FALSE(AdMore::process(run.w().engine()).onceGame);
    // A new process shows it again.
    IncentiveRun next = launch(beijing(2024, 6, 10));
    EXPECT_TRUE(next.shown("签到"));
}

TEST_F(SignIn, ClaimedMarksComeFromTheCount) {
    store->setInt(std::string(keys::WEEK), 4);
    store->setInt(std::string(keys::DAY), 10);
    // The stored day equals today's date, so the launch counts as already signed: four marks are
    // shown and no slot is offered.
    IncentiveRun run = launch(beijing(2024, 6, 10));
    EXPECT_EQ(run.canvas()->GetWeekDay(), 4);
    EXPECT_EQ(run.claimedMarks(), 4);
    EXPECT_TRUE(run.w().logged("之前累计签到的天数 4"));
    EXPECT_EQ(run.highlightedDay(), 0) << "today is signed: nothing to claim";
}

}  // namespace
}  // namespace duskfall
