/*
 * Checks what an impact sets off: which effect plays, and whether the struck object's tag also
 * feeds a progress bar or wakes a brain. Many tests hand a tagged object straight to the impact
 * handler; others fire the gun to prove that real shots take the same route. Scene effects are
 * moved and restarted, so they are judged by their restart count, while a template is copied and
 * the copy removed later. The blood settings are applied in the first frame, so tests store them
 * before running it.
 */
#include <gtest/gtest.h>

#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

class WeaponEffectsTest : public KitWorld {
protected:
    FakeBar* bar = nullptr;
    WeaponController* gun = nullptr;

    WeaponEffectsTest() {
        gun = addWeapon(2);
        gun->damage = 100;
        inventory->currentWeaponNumber = 2;
    }
    // Adds another bar on each call and points the field at the newest; a test that needs the
    // earlier one must save it first.
    void addBar() { bar = w.make("Bar")->addComponent<FakeBar>(); }
    // For objects passed to the impact handler directly. Tests that fire the gun build their
    // target with box() instead, so that there is something to hit.
    GameObject* tagged(const std::string& tag) {
        GameObject* o = w.make(tag + " target");
        o->setTag(tag);
        return o;
    }
};

// ---------------------------------------------------------------------------------
// Tag routes: "kid" and "Slender" fill the progress bar, "Brian" wakes the brain.

TEST_F(WeaponEffectsTest, SlenderHitsAddTheWeaponDamageScaledByTheUnlockedLevel) {
    struct Case {
        int levelUnlock;
        float expected;  // per hit with damage 100
    };
    // With damage 100 the factor is 0.001 for levels 1 to 10, 0.0001 for 11 to 20 and 0.00001 from
    // 21 on; level 0 adds nothing. The rows sit on both sides of the steps at 10 and 20.
    const Case cases[] = {{0, 0}, {1, 0.1f}, {10, 0.1f}, {11, 0.01f}, {20, 0.01f}, {21, 0.001f}, {60, 0.001f}};
    addBar();
    GameObject* slender = tagged("Slender");
    w.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE("LevelUnlock " + std::to_string(c.levelUnlock));
        // Changed after the first frame, so the level has to be read again at the hit and not kept
        // from the start.
        w.setInt("LevelUnlock", c.levelUnlock);
        // Hits add to the bar, so it is cleared to measure this one alone.
        bar->slender = 0;
        effects->impact(*slender, {0, 1, 5}, {0, 0, -1});
        EXPECT_NEAR(bar->slender, c.expected, 1e-7f);
        EXPECT_EQ(bar->kidCalls, 0);
    }
    EXPECT_EQ(restarts(bloodImpact), static_cast<int>(std::size(cases))) << "always the flesh impact";
}

TEST_F(WeaponEffectsTest, KidHitsAddATenthToTheKidBar) {
    addBar();
    GameObject* kid = tagged("kid");
    w.frames(1);
    // Each hit adds 0.1 whatever the weapon's damage. The tenfold sum is compared with a tolerance
    // because 0.1 has no exact float value.
    for (int i = 0; i < 10; ++i) effects->impact(*kid, {0, 1, 5}, {0, 0, -1});
    EXPECT_NEAR(bar->kid, 1.0f, 1e-5f);
    EXPECT_EQ(bar->slender, 0);
    EXPECT_EQ(restarts(bloodImpact), 10);
}

TEST_F(WeaponEffectsTest, WithoutABarTheBarRoutesAreSkippedButTheImpactShows) {
    GameObject* kid = tagged("kid");
    w.frames(1);
    effects->impact(*kid, {0, 1, 5}, {0, 0, -1});
    EXPECT_EQ(restarts(bloodImpact), 1);

    // A destroyed bar reads as none.
    addBar();
    w.frames(1);
    // After the next frame the fixture's pointer is stale and is not read again; the handler must
    // notice for itself that its bar is gone.
    w->destroy(&bar->gameObject());
    w.frames(1);
    effects->impact(*kid, {0, 1, 5}, {0, 0, -1});
    EXPECT_EQ(restarts(bloodImpact), 2);
}

TEST_F(WeaponEffectsTest, TheBarEnabledLastIsTheOneFilled) {
    addBar();
    // Saved because the second addBar() overwrites the field.
    FakeBar* first = bar;
    addBar();
    GameObject* kid = tagged("kid");
    w.frames(1);
    effects->impact(*kid, {0, 1, 5}, {0, 0, -1});
    EXPECT_EQ(first->kidCalls, 0);
    EXPECT_EQ(bar->kidCalls, 1);
}

TEST_F(WeaponEffectsTest, BrianHitsEnableAndMarkTheBrainThenRunTheZoneReaction) {
    GameObject* npc = w.make("Brian");
    auto* brain = npc->addComponent<FakeBrain>();
    // The brain sits disabled on the parent while the tag is on the head, so the route must search
    // upward and find a component that is switched off.
    brain->setEnabled(false);
    GameObject* head = w.make("Head", npc);
    head->setTag("Brian");
    auto* zone = head->addComponent<FakeHitZone>();
    w.frames(1);
    effects->impact(*head, {0, 1, 5}, {0, 0, -1});
    EXPECT_TRUE(brain->enabled());
    EXPECT_TRUE(brain->marked);
    EXPECT_EQ(zone->brianHits, 1);
    EXPECT_EQ(restarts(bloodImpact), 1);
}

