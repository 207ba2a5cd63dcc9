// The player state's level start: its audio sources and the layer pairs physics ignores,
// the smashed-prop gasp, the restart, the rig detached from its wrapper, and the
// displays it copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/in_game_menu.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/nav/nav_registry.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/touch/touch_control_panel.h"
#include "platform/ui/text.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall {
namespace {

using test::buildLevel;
using test::LevelOptions;
using test::LevelRig;
using test::TestWorld;

// Each test in this fixture begins with a level whose start has already run, so the bodies can
// read what it set up and call the player directly. The rig points into the world's objects, so w
// is declared first and destroyed last.
class PlayerSounds : public testing::Test {
protected:
    void SetUp() override {
        // Written before buildLevel so that the preference is already in place when the level's
        // objects start.
        w.engine().prefs().setInt(keys::focus, 1);
        level = buildLevel(w);
        w.frames(3);
    }
    TestWorld w;
    LevelRig level;
};

// Both calls play on the third source, Destroysound at volume 1 and Destroysound2 at 0.2. plays()
// records them in call order, so index 0 belongs to the first call.
TEST_F(PlayerSounds, GaspOfSmashedProps) {
    AudioSource* otherfx2 = level.audio[2];
    level.fpsPlayer->Destroysound();
    level.fpsPlayer->Destroysound2();
    ASSERT_EQ(otherfx2->plays().size(), 2u);
    EXPECT_EQ(otherfx2->plays()[0].clip, "gasp");
    EXPECT_FLOAT_EQ(otherfx2->plays()[0].volume, 1);
    EXPECT_FLOAT_EQ(otherfx2->plays()[1].volume, 0.2f);
    EXPECT_FLOAT_EQ(otherfx2->pitch(), 1);
    // With bullet time switched off the player's gasp varies in pitch.
    level.fpsPlayer->allowBulletTime = false;
    level.fpsPlayer->Destroysound();
    EXPECT_GE(otherfx2->pitch(), 0.8f);
    EXPECT_LE(otherfx2->pitch(), 1.0f);
}

// Input, shooting and the clock are first set to values the restart has to undo, so a check fails
// if RestartMap leaves its value alone.
TEST_F(PlayerSounds, RestartFreezesThePlayerAndStopsTimeHandling) {
    level.motor->inputX = 1;
    level.weapon("Unarmed")->shooting = true;
    w.time().setTimeScale(0);
    level.fpsPlayer->RestartMap();
    EXPECT_DOUBLE_EQ(w.time().timeScale(), 1.0);
    EXPECT_TRUE(level.fpsPlayer->restarting);
    EXPECT_EQ(level.motor->inputX, 0);
    EXPECT_FALSE(level.weapon("Unarmed")->shooting);
    // Bullet time no longer moves the time scale.
    level.fpsPlayer->ActivateBulletTime(5);
    // Half a second of frames gives a slowdown time to show if the restart had not blocked it.
    w.seconds(0.5);
    EXPECT_DOUBLE_EQ(w.time().timeScale(), 1.0);
}

TEST_F(PlayerSounds, LevelStartSetsTheSoundsTo2DAndIgnoresLayerPairs) {
    for (AudioSource* source : level.audio) EXPECT_FLOAT_EQ(source->spatialBlend(), 0);
    EXPECT_EQ(level.fpsPlayer->otherfx.get(), level.audio[0]);
    EXPECT_EQ(level.fpsPlayer->hitmarkfx.get(), level.audio[1]);
    EXPECT_EQ(level.fpsPlayer->otherfx2.get(), level.audio[2]);
    EXPECT_FLOAT_EQ(level.fpsPlayer->useReleaseTime, -8);
    const Physics& physics = w.engine().module<Physics>();
    // Spelling out std::pair once fixes the element type for the bare braces that follow. On a
    // failure the message names the pair, for example 8/13.
    for (auto [a, b] : {std::pair{11, 12},
                        {12, 12},
                        {8, 2},
                        {8, 13},
                        {8, 12},
                        {8, 11},
                        {8, 10},
                        {2, 2},
                        {11, 13},
                        {13, 0},
                        {13, 2},
                        {13, 10},
                        {13, 11},
                        {13, 13}}) {
        EXPECT_TRUE(physics.getIgnoreLayerCollision(a, b)) << a << "/" << b;
    }
    // These two pairs must still collide, which rules out a start that simply ignores everything.
    // Layer 11 is ignored against 12 but not against 0.
    EXPECT_FALSE(physics.getIgnoreLayerCollision(11, 0));
    EXPECT_FALSE(physics.getIgnoreLayerCollision(0, 0));
}

}  // namespace
}  // namespace duskfall

namespace duskfall {
namespace {

// The extra hook puts the player and the camera parent under one wrapper while the level is being
// built. After start both must be roots, and the search that includes inactive objects must not
// find the wrapper, so hiding it would not be enough.
TEST(PlayerStart, DetachesTheRigFromItsWrapper) {
    TestWorld w;
    w.engine().prefs().setInt(keys::focus, 1);
    LevelOptions options;
    options.extra = [](test::SceneBuild& s, LevelRig& r) {
        GameObject* wrapper = s.make("PlayerWrapper");
        s.engine().reparent(*r.player, wrapper);
        s.engine().reparent(*r.cameraParent, wrapper);
    };
    LevelRig level = buildLevel(w, options);
    w.frames(2);
    EXPECT_EQ(level.player->parent(), nullptr);
    EXPECT_EQ(level.cameraParent->parent(), nullptr);
    EXPECT_EQ(w.engine().findIncludingInactive("PlayerWrapper"), nullptr);
}

TEST(PlayerStart, MakesThePlayerTheCrowdsFocus) {
    TestWorld w;
    w.engine().prefs().setInt(keys::focus, 1);
    // Navigation is installed before the level is built, so the module exists when the player's
    // start hands over its transform.
    installNavigation(w.engine());
    LevelRig level = buildLevel(w);
    w.frames(2);
    EXPECT_EQ(w.engine().module<Navigation>().focus(), &level.player->transform());
}

TEST(PlayerStart, CopiesTheDisplaysAndPlacesTheCrosshairOnThePanel) {
    TestWorld w;
    w.engine().prefs().setInt(keys::focus, 1);
    LevelRig level = buildLevel(w);
    w.frames(1);
    FPSPlayer& p = *level.fpsPlayer;
    // An assertion that ends the test, because the next lines dereference the instance.
    ASSERT_TRUE(p.healthGuiObjInstance);
    EXPECT_TRUE(p.healthGuiObjInstance->activeSelf());
    for (Text* t : p.healthGuiObjInstance->getComponentsInChildren<Text>(true)) EXPECT_EQ(t->text(), "100");
    EXPECT_TRUE(p.helpGuiObjInstance);
    EXPECT_FALSE(p.hungerGuiObjInstance);  // hunger and thirst are off
    EXPECT_FALSE(p.thirstGuiObjInstance);
    ASSERT_TRUE(p.crosshairInstance);
    EXPECT_EQ(p.crosshairInstance->parent(), &level.touch.panel->gameObject());
    EXPECT_EQ(p.crosshairInstance->transform().localPosition(), vec::zero);
    EXPECT_TRUE(p.hitmarkerInstance);
}

}  // namespace
}  // namespace duskfall
