// The headless driver: kit inputs, touch controls and UI buttons by name, with the
// frames stepped by the engine (the kit's module latches the mapper each frame).

#include <functional>
#include <string>

#include "platform/touch/touch_driver.h"
#include "platform/touch/touch_screen.h"
#include "platform/ui/button.h"
#include "tests/platform/touch/touch_fixture.h"
#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

TEST(TouchDriverNames, KitInputsAreNamedInAnyCaseAndSpelling) {
    struct Case {
        const char* name;
        std::optional<InputButton> input;
    };
    // Case, hyphens, underscores and spaces make no difference here. Object names and paths give
    // no input, which keeps "FireButton" apart from the kit input "fire".
    const Case cases[] = {
        {"fire", InputButton::Fire},
        {"Fire", InputButton::Fire},
        {"BulletTime", InputButton::BulletTime},
        {"bullet-time", InputButton::BulletTime},
        {"next_weapon", InputButton::NextWeapon},
        {"Previous Weapon", InputButton::PreviousWeapon},
        {"HOLDBREATH", InputButton::HoldBreath},
        {"FireButton", std::nullopt},  // an object name
        {"TouchRig/ControlPanel/Fire", std::nullopt},
        {"", std::nullopt},
        {"Count", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TouchDriver::inputFromName(c.name), c.input);
    }
}

TEST(TouchDriverNames, ResultsReadAsText) {
    EXPECT_EQ(driveResultText(DriveResult::Done), "done");
    EXPECT_EQ(driveResultText(DriveResult::NotFound), "not found");
    EXPECT_EQ(driveResultText(DriveResult::Hidden), "hidden");
    EXPECT_EQ(driveResultText(DriveResult::Blocked), "input blocked");
    EXPECT_EQ(driveResultText(DriveResult::Refused), "refused");
}

// Adds a driver to the fixture's engine. Tests act through the driver, run frame(), and then read
// the mapper, which changes only as frames are stepped.
class TouchDriverTest : public TouchFixture {
protected:
    TouchDriver driver{engine};

    /// One frame as the sim runs it: the driver's tick, then the engine's step.
    void frame() {
        driver.tick();
        engine.step();
    }
    /// A UI button "Canvas/<name>" counting its clicks.
    Button* uiButton(const std::string& name, int& clicks) {
        // The canvas is made on first use and shared afterwards, so later buttons become its
        // children in the order they are made.
        GameObject* canvas = engine.find("Canvas");
        if (!canvas) canvas = engine.createObject("Canvas");
        auto* b = engine.createObject(name, canvas)->addComponent<Button>();
        // The counter is captured by reference, so it has to outlive the last click on the button.
        b->addListener([&clicks] { ++clicks; });
        return b;
    }
};

TEST_F(TouchDriverTest, PressAndReleaseKitInputsAndTouchButtons) {
    struct Case {
        const char* name;
        InputButton input;
        TouchButton* control;  // the touch button pressed, if any
    };
    // The same input can be reached by two routes: "fire" names the kit input itself, while the
    // path to FireButton presses the object on the rig, whose own held state is then checked too.
    const Case cases[] = {
        {"fire", InputButton::Fire, nullptr},
        {"bullet-time", InputButton::BulletTime, nullptr},
        {"Prone", InputButton::Prone, nullptr},  // no touch button on the rig
        {"JumpButton", InputButton::Jump, rig.panel->buttonFor(InputButton::Jump)},
        {"TouchRig/ControlPanel/FireButton", InputButton::Fire, rig.panel->buttonFor(InputButton::Fire)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.press(c.name), DriveResult::Done);
        EXPECT_TRUE(driver.holding(c.name));
        frame();
        EXPECT_TRUE(mapper->pressed(c.input));
        frame();
        EXPECT_TRUE(mapper->held(c.input));
        if (c.control) {
            EXPECT_TRUE(c.control->held());
        }
        // Repeated presses don't stack: the single release below is enough to let go after two
        // presses.
        EXPECT_EQ(driver.press(c.name), DriveResult::Done) << "pressing what is held keeps it held";
        EXPECT_EQ(driver.release(c.name), DriveResult::Done);
        EXPECT_FALSE(driver.holding(c.name));
        frame();
        EXPECT_TRUE(mapper->released(c.input));
        EXPECT_FALSE(anyHeld());
        // Pressing a touch button may put a finger on the screen, so none may be left once it is
        // released.
        EXPECT_EQ(touchScreen(engine).touchCount(), 0);
    }
}

