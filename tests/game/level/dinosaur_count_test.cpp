// The objective tracker: level start by mode, the once-a-second tick, win and loss,
// unlocking, the warm-up and loadout equipping.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/common/store_keys.h"
#include "game/level/dinosaur_count.h"
#include "game/level/fps_player.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_control_panel.h"
#include "platform/ui/text.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall {
namespace {

using test::buildLevel;
using test::LevelRig;
using test::TestWorld;

// Exercises the objective tracker inside small test levels and checks its effect on the preference
// store, the HUD texts and the result panels. Preferences are the input: they are stored as key
// and value pairs before buildLevel, because the loadout is read when the tracker is created and
// the target, countdown and title when the level starts. The tick tests then change GoldLevel or
// DinoCount by hand and step scaled time past the next one-second tick. A fresh TestWorld per test
// or loop case keeps store, clock and scene objects apart.
struct Keys {
    std::vector<std::pair<std::string_view, int>> values;
    void apply(TestWorld& w) const {
        for (const auto& [key, value] : values) w.engine().prefs().setInt(key, value);
    }
};

// ---------------------------------------------------------------------------------
// Level start

struct StartCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    Keys keys;
    // Expected value of Gold, the target that GoldLevel has to reach for a win.
    int gold;
    // Expected DinoCount in seconds: 300 plus 5 per level in the cases below, so level 12 gives
    // 360.
    float countdown;
    std::string title;
};

class TrackerStart : public testing::TestWithParam<StartCase> {};

// Stale values are stored first and the case's own keys after them, so the zeros expected below
// must come from level start, while the mode keys reach it as given.
TEST_P(TrackerStart, WritesTargetCountdownAndTitle) {
    const StartCase& c = GetParam();
    TestWorld w;
    // Left over from the previous level: level start resets them.
    w.engine().prefs().setInt(keys::ExitMenu, 1);
    // Score from an earlier level. If it survived, the new level would begin 55 closer to its
    // target.
    w.engine().prefs().setInt(keys::GoldLevel, 55);
    w.engine().prefs().setInt(keys::EndLevel, 1);
    c.keys.apply(w);
    LevelRig level = buildLevel(w);
    w.frames(1);

    EXPECT_EQ(w.engine().prefs().getInt(keys::Gold), c.gold);
    EXPECT_EQ(w.engine().prefs().getInt(keys::GoldLevel), 0);
    EXPECT_EQ(w.engine().prefs().getInt(keys::EndLevel), 0);
    EXPECT_EQ(w.engine().prefs().getInt(keys::ExitMenu), 0);
    // Not stored beforehand, so the 1 comes from building or starting the level.
    EXPECT_EQ(w.engine().prefs().getInt(keys::Playlevel2), 1);
    EXPECT_FLOAT_EQ(level.tracker->DinoCount, c.countdown);
    EXPECT_TRUE(level.begin->activeSelf());
    EXPECT_EQ(level.title->text(), c.title);
    // The tracker sits on the touch rig's control panel; the weapon-button group hides.
    EXPECT_EQ(level.dinoCounter->parent(), &level.touch.panel->gameObject());
    EXPECT_FALSE(level.touch.weaponButtons->activeSelf());
}

