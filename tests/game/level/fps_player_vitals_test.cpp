// The player state's vitals: damage by mode, blocking, pain sounds, camera kick,
// healing, death, bullet time, the pause lock, the kit's menu, hunger and thirst (the
// level start is fps_player_setup_test.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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
#include "platform/physics/physics.h"
#include "platform/touch/touch_control_panel.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall {
namespace {

using test::buildLevel;
using test::LevelOptions;
using test::LevelRig;
using test::TestWorld;

/// Names of the clips played on a source, in order.
std::vector<std::string> played(const AudioSource* source) {
    // Volumes are dropped and order is kept. Tests compare the whole list where an extra sound
    // would be an error, and count single names where other sounds may be mixed in.
    std::vector<std::string> names;
    for (const AudioPlay& p : source->plays()) names.push_back(p.clip);
    return names;
}

// The product inverse(a) * b is the turn that leads from a to b, and glm gives its angle in
// radians. Equal rotations give 0, and a level view against one pitched by 90 gives 90.
float degreesBetween(const Quat& a, const Quat& b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }

// Unlike a fixture that builds in SetUp, this one leaves the level to each test: store keys and
// options have to be in place before load() builds it. The helpers that reach into the level, such
// as player() and raiseShield(), are therefore valid only after load() or a direct buildLevel().
class PlayerVitals : public testing::Test {
protected:
    /// Loads the level with `mode` set (a mode key or none) and runs past the warm-up.
    void load(std::string_view modeKey = {}, const LevelOptions& options = {}) {
        // A focus of 1 keeps the pause menu from opening three seconds in, which would disturb the
        // tests that run longer.
        w->engine().prefs().setInt(keys::focus, 1);
        w->engine().prefs().setInt(keys::Level, 1);
        // With no mode key the level runs as normal play, where hits cost no hit points; tests
        // that measure damage pass survival.
        if (!modeKey.empty()) w->engine().prefs().setInt(modeKey, 1);
        level = buildLevel(*w, options);
        w->frames(3);
    }
    /// Makes the shield the current weapon, raised (zoomed), blocking half of melee hits.
    void raiseShield() {
        WeaponController* shield = level.weapon("Shield");
        shield->zoomIsBlock = true;
        shield->blockDefense = 0.5f;
        shield->onlyBlockMelee = true;
        shield->blockCoverage = 0.5f;
        shield->blockSound = LevelRig::clip(w->engine(), "block");
        level.inventory->currentWeaponNumber = 12;
        player().zoomed = true;
    }
    // The transform belongs to an object of the current world, so the pointer must not be kept
    // across fresh().
    Transform* attackerAt(const Vec3& position) {
        GameObject* attacker = w->make("Attacker");
        attacker->transform().setPosition(position);
        return &attacker->transform();
    }
    FPSPlayer& player() { return *level.fpsPlayer; }
    AudioSource* otherfx() { return level.audio[0]; }
    std::vector<std::string> healthTexts() {
        std::vector<std::string> texts;
        for (Text* t : player().healthGuiObjInstance->getComponentsInChildren<Text>(true)) texts.push_back(t->text());
        return texts;
    }

    /// A fresh world for the next case of a table.
    void fresh() {
        // Assigning the new world destroys the old one. The raw pointer w must then be set again,
        // and level is emptied because its pointers still refer to objects of the old world.
        world_ = std::make_unique<TestWorld>();
        w = world_.get();
        level = LevelRig{};
    }

