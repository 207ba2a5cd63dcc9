// GoldText, Goldtext2, Score and Scoreheadshot.

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "game/level/gold_text.h"
#include "game/level/goldtext2.h"
#include "game/level/score.h"
#include "game/level/scoreheadshot.h"
#include "platform/core/engine.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "tests/game/support/damage_world.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall::test {
namespace {

// ---------------------------------------------------------------------------------
// The target line

struct TargetCase {
    const char* name;
    int freeMode, survival, assault, nonStop;
    int map, level, gold;
    const char* expected;  // "" = the line keeps its text
};

class TargetLine : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetLine, ShowsTargetAndDayWaveOrZonePerModeAndMap) {
    const TargetCase& c = GetParam();
    TestWorld w;
    w.setInt(keys::FREEMODE, c.freeMode);
    w.setInt(keys::SurvivalMode, c.survival);
    w.setInt(keys::Assault, c.assault);
    w.setInt(keys::NonStopMode, c.nonStop);
    w.setInt(keys::Map, c.map);
    w.setInt(keys::Level, c.level);
    w.setInt(keys::Gold, c.gold);
    GameObject* line = w.make("TargetLine");
    auto* text = w.add<Text>(line);
    // A marker text tells a line the component left alone from one it cleared; the keys above are
    // written before the component is added, so it reads this row's values whenever it first
    // looks.
    text->setText("before");
    w.add<Goldtext2>(line);
    w.frames(1);
    EXPECT_EQ(text->text(), std::string(*c.expected ? c.expected : "before"));
}

