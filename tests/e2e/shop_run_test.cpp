// The weapon shop and the pause menu in whole runs of the shipped content: a script
// spends stored gold on a loadout that the level then starts with, gold below a price
// and stored negative gold buy nothing, a balance run buys its loadout before its
// level, and a level paused by a script or by the autopilot stops its clock, its
// countdown and its NPCs until it continues, and asks before going back to the menu.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/balance_plan.h"
#include "tests/e2e/in_process_run.h"

namespace duskfall {
namespace {

using test::InProcessRun;
using test::set;

// Starts a run on the shop's first page with level 1 of map 0 set up. The sets show up in the
// trace as writes too, so `writes("Gold")` begins with the `gold` given here.
RunPlan shopPlan(int gold, const std::string& script, double seconds) {
    RunPlan p;
    p.scene = "Weapons";
    p.seconds = seconds;
    p.sets = {set("Gold", gold),     set("Map", 0),      set("Level", 1),
              set("LevelUnlock", 1), set("FirstRun", 1), set("Easy", 1)};
    p.scriptText = script;
    return p;
}

// The shotgun and two damage upgrades on it, the katana: 2000 + 2 × 300 + 4000.
const char* const kLoadoutScript =
    "at 0.1 click \"Canvas/BuyShotgunButton\"\n"
    "at 0.2 click \"Canvas/ShotgunDamageButton\"\n"
    "at 0.3 click \"Canvas/ShotgunDamageButton\"\n"
    "at 0.4 click \"Canvas/ShotgunSelect\"\n"
    "at 0.8 click \"Canvas/BuyKatanaButton\"\n"
    "at 0.9 click \"Canvas/KatanaSelect\"\n";

// Two runs are compared, so the test holds no weapon's base damage as a number: one starts the
// level with the weapons set directly, the other buys them in the shop first.
TEST(ShopRunTest, AScriptsLoadoutIsWhatTheLevelStartsWithUpgradesIncluded) {
    // The same two weapons chosen without a purchase: their damage as the level gives it.
    RunPlan bare;
    bare.scene = "Loading";
    bare.seconds = 3;
    // 3 and 9 are the values the shop run is expected to write when the shotgun and the katana are
    // selected.
    bare.sets = {set("Map", 0), set("Level", 1), set("Easy", 1), set("Weapon", 3), set("Weapon2", 9)};
    const InProcessRun plain = InProcessRun::of(bare);
    // `carried` gives damage and ammo, with a damage of -1 for a weapon not in the loadout. The
    // assertion makes sure there is a real base to add the upgrades to.
    const auto [shotgunDamage, shotgunAmmo] = plain.carried("Shotgun");
    ASSERT_GT(shotgunDamage, 0);

    // 7000 covers the loadout's 6600 and leaves 400.
    RunPlan shop = shopPlan(7000, kLoadoutScript, 600);
    shop.until = "result";
    shop.autopilot = true;
    const InProcessRun r = InProcessRun::of(shop);
    // The shop's prices, then the level start writing its target over the gold.
    const auto gold = r.writes("Gold");
    // Must come first, as the next check reads six elements. Later gold writes are left out of the
    // comparison. The six are 7000 set, less 2000 for the shotgun, less 300 twice for damage, less
    // 4000 for the katana, then the level's target of 700.
    ASSERT_GE(gold.size(), 6u);
    EXPECT_THAT(std::vector<std::int64_t>(gold.begin(), gold.begin() + 6),
                ::testing::ElementsAre(7000, 5000, 4700, 4400, 400, 700));
    // Each upgrade adds 5 to the stored value, so two make the 10 points expected on the shotgun
    // further down.
    EXPECT_THAT(r.writes("ShotgunDamage"), ::testing::ElementsAre(5, 10));
    EXPECT_EQ(r.writes("Weapon"), std::vector<std::int64_t>{3});
    EXPECT_EQ(r.writes("Weapon2"), std::vector<std::int64_t>{9});
    EXPECT_THAT(r.texts("Shelf/GoldText"), ::testing::Contains("Gold: 400"));

    // Selecting a firearm leads on to the second page, and selecting there leads to the level. The
    // script therefore waits from 0.4 to 0.8 before it clicks on the katana's page.
    ASSERT_THAT(r.scenes(), ::testing::ElementsAre("Weapons", "Weapons2", "Loading", "House"));
    // Exactly the two chosen weapons (and the empty hands), the shotgun 10 points harder.
    ASSERT_EQ(r.all("loadout").size(), 1u);
    const auto& weapons = r.all("loadout").front()->find("weapons")->asArray();
    std::vector<std::string> names;
    for (const Value& w : weapons) names.push_back(InProcessRun::str(w, "weapon"));
    EXPECT_THAT(names, ::testing::ElementsAre("Unarmed", "Shotgun", "Katana"));
    // Only damage was bought, so the ammo must equal that of the plain run.
    EXPECT_EQ(r.carried("Shotgun"), std::pair(shotgunDamage + 10, shotgunAmmo));
    EXPECT_EQ(r.carried("Katana"), plain.carried("Katana"));
    // 200 for each level plus 500, at level 1: the same 700 that was the sixth gold write.
    EXPECT_EQ(r.result.game.target, 200 * 1 + 500);
    EXPECT_TRUE(r.result.game.outcome == "win" || r.result.game.outcome == "loss") << r.result.game.outcome;
}

// One gold short of the price, tried on both pages: the M1911 is selected at 0.2 to get to the
// second one, where the later two clicks land.
TEST(ShopRunTest, NinetyNineGoldBuysNothingThatCostsAHundred) {
    const InProcessRun r = InProcessRun::of(shopPlan(99,
                                                     "at 0.1 click \"Canvas/M1911AmmoButton\"\n"
                                                     "at 0.2 click \"Canvas/M1911Select\"\n"
                                                     "at 0.6 click \"Canvas/KnifeDamageButton\"\n"
                                                     "at 0.7 click \"Canvas/BowAmmoButton\"\n",
                                                     1));
    EXPECT_TRUE(r.writes("M1911Ammo").empty());
    EXPECT_TRUE(r.writes("KnifeDamage").empty());
    EXPECT_TRUE(r.writes("BowAmmo").empty());
    EXPECT_EQ(r.writes("Gold"), std::vector<std::int64_t>{99}) << "only the --set";
    EXPECT_THAT(r.texts("Shelf/GoldText"), ::testing::Each(std::string("Gold: 99")));
    // Without this, a script that never reached the second page would also leave the keys
    // unwritten.
    EXPECT_GE(r.indexOf("click", "object", "Canvas/BowAmmoButton"), 0) << "the clicks happened";
}

// Clicks the purchase buttons of both pages with -40 gold stored, and expects no purchase to be
// written and the label to read 0.
TEST(ShopRunTest, AStoredNegativeGoldShowsZeroAndRefusesEveryPurchase) {
    std::string script;
    double at = 0.1;
    const char* const page1[] = {"M1911AmmoButton",  "M1911DamageButton", "ShotgunAmmoButton", "ShotgunDamageButton",
                                 "MP5AmmoButton",    "MP5DamageButton",   "AK47AmmoButton",    "AK47DamageButton",
                                 "M4AmmoButton",     "M4DamageButton",    "SniperAmmoButton",  "SniperDamageButton",
                                 "BuyShotgunButton", "BuyMP5Button",      "BuyAK47Button",     "BuyM4Button",
                                 "BuySniperButton",  "BuySoldierButton"};
    const char* const page2[] = {"KnifeDamageButton", "BowAmmoButton",       "BowDamageButton",    "KatanaDamageButton",
                                 "GrenadeAmmoButton", "GrenadeDamageButton", "ShieldDamageButton", "BuyBowButton",
                                 "BuyKatanaButton",   "BuyGrenadeButton",    "BuyShieldButton",    "BuySoldierButton"};
    // Adds one script line at the time `at` and moves on by 0.05 s, so the order of calls is the
    // order of clicks. The 18 buttons of the first page run from 0.1 to 0.95, and the selection
    // follows at 1.0.
    auto line = [&](const std::string& what) {
        script += "at " + std::to_string(at) + " " + what + "\n";
        at += 0.05;
    };
    for (const char* b : page1) line(std::string("click \"Canvas/") + b + "\"");
    line("click \"Canvas/M1911Select\"");
    // Leaves the second page time to open. Its 12 buttons then run from 1.35 to 1.9, and the run
    // ends at 2.15.
    at += 0.3;
    for (const char* b : page2) line(std::string("click \"Canvas/") + b + "\"");
    const InProcessRun r = InProcessRun::of(shopPlan(-40, script, at + 0.2));
    // The only writes of the shop's keys: the --set and the firearm chosen.
    for (const char* key : {"Gold", "Shotgun", "MP5", "AK47", "M4", "Sniper", "Soldier", "Bow", "Katana", "Grenade",
                            "Shield", "M1911Ammo", "SniperDamage", "KnifeDamage", "ShieldDamage"})
        EXPECT_EQ(r.writes(key).size(), std::string(key) == "Gold" ? 1u : 0u) << key;
    // Choosing the M1911 costs nothing, so it goes through even with negative gold.
    EXPECT_EQ(r.writes("Weapon"), std::vector<std::int64_t>{2});
    EXPECT_THAT(r.texts("Shelf/GoldText"), ::testing::ElementsAre("Gold: 0", "Gold: 0"));  // one per page
    int clicks = 0;
    // The selection is a click too, but its object has no "Button" in its name, so 30 are counted
    // and not 31. It shows that the missing writes do not come from missing clicks.
    for (const Value* e : r.all("click")) clicks += InProcessRun::str(*e, "object").find("Button") != std::string::npos;
    EXPECT_EQ(clicks, 18 + 12);
}

// One level and one seed leave a single run, number 0. The loadout script is reused as it stands
// because its first click comes at 0.1, after the shop is loaded at 0.
TEST(ShopRunTest, ABalanceRunBuysItsLoadoutBeforeItsLevel) {
    BalancePlan plan;
    plan.levels = {1};
    plan.seeds = 1;
    plan.capSeconds = 20;
    plan.sets = {set("Gold", 7000), set("LevelUnlock", 1), set("FirstRun", 1)};
    plan.scriptText = std::string("at 0 load Weapons\n") + kLoadoutScript;
    const InProcessRun r = InProcessRun::of(plan.runPlan(plan.run(0)));
    ASSERT_EQ(r.all("loadout").size(), 1u);
    // -1 means the weapon is not carried, so the two bought must differ from it and the M1911 must
    // equal it.
    EXPECT_NE(r.carried("Shotgun").first, -1);
    EXPECT_NE(r.carried("Katana").first, -1);
    EXPECT_EQ(r.carried("M1911").first, -1) << "only the loadout bought";
    EXPECT_THAT(r.writes("ShotgunDamage"), ::testing::ElementsAre(5, 10));
}

// --- Pause ------------------------------------------------------------------------------

/// Events between two event indices (exclusive) of the given kind.
int countBetween(const InProcessRun& r, int from, int to, const std::string& k, const std::string& objectPart = "") {
    // Both ends are left out, so neighbouring indices give 0. With no `objectPart` given, the kind
    // alone decides.
    int n = 0;
    for (int i = from + 1; i < to; ++i) {
        const Value& e = r.events[static_cast<std::size_t>(i)];
        if (InProcessRun::kind(e) == k && InProcessRun::str(e, "object").find(objectPart) != std::string::npos) ++n;
    }
    return n;
}

// Goes straight to the level without the shop. AI tracing is on because the pause test counts "ai"
// events; a run that does not need them can switch it off.
RunPlan houseLevel(double seconds, const std::string& script) {
    RunPlan p;
    p.scene = "Loading";
    p.seconds = seconds;
    p.sets = {set("Map", 0), set("Level", 1), set("Easy", 1)};
    p.scriptText = script;
    p.traceAi = true;
    return p;
}

TEST(ShopRunTest, APausedLevelStopsItsClockCountdownAndNpcsUntilContinue) {
    const InProcessRun r = InProcessRun::of(houseLevel(14,
                                                       "at 6 tap pause\n"
                                                       "at 11 click \"HUD/PauseMenu/Screen/Main/ContinueButton\"\n"));
    // The pause is measured between two events: the pause screen coming on and the click on
    // Continue. The assertions guard the indexing below, since an event not found gives a negative
    // index.
    const int paused = r.indexOf("activated", "object", "HUD/PauseMenu/Screen");
    const int continued = r.indexOf("click", "object", "HUD/PauseMenu/Screen/Main/ContinueButton");
    ASSERT_GE(paused, 0);
    ASSERT_GT(continued, paused);
    // Five real seconds go by with the scaled clock standing still ...
    const Value& from = r.events[static_cast<std::size_t>(paused)];
    const Value& to = r.events[static_cast<std::size_t>(continued)];
    // From 6 s to 11 s is 300 frames at 60 a second, with 2 allowed for the frames at either end.
    // Frames go on counting while the event time stands still.
    EXPECT_GE(to.find("frame")->asInt() - from.find("frame")->asInt(), 5 * 60 - 2);
    EXPECT_DOUBLE_EQ(to.find("time")->asNumber(), from.find("time")->asNumber());
    // ... no countdown line, no NPC deciding anything (as they did before).
    EXPECT_GT(countBetween(r, 0, paused, "ai"), 0);
    EXPECT_EQ(countBetween(r, paused, continued, "text", "DinoCounter"), 0);
    // The count before the pause was above zero, so a zero here means the NPCs stopped and not
    // that tracing was off.
    EXPECT_EQ(countBetween(r, paused, continued, "ai"), 0);
    // Both go on afterwards.
    EXPECT_GT(countBetween(r, continued, static_cast<int>(r.events.size()), "text", "DinoCounter"), 0);
    EXPECT_GT(r.events.back().find("time")->asNumber(), to.find("time")->asNumber());
}

// The menu button only brings up the question; the scene is left after the click on Yes a second
// later.
TEST(ShopRunTest, BackToTheMenuFromThePauseAsksFirstAndGoesThroughLoading) {
    const InProcessRun r = InProcessRun::of(houseLevel(12,
                                                       "at 6 tap pause\n"
                                                       "at 7 click \"HUD/PauseMenu/Screen/Main/MenuButton\"\n"
                                                       "at 8 click \"HUD/PauseMenu/Screen/NoBack/YesButton\"\n"));
    const int asked = r.indexOf("activated", "object", "HUD/PauseMenu/Screen/NoBack");
    const int yes = r.indexOf("click", "object", "HUD/PauseMenu/Screen/NoBack/YesButton");
    ASSERT_GE(asked, 0);
    EXPECT_GT(yes, asked);
    EXPECT_EQ(r.writes("ExitMenu").back(), 1);
    // Loading comes up twice: the first time it leads to the level, the second time to the mode
    // selection.
    EXPECT_THAT(r.scenes(), ::testing::ElementsAre("Loading", "House", "Loading", "Menuselect"));
}

// There is no script here, so both the pause and the click on Continue have to come from the
// autopilot.
TEST(ShopRunTest, TheAutopilotPausesAndContinuesAndStillFinishesTheLevel) {
    RunPlan p = houseLevel(600, "");
    p.traceAi = false;
    p.until = "result";
    p.autopilot = true;
    p.autopilotPause = 6;
    const InProcessRun r = InProcessRun::of(p);
    const int paused = r.indexOf("activated", "object", "HUD/PauseMenu/Screen");
    const int continued = r.indexOf("click", "object", "HUD/PauseMenu/Screen/Main/ContinueButton");
    ASSERT_GE(paused, 0);
    ASSERT_GT(continued, paused);
    // Equal times on the two events show that the game clock stood still during the autopilot's
    // pause as well.
    EXPECT_DOUBLE_EQ(r.events[static_cast<std::size_t>(continued)].find("time")->asNumber(),
                     r.events[static_cast<std::size_t>(paused)].find("time")->asNumber());
    // Either outcome will do: what counts is that the level got to its end after the pause.
    EXPECT_TRUE(r.result.game.outcome == "win" || r.result.game.outcome == "loss") << r.result.game.outcome;
}

}  // namespace
}  // namespace duskfall
