// The shipped menus played by the duskfall binary from the title screen, as a new
// player would: through the mode selection, a mode screen, a location and a level
// button into a level, won by a store write, and back to the mode selection, with
// every store write of the menus in the trace in order. The other modes go as far as
// their level scenes exist; a missing one is an error line in the trace.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/sim_command.h"
#include "app/sim_run.h"
#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/ui/rect_transform.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

using Writes = std::vector<std::pair<std::string, std::int64_t>>;
using ::testing::ElementsAreArray;

/// A run's trace, read back from its JSON lines.
struct RunTrace {
    std::vector<Value> events;

    static RunTrace read(const fs::path& file) {
        RunTrace t;
        std::string text = test::readFile(file);
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            if (!line.empty()) t.events.push_back(parseJson(line));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return t;
    }
    static std::string kind(const Value& e) { return e.find("event")->asString(); }
    static std::int64_t frame(const Value& e) { return e.find("frame") ? e.find("frame")->asInt() : -1; }

    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (const Value& e : events)
            if (kind(e) == "scene") out.push_back(e.find("name")->asString());
        return out;
    }
    /// The index of the first event of `kind` whose `field` is `value`; -1 if none.
    int indexOf(const std::string& k, const std::string& field, const std::string& value, int from = 0) const {
        for (int i = from; i < static_cast<int>(events.size()); ++i) {
            const Value& e = events[static_cast<std::size_t>(i)];
            if (kind(e) == k && e.find(field) && e.find(field)->asString() == value) return i;
        }
        return -1;
    }
    /// The integer store writes from event `from` (exclusive) until the next scene
    /// load, click or the end of the frame, whichever comes first.
    Writes writesAfter(int from) const {
        Writes out;
        if (from < 0) return out;
        const std::int64_t f = frame(events[static_cast<std::size_t>(from)]);
        for (std::size_t i = static_cast<std::size_t>(from) + 1; i < events.size(); ++i) {
            const Value& e = events[i];
            if (frame(e) != f || kind(e) == "scene" || kind(e) == "click") break;
            if (kind(e) == "store" && e.find("value")->isInt())
                out.emplace_back(e.find("key")->asString(), e.find("value")->asInt());
        }
        return out;
    }
    /// The integer store writes of the frame a scene loaded in, before its load event:
    /// what the scene's components wrote when they were created.
    Writes creationWritesOf(const std::string& scene, int occurrence = 0) const {
        int at = -1;
        for (int n = 0; n <= occurrence; ++n) at = indexOf("scene", "name", scene, at + 1);
        Writes out;
        if (at < 0) return out;
        const std::int64_t f = frame(events[static_cast<std::size_t>(at)]);
        int first = at;
        while (first > 0 && frame(events[static_cast<std::size_t>(first - 1)]) == f &&
               kind(events[static_cast<std::size_t>(first - 1)]) != "click")
            --first;
        for (int i = first; i < at; ++i) {
            const Value& e = events[static_cast<std::size_t>(i)];
            if (kind(e) == "store" && e.find("value")->isInt())
                out.emplace_back(e.find("key")->asString(), e.find("value")->asInt());
        }
        return out;
    }
    bool logged(const std::string& text) const {
        return std::any_of(events.begin(), events.end(), [&](const Value& e) {
            return kind(e) == "log" && e.find("text")->asString().find(text) != std::string::npos;
        });
    }
    const Value& end() const { return events.back(); }
};

class MenuFlowTest : public ::testing::Test {
protected:
    test::TempDir tmp{"duskfall-menus"};

    /// Runs the script from the title screen on a new player's store.
    RunTrace play(const std::string& name, const std::string& script, double seconds, int seed = 1,
                  const std::string& options = "") {
        const fs::path scriptFile = tmp.path() / (name + ".txt");
        const fs::path traceFile = tmp.path() / (name + ".jsonl");
        test::writeFile(scriptFile, script);
        // The title, past the publisher's screens that come first in the build list.
        const std::string from = options.find("--scene") == std::string::npos ? " --scene Title" : "";
        const test::BinaryRun r =
            test::runDuskfall("sim --memory --quiet" + from + " --seed " + std::to_string(seed) + " --seconds " +
                              std::to_string(seconds) + " --script " + test::quoted(scriptFile) + " --trace " +
                              test::quoted(traceFile) + options);
        EXPECT_EQ(r.code, 0) << r.out;
        return RunTrace::read(traceFile);
    }
    int click(const RunTrace& t, const std::string& object) { return t.indexOf("click", "object", object); }
};

