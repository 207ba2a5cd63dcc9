// The incentive canvas as a whole: one per process, and a canvas that lacks a part.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/host/incentive_fixture.h"

namespace duskfall {
namespace {

using test::beijing;
using test::IncentiveRun;
using ::testing::HasSubstr;

TEST(IncentiveCanvas, OneCanvasLivesForTheProcess) {
    auto store = std::make_shared<MemoryPreferenceStore>();
    IncentiveRun run(store, beijing(2024, 6, 10), 1);
    AdMore* kept = run.canvas();
    EXPECT_EQ(kept->gameObject().scene(), &run.w()->keptScene());
    EXPECT_TRUE(run.w()->isInvoking(*kept, "addTiLi"));
    ASSERT_TRUE(run.claim());
    const std::size_t lines = run.w().logLines().size();
    // The home scene again, and again: each new copy gives way to the kept one, which
    // neither starts over nor pays again.
    for (int i = 0; i < 2; ++i) {
        run.w()->scenes().loadScene("Home");
        run.w().frames(2);
        const std::vector<AdMore*> all = run.w()->findAll<AdMore>(true);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all.front(), kept);
    }
    EXPECT_EQ(run.coins(), 5);
    EXPECT_EQ(run.w().logLines().size(), lines) << "no second set-up ran";
}

TEST(IncentiveCanvas, ACanvasLackingAPartStopsItsStartThereAndSaysWhat) {
    const struct {
        const char* removed;
        const char* named;
        bool refillScheduled;  // the start got past the refill's scheduling
    } cases[] = {
        {"签到", "\"签到\"", false},
        {"签到/主签到", "\"主签到\"", false},
        {"签到/主签到/Day7", "7", false},
        {"签到/领取/单倍领取", "\"单倍领取\"", false},
        {"抽奖/主抽奖/关闭", "\"关闭\"", false},
        {"体力/Panel/视频体力", "\"视频体力\"", false},
        {"主页/体力/体力激励", "\"体力激励\"", false},
        {"金币不足", "\"金币不足\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        auto store = std::make_shared<MemoryPreferenceStore>();
        IncentiveRun run(store, beijing(2024, 6, 10), 1, std::string(R"({")") + c.removed + R"(": {"remove": true}})");
        ASSERT_EQ(run.w().errorCount(), 1u);
        EXPECT_THAT(run.w()->log().lines().back().text, HasSubstr(c.named));
        EXPECT_EQ(run.w()->isInvoking(*run.canvas(), "addTiLi"), c.refillScheduled);
    }
}

TEST(IncentiveCanvas, IsShowSwitchesTheFirstChild) {
    auto store = std::make_shared<MemoryPreferenceStore>();
    IncentiveRun run(store, beijing(2024, 6, 10), 1);
    run.w()->callMethod(*run.canvas(), "isShow", false);
    EXPECT_FALSE(run.shown("主页"));
    run.w()->callMethod(*run.canvas(), "isShow", true);
    EXPECT_TRUE(run.shown("主页"));
}

}  // namespace
}  // namespace duskfall
