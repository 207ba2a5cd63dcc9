// Faults in prefabs and instances: each names the file the faulty value is written in,
// its JSON path and the chain of instances from the scene to it; nothing of the scene
// is left behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_manager.h"
#include "tests/platform/scene/prefab_test_support.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// One faulty scene and everything the thrown error must say about it. The scene's own text is
// built from objects and templates, and the other members are compared with the parts of the
// ContentError.
struct FaultCase {
    const char* name;
    std::string objects;
    // Name and JSON of each, added to the common ones from definePrefabs.
    std::vector<std::pair<std::string, std::string>> prefabs;  // more prefabs for this case
    // The file the faulty value is written in, which is the prefab's own when the fault lies
    // inside it: "Bad.json" although the scene being loaded is Level.
    std::string file;
    std::string path;
    std::string message;  // a part of it
    // Outermost first: the scene, then "prefab at scene path" for each instance entered. A fault
    // in an override stays at {"Level"}, because the scene wrote the value.
    std::vector<std::string> chain;
    // Has a default so that rows may leave it out; the row about a faulty template sets it and
    // leaves objects empty.
    std::string templates = "";
};

TEST(PrefabFaults, EachFaultNamesTheFileThePathAndTheInstanceChain) {
    // Expected paths start at objects[1] because the scene made by levelJson has one object ahead
    // of the row's own. The vector is not const, as the generated fan-out case is appended to it
    // below.
    std::vector<FaultCase> cases = {
        {"an unknown prefab",
         R"({ "prefab": "Nope" })",
         {},
         "Level.json",
         "objects[1].prefab",
         "no prefab \"Nope\"",
         {"Level"}},
        {"a prefab name that could leave the prefab folder",
         R"({ "prefab": "../scenes/Level" })",
         {},
         "Level.json",
         "objects[1].prefab",
         "is not a prefab name",
         {"Level"}},
        {"an override of a path that does not exist",
         R"({ "prefab": "Crate", "name": "Box", "overrides": { "Lidd": { "active": false } } })",
         {},
         "Level.json",
         "objects[1].overrides[\"Lidd\"]",
         "no object \"Lidd\" below the instance of \"Crate\"",
         {"Level"}},
        {"an override of a component the object does not have",
         R"({ "prefab": "Crate", "name": "Box", "overrides": { "": { "Marker": { "value": 2 } } } })",
         {},
         "Level.json",
         "objects[1].overrides[\"\"].Marker",
         "\"Box\" has no Marker component",
         {"Level"}},
        {"an override of one of several components without saying which",
         R"({ "prefab": "Twin", "overrides": { "": { "Recorder": { "count": 2 } } } })",
         {},
         "Level.json",
         "objects[1].overrides[\"\"].Recorder",
         "say which, Recorder[0] to Recorder[1]",
         {"Level"}},
        {"an index past the components of that type",
         R"({ "prefab": "Twin", "overrides": { "": { "Recorder[2]": { "count": 2 } } } })",
         {},
         "Level.json",
         "objects[1].overrides[\"\"].Recorder[2]",
         "has 2 Recorder components: Recorder[2] is not one of them",
         {"Level"}},
        {"a field of the wrong type in an override",
         R"({ "prefab": "Crate", "name": "Box", "overrides": { "": { "Recorder": { "count": "many" } } } })",
         {},
         "Level.json",
         "objects[1].overrides[\"\"].Recorder.count",
         "expected a number, got string",
         {"Level"}},
        {"an unknown field in an override",
         R"({ "prefab": "Crate", "name": "Box", "overrides": { "": { "Recorder": { "cuont": 1 } } } })",
         {},
         "Level.json",
         "objects[1].overrides[\"\"].Recorder.cuont",
         "unknown field \"cuont\" of Recorder",
         {"Level"}},
        {"a field of the wrong type in the prefab itself",
         R"({ "prefab": "Bad", "name": "B" })",
         {{"Bad", R"({ "name": "Bad", "components": [ { "type": "Marker", "fields": { "value": true } } ] })"}},
         "Bad.json",
         "components[0].fields.value",
         "expected a number",
         {"Level", "Bad at B"}},
        {"a fault in a nested prefab, reached through another",
         R"({ "name": "Yard", "children": [ { "prefab": "Outer", "name": "O" } ] })",
         {{"Outer", R"({ "name": "Outer", "children": [ { "prefab": "Inner", "name": "In" } ] })"},
          {"Inner", R"({ "name": "Inner", "components": [ { "type": "NoSuchThing" } ] })"}},
         "Inner.json",
         "components[0].type",
         "unknown component \"NoSuchThing\"",
         {"Level", "Outer at Yard/O", "Inner at Yard/O/In"}},
        {"a path inside the instance that finds nothing",
         R"({ "prefab": "Lost" })",
         {{"Lost",
           R"({ "name": "Lost", "components": [ { "type": "Recorder", "fields": { "target": "./Nothing" } } ] })"}},
         "Lost.json",
         "components[0].fields.target",
         "no object \"./Nothing\" below \"Lost\"",
         {"Level", "Lost at Lost"}},
        {"a template the prefab does not have",
         R"({ "prefab": "NoTemplate" })",
         {{"NoTemplate",
           R"({ "name": "NoTemplate", "components": [ { "type": "Recorder", "fields": { "target": { "template": "Ghost" } } } ] })"}},
         "NoTemplate.json",
         "components[0].fields.target",
         "no template \"Ghost\" in prefab \"NoTemplate\"",
         {"Level", "NoTemplate at NoTemplate"}},
        {"the instance itself removed",
         R"({ "prefab": "Crate", "overrides": { "": { "remove": true } } })",
         {},
         "Level.json",
         "objects[1].overrides[\"\"].remove",
         "the instance itself cannot be removed",
         {"Level"}},
        {"children written on an instance",
         R"({ "prefab": "Crate", "children": [] })",
         {},
         "Level.json",
         "objects[1].children",
         "through its overrides (addChildren)",
         {"Level"}},
        {"a renamed object below the instance",
         R"({ "prefab": "Crate", "overrides": { "Lid": { "name": "Top" } } })",
         {},
         "Level.json",
         "objects[1].overrides[\"Lid\"].name",
         "cannot be overridden",
         {"Level"}},
        {"a prefab that contains itself",
         R"({ "prefab": "Loop" })",
         {{"Loop", R"({ "name": "Loop", "children": [ { "prefab": "Loop", "name": "Again" } ] })"}},
         "Loop.json",
         "children[0].prefab",
         "prefab \"Loop\" contains itself: Loop -> Loop",
         {"Level", "Loop at Loop"}},
        {"a prefab that contains itself through another",
         R"({ "prefab": "Ping" })",
         {{"Ping", R"({ "name": "Ping", "children": [ { "prefab": "Pong" } ] })"},
          {"Pong", R"({ "name": "Pong", "children": [ { "prefab": "Ping" } ] })"}},
         "Pong.json",
         "children[0].prefab",
         "prefab \"Ping\" contains itself: Ping -> Pong -> Ping",
         {"Level", "Ping at Ping", "Pong at Ping/Pong"}},
        {"a prefab whose template is an instance of itself",
         R"({ "prefab": "Hatch" })",
         {{"Hatch", R"({ "name": "Hatch", "templates": [ { "prefab": "Hatch", "name": "Egg" } ] })"}},
         "Hatch.json",
         "templates[0].prefab",
         "prefab \"Hatch\" contains itself: Hatch -> Hatch",
         {"Level", "Hatch at Hatch"}},
        {"a fault in a template that is an instance",
         "",
         {},
         "Level.json",
         "templates[0].overrides[\"Head\"].Marker",
         "\"Head\" has no Marker component",
         {"Level"},
         R"({ "prefab": "Zombie", "overrides": { "Head": { "Marker": { "value": 1 } } } })"},
    };
    // Eight of eight of eight ...: few files, far too many objects.
    FaultCase fanOut{"instances nested too often",
                     R"({ "prefab": "Tier0" })",
                     {},
                     "Tier5.json",
                     "children[2]",
                     "the scene expands to more than 50000 objects",
                     {"Level", "Tier0 at T", "Tier1 at T/T", "Tier2 at T/T/T", "Tier3 at T/T/T/T", "Tier4 at T/T/T/T/T",
                      "Tier5 at T/T/T/T/T/T"}};
    // Six small files, each with eight children: Tier0 to Tier4 hold eight instances of the next
    // tier and Tier5 holds eight plain leaves. Fully expanded, that is 1 + 8 + 64 + 512 + 4096 +
    // 32768 tier roots and 262144 leaves, 299593 objects, far over the limit of 50000.
    for (int tier = 0; tier < 6; ++tier) {
        std::string children;
        // The count per tier fixes the expected path. Counted depth first, with the scene's one
        // object ahead, the fifth Tier5 under its parent has its root as object 49998; its
        // children[0] and children[1] are 49999 and 50000, and children[2] is the first one over.
        // Changing the eight, the depth or the objects ahead of the instance moves that point.
        for (int i = 0; i < 8; ++i)
            children +=
                std::string(i ? ", " : "") +
                (tier == 5 ? R"({ "name": "Leaf" })" : R"({ "prefab": "Tier)" + std::to_string(tier + 1) + R"(" })");
        // Each root is called "T" and the instances give no name of their own, so they keep it.
        // That is why the expected chain reads T, T/T, T/T/T and so on.
        fanOut.prefabs.emplace_back("Tier" + std::to_string(tier),
                                    R"({ "name": "T", "children": [ )" + children + " ] }");
    }
    // Must come before the loop, which runs over cases alone.
    cases.push_back(fanOut);
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so it starts without objects and the count of zero at the end
        // speaks for this load alone.
        TestWorld w;
        definePrefabs(w);
        // The row's prefabs must be known before the scene loads, since its instances look them up
        // by name.
        for (const auto& [name, json] : c.prefabs) w.definePrefabJson(name, json);
        w.defineSceneJson("Level", levelJson(c.objects, c.templates));
        // A try block rather than EXPECT_THROW, because the parts of the caught error are compared
        // one by one.
        try {
            w.loadScene("Level");
            // Reached only when nothing was thrown. It marks the row as failed and lets the rest
            // of the table run.
            ADD_FAILURE() << "the scene loaded";
        } catch (const ContentError& e) {
            // File and path are compared whole and the message only in part, so its wording may
            // grow around the expected piece.
            EXPECT_EQ(e.file(), c.file);
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_THAT(e.message(), HasSubstr(c.message));
            // Compares length and order as well, so a missing, extra or swapped instance fails the
            // row.
            EXPECT_THAT(e.chain(), ElementsAreArray(c.chain));
            // With more than the scene in the chain, the fault was reached through an instance,
            // and the full text must spell out that route. For a chain of just {"Level"} this is
            // not looked at.
            if (c.chain.size() > 1) {
                EXPECT_THAT(std::string(e.what()), HasSubstr("(in Level -> "));
            }
        }
        // Level has at least one good object ahead of the faulty one, and the fan-out row passes
        // thousands before it fails; none of them may stay.
        EXPECT_EQ(w.objectCount(), 0) << "nothing of the failed scene is left";
    }
}