TEST_F(WeaponEffectsTest, AShotOnTheChildGoesThroughTheImpactHandler) {
    addBar();
    GameObject* kid = box("Kid", {0, 1, 5});
    kid->setTag("kid");
    w.frames(1);
    input->tap(InputButton::Fire);
    w.frames(1);
    // One hit's worth, a tenth, although the gun does 100 damage: the shot went through the tag
    // route.
    EXPECT_NEAR(bar->kid, 0.1f, 1e-6f);
}

// ---------------------------------------------------------------------------------
// Surfaces and blood mode.

TEST_F(WeaponEffectsTest, SurfaceTagsChooseTheImpactEffect) {
    struct Case {
        const char* tag;
        GameObject* KitWorld::*effect;
    };
    const Case cases[] = {
        {"Flesh", &KitWorld::bloodImpact},
        {"Metal", &KitWorld::metalImpact},
        {"Untagged", &KitWorld::defaultImpact},
        {"Wood", &KitWorld::defaultImpact},
    };
    w.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject* o = tagged(c.tag);
        const int before = restarts(this->*c.effect);
        effects->impact(*o, {1, 2, 3}, {0, 0, -1});
        EXPECT_EQ(restarts(this->*c.effect) - before, 1);
        EXPECT_EQ((this->*c.effect)->transform().position(), (Vec3{1, 2, 3}));
    }
}

TEST_F(WeaponEffectsTest, SparksReplaceBloodAndGoreWhileBloodModeIsOff) {
    struct Case {
        int blood, bloodmode;
        bool bloodOn;
    };
    // Sparks only while both keys are 0.
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}, {2, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Blood " + std::to_string(c.blood) + " Bloodmode " + std::to_string(c.bloodmode));
        // The effects make their choice when they start, so each pair of settings needs a world
        // that has not run yet.
        TestWorld fresh;
        fresh.setInt("Blood", c.blood);
        fresh.setInt("Bloodmode", c.bloodmode);
        GameObject* sparks = fresh.make("Sparks");
        GameObject* blood = fresh.make("Blood");
        GameObject* goreBurst = fresh.make("Gore");
        auto* fx = fresh.make("Weapons")->addComponent<WeaponEffects>();
        fx->metalImpact = sparks;
        fx->bloodImpact = blood;
        fx->goreExplosion = goreBurst;
        fresh.frames(1);
        EXPECT_EQ(fx->bloodOn(), c.bloodOn);
        // With blood off the references themselves are replaced, so both slots end up holding the
        // sparks object.
        EXPECT_EQ(fx->bloodImpact.get(), c.bloodOn ? blood : sparks);
        EXPECT_EQ(fx->goreExplosion.get(), c.bloodOn ? goreBurst : sparks);
    }
}

TEST_F(WeaponEffectsTest, FleshHitsShowSparksWhenBloodIsOff) {
    GameObject* npc = box("Npc", {0, 1, 5});
    npc->addComponent<FakeNpcHealth>();
    // Sparks need both keys at 0, so this relies on "Blood" reading as 0 when the test leaves it
    // alone.
    w.setInt("Bloodmode", 0);
    w.frames(1);  // the effects start with blood off: sparks for flesh
    input->tap(InputButton::Fire);
    w.frames(1);
    EXPECT_EQ(restarts(metalImpact), 1);
    EXPECT_EQ(restarts(bloodImpact), 0);
    effects->playGore({0, 0, 0});
    // Gore now plays the same sparks object, so its restart adds to the one from the shot.
    EXPECT_EQ(restarts(metalImpact), 2);
    EXPECT_EQ(restarts(gore), 0);
}

TEST_F(WeaponEffectsTest, WithBloodOffAndNoMetalImpactNoBloodShowsAtAll) {
    // Without sparks to put in their place, the blood and gore slots become null. The shot and the
    // gore call must then play nothing instead of falling back to blood.
    effects->metalImpact = nullptr;
    GameObject* npc = box("Npc", {0, 1, 5});
    npc->addComponent<FakeNpcHealth>();
    w.setInt("Bloodmode", 0);
    w.frames(1);
    input->tap(InputButton::Fire);
    w.frames(1);
    effects->playGore({0, 0, 0});
    EXPECT_EQ(restarts(bloodImpact), 0);
    EXPECT_EQ(restarts(gore), 0);
    EXPECT_EQ(effects->bloodImpact.get(), nullptr);
    EXPECT_EQ(effects->goreExplosion.get(), nullptr);
}

TEST_F(WeaponEffectsTest, TemplatesAreCopiedAtThePointAndRemovedLater) {
    Scene& scene = *w->activeScene();
    GameObject* tmpl = w->createObjectIn(scene, "SparkTemplate", nullptr, true);
    effects->defaultImpact = tmpl;
    effects->templateLifetime = 1;
    // Taken after the template is created, so the template does not count as a new object.
    const int before = w.objectCount();
    w.frames(1);
    effects->impact(*tagged("Stone"), {0, 0, 4}, {0, 0, -1});
    EXPECT_EQ(w.objectCount(), before + 2);  // the stone and the copy
    // Past the lifetime of 1 s: the copy is gone and just the stone is left over.
    w.seconds(1.1);
    EXPECT_EQ(w.objectCount(), before + 1);
}

}  // namespace
}  // namespace duskfall::test
