// The horror map in whole runs of the shipped content: the choices of the horror
// screen reach the map, a run with the slender figure on fills the slender bar by
// shooting the figure and writes "Slender", the figure stays away when it is off, and
// a run that shoots the child loses the level through the lose panel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/json.h"
#include "tests/e2e/in_process_run.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

using test::InProcessRun;
using test::set;

/// The horror map from the loading scene as the horror screen leaves the store, the
/// player carrying the AK47; `choices` are written after the defaults.
RunPlan horror(const std::vector<ScriptAction>& choices, const std::string& script, double seconds) {
    RunPlan p;
    p.scene = "Loading";
    p.seconds = seconds;
    p.until = "result";
    p.sets = {set("Map", 12),       set("Level", 1),      set("Assault", 1), set("HorrorMorva", 1),
              set("HorrorBots", 1), set("Difficulty", 1), set("Weapon", 5),  set("LevelUnlock", 1)};
    p.sets.insert(p.sets.end(), choices.begin(), choices.end());
    p.scriptText = script;
    return p;
}

int activations(const InProcessRun& r, const std::string& object) {
    int n = 0;
    for (const Value* e : r.all("activated")) n += InProcessRun::str(*e, "object") == object;
    return n;
}

/// Field `key` of the first component of `type` on `object` (a `scenes show --json`
/// object), as loaded ("value") or as written ("written").
Value shownField(const Value& object, const std::string& type, const std::string& key, const char* as = "value") {
    for (const Value& c : object.find("components")->asArray())
        if (c.find("type")->asString() == type)
            if (const Value* v = c.find("fields")->find(key)->find(as)) return *v;
    return Value();
}

TEST(HorrorRunTest, TheFiguresHuntTheChildAndTheSlenderFigureCarryTheTagsTheBarsAnswer) {
    for (const char* figure : {"Grandpa", "Redodered", "Nosferatu", "Spider", "SpiderMom", "MorvaRemake", "Morva"}) {
        SCOPED_TRACE(figure);
        const Value o = parseJson(test::runDuskfall(std::string("scenes show ") + figure + " --json").out)
                            .find("objects")
                            ->asArray()
                            .at(0);
        EXPECT_TRUE(shownField(o, "AI", "huntPlayer").asBool());
    }
    const Value kid = parseJson(test::runDuskfall("scenes show Kid --json").out).find("objects")->asArray().at(0);
    EXPECT_EQ(kid.find("tag")->asString(), "kid1");
    EXPECT_EQ(kid.find("children")->asArray().at(0).find("tag")->asString(), "kid");
    EXPECT_TRUE(shownField(kid, "AI", "ignoreFriendlyFire").asBool());
    const Value slender =
        parseJson(test::runDuskfall("scenes show Slender --json").out).find("objects")->asArray().at(0);
    const auto& parts = slender.find("children")->asArray();
    EXPECT_EQ(parts.at(0).find("tag")->asString(), "Slender");
    const Value& bar = parts.at(1).find("children")->asArray().at(2);
    EXPECT_EQ(shownField(bar, "ProgressBarScript", "slender").asString(), "Slender/SlenderMan");
    // The lose panel of the level the figure stands in.
    EXPECT_EQ(shownField(bar, "ProgressBarScript", "lose", "written").asString(), "HUD/Lose");
}

TEST(HorrorRunTest, TheHorrorScreensChoicesAreTheCharactersTheMapBrings) {
    // From the horror screen: grandpa and the spider mother on, Morva off, no bots.
    RunPlan p;
    p.scene = "Menu4";
    p.seconds = 5;
    p.sets = {set("FirstRun", 1), set("LevelUnlock", 1)};
    p.scriptText =
        "at 0.2 click \"Canvas/MorvaToggle\"\n"
        "at 0.3 click \"Canvas/GrandpaToggle\"\n"
        "at 0.4 click \"Canvas/SpiderMomToggle\"\n"
        "at 0.5 click \"Canvas/BotsToggle\"\n"
        "at 0.6 click \"Canvas/HardButton\"\n"
        "at 0.7 click \"Canvas/MorvaHouseButton\"\n";
    const InProcessRun r = InProcessRun::of(p);
    ASSERT_THAT(r.scenes(), ::testing::ElementsAre("Menu4", "Loading", "morvahouse"));
    EXPECT_EQ(r.writes("Difficulty").back(), 2);
    for (const char* on : {"HorrorCharacters/Grandpa", "HorrorCharacters/SpiderMom"})
        EXPECT_EQ(activations(r, on), 1) << on;
    for (const char* off : {"HorrorCharacters/Morva", "HorrorCharacters/Slender", "HorrorCharacters/Nosferatu"})
        EXPECT_EQ(activations(r, off), 0) << off;
    int botsOff = 0;
    for (const Value* e : r.all("deactivated")) botsOff += InProcessRun::str(*e, "object").starts_with("Bots/Bot");
    EXPECT_EQ(botsOff, 3);
}

TEST(HorrorRunTest, ShootingTheSlenderFigureFillsItsBarAndWritesSlender) {
    const InProcessRun r =
        InProcessRun::of(horror({set("HorrorMorva", 0), set("HorrorSlender", 1), set("HorrorBots", 0)},
                                "at 1.5 aim \"HorrorCharacters/Slender/SlenderMan\"\n"
                                "at 2.5 hold fire 9\n",
                                14));
    EXPECT_EQ(activations(r, "HorrorCharacters/Slender"), 1);
    EXPECT_EQ(activations(r, "HorrorCharacters/Morva"), 0) << "a chosen figure: no Morva forced";
    EXPECT_EQ(r.writes("Slender"), std::vector<std::int64_t>{1}) << "written once: the figure is gone after";
    EXPECT_EQ(r.result.game.outcome, "running");
}

TEST(HorrorRunTest, WithTheSlenderFigureOffItNeverShowsUp) {
    // Longer than the figure's longest hiding and showing (19 s each).
    RunPlan p = horror({set("HorrorBots", 0)}, "", 45);
    p.until.clear();
    const InProcessRun r = InProcessRun::of(p);
    EXPECT_EQ(r.result.stopReason, "seconds");
    EXPECT_EQ(activations(r, "HorrorCharacters/Slender"), 0);
    EXPECT_EQ(activations(r, "HorrorCharacters/Slender/SlenderMan"), 0);
    EXPECT_TRUE(r.writes("Slender").empty());
}

TEST(HorrorRunTest, ShootingTheChildLosesTheLevelThroughTheLosePanel) {
    const InProcessRun r = InProcessRun::of(horror({}, "at 1.5 aim \"Kid/Body\"\nat 2.5 hold fire 3\n", 30));
    EXPECT_EQ(r.result.game.outcome, "loss");
    EXPECT_EQ(r.result.game.hits, 0) << "lost by the child, not by the player";
    // The last opening of the lose panel (the first is the level start's warm-up).
    int lose = -1;
    for (std::size_t i = 0; i < r.events.size(); ++i)
        if (InProcessRun::kind(r.events[i]) == "activated" && InProcessRun::str(r.events[i], "object") == "HUD/Lose")
            lose = static_cast<int>(i);
    ASSERT_GE(lose, 0);
    // The lose panel opens a second and a half after the child's death, whose bar was
    // full within the three seconds of fire.
    const double at = r.events[static_cast<std::size_t>(lose)].find("time")->asNumber();
    EXPECT_GT(at, 2.5 + 1.5);
    EXPECT_LT(at, 2.5 + 3 + 1.5);
    EXPECT_EQ(r.writes("EndLevel").back(), 1);
}

}  // namespace
}  // namespace duskfall
