/*
 * Checks buttons known by name through the readings they give frame by frame. Presses come from
 * between frames, from a component's update, or from a touch control worked by the driver. Probe
 * components note what they read in each update, so a whole run is compared as one list of
 * strings. Changes show up only once the engine steps, so a test that presses and then reads from
 * outside steps in between.
 */
#include <string>
#include <vector>

#include "platform/touch/touch_driver.h"
#include "platform/touch/virtual_buttons.h"
#include "tests/platform/touch/touch_fixture.h"

namespace duskfall::test {
namespace {

constexpr char kSelect[] = "Select Music";

/// Writes down, each update, how the button reads: "P" pressed, "H" held, "R" released.
class ButtonProbe : public Component {
public:
    // One entry for each update, so index 0 is the first step. "-" stands for a frame in which all
    // three readings are false.
    std::vector<std::string> seen;
    void update() override {
        const VirtualButtons& b = VirtualButtons::of(engine());
        std::string s;
        if (b.pressed(kSelect)) s += "P";
        if (b.held(kSelect)) s += "H";
        if (b.released(kSelect)) s += "R";
        seen.push_back(s.empty() ? "-" : s);
    }
};

/// Presses or lets go of the button in its update at given frames.
class ButtonPresser : public Component {
public:
    // The default is the largest 64-bit value, a frame count no run gets to, so an action that is
    // not scheduled does not happen.
    std::uint64_t downAt = ~0ull, upAt = ~0ull, tapAt = ~0ull;
    void update() override {
        const std::uint64_t f = time().frameCount();
        if (f == downAt) VirtualButtons::of(engine()).setButton(kSelect, true);
        if (f == upAt) VirtualButtons::of(engine()).setButton(kSelect, false);
        if (f == tapAt) VirtualButtons::of(engine()).tap(kSelect);
    }
};

TEST(TouchVirtualButtons, ReadingsFollowTheFrameWhoeverPressesAndWhoeverReads) {
    using Frames = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(Engine&, ButtonPresser&, int frame)> drive;  // before each frame
        Frames expected;
    };
    const Case cases[] = {
        {"a tap between frames",
         [](Engine& e, ButtonPresser&, int f) {
             // The button is already up again when step 1 runs, yet the tap must still read as
             // pressed and held for that frame and as released in the next.
             if (f == 1) VirtualButtons::of(e).tap(kSelect);
         },
         {"-", "PH", "R", "-"}},
        {"held over frames",
         [](Engine& e, ButtonPresser&, int f) {
             if (f == 1) VirtualButtons::of(e).setButton(kSelect, true);
             if (f == 3) VirtualButtons::of(e).setButton(kSelect, false);
         },
         {"-", "PH", "H", "R", "-"}},
        {"pressed and let go in updates",
         [](Engine&, ButtonPresser& p, int f) {
             if (f == 0) {
                 // A press made in the update at frame count 1 is first read at index 2 of the
                 // list, and the release at count 3 at index 4. The delay lets both probes agree.
                 p.downAt = 1;
                 p.upAt = 3;
             }
         },
         {"-", "-", "PH", "H", "R", "-"}},
        {"a tap in an update",
         [](Engine&, ButtonPresser& p, int f) {
             if (f == 0) p.tapAt = 1;
         },
         {"-", "-", "PH", "R", "-"}},
        {"up and down again before a frame reads it",
         [](Engine& e, ButtonPresser&, int f) {
             if (f == 1) VirtualButtons::of(e).tap(kSelect);
             // The tap leaves the button up and this puts it down again before the step. The
             // frames read one press that goes on being held, with no "R" in between.
             if (f == 1) VirtualButtons::of(e).setButton(kSelect, true);
         },
         {"-", "PH", "H", "H"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine(touchEngineOptions());
        // One probe is created on each side of the presser, and both must record the same list, so
        // a reading may not depend on which component updates first.
        auto* before = engine.createObject("Before")->addComponent<ButtonProbe>();
        auto* presser = engine.createObject("Presser")->addComponent<ButtonPresser>();
        auto* after = engine.createObject("After")->addComponent<ButtonProbe>();
        for (int f = 0; f < static_cast<int>(c.expected.size()); ++f) {
            c.drive(engine, *presser, f);
            engine.step();
        }
        EXPECT_EQ(before->seen, c.expected);
        EXPECT_EQ(after->seen, c.expected);
    }
}

TEST(TouchVirtualButtons, UnknownNamesReadUpAndNamesAreCaseSensitive) {
    Engine engine(touchEngineOptions());
    VirtualButtons& b = VirtualButtons::of(engine);
    EXPECT_FALSE(b.held("Nothing"));
    b.setButton(kSelect, true);
    engine.step();
    EXPECT_TRUE(b.held(kSelect));
    EXPECT_FALSE(b.held("select music"));
    EXPECT_FALSE(b.pressed("select music"));
}

using TouchVirtualButtonControl = TouchFixture;

TEST_F(TouchVirtualButtonControl, ATouchButtonHoldsItsNamedButtonAndNoMapperButton) {
    GameObject* o = engine.createObject("SelectMusicButton", &rig.panel->gameObject());
    auto* select = o->addComponent<TouchButton>();
    select->virtualButton = kSelect;
    select->button.value = InputButton::Fire;  // ignored: the virtual name wins
    // Two touch buttons now carry Fire. The panel must pass over the one with a virtual name and
    // return the rig's own.
    EXPECT_EQ(rig.panel->buttonFor(InputButton::Fire)->gameObject().name(), "FireButton");

    TouchDriver driver(engine);
    ASSERT_EQ(driver.press(kSelect), DriveResult::Done);  // found by its virtual name
    EXPECT_TRUE(select->held());
    // The step does the latching, for the mapper as well, so latch() is not called in this test.
    engine.step();
    EXPECT_TRUE(VirtualButtons::of(engine).pressed(kSelect));
    EXPECT_FALSE(anyHeld());
    ASSERT_EQ(driver.release(kSelect), DriveResult::Done);
    engine.step();
    EXPECT_TRUE(VirtualButtons::of(engine).released(kSelect));

    // The driver also finds the control by its object name.
    ASSERT_EQ(driver.tap("SelectMusicButton"), DriveResult::Done);
    engine.step();
    EXPECT_TRUE(VirtualButtons::of(engine).pressed(kSelect));

    o->setActive(false);
    // An inactive control is still recognised and gives Hidden, while a name that no control has
    // gives NotFound.
    EXPECT_EQ(driver.tap(kSelect), DriveResult::Hidden);
    EXPECT_EQ(driver.tap("Select Film"), DriveResult::NotFound);
}

}  // namespace
}  // namespace duskfall::test