// The mode outranks the map: map 7 keeps its text in normal play, gets its own word in assault
// and, like any unnamed map, keeps its text in free mode. In the normal rows the day restarts
// every ten levels, so level 45 shows day 5 and level 60 shows day 10, not 0. Level 61 is shown
// whole and without a place word. Survival, assault and non-stop rows show the level as it stands.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetLine,
    ::testing::Values(TargetCase{"FreeHouse", 1, 0, 0, 0, 0, 10, 0, "自由模式 房子"},
                      TargetCase{"FreeCity", 1, 0, 0, 0, 5, 60, 0, "自由模式 城市"},
                      TargetCase{"FreeBank", 1, 0, 0, 0, 9, 1, 0, "自由模式 银行"},
                      TargetCase{"FreePirate", 1, 0, 0, 0, 10, 1, 0, "自由模式 海盗"},
                      TargetCase{"FreeWest", 1, 0, 0, 0, 11, 1, 0, "自由模式 西部"},
                      TargetCase{"FreeOtherMapKeepsText", 1, 0, 0, 0, 7, 1, 0, ""},
                      TargetCase{"SurvivalWave", 0, 1, 0, 0, 2, 3, 1100, "目标分数: 1100\n 波 3"},
                      TargetCase{"AssaultOnNormalMapWave", 0, 0, 1, 0, 3, 4, 1300, "目标分数: 1300\n 波 4"},
                      TargetCase{"AssaultSecretBase", 0, 0, 1, 0, 6, 2, 10, "目标分数: 10\n 秘密基地区域 2"},
                      TargetCase{"AssaultGraveyard", 0, 0, 1, 0, 7, 3, 15, "目标分数: 15\n 墓地区域 3"},
                      TargetCase{"AssaultSpaceship", 0, 0, 1, 0, 8, 1, 5, "目标分数: 5\n 外星飞船区域 1"},
                      TargetCase{"DestructionBank", 0, 0, 1, 0, 9, 2, 1200, "目标分数: 1200\n 银行等级 2"},
                      TargetCase{"DestructionPirate", 0, 0, 1, 0, 10, 2, 1200, "目标分数: 1200\n 海盗等级 2"},
                      TargetCase{"DestructionWest", 0, 0, 1, 0, 11, 2, 1200, "目标分数: 1200\n 西部等级 2"},
                      TargetCase{"HorrorMorvaHouse", 0, 0, 1, 0, 12, 1, 5, "目标分数: 5\n Morva屋等级 1"},
                      TargetCase{"NonStopEndless", 0, 0, 0, 1, 3, 7, 1900, "目标分数: 1900\n 天 7 无尽"},
                      TargetCase{"NormalMuseumDay5", 0, 0, 0, 0, 4, 45, 9500, "目标分数: 9500\n 天 5 博物馆"},
                      TargetCase{"NormalHouseDay1", 0, 0, 0, 0, 0, 1, 700, "目标分数: 700\n 天 1 房子"},
                      TargetCase{"NormalCityDay10", 0, 0, 0, 0, 5, 60, 12500, "目标分数: 12500\n 天 10 城市"},
                      TargetCase{"NormalPast60NoWord", 0, 0, 0, 0, 2, 61, 12700, "目标分数: 12700\n 天 61"},
                      TargetCase{"NormalOtherMapKeepsText", 0, 0, 0, 0, 7, 5, 1500, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The line is a snapshot, not a live view. A new target of 950 stays unseen for three frames, and
// only the changed width makes the component read the store again. The width set here must differ
// from the one the world starts with, or the last check could not pass.
TEST(Goldtext2, RecomposesOnlyWhenTheScreenWidthChanges) {
    TestWorld w;
    w.setInt(keys::Level, 2);
    w.setInt(keys::Map, 0);
    w.setInt(keys::Gold, 900);
    GameObject* line = w.make("TargetLine");
    auto* text = w.add<Text>(line);
    w.add<Goldtext2>(line);
    w.frames(1);
    EXPECT_EQ(text->text(), "目标分数: 900\n 天 2 房子");
    w.setInt(keys::Gold, 950);
    w.frames(3);
    EXPECT_EQ(text->text(), "目标分数: 900\n 天 2 房子");
    w->screen().width = 1280;
    w.frames(1);
    EXPECT_EQ(text->text(), "目标分数: 950\n 天 2 房子");
}

// ---------------------------------------------------------------------------------
// The HUD lines in a level

struct HudLevel {
    // By the time the body runs, the world has loaded the level with these keys and run its first
    // frame, so the tracker has already written the target and set "GoldLevel" to 0 before either
    // line is made.
    explicit HudLevel(const std::map<std::string_view, int>& keys) : world(keys) {
        TestWorld& w = world.w;
        scoreLine = w.make("GoldText");
        // The line stays inactive while its components go on, so `first` is already set when the
        // object is enabled below.
        scoreLine->setActive(false);
        w.add<RectTransform>(scoreLine);
        scoreText = w.add<Text>(scoreLine);
        gold = w.add<GoldText>(scoreLine);
        gold->first = true;
        scoreLine->setActive(true);
        // The player state reaches the score line through this reference, so it is set before the
        // next frame runs.
        world.level.fpsPlayer->GoldText = scoreLine;
        targetLine = w.make("Goldtext2");
        w.add<RectTransform>(targetLine);
        targetText = w.add<Text>(targetLine);
        w.add<Goldtext2>(targetLine);
        // One frame lets both lines start and compose their text; the tests then begin from
        // finished lines.
        w.frames(1);
    }
    /// A pop-up of value `n`, inactive until the test shows it.
    template <class PopupClass>
    GameObject* popup(int n) {
        GameObject* o = world.w.make("Popup");
        // Hidden before the component is added, so `score` already holds `n` when the test enables
        // the object and the award is made.
        o->setActive(false);
        world.w.add<TextMesh>(o);
        world.w.add<PopupClass>(o)->score = n;
        return o;
    }

    // Owns the level and every object behind the raw pointers below, which are therefore valid
    // only as long as this member.
    DamageWorld world;
    GameObject* scoreLine = nullptr;
    Text* scoreText = nullptr;
    GoldText* gold = nullptr;
    GameObject* targetLine = nullptr;
    Text* targetText = nullptr;
};

TEST(GoldText, SitsOnTheControlPanelAndFollowsTheScore) {
    HudLevel hud({{keys::Level, 1}});
    GameObject* panel = hud.world.w.find(touch_names::controlPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(hud.scoreLine->parent(), panel);
    EXPECT_EQ(hud.scoreLine->getComponent<RectTransform>()->anchoredPosition(), (Vec2{260, 25}));
    EXPECT_EQ(hud.scoreText->color(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(hud.targetLine->parent(), panel);
    EXPECT_EQ(hud.targetLine->getComponent<RectTransform>()->anchoredPosition(), (Vec2{260, 80}));
    // The green and blue channels are 235/255 and 4/255.
    EXPECT_EQ(hud.targetText->color(), (Color{1, 0.92156863f, 0.015686275f, 1}));
    // Nothing has been scored yet: the 0 is what the level start wrote to "GoldLevel", and the 700
    // below is the target it wrote for level 1.
    EXPECT_EQ(hud.scoreText->text(), "分数: 0");
    EXPECT_EQ(hud.targetText->text(), "目标分数: 700\n 天 1 房子");

    // Only the store changes here and `scoreupdate` stays down, so the new text shows that in
    // normal play the line follows the key by itself.
    hud.world.setInt(keys::GoldLevel, 42);
    hud.world.w.frames(1);
    EXPECT_EQ(hud.scoreText->text(), "分数: 42");

    // The flag is a one-shot request: a single frame with it raised must end with it lowered.
    hud.world.level.fpsPlayer->scoreupdate = true;
    hud.world.w.frames(1);
    EXPECT_FALSE(hud.world.level.fpsPlayer->scoreupdate);
}

TEST(GoldText, FreeModeLineChangesOnlyThroughUpdateGold) {
    HudLevel hud({{keys::Level, 10}, {keys::FREEMODE, 1}});
    // Overwrites what the constructor's frame left, so any write by the component during the next
    // two frames would show.
    hud.scoreText->setText("start");
    hud.world.setInt(keys::GoldLevel, 30);
    hud.world.level.fpsPlayer->scoreupdate = true;
    hud.world.w.frames(2);
    EXPECT_EQ(hud.scoreText->text(), "start");
    EXPECT_FALSE(hud.world.level.fpsPlayer->scoreupdate);
    // In free mode the raised flag is consumed without touching the text, so the line picks up the
    // stored 30 only from this direct call.
    hud.gold->UpdateGold();
    EXPECT_EQ(hud.scoreText->text(), "分数: 30");
}

// ---------------------------------------------------------------------------------
// Score pop-ups

TEST(Score, PopupAwardsScoreTargetAndCappedAmmunition) {
    // Ammunition grows by the pop-up's value up to 999: 995 + 10 would be 1005 and stops at 999,
    // while 100 + 10 gives 110. `weaponName` has to be the entry of `weaponNames` at index
    // `weapon`, or the test would watch a gun that is not the selected one.
    struct Case {
        const char* name;
        int weapon;
        const char* weaponName;
        int ammoBefore;
        int n;
        int ammoAfter;
    } cases[] = {
        {"pistol capped at 999", 2, "M1911", 995, 10, 999},
        {"below the cap", 2, "M1911", 100, 10, 110},
        {"weapon 0 takes it", 0, "Unarmed", 0, 25, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudLevel hud({{keys::Level, 1}, {keys::Weapon, c.weapon}});
        WeaponController* gun = hud.world.level.weapon(c.weaponName);
        // Set after the level start, so the loadout's own ammunition does not matter.
        gun->ammo = c.ammoBefore;
        // "Gold" already holds the level's target, so the award is measured as a difference.
        const int gold = hud.world.getInt(keys::Gold);
        const int goldLevel = hud.world.getInt(keys::GoldLevel);
        GameObject* popup = hud.popup<Score>(c.n);
        // No frame runs between this call and the checks: ammunition, both keys, the pop-up's text
        // and the score line must all be updated while the object is being enabled.
        popup->setActive(true);
        EXPECT_EQ(gun->ammo, c.ammoAfter);
        EXPECT_EQ(hud.world.getInt(keys::Gold) - gold, c.n);
        EXPECT_EQ(hud.world.getInt(keys::GoldLevel) - goldLevel, c.n);
        EXPECT_EQ(popup->getComponent<TextMesh>()->text(), "+" + std::to_string(c.n));
        EXPECT_EQ(hud.scoreText->text(), "分数: " + std::to_string(goldLevel + c.n));
        EXPECT_EQ(popup->getComponent<Score>()->weapon, c.weapon);
    }
}

TEST(Score, EachEnablingAwardsAgainAndTheTargetLineKeepsItsValue) {
    HudLevel hud({{keys::Level, 1}});
    const std::string target = hud.targetText->text();
    GameObject* popup = hud.popup<Scoreheadshot>(50);
    // Two enablings of 50 make 100, added both to the level's score and to the 700 already in
    // "Gold". The two frames afterwards must not award again, and the target line keeps its old
    // text although its key has grown, because the screen width has not changed.
    popup->setActive(true);
    popup->setActive(false);
    popup->setActive(true);
    hud.world.w.frames(2);
    EXPECT_EQ(popup->getComponent<TextMesh>()->text(), "HEADSHOT \n +50");
    EXPECT_EQ(hud.world.getInt(keys::GoldLevel), 100);
    EXPECT_EQ(hud.world.getInt(keys::Gold), 700 + 100);
    EXPECT_EQ(hud.targetText->text(), target);
}

TEST(Score, PopupTurnsToFaceTheCamera) {
    HudLevel hud({{keys::Level, 1}});
    GameObject* popup = hud.popup<Score>(5);
    // Placed before it is enabled, since no frame follows and the turn has to happen during the
    // enabling itself.
    popup->transform().setPosition(hud.world.level.mainCamera->transform().position() + Vec3{0, 0, 10});
    popup->setActive(true);
    const Vec3 toCamera =
        normalizedOrZero(hud.world.level.mainCamera->transform().position() - popup->transform().position());
    // A dot product within 1e-4 of 1 allows an angle of about 0.8 degrees between the pop-up's
    // forward axis and the direction to the camera.
    EXPECT_NEAR(glm::dot(popup->transform().forward(), toCamera), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace duskfall::test
