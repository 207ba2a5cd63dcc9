// The window's clock arithmetic: fixed steps from real time, a bounded catch-up, and
// where a drawing falls between two steps.

#include <gtest/gtest.h>

#include "platform/window/frame_pacer.h"

namespace duskfall {
namespace {

int stepsFor(FramePacer& p) {
    int n = 0;
    while (p.stepDue()) {
        p.stepTaken();
        ++n;
    }
    return n;
}

TEST(FramePacerTest, RealTimeBecomesWholeStepsAndTheRestIsTheBlend) {
    const struct {
        double elapsed;
        int steps;
        double alpha;
    } cases[] = {{0.0, 0, 0.0}, {0.01, 0, 0.6}, {1.0 / 60, 1, 0.0}, {0.05, 3, 0.0}, {0.04, 2, 0.4}};
    for (const auto& c : cases) {
        FramePacer p(1.0 / 60);
        p.advance(c.elapsed);
        EXPECT_EQ(stepsFor(p), c.steps) << c.elapsed;
        EXPECT_NEAR(p.alpha(), c.alpha, 1e-6) << c.elapsed;
    }
}

TEST(FramePacerTest, ASlowMachineSlowsTheGameInsteadOfFallingBehind) {
    FramePacer p(0.01, 4);
    p.advance(1.0);  // a second lost (a debugger, a dragged window)
    EXPECT_EQ(stepsFor(p), 4) << "at most four steps before the next drawing";
    p.drawn();
    EXPECT_EQ(stepsFor(p), 1) << "what was left of one more step's worth";
    p.drawn();
    EXPECT_EQ(stepsFor(p), 0);
}

TEST(FramePacerTest, AFastDisplayDrawsSeveralTimesPerStep) {
    FramePacer p(1.0 / 60);
    int draws = 0, steps = 0;
    for (int i = 0; i < 240; ++i) {  // one second at 240 drawings a second
        p.advance(1.0 / 240);
        steps += stepsFor(p);
        p.drawn();
        ++draws;
    }
    EXPECT_EQ(draws, 240);
    EXPECT_NEAR(steps, 60, 1);
}

TEST(FramePacerTest, TheFrameRateLimitWaitsOnlyForWhatTheDrawingLeft) {
    EXPECT_DOUBLE_EQ(FramePacer::waitAfterDraw(0.004, 100), 0.006);
    EXPECT_DOUBLE_EQ(FramePacer::waitAfterDraw(0.02, 100), 0.0);
    EXPECT_DOUBLE_EQ(FramePacer::waitAfterDraw(0.004, 0), 0.0);
    EXPECT_DOUBLE_EQ(FramePacer::waitAfterDraw(0.004, -1), 0.0);
}

}  // namespace
}  // namespace duskfall
