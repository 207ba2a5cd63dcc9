/*
 * Checks the kit's small scene pieces one at a time: delayed removal, the screen fade, one-shot
 * sound, pickups, carrying a loose body, the crosshair and the hit marker. Each test builds its
 * objects in the KitWorld fixture's world, moves the clock on with w.frames or w.seconds, then
 * reads component state or looks an object up by name. Removal shows as a null w.find, so a
 * component pointer must not be used past the step that may remove its object. The time checks
 * come in pairs, one just before a limit and one just after it, so changing a delay means changing
 * both waits.
 */
#include <gtest/gtest.h>

#include "platform/fpskit/ammo_pickup.h"
#include "platform/fpskit/crosshair_display.h"
#include "platform/fpskit/drag_rigidbody.h"
#include "platform/fpskit/health_pickup.h"
#include "platform/fpskit/hit_marker.h"
#include "platform/fpskit/positional_sound.h"
#include "platform/fpskit/remove_body.h"
#include "platform/fpskit/screen_fade.h"
#include "platform/fpskit/timed_destroyer.h"
#include "platform/fpskit/weapon_pickup.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"
#include "platform/ui/texture.h"
#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

class KitPiecesTest : public KitWorld {};

// ---------------------------------------------------------------------------------
// Removal after a delay.

TEST_F(KitPiecesTest, TheBodyRemoverClearsTheBodyOnlyWhileSwitchedOn) {
    GameObject* body = w.make("Dead");
    auto* remover = body->addComponent<RemoveBody>();
    remover->bodyStayTime = 2;
    // Switched off before the first frame, so none of the 3 s that follow may count towards the 2
    // s stay time.
    remover->setEnabled(false);
    w.seconds(3);
    EXPECT_NE(w.find("Dead"), nullptr) << "switched off: it stays";
    remover->setEnabled(true);
    w.seconds(1.5);
    remover->setEnabled(false);
    w.seconds(1);
    EXPECT_NE(w.find("Dead"), nullptr) << "switched off before its time";
    remover->setEnabled(true);
    // Switching on again starts a new count. If the 1.5 s from before were carried over, the total
    // would be 3.4 s and the body would already be gone here; the next 0.2 s brings the new count
    // to 2.1 s, past the limit.
    w.seconds(1.9);
    EXPECT_NE(w.find("Dead"), nullptr);
    w.seconds(0.2);
    EXPECT_EQ(w.find("Dead"), nullptr);
}

TEST_F(KitPiecesTest, TheTimedDestroyerRemovesItsObjectOnceItsTimeIsUp) {
    GameObject* piece = w.make("Piece");
    piece->addComponent<TimedDestroyer>()->destroyTime = 1;
    w.seconds(0.5);
    piece->setActive(false);
    piece->setActive(true);  // switching it off and on does not restart the clock
    // Brings the age to 0.95 s, just under the limit of 1 s. The last 0.1 s makes it 1.05 s; a
    // clock restarted by the switching would stand at only 0.55 s then, and the object would still
    // be found.
    w.seconds(0.45);
    EXPECT_NE(w.find("Piece"), nullptr);
    w.seconds(0.1);
    EXPECT_EQ(w.find("Piece"), nullptr);
}

// ---------------------------------------------------------------------------------
// Screen fade.

TEST_F(KitPiecesTest, AFadeOutCoversTheScreenThenHoldsASecondBeforeItGoes) {
    GameObject* fadeObject = w.make("Fade");
    auto* image = fadeObject->addComponent<Image>();
    auto* fade = fadeObject->addComponent<ScreenFade>();
    // The last argument selects the direction: false starts clear and ends covered, true starts
    // covered and ends clear.
    fade->startFade(Color::black(), 2.5f, false);
    EXPECT_FLOAT_EQ(fade->alpha(), 0);
    w.seconds(1.25);
    // Half of the 2.5 s has passed, hence half the alpha. The tolerance leaves room for the clock
    // moving in whole frames.
    EXPECT_NEAR(fade->alpha(), 0.5f, 0.02f);
    EXPECT_NEAR(image->color().a, fade->alpha(), 1e-6f);
    // 2.55 s in total, just past the fade time, so the alpha must have stopped at exactly 1.
    w.seconds(1.3);
    EXPECT_TRUE(fade->finished());
    EXPECT_FLOAT_EQ(fade->alpha(), 1);
    // The hold of one second ends at 3.5 s. This wait reaches 3.45 s, where the object must still
    // exist, and the next reaches 3.65 s, where it must be gone.
    w.seconds(0.9);
    EXPECT_NE(w.find("Fade"), nullptr) << "held black";
    w.seconds(0.2);
    EXPECT_EQ(w.find("Fade"), nullptr);
}

