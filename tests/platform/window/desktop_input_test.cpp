// Keys and the mouse as the input mapper reads them after a frame's latch.

#include <gtest/gtest.h>

#include "platform/fpskit/input_mapper.h"
#include "platform/window/desktop_input.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

// Feeds key, mouse and wheel events to the desktop input and checks what the input mapper reads
// afterwards. Events gather in the input until frame() applies them to the mapper and latches it,
// so a test sends its events, calls frame() and only then reads. A further frame() without new
// events shows which readings last while a key is down and which hold for one frame.
class DesktopInputTest : public ::testing::Test {
protected:
    /// Applies the input and latches, as the frame before the components' update does.
    void frame() {
        // Has to come before the latch, or this frame's events would not show in this frame's
        // readings.
        input.applyTo(*mapper, 180, 1.0 / 60);
        mapper->latch();
    }
    test::TestWorld w;
    InputMapper* mapper = w.add<InputMapper>(w.make("Player"));
    DesktopInput input;
};

TEST_F(DesktopInputTest, EachBoundKeyHoldsItsButton) {
    const struct {
        Key key;
        InputButton button;
    } cases[] = {
        {Key::R, InputButton::Reload},     {Key::E, InputButton::Use},        {Key::Space, InputButton::Jump},
        {Key::Shift, InputButton::Sprint}, {Key::C, InputButton::Crouch},     {Key::Escape, InputButton::Pause},
        {Key::G, InputButton::Grenade},    {Key::B, InputButton::BulletTime}, {Key::Tab, InputButton::Menu}};
    for (const auto& c : cases) {
        input.keyDown(c.key);
        frame();
        EXPECT_TRUE(mapper->pressed(c.button)) << static_cast<int>(c.button);
        // The key is still down but nothing new happened, so the button stays held while pressed
        // goes back to false.
        frame();
        EXPECT_TRUE(mapper->held(c.button));
        EXPECT_FALSE(mapper->pressed(c.button));
        input.keyUp(c.key);
        frame();
        EXPECT_TRUE(mapper->released(c.button));
    }
}

TEST_F(DesktopInputTest, WasdMovesNoFasterDiagonallyAndDigitsPickWeapons) {
    input.keyDown(Key::W);
    frame();
    EXPECT_EQ(mapper->moveAxis(), (Vec2{0, 1}));
    // W and D together would give (1, 1), of length 1.41; scaled to length 1, each part is about
    // 0.707.
    input.keyDown(Key::D);
    frame();
    EXPECT_NEAR(glm::length(mapper->moveAxis()), 1.0f, 1e-5f);
    EXPECT_GT(mapper->moveAxis().x, 0.7f);
    input.keyUp(Key::W);
    input.keyUp(Key::D);
    input.keyDown(Key::S);
    input.keyDown(Key::A);
    // A is up again before the frame, so only S counts towards the axis; a tapped move key leaves
    // nothing behind.
    input.keyUp(Key::A);
    frame();
    EXPECT_EQ(mapper->moveAxis(), (Vec2{0, -1}));
    input.keyDown(Key::Digit7);
    frame();
    EXPECT_EQ(mapper->selectedWeapon(), 7);
    frame();
    EXPECT_EQ(mapper->selectedWeapon(), -1) << "a weapon key asks once per press";
}

TEST_F(DesktopInputTest, AKeyTappedBetweenFramesStillPressesForOneFrame) {
    // Down and up both arrive before the frame, so the press has to be remembered until the input
    // is applied.
    input.keyDown(Key::R);
    input.keyUp(Key::R);
    input.mouseDown(MouseButton::Left);
    input.mouseUp(MouseButton::Left);
    frame();
    EXPECT_TRUE(mapper->pressed(InputButton::Reload));
    EXPECT_TRUE(mapper->pressed(InputButton::Fire));
    frame();
    EXPECT_FALSE(mapper->held(InputButton::Reload));
    EXPECT_FALSE(mapper->held(InputButton::Fire));
}

TEST_F(DesktopInputTest, MouseMotionTurnsByDegreesPerPixelAndStopsWhenTheMouseDoes) {
    input.degreesPerPixel = 0.15f;
    input.mouseMoved(10, -4);  // right and up
    frame();
    // 10 px * 0.15 deg = 1.5 deg in one 1/60 s frame at 180 deg/s full axis: 0.5.
    EXPECT_NEAR(mapper->lookAxis().x, 0.5f, 1e-5f);
    // Moving up is negative in pixels but positive on the look axis: 4 * 0.15 = 0.6 degrees out of
    // 3 for the frame gives 0.2.
    EXPECT_NEAR(mapper->lookAxis().y, 0.2f, 1e-5f);
    frame();
    EXPECT_EQ(mapper->lookAxis(), (Vec2{0, 0}));
    // 1500 degrees against 3 for the frame would be an axis of 500, which is cut to 1.
    input.mouseMoved(10000, 0);
    frame();
    EXPECT_EQ(mapper->lookAxis().x, 1.0f) << "a flick turns at most at full speed";
}

TEST_F(DesktopInputTest, KeysThatAreUpLeaveWhatATouchControlHolds) {
    mapper->setButton(InputButton::Fire, true);  // an on-screen fire button under the mouse
    mapper->setMoveAxis({0.3f, 0.4f});           // a stick being dragged
    frame();
    frame();
    EXPECT_TRUE(mapper->held(InputButton::Fire));
    EXPECT_EQ(mapper->moveAxis(), (Vec2{0.3f, 0.4f}));
}

TEST_F(DesktopInputTest, LosingTheFocusLetsGoOfEverything) {
    input.keyDown(Key::Shift);
    input.keyDown(Key::W);
    input.mouseDown(MouseButton::Right);
    frame();
    EXPECT_TRUE(mapper->held(InputButton::Zoom));
    // No key-up or mouse-up events are sent here, so this call alone has to let go of the keys and
    // the button.
    input.releaseAll();
    frame();
    EXPECT_FALSE(mapper->held(InputButton::Sprint));
    EXPECT_FALSE(mapper->held(InputButton::Zoom));
    EXPECT_EQ(mapper->moveAxis(), (Vec2{0, 0}));
}

TEST_F(DesktopInputTest, TheWheelStepsThroughWeapons) {
    input.wheel(1);
    frame();
    EXPECT_TRUE(mapper->pressed(InputButton::NextWeapon));
    input.wheel(-1);
    frame();
    EXPECT_TRUE(mapper->pressed(InputButton::PreviousWeapon));
}

}  // namespace
}  // namespace duskfall
