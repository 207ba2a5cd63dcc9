// Swipes through the headless driver: a finger on a scroll view for the swipe's time,
// the content moved in shares per frame, lifted after the last move, and nothing
// while input is blocked.

#include <gtest/gtest.h>

#include "platform/touch/touch_driver.h"
#include "platform/touch/touch_input_gate.h"
#include "platform/touch/touch_screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "tests/platform/touch/touch_fixture.h"

namespace duskfall::test {
namespace {

/// A 1200 wide view onto a 4800 wide strip, ready to scroll left by up to 3600.
class TouchDragTest : public TouchFixture {
protected:
    TouchDriver driver{engine};
    GameObject* viewObject = engine.createObject("Scroll View");
    RectTransform* content = nullptr;
    ScrollRect* view = nullptr;

    void SetUp() override {
        // With anchors and pivot at the left middle, x is 0 at the start and goes negative as the
        // strip moves left. The 3600 of travel is 4800 less the 1200 of the view.
        viewObject->addComponent<RectTransform>()->setSizeDelta({1200, 300});
        content = engine.createObject("Content", viewObject)->addComponent<RectTransform>();
        content->setAnchorMin({0, 0.5f});
        content->setAnchorMax({0, 0.5f});
        content->setPivot({0, 0.5f});
        content->setSizeDelta({4800, 300});
        view = viewObject->addComponent<ScrollRect>();
        view->content = content;
        view->vertical = false;
    }
    // The driver ticks first, so the step that follows sees the finger and content where this
    // frame put them.
    void frame() {
        driver.tick();
        engine.step();
    }
    float x() const { return content->anchoredPosition().x; }
    int fingers() { return touchScreen(engine).touchCount(); }
};

// At 60 frames a second, 0.4 s is 24 frames of 12.5 each. Twelve frames give -150, and the
// tolerance of 15 allows for little more than one frame's share. About 12 frames then remain,
// within the 16 allowed.
TEST_F(TouchDragTest, ASwipeMovesTheContentOverItsTimeWithAFingerDown) {
    ASSERT_EQ(driver.drag("Scroll View", {-300, 0}, 0.4), DriveResult::Done);
    EXPECT_EQ(fingers(), 1);
    EXPECT_FLOAT_EQ(x(), 0) << "the finger lands; it moves from the next frame on";
    for (int i = 0; i < 12; ++i) frame();  // 0.2 s
    EXPECT_NEAR(x(), -150, 15) << "half the way in half the time";
    EXPECT_EQ(fingers(), 1);
    int frames = 0;
    // The cap of 100 turns a swipe that doesn't end into a failure instead of a hang.
    while (driver.dragging() && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_FLOAT_EQ(x(), -300) << "the whole distance, exactly";
    EXPECT_EQ(fingers(), 0);
    EXPECT_LE(frames, 16) << "lifted within a frame or two of the swipe's end";
}

// With no duration the first tick covers the whole distance, yet the finger stays down through one
// engine step, so that a frame sees the touch before the next one lifts it.
TEST_F(TouchDragTest, AnInstantSwipeMovesAtOnceAndLiftsAfterAFrameSawIt) {
    driver.drag("Scroll View", {-500, 0}, 0);
    driver.tick();
    EXPECT_FLOAT_EQ(x(), -500);
    EXPECT_EQ(fingers(), 1);
    engine.step();
    frame();
    EXPECT_EQ(fingers(), 0);
    EXPECT_FALSE(driver.dragging());
}

TEST_F(TouchDragTest, WhatCannotBeDraggedSaysWhy) {
    engine.createObject("Plain");
    GameObject* hidden = engine.createObject("Hidden View");
    hidden->addComponent<ScrollRect>();
    hidden->setActive(false);
    EXPECT_EQ(driver.drag("Nowhere", {-10, 0}, 0.1), DriveResult::NotFound);
    EXPECT_EQ(driver.drag("Plain", {-10, 0}, 0.1), DriveResult::NotFound);
    EXPECT_EQ(driver.drag("Hidden View", {-10, 0}, 0.1), DriveResult::Hidden);
    view->setEnabled(false);
    EXPECT_EQ(driver.drag("Scroll View", {-10, 0}, 0.1), DriveResult::Refused);
    // Enabled again so that the last refusal can come only from the input gate switched off below.
    view->setEnabled(true);
    rig.eventSystem->gameObject().setActive(false);
    EXPECT_EQ(driver.drag("Scroll View", {-10, 0}, 0.1), DriveResult::Blocked);
    EXPECT_EQ(fingers(), 0);
}

// Six frames are 0.1 s of a 0.5 s swipe, so the content is under way when the gate goes off. It
// must stay where it was, neither finishing the swipe nor going back.
TEST_F(TouchDragTest, ABlockLiftsTheFingerAndStopsTheSwipe) {
    driver.drag("Scroll View", {-600, 0}, 0.5);
    for (int i = 0; i < 6; ++i) frame();
    const float before = x();
    EXPECT_LT(before, 0);
    rig.gamepadManager->gameObject().setActive(false);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(x(), before);
    EXPECT_EQ(fingers(), 0);
    EXPECT_FALSE(driver.dragging());
}

// The second drag comes while the first finger is still down. The count stays at 1 and the
// distances add up: -200 and -100 end at -300.
TEST_F(TouchDragTest, ASecondSwipeOnTheSameViewGoesOnWithTheSameFinger) {
    driver.drag("Scroll View", {-200, 0}, 0);
    frame();
    driver.drag("Scroll View", {-100, 0}, 0);
    EXPECT_EQ(fingers(), 1);
    frame();
    frame();
    EXPECT_FLOAT_EQ(x(), -300);
    EXPECT_EQ(fingers(), 0);
}

TEST_F(TouchDragTest, AViewDestroyedMidSwipeLiftsItsFinger) {
    driver.drag("Scroll View", {-300, 0}, 1);
    frame();
    // Destruction takes effect with the engine's frame, so the driver gets two frames to notice
    // that its view is gone.
    engine.destroy(viewObject);
    frame();
    frame();
    EXPECT_EQ(fingers(), 0);
    EXPECT_FALSE(driver.dragging());
}

}  // namespace
}  // namespace duskfall::test
