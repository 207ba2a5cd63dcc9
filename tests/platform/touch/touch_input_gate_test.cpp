/*
 * Checks how switched-off gates stop a player's touch input and how that stop is lifted. Most
 * tests take the fixture's rig, switch off its event system or gamepad manager gate, and read the
 * result through the mapper's own blocked() or the engine-wide TouchInputGate::inputBlocked. A
 * block shows straight after the switch, while the mapper's buttons and axes are read after a
 * latch(). The last test builds its own engine and scenes, because it needs a scene load to end a
 * block.
 */
#include "platform/scene/scene_manager.h"
#include "tests/platform/touch/touch_fixture.h"

namespace duskfall::test {
namespace {

using TouchInputGateTest = TouchFixture;

TEST_F(TouchInputGateTest, SwitchingAGateObjectOffBlocksInputAndOnUnblocks) {
    // Each gate is switched off while the other stays on, so either one alone must be enough to
    // block. Both rounds share one engine.
    for (const char* name : {touch_names::eventSystem, touch_names::gamepadManager}) {
        SCOPED_TRACE(name);
        GameObject* gate = engine.find(name);
        ASSERT_NE(gate, nullptr);
        ASSERT_TRUE(button(InputButton::Fire).press());
        ASSERT_TRUE(rig.moveStick->press({0, 0}));
        // Gives the move axis a value to lose, so that the zero read under the block means a reset
        // and not an idle stick.
        rig.moveStick->drag({0, 100});
        latch();
        ASSERT_TRUE(mapper->held(InputButton::Fire));

        gate->setActive(false);
        EXPECT_TRUE(mapper->blocked());
        EXPECT_TRUE(TouchInputGate::inputBlocked(engine));
        latch();
        EXPECT_FALSE(mapper->held(InputButton::Fire));
        EXPECT_EQ(mapper->moveAxis(), Vec2(0, 0));

        gate->setActive(true);
        EXPECT_FALSE(mapper->blocked());
        EXPECT_FALSE(TouchInputGate::inputBlocked(engine));
        latch();
        // What was held when the block came is let go, not pressed afresh.
        EXPECT_FALSE(mapper->held(InputButton::Fire));
        EXPECT_EQ(mapper->moveAxis(), Vec2(0, 0));
        EXPECT_FALSE(button(InputButton::Fire).held());
        EXPECT_FALSE(rig.moveStick->held());

        ASSERT_TRUE(button(InputButton::Fire).press());
        latch();
        EXPECT_TRUE(mapper->pressed(InputButton::Fire));
        // Leaves Fire idle for the next gate's round. If it stayed held, the press at the top of
        // the loop would return false, as a second press of a held button does.
        button(InputButton::Fire).release();
        latch();
    }
}

TEST_F(TouchInputGateTest, InputStaysBlockedUntilEveryGateIsOnAgain) {
    rig.gamepadManager->gameObject().setActive(false);
    rig.eventSystem->setEnabled(false);  // a disabled gate counts as off too
    // The second gate went off before the first comes back on, so there is no moment with both on
    // until the event system is enabled again.
    rig.gamepadManager->gameObject().setActive(true);
    EXPECT_TRUE(mapper->blocked());
    EXPECT_TRUE(TouchInputGate::inputBlocked(engine));
    rig.eventSystem->setEnabled(true);
    EXPECT_FALSE(mapper->blocked());
}

TEST_F(TouchInputGateTest, PressesWhileBlockedAreIgnored) {
    // The rocket button starts hidden. It is shown first so that its refused press can be put down
    // to the block and not to the hiding.
    rig.rocketButton->gameObject().setActive(true);
    rig.eventSystem->gameObject().setActive(false);
    EXPECT_FALSE(button(InputButton::Fire).press());
    EXPECT_FALSE(button(InputButton::Jump).tap());
    EXPECT_FALSE(rig.rocketButton->press());
    EXPECT_FALSE(rig.lookStick->press({10, 10}));
    rig.eventSystem->gameObject().setActive(true);
    // A latch after the unblock shows that the refused presses were dropped and not kept for
    // later: no button reads held and the selected weapon is still -1.
    latch();
    EXPECT_FALSE(anyHeld());
    EXPECT_EQ(mapper->selectedWeapon(), -1);
}

TEST_F(TouchInputGateTest, AGateBlocksItsOwnMapperOrElseEveryMapper) {
    auto* other = engine.createObject("Other Player")->addComponent<InputMapper>();
    rig.eventSystem->gameObject().setActive(false);
    EXPECT_TRUE(mapper->blocked());
    EXPECT_TRUE(other->blocked());
    rig.eventSystem->gameObject().setActive(true);

    // As the rig builds it, this gate blocks both mappers. Once its inputMapper names the other
    // player's, switching it off leaves the first mapper free.
    rig.eventSystem->inputMapper = other;
    rig.eventSystem->gameObject().setActive(false);
    EXPECT_TRUE(other->blocked());
    EXPECT_FALSE(mapper->blocked());
}

TEST_F(TouchInputGateTest, DestroyingASwitchedOffGateLiftsTheBlock) {
    GameObject* eventSystem = engine.find(touch_names::eventSystem);
    eventSystem->setActive(false);
    ASSERT_TRUE(mapper->blocked());
    engine.destroy(eventSystem);
    // Destroying takes effect with the step, so the block is checked after it.
    engine.step();
    EXPECT_FALSE(TouchInputGate::inputBlocked(engine));
    EXPECT_FALSE(mapper->blocked());
    EXPECT_TRUE(button(InputButton::Fire).press());
}

// The title screen switches its gates off and then loads the menu: the block must go
// with the title scene, and the menu's own gates, still loading, must not count.
TEST(TouchInputGateScenes, ABlockEndsWithItsSceneAndLoadingGatesDoNotCount) {
    Engine engine(touchEngineOptions());
    InputMapper* keptMapper = nullptr;
    engine.scenes().registerScene("Title", [&](Engine& e, Scene& s) {
        e.createObjectIn(s, touch_names::eventSystem, nullptr)->addComponent<TouchInputGate>();
        e.createObjectIn(s, touch_names::gamepadManager, nullptr)->addComponent<TouchInputGate>();
    });
    bool blockedWhileMenuLoads = true;
    engine.scenes().registerScene("Menu", [&](Engine& e, Scene& s) {
        e.createObjectIn(s, touch_names::eventSystem, nullptr)->addComponent<TouchInputGate>();
        GameObject* panel = e.createObjectIn(s, touch_names::controlPanel, nullptr);
        panel->addComponent<TouchControlPanel>();
        e.createObjectIn(s, "FireButton", panel)->addComponent<TouchButton>();
        // Every object of the new scene is still switched off here.
        blockedWhileMenuLoads = TouchInputGate::inputBlocked(e);
    });
    engine.scenes().loadNow("Title");
    keptMapper = engine.createObject("FPS Player")->addComponent<InputMapper>();
    // The player is kept across loads so that one mapper can be read blocked under the title and
    // free under the menu.
    engine.keepAcrossLoads(*engine.find("FPS Player"));

    engine.find(touch_names::eventSystem)->setActive(false);
    engine.find(touch_names::gamepadManager)->setActive(false);
    ASSERT_TRUE(keptMapper->blocked());

    engine.scenes().loadNow("Menu");
    EXPECT_TRUE(blockedWhileMenuLoads) << "the title's gates were still there";
    EXPECT_FALSE(TouchInputGate::inputBlocked(engine));
    EXPECT_FALSE(keptMapper->blocked());
    auto* fire = engine.find("ControlPanel/FireButton")->getComponent<TouchButton>();
    // The menu's panel is given no mapper of its own, yet its button must reach the kept player's
    // mapper.
    ASSERT_TRUE(fire->press());
    keptMapper->latch();
    EXPECT_TRUE(keptMapper->pressed(InputButton::Fire));
}

}  // namespace
}  // namespace duskfall::test