    std::unique_ptr<TestWorld> world_ = std::make_unique<TestWorld>();
    // Initialised from world_, so it has to stay declared after it.
    TestWorld* w = world_.get();
    LevelRig level;
};

// ---------------------------------------------------------------------------------
// Damage

TEST_F(PlayerVitals, DamageByMode) {
    struct Case {
        const char* name;
        std::string_view modeKey;
        float damage;
        float hitPoints;
        const char* pain;
        bool lowlife;
    };
    // Survival and assault halve the damage: 30 costs 15 and leaves 85, 10 costs 5 and leaves 95.
    // The hits of 30 and 31 sit on either side of the step from the little pain sound to the big
    // one. A hit of 150 costs 75 and lands exactly on 25, which already counts as low life, while
    // 35 does not.
    const Case cases[] = {
        {"normal play takes no hit points", {}, 40, 100, "painBig", false},
        {"survival", keys::SurvivalMode, 30, 85, "painLittle", false},
        {"assault", keys::Assault, 10, 95, "painLittle", false},
        {"big hit", keys::SurvivalMode, 31, 84.5f, "painBig", false},
        {"below 40 the pain is big", keys::SurvivalMode, 130, 35, "painBig", false},
        {"low life at 25 and below", keys::SurvivalMode, 150, 25, "painBig", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world for each case keeps hit points, the pain timer and the mode keys of one case out
        // of the next. The fixture's own world stays idle in this test.
        TestWorld world;
        world.engine().prefs().setInt(keys::focus, 1);
        if (!c.modeKey.empty()) world.engine().prefs().setInt(c.modeKey, 1);
        LevelRig rig = buildLevel(world);
        world.frames(3);
        // A null attacker means a hit without a direction, and the last argument says that it is
        // not a melee hit.
        rig.fpsPlayer->ApplyDamage(c.damage, nullptr, false);
        EXPECT_FLOAT_EQ(rig.fpsPlayer->hitPoints, c.hitPoints);
        EXPECT_EQ(played(rig.audio[0]), std::vector<std::string>{c.pain});
        EXPECT_EQ(rig.fpsPlayer->lowlife, c.lowlife);
        // The life bar shows in survival and assault and stays hidden in normal play, so its fill
        // is checked for those modes alone, for example 0.85 at 85 hit points.
        EXPECT_EQ(rig.lifeBar->activeSelf(), !c.modeKey.empty());
        if (!c.modeKey.empty()) {
            EXPECT_FLOAT_EQ(rig.lifeFill->fillAmount(), c.hitPoints / 100);
        }
    }
}

// The two halves tell the rounding rules apart: 92.5 becomes 92, where rounding up would give 93,
// and 91.5 becomes 92, where cutting off would give 91. The display has two texts, and both must
// agree.
TEST_F(PlayerVitals, HealthTextsRoundHalvesToEven) {
    load(keys::SurvivalMode);
    player().ApplyDamage(15, nullptr, false);  // 92.5
    EXPECT_EQ(healthTexts(), (std::vector<std::string>{"92", "92"}));
    player().ApplyDamage(1, nullptr, false);  // 92
    player().ApplyDamage(1, nullptr, false);  // 91.5
    EXPECT_EQ(healthTexts(), (std::vector<std::string>{"92", "92"}));
}

TEST_F(PlayerVitals, PainSoundsWaitForTheHitTimer) {
    load(keys::SurvivalMode);
    player().ApplyDamage(5, nullptr, false);
    // No time passes between the two hits, so the second one meets a running timer and stays
    // silent.
    player().ApplyDamage(5, nullptr, false);
    EXPECT_EQ(played(otherfx()).size(), 1u);
    // The timer holds the moment from which a pain sound may play again, drawn between 0.5 and
    // 0.75 seconds after the hit. The wait of 0.8 below therefore outlasts the longest draw.
    EXPECT_GE(player().gotHitTimer, static_cast<float>(w->time().time()) + 0.5f);
    EXPECT_LE(player().gotHitTimer, static_cast<float>(w->time().time()) + 0.75f);
    w->seconds(0.8);
    player().ApplyDamage(5, nullptr, false);
    EXPECT_EQ(played(otherfx()).size(), 2u);
}

TEST_F(PlayerVitals, UnderWaterThePainIsTheDrowningSound) {
    load(keys::SurvivalMode);
    // Above water a hit of 50 would play the big pain sound, so the clip shows that the held
    // breath takes precedence over the size of the hit.
    level.motor->holdingBreath = true;
    player().ApplyDamage(50, nullptr, false);
    EXPECT_EQ(played(otherfx()), std::vector<std::string>{"painDrown"});
}

TEST_F(PlayerVitals, ShieldBlocksMeleeHitsFromTheFront) {
    struct Case {
        const char* name;
        Vec3 attacker;
        bool melee;
        bool zoomed;
        bool justSwung;
        float hitPoints;
        bool blocked;
        float viewPitch = 0;  ///< degrees the view looks down (negative: up)
        float viewYaw = 0;
    };
    // The shield takes half of the 30 points and survival halves the rest: 30, 15, 7.5, which
    // leaves 92.5. An unblocked hit is halved once and leaves 85.
    const Case cases[] = {
        {"melee from the front", {0, 0.8f, 5}, true, true, false, 92.5f, true},
        {"from behind", {0, 0.8f, -5}, true, true, false, 85, false},
        {"a shot, and the shield blocks only melee", {0, 0.8f, 5}, false, true, false, 85, false},
        {"shield lowered", {0, 0.8f, 5}, true, false, false, 85, false},
        {"right after a swing", {0, 0.8f, 5}, true, true, true, 85, false},
        // The body never turns in this rig: the view's heading decides, not its pitch.
        {"from the front, looking far up", {0, 0.8f, 5}, true, true, false, 92.5f, true, -70},
        {"from the front, looking far down", {0, 0.8f, 5}, true, true, false, 92.5f, true, 70},
        {"from the front, looking straight down", {0, 0.8f, 5}, true, true, false, 92.5f, true, 90},
        {"from the front, looking straight up", {0, 0.8f, 5}, true, true, false, 92.5f, true, -90},
        {"from behind, looking far up", {0, 0.8f, -5}, true, true, false, 85, false, -70},
        {"from the side the view turned to", {5, 0.8f, 0}, true, true, false, 92.5f, true, 30, 90},
        {"from ahead of the body, the view turned away", {0, 0.8f, 5}, true, true, false, 85, false, 0, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        load(keys::SurvivalMode);
        raiseShield();
        player().zoomed = c.zoomed;
        // The camera alone is turned. With a yaw of 90 the view faces along x, so the attacker at
        // x = 5 is in front; with a yaw of 180 the attacker at z = 5 is behind the view although
        // it is ahead of the body.
        level.mainCamera->transform().setLocalRotation(eulerRotation({c.viewPitch, c.viewYaw, 0}));
        // A last shot at the current time stands for a swing that is still going on, during which
        // the raised shield does not block.
        if (c.justSwung) level.weapon("Shield")->lastShotTime = w->time().time();
        player().ApplyDamage(30, attackerAt(c.attacker), c.melee);
        EXPECT_FLOAT_EQ(player().hitPoints, c.hitPoints);
        const std::vector<std::string> sounds = played(otherfx());
        // Each hit makes one of the two sounds and not the other. A damage of 30 is still small
        // enough for the little pain sound.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "block"), c.blocked ? 1 : 0);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "painLittle"), c.blocked ? 0 : 1);
        // A shield that a hit does not cancel stays up, ready for the next block.
        EXPECT_FALSE(player().blockState);
        EXPECT_EQ(player().zoomed, c.zoomed);
    }
}

TEST_F(PlayerVitals, AHitThatCancelsTheBlockLowersTheShield) {
    load(keys::SurvivalMode);
    raiseShield();
    level.weapon("Shield")->hitCancelsBlock = true;
    // The hit that lowers the shield is itself still blocked, hence 92.5 and not 85. The cancel
    // takes effect for what follows: the zoom is dropped and blockState records it.
    player().ApplyDamage(30, attackerAt({0, 0.8f, 5}), true);
    EXPECT_FLOAT_EQ(player().hitPoints, 92.5f);
    EXPECT_FALSE(player().zoomed);
    EXPECT_TRUE(player().blockState);
}

TEST_F(PlayerVitals, CameraKickStaysWithinItsBounds) {
    struct Case {
        const char* name;
        bool blocked;
        bool thirdPerson;
        // The bounds are the share of the turn times its smallest and largest size. The smallest
        // is one axis at 50 and the other at 0; the largest is a little above 100 times the square
        // root of 2, about 141.4, for both axes at 100. That gives 7.5 to 21.3 degrees for a plain
        // hit and 1.25 to 3.55 for a blocked one.
        float minDegrees, maxDegrees;
    };
    // Kick angles are at least 50 (small draws are pushed out to ±50; 0 stays 0, a
    // chance of 1 in 201 per axis) and at most 100 degrees on each axis; the view moves
    // 15 % of the way there (2.5 % for a blocked hit). Many hits, from a level view
    // each time, meet every kind of draw.
    const Case cases[] = {
        {"a hit", false, false, 0.15f * 50, 0.15f * 142},
        {"a blocked hit", true, false, 0.025f * 50, 0.025f * 142},
        {"third person", false, true, 0, 0},
    };
    constexpr int kHits = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        load();  // normal play: the player is never hurt, so every hit lands
        // Raised once for all the hits, since a hit does not lower this shield unless
        // hitCancelsBlock is set.
        if (c.blocked) raiseShield();
        level.cameraRig->thirdPerson = c.thirdPerson;
        // The starting values lie outside what a kick can reach, so the first measured kick
        // replaces both.
        float least = 360, most = 0;
        int unturned = 0;
        for (int i = 0; i < kHits; ++i) {
            // Without this reset the kicks would add up and the angle below would no longer be
            // that of a single hit. It also keeps the attacker in front of the view, which
            // blocking depends on.
            level.mainCamera->transform().setLocalRotation(Quat(1, 0, 0, 0));
            player().ApplyDamage(30, attackerAt({0, 0.8f, 5}), true);
            const float kick = degreesBetween(Quat(1, 0, 0, 0), level.mainCamera->transform().localRotation());
            // Unturned hits are counted and left out of the extremes, because a 0 would break the
            // lower bound.
            if (kick < 1e-3f) {
                ++unturned;  // both draws were 0
                continue;
            }
            least = std::min(least, kick);
            most = std::max(most, kick);
        }
        if (c.thirdPerson) {
            // In third person every single hit has to leave the view where it was.
            EXPECT_EQ(unturned, kHits);
            continue;
        }
        // Both draws being 0 has a chance of 1 in 201 times 201, about 1 in 40,000 per hit. One
        // such hit among 200 is rare but possible; two would point to an error.
        EXPECT_LE(unturned, 1);
        EXPECT_GE(least, c.minDegrees - 1e-3f);
        EXPECT_LE(most, c.maxDegrees + 1e-3f);
    }
}

TEST_F(PlayerVitals, HealingIsCappedAtTheMaximum) {
    struct Case {
        float start, amount;
        bool hungry;
        float expected;
    };
    // The cap is 200: 100 + 150 and 190 + 20 both end there, while 100 + 50 stays below it. A
    // start of 0.5 is under 1 and so already dead, although it is above 0.
    const Case cases[] = {
        {100, 150, false, 200},  {100, 50, false, 150},
        {190, 20, false, 200},   {100, -20, false, 90},  // a negative heal is a hit (half of it in survival)
        {100, -5, true, 95},                             // starving and thirst take the points as they are
        {0.5f, 10, false, 0.5f},                         // nothing after death
    };
    load(keys::SurvivalMode);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.amount);
        // Written directly, so all cases can share one level: no case depends on what the one
        // before it left.
        player().hitPoints = c.start;
        player().HealPlayer(c.amount, c.hungry);
        EXPECT_FLOAT_EQ(player().hitPoints, c.expected);
    }
}

