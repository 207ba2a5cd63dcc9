// The player state's aiming and use: zoom taps and holds per zoom mode, prone, the
// crosshair rectangle and reticle, the hit marker, the use tap rule, the car-use
// button and move commands to following allies.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/level/fps_player.h"
#include "platform/fpskit/ammo_pickup.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/health_pickup.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/screen_fade.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/fpskit/weapon_pickup.h"
#include "platform/fpskit/weapon_pivot.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/ui/texture.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall {
namespace {

using test::buildLevel;
using test::LevelOptions;
using test::LevelRig;
using test::SceneBuild;
using test::TestWorld;

/// A usable object's receiver: counts the use messages it gets.
class UseProbe : public Component {
public:
    // The two counters are separate so that a test can tell a pick-up message from an activate
    // message; one tap is expected to raise each by one.
    int pickUps = 0;
    int activations = 0;
    GameObject* user = nullptr;
    void PickUpItem(GameObject* player) {
        ++pickUps;
        user = player;
    }
    void ActivateObject() { ++activations; }
    // Registers both handlers under their names, which is how a message sent by name finds them.
    static void describe(ClassBuilder<UseProbe>& c) {
        c.method("PickUpItem", &UseProbe::PickUpItem);
        c.method("ActivateObject", &UseProbe::ActivateObject);
    }
};

/// An ally that follows the player and records the move orders the registry gives.
class FollowingAlly : public Component, public NpcBrainLink {
public:
    // Each move order is appended and none is removed, so the size is the number of commands
    // received and an index gives the target of one of them.
    std::vector<Vec3> orders;
    bool follows = true;
    Component& npcComponent() override { return *this; }
    int npcFaction() const override { return 1; }
    bool npcHuntsPlayer() const override { return false; }
    bool npcHeardPlayer() const override { return false; }
    float npcEyeHeight() const override { return 1.6f; }
    float npcSneakRangeMod() const override { return 1; }
    bool npcFollowsPlayer() const override { return follows; }
    // Turns true with the first order and stays so, because orders is never cleared. The command
    // tests still expect later orders to arrive in that state.
    bool npcOnOrderedMove() const override { return !orders.empty(); }
    bool npcLeadsPlayer() const override { return false; }
    Transform* npcTarget() const override { return nullptr; }
    float npcTargetEyeHeight() const override { return 0; }
    LayerMask npcSearchMask() const override { return LayerMask::none(); }
    bool npcIsDown() const override { return false; }
    void npcSetTarget(Transform*, NpcBrainLink*, float) override {}
    void npcSetLastVisibleTargetPosition(const Vec3&) override {}
    // Records the target only. The ally never moves, so its position cannot influence later
    // commands.
    void npcGoToPosition(const Vec3& position, bool) override { orders.push_back(position); }
    void npcSetFollowsPlayer(bool f) override { follows = f; }
    bool npcSpeakMoveTo() override { return false; }
    void npcMarkBrian() override {}
};

// The registry is built on the first call and then shared by each world that asks for it. It is
// const, so no test can change the component set for another.
std::shared_ptr<const ComponentRegistry> aimingRegistry() {
    static const std::shared_ptr<const ComponentRegistry> registry = [] {
        auto r = test::newTestRegistry();
        r->add<UseProbe>("UseProbe");
        return r;
    }();
    return registry;
}

class PlayerAiming : public testing::Test {
protected:
    /// Loads the level with the M1911 in hand (it can zoom) and runs a few frames.
    void load(LevelOptions options = {}) {
        w.engine().prefs().setInt(keys::focus, 1);
        // The caller's hook is copied before options.extra is replaced, and the new lambda holds
        // that copy. Reading options.extra inside the lambda instead would not reach the caller's
        // hook any more.
        auto extra = options.extra;
        options.extra = [extra](SceneBuild& s, LevelRig& r) {
            r.inventory->currentWeaponNumber = 2;
            // The caller's hook runs last and so can override the weapon chosen above, as
            // loadWithNpc does when it asks for weapon 1.
            if (extra) extra(s, r);
        };
        level = buildLevel(w, options);
        w.frames(3);
    }
    /// A usable crate 1.5 m in front of the eye, with a UseProbe.
    static GameObject* crate(SceneBuild& s, const std::string& name, float x) {
        GameObject* c = s.make(name);
        c->setTag("Usable");
        // x is the sideways offset: 0 puts the crate straight ahead and 3 puts it well clear of
        // the view line. The box is 0.5 deep, so its front face lies at z 1.25.
        c->transform().setPosition({x, 0.8f, 1.5f});
        s.add<BoxCollider>(c)->setSize({0.5f, 0.5f, 0.5f});
        // The child carries a UseProbe of its own. probe() looks the crate up by name, so the
        // counts that tests read are the crate's, not the child's.
        s.engine().createObjectIn(s.scene(), "Lid", c)->addComponent<UseProbe>();
        c->addComponent<UseProbe>();
        return c;
    }
    // Neither the lookup nor the component is checked for null, so the name must be that of an
    // object made with a UseProbe.
    UseProbe* probe(const std::string& name) { return w.find(name)->getComponent<UseProbe>(); }
    // The release is set after the last frame has run. The player sees it only when the caller
    // runs another frame, so a test of what a release does must add frames itself.
    void hold(InputButton b, double seconds) {
        level.input->setButton(b, true);
        w.seconds(seconds);
        level.input->setButton(b, false);
    }
    FPSPlayer& player() { return *level.fpsPlayer; }

