/*
 * Tests how the look axis turns the view: its speed, the states that block it, and the pitch
 * limits. The fixture hangs a MouseLook on a separate head object, and turnRight measures the yaw
 * gained over a number of frames. The tests compare the component's own angles with the head's
 * transform, since the two must agree.
 */
#include <gtest/gtest.h>

#include "platform/fpskit/mouse_look.h"
#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

class MouseLookTest : public KitWorld {
protected:
    MouseLook* look = nullptr;
    GameObject* head = nullptr;

    MouseLookTest() {
        head = w.make("Head");
        look = head->addComponent<MouseLook>();
        // Degrees per second at full deflection: 60 frames make one second and so about 90
        // degrees.
        look->sensitivity = 90;
    }
    /// Full right deflection for `frames` frames; the yaw turned meanwhile.
    float turnRight(int frames) {
        const float before = look->yaw();
        input->setLookAxis({1, 0});
        w.frames(frames);
        // The axis is released and one more frame run before measuring, so that no input is left
        // over for the next call.
        input->setLookAxis({0, 0});
        w.frames(1);
        return look->yaw() - before;
    }
};

TEST_F(MouseLookTest, TurnsWithTheLookAxisInRealTime) {
    w.frames(1);
    EXPECT_NEAR(turnRight(60), 90.0f, 2.0f);
    w.time().setTimeScale(0.35);  // bullet time does not slow the aim down
    EXPECT_NEAR(turnRight(60), 90.0f, 2.0f);
    EXPECT_NEAR(head->transform().localEulerAngles().y, look->yaw(), 1e-2f);
}

TEST_F(MouseLookTest, DoesNotTurnWhileThePauseMenuShowsTheLevelEndedOrTimeStands) {
    struct Case {
        const char* name;
        int pauseMenu;
        bool levelEnded;
        double timeScale;
        bool turns;
    };
    const Case cases[] = {
        {"playing", 0, false, 1, true},
        {"pause menu", 1, false, 1, false},
        {"pause menu, any non-zero value", -1, false, 1, false},
        {"level ended", 0, true, 1, false},
        {"in-game menu (time scale 0)", 0, false, 0, false},
    };
    // Each case sets all three conditions anew, so none depends on the one before it.
    w.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.setInt("pauseMenu", c.pauseMenu);
        look->levelEnded = c.levelEnded;
        w.time().setTimeScale(c.timeScale);
        EXPECT_EQ(look->pointerReleased(), !c.turns);
        const Vec3 before = head->transform().localEulerAngles();
        const float turned = turnRight(30);
        if (c.turns) EXPECT_GT(turned, 10.0f);
        else {
            EXPECT_EQ(turned, 0.0f);
            // The transform is compared as well, since it could move while the reported yaw stays
            // put.
            EXPECT_EQ(head->transform().localEulerAngles(), before);
        }
    }
}

TEST_F(MouseLookTest, PitchStaysWithinItsLimits) {
    w.frames(1);
    input->setLookAxis({0, 1});
    // Long enough to run into the limit, where the pitch must rest exactly.
    w.seconds(3);
    EXPECT_FLOAT_EQ(look->pitch(), look->maximumY);
    input->setLookAxis({0, -1});
    w.seconds(3);
    EXPECT_FLOAT_EQ(look->pitch(), look->minimumY);
}

}  // namespace
}  // namespace duskfall::test