TEST_F(TouchDriverTest, WhatCannotBePressedSaysWhy) {
    TouchButton* jump = rig.panel->buttonFor(InputButton::Jump);
    // Only the component is disabled and its object stays active, which is why the answer is
    // Refused and not Hidden.
    jump->setEnabled(false);
    struct Case {
        const char* name;
        DriveResult result;
    };
    const Case cases[] = {
        {"NoSuchButton", DriveResult::NotFound},
        {"TouchRig/ControlPanel", DriveResult::NotFound},   // an object, but no button
        {touch_names::minigunButton, DriveResult::Hidden},  // inactive until its mode is on
        {touch_names::rocketButtonPath, DriveResult::Hidden},
        {"JumpButton", DriveResult::Refused},  // disabled
    };
    // Press, hold and tap must give the same reason, and none of them may leave the name marked as
    // held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(driver.press(c.name), c.result);
        EXPECT_EQ(driver.hold(c.name, 1), c.result);
        EXPECT_EQ(driver.tap(c.name), c.result);
        EXPECT_FALSE(driver.holding(c.name));
    }
    // One frame is run so that a press stored in spite of its refusal would reach the mapper and
    // show up here.
    frame();
    EXPECT_FALSE(anyHeld());
    EXPECT_EQ(mapper->selectedWeapon(), -1);
}

// This engine has no mapper for kit inputs to act on. Release and centre-type calls have nothing
// to reach either, so release() reports NotFound instead of passing quietly as Done.
TEST_F(TouchDriverTest, WithoutAMapperKitInputsAreNotFound) {
    Engine bare(touchEngineOptions());
    TouchDriver d(bare);
    EXPECT_EQ(d.press("fire"), DriveResult::NotFound);
    EXPECT_EQ(d.tap("use"), DriveResult::NotFound);
    EXPECT_EQ(d.release("fire"), DriveResult::NotFound);
    EXPECT_EQ(d.selectWeapon(3), DriveResult::NotFound);
    EXPECT_EQ(d.setMoveAxis({0, 1}), DriveResult::NotFound);
}

