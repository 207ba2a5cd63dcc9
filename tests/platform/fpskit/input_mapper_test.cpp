/*
 * Checks how button and axis input becomes per-frame state. A test changes the raw input between
 * frames, and the mapper turns it into held, pressed and released once per frame. A recorder
 * component reads the Fire button in its update and appends to a list, which is compared with the
 * exact sequence expected. The blocking and weapon tests read the mapper directly after a frame.
 */
#include <gtest/gtest.h>

#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

// Readings as a reader in the frame's update sees them.
struct Reading {
    // The defaulted comparison lets whole lists of readings be compared with one EXPECT_EQ.
    bool held, pressed, released;
    friend bool operator==(const Reading&, const Reading&) = default;
};

class InputMapperTest : public KitWorld {
protected:
    std::vector<Reading> seen;
    InputMapperTest() {
        auto* reader = w.recorder("Reader");
        reader->on("update", [this](Recorder&) {
            seen.push_back({input->held(InputButton::Fire), input->pressed(InputButton::Fire),
                            input->released(InputButton::Fire)});
        });
    }
};

TEST_F(InputMapperTest, PressHoldAndReleaseAreLatchedOncePerFrame) {
    // Runs the first frame, then throws its reading away, so that the list starts with the input
    // given below.
    w.frames(1);
    seen.clear();
    input->setButton(InputButton::Fire, true);
    w.frames(3);
    input->setButton(InputButton::Fire, false);
    w.frames(2);
    // Three frames down and two up: the press edge shows in the first frame, the release edge in
    // the fourth, and the fifth is idle.
    const std::vector<Reading> expected = {
        {true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}, {false, false, false}};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputMapperTest, ATapOrAPressReleasedBeforeTheFrameCountsAsOneFramesPress) {
    w.frames(1);
    seen.clear();
    input->tap(InputButton::Fire);
    w.frames(2);
    input->setButton(InputButton::Fire, true);
    // The raw state is up again when the frame comes. The press must be remembered, held for one
    // frame and released in the next, just like the tap.
    input->setButton(InputButton::Fire, false);  // down and up between two frames
    w.frames(2);
    const std::vector<Reading> expected = {
        {true, true, false}, {false, false, true}, {true, true, false}, {false, false, true}};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputMapperTest, BlockingReleasesEverythingAndAHeldButtonIsPressedAfreshAfterwards) {
    input->setButton(InputButton::Fire, true);
    // The 2.0 is cut to 1 while 0.5 passes unchanged.
    input->setMoveAxis({0.5f, 2.0f});
    w.frames(1);
    EXPECT_EQ(input->moveAxis(), (Vec2{0.5f, 1.0f})) << "axes are clamped to -1..1";
    // The raw button stays down while blocked. Held reads false, and no release edge is given, so
    // nothing reacts as if the player had let go.
    input->setBlocked(true);
    w.frames(1);
    EXPECT_FALSE(input->held(InputButton::Fire));
    EXPECT_FALSE(input->released(InputButton::Fire)) << "no edges while blocked";
    EXPECT_EQ(input->moveAxis(), (Vec2{0, 0}));
    // Fire was not let go in the meantime, so the first unblocked frame sees it as a new press,
    // and the axes return without being set again.
    input->setBlocked(false);
    w.frames(1);
    EXPECT_TRUE(input->pressed(InputButton::Fire));
    EXPECT_EQ(input->moveAxis(), (Vec2{0.5f, 1.0f}));
}

TEST_F(InputMapperTest, AWeaponButtonAsksForItsWeaponForOneFrame) {
    w.frames(1);
    EXPECT_EQ(input->selectedWeapon(), -1);
    input->selectWeapon(13);
    w.frames(1);
    EXPECT_EQ(input->selectedWeapon(), 13);
    // The request lasts one frame and then goes back to -1, the value for no request.
    w.frames(1);
    EXPECT_EQ(input->selectedWeapon(), -1);
}

}  // namespace
}  // namespace duskfall::test