// ---------------------------------------------------------------------------------
// Death

TEST_F(PlayerVitals, DeathOpensTheLosePanelTwoSecondsLater) {
    load(keys::SurvivalMode);
    level.motor->inputY = 1;
    // Survival halves the 250 to 125, and 100 - 125 gives -25. The value stays below zero because
    // showHpUnderZero is still on.
    player().ApplyDamage(250, nullptr, false);
    EXPECT_FLOAT_EQ(player().hitPoints, -25);
    EXPECT_FALSE(level.weaponRoot->activeSelf());
    EXPECT_EQ(level.motor->inputY, 0);
    const std::vector<std::string> sounds = played(otherfx());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "die"), 1);
    // The checks at 1.9 and 2.1 seconds bracket the two-second delay of the lose panel.
    w->seconds(1.9);
    EXPECT_FALSE(level.lose->activeSelf());
    w->seconds(0.2);
    EXPECT_TRUE(level.lose->activeSelf());

    // Hits after death change nothing but the optional clamp.
    player().ApplyDamage(10, nullptr, false);
    EXPECT_FLOAT_EQ(player().hitPoints, -25);
    player().showHpUnderZero = false;
    // With showHpUnderZero off, the next hit lifts the stored -25 to 0; the damage itself is still
    // not counted.
    player().ApplyDamage(10, nullptr, false);
    EXPECT_FLOAT_EQ(player().hitPoints, 0);
}