const Writes listA{{"Easy1", 0},       {"Robot1", 0},       {"Morva1", 0},     {"Alien1", 0},   {"Robot", 0},
                   {"Easy", 0},        {"Morva", 0},        {"Alien", 0},      {"EndLevel", 0}, {"FREEMODE", 0},
                   {"NonStopMode", 0}, {"SurvivalMode", 0}, {"Morvanumber", 0}};
const Writes listB{{"Easy1", 0},    {"Robot1", 0},      {"Morva1", 0},       {"Alien1", 0},     {"EndLevel", 0},
                   {"FREEMODE", 0}, {"NonStopMode", 0}, {"SurvivalMode", 0}, {"Morvanumber", 0}};
/// What a menu scene's creation writes once the first run is behind it.
const Writes menuStart{{"playgameRate", 1}, {"playgame", 1}, {"playads2", 1},    {"Playlevel2", 0},
                       {"EndLevel", 0},     {"FREEMODE", 0}, {"NonStopMode", 0}, {"SurvivalMode", 0},
                       {"Morvanumber", 0},  {"Easy1", 0},    {"Robot1", 0},      {"Morva1", 0},
                       {"Alien1", 0},       {"Assault", 0}};
const Writes mainMenuDefaults{{"touch", 0},           {"Rocketmode", 0},        {"Minigunmode", 0},
                              {"HorrorMorva", 1},     {"HorrorGrandpa", 0},     {"HorrorRedodered", 0},
                              {"HorrorNosferatu", 0}, {"HorrorSlender", 0},     {"HorrorSpider", 0},
                              {"HorrorSpiderMom", 0}, {"HorrorMorvaRemake", 0}, {"Difficulty", 1},
                              {"HorrorBots", 1}};
const Writes backFromTheLevel{{"ExitMenu", 1},    {"EndLevel", 0},     {"FREEMODE", 0},
                              {"NonStopMode", 0}, {"SurvivalMode", 0}, {"Morvanumber", 0},
                              {"Easy1", 0},       {"Robot1", 0},       {"Morva1", 0}};

