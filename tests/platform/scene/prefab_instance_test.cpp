// Prefab instances in scene files: what an instance, a nested instance, a variant and
// each kind of override build, and what references inside and outside a prefab mean.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "tests/platform/scene/prefab_test_support.h"

namespace duskfall::test {
namespace {

// Also finds inactive objects, which the cases with a switched-off lid or instance need in order
// to look at them.
GameObject* at(TestWorld& w, const std::string& path) { return w->findIncludingInactive(path); }
// Gives null when the object itself is missing, so the path is not dereferenced blindly. Cases
// with several Recorders on one object ask for the whole list instead.
Recorder* recorderAt(TestWorld& w, const std::string& path) {
    GameObject* o = at(w, path);
    return o ? o->getComponent<Recorder>() : nullptr;
}

// One scene, given as its objects and templates, and the checks to run on it once it has loaded.
struct BuildCase {
    const char* name;
    std::string objects;
    std::string templates;
    // Called with the level loaded. An ASSERT inside it leaves this function only, so the later
    // cases still run.
    std::function<void(TestWorld&)> check;
};

// Each case gets a new world with the common prefabs, then loads its scene.
void runCases(const std::vector<BuildCase>& cases) {
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        definePrefabs(w);
        w.defineSceneJson("Level", levelJson(c.objects, c.templates));
        // On a throw this returns from runCases, so the cases after it in the table are not run.
        ASSERT_NO_THROW(w.loadScene("Level"));
        c.check(w);
    }
}

// Covers what a tree looks like before the scene changes anything below the instance, and the
// order in which nested values win.
TEST(PrefabInstance, InstancesNestedInstancesAndVariantsBuildTheirTrees) {
    runCases({
        {"an instance takes the prefab's tree, its own name and placement",
         R"({ "prefab": "Crate", "name": "Box", "position": [1, 2, 3] })", "",
         [](TestWorld& w) {
             GameObject* box = at(w, "Box");
             ASSERT_NE(box, nullptr);
             // The placement comes from the scene; the tag and layer below are not written there,
             // so they must come from the prefab.
             EXPECT_EQ(box->transform().position(), (Vec3{1, 2, 3}));
             EXPECT_EQ(box->tag(), "Prop");
             EXPECT_EQ(box->layer(), 3);
             ASSERT_NE(recorderAt(w, "Box"), nullptr);
             EXPECT_EQ(recorderAt(w, "Box")->count, 3);
             ASSERT_NE(at(w, "Box/Lid"), nullptr);
             EXPECT_EQ(at(w, "Box/Lid")->getComponent<Marker>()->value, 1);
             // This is the world position: the box at (1, 2, 3) plus the lid's own offset of (0,
             // 1, 0) gives (1, 3, 3). It shows that children follow the place given to the
             // instance.
             EXPECT_EQ(at(w, "Box/Lid")->transform().position(), (Vec3{1, 3, 3}));
         }},
        {"without a name the instance keeps the prefab root's", R"({ "prefab": "Crate" })", "",
         [](TestWorld& w) { EXPECT_NE(at(w, "Crate/Lid"), nullptr); }},
        {"each instance is its own copy: \"./\" points into it, scene paths out of it",
         R"({ "prefab": "Crate", "name": "A" }, { "prefab": "Crate", "name": "B" })", "",
         [](TestWorld& w) {
             // Both targets come from the same "./" path in one file, yet each must resolve inside
             // its own copy. Resolving it once for the prefab would give A and B the same lid.
             EXPECT_EQ(recorderAt(w, "A")->target.get(), at(w, "A/Lid"));
             EXPECT_EQ(recorderAt(w, "B")->target.get(), at(w, "B/Lid"));
             // A path without "./" leaves the prefab and is looked up in the scene, here the
             // Ground object that levelJson's scene brings along.
             EXPECT_EQ(recorderAt(w, "A")->anchor.get(), &at(w, "Ground")->transform());
         }},
        {"a nested instance: the inner prefab's values, the outer prefab's override, the scene's override last",
         R"({ "prefab": "Shed", "name": "S1" },
            { "prefab": "Shed", "name": "S2", "overrides": { "Box": { "Recorder": { "count": 5 } } } })",
         "",
         [](TestWorld& w) {
             // The count goes through three layers: Crate says 3, Shed overrides it with 4, and
             // for S2 the scene overrides that with 5. S1 has no scene override and stops at 4.
             EXPECT_EQ(recorderAt(w, "S1/Box")->count, 4);
             EXPECT_EQ(recorderAt(w, "S2/Box")->count, 5);
             // An override replaces the named field alone, so the label written in Crate survives
             // two layers of them.
             EXPECT_EQ(recorderAt(w, "S2/Box")->label, "crate");
             EXPECT_EQ(recorderAt(w, "S2/Box")->target.get(), at(w, "S2/Box/Lid")) << "\"./\" of the inner prefab";
             EXPECT_EQ(at(w, "S1/Box")->transform().position(), (Vec3{2, 0, 0}));
         }},
        {"a variant: a prefab whose root is an instance of another", R"({ "prefab": "BigCrate", "name": "Big" })", "",
         [](TestWorld& w) {
             // The variant's override replaces Crate's 3, while the lid and the "./" reference to
             // it still come from Crate.
             EXPECT_EQ(recorderAt(w, "Big")->count, 10);
             EXPECT_EQ(at(w, "Big")->transform().localScale(), (Vec3{2, 2, 2}));
             EXPECT_EQ(recorderAt(w, "Big")->target.get(), at(w, "Big/Lid"));
         }},
        {"instances as children of plain objects and of other instances' added children",
         R"({ "name": "Yard", "children": [ { "prefab": "Crate", "name": "Box" } ] })", "",
         [](TestWorld& w) { EXPECT_EQ(recorderAt(w, "Yard/Box")->target.get(), at(w, "Yard/Box/Lid")); }},
        {"a template that is an instance, with the prefab's own template", "",
         R"({ "prefab": "Zombie", "name": "Walker" })",
         [](TestWorld& w) {
             const Scene& s = *w->activeScene();
             GameObject* walker = nullptr;
             GameObject* corpse = nullptr;
             // Both templates are in the scene's one list, so they are picked out by name without
             // relying on their order.
             for (GameObject* t : s.templates) {
                 if (t->name() == "Walker") walker = t;
                 if (t->name() == "Corpse") corpse = t;
             }
             ASSERT_NE(walker, nullptr);
             ASSERT_NE(corpse, nullptr) << "the prefab's template is a template of the scene";
             EXPECT_EQ(corpse->getComponent<Marker>()->value, 9);
             // The reference leads to the template object itself, not to a copy of it, so spawning
             // from it starts from this corpse.
             EXPECT_EQ(walker->getComponent<Recorder>()->target.get(), corpse);
             // The peer refers to a component rather than an object, and here it resolves to the
             // Recorder on the walker itself.
             EXPECT_EQ(walker->getComponent<Recorder>()->peer.get(), walker->getComponent<Recorder>());
             EXPECT_EQ(w.find("Walker"), nullptr) << "templates are not scene objects";
         }},
        {"the templates of a prefab are made once for all its instances",
         R"({ "prefab": "Zombie", "name": "Z1" }, { "prefab": "Zombie", "name": "Z2" })", "",
         [](TestWorld& w) {
             int corpses = 0;
             // The comparison adds 1 for each template of that name. Making them per instance
             // would give 2 here, for Z1 and Z2.
             for (GameObject* t : w->activeScene()->templates) corpses += t->name() == "Corpse";
             EXPECT_EQ(corpses, 1);
             // With a single corpse in the list, both instances must also point at that same one.
             EXPECT_EQ(recorderAt(w, "Z1")->target.get(), recorderAt(w, "Z2")->target.get());
         }},
    });
}