// ---------------------------------------------------------------------------------
// Bullet time

TEST_F(PlayerVitals, BulletTimeEntersHoldsAndLeaves) {
    load();
    player().ActivateBulletTime(2);
    // One second is enough to finish the entry, so the scale must rest at 0.35. The physics step
    // shrinks with it, from 0.02 to 0.007, and the sound's pitch follows the same factor.
    w->seconds(1.0);
    EXPECT_TRUE(player().bulletTimeActive);
    EXPECT_FLOAT_EQ(static_cast<float>(w->time().timeScale()), 0.35f);
    EXPECT_NEAR(w->time().fixedDeltaTime(), 0.02 * 0.35, 1e-6);
    EXPECT_FLOAT_EQ(level.audio[0]->pitch(), 0.35f);
    // A second request while it runs does not extend it.
    player().ActivateBulletTime(100);
    w->seconds(7.0);  // 2 scaled seconds at 0.35 take about 5.7 real ones
    EXPECT_FALSE(player().bulletTimeActive);
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 1.0);
    // Exactly one entry and one exit: the refused second request must not add a sound of its own.
    EXPECT_EQ(played(otherfx()), (std::vector<std::string>{"enterBulletTimeFx", "exitBulletTimeFx"}));
    EXPECT_FLOAT_EQ(level.motor->speedMult, 1);
}