TEST_F(KitPiecesTest, AFadeInRunsInRealTimeAndGoesWhenClear) {
    GameObject* fadeObject = w.make("Fade");
    auto* fade = fadeObject->addComponent<ScreenFade>();
    // With game time standing still, the alpha can only change if the fade counts real time.
    // w.seconds still moves that clock on.
    w.time().setTimeScale(0);  // the in-game menu is open
    fade->startFade(Color::black(), 1.0f, true);
    EXPECT_FLOAT_EQ(fade->alpha(), 1);
    w.seconds(0.5);
    EXPECT_NEAR(fade->alpha(), 0.5f, 0.02f);
    // 1.1 s of real time in total, past the 1 s fade. Unlike the fade out there is no hold, so the
    // object is already gone.
    w.seconds(0.6);
    EXPECT_EQ(w.find("Fade"), nullptr);
}

// ---------------------------------------------------------------------------------
// Positional sound.

TEST_F(KitPiecesTest, ASoundAtAPointPlaysWithItsSettingsAndCleansUp) {
    AudioClip clip;
    // The clip's length decides how long the sound's object lives: at 0.45 s it is still there, at
    // 0.55 s it is not. The clip itself is a local variable, so the object playing it has to go
    // before the test ends.
    clip.length = 0.5f;
    AudioSource* source =
        playClipAt(w.engine(), &clip, {1, 2, 3}, {.volume = 0.75f, .spatialBlend = 1, .pitch = 1, .maxDistance = 500});
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1);
    EXPECT_FLOAT_EQ(source->maxDistance(), 500);
    w.seconds(0.45);
    EXPECT_NE(w.find("One shot audio"), nullptr);
    w.seconds(0.1);
    EXPECT_EQ(w.find("One shot audio"), nullptr);
    EXPECT_EQ(playClipAt(w.engine(), nullptr, {0, 0, 0}), nullptr) << "no clip, no object";
}

// ---------------------------------------------------------------------------------
// Pickups, used through the message the player's use action sends.

class PickupTest : public KitWorld {
protected:
    // Both weapons belong to the fixture's inventory under the numbers 2 and 3, and the pickups
    // refer to them by those numbers. The tests rely on the pistol being the weapon in hand and
    // the shotgun not yet carried.
    WeaponController* pistol = nullptr;
    WeaponController* shotgun = nullptr;
    PickupTest() {
        pistol = addWeapon(2);
        shotgun = addWeapon(3, false);
        inventory->currentWeaponNumber = 2;
        // No switching delay, so a test can check currentWeapon() straight after use() without
        // stepping any frames.
        inventory->switchTime = 0;
    }
    /// A usable object with `T`, reached through its child collider.
    template <class T>
    T* pickupObject(const std::string& name) {
        // The collider is a child without the pickup component, so a message sent to it has to
        // climb to the parent to be handled. use() depends on this child being there.
        GameObject* o = w.make(name);
        o->setTag("Usable");
        w.make("Collider", o);
        return o->addComponent<T>();
    }
    // Takes the first child, so the pickup must come from pickupObject. The player travels along
    // as the message's argument.
    void use(Pickup& p) { p.gameObject().children().front()->sendMessageUpwards("PickUpItem", player); }
};

TEST_F(PickupTest, AWeaponPickupGivesAndDrawsTheWeaponOrItsRounds) {
    w.frames(1);
    auto* pickup = pickupObject<WeaponPickup>("ShotgunPickup");
    pickup->weaponNumber = 3;
    pickup->ammoToAdd = 8;
    const int ammoBefore = shotgun->ammo;
    use(*pickup);
    EXPECT_TRUE(shotgun->haveWeapon);
    EXPECT_EQ(shotgun->ammo, ammoBefore + 8);
    EXPECT_EQ(inventory->currentWeapon(), shotgun);
    // The removal is only looked for after a frame has run; the checks above need the pickup's
    // effect at once.
    w.frames(1);
    EXPECT_EQ(w.find("ShotgunPickup"), nullptr) << "removed on use";

    auto* again = pickupObject<WeaponPickup>("Again");
    again->weaponNumber = 3;
    again->ammoToAdd = 5;
    use(*again);
    // Both pickups add up, 8 + 5 = 13 rounds over the starting amount, though the second one finds
    // the weapon already owned.
    EXPECT_EQ(shotgun->ammo, ammoBefore + 13) << "carried: rounds only";
}

TEST_F(PickupTest, AFullInventoryGivesUpTheCurrentWeaponInExchange) {
    // The pistol fills the single place, so the shotgun can only be taken by giving the pistol up.
    inventory->maxWeapons = 1;
    w.frames(1);
    auto* pickup = pickupObject<WeaponPickup>("ShotgunPickup");
    pickup->weaponNumber = 3;
    use(*pickup);
    EXPECT_FALSE(pistol->haveWeapon);
    EXPECT_TRUE(shotgun->haveWeapon);
}

