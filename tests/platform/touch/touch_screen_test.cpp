/*
 * Checks the engine's count of fingers on the screen, which is fed from two sides. A control adds
 * a finger when it accepts a press and lifts it when let go, while touchDown and touchUp count
 * touches that belong to no control. Controls can also let go without a release, when they are
 * hidden, blocked or destroyed, and the count must follow.
 */
#include "platform/touch/touch_screen.h"
#include "tests/platform/touch/touch_fixture.h"

namespace duskfall::test {
namespace {

using TouchScreenTest = TouchFixture;

TEST_F(TouchScreenTest, FingersOnControlsAndFreeTouchesAreCounted) {
    TouchScreen& screen = touchScreen(engine);
    EXPECT_EQ(screen.touchCount(), 0);

    ASSERT_TRUE(button(InputButton::Fire).press());
    ASSERT_TRUE(rig.moveStick->press({10, 10}));
    EXPECT_EQ(screen.touchCount(), 2);
    EXPECT_FALSE(button(InputButton::Fire).press()) << "a second press of a held button";
    EXPECT_EQ(screen.touchCount(), 2);

    ASSERT_TRUE(button(InputButton::Jump).tap());
    EXPECT_EQ(screen.touchCount(), 2) << "a tap lifts within the call";

    screen.touchDown();  // a finger dragging a scroll strip
    EXPECT_EQ(screen.touchCount(), 3);

    button(InputButton::Fire).release();
    button(InputButton::Fire).release();
    EXPECT_EQ(screen.touchCount(), 2) << "a second release lifts nothing";
    // Pairs with the free touchDown above: 2 becomes 1, and the stick's release makes it 0.
    screen.touchUp();
    rig.moveStick->release();
    EXPECT_EQ(screen.touchCount(), 0);
    screen.touchUp();
    EXPECT_EQ(screen.touchCount(), 0) << "never below zero";
}

TEST_F(TouchScreenTest, ControlsLetGoByHidingOrBlockingLiftTheirFingers) {
    struct Case {
        const char* what;
        std::function<void(bool)> letGo;  // true lets go, false undoes it
    };
    const Case cases[] = {
        {"the panel hidden", [&](bool on) { rig.panel->setVisible(!on); }},
        {"input blocked", [&](bool on) { rig.eventSystem->gameObject().setActive(!on); }},
        {"the rig destroyed",
         [&](bool on) {
             // A destroyed rig cannot be brought back, so undoing does nothing here and this case
             // has to stay last: the rig's pointers must not be used after it.
             if (on) {
                 engine.destroy(rig.root);
                 engine.step();
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(rig.panel->buttonFor(InputButton::Fire)->press());
        ASSERT_TRUE(rig.lookStick->press({0, 0}));
        ASSERT_EQ(touchScreen(engine).touchCount(), 2);
        c.letGo(true);
        EXPECT_EQ(touchScreen(engine).touchCount(), 0);
        c.letGo(false);
    }
}

}  // namespace
}  // namespace duskfall::test