// Each case also looks at a neighbour of the changed value where there is one. The last case
// depends on order: "Extra" exists only because the override before it added it, so applying the
// two the other way round would find no such object.
TEST(PrefabInstance, EachKindOfOverrideChangesOnlyWhatItNames) {
    runCases({
        {"a field of the one component of its type",
         R"({ "prefab": "Crate", "name": "Box", "overrides": { "Lid": { "Marker": { "value": 7 } } } })", "",
         [](TestWorld& w) {
             EXPECT_EQ(at(w, "Box/Lid")->getComponent<Marker>()->value, 7);
             EXPECT_EQ(recorderAt(w, "Box")->count, 3);
         }},
        {"one component among several of the same type, by index",
         R"({ "prefab": "Twin", "overrides": { "": { "Recorder[1]": { "count": 5 } } } })", "",
         [](TestWorld& w) {
             // Indexes in an override count components of that type in the order the prefab lists
             // them, so "Recorder[1]" is the second one.
             auto recorders = at(w, "Twin")->getComponents<Recorder>();
             ASSERT_EQ(recorders.size(), 2u);
             EXPECT_EQ(recorders[0]->count, 0);
             // Count changes on the second Recorder alone; its label "b" and the first one's count
             // of 0 stay as the prefab has them.
             EXPECT_EQ(recorders[1]->count, 5);
             EXPECT_EQ(recorders[1]->label, "b");
         }},
        {"a component switched off",
         R"({ "prefab": "Crate", "name": "Box", "overrides": { "": { "Recorder": { "enabled": false } } } })", "",
         [](TestWorld& w) { EXPECT_FALSE(recorderAt(w, "Box")->enabled()); }},
        {"an object switched off, and the instance itself",
         R"({ "prefab": "Crate", "name": "Box", "overrides": { "Lid": { "active": false } } },
            { "prefab": "Crate", "name": "Off", "active": false })",
         "",
         [](TestWorld& w) {
             // Reads the object's own flag. Switching off the lid must not touch the box, and the
             // instance Off is switched off by a member written directly on it.
             EXPECT_FALSE(at(w, "Box/Lid")->activeSelf());
             EXPECT_TRUE(at(w, "Box")->activeSelf());
             EXPECT_FALSE(at(w, "Off")->activeSelf());
             // The plain search skips inactive objects, while at() above still found it, so Off
             // was built and is merely inactive.
             EXPECT_EQ(w.find("Off"), nullptr);
         }},
        {"object members below the instance",
         R"({ "prefab": "Crate", "name": "Box",
              "overrides": { "Lid": { "position": [0, 5, 0], "tag": "Usable", "layer": 13, "scale": [3, 3, 3] } } })",
         "",
         [](TestWorld& w) {
             GameObject* lid = at(w, "Box/Lid");
             // A position in an override is relative to the parent, as in a scene file: it
             // replaces the lid's offset and is not added to it.
             EXPECT_EQ(lid->transform().localPosition(), (Vec3{0, 5, 0}));
             EXPECT_EQ(lid->tag(), "Usable");
             EXPECT_EQ(lid->layer(), 13);
             EXPECT_EQ(lid->transform().localScale(), (Vec3{3, 3, 3}));
         }},
        {"children added: plain objects and instances, after the prefab's own",
         R"({ "prefab": "Crate", "name": "Box", "overrides": { "": { "addChildren": [
               { "name": "Handle", "components": [ { "type": "Recorder", "fields": { "target": "./Lid" } } ] },
               { "prefab": "Twin", "name": "Pair" } ] } } })",
         "",
         [](TestWorld& w) {
             GameObject* box = at(w, "Box");
             // Lid from the prefab, then Handle and Pair in the order they are written. ASSERT,
             // because the next lines index the list.
             ASSERT_EQ(box->children().size(), 3u);
             EXPECT_EQ(box->children()[0]->name(), "Lid");
             EXPECT_EQ(box->children()[1]->name(), "Handle");
             // Pair is an instance among the added children, so it must be built out in full, with
             // both Recorders of Twin.
             EXPECT_EQ(at(w, "Box/Pair")->getComponents<Recorder>().size(), 2u);
             EXPECT_EQ(recorderAt(w, "Box/Handle")->target.get(), at(w, "Box/Lid"))
                 << "\"./\" in the scene file is the scene tree's root, here the instance";
         }},
        {"components added after the prefab's own",
         R"({ "prefab": "Crate", "name": "Box", "overrides": { "Lid": { "addComponents": [
               { "type": "Marker", "fields": { "value": 4 } } ] } } })",
         "",
         [](TestWorld& w) {
             // The lid already has a Marker with the value 1. Adding one of the same type makes a
             // second after it and does not change the first.
             auto markers = at(w, "Box/Lid")->getComponents<Marker>();
             ASSERT_EQ(markers.size(), 2u);
             EXPECT_EQ(markers[0]->value, 1);
             EXPECT_EQ(markers[1]->value, 4);
         }},
        {"a child removed",
         R"({ "prefab": "Crate", "name": "Box", "overrides": {
               "": { "Recorder": { "target": null } }, "Lid": { "remove": true } } })",
         "",
         [](TestWorld& w) {
             // The case first sets the Recorder's target to null, because Crate points it at
             // "./Lid"; with the lid removed that path would find nothing, and such a path is a
             // fault.
             EXPECT_EQ(at(w, "Box/Lid"), nullptr);
             EXPECT_TRUE(at(w, "Box")->children().empty());
         }},
        {"a reference the scene writes in an override resolves in the scene",
         R"({ "name": "Yard", "children": [ { "prefab": "Crate", "name": "Box",
               "overrides": { "": { "Recorder": { "target": "./Box", "peer": "Yard/Box" } } } } ] })",
         "",
         [](TestWorld& w) {
             // The override is written in the scene, so "./" starts from the root of the scene's
             // own tree, Yard, and not from the crate. "./Box" and "Yard/Box" therefore lead to
             // the same object.
             EXPECT_EQ(recorderAt(w, "Yard/Box")->target.get(), at(w, "Yard/Box"));
             EXPECT_EQ(recorderAt(w, "Yard/Box")->peer.get(), recorderAt(w, "Yard/Box"));
         }},
        {"overrides apply in order, each against the tree the ones before left",
         R"({ "prefab": "Crate", "name": "Box", "overrides": {
               "": { "addChildren": [ { "name": "Extra" } ] },
               "Extra": { "addComponents": [ { "type": "Marker", "fields": { "value": 2 } } ] } } })",
         "", [](TestWorld& w) { EXPECT_EQ(at(w, "Box/Extra")->getComponent<Marker>()->value, 2); }},
    });
}

