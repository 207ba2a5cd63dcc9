// World-state hashing and the replay's divergence report: what a state holds, how two
// states differ, and a replay that finds a change no event shows and names the object
// and field it touched.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/state_hash.h"
#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "platform/media/audio_source.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

// Tests world-state capture first in process and then through the binary's replay. SmallWorld
// builds the same seeded engine each time, so two of them differ only by what a test does to one.
// A captured state is a list of entries keyed by object, component and field; the hash tells
// whether two states differ, and the diff names where. The replay cases record a run with periodic
// state hashes, replay it with something changed and read the printed report, so the recording
// must succeed before any replay.
struct SmallWorld {
    SmallWorld() : engine(options()) {
        GameObject* room = engine.createObject("Room");
        a = engine.createObject("Lamp", room);
        b = engine.createObject("Lamp", room);  // the same path as the first
        source = b->addComponent<AudioSource>();
        engine.prefs().setInt("Level", 3);
    }
    // Static because it is called to initialise `engine`, before the rest of the world is set up.
    static EngineOptions options() {
        EngineOptions o;
        // A fixed seed makes the random state equal in two fresh worlds, so it shows up in a diff
        // only after one of them draws.
        o.seed = 5;
        o.registry = gameRegistry();
        return o;
    }
    Engine engine;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    AudioSource* source = nullptr;
};

// Flattens each difference to one comparable string without its values, such as "Room/Lamp
// Transform.localPosition". Store, time and random entries have an empty component, hence "(store)
// .Level" with a space before the dot.
std::vector<std::string> names(const std::vector<StateDifference>& d) {
    std::vector<std::string> out;
    out.reserve(d.size());
    for (const StateDifference& x : d) out.push_back(x.object + " " + x.component + "." + x.field);
    return out;
}

TEST(StateHashTest, TheStateHoldsObjectsComponentsStoreTimeAndRandomness) {
    SmallWorld w;
    const WorldState s = captureWorldState(w.engine);
    // All three parts must match exactly, including the "#2" that tells the second Lamp from the
    // first at the same path.
    auto has = [&](const std::string& object, const std::string& component, const std::string& field) {
        return std::any_of(s.begin(), s.end(), [&](const StateEntry& e) {
            return e.object == object && e.component == component && e.field == field;
        });
    };
    EXPECT_TRUE(has("Room/Lamp", "Transform", "localPosition"));
    EXPECT_TRUE(has("Room/Lamp#2", "GameObject", "active"));
    EXPECT_TRUE(has("Room/Lamp#2", "AudioSource", "volume"));
    EXPECT_TRUE(has("Room/Lamp#2", "AudioSource", "enabled"));
    // Values that belong to no object are filed under a bracketed name with an empty component.
    EXPECT_TRUE(has("(store)", "", "Level"));
    EXPECT_TRUE(has("(time)", "", "frameCount"));
    EXPECT_TRUE(has("(random)", "", "state"));
    // Reading the world changes nothing in it.
    EXPECT_EQ(hashWorldState(captureWorldState(w.engine)), hashWorldState(s));
}

// Each case makes one change and expects exactly one named entry. The whole list is compared, so a
// change that also touched another field would fail.
TEST(StateHashTest, EachKindOfChangeMovesTheHashAndIsNamed) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing and reach
        // everything through the world they are given.
        void (*change)(SmallWorld&);
        std::vector<std::string> named;
    } cases[] = {
        {"a moved object",
         [](SmallWorld& w) {
             w.a->transform().setLocalPosition({0, 1, 0});
         },
         {"Room/Lamp Transform.localPosition"}},
        {"a field", [](SmallWorld& w) { w.source->setVolume(0.25f); }, {"Room/Lamp#2 AudioSource.volume"}},
        {"a switched-off object", [](SmallWorld& w) { w.b->setActive(false); }, {"Room/Lamp#2 GameObject.active"}},
        {"a disabled component",
         [](SmallWorld& w) { w.source->setEnabled(false); },
         {"Room/Lamp#2 AudioSource.enabled"}},
        {"a store write", [](SmallWorld& w) { w.engine.prefs().setInt("Level", 4); }, {"(store) .Level"}},
        {"a random draw", [](SmallWorld& w) { (void)w.engine.random().value(); }, {"(random) .state"}},
        {"a new layer", [](SmallWorld& w) { w.a->setLayer(13); }, {"Room/Lamp GameObject.layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both worlds are built anew for each case, so no change carries over to the next.
        SmallWorld before, after;
        c.change(after);
        const WorldState x = captureWorldState(before.engine), y = captureWorldState(after.engine);
        EXPECT_NE(hashWorldState(x), hashWorldState(y));
        EXPECT_EQ(names(diffWorldStates(x, y)), c.named);
    }
}

TEST(StateHashTest, ObjectsInOneStateOnlyAreListed) {
    SmallWorld before, after;
    after.engine.createObject("Extra");
    const WorldState x = captureWorldState(before.engine), y = captureWorldState(after.engine);
    const std::vector<StateDifference> d = diffWorldStates(x, y);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.front().object, "Extra");
    // `expected` is the side of the first state passed to the diff. It is null when that state
    // lacks the entry, and the description prints it as "(none)".
    EXPECT_EQ(d.front().expected, nullptr);
    EXPECT_NE(describeDifferences(d).find("Extra GameObject.name: (none) -> \"Extra\""), std::string::npos)
        << describeDifferences(d);
}