TEST_F(PlayerVitals, PlayersSwitchEndsBulletTimeAtOnce) {
    load();
    // The stored key is the inverse of the flag: bulletoff is 1 while allowBulletTime is false.
    // One tap changes flag, key and both indicators together, and the second tap below turns all
    // of them back.
    level.input->tap(InputButton::BulletTime);
    w->frames(1);
    EXPECT_FALSE(player().allowBulletTime);
    EXPECT_EQ(w->engine().prefs().getInt(keys::bulletoff), 1);
    EXPECT_TRUE(level.bulletOFF->activeSelf());
    EXPECT_FALSE(level.bulletON->activeSelf());

    player().ActivateBulletTime(5);
    // A request made while the switch is off must leave no trace after this short wait, neither in
    // the flag nor in the time scale.
    w->seconds(0.12);
    EXPECT_FALSE(player().bulletTimeActive);
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 1.0);

    level.input->tap(InputButton::BulletTime);
    w->frames(1);
    EXPECT_TRUE(player().allowBulletTime);
    EXPECT_EQ(w->engine().prefs().getInt(keys::bulletoff), 0);
    EXPECT_TRUE(level.bulletON->activeSelf());
    EXPECT_FALSE(level.bulletOFF->activeSelf());
}

TEST_F(PlayerVitals, SwitchIsIgnoredWhileBulletTimeRuns) {
    load();
    // The request comes before the tap with no frame in between, so bullet time must already count
    // as running when the next frame handles the button.
    player().ActivateBulletTime(3);
    level.input->tap(InputButton::BulletTime);
    w->frames(1);
    EXPECT_TRUE(player().allowBulletTime);
    EXPECT_EQ(w->engine().prefs().getInt(keys::bulletoff), 0);
}

