// Stamina on the incentive canvas: the first start, the timed refill on the clock
// and its cap, the stored refill stamp "beforeTime" whatever it holds, the
// incentives, the coin purchase and spending.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/host/incentive_fixture.h"

namespace duskfall {
namespace {

using test::beijing;
using test::beijingLocalMillis;
using test::IncentiveRun;

struct Stamina : ::testing::Test {
    std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
    void set(std::string_view key, int v) { store->setInt(std::string(key), v); }
    // The stamp is text holding milliseconds of local time, so tests build it with
    // beijingLocalMillis and not with beijing, which gives the time for the clock.
    void setStamp(const std::string& text) { store->setString(std::string(keys::beforeTime), text); }
    std::string stamp() { return store->getString(std::string(keys::beforeTime)); }
    /// Real and game time pass together: the clock and the refill's timer.
    static void wait(IncentiveRun& run, int seconds) {
        // Goes second by second so that the repeating refill timer fires at its proper moments.
        // Both calls are needed: the timer runs on game time, while the points due are worked out
        // from the clock and the stamp.
        for (int s = 0; s < seconds; ++s) {
            run.w().clock().advance(1000);
            run.w().seconds(1);
        }
    }
};

TEST_F(Stamina, TheFirstStartEverGivesTenAndLaterStartsDoNot) {
    {
        // The block ends this process before the next start opens the same store.
        IncentiveRun run(store, beijing(2024, 6, 10), 1);
        EXPECT_EQ(run.stamina(), 10);
        EXPECT_EQ(run.w().getInt(keys::TiLiFirst), 1);
        EXPECT_EQ(run.text("主页/体力/Value"), "10");
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(run.canvas()->judgeHaveTiLi());
        EXPECT_EQ(run.stamina(), 7);
        EXPECT_TRUE(run.w().logged("当前体力7"));
    }
    // The next start, a minute later: no new gift; the refill brings back what was spent,
    // as no refill was ever stamped.
    IncentiveRun again(store, beijing(2024, 6, 10, 10, 1), 2);
    // One minute is too short for even one timed point. The 3 spent points return because a
    // missing stamp counts as never refilled and fills up to 10.
    EXPECT_EQ(again.stamina(), 10);
    EXPECT_EQ(stamp(), std::to_string(beijingLocalMillis(2024, 6, 10, 10, 1)));
}

TEST_F(Stamina, SpentPointsComeBackOneEveryTwoMinutesUpToTen) {
    set(keys::TiLiFirst, 1);
    set(keys::TiLi, 10);
    // A stamp equal to the start time means that no point is due yet, so the later gains come from
    // the waiting alone.
    setStamp(std::to_string(beijingLocalMillis(2024, 6, 10)));
    IncentiveRun run(store, beijing(2024, 6, 10), 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.canvas()->judgeHaveTiLi());
    EXPECT_EQ(run.stamina(), 7);
    const int expected[] = {8, 9, 10, 10, 10};  // after 2, 4, 6, 8, 10 minutes
    for (int step : expected) {
        // 120 seconds are worth one point: 7 becomes 8, 9 and 10, and from there the cap holds.
        wait(run, 120);
        EXPECT_EQ(run.stamina(), step);
        EXPECT_EQ(run.text("主页/体力/Value"), std::to_string(step));
    }
}

TEST_F(Stamina, TheRefillNeverGoesPastTheCap) {
    const struct {
        // May lie outside 0 to 10. Five points for 10 minutes lift -4 to 1, while 15 is above the
        // cap and is neither raised nor cut.
        int before;
        int minutesAway;
        // Only whole two-minute steps count: 19 minutes give 9 points, and 1 minute gives none.
        int after;
        // Whether the stamp moves to now. It stays when no point was added, so a started interval
        // is not lost and a full store keeps its old stamp.
        bool stamped;
    } cases[] = {
        {0, 2, 1, true},      {0, 19, 9, true},     {0, 600, 10, true}, {9, 600, 10, true},
        {10, 600, 10, false}, {15, 600, 15, false}, {-4, 10, 1, true},  {3, 1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " points, " + std::to_string(c.minutesAway) + " minutes");
        store = std::make_shared<MemoryPreferenceStore>();
        set(keys::TiLiFirst, 1);
        set(keys::TiLi, c.before);
        // Puts the last refill the given number of minutes before the launch, at 60000
        // milliseconds each.
        const std::string old = std::to_string(beijingLocalMillis(2024, 6, 10) - c.minutesAway * 60000LL);
        setStamp(old);
        IncentiveRun run(store, beijing(2024, 6, 10), 1);
        EXPECT_EQ(run.stamina(), c.after);
        EXPECT_EQ(stamp(), c.stamped ? std::to_string(beijingLocalMillis(2024, 6, 10)) : old);
    }
}

TEST_F(Stamina, AnyStoredStampIsReadSafely) {
    // The launch below happens at this same moment, so stamps built from it are exact to the
    // millisecond: 119999 ago gives nothing, 120000 ago gives one point.
    const std::int64_t now = beijingLocalMillis(2024, 6, 10);
    const std::string nowText = std::to_string(now);
    enum class Then { Unchanged, Now };
    struct Case {
        const char* what;
        std::optional<std::string> text;  // nullopt: the key is absent
        int after;                        // stamina from 4
        Then stampAfter;
        // A warning is expected for text that is no plain number or lies in the future. Such a
        // stamp gives no points and is replaced by now; absent, empty and "0" instead count as
        // never refilled, without a warning.
        bool warned;
    } cases[] = {
        {"absent: never refilled", std::nullopt, 10, Then::Now, false},
        {"empty", "", 10, Then::Now, false},
        {"zero", "0", 10, Then::Now, false},
        {"a refill one millisecond short of two minutes ago", std::to_string(now - 119999), 4, Then::Unchanged, false},
        {"two minutes ago", std::to_string(now - 120000), 5, Then::Now, false},
        {"five points ago", std::to_string(now - 5 * 120000 - 1), 9, Then::Now, false},
        {"exactly now", nowText, 4, Then::Unchanged, false},
        {"leading zeros", "000" + std::to_string(now - 240000), 6, Then::Now, false},
        {"a millisecond in the future", std::to_string(now + 1), 4, Then::Now, true},
        {"far in the future", "9223372036854775807", 4, Then::Now, true},
        {"beyond 64 bits", "9223372036854775808", 4, Then::Now, true},
        {"far beyond 64 bits", std::string(400, '9'), 4, Then::Now, true},
        {"negative", "-120000", 4, Then::Now, true},
        {"a sign", "+5", 4, Then::Now, true},
        {"not a number", "yesterday", 4, Then::Now, true},
        {"digits then letters", "1718000000000ms", 4, Then::Now, true},
        {"blanks", " 1718000000000", 4, Then::Now, true},
        {"a fraction", "1718000000000.5", 4, Then::Now, true},
        {"an exponent", "1e12", 4, Then::Now, true},
        {"a NUL inside",
         std::string("17\0"
                     "18",
                     5),
         4, Then::Now, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store = std::make_shared<MemoryPreferenceStore>();
        set(keys::TiLiFirst, 1);
        set(keys::TiLi, 4);
        // For the absent case the key is not written at all, which differs from storing an empty
        // text.
        if (c.text) setStamp(*c.text);
        IncentiveRun run(store, beijing(2024, 6, 10), 1);
        EXPECT_EQ(run.stamina(), c.after);
        // The fallback is never reached by the present cases, as each one expecting an unchanged
        // stamp has a text.
        EXPECT_EQ(stamp(), c.stampAfter == Then::Now ? nowText : c.text.value_or(""));
        EXPECT_EQ(run.w().logged("the stamina refill counts from now"), c.warned);
        EXPECT_EQ(run.w().errorCount(), 0u);
        if (c.warned) {
            // From the new stamp on the refill runs as usual.
            run.w().clock().advance(120000);
            // Calls the refill directly instead of waiting for its timer. Two minutes after the
            // replaced stamp exactly one point is due, so 4 becomes 5.
            run.canvas()->addTiLi();
            EXPECT_EQ(run.stamina(), 5);
        }
    }
}

TEST_F(Stamina, AnIntegerStampWrittenByHandReadsAsItsDigits) {
    set(keys::TiLiFirst, 1);
    set(keys::TiLi, 4);
    set(keys::beforeTime, 0);
    IncentiveRun run(store, beijing(2024, 6, 10), 1);
    // The key was stored as the integer 0, reads as "0" and so counts as never refilled, which
    // fills the stamina from 4 to 10.
    EXPECT_EQ(run.stamina(), 10);
    EXPECT_EQ(stamp(), std::to_string(beijingLocalMillis(2024, 6, 10)));
}

TEST_F(Stamina, IncentivesAndThePurchase) {
    set(keys::TiLiFirst, 1);
    set(keys::TiLi, 9);
    set(keys::Coin, 9);
    // Stamped with the launch time so that the refill adds nothing; each change below comes from a
    // click.
    setStamp(std::to_string(beijingLocalMillis(2024, 6, 10)));
    IncentiveRun run(store, beijing(2024, 6, 10), 1);
    // Not enough coins: the notice, nothing spent.
    run.object("体力")->setActive(true);
    // The purchase costs 10 coins, so 9 fall just short.
    ASSERT_TRUE(run.click("体力/Panel/金币体力"));
    EXPECT_TRUE(run.shown("金币不足"));
    EXPECT_EQ(run.coins(), 9);
    EXPECT_EQ(run.stamina(), 9);
    // The notice's coin incentive, and the home page's.
    ASSERT_TRUE(run.click("金币不足/金币激励"));
    ASSERT_TRUE(run.click("主页/金币/金币激励"));
    // The two coin incentives add 20 together: 9 + 20 = 29.
    EXPECT_EQ(run.coins(), 29);
    ASSERT_TRUE(run.click("体力/Panel/金币体力"));
    // The purchase takes 10 of the 29 coins and gives one point, 9 to 10.
    EXPECT_EQ(run.coins(), 19);
    EXPECT_EQ(run.stamina(), 10);
    EXPECT_TRUE(run.shown("体力/获得体力"));
    EXPECT_EQ(run.text("主页/金币/Value"), "19");
    EXPECT_EQ(run.text("主页/体力/Value"), "10");
    // The stamina incentives pass the refill's cap.
    ASSERT_TRUE(run.click("主页/体力/体力激励"));
    ASSERT_TRUE(run.click("体力/Panel/视频体力"));
    // The two stamina incentives add 10 together on top of a full 10; the cap of 10 binds only the
    // timed refill.
    EXPECT_EQ(run.stamina(), 20);
    EXPECT_EQ(run.text("主页/体力/Value"), "20");
}

TEST_F(Stamina, WithoutStaminaSpendingShowsTheStaminaPanel) {
    set(keys::TiLiFirst, 1);
    set(keys::TiLi, 1);
    setStamp(std::to_string(beijingLocalMillis(2024, 6, 10)));
    IncentiveRun run(store, beijing(2024, 6, 10), 1);
    EXPECT_FALSE(run.shown("体力"));
    // Spending the last point still succeeds and leaves the panel closed; only the next attempt,
    // at 0, is refused and opens it.
    EXPECT_TRUE(run.canvas()->judgeHaveTiLi());
    EXPECT_FALSE(run.shown("体力"));
    EXPECT_FALSE(run.canvas()->judgeHaveTiLi());
    EXPECT_TRUE(run.shown("体力"));
    // The refused attempt takes nothing, so the count does not fall below 0.
    EXPECT_EQ(run.stamina(), 0);
}

TEST_F(Stamina, TheBackButtonOpensHome) {
    IncentiveRun run(store, beijing(2024, 6, 10), 1);
    // The back button sits inside the stamina panel, so the panel is opened before the click.
    run.object("体力")->setActive(true);
    run.w().clearEvents();
    ASSERT_TRUE(run.click("体力/Panel/Top/BackHome"));
    // Gives the scene load a frame to complete, and the new scene's canvas the time to remove
    // itself.
    run.w().frames(1);
    EXPECT_EQ(run.w()->scenes().activeSceneName(), "Home");
    EXPECT_EQ(run.w()->findAll<AdMore>().size(), 1u) << "the new scene's canvas gave way to the kept one";
}

}  // namespace
}  // namespace duskfall