    // The world is declared before the rig, so it is constructed first and destroyed last, and the
    // rig's pointers into it do not outlive it.
    TestWorld w{aimingRegistry()};
    LevelRig level;
};

// ---------------------------------------------------------------------------------
// Zoom

TEST_F(PlayerAiming, ZoomTapAndHoldPerZoomMode) {
    // zoomMode picks the rule, pressSeconds the length of the press, and zoomedAfterRelease is
    // what must remain. Mode 2 is the one where the length matters: 0.1 s leaves the zoom on, 1.0
    // s ends it with the release.
    struct Case {
        int zoomMode;
        double pressSeconds;
        bool zoomedAfterRelease;
    };
    const Case cases[] = {
        {0, 0.1, false}, {0, 1.0, false},  // a press holds
        {1, 0.1, true},  {1, 1.0, true},   // a press toggles
        {2, 0.1, true},  {2, 1.0, false},  // a tap toggles, a hold holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.zoomMode << ", " << c.pressSeconds << " s");
        // A fresh world for each case keeps a zoom left on by one mode from leaking into the next.
        // The fixture's own world is not used here.
        TestWorld world{aimingRegistry()};
        world.engine().prefs().setInt(keys::focus, 1);
        LevelOptions options;
        options.extra = [&](SceneBuild&, LevelRig& r) {
            r.inventory->currentWeaponNumber = 2;
            r.ironSights->zoomMode = c.zoomMode;
        };
        LevelRig rig = buildLevel(world, options);
        world.frames(3);
        rig.input->setButton(InputButton::Zoom, true);
        world.frames(1);
        // While the button is down the three modes look the same: zoomed from the first frame
        // until the end of the press. They differ only after the release.
        EXPECT_TRUE(rig.fpsPlayer->zoomed);
        world.seconds(c.pressSeconds);
        EXPECT_TRUE(rig.fpsPlayer->zoomed);
        rig.input->setButton(InputButton::Zoom, false);
        world.frames(2);
        EXPECT_EQ(rig.fpsPlayer->zoomed, c.zoomedAfterRelease);
        // Only the cases still zoomed have something to toggle back. In the others a further tap
        // would begin a new zoom.
        if (!c.zoomedAfterRelease) continue;
        // The next tap toggles back.
        rig.input->tap(InputButton::Zoom);
        world.frames(2);
        EXPECT_FALSE(rig.fpsPlayer->zoomed);
    }
}

TEST_F(PlayerAiming, WeaponThatCannotZoomStaysUnzoomed) {
    load();
    level.weapon("M1911")->canZoom = false;
    // hold() runs no frame after the release, so the check below sees the player as it was at the
    // end of the half-second press. The zoom was refused while the button was down, not dropped
    // afterwards.
    hold(InputButton::Zoom, 0.5);
    EXPECT_FALSE(player().zoomed);
}

TEST_F(PlayerAiming, GoingProneDropsTheZoomAndRecordsTheStopTime) {
    load();
    level.ironSights->zoomMode = 1;
    level.input->tap(InputButton::Zoom);
    w.frames(2);
    ASSERT_TRUE(player().zoomed);
    w.seconds(0.5);
    // The flag is checked as false here so that finding it true at the end proves that going prone
    // changed it.
    EXPECT_FALSE(player().zoomBtnState);
    level.input->tap(InputButton::Prone);
    level.input->setMoveAxis({0, 1});
    // Exactly one frame: the stop time is compared with the current time below, and a second frame
    // would move the clock past it.
    w.frames(1);
    EXPECT_TRUE(level.motor->proneMove);
    EXPECT_FALSE(player().zoomed);
    EXPECT_FLOAT_EQ(player().zoomStopTime, static_cast<float>(w.time().time()));
    EXPECT_TRUE(player().zoomBtnState);
}

// ---------------------------------------------------------------------------------
// Crosshair, reticle, hit marker

TEST_F(PlayerAiming, CrosshairRectangleFollowsTheScreenWidth) {
    load();
    EXPECT_EQ(player().crossRect, (ScreenRect{-96, -96, 192, 192}));
    // The width changes while the level runs, so the rectangle has to be recomputed within a frame
    // and not just at start.
    w.engine().screen().width = 1000;
    w.frames(1);
    EXPECT_EQ(player().crossRect, (ScreenRect{-50, -50, 100, 100}));
    EXPECT_FLOAT_EQ(player().oldWidth, 1000);
}

TEST_F(PlayerAiming, CrosshairHidesWhileZoomedAndReturnsAfterTheStop) {
    load();
    level.ironSights->zoomMode = 1;
    level.input->tap(InputButton::Zoom);
    w.frames(2);
    EXPECT_FALSE(player().crosshairVisibleState);
    level.input->tap(InputButton::Zoom);
    w.frames(2);
    EXPECT_FALSE(player().zoomed);
    EXPECT_FALSE(player().crosshairVisibleState);  // 0.2 s after the zoom stopped
    // A quarter of a second on top of the two frames above takes the time since the stop past the
    // 0.2 s delay.
    w.seconds(0.25);
    EXPECT_TRUE(player().crosshairVisibleState);
}

TEST_F(PlayerAiming, ReticleAlphaAndTints) {
    load();
    EXPECT_FLOAT_EQ(player().reticleColor.a, 0.25f);
    EXPECT_FLOAT_EQ(player().pickupReticleColor.a, 0.5f);
    // Changed after the level is running: the alpha must fall from 0.25 to 0 on the next frame, so
    // it cannot be a value fixed at start.
    level.weapon("M1911")->showAimingCrosshair = false;
    w.frames(1);
    EXPECT_FLOAT_EQ(player().reticleColor.a, 0);
}

// The rows amount to this order. A disabled reticle or weapon crosshair gives 0. Without dead-zone
// zooming, dead-zone looking gives 0.5 and plain aiming 0.25. With it, zoomed in first person
// gives 0.5, third person or sway leading gives 0.25, and anything else gives 0.
TEST(PlayerReticle, AlphaByTheWeaponPivotsDeadZonesAndTheView) {
    struct Case {
        const char* name;
        // Either switch alone hides the reticle. The first two rows keep dead-zone looking on,
        // which would otherwise give 0.5, so their 0 can come only from the switch.
        bool crosshairEnabled, aimingCrosshair;
        // dzZooming decides which of the other two counts. Dead-zone looking gives 0.5 without it
        // and 0 with it, and sway leading matters only when it is on.
        bool dzZooming, dzLooking, swayLeading;
        bool thirdPerson, zoomed;
        float alpha;
    };
    // Each row differs from a neighbour in one input, so every branch is told apart.
    const Case cases[] = {
        {"reticle switched off", false, true, false, true, false, false, false, 0},
        {"the weapon shows no aiming crosshair", true, false, false, true, false, false, false, 0},
        {"plain aiming", true, true, false, false, false, false, false, 0.25f},
        {"dead-zone looking", true, true, false, true, false, false, false, 0.5f},
        {"dead-zone looking while zoomed", true, true, false, true, false, false, true, 0.5f},
        {"no dead-zone zooming: sway leading does not count", true, true, false, false, true, false, false, 0.25f},
        {"dead-zone zooming, zoomed", true, true, true, false, false, false, true, 0.5f},
        {"dead-zone zooming, zoomed in third person", true, true, true, false, false, true, true, 0.25f},
        {"dead-zone zooming, third person", true, true, true, false, false, true, false, 0.25f},
        {"dead-zone zooming, sway leading", true, true, true, false, true, false, false, 0.25f},
        {"dead-zone zooming, zoomed and sway leading", true, true, true, false, true, false, true, 0.5f},
        {"dead-zone zooming, nothing else", true, true, true, false, false, false, false, 0},
        {"dead-zone zooming: dead-zone looking does not count", true, true, true, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w{aimingRegistry()};
        w.engine().prefs().setInt(keys::focus, 1);
        LevelOptions options;
        options.extra = [&](SceneBuild&, LevelRig& r) {
            r.inventory->currentWeaponNumber = 2;
            r.ironSights->zoomMode = 1;  // a tap toggles the zoom
            r.fpsPlayer->crosshairEnabled = c.crosshairEnabled;
            r.weapon("M1911")->showAimingCrosshair = c.aimingCrosshair;
            r.pivot->deadzoneZooming = c.dzZooming;
            r.pivot->deadzoneLooking = c.dzLooking;
            r.pivot->swayLeading = c.swayLeading;
            r.cameraRig->thirdPerson = c.thirdPerson;
        };
        LevelRig rig = buildLevel(w, options);
        w.frames(3);
        if (c.zoomed) {
            rig.input->tap(InputButton::Zoom);
            w.frames(2);
        }
        // Stops the case if the tap did not produce the zoom state the row asks for, since the
        // alpha would then be compared for the wrong inputs.
        ASSERT_EQ(rig.fpsPlayer->zoomed, c.zoomed);
        EXPECT_FLOAT_EQ(rig.fpsPlayer->reticleColor.a, c.alpha);
    }
}

TEST_F(PlayerAiming, HitMarkerPlaysOncePerConfirmedHit) {
    load();
    player().UpdateHitTime();
    // Three frames, not one, so that a marker replayed on each frame would show up: the two hits
    // must add up to exactly two plays.
    w.frames(3);
    player().UpdateHitTime();
    w.frames(1);
    EXPECT_EQ(level.audio[1]->plays().size(), 2u);
    // Long enough for the marker state to switch itself off. The play count is checked again to
    // show that this makes no sound.
    w.seconds(0.4);
    EXPECT_FALSE(player().hitMarkerState);
    EXPECT_EQ(level.audio[1]->plays().size(), 2u);
    // A melee weapon's own swing plays no marker.
    level.weapon("M1911")->meleeSwingDelay = 0.3f;
    player().UpdateHitTime();
    w.frames(1);
    EXPECT_EQ(level.audio[1]->plays().size(), 2u);
}

// Positions are fractions of the screen, so 0.5 and 0.5 is the centre. The state returned by
// crosshairState() has to agree with the player's own field.
TEST_F(PlayerAiming, CrosshairSitsInTheMiddleWithoutRaycastAiming) {
    load();
    EXPECT_EQ(player().crosshairPos, (Vec3{0.5f, 0.5f, 0}));
    EXPECT_EQ(player().crosshairState().crosshairPos, (Vec3{0.5f, 0.5f, 0}));
}

// ---------------------------------------------------------------------------------
// Use

class PlayerUse : public PlayerAiming {
protected:
    void loadWithCrates() {
        LevelOptions options;
        options.extra = [this](SceneBuild& s, LevelRig& r) {
            // CrateA starts on the view line and CrateB 3 m to the side, so just one of them can
            // be the target until swapCrates() exchanges them.
            crate(s, "CrateA", 0);
            crate(s, "CrateB", 3);
            car_ = s.make("CarButton", r.hud);
            // Starts hidden, so a test that finds it active knows the player's update switched it
            // on.
            car_->setActive(false);
            r.fpsPlayer->usecarbutton = car_;
            r.fpsPlayer->pickupReticle = &s.engine().assets().emplace<Texture>("pickup");
        };
        load(options);
    }
    void swapCrates() {
        w.find("CrateA")->transform().setPosition({3, 0.8f, 1.5f});
        w.find("CrateB")->transform().setPosition({0, 0.8f, 1.5f});
        w.frames(2);  // the physics world picks the moves up at its next step
    }
    // Null until loadWithCrates() has built the level. The world owns the object.
    GameObject* car_ = nullptr;
};

TEST_F(PlayerUse, TapOnAUsableObjectSendsPickUpAndActivateUpwards) {
    loadWithCrates();
    // The reticle and car button are checked before the tap because they depend on looking at the
    // crate, not on using it.
    EXPECT_TRUE(player().crosshairTextureState);
    EXPECT_EQ(player().pickupTex.get(), player().pickupReticle.get());
    EXPECT_TRUE(car_->activeSelf());
    level.input->tap(InputButton::Use);
    w.frames(3);
    EXPECT_EQ(probe("CrateA")->pickUps, 1);
    EXPECT_EQ(probe("CrateA")->activations, 1);
    // The message has to carry the player object itself as its argument, which the probe stored.
    EXPECT_EQ(probe("CrateA")->user, level.player);
    EXPECT_EQ(probe("CrateB")->pickUps, 0);
    EXPECT_FLOAT_EQ(player().usePressTime, -8);
    // One tap, one use.
    w.frames(5);
    EXPECT_EQ(probe("CrateA")->pickUps, 1);
}

TEST_F(PlayerUse, ALongPressUsesNothing) {
    loadWithCrates();
    hold(InputButton::Use, 0.5);
    // These frames let the player see the release, which hold() leaves pending. Without them the
    // test would pass even if a long press did use the crate on release.
    w.frames(3);
    EXPECT_EQ(probe("CrateA")->pickUps, 0);
    EXPECT_EQ(probe("CrateA")->activations, 0);
}

// The press begins on CrateA and ends on CrateB three frames later. Neither may be used: a tap
// counts only if the object under the crosshair at the release is the one it began on.
TEST_F(PlayerUse, SweepingOverItemsWhileHeldPicksUpNothing) {
    loadWithCrates();
    level.input->setButton(InputButton::Use, true);
    w.frames(1);
    swapCrates();
    level.input->setButton(InputButton::Use, false);
    w.frames(3);
    EXPECT_EQ(probe("CrateA")->pickUps, 0);
    EXPECT_EQ(probe("CrateB")->pickUps, 0);
}

TEST_F(PlayerUse, LookingAwayHidesTheCarButton) {
    loadWithCrates();
    ASSERT_TRUE(car_->activeSelf());
    // Moves the crate both aside and back, off the view line. CrateB is still at x 3, so nothing
    // usable remains ahead.
    w.find("CrateA")->transform().setPosition({3, 0.8f, 5});
    w.frames(2);
    EXPECT_FALSE(car_->activeSelf());
    EXPECT_FALSE(player().crosshairTextureState);
}

TEST_F(PlayerUse, BusyPlayerGetsTheAimingCrosshairBack) {
    loadWithCrates();
    ASSERT_TRUE(player().crosshairTextureState);
    // The crate stays in front of the eye, so the flag is the only thing that can turn the use
    // reticle and the car button off. No collider moved, so one frame is enough.
    level.motor->holdingObject = true;
    w.frames(1);
    EXPECT_FALSE(player().crosshairTextureState);
    EXPECT_FALSE(car_->activeSelf());
}

class PlayerCommands : public PlayerAiming {
protected:
    void loadWithGround(int layer) {
        LevelOptions options;
        options.extra = [this, layer](SceneBuild& s, LevelRig& r) {
            GameObject* ground = s.make("Ground");
            ground->setLayer(layer);
            // The slab is 1 m thick and centred on z 20, so a ray straight ahead meets its near
            // face at z 19.5, the target the orders are checked against.
            ground->transform().setPosition({0, 0.8f, 20});
            s.add<BoxCollider>(ground)->setSize({20, 20, 1});
            GameObject* npc = s.make("Ally");
            // Behind the player and without a collider, so the ally cannot block the ray to the
            // ground.
            npc->transform().setPosition({2, 0, -5});
            ally_ = s.add<FollowingAlly>(npc);
            // Added by hand, because FollowingAlly contains no code that registers itself.
            r.npcRegistry->add(*ally_);
        };
        load(options);
    }
    FollowingAlly* ally_ = nullptr;
};

TEST_F(PlayerCommands, UsePressSendsFollowersToTheGroundAtMostEveryHalfSecond) {
    loadWithGround(0);
    w.seconds(0.5);  // the command timer starts at 0 with the level
    // Taps every 0.2 s: commands at the first tap and at the one 0.6 s later.
    for (int i = 0; i < 5; ++i) {
        level.input->tap(InputButton::Use);
        w.seconds(0.2);
    }
    ASSERT_EQ(ally_->orders.size(), 2u);
    EXPECT_NEAR(ally_->orders[0].z, 19.5f, 1e-3f);
    // A press sends one command; holding the button sends no more.
    w.seconds(0.6);
    level.input->setButton(InputButton::Use, true);
    // The hold spans three half-second intervals, so a command repeated while the button is down
    // would push the count past 3.
    w.seconds(1.5);
    EXPECT_EQ(ally_->orders.size(), 3u);
}

TEST_F(PlayerCommands, OnlyGroundLikeLayersTakeCommands) {
    struct Case {
        int layer;
        bool commanded;
    };
    // One hit on the same slab for each layer; only the layer number differs, so it alone decides
    // whether an order arrives.
    for (const Case c : {Case{0, true}, Case{10, true}, Case{5, false}}) {
        SCOPED_TRACE(c.layer);
        TestWorld world{aimingRegistry()};
        world.engine().prefs().setInt(keys::focus, 1);
        FollowingAlly* ally = nullptr;
        LevelOptions options;
        options.extra = [&](SceneBuild& s, LevelRig& r) {
            GameObject* ground = s.make("Ground");
            ground->setLayer(c.layer);
            ground->transform().setPosition({0, 0.8f, 20});
            s.add<BoxCollider>(ground)->setSize({20, 20, 1});
            ally = s.add<FollowingAlly>(s.make("Ally"));
            r.npcRegistry->add(*ally);
        };
        LevelRig rig = buildLevel(world, options);
        // Waits out the half second that must pass after the level starts. Otherwise the tap would
        // be refused on each layer and the layers could not be told apart.
        world.seconds(0.6);
        rig.input->tap(InputButton::Use);
        world.frames(2);
        EXPECT_EQ(ally->orders.size(), c.commanded ? 1u : 0u);
    }
}

}  // namespace
}  // namespace duskfall