// Unlike the table above, a good scene is already running here, and the bad load must neither
// replace it nor add to it.
TEST(PrefabFaults, AFailedLoadLeavesTheRunningSceneAsItWas) {
    TestWorld w;
    definePrefabs(w);
    w.defineSceneJson("Good", levelJson(R"({ "prefab": "Crate", "name": "Box" })"));
    w.defineSceneJson("Bad", levelJson(R"({ "prefab": "Crate", "overrides": { "Nowhere": { "active": false } } })"));
    w.loadScene("Good");
    // Taken after "Good" has loaded, so it covers that scene's objects, the crate and its lid
    // included.
    const int before = w.objectCount();
    // Asks the scene manager itself and then runs a frame. By this route the fault does not reach
    // the test as an exception; it is kept in lastError() for the caller to read.
    w->scenes().loadScene("Bad");
    w.frames(1);
    EXPECT_EQ(w->scenes().activeSceneName(), "Good");
    EXPECT_EQ(w.objectCount(), before);
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(w->scenes().lastError().has_value());
    EXPECT_THAT(*w->scenes().lastError(), HasSubstr("no object \"Nowhere\" below the instance of \"Crate\""));
}

// Uses real files instead of JSON handed to the world, so it also covers finding prefabs by file
// name and reading one that does not parse.
TEST(PrefabFaults, PrefabFilesComeFromTheContentFolderAndADamagedOneIsNamed) {
    ContentDir dir;
    dir.buildList({"Level", "Broken"});
    dir.prefab("Crate", R"({ "name": "Crate", "children": [ { "name": "Lid" } ] })");
    // The text stops after a comma with the object still open, so it fails as JSON before anything
    // in it can be looked at as a prefab.
    dir.prefab("Cracked", R"({ "name": "Cracked", )");
    dir.scene("Level", R"({ "objects": [ { "prefab": "Crate", "name": "Box" } ] })");
    dir.scene("Broken", R"({ "objects": [ { "name": "Shelf", "children": [ { "prefab": "Cracked" } ] } ] })");
    TestWorld w;
    // The files are all written by now; the world is pointed at the folder before the first load.
    w.useContent(dir.path());
    // Cracked.json lies in the same folder, but this scene does not use it and must load all the
    // same.
    w.loadScene("Level");
    EXPECT_NE(w->findIncludingInactive("Box/Lid"), nullptr);
    try {
        w.loadScene("Broken");
        ADD_FAILURE() << "the scene loaded";
    } catch (const ContentError& e) {
        // For content read from a folder the error gives the path of the file on disk, where the
        // scenes and prefabs defined from strings above give a bare "Crate.json" kind of name. It
        // is the prefab's path, not that of Broken.json.
        EXPECT_EQ(e.file(), (dir.path() / "prefabs" / "Cracked.json").string());
        EXPECT_THAT(e.message(), HasSubstr("not valid JSON"));
    }
}

}  // namespace
}  // namespace duskfall::test
