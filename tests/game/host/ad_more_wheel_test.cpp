// The lucky wheel of the incentive canvas: the draw's segment table, spinning on the
// scaled clock to the segment it pays, the spin lock and the claims.

#include <algorithm>
#include <cmath>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/host/incentive_fixture.h"

namespace duskfall {
namespace {

using test::beijing;
using test::IncentiveRun;

// Rows come in pairs, the first and last draw of each range, so a limit moved by one shows up.
// Draws 11 and 55 both give segment 7 and 15 coins, while 10 still gives segment 4 and 56 already
// gives segment 2.
TEST(WheelTable, EachDrawStopsOnItsSegment) {
    const struct {
        int v;
        int segment;
        int coins;
    } rows[] = {{0, 3, 5},   {3, 3, 5},   {4, 4, 10},  {10, 4, 10}, {11, 7, 15}, {55, 7, 15},
                {56, 2, 20}, {65, 2, 20}, {66, 5, 25}, {75, 5, 25}, {76, 6, 30}, {85, 6, 30},
                {86, 0, 35}, {95, 0, 35}, {96, 1, 40}, {100, 1, 40}};
    const AdMore defaults;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(AdMore::segmentFor(r.v), r.segment);
        // The prize table is indexed by segment, not by draw, so reordering it changes what a
        // stopped wheel pays.
        EXPECT_EQ(defaults.抽奖金币[static_cast<std::size_t>(r.segment)], r.coins);
    }
}

/// The segment a wheel turned `z` degrees about its axis shows.
int segmentAt(double z) {
    // fmod keeps the sign of its input, so one call is not enough: -45 becomes 315 through the
    // added 360, and 90 becomes 450 and is brought back to 90 by the outer call.
    const double turned = std::fmod(std::fmod(z, 360.0) + 360.0, 360.0);
    // Rounds to the nearest eighth of a turn. The modulo is for angles just short of a full turn:
    // 350 / 45 is about 7.8, rounds to 8 and must read as segment 0.
    return static_cast<int>(std::lround(turned / 45.0)) % 8;
}

double wheelAngle(IncentiveRun& run) {
    return static_cast<double>(run.object("抽奖/主抽奖/wheelVideo")->transform().localEulerAngles().z);
}

struct Wheel : ::testing::Test {
    std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();

    /// Spins and runs until the wheel stops (at most `limit` seconds); the seconds it took.
    static double spinToStop(IncentiveRun& run, double limit = 60) {
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(run.click("抽奖/主抽奖/领取"));
        double t = 0;
        // Reaching the limit is not reported here; the loop just ends, so callers check spinning()
        // afterwards.
        while (run.canvas()->spinning() && t < limit) {
            run.w().frames(1);
            t += 1.0 / 60;
        }
        return t;
    }
};

TEST_F(Wheel, ItPaysTheSegmentItStopsOn) {
    // Curves a scene might give, each with several draws: the wheel always comes to
    // rest on the segment drawn, and that is what the claim pays.
    const struct {
        const char* what;
        const char* curve;
    } curves[] = {
        {"slowing down", R"([[0, 1], [0.5, 0.6], [1, 0.02]])"},
        {"stopping dead at the end", R"([[0, 1], [1, 0]])"},
        {"no curve at all", "[]"},
        {"racing at the end", R"([[0, 0.2], [1, 5]])"},
        {"backwards at first", R"([[0, -1], [0.5, 0], [1, 0.3]])"},
    };
    for (const auto& c : curves) {
        for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            // A new store for each run keeps coins claimed in an earlier run out of the exact
            // balance checked below.
            store = std::make_shared<MemoryPreferenceStore>();
            IncentiveRun run(store, beijing(2024, 6, 10), seed,
                             std::string(R"({"": {"AdMore": {"curve": )") + c.curve + "}}}");
            const double took = spinToStop(run);
            ASSERT_FALSE(run.canvas()->spinning()) << "the wheel never stopped";
            EXPECT_GT(took, AdMore::kWheelSeconds);
            const int r = run.canvas()->segment();
            // Reads the segment back from the drawn angle, so the picture and the stored result
            // are compared as two separate sources.
            EXPECT_EQ(segmentAt(wheelAngle(run)), r) << "at " << wheelAngle(run) << " degrees";
            const int coins = run.canvas()->抽奖金币[static_cast<std::size_t>(r)];
            EXPECT_EQ(run.text("抽奖/主抽奖/Prize/Text金币"), std::to_string(coins) + "金币");
            // The logged target is 45 degrees times the segment, for example 315 for segment 7.
            EXPECT_TRUE(run.w().logged(std::to_string(coins) + "抽奖金币，目标值" + std::to_string(45 * r)));
            // The claim choice comes 2 s later.
            run.w().seconds(1.9);
            // The two checks bracket the delay: nothing at 1.9 s, shown by 2.1 s.
            EXPECT_FALSE(run.shown("抽奖/领取"));
            run.w().seconds(0.2);
            ASSERT_TRUE(run.shown("抽奖/领取"));
            ASSERT_TRUE(run.click("抽奖/领取/单倍领取"));
            EXPECT_EQ(run.coins(), coins);
            EXPECT_EQ(run.text("主页/金币/Value"), std::to_string(coins));
            EXPECT_FALSE(run.shown("抽奖/领取"));
            EXPECT_TRUE(run.shown("抽奖/领取成功"));
        }
    }
}

