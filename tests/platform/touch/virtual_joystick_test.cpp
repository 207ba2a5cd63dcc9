/*
 * Checks the stick's arithmetic and its link to the mapper. The first tests call the static
 * axisFor, which turns a drag offset in pixels into an axis value and needs no engine. The fixture
 * tests press, drag and release the rig's sticks and read the mapper after a latch.
 */
#include <cmath>

#include "tests/platform/touch/touch_fixture.h"

namespace duskfall::test {
namespace {

// Compares with a small tolerance, because scaling by radius and dead zone leaves float rounding
// errors.
void expectAxis(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(TouchJoystickAxis, DragOffsetMapsToAxisWithDeadZoneAndRadius) {
    struct Case {
        const char* what;
        Vec2 offset;
        Vec2 expected;
    };
    // Each part of a unit vector at 45 degrees, about 0.707. The offset {300, -300} is about 424
    // px long, so it is cut to length 1 along the same line.
    const float diagonal = std::sqrt(0.5f);
    // radius 100 px, dead zone 0.1 (10 px)
    const Case cases[] = {
        {"centre", {0, 0}, {0, 0}},
        {"edge right", {100, 0}, {1, 0}},
        {"edge up reads forward", {0, 100}, {0, 1}},
        {"edge down-left", {-60, -80}, {-0.6f, -0.8f}},
        {"beyond the radius clamps", {300, 0}, {1, 0}},
        {"beyond the radius keeps the direction", {300, -300}, {diagonal, -diagonal}},
        {"inside the dead zone", {6, -6}, {0, 0}},
        {"on the dead zone's edge", {0, 10}, {0, 0}},
        {"halfway from the dead zone to the edge", {-55, 0}, {-0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The length beyond the dead zone is stretched to fill 0 to 1: 55 px is 0.55 of the
        // radius, and (0.55 - 0.1) / 0.9 = 0.5.
        expectAxis(VirtualJoystick::axisFor(c.offset, 100, 0.1f), c.expected);
    }
}

TEST(TouchJoystickAxis, BadSettingsGiveFiniteValues) {
    // A radius of zero or less must read as centred, with no division by zero.
    expectAxis(VirtualJoystick::axisFor({50, 0}, 0, 0.1f), {0, 0});
    expectAxis(VirtualJoystick::axisFor({50, 0}, -10, 0.1f), {0, 0});
    expectAxis(VirtualJoystick::axisFor({200, 0}, 100, 1.5f), {1, 0});
    // A negative dead zone acts as 0, so 50 of 100 px reads 0.5.
    expectAxis(VirtualJoystick::axisFor({0, 50}, 100, -1), {0, 0.5f});
}

using TouchJoystickTest = TouchFixture;

TEST_F(TouchJoystickTest, DragWritesItsOwnMapperAxisAndLiftingCentresIt) {
    struct Case {
        const char* what;
        VirtualJoystick* stick;
        bool look;
    };
    for (const Case& c : {Case{"move stick", rig.moveStick, false}, Case{"look stick", rig.lookStick, true}}) {
        SCOPED_TRACE(c.what);
        auto driven = [&] { return c.look ? mapper->lookAxis() : mapper->moveAxis(); };
        auto other = [&] { return c.look ? mapper->moveAxis() : mapper->lookAxis(); };

        ASSERT_TRUE(c.stick->press({400, 300}));
        // The offset counts from where the finger landed: (460, 220) less (400, 300) is (60, -80).
        c.stick->drag({460, 220});  // 100 px at (0.6, -0.8)
        latch();
        expectAxis(driven(), {0.6f, -0.8f});
        expectAxis(other(), {0, 0});

        c.stick->drag({420, 300});  // 20 px right of where the finger landed
        latch();
        // 20 px is 0.2 of the radius, and taking off the dead zone of 0.1 and rescaling gives
        // about 0.11.
        expectAxis(driven(), {(0.2f - 0.1f) / 0.9f, 0});

        c.stick->release();
        latch();
        expectAxis(driven(), {0, 0});
        EXPECT_FALSE(c.stick->held());
    }
}

TEST_F(TouchJoystickTest, HidingAHeldStickCentresItAndAHiddenStickIgnoresPresses) {
    ASSERT_TRUE(rig.moveStick->press({100, 100}));
    rig.moveStick->drag({100, 250});
    latch();
    expectAxis(mapper->moveAxis(), {0, 1});

    rig.panel->hide();
    latch();
    expectAxis(mapper->moveAxis(), {0, 0});
    EXPECT_FALSE(rig.moveStick->held());
    EXPECT_FALSE(rig.moveStick->press({100, 100}));

    rig.panel->show();
    rig.moveStick->drag({100, 250});  // the finger was lost with the hiding
    latch();
    expectAxis(mapper->moveAxis(), {0, 0});
}

}  // namespace
}  // namespace duskfall::test