TEST_F(PlayerVitals, StoredSwitchIsReadAtLevelStart) {
    // Stored before load(), because the flag is taken from the key when the level starts.
    w->engine().prefs().setInt(keys::bulletoff, 1);
    load();
    EXPECT_FALSE(player().allowBulletTime);
}

// ---------------------------------------------------------------------------------
// Pause and the kit's menu

TEST_F(PlayerVitals, LostFocusOpensThePauseMenuOnceAfterThreeSeconds) {
    load();
    w->engine().prefs().setInt(keys::focus, 0);
    // 2.8 seconds fall short of the three-second limit and the further 0.3 passes it.
    w->seconds(2.8);
    EXPECT_FALSE(level.pausemenu->activeSelf());
    w->seconds(0.3);
    EXPECT_TRUE(level.pausemenu->activeSelf());
    EXPECT_TRUE(player().paused);
    EXPECT_FLOAT_EQ(player().pauseTime, 1);
    // The menu is closed while focus is still 0. It has to stay closed because menupauseOn
    // remembers that this loss of focus has already opened it.
    level.pausemenu->setActive(false);
    w->seconds(2.0);
    EXPECT_FALSE(level.pausemenu->activeSelf());
    EXPECT_TRUE(player().menupauseOn);
}

TEST_F(PlayerVitals, PausePressIsLockedForTheFirstThreeSeconds) {
    load();
    level.input->tap(InputButton::Pause);
    w->frames(1);
    EXPECT_FALSE(level.pausemenu->activeSelf());
    // The same press opens the menu once the lock has run out, which shows that the first one
    // failed because of its timing.
    w->seconds(3.0);
    level.input->tap(InputButton::Pause);
    w->frames(1);
    EXPECT_TRUE(level.pausemenu->activeSelf());
}

TEST_F(PlayerVitals, KitMenuStopsAndRestoresTime) {
    load();
    level.input->tap(InputButton::Menu);
    w->frames(1);
    EXPECT_TRUE(player().menuDisplayed);
    EXPECT_TRUE(level.inGameMenu->enabled());
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 0.0);
    // The menu switches on the press, so releasing the button must not close it again. These
    // frames run at time scale 0, which means the handling has to work while scaled time stands
    // still.
    w->frames(2);  // the button comes up again
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 0.0);
    level.input->tap(InputButton::Menu);
    w->frames(1);
    EXPECT_FALSE(player().menuDisplayed);
    EXPECT_FALSE(level.inGameMenu->enabled());
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 1.0);
}

TEST_F(PlayerVitals, WarmUpFlashesTheIndicatorsAndThePauseMenu) {
    // This test builds the level itself, since load() runs three frames and would already be past
    // the state to be seen.
    w->engine().prefs().setInt(keys::focus, 1);
    level = buildLevel(*w);
    w->frames(1);
    EXPECT_FALSE(player().initscreens);
    EXPECT_TRUE(level.pausemenu->activeSelf());
    EXPECT_TRUE(level.bulletON->activeSelf());
    EXPECT_TRUE(level.bulletOFF->activeSelf());
    // After the warm-up both bullet time indicators are off; one of them appears again when the
    // player uses the switch.
    w->frames(2);
    EXPECT_TRUE(player().initscreens);
    EXPECT_FALSE(level.pausemenu->activeSelf());
    EXPECT_FALSE(level.bulletON->activeSelf());
    EXPECT_FALSE(level.bulletOFF->activeSelf());
}

// ---------------------------------------------------------------------------------
// Level start by mode

