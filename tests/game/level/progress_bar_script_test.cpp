// The slender and kid bars: filled by the kit's impact handler on the tags "Slender"
// and "kid", the slender figure's hiding and showing on the scaled clock, "Slender"
// written when the bar is full, the child's death and the lose panel.

#include <gtest/gtest.h>

#include <string>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/level/progress_bar_script.h"
#include "platform/fpskit/fps_kit.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/media/animation.h"
#include "platform/media/animation_clip.h"
#include "platform/ui/image.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall {
namespace {

using test::buildLevel;
using test::LevelOptions;
using test::LevelRig;
using test::TestWorld;

/// The level fixture with a bar on the HUD, the slender figure and the child.
struct BarLevel {
    TestWorld w;
    LevelRig level;
    ProgressBarScript* bar = nullptr;
    Image* image = nullptr;
    GameObject* slender = nullptr;
    GameObject* kidBody = nullptr;
    GameObject* child = nullptr;
    AI* childBrain = nullptr;
    CharacterDamage* childHealth = nullptr;
    Animation* childAnimation = nullptr;

    void load(int levelUnlock, bool withSlender = true, bool withChild = true) {
        w->prefs().setInt(keys::focus, 1);
        w->prefs().setInt(keys::Level, 1);
        w->prefs().setInt(keys::LevelUnlock, levelUnlock);
        LevelOptions options;
        options.extra = [&, withSlender, withChild](test::SceneBuild& s, LevelRig& r) {
            if (withSlender) {
                slender = s.make("Slender");
                slender->setTag("Slender");
                slender->transform().setPosition({4, 0, 9});
            }
            if (withChild) {
                child = s.make("Kid");
                child->setTag("kid1");
                child->setActive(false);
                childAnimation = s.add<Animation>(child);
                for (const char* clip : {"idle", "walk", "run", "shoot", "die"}) {
                    auto& c = s.engine().assets().emplace<AnimationClip>(std::string("kid_") + clip);
                    c.length = 1;
                    childAnimation->addClip(&c, clip);
                }
                childHealth = s.add<CharacterDamage>(child);
                childHealth->hitPoints = 100;
                childBrain = s.add<AI>(child);
                childBrain->standWatch = true;
                kidBody = s.make("Body", child);
                kidBody->setTag("kid");
            }
            GameObject* barObject = s.make("Bar", r.hud);
            barObject->setActive(false);
            image = s.add<Image>(barObject);
            bar = s.add<ProgressBarScript>(barObject);
            bar->slender = slender;
            bar->lose = r.lose;
            barObject->setActive(true);
        };
        level = buildLevel(w, options);
        w.frames(3);
        if (child) child->setActive(true);
        current().damage = 100;
    }
    WeaponController& current() { return *level.inventory->currentWeapon(); }
    /// A bullet of the player's current weapon on `target`, through the kit's handler.
    void shoot(GameObject* target) { level.effects->impact(*target, target->transform().position(), {0, 0, -1}); }
};

class Bars : public testing::Test, public BarLevel {};

TEST_F(Bars, TheBarIsTheLastEnabledAndStartsEmpty) {
    load(5);
    EXPECT_EQ(ProgressBarScript::Instance(w.engine()), bar);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    EXPECT_FLOAT_EQ(bar->maxWidth, 1);
    bar->UpdateDisplay(3);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1) << "capped at the full width";
    bar->ResetBar();
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}

TEST_F(Bars, ShootingTheSlenderFigureFillsTheBarByTheUnlockedLevelsFactor) {
    // With a weapon damage of 100: the hits that fill the bar, by "LevelUnlock".
    const struct {
        int levelUnlock;
        int hitsToFill;
    } cases[] = {{1, 10}, {5, 10}, {10, 10}, {11, 100}, {15, 100}, {20, 100}, {21, 1000}, {40, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE("LevelUnlock " + std::to_string(c.levelUnlock));
        BarLevel t;
        t.load(c.levelUnlock);
        for (int i = 1; i < c.hitsToFill; ++i) t.shoot(t.slender);
        EXPECT_EQ(t.w->prefs().getInt(keys::Slender), 0);
        EXPECT_LT(t.image->fillAmount(), 1.0f);
        Ref<GameObject> figure = t.slender;
        t.shoot(t.slender);
        EXPECT_EQ(t.w->prefs().getInt(keys::Slender), 1);
        EXPECT_FLOAT_EQ(t.image->fillAmount(), 1.0f);
        t.w.frames(1);
        EXPECT_FALSE(figure) << "the figure is removed";
    }
}

TEST_F(Bars, BelowTheFirstLevelHitsOnTheSlenderFigureNeverFillTheBar) {
    load(0);
    for (int i = 0; i < 200; ++i) shoot(slender);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    EXPECT_EQ(w->prefs().getInt(keys::Slender), 0);
}

TEST_F(Bars, TenPlayerHitsOnTheChildKillItAndOpenTheLosePanelOneAndAHalfSecondsLater) {
    load(5);
    for (int i = 0; i < 9; ++i) shoot(kidBody);
    EXPECT_LT(image->fillAmount(), 1.0f);
    EXPECT_FALSE(childHealth->die);
    shoot(kidBody);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_TRUE(childHealth->die);
    EXPECT_FLOAT_EQ(childHealth->hitPoints, 0);
    EXPECT_TRUE(childAnimation->isPlaying("die"));
    const double diedAt = w->time().time();
    while (w->time().time() < diedAt + 1.45) {
        w.frames(1);
        ASSERT_FALSE(level.lose->activeSelf());
    }
    w.seconds(0.1);
    EXPECT_TRUE(level.lose->activeSelf());
}

TEST_F(Bars, FiveNpcHitsOnTheChildFillTheKidBar) {
    load(5);
    // An NPC's shot: the impact handler's step and the NPC attack's own second step.
    for (int i = 0; i < 5; ++i) {
        shoot(kidBody);
        installFpsKit(w.engine()).progressBar()->addValueKid(0.1f);
    }
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_TRUE(childHealth->die);
}

TEST_F(Bars, WithoutTheChildAFullKidBarOpensNoLosePanel) {
    load(5, true, false);
    GameObject* body = w.make("Stray");
    body->setTag("kid");
    for (int i = 0; i < 12; ++i) shoot(body);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    w.seconds(3);
    EXPECT_FALSE(level.lose->activeSelf());
}

TEST_F(Bars, TheSlenderFigureHidesFirstThenShowsOnARandomTimerThatAPauseStops) {
    load(5);
    const double enabledAt = w->time().time() - 3.0 / 60.0;
    // The first change is a hiding, 10 to 19 s after the bar was enabled, at the origin.
    while (slender->activeSelf() && w->time().time() < enabledAt + 25) w.frames(1);
    const double hiddenAt = w->time().time();
    const double r = hiddenAt - enabledAt;
    EXPECT_GE(r, 10 - 0.05);
    EXPECT_LT(r, 19 + 0.05);
    EXPECT_EQ(slender->transform().position(), Vec3(0, 0, 0));
    // It shows again after the same r seconds.
    w.seconds(r - 0.2);
    EXPECT_FALSE(slender->activeSelf());
    w.seconds(0.3);
    EXPECT_TRUE(slender->activeSelf());
    // While the time scale is 0 nothing changes.
    w->time().setTimeScale(0);
    w.seconds(60);
    EXPECT_TRUE(slender->activeSelf());
}

}  // namespace
}  // namespace duskfall