Writes joined(std::initializer_list<Writes> parts) {
    Writes out;
    for (const Writes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

/// The main menu's creation writes: the menu start with the main menu's defaults
/// after "playads2".
Writes mainMenuStart(const Writes& firstRun = {}) {
    Writes head(menuStart.begin(), menuStart.begin() + 3), tail(menuStart.begin() + 3, menuStart.end());
    return joined({head, mainMenuDefaults, tail, firstRun});
}

TEST_F(MenuFlowTest, ANewPlayerPlaysHouseLevelOneFromTheTitleAndComesBack) {
    const RunTrace t = play("normal",
                            "at 0.5 click \"Canvas/PlayButton\"\n"
                            "at 3 click \"Canvas/NormalButton\"\n"
                            "at 3.5 click \"Canvas/HouseButton\"\n"
                            "at 4 click \"Canvas/Scroll View/Content/Level1\"\n"
                            "at 8 set GoldLevel 100000\n"
                            "at 11 click \"HUD/Win/BackButton\"\n",
                            14);
    EXPECT_THAT(t.scenes(), ElementsAreArray({"Title", "Menuselect", "Menu", "Levels", "Loading", "House", "Loading",
                                              "Menuselect"}));
    // The title's start-up, on an empty store: the focus, then its per-launch keys.
    EXPECT_THAT(t.writesAfter(t.indexOf("scene", "name", "Title")),
                ElementsAreArray(Writes{{"focus", 1}, {"banner", 0}, {"Playlevel2", 0}, {"musicenable", 0}}));
    EXPECT_THAT(t.writesAfter(click(t, "Canvas/PlayButton")), ElementsAreArray(Writes{{"playsub", 1}}));
    // The first menu adopts the music and sets the new player up.
    EXPECT_THAT(t.creationWritesOf("Menuselect"),
                ElementsAreArray(
                    joined({{{"musicenable", 1}}, mainMenuStart({{"LevelUnlock", 1}, {"FirstRun", 1}, {"Easy", 0}})})));
    EXPECT_THAT(t.writesAfter(click(t, "Canvas/NormalButton")), ElementsAreArray(Writes{}));
    EXPECT_THAT(t.creationWritesOf("Menu"), ElementsAreArray(menuStart));
    EXPECT_THAT(t.writesAfter(click(t, "Canvas/HouseButton")),
                ElementsAreArray(Writes{{"EndLevel", 0}, {"ExitMenu", 0}, {"Map", 0}}));
    EXPECT_THAT(t.creationWritesOf("Levels"), ElementsAreArray(menuStart));
    EXPECT_THAT(t.writesAfter(click(t, "Canvas/Scroll View/Content/Level1")), ElementsAreArray(Writes{{"Level", 1}}));
    EXPECT_THAT(t.writesAfter(click(t, "HUD/Win/BackButton")), ElementsAreArray(backFromTheLevel));
    // Back in the menus: no first run again, the level won is open.
    EXPECT_THAT(t.creationWritesOf("Menuselect", 1), ElementsAreArray(mainMenuStart()));
    const Value& game = *t.end().find("game");
    EXPECT_EQ(game.find("outcome")->asString(), "win");
    EXPECT_EQ(t.end().find("scene")->asString(), "Menuselect");
    // One music object for the whole run.
    int adopted = 0;
    for (const Value& e : t.events)
        if (RunTrace::kind(e) == "store" && e.find("key")->asString() == "musicenable" && e.find("value")->asInt() == 1)
            ++adopted;
    EXPECT_EQ(adopted, 1);
}

TEST_F(MenuFlowTest, EveryOtherModeGoesAsFarAsItsLevelScenesExist) {
    struct Case {
        const char* name;
        const char* modeButton;
        Writes modeWrites;
        const char* screen;  // the mode screen, or nullptr for a run started at once
        const char* mapButton;
        Writes mapWrites;  // without "Map" for the random runs
        int map;           // -1: drawn from 0..5
    };
    const Case cases[] = {
        {"assault",
         "AssaultButton",
         listA,
         "Menu2",
         "BunkerButton",
         {{"Level", 1}, {"EndLevel", 0}, {"ExitMenu", 0}, {"Assault", 1}, {"Map", 6}},
         6},
        {"total destruction",
         "TotalDestructionButton",
         listB,
         "Menu3",
         "BankButton",
         {{"Level", 1}, {"EndLevel", 0}, {"ExitMenu", 0}, {"Assault", 1}, {"Map", 9}},
         9},
        {"horror",
         "HorrorButton",
         listA,
         "Menu4",
         "MorvaHouseButton",
         {{"Level", 1}, {"EndLevel", 0}, {"ExitMenu", 0}, {"Assault", 1}, {"Map", 12}},
         12},
        {"non-stop",
         "NonStopButton",
         {{"Level", 1}, {"ExitMenu", 0}, {"EndLevel", 0}, {"NonStopMode", 1}},
         nullptr,
         nullptr,
         {},
         -1},
        {"survival",
         "SurvivalButton",
         {{"Level", 1},
          {"ExitMenu", 0},
          {"EndLevel", 0},
          {"SurvivalMode", 1},
          {"Easy1", 1},
          {"Robot1", 1},
          {"Morva1", 1},
          {"Alien1", 1}},
         nullptr,
         nullptr,
         {},
         -1},
    };
    const char* const levelScenes[] = {"House",        "Office",       "Supermarket", "Cafeteria", "Gallery",
                                       "urban",        "bunker",       "cementery",   "space",     "totalbank",
                                       "totalpirates", "totalwestern", "morvahouse"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script =
            "at 0.5 click \"Canvas/PlayButton\"\nat 3 click \"Canvas/" + std::string(c.modeButton) + "\"\n";
        if (c.mapButton) script += "at 3.5 click \"Canvas/" + std::string(c.mapButton) + "\"\n";
        // The win's second of bullet time holds the back button's second of delay: 12 s
        // leaves room after it also for the modes that pass a map screen first.
        script += "at 7 set GoldLevel 100000\nat 12 click \"HUD/Win/BackButton\"\n";
        // Seed 8 draws House for the random runs.
        const RunTrace t = play(c.name, script, 15, 8);
        Writes modeWrites = t.writesAfter(click(t, std::string("Canvas/") + c.modeButton));
        int map = c.map;
        if (!c.screen) {
            ASSERT_FALSE(modeWrites.empty());
            EXPECT_EQ(modeWrites.back().first, "Map");
            map = static_cast<int>(modeWrites.back().second);
            EXPECT_GE(map, 0);
            EXPECT_LE(map, 5);
            modeWrites.pop_back();
        }
        EXPECT_THAT(modeWrites, ElementsAreArray(c.modeWrites));
        if (c.screen) {
            EXPECT_EQ(t.scenes().at(2), c.screen);
            EXPECT_THAT(t.writesAfter(click(t, std::string("Canvas/") + c.mapButton)), ElementsAreArray(c.mapWrites));
        }
        const std::string level = levelScenes[map];
        if (t.indexOf("scene", "name", level) < 0) {
            // Not built yet: the loading scene says so and stays.
            EXPECT_TRUE(t.logged("scene \"" + level + "\" cannot be loaded")) << level;
            EXPECT_EQ(t.end().find("scene")->asString(), "Loading");
            continue;
        }
        EXPECT_EQ(t.end().find("game")->find("outcome")->asString(), "win");
        EXPECT_THAT(t.writesAfter(click(t, "HUD/Win/BackButton")), ElementsAreArray(backFromTheLevel));
        EXPECT_EQ(t.end().find("scene")->asString(), "Menuselect");
    }
}

TEST_F(MenuFlowTest, AFreeModeLevelAsksFirstAndTheWaitOverlayBlocksInput) {
    // Level 10 of a new player is locked, so the store opens it first.
    const RunTrace t = play("free",
                            "at 0.5 click \"Canvas/PlayButton\"\n"
                            "at 3 click \"Canvas/NormalButton\"\n"
                            "at 3.2 set LevelUnlock 11\n"
                            "at 3.5 click \"Canvas/HouseButton\"\n"
                            "at 4 click \"Canvas/Scroll View/Content/Level10\"\n"
                            "at 4.5 click \"Canvas/FreeModePanel/PlayButton\"\n"
                            "at 4.5 click \"Canvas/BackButton\"\n",
                            6);
    EXPECT_THAT(t.writesAfter(click(t, "Canvas/Scroll View/Content/Level10")),
                ElementsAreArray(Writes{{"Level", 10}, {"FREEMODE", 1}}));
    const int caption = t.indexOf("text", "object", "Canvas/FreeModePanel/Caption");
    ASSERT_GE(caption, 0);
    EXPECT_EQ(t.events[static_cast<std::size_t>(caption)].find("text")->asString(), "HOUSE FREE MODE\nPLAY?");
    EXPECT_GE(t.indexOf("activated", "object", "Canvas/FreeModePanel"), 0);
    EXPECT_GE(t.indexOf("activated", "object", "Canvas/WaitOverlay"), 0);
    EXPECT_TRUE(t.logged("script line 7: click \"Canvas/BackButton\": input blocked"));
    EXPECT_THAT(t.scenes(), ElementsAreArray({"Title", "Menuselect", "Menu", "Levels", "Loading", "House"}));
}

TEST_F(MenuFlowTest, TheModeOptionsTakeEffectInTheLevelAndTheVisitOnesEndAtTheMainMenu) {
    // On House's level screen: each mode's offer opens its panel, whose button switches it on.
    std::string script;
    double at = 0.2;
    for (const char* mode : {"Rocket", "Minigun", "NoReload", "Blood"}) {
        const std::string offer = std::string(mode) == "Blood" ? "BLOOD" : std::string(mode) + "Offer";
        script += "at " + std::to_string(at) + " click \"Canvas/Purchaser/" + offer + "\"\n";
        script += "at " + std::to_string(at + 0.1) + " click \"Canvas/Purchaser/Select" + mode + "/OnButton\"\n";
        at += 0.2;
    }
    script +=
        "at 1.2 click \"Canvas/Scroll View/Content/Level1\"\nat 5 set GoldLevel 100000\n"
        "at 8 click \"HUD/Win/BackButton\"\n";
    const RunTrace t =
        play("options", script, 10, 1, " --scene Levels --set Map=0 --set FirstRun=1 --set LevelUnlock=1");
    for (const char* key : {"Rocketmode", "Minigunmode", "touch", "Bloodmode"})
        EXPECT_GE(t.indexOf("store", "key", key), 0) << key;
    // Each mode's "on" mark replaces its offer.
    for (const char* mark : {"RocketOn", "MinigunOn", "NoReloadOn", "BloodOn"})
        EXPECT_GE(t.indexOf("activated", "object", std::string("Canvas/Purchaser/") + mark), 0) << mark;
    // In the level (set up as it loads): the rocket launcher's and the minigun's
    // buttons, no reload button.
    const int loading = t.indexOf("scene", "name", "Loading");
    ASSERT_GE(t.indexOf("scene", "name", "House"), 0);
    EXPECT_GT(t.indexOf("activated", "object", "TouchRig/ControlPanel/WeaponButton14"), loading);
    EXPECT_GT(t.indexOf("activated", "object", "TouchRig/ControlPanel/WeaponButton13"), loading);
    EXPECT_GT(t.indexOf("deactivated", "object", "TouchRig/ControlPanel/ReloadButton"), loading);
    // The main menu ends the visit's options; blood mode stays.
    EXPECT_THAT(t.creationWritesOf("Menuselect"),
                ::testing::IsSupersetOf(Writes{{"touch", 0}, {"Rocketmode", 0}, {"Minigunmode", 0}}));
    for (const Value& e : t.events)
        if (RunTrace::kind(e) == "store" && e.find("key")->asString() == "Bloodmode") {
            EXPECT_EQ(e.find("value")->asInt(), 1);
        }
}

TEST_F(MenuFlowTest, FocusComesAndGoesByScript) {
    const RunTrace t = play("focus", "at 1 focus 0\nat 1.5 focus 1\n", 2);
    std::vector<std::string> seen;
    for (const Value& e : t.events) {
        if (RunTrace::kind(e) == "store" && e.find("key")->asString() == "focus")
            seen.push_back("focus=" + std::to_string(e.find("value")->asInt()));
        if (RunTrace::kind(e) == "log" && e.find("text")->asString().rfind("setfocus", 0) == 0)
            seen.push_back(e.find("text")->asString());
    }
    EXPECT_THAT(seen, ElementsAreArray({"focus=1", "setfocus1", "focus=0", "setfocus0", "focus=1", "setfocus1"}));
}

/// Where a level screen's strip stands when the run ends.
class StripReader : public FrameHost {
public:
    float x = 1e9f;
    void runEnded(Engine& engine) override {
        if (GameObject* content = engine.find("Canvas/Scroll View/Content"))
            x = content->getComponent<RectTransform>()->anchoredPosition().x;
    }
};

TEST_F(MenuFlowTest, AScriptSwipesTheCarouselWhichSnapsToTheNearestLevel) {
    SimOptions o;
    o.scene = "Levels";
    o.seconds = 6;
    o.sets = {"Map=0", "FirstRun=1", "LevelUnlock=1"};
    const fs::path scriptFile = tmp.path() / "swipe.txt";
    test::writeFile(scriptFile, "at 0.5 drag \"Scroll View\" -1500 0 0.3\nat 0.6 drag \"Nope\" -10 0 0.1\n");
    o.scriptFile = scriptFile.string();
    StripReader strip;
    Trace trace({false, false, "", true});
    runOnce(planFromOptions(o), std::make_shared<MemoryPreferenceStore>(), trace, {}, &strip);
    // 1500 of the 3600 to scroll is in the fifth level's band: the strip settles there.
    EXPECT_NEAR(strip.x, -1600, 0.5);
    bool reported = false;
    for (const Value& e : trace.events())
        if (e.find("event")->asString() == "log" &&
            e.find("text")->asString() == "script line 2: drag \"Nope\": not found")
            reported = true;
    EXPECT_TRUE(reported);
}

TEST_F(MenuFlowTest, FocusAndDragLinesAreChecked) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"at 1 focus 2", "focus 0|1"},
        {"at 1 focus", "focus 0|1"},
        {"at 1 drag \"Scroll View\" -300 0", "drag OBJECT DX DY SECONDS"},
        {"at 1 drag \"Scroll View\" left 0 0.4", "a distance in UI units"},
        {"at 1 drag \"Scroll View\" -300 0 -1", "a drag time in seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const fs::path file = tmp.path() / "bad.txt";
        test::writeFile(file, std::string(c.line) + "\n");
        const test::BinaryRun r = test::runDuskfall("sim --memory --frames 1 --script " + test::quoted(file));
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace duskfall