TEST_F(PlayerVitals, SurvivalWaveStartsTheMorvaFiguresItCarriesOver) {
    struct Case {
        int level, initWave, expectedFigures;
    };
    // The first wave starts all five figures whatever was carried over. In wave 2 the stored count
    // decides: 3 gives three figures and 0 gives none.
    const Case cases[] = {{1, 0, 5}, {2, 3, 3}, {2, 0, 0}, {4, 7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << c.level << " init " << c.initWave);
        TestWorld world;
        world.engine().prefs().setInt(keys::SurvivalMode, 1);
        world.engine().prefs().setInt(keys::Level, c.level);
        world.engine().prefs().setInt(keys::Morvainitwave, c.initWave);
        // A count other than 0 is stored so that the reset to 0 checked below is visible.
        world.engine().prefs().setInt(keys::Morvanumber, 4);
        LevelRig rig = buildLevel(world);
        world.frames(1);
        int active = 0;
        for (GameObject* figure : rig.morvaFigures) active += figure->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, c.expectedFigures);
        // Together with the total, this proves that the active figures are the first ones in the
        // list and not just any of that number.
        for (int i = 0; i < c.expectedFigures; ++i)
            EXPECT_TRUE(rig.morvaFigures[static_cast<std::size_t>(i)]->activeSelf());
        EXPECT_EQ(world.engine().prefs().getInt(keys::Morvanumber), 0);
        EXPECT_TRUE(rig.morvas->activeSelf());
        EXPECT_EQ(rig.morvaCount->text(), "x0");
        EXPECT_FALSE(rig.fpsPlayer->invulnerable);
    }
}

TEST_F(PlayerVitals, NormalPlayWithMorvaChosenShowsOneFigure) {
    w->engine().prefs().setInt(keys::Morva, 1);
    load();
    EXPECT_TRUE(level.morvaFigures[0]->activeSelf());
    EXPECT_FALSE(level.morvaFigures[1]->activeSelf());
    // The object that survival shows together with the count stays hidden here, and unlike in
    // survival the player is invulnerable.
    EXPECT_FALSE(level.morvas->activeSelf());
    EXPECT_TRUE(player().invulnerable);
}

TEST_F(PlayerVitals, NoReloadModeHidesTheReloadButton) {
    // Stored before load(), so the key is in place at the level's first frame.
    w->engine().prefs().setInt(keys::touch, 1);
    load();
    EXPECT_FALSE(player().reloadbut->activeSelf());
}

// ---------------------------------------------------------------------------------
// Hunger and thirst

TEST_F(PlayerVitals, HungerAndThirstAreIndependent) {
    LevelOptions options;
    // Both needs are on while the level starts, because a display is not copied for a need that is
    // off. Thirst is switched off afterwards, which must hide its display and stop its count
    // without touching hunger.
    options.extra = [](test::SceneBuild&, LevelRig& r) {
        r.fpsPlayer->usePlayerHunger = true;
        r.fpsPlayer->usePlayerThirst = true;
    };
    load({}, options);
    player().usePlayerThirst = false;
    w->frames(1);
    EXPECT_TRUE(player().hungerGuiObjInstance->activeSelf());
    EXPECT_FALSE(player().thirstGuiObjInstance->activeSelf());
    // Long enough for one hunger interval and too short for two, hence exactly one point.
    w->seconds(7.2);
    EXPECT_FLOAT_EQ(player().hungerPoints, 1);
    EXPECT_FLOAT_EQ(player().thirstPoints, 0);
    EXPECT_EQ(player().hungerGuiObjInstance->getComponent<Text>()->text(), "1");
}