class ReplayDivergenceTest : public ::testing::Test {
protected:
    // For command lines only, since it adds shell quotes; file calls use `dir / name` directly.
    std::string path(const std::string& name) const { return test::quoted(dir / name); }
    test::TempDir tmp{"duskfall-divergence"};
    // Must stay declared after `tmp`, because members are initialised in declaration order and
    // this one reads `tmp`.
    const fs::path dir = tmp.path();
};

TEST_F(ReplayDivergenceTest, AFieldChangedWithoutAnEventIsFoundAtItsFrameAndNamed) {
    // House level 1 with the autopilot, a world hash every 30 frames.
    const test::BinaryRun recorded = test::runDuskfall(
        "sim --memory --quiet --scene Loading --set Map=0 --set Level=1 --set Easy=1 --autopilot --frames 900 "
        "--trace-state 30 --trace " +
        path("run.jsonl"));
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    // The unchanged replay is the control: it has to match, or the differences found below could
    // not be put down to the injected change.
    const test::BinaryRun same = test::runDuskfall("sim --replay " + path("run.jsonl"));
    EXPECT_EQ(same.code, 0) << same.out;
    EXPECT_NE(same.out.find("replay matches"), std::string::npos) << same.out;

    // At 3 s (frame 180) a zombie that has not met the player yet is left with one hit
    // point: nothing shows until it is shot much later.
    test::writeFile(dir / "inject.txt", "at 3 field \"ZombiesEast/ZombieBedroom\" CharacterDamage.hitPoints 1\n");
    const test::BinaryRun changed =
        test::runDuskfall("sim --replay " + path("run.jsonl") + " --script " + path("inject.txt"));
    EXPECT_EQ(changed.code, 1) << changed.out;
    // Three seconds are frame 180 at 60 frames a second. States are hashed every 30 frames and the
    // one at 180 still matches, so the change is first seen at 180 + 30 = 210.
    EXPECT_NE(changed.out.find("state differs first at frame 210 "), std::string::npos) << changed.out;
    // A single entry shows that the lowered hit points had not yet affected anything else in the
    // world.
    EXPECT_NE(changed.out.find("1 entries differ"), std::string::npos) << changed.out;
    EXPECT_NE(changed.out.find("ZombiesEast/ZombieBedroom CharacterDamage.hitPoints: 100000.0 -> 1.0"),
              std::string::npos)
        << changed.out;
    // The first event to differ comes later, if at all.
    const std::size_t event = changed.out.find("replay differs at event");
    // Whether an event differs at all depends on the zombie being hit within the recorded frames,
    // so the report may lack this line.
    if (event != std::string::npos) {
        // The search starts at the event message so that it does not pick up the frame of the
        // state message. "(frame " is 7 characters long, so the number starts at frame + 7, and
        // stoi stops at the first character that is not a digit.
        const std::size_t frame = changed.out.find("(frame ", event);
        EXPECT_GT(std::stoi(changed.out.substr(frame + 7)), 210) << changed.out;
    }

    // A store value the run started with, changed: no event records it either.
    const test::BinaryRun store = test::runDuskfall("sim --replay " + path("run.jsonl") + " --set Weapon=2");
    EXPECT_EQ(store.code, 1) << store.out;
    // Store values are part of the very first hash, so this difference shows at frame 0 without
    // waiting for a later one.
    EXPECT_NE(store.out.find("state differs first at frame 0 "), std::string::npos) << store.out;
    // The recording set only Map, Level and Easy, so Weapon has no recorded value to compare with.
    EXPECT_NE(store.out.find("(store) Weapon: (none) -> 2"), std::string::npos) << store.out;
}

// Each script line fails at a later step than the one before: finding the object, the component,
// the field, parsing the value, and matching its type. Unquoted fast is not JSON, while "fast" is
// valid JSON of the wrong type.
TEST_F(ReplayDivergenceTest, ScriptFieldWritesThatCannotBeDoneAreLogged) {
    test::writeFile(dir / "s.txt",
                    "at 0.1 field \"Nobody\" AI.walkSpeed 2\n"
                    "at 0.1 field \"ZombiesWest/ZombieSofa\" NoSuch.x 2\n"
                    "at 0.1 field \"ZombiesWest/ZombieSofa\" AI.noSuchField 2\n"
                    "at 0.1 field \"ZombiesWest/ZombieSofa\" AI.walkSpeed fast\n"
                    "at 0.1 field \"ZombiesWest/ZombieSofa\" AI.walkSpeed \"fast\"\n");
    // Twelve frames are 0.2 s, enough to pass the writes at 0.1 s.
    const test::BinaryRun r =
        test::runDuskfall("sim --memory --json --scene House --frames 12 --script " + path("s.txt"));
    // A write that cannot be done is reported but does not stop the run or change its exit code.
    ASSERT_EQ(r.code, 0) << r.out;
    // The output is JSON, so quotes inside a message appear as \" and the expected texts contain
    // the backslashes too.
    for (const char* line : {R"(script line 1: field \"Nobody\": not found)",
                             R"(line 2: field \"ZombiesWest/ZombieSofa\": no component NoSuch)",
                             "line 3: field \\\"ZombiesWest/ZombieSofa\\\": class AI has no field noSuchField",
                             "line 4: field \\\"ZombiesWest/ZombieSofa\\\": value fast is not JSON",
                             "line 5: field \\\"ZombiesWest/ZombieSofa\\\": expected a number, got string"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

}  // namespace
}  // namespace duskfall
