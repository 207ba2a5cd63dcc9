/*
 * Runs the camera rig, the in-game menu and the world recentring in the small level that KitWorld
 * builds. The tests write public fields or move objects. The camera position and the recentring
 * are worked out during a frame, so those tests call w.frames before they read a result. Part
 * lookups and the menu panel respond at once, without a frame.
 */
#include <gtest/gtest.h>

#include "platform/fpskit/in_game_menu.h"
#include "platform/fpskit/world_recenter.h"
#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

class CameraRigTest : public KitWorld {
protected:
    // KitWorld's constructor has already run and left followPlayer off. Here it is turned on, and
    // the player stands away from the origin so that a camera that doesn't follow is noticed.
    CameraRigTest() {
        rig->followPlayer = true;
        rig->eyeHeight = 0.8f;
        player->transform().setPosition({3, 0, 4});
    }
};

TEST_F(CameraRigTest, TheCameraSitsAtThePlayersEyeLoweredByCrouchingOrBehindInThirdPerson) {
    struct Case {
        const char* name;
        bool crouched, thirdPerson;
        Vec3 expected;
    };
    // The eye is at 0 + 0.8. Crouching takes off 0.8 and gives 0, and third person moves from z =
    // 4 back by 2 along the +z view.
    const Case cases[] = {
        {"standing", false, false, {3, 0.8f, 4}},
        {"crouched: 0.8 m lower", true, false, {3, 0.0f, 4}},
        {"third person: 2 m behind along the view", false, true, {3, 0.8f, 2}},
    };
    w.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        motor->crouched = c.crouched;
        rig->thirdPerson = c.thirdPerson;
        // Set for each row, yet the expected values show that it has no effect in first person.
        rig->currentDistance = 2;
        w.frames(1);
        const Vec3 at = camera->transform().position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
    }
}

TEST_F(CameraRigTest, FindsTheRigAndItsPartsFromMainCamera) {
    EXPECT_EQ(CameraRig::find(w.engine()), rig);
    EXPECT_EQ(rig->motor(), motor);
    EXPECT_EQ(rig->input(), input);
    EXPECT_EQ(rig->inventory(), inventory);
    EXPECT_EQ(rig->effects(), effects);
    EXPECT_EQ(rig->playerPart<PlayerDamageReceiver>(), playerState);
    // The inventory must vanish at once, so the rig has to look it up through weaponObj at each
    // call and not keep an old pointer.
    rig->weaponObj = nullptr;
    EXPECT_EQ(rig->inventory(), nullptr);
}

TEST_F(CameraRigTest, TheInGameMenuShowsItsPanelWhileEnabled) {
    GameObject* panel = w.make("MenuPanel");
    auto* menu = w.make("Camera Root")->addComponent<InGameMenu>();
    menu->menuPanel = panel;
    menu->setEnabled(false);
    EXPECT_FALSE(panel->activeSelf());
    menu->setEnabled(true);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(CameraRigTest, WorldRecenterShiftsEverythingBackOnceThePlayerIsFarOut) {
    auto* recenter = player->addComponent<WorldRecenter>();
    recenter->threshold = 100;
    GameObject* tree = w.make("Tree");
    // The tree is already beyond the threshold of 100 and must not set off a shift: what counts is
    // the player's distance.
    tree->transform().setPosition({150, 2, 10});
    w.frames(1);
    EXPECT_EQ(recenter->recenterCount, 0);
    // The player's x of 120 passes 100, so everything moves by -120 in x: the tree goes from 150
    // to 30. Height is left out of the shift, so the player's y stays 5.
    player->transform().setPosition({120, 5, 0});
    w.frames(1);
    EXPECT_EQ(recenter->recenterCount, 1);
    EXPECT_EQ(player->transform().position(), (Vec3{0, 5, 0}));
    EXPECT_EQ(tree->transform().position(), (Vec3{30, 2, 10}));
}

}  // namespace
}  // namespace duskfall::test