// Most targets follow 500 + 200 * level: level 1 gives 700, level 56 gives 11700. With the Assault
// flag the map picks the mode: 7 and 12 expect a target of 15, while 10 expects 1300 where the
// formula gives 1100. Normal titles at levels 1, 12 and 56 show map + 1 and the place, so map 5
// reads 6; at level 61 and in non-stop the number is the level itself. Map 9 matches no title, so
// the scene's own text stays.
INSTANTIATE_TEST_SUITE_P(
    Modes, TrackerStart,
    testing::Values(
        StartCase{"NormalLevel1", {{{keys::Level, 1}, {keys::Map, 0}}}, 700, 305, "粉碎所有物体 \n \n 天 1 房子"},
        StartCase{"NormalLevel12", {{{keys::Level, 12}, {keys::Map, 1}}}, 2900, 360, "粉碎所有物体 \n \n 天 2 办公室"},
        StartCase{"NormalLevel56", {{{keys::Level, 56}, {keys::Map, 5}}}, 11700, 580, "粉碎所有物体 \n \n 天 6 城市"},
        StartCase{"NormalAbove60", {{{keys::Level, 61}, {keys::Map, 3}}}, 12700, 605, "粉碎所有物体 \n \n 天 61"},
        StartCase{"NonStop",
                  {{{keys::Level, 4}, {keys::Map, 2}, {keys::NonStopMode, 1}}},
                  1300,
                  320,
                  "粉碎所有物体 \n \n 天 4"},
        StartCase{"Survival",
                  {{{keys::Level, 2}, {keys::Map, 5}, {keys::SurvivalMode, 1}}},
                  900,
                  310,
                  "粉碎僵尸、机器人和外星人 \n \n 浪潮 2"},
        StartCase{
            "Assault", {{{keys::Level, 3}, {keys::Map, 7}, {keys::Assault, 1}}}, 15, 315, "突袭模式 \n \n 区域 3"},
        StartCase{"TotalDestruction",
                  {{{keys::Level, 3}, {keys::Map, 10}, {keys::Assault, 1}}},
                  1300,
                  315,
                  "彻底毁灭 \n \n 等级 3"},
        StartCase{
            "Horror", {{{keys::Level, 3}, {keys::Map, 12}, {keys::Assault, 1}}}, 15, 315, "恐怖模式 \n \n 等级 3"},
        StartCase{"Free", {{{keys::Level, 10}, {keys::Map, 0}, {keys::FREEMODE, 1}}}, 2500, 350, "自由模式"},
        StartCase{"UnknownMap", {{{keys::Level, 3}, {keys::Map, 9}}}, 1100, 315, "scene title"}),
    [](const testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

TEST(TrackerIntro, ShowsOnlyForAFreeModeFlagOfZeroOrOne) {
    TestWorld w;
    w.engine().prefs().setInt(keys::Level, 3);
    // Neither normal (0) nor free (1): the intro object stays hidden and the title is not
    // rewritten, although Level is valid.
    w.engine().prefs().setInt(keys::FREEMODE, 2);
    LevelRig level = buildLevel(w);
    w.frames(1);
    EXPECT_FALSE(level.begin->activeSelf());
    EXPECT_EQ(level.title->text(), "scene title");
}

// ---------------------------------------------------------------------------------
// The tick

class TrackerTick : public testing::Test {
protected:
    // The focus key is stored before the test's own keys, so a test can override it. The keys must
    // be in place before buildLevel, and the single frame runs level start, the moment from which
    // the tick interval is counted.
    void load(const Keys& keys) {
        w.engine().prefs().setInt(keys::focus, 1);
        keys.apply(w);
        level = buildLevel(w);
        w.frames(1);
    }
    /// Runs until the next tick has happened. Ticks come once a scaled second after
    /// level start; stepping to the middle between two keeps frame rounding out.
    void tick() {
        // The first call stops at 1.5 s, past the tick at 1 s; later calls stop at 2.5 s, 3.5 s
        // and so on. This holds at time scale 1. On a slowed clock the same call covers fewer
        // scaled seconds and may pass no tick.
        w.seconds(firstTick_ ? 1.5 : 1.0);
        firstTick_ = false;
    }
    int key(std::string_view k) { return w.engine().prefs().getInt(k); }
    std::string line() const { return level.countdownText->text(); }

    TestWorld w;
    LevelRig level;
    // Selects the longer first step. A test that moves time itself before calling tick() shifts
    // the half-second offset.
    bool firstTick_ = true;
};

TEST_F(TrackerTick, FirstTickOfLevel1ShowsTheCountdown) {
    load({{{keys::Level, 1}, {keys::Map, 0}}});
    // 305 falls to 304, which is 5 * 60 + 4, so the line reads 05:04. Timepositive counts up by
    // the same second.
    tick();
    EXPECT_EQ(line(), "时间: 05:04");
    EXPECT_FLOAT_EQ(level.tracker->Timepositive, 1);
    EXPECT_FLOAT_EQ(level.tracker->DinoCount, 304);
    EXPECT_NE(level.countdownText->color(), Color::red());
    tick();
    EXPECT_EQ(line(), "时间: 05:03");
    EXPECT_FLOAT_EQ(level.tracker->Timepositive, 2);
}

TEST_F(TrackerTick, TurnsRedBelowThirtySecondsAndStaysRed) {
    load({{{keys::Level, 1}}});
    // The tick counts down before it writes the line, so 30 becomes 29 and turns red within that
    // same tick.
    level.tracker->DinoCount = 30;
    tick();
    EXPECT_EQ(line(), "时间: 00:29");
    EXPECT_EQ(level.countdownText->color(), Color::red());
}

TEST_F(TrackerTick, LosesWhenTheCountdownReachesZero) {
    load({{{keys::Level, 1}}});
    // One tick takes 1 to 0 and ends the level at once; no further tick at 0 is needed.
    level.tracker->DinoCount = 1;
    tick();
    EXPECT_FLOAT_EQ(level.tracker->DinoCount, 0);
    EXPECT_EQ(key(keys::EndLevel), 1);
    EXPECT_TRUE(level.lose->activeSelf());
    EXPECT_FALSE(level.win->activeSelf());
    EXPECT_EQ(line(), "");
    // The level is over: the countdown stops.
    tick();
    EXPECT_FLOAT_EQ(level.tracker->DinoCount, 0);
    // Elapsed time goes on counting after the loss, so Timepositive reaches 2 while DinoCount
    // stays at 0 and does not turn negative.
    EXPECT_FLOAT_EQ(level.tracker->Timepositive, 2);
}

TEST_F(TrackerTick, TargetAndZeroInTheSameTickOpenBothPanels) {
    load({{{keys::Level, 1}, {keys::LevelUnlock, 1}}});
    level.tracker->DinoCount = 1;
    // 700 is level 1's target, so score and countdown finish in the same tick. Neither outcome
    // suppresses the other: the loss does not hold back the win panel or the unlock from 1 to 2.
    w.engine().prefs().setInt(keys::GoldLevel, 700);
    tick();
    EXPECT_EQ(key(keys::EndLevel), 1);
    EXPECT_TRUE(level.lose->activeSelf());
    EXPECT_TRUE(level.win->activeSelf());
    EXPECT_EQ(key(keys::LevelUnlock), 2);
}

TEST_F(TrackerTick, UnlockStepsOnANormalWin) {
    struct Case {
        int unlocked, level, nonStop, expected;
        std::vector<int> writes;  ///< the values written to "LevelUnlock", in order
    };
    // Unlocking moves on when the level won is the highest one unlocked: 3 becomes 4. From 9 it
    // goes to 10 and on to 11, and from 59 to 60 and 61, passing the multiple of ten in two
    // separate writes. Replaying level 5 with 12 unlocked, winning at 61 or winning in non-stop
    // writes nothing.
    const Case cases[] = {{9, 9, 0, 11, {10, 11}}, {12, 5, 0, 12, {}}, {59, 59, 0, 61, {60, 61}},
                          {61, 61, 0, 61, {}},     {9, 9, 1, 9, {}},   {3, 3, 0, 4, {4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unlocked " << c.unlocked << " level " << c.level);
        TestWorld world;
        world.engine().prefs().setInt(keys::focus, 1);
        Keys{{{keys::Level, c.level}, {keys::LevelUnlock, c.unlocked}, {keys::NonStopMode, c.nonStop}}}.apply(world);
        LevelRig rig = buildLevel(world);
        world.frames(1);
        std::vector<int> writes;
        // Added after level start, so the initial LevelUnlock value is not recorded. The list
        // catches the intermediate 10 as well as the final 11.
        world.engine().prefs().addObserver([&](const std::string& key, const PrefValue& v) {
            if (key == keys::LevelUnlock) writes.push_back(v.intValue);
        });
        // Copies the target that level start just wrote, so the cases need not repeat the formula;
        // the tick at one second then finds the level won.
        world.engine().prefs().setInt(keys::GoldLevel, world.engine().prefs().getInt(keys::Gold));
        world.seconds(1.5);
        EXPECT_TRUE(rig.win->activeSelf());
        EXPECT_EQ(world.engine().prefs().getInt(keys::LevelUnlock), c.expected);
        EXPECT_EQ(writes, c.writes);
    }
}

TEST_F(TrackerTick, SurvivalShowsNoCountdownAndRewinsEverySecond) {
    load({{{keys::Level, 1}, {keys::SurvivalMode, 1}, {keys::LevelUnlock, 4}}});
    // Leftover text makes the empty line a result of the tick and not of a label nobody touched.
    level.countdownText->setText("left over");
    tick();
    EXPECT_EQ(line(), "");
    EXPECT_FLOAT_EQ(level.tracker->DinoCount, 305);
    EXPECT_FALSE(level.win->activeSelf());
    w.engine().prefs().setInt(keys::GoldLevel, 700);
    tick();
    EXPECT_TRUE(level.win->activeSelf());
    EXPECT_EQ(key(keys::EndLevel), 1);
    // Closing the panel by hand shows that the next tick opens it again although EndLevel is
    // already 1: in survival the win check goes on after the level has ended.
    level.win->setActive(false);
    tick();
    EXPECT_TRUE(level.win->activeSelf());
    EXPECT_EQ(key(keys::LevelUnlock), 4);
}

TEST_F(TrackerTick, FreeModeNeverEnds) {
    load({{{keys::Level, 10}, {keys::FREEMODE, 1}}});
    // Both endings are within reach: the score is far past the target of 2500, and the countdown
    // of 1 set below would hit 0 on the first tick. Two ticks still leave the flag and both panels
    // off.
    w.engine().prefs().setInt(keys::GoldLevel, 100000);
    level.tracker->DinoCount = 1;
    tick();
    tick();
    EXPECT_EQ(key(keys::EndLevel), 0);
    EXPECT_FALSE(level.win->activeSelf());
    EXPECT_FALSE(level.lose->activeSelf());
    EXPECT_EQ(line(), "");
}

TEST_F(TrackerTick, EndsSlowMotionThePlayerSwitchedOff) {
    // Switched off before the level: the player state leaves the time scale alone.
    load({{{keys::Level, 1}, {keys::bulletoff, 1}}});
    w.time().setTimeScale(0.5);
    // At half speed one real second is 0.5 scaled seconds, so no tick is due yet and the scale
    // must still be 0.5.
    w.seconds(1.0);
    EXPECT_DOUBLE_EQ(w.time().timeScale(), 0.5);
    w.seconds(1.5);  // the first tick comes after one scaled second, two real ones
    EXPECT_DOUBLE_EQ(w.time().timeScale(), 1.0);
}

/// Pauses the game (time scale 0) from its update, in the first frame at or after
/// `at` scaled seconds, as a pause menu opened in that frame would.
class PauseInFrame : public Component {
public:
    // A point on the scaled game clock, not a delay counted from the component's creation.
    double at = 0;
    // Latches after the first pause, so later frames do not set the scale again. The test also
    // reads it to confirm that the pause took place.
    bool paused = false;
    void update() override {
        if (paused || time().time() < at) return;
        time().setTimeScale(0);
        paused = true;
    }
};

TEST_F(TrackerTick, APauseInATickFrameSurvivesTheSwitchedOffSlowMotionRule) {
    // With the player's slow motion switched off, the tick ends slow motion (a scale
    // between 0 and 1) but leaves a pause (scale 0) alone, even one made in its frame.
    load({{{keys::Level, 1}, {keys::bulletoff, 1}}});
    auto* pauser = w.add<PauseInFrame>(w.make("Pauser"));
    pauser->at = w.time().time() + 1.0;  // the first tick is due one scaled second after level start
    w.seconds(1.5);
    ASSERT_TRUE(pauser->paused);
    // Without this check the test could pass for the wrong reason: a pause made before the tick
    // would leave the scale at 0 with the tick's rule never applied.
    ASSERT_FLOAT_EQ(level.tracker->Timepositive, 1) << "the tick ran in the pausing frame";
    EXPECT_DOUBLE_EQ(w.time().timeScale(), 0.0);
}

TEST_F(TrackerTick, CountdownHoldsWhileTheGameIsPaused) {
    load({{{keys::Level, 1}}});
    w.time().setTimeScale(0);
    // Three real seconds at scale 0 add no scaled time, so neither counter moves. A tick driven by
    // real time would have run here.
    w.seconds(3.0);
    EXPECT_FLOAT_EQ(level.tracker->Timepositive, 0);
    EXPECT_FLOAT_EQ(level.tracker->DinoCount, 305);
}

TEST_F(TrackerTick, WarmUpShowsTheResultPanelsForAnInstant) {
    load({{{keys::Level, 1}}});
    // Right after level start: the panels are up and the player state says "warm-up".
    EXPECT_TRUE(level.lose->activeSelf());
    EXPECT_TRUE(level.win->activeSelf());
    // The flag is still false while the warm-up has the panels active and turns true once they are
    // closed, so code woken by these activations can tell them from a real result.
    EXPECT_FALSE(level.fpsPlayer->initscreens2);
    w.frames(2);
    EXPECT_FALSE(level.lose->activeSelf());
    EXPECT_FALSE(level.win->activeSelf());
    EXPECT_TRUE(level.fpsPlayer->initscreens2);
}

// ---------------------------------------------------------------------------------
// Loadout

struct LoadoutCase {
    const char* name;
    // Stored under Weapon, Weapon2, Rocketmode and Minigunmode. The first slot picks firearms and
    // the second melee or thrown weapons; 0 normally stands for the slot's whole group.
    int weapon, weapon2, rocket, minigun;
    std::set<std::string> carried;   ///< besides the empty hands
    std::set<std::string> upgraded;  ///< carried with their upgrade keys added
    // Expected visibility of the two touch buttons, which can be off even when the matching flag
    // above is 1.
    bool rocketButton, minigunButton;
};

class TrackerLoadout : public testing::TestWithParam<LoadoutCase> {};

// Upgrade values, distinct per key, and the weapon each belongs to.
struct Upgrade {
    std::string_view key;
    const char* weapon;
    // True adds the value to the weapon's ammo, false to its damage.
    bool ammo;
    int value;
};
// Ammo values run from 1 to 8 and damage values from 11 to 21 without repeats, so an upgrade read
// from the wrong key gives a wrong sum. The M4 keys belong to the weapon named MP4. Baseball, Rpg
// and Minigun have no entry and are expected at the default values.
const Upgrade kUpgrades[] = {
    {keys::M1911Ammo, "M1911", true, 1},
    {keys::M1911Damage, "M1911", false, 11},
    {keys::ShotgunAmmo, "Shotgun", true, 2},
    {keys::ShotgunDamage, "Shotgun", false, 12},
    {keys::MP5Ammo, "MP5", true, 3},
    {keys::MP5Damage, "MP5", false, 13},
    {keys::AK47Ammo, "AK47", true, 4},
    {keys::AK47Damage, "AK47", false, 14},
    {keys::M4Ammo, "MP4", true, 5},
    {keys::M4Damage, "MP4", false, 15},
    {keys::SniperAmmo, "Sniper", true, 6},
    {keys::SniperDamage, "Sniper", false, 16},
    {keys::KnifeDamage, "Knife", false, 17},
    {keys::BowAmmo, "Bow", true, 7},
    {keys::BowDamage, "Bow", false, 18},
    {keys::KatanaDamage, "Katana", false, 19},
    {keys::GrenadeAmmo, "FragGrenade", true, 8},
    {keys::GrenadeDamage, "FragGrenade", false, 20},
    {keys::ShieldDamage, "Shield", false, 21},
};

TEST_P(TrackerLoadout, EquipsTheChosenWeaponsWithTheirUpgrades) {
    const LoadoutCase& c = GetParam();
    TestWorld w;
    Prefs& store = w.engine().prefs();
    store.setInt(keys::Weapon, c.weapon);
    store.setInt(keys::Weapon2, c.weapon2);
    store.setInt(keys::Rocketmode, c.rocket);
    store.setInt(keys::Minigunmode, c.minigun);
    // The whole table is stored for each case, so a weapon outside the upgraded set must show the
    // defaults even though its upgrade keys are present.
    for (const Upgrade& u : kUpgrades) store.setInt(u.key, u.value);

    // Equipping happens when the tracker is created: before any weapon starts.
    LevelRig level = buildLevel(w);
    // Unarmed has no upgrade entry, so its ammo and damage serve as the base for the others. This
    // relies on the fixture giving the weapons equal starting values.
    const WeaponController& defaults = *level.weapon("Unarmed");
    for (const char* name : test::weaponNames) {
        if (std::string(name) == "Unarmed") continue;
        SCOPED_TRACE(name);
        const WeaponController* weapon = level.weapon(name);
        EXPECT_EQ(weapon->haveWeapon, c.carried.count(name) == 1);
        int ammo = defaults.ammo, damage = defaults.damage;
        // Adds the matching table entries to the base: an upgraded M1911 is expected at base ammo
        // + 1 and base damage + 11.
        if (c.upgraded.count(name) == 1)
            for (const Upgrade& u : kUpgrades)
                if (std::string(u.weapon) == name) (u.ammo ? ammo : damage) += u.value;
        EXPECT_EQ(weapon->ammo, ammo);
        EXPECT_EQ(weapon->damage, damage);
    }
    EXPECT_EQ(level.touch.rocketButton->gameObject().activeSelf(), c.rocketButton);
    EXPECT_EQ(level.touch.minigunButton->gameObject().activeSelf(), c.minigunButton);
}

// Rpg and Minigun are left out because they depend on their own mode flags.
const std::set<std::string> kAllFirearms{"M1911", "Shotgun", "MP5", "AK47", "MP4", "Sniper"};
const std::set<std::string> kAllMelee{"Knife", "Bow", "Katana", "FragGrenade", "Shield", "Baseball"};

// The first set is taken by value, so the shared constants stay unchanged when a case adds a heavy
// weapon.
std::set<std::string> unite(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// A single choice brings its upgrades, a whole group chosen with 0 does not: FirearmsMinigunKnife
// upgrades just the Knife. The rocket and minigun flags take effect together with the full set of
// firearms; in ShieldOnly and MeleeOnly both are 1 and add nothing. The shield (13) also cancels
// the firearms that 0 would bring, yet goes along with a single MP4. Numbers without a match, such
// as 1 in the first slot and 2 in the second, equip nothing.
INSTANTIATE_TEST_SUITE_P(
    Loadouts, TrackerLoadout,
    testing::Values(
        LoadoutCase{"PistolAndKnife", 2, 1, 0, 0, {"M1911", "Knife"}, {"M1911", "Knife"}, false, false},
        LoadoutCase{"ShotgunAndBow", 3, 8, 0, 0, {"Shotgun", "Bow"}, {"Shotgun", "Bow"}, false, false},
        LoadoutCase{"Mp5AndKatana", 4, 9, 0, 0, {"MP5", "Katana"}, {"MP5", "Katana"}, false, false},
        LoadoutCase{"Ak47AndGrenade", 5, 10, 0, 0, {"AK47", "FragGrenade"}, {"AK47", "FragGrenade"}, false, false},
        LoadoutCase{"M4AndShield", 6, 13, 0, 0, {"MP4", "Shield"}, {"MP4", "Shield"}, false, false},
        LoadoutCase{"SniperOnly", 7, 99, 0, 0, {"Sniper"}, {"Sniper"}, false, false},
        LoadoutCase{"ShieldOnly", 0, 13, 1, 1, {"Shield"}, {"Shield"}, false, false},
        LoadoutCase{"Everything", 0, 0, 0, 0, unite(kAllFirearms, kAllMelee), {}, false, false},
        LoadoutCase{"EverythingRocket", 0, 0, 1, 0, unite(unite(kAllFirearms, kAllMelee), {"Rpg"}), {}, true, false},
        LoadoutCase{
            "FirearmsMinigunKnife", 0, 1, 0, 1, unite(kAllFirearms, {"Minigun", "Knife"}), {"Knife"}, false, true},
        LoadoutCase{"MeleeOnly", 99, 0, 1, 1, kAllMelee, {}, false, false},
        LoadoutCase{"Nothing", 1, 2, 0, 0, {}, {}, false, false}),
    [](const testing::TestParamInfo<LoadoutCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace duskfall
