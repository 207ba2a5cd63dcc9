/*
 * Steps a bare engine once and expects one counted frame.
 */
#include <gtest/gtest.h>
#include "platform/core/engine.h"
TEST(Smoke, EngineSteps) {
    duskfall::Engine e;
    e.step();
    EXPECT_EQ(e.time().frameCount(), 1u);
}