// The time runs on the unscaled clock: 0.1 s at 60 frames a second is 6 frames, whether the time
// scale is 1, 0.35 or 0. Zero and negative times still last one frame, so that the game gets to
// see the input.
TEST_F(TouchDriverTest, HoldLastsItsUnscaledSecondsAndAtLeastOneFrame) {
    struct Case {
        const char* what;
        double seconds;
        double timeScale;
        int framesHeld;  // at 60 frames a second
    };
    const Case cases[] = {
        {"a tenth of a second", 0.1, 1, 6},
        {"the same while paused", 0.1, 0, 6},
        {"the same in slow motion", 0.1, 0.35, 6},
        {"zero seconds is one frame", 0, 1, 1},
        {"negative is zero", -3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.time().setTimeScale(c.timeScale);
        ASSERT_EQ(driver.hold("reload", c.seconds), DriveResult::Done);
        int held = 0;
        // Twenty frames outlast the longest hold of 6, so the count isn't cut short and the next
        // case starts with the input up.
        for (int i = 0; i < 20; ++i) {
            frame();
            if (mapper->held(InputButton::Reload)) ++held;
        }
        EXPECT_EQ(held, c.framesHeld);
        EXPECT_FALSE(driver.holding("reload"));
    }
}

// 0.05 s is 3 frames: the button is down after the first and up well before the sixth. Both the
// button and the mapper are checked, since the hold has to end on the control as well as on the
// input.
TEST_F(TouchDriverTest, AHoldOnATouchButtonEndsWithTheButtonUp) {
    TouchButton* fire = rig.panel->buttonFor(InputButton::Fire);
    ASSERT_EQ(driver.hold("FireButton", 0.05), DriveResult::Done);
    frame();
    EXPECT_TRUE(fire->held());
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(fire->held());
    EXPECT_FALSE(mapper->held(InputButton::Fire));

    // A plain press after a hold drops the release time.
    ASSERT_EQ(driver.hold("FireButton", 0.05), DriveResult::Done);
    // This press replaces the timed hold. Without that, the button would go up after about 3
    // frames and the check after 10 would fail.
    ASSERT_EQ(driver.press("FireButton"), DriveResult::Done);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(fire->held());
    // The button is up as soon as this returns, with no frame needed in between.
    driver.releaseAll();
    EXPECT_FALSE(fire->held());
}

// What is held is known by the thing a name leads to, not by the text used to press it. An
// object's bare name and its full path therefore count as one.
TEST_F(TouchDriverTest, AnySpellingOfAHeldThingLetsItGo) {
    struct Case {
        const char* pressed;
        const char* released;
        InputButton input;
    };
    const Case cases[] = {
        {"fire", "FIRE", InputButton::Fire},
        {"bullet-time", "BulletTime", InputButton::BulletTime},
        {"FireButton", "TouchRig/ControlPanel/FireButton", InputButton::Fire},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        // Ten seconds is far longer than the frames run here, so only the release can end the
        // hold.
        ASSERT_EQ(driver.hold(c.pressed, 10), DriveResult::Done);
        EXPECT_TRUE(driver.holding(c.released));
        frame();
        ASSERT_EQ(driver.release(c.released), DriveResult::Done);
        EXPECT_FALSE(driver.holding(c.pressed));
        frame();
        EXPECT_TRUE(mapper->released(c.input));
        EXPECT_FALSE(anyHeld());
    }
}

// A tap needs no release: the input is pressed in the first frame and up in the second. On a
// weapon button the same call asks for a weapon.
TEST_F(TouchDriverTest, TapIsOneFramePressOrAWeaponRequest) {
    ASSERT_EQ(driver.tap("use"), DriveResult::Done);
    frame();
    EXPECT_TRUE(mapper->pressed(InputButton::Use));
    frame();
    EXPECT_FALSE(mapper->held(InputButton::Use));

    // The rocket button starts inactive, and a tap on it would answer Hidden without this.
    rig.rocketButton->gameObject().setActive(true);  // rocket mode on
    ASSERT_EQ(driver.tap(touch_names::rocketButtonPath), DriveResult::Done);
    frame();
    EXPECT_EQ(mapper->selectedWeapon(), 14);

    // A weapon request lasts one frame: the mapper reads 3 after the first and is back to -1 after
    // the second.
    ASSERT_EQ(driver.selectWeapon(3), DriveResult::Done);
    frame();
    EXPECT_EQ(mapper->selectedWeapon(), 3);
    frame();
    EXPECT_EQ(mapper->selectedWeapon(), -1);
}

TEST_F(TouchDriverTest, ClickRunsAUiButtonOrSaysWhyNot) {
    int nextClicks = 0, retryClicks = 0, hiddenClicks = 0;
    uiButton("Next", nextClicks);
    uiButton("Retry", retryClicks)->setInteractable(false);
    uiButton("Hidden", hiddenClicks)->gameObject().setActive(false);
    int laterClicks = 0;
    // The hidden "Back" shares a counter with "Hidden", so a click that reached either would break
    // the zero check below.
    uiButton("Back", hiddenClicks)->gameObject().setActive(false);
    uiButton("Back", laterClicks);  // a shown button of the same name, further down
    // An object without a Button, to show that an existing path still gives NotFound when there is
    // nothing to click.
    engine.createObject("Label", engine.find("Canvas"));

    struct Case {
        const char* path;
        DriveResult result;
    };
    const Case cases[] = {
        {"Canvas/Next", DriveResult::Done},
        {"Next", DriveResult::Done},  // by name
        {"Canvas/Retry", DriveResult::Refused},
        {"Canvas/Hidden", DriveResult::Hidden},
        {"Back", DriveResult::Done},  // by name the shown one wins
        {"Canvas/Label", DriveResult::NotFound},
        {"Canvas/Nope", DriveResult::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(driver.click(c.path), c.result);
    }
    // "Next" counts twice because it was clicked once by path and once by bare name.
    EXPECT_EQ(nextClicks, 2);
    EXPECT_EQ(retryClicks, 0);
    EXPECT_EQ(hiddenClicks, 0);
    EXPECT_EQ(laterClicks, 1);

    EXPECT_EQ(driver.tap("Canvas/Next"), DriveResult::Done) << "a tap on a UI button clicks it";
    EXPECT_EQ(nextClicks, 3);
}

// One gate going inactive has to do two things: refuse new input with Blocked, and let go of what
// was already down, both the kit input and the touch button.
TEST_F(TouchDriverTest, NothingIsPressedOrClickedWhileInputIsBlocked) {
    int clicks = 0;
    uiButton("Play", clicks);
    ASSERT_EQ(driver.press("fire"), DriveResult::Done);
    ASSERT_EQ(driver.press("JumpButton"), DriveResult::Done);
    frame();
    ASSERT_TRUE(mapper->held(InputButton::Fire));

    rig.gamepadManager->gameObject().setActive(false);  // a wait screen shows
    // Kept as callables so that each one runs inside the loop, after the gate is off. The hold on
    // "fire" is refused too, although that input was down when the block began.
    const std::function<DriveResult()> actions[] = {
        [&] { return driver.press("use"); },
        [&] { return driver.hold("fire", 1); },
        [&] { return driver.tap("reload"); },
        [&] { return driver.press("CrouchButton"); },
        [&] { return driver.tap("CrouchButton"); },
        [&] { return driver.click("Canvas/Play"); },
        [&] {
            return driver.stick("MoveJoystick", {0, 1});
        },
        [&] { return driver.selectWeapon(2); },
        [&] {
            return driver.setMoveAxis({0, 1});
        },
        [&] {
            return driver.setLookAxis({1, 0});
        },
    };
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i](), DriveResult::Blocked);
    }
    // Letting go must work during a block, so a zero axis is accepted where {0, 1} was refused.
    EXPECT_EQ(driver.setMoveAxis({0, 0}), DriveResult::Done) << "centring is letting go";
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(anyHeld());
    EXPECT_FALSE(driver.holding("fire"));
    EXPECT_FALSE(driver.holding("JumpButton"));

    // After the gate is back, a frame is run to show that neither the old presses nor the refused
    // axes and weapon request were kept for later.
    rig.gamepadManager->gameObject().setActive(true);
    frame();
    EXPECT_FALSE(anyHeld()) << "what was held before the block stays up";
    EXPECT_EQ(mapper->moveAxis(), Vec2(0, 0));
    EXPECT_EQ(mapper->selectedWeapon(), -1);
}