TEST_F(PlayerVitals, HungerClockIsNotResetByTheLevelStart) {
    // The level opens 20 s into the run: the first point is already due at its first
    // frame, the next one a hunger interval later.
    w->seconds(20);
    LevelOptions options;
    options.extra = [](test::SceneBuild&, LevelRig& r) {
        r.fpsPlayer->usePlayerHunger = true;
        // Starting from 4 tells the point due at the first frame apart from a fresh count.
        r.fpsPlayer->hungerPoints = 4;
    };
    w->engine().prefs().setInt(keys::focus, 1);
    level = buildLevel(*w, options);
    // A single frame instead of load(), whose three frames would hide on which of them the point
    // arrived.
    w->frames(1);
    EXPECT_FLOAT_EQ(player().hungerPoints, 5);
    EXPECT_EQ(player().hungerGuiObjInstance->getComponent<Text>()->text(), "5");
    // 6.5 seconds are still inside the interval and 7.5 are past it, so the second point counts
    // from the first one and not from the start of the run.
    w->seconds(6.5);
    EXPECT_FLOAT_EQ(player().hungerPoints, 5);
    w->seconds(1.0);
    EXPECT_FLOAT_EQ(player().hungerPoints, 6);
}

TEST_F(PlayerVitals, StarvingCostsFivePointsEveryThreeSeconds) {
    LevelOptions options;
    options.extra = [](test::SceneBuild&, LevelRig& r) { r.fpsPlayer->usePlayerHunger = true; };
    load({}, options);
    // At the maximum, hunger turns into damage. This is normal play, where hits cost nothing, yet
    // starvation takes its full 5 points: 100, 95, 90.
    player().hungerPoints = player().maxHungerPoints;
    w->seconds(2.8);
    EXPECT_FLOAT_EQ(player().hitPoints, 100);
    w->seconds(0.3);  // 3 s after level start
    EXPECT_FLOAT_EQ(player().hitPoints, 95);
    w->seconds(3.0);
    EXPECT_FLOAT_EQ(player().hitPoints, 90);
}

TEST_F(PlayerVitals, DyingOfThirstEndsTheRun) {
    LevelOptions options;
    options.extra = [](test::SceneBuild&, LevelRig& r) { r.fpsPlayer->usePlayerThirst = true; };
    load({}, options);
    player().thirstPoints = player().maxThirstPoints;
    // Fewer than the 5 points one interval costs, so the first one, due within the 3.5 seconds,
    // takes 3 to -2 and kills.
    player().hitPoints = 3;
    w->seconds(3.5);
    EXPECT_LT(player().hitPoints, 1);
    EXPECT_FALSE(level.weaponRoot->activeSelf());
}

TEST_F(PlayerVitals, StarvationOrThirstKillsOnlyOnce) {
    // 5.5 points and a 5-point starvation hit leave half a point: dead, but above 0, so
    // the starvation test keeps running every interval; it must not kill again.
    struct Case {
        const char* name;
        bool hunger;
    };
    for (const Case c : {Case{"hunger", true}, Case{"thirst", false}}) {
        SCOPED_TRACE(c.name);
        fresh();
        LevelOptions options;
        // Capturing c by reference works because load() runs the hook within the same pass of the
        // loop.
        options.extra = [&c](test::SceneBuild&, LevelRig& r) {
            r.fpsPlayer->usePlayerHunger = c.hunger;
            r.fpsPlayer->usePlayerThirst = !c.hunger;
        };
        load({}, options);
        // Both needs stand at their maximum but one is switched on. If the other cost points too,
        // the player would end at -4.5 instead of 0.5.
        player().hungerPoints = player().maxHungerPoints;
        player().thirstPoints = player().maxThirstPoints;
        player().hitPoints = 5.5f;
        w->seconds(3.5);
        EXPECT_FLOAT_EQ(player().hitPoints, 0.5f);
        // Reads the sounds anew on each call, so the same check serves before and after the long
        // wait.
        const auto deaths = [&] {
            const std::vector<std::string> sounds = played(otherfx());
            return std::count(sounds.begin(), sounds.end(), "die");
        };
        EXPECT_EQ(deaths(), 1);
        // Nine seconds hold three more starvation intervals, each of which could play the death
        // sound again or take another 5 points.
        w->seconds(9.0);
        EXPECT_EQ(deaths(), 1);
        EXPECT_FLOAT_EQ(player().hitPoints, 0.5f);
    }
}

}  // namespace
}  // namespace duskfall