namespace duskfall {
namespace {

// Allies and backstabs need a real NPC brain: an NPC standing 1.5 m in front of the eye.
class PlayerAndNpc : public PlayerAiming {
protected:
    void loadWithNpc(int currentWeapon) {
        LevelOptions options;
        options.extra = [this, currentWeapon](SceneBuild& s, LevelRig& r) {
            GameObject* npc = s.make("Ally");
            npc->setLayer(13);
            npc->transform().setPosition({0, 0.8f, 1.5f});
            s.add<BoxCollider>(npc)->setSize({0.5f, 0.5f, 0.5f});
            damage_ = s.add<CharacterDamage>(npc);
            damage_->hitPoints = 100;
            brain_ = s.add<AI>(npc);
            brain_->factionNum = 1;
            brain_->followOnUse = true;
            // The brain reaches the hit points through this reference, so tests can change damage_
            // and have the brain's link show the same value.
            brain_->CharacterDamageComponent = damage_;
            r.fpsPlayer->pickupReticle = &s.engine().assets().emplace<Texture>("pickup");
            // Runs after the base fixture's choice of weapon 2 and replaces it.
            r.inventory->currentWeaponNumber = currentWeapon;
        };
        load(options);
        w.seconds(1.0);
    }
    AI* brain_ = nullptr;
    CharacterDamage* damage_ = nullptr;
};

TEST_F(PlayerAndNpc, UseOnAnAllyCommandsItToFollow) {
    loadWithNpc(2);
    EXPECT_TRUE(player().crosshairTextureState);
    EXPECT_EQ(player().pickupTex.get(), player().pickupReticle.get());
    // The state before the tap is stored and compared, so the test needs no assumption about
    // whether the ally starts out following.
    const bool following = brain_->followPlayer;
    level.input->tap(InputButton::Use);
    w.frames(2);
    EXPECT_NE(brain_->followPlayer, following);
}

TEST_F(PlayerAndNpc, AHostileNpcShowsTheAimingCrosshair) {
    loadWithNpc(2);
    // Switched after loading, so the same NPC at the same spot turns from ally to hostile and the
    // reticle must change on the next frame.
    brain_->factionNum = 2;
    w.frames(1);
    EXPECT_FALSE(player().crosshairTextureState);
    const bool following = brain_->followPlayer;
    level.input->tap(InputButton::Use);
    w.frames(2);
    EXPECT_EQ(brain_->followPlayer, following);
}

TEST_F(PlayerAndNpc, BackstabNeedsAMeleeWeaponAndThePlayerBehind) {
    struct Case {
        int weapon;
        bool behind;
        float npcHitPoints;
        bool canBackstab;
    };
    // The first row meets all the conditions. Each of the others breaks one: the player is not
    // behind, the weapon is not the knife, or the NPC has no hit points left.
    const Case cases[] = {{1, true, 100, true}, {1, false, 100, false}, {2, true, 100, false}, {1, true, 0, false}};
    loadWithNpc(1);
    level.weapon("Knife")->meleeSwingDelay = 0.3f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " behind " << c.behind);
        // The cases share one world, so weapon, side and hit points are all written each time and
        // nothing carries over from the row before.
        level.inventory->currentWeaponNumber = c.weapon;
        brain_->playerIsBehind = c.behind;
        damage_->hitPoints = c.npcHitPoints;
        // Read right after the player's update, before the brain's own next look.
        player().update();
        EXPECT_EQ(player().canBackstab, c.canBackstab);
        if (c.canBackstab) {
            EXPECT_EQ(player().AIComponent.get(), brain_);
        }
    }
}

}  // namespace
}  // namespace duskfall