TEST_F(PickupTest, APickupForNoWeaponStaysAndOneNotRemovedOnUseServesAgain) {
    w.frames(1);
    auto* nothing = pickupObject<AmmoPickup>("Nothing");
    // No weapon in the inventory has the number 9, so the use must not count and the object must
    // stay.
    nothing->weaponNumber = 9;
    use(*nothing);
    EXPECT_EQ(nothing->uses, 0);
    w.frames(1);
    EXPECT_NE(w.find("Nothing"), nullptr);

    auto* crate = pickupObject<AmmoPickup>("AmmoCrate");
    crate->weaponNumber = 2;
    crate->ammoToAdd = 10;
    crate->removeOnUse = false;
    const int before = pistol->ammo;
    use(*crate);
    use(*crate);
    // Two uses of 10 rounds each. Both are served without a frame between them.
    EXPECT_EQ(pistol->ammo, before + 20);
    w.frames(1);
    EXPECT_NE(w.find("AmmoCrate"), nullptr);
}

TEST_F(PickupTest, AHealthPickupHealsThePlayerAndATimedOneVanishes) {
    auto* kit = pickupObject<HealthPickup>("Medkit");
    kit->healthToAdd = 40;
    auto* prize = pickupObject<HealthPickup>("Prize");
    // Nobody uses the prize, so only its own timer of 2 s can remove it.
    prize->removeTime = 2;
    w.frames(1);
    use(*kit);
    // Comparing the whole list also proves that the player was healed exactly once.
    EXPECT_EQ(playerState->healed, std::vector<float>{40});
    w.seconds(2.1);
    EXPECT_EQ(w.find("Prize"), nullptr);
}

// ---------------------------------------------------------------------------------
// Carrying a loose object.

TEST_F(KitPiecesTest, UseCarriesALooseBodyAndTheNextUseDropsItStampingTheDropTime) {
    auto* drag = player->addComponent<DragRigidbody>();
    GameObject* crate = box("Crate", {0, 1, 2});
    auto* body = crate->addComponent<Rigidbody>();
    // Without gravity the crate stays where it was placed, in front of the player, until it is
    // picked up.
    body->setUseGravity(false);
    w.frames(1);
    input->tap(InputButton::Use);
    // The second frame also lets the tap's release go through, so that the next tap counts as a
    // new press.
    w.frames(2);
    EXPECT_EQ(drag->held.get(), body);
    EXPECT_TRUE(motor->holdingObject);
    EXPECT_TRUE(body->isKinematic());
    input->tap(InputButton::Use);
    w.frames(1);
    EXPECT_EQ(drag->held.get(), nullptr);
    EXPECT_FALSE(motor->holdingObject);
    // A carried body is kinematic, so dropping it has to hand it back to the physics.
    EXPECT_FALSE(body->isKinematic());
    // The drop happened in the frame just run, so its stamp equals the current time exactly.
    EXPECT_DOUBLE_EQ(motor->dropTime, w.time().time());
}

// ---------------------------------------------------------------------------------
// Crosshair and hit marker.

TEST_F(KitPiecesTest, TheCrosshairShowsThePlayerStatesReticle) {
    Texture aim, use;
    GameObject* cross = w.make("Crosshair");
    auto* image = cross->addComponent<Image>();
    auto* display = cross->addComponent<CrosshairDisplay>();
    CrosshairState& s = playerState->crosshair;
    s.aimingReticle = &aim;
    s.pickupTex = &use;
    // The two colours differ only in alpha, which is enough to tell which of them reached the
    // image.
    s.reticleColor = {1, 1, 1, 0.25f};
    s.pickupReticleColor = {1, 1, 1, 0.5f};
    s.crosshairPos = {0.4f, 0.6f, 0};
    w.frames(1);
    EXPECT_TRUE(display->visible());
    EXPECT_EQ(display->texture(), &aim);
    EXPECT_FLOAT_EQ(image->color().a, 0.25f);
    EXPECT_EQ(display->screenPosition(), (Vec3{0.4f, 0.6f, 0}));

    s.crosshairTextureState = true;
    w.frames(1);
    EXPECT_EQ(display->texture(), &use);
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);

    // Hiding wins over the pickup state, which is still set here, and also takes the image's alpha
    // to 0.
    s.crosshairVisibleState = false;
    w.frames(1);
    EXPECT_FALSE(display->visible());
    EXPECT_FLOAT_EQ(image->color().a, 0);
}

TEST_F(KitPiecesTest, TheHitMarkerShowsForAMomentAfterAConfirmedHit) {
    auto* marker = w.make("HitMarker")->addComponent<HitMarker>();
    w.frames(1);
    EXPECT_FALSE(marker->visible());
    // Stamping the current time is all that reports a hit; the marker compares the stamp with the
    // clock when the next frame runs.
    playerState->crosshair.hitTime = w.time().time();
    w.frames(1);
    EXPECT_TRUE(marker->visible());
    w.seconds(0.3);
    EXPECT_FALSE(marker->visible());
}

}  // namespace
}  // namespace duskfall::test