// Checks which references a copy takes over as they are and which move to the copy's own objects.
TEST(PrefabInstance, ACopyOfAnInstanceTemplateIsAWholeNewInstance) {
    TestWorld w;
    definePrefabs(w);
    // No further objects, just the template, so the copy made below is the only crate outside the
    // template list.
    w.defineSceneJson("Level", levelJson("", R"({ "prefab": "Crate", "name": "Spawnable" })"));
    w.loadScene("Level");
    GameObject* original = nullptr;
    for (GameObject* t : w->activeScene()->templates)
        if (t->name() == "Spawnable") original = t;
    ASSERT_NE(original, nullptr);
    GameObject* copy = w->instantiate(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComponent<Recorder>()->count, 3);
    ASSERT_EQ(copy->children().size(), 1u);
    // The original's target was its own lid. Copying the pointer unchanged would leave the new
    // crate tied to the template's child.
    EXPECT_EQ(copy->getComponent<Recorder>()->target.get(), copy->children()[0])
        << "\"./Lid\" points at the copy's lid";
    // Ground lies outside the copied tree, so this reference stays on the one object in the scene.
    EXPECT_EQ(copy->getComponent<Recorder>()->anchor.get(), &at(w, "Ground")->transform());
}

}  // namespace
}  // namespace duskfall::test