namespace duskfall {
namespace {

TEST_F(PlayerAiming, RaycastCrosshairFollowsWhereTheWeaponPoints) {
    load();
    // The weapon pivot turned 10 degrees to the right of the view: with nothing in
    // the way the crosshair sits right of the centre, where the shot would go.
    GameObject* pivotChild = w.engine().createObject("PivotChild", level.weaponRoot);
    // A turn about the vertical axis only, so x must move off the centre while y stays at 0.5.
    pivotChild->transform().setLocalEulerAngles({0, 10, 0});
    level.pivot->pivotChild = &pivotChild->transform();
    player().raycastCrosshair = true;
    w.frames(1);
    EXPECT_GT(player().crosshairPos.x, 0.55f);
    EXPECT_NEAR(player().crosshairPos.y, 0.5f, 1e-3f);
    // crosshairPos is a fraction of the screen and camCrosshairPos is in pixels: 0.6 on a screen
    // 1000 wide would be 600.
    EXPECT_NEAR(player().camCrosshairPos.x, player().crosshairPos.x * static_cast<float>(w.engine().screen().width),
                1e-2f);

    // A wall straight ahead: the ray along the view finds it at the centre.
    GameObject* wall = w.engine().createObject("Wall");
    wall->transform().setPosition({0, 0.8f, 6});
    wall->addComponent<BoxCollider>()->setSize({10, 10, 1});
    // Two frames, so that the physics world has taken in the new wall before the ray is checked.
    w.frames(2);
    // The pivot is still turned by 10 degrees, so the return to the centre is due to the wall
    // alone.
    EXPECT_NEAR(player().crosshairPos.x, 0.5f, 1e-3f);
    EXPECT_NEAR(player().crosshairPos.y, 0.5f, 1e-3f);

    // Empty hands keep the centre whatever the pivot does.
    wall->setActive(false);
    level.inventory->currentWeaponNumber = 0;
    w.frames(2);
    EXPECT_EQ(player().crosshairPos, (Vec3{0.5f, 0.5f, 0}));
}

}  // namespace
}  // namespace duskfall