// The mapper has to read the deflection that was asked for, small ones included: 0.05 comes out as
// 0.05. Beyond full deflection the length is cut to 1 and the direction kept: {3, 4} has length 5
// and reads {0.6, 0.8}.
TEST_F(TouchDriverTest, SticksReadExactlyTheDeflectionAsked) {
    struct Case {
        const char* name;
        Vec2 deflection;
        Vec2 expected;
        bool look;
    };
    const Case cases[] = {
        {"MoveJoystick", {0, 1}, {0, 1}, false},
        {"MoveJoystick", {0.3f, -0.4f}, {0.3f, -0.4f}, false},  // inside the dead zone's rescale
        {"TouchRig/ControlPanel/LookJoystick", {0.05f, 0}, {0.05f, 0}, true},
        {"LookJoystick", {3, 4}, {0.6f, 0.8f}, true},  // beyond full deflection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.stick(c.name, c.deflection), DriveResult::Done);
        frame();
        // Each case reads only the axis its stick belongs to.
        const Vec2 axis = c.look ? mapper->lookAxis() : mapper->moveAxis();
        EXPECT_NEAR(axis.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(axis.y, c.expected.y, 1e-5f);
        EXPECT_TRUE(driver.holding(c.name));
        // A zero deflection is how a stick is let go, so the driver no longer counts it as held
        // afterwards.
        EXPECT_EQ(driver.stick(c.name, {0, 0}), DriveResult::Done);
        frame();
        EXPECT_EQ(c.look ? mapper->lookAxis() : mapper->moveAxis(), Vec2(0, 0));
        EXPECT_FALSE(driver.holding(c.name));
    }
    // The object exists but is a button and not a stick, which counts as not found.
    EXPECT_EQ(driver.stick("FireButton", {0, 1}), DriveResult::NotFound);
    EXPECT_EQ(touchScreen(engine).touchCount(), 0);
}

TEST_F(TouchDriverTest, WhatVanishesOrIsLetGoElsewhereIsForgotten) {
    ASSERT_EQ(driver.press("FireButton"), DriveResult::Done);
    ASSERT_EQ(driver.stick("MoveJoystick", {0, 1}), DriveResult::Done);
    // Hiding the panel releases its controls without the driver being told. holding() has to
    // reflect this at once, before another frame runs.
    rig.panel->hide();
    EXPECT_FALSE(driver.holding("FireButton"));
    EXPECT_FALSE(driver.holding("MoveJoystick"));
    rig.panel->show();
    // If the driver still believed the button was held, this call would change nothing and the
    // mapper would show no new press below.
    ASSERT_EQ(driver.press("FireButton"), DriveResult::Done) << "pressed afresh";
    frame();
    EXPECT_TRUE(mapper->pressed(InputButton::Fire));

    // Leaves a touch button and a kit input held together, so that destroying the rig and the
    // mapper takes both from under the driver.
    ASSERT_EQ(driver.hold("fire", 5), DriveResult::Done);
    engine.destroy(rig.root);
    engine.destroy(&mapper->gameObject());
    frame();  // both gone at the end of this frame
    frame();
    EXPECT_FALSE(driver.holding("FireButton"));
    EXPECT_FALSE(driver.holding("fire"));
    // Must cope with targets that no longer exist.
    driver.releaseAll();  // nothing left to touch
}

// A menu scene as its file gives it: a button bound by name, and the two gate objects
// a wait overlay switches off so that no further button can be pressed.
TEST(TouchDriverScenes, AClickRunsTheSceneBindingUntilTheGatesGoOff) {
    TestWorld w;
    // The click binding is given by object and method name, and Recorder logs the "Ping" it
    // receives as an event that the test can count.
    w.defineSceneJson("Menuselect", R"({
      "objects": [
        { "name": "Menu", "components": [ { "type": "Recorder" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Play", "components": [ { "type": "Button",
              "fields": { "onClick": [ { "target": "Menu", "method": "Ping" } ] } } ] }
        ] },
        { "name": "GamepadManager", "components": [ { "type": "TouchInputGate" } ] },
        { "name": "EventSystem", "components": [ { "type": "TouchInputGate" } ] }
      ]
    })");
    w.loadScene("Menuselect");
    TouchDriver driver(w.engine());

    EXPECT_EQ(driver.click("Canvas/Play"), DriveResult::Done);
    // One event shows that the click went through the binding in the scene data, since no listener
    // is added in code.
    EXPECT_EQ(w.events("Ping").size(), 1u);

    GameObject* eventSystem = w.find(touch_names::eventSystem);
    GameObject* gamepad = w.find(touch_names::gamepadManager);
    // Both gates go off and come back one at a time, because input is open only while both are
    // active.
    eventSystem->setActive(false);
    gamepad->setActive(false);
    EXPECT_EQ(driver.click("Canvas/Play"), DriveResult::Blocked);
    eventSystem->setActive(true);
    EXPECT_EQ(driver.click("Canvas/Play"), DriveResult::Blocked) << "one gate is still off";
    gamepad->setActive(true);
    EXPECT_EQ(driver.click("Canvas/Play"), DriveResult::Done);
    // Two events for four clicks: the blocked ones neither ran nor were queued until the gates
    // came back.
    EXPECT_EQ(w.events("Ping").size(), 2u);
    EXPECT_EQ(w.errorCount(), 0u);
}

}  // namespace
}  // namespace duskfall::test