TEST_F(Wheel, SeveralSpinsReachEverySegment) {
    IncentiveRun run(store, beijing(2024, 6, 10), 99);
    std::set<int> seen;
    // Stops early once all eight segments were seen; 60 spins is only the cap. No prize is claimed
    // between spins, so an unclaimed one must not block the next.
    for (int spin = 0; spin < 60 && seen.size() < 8; ++spin) {
        spinToStop(run);
        ASSERT_FALSE(run.canvas()->spinning());
        seen.insert(run.canvas()->segment());
        EXPECT_EQ(segmentAt(wheelAngle(run)), run.canvas()->segment());
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST_F(Wheel, PressingSpinAgainWhileItTurnsDoesNothing) {
    IncentiveRun run(store, beijing(2024, 6, 10), 3);
    ASSERT_TRUE(run.click("抽奖/主抽奖/领取"));
    const int r = run.canvas()->segment();
    run.w().seconds(2);
    const double angle = wheelAngle(run);
    // Calls Spin() directly rather than through the button, so the lock has to be in the method
    // itself.
    for (int i = 0; i < 5; ++i) run.canvas()->Spin();
    EXPECT_EQ(run.canvas()->segment(), r);
    const auto lines = run.w().logLines();
    // Each draw logs one line beginning with this prefix; a single such line proves that the extra
    // presses drew nothing.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("随机到 ", 0) == 0; }), 1);
    run.w().frames(1);
    EXPECT_NE(wheelAngle(run), angle) << "still turning";
}

TEST_F(Wheel, TheWheelTurnsOnScaledTime) {
    IncentiveRun run(store, beijing(2024, 6, 10), 3);
    ASSERT_TRUE(run.click("抽奖/主抽奖/领取"));
    run.w().seconds(1);
    run.w()->time().setTimeScale(0);
    run.w().frames(1);
    const double angle = wheelAngle(run);
    run.w().seconds(30);
    EXPECT_EQ(wheelAngle(run), angle);
    // A halted wheel still counts as spinning, so the press inside spinToStop below starts no new
    // draw and the loop runs out the first spin.
    EXPECT_TRUE(run.canvas()->spinning());
    run.w()->time().setTimeScale(1);
    EXPECT_LT(Wheel::spinToStop(run) - 30, 60.0);
    EXPECT_FALSE(run.canvas()->spinning());
}

TEST_F(Wheel, ClosingLetsTheNextSpinStart) {
    IncentiveRun run(store, beijing(2024, 6, 10), 3);
    ASSERT_TRUE(run.click("抽奖/主抽奖/领取"));
    run.w().seconds(1);
    ASSERT_TRUE(run.click("抽奖/主抽奖/关闭"));
    EXPECT_FALSE(run.canvas()->spinning());
    spinToStop(run);
    EXPECT_FALSE(run.canvas()->spinning());
    // The second spin must rest on its own segment, with nothing left over from the closed one.
    EXPECT_EQ(segmentAt(wheelAngle(run)), run.canvas()->segment());
}

TEST_F(Wheel, TheDoubleClaimPaysTwiceAndNothingIsPaidBeforeASpin) {
    IncentiveRun run(store, beijing(2024, 6, 10), 4);
    // Claims with no spin made; the balance must stay at zero although a prize table exists.
    run.canvas()->ClaimWheel(true);
    EXPECT_EQ(run.coins(), 0);
    spinToStop(run);
    run.w().seconds(2.1);
    ASSERT_TRUE(run.click("抽奖/领取/双倍领取"));
    // Double the table value: segment 6, worth 30, would pay 60.
    EXPECT_EQ(run.coins(), 2 * run.canvas()->抽奖金币[static_cast<std::size_t>(run.canvas()->segment())]);
}

TEST_F(Wheel, AWheelWithoutItsPrizeTextDoesNotLockUp) {
    IncentiveRun run(store, beijing(2024, 6, 10), 4, R"({"抽奖/主抽奖/Prize/Text金币": {"remove": true}})");
    ASSERT_TRUE(run.click("抽奖/主抽奖/领取"));
    // The failed spin must give up its lock, otherwise no later press could start the wheel.
    EXPECT_FALSE(run.canvas()->spinning());
    EXPECT_EQ(run.w().errorCount(), 1u);
    EXPECT_TRUE(run.w().logged("Text金币"));
}

}  // namespace
}  // namespace duskfall
